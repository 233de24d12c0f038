#pragma once
// Placeholder: the built-in 8 by 16 font.
