#pragma once
// Placeholder: PNG writing.
