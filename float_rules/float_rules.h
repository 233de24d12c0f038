#pragma once
// Every floating operation that the game's numbers and the drawn pixels depend on must round
// exactly as written: one rounding per operation, in the type written, never a product fused
// into a sum or reordered. The build's own options (the top-level CMakeLists.txt) undo fast math,
// each of its parts and contraction after any flags a packager gives. Including this header
// refuses what the compiler's preprocessor still shows, for a build made some other way; not
// every flag shows (fused multiply-adds never do, and Clang defines nothing for
// -fassociative-math or -fno-signed-zeros).
//
//     #include "float_rules.h"  // in each file whose floating results must not vary
//
// Where it stands among the includes makes no difference: what it tests is set by the compiler's
// options before the first line of a file.
#include <cfloat>

#if defined(__FAST_MATH__) || defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || \
    defined(__NO_SIGNED_ZEROS__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "plod's numbers need IEEE arithmetic: build without -ffast-math and its parts"
#endif

// 0: float and double operations are carried in their own types, not in x87 registers
// (-mfpmath=387 or a 32-bit x87 target gives 2, and every result would round twice or not at all).
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "plod's numbers need float and double arithmetic evaluated in its own type (SSE, not x87)"
#endif
