// The ranges of the kernel's input values, shared by every reader of a
// member (the member-design document, the beam document and the text input
// file), so that a value one reader refuses is refused by all of them.
#pragma once

#include <cmath>
#include <cstdint>

#include "kernel/ModelRecord.h"

namespace tovik::input_ranges {

// Largest magnitude of a length, position, eccentricity or load value (in
// the input's units: m, kN, kN/m, kNm, K) taken as one of a real girder.
// Beyond it a single-precision value loses the girder's own dimensions, and
// a drawing coordinate would overflow its integer.
inline constexpr double kLargestValue = 1e6;

// A load, position or eccentricity value the kernel calculates with.
inline bool IsUsableValue(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestValue; }
// A field length: positive and at most kLargestValue.
inline bool IsUsableLength(double v) { return std::isfinite(v) && v > 0.0 && v <= kLargestValue; }
// The subdivision of a field into finite elements.
inline bool IsUsableSubdivision(int32_t n) { return n >= 0 && n <= limits::kMaxFeElements; }
// The load-case number of a load.
inline bool IsUsableLoadCase(int32_t lc) { return lc >= 1 && lc <= limits::kMaxLoadCases; }

}  // namespace tovik::input_ranges
