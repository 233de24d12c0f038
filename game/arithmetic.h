#pragma once
// The game's arithmetic: formulas are carried in the x87 80-bit extended format (64-bit
// significand, round to nearest, ties to even); stored values are 32-bit floats and integers.
// Write every formula with `Ext` operands: plain float arithmetic would round at every step.
#include <cfloat>
#include <cstdint>

#include "float_rules.h"

namespace plod {

using Ext = long double;
// The x87 format; -mlong-double-64 or -mlong-double-128 would change every formula.
static_assert(LDBL_MANT_DIG == 64, "the game's formulas need the 80-bit extended format");

// An intermediate or stored value rounded to the nearest 32-bit float, ties to even.
inline float roundToFloat(Ext v) { return static_cast<float>(v); }

// Every float-to-integer conversion of the game: round to the nearest double first, then cut
// toward zero, so an extended value within half a double ulp of 39 gives 39.
// A double whose cut value does not fit (from frame 2^31 on, a leg past 2^31 px, an infinity or
// a NaN) gives INT32_MIN, in every build: it is what x86's own conversion (cvttsd2si) returns,
// so the optimised builds keep the results they always had there, now without undefined
// behaviour that a compiler or a sanitizer could act on.
inline int32_t truncToInt(Ext v) {
    const double d = static_cast<double>(v);
    // The doubles that cut to a 32-bit integer lie strictly between -2^31 - 1 and 2^31; a NaN
    // fails both comparisons.
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

// A deadline n frames from `frameNumber`: the low 32 bits of the 64-bit sum.
inline int32_t deadlineAfter(int64_t frameNumber, int64_t n) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(frameNumber + n)));
}

// 32-bit two's-complement sum, as on the integer targets and deadlines.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The deadline minus the frame number as a 64-bit difference; comparisons of a 32-bit deadline
// with the 64-bit frame number sign-extend the deadline, as C++ promotion does.
inline Ext framesLeft(int32_t deadline, int64_t frameNumber) {
    return static_cast<Ext>(static_cast<int64_t>(deadline) - frameNumber);
}

// One interpolation step of a value toward its whole-number target with `left` frames to go:
// the difference and the step are each rounded to a float before the value moves.
inline float stepToward(float value, int32_t target, Ext left) {
    float difference = roundToFloat(static_cast<Ext>(target) - value);
    float step = roundToFloat(difference / left);
    return roundToFloat(static_cast<Ext>(value) + step);
}

}  // namespace plod
