// What the report states beside its utilisations, read from the position's
// "result" as the calculation stored it: the spans and divisors the
// deflections were measured against, and why a combination could not be
// proven.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/zevud/zevud.h"

namespace result_limits {

// One span of the deflection check: between two supports of its direction,
// or a cantilever; limit L/divisor with L = xe - xa.
struct DeflectionSpan {
    char dir = 'z';  // 'y' or 'z'
    double xa = 0, xe = 0;
    int divisor = 0;
    bool cantilever = false;
    double Length() const { return xe - xa; }
    // The allowed deflection in mm.
    double AllowedMm() const { return divisor > 0 ? Length() * 1000.0 / divisor : 0.0; }
};

struct DeflectionLimits {
    std::vector<DeflectionSpan> spans;
    bool hasMax = false;  // where the largest utilisation lies
    double maxX = 0;
    char maxDir = 'z';
    // The span of the largest utilisation, or nullptr.
    const DeflectionSpan* Governing() const;
};

// The result's "durchbiegungsgrenzen" (empty when the result has none).
DeflectionLimits ReadDeflectionLimits(ZVELEM result);

// The reasons of the ultimate combinations that could not be proven, by
// their 1-based number (the result's "nichtNachgewiesen").
std::map<int, std::string> ReadUnprovenReasons(ZVELEM result);

}  // namespace result_limits
