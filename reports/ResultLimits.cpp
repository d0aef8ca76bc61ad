#include "reports/ResultLimits.h"

#include <cmath>

#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"

namespace result_limits {

const DeflectionSpan* DeflectionLimits::Governing() const {
    if (!hasMax) return nullptr;
    for (const DeflectionSpan& s : spans)
        if (s.dir == maxDir && maxX >= s.xa - 0.0001 && maxX <= s.xe + 0.0001) return &s;
    return nullptr;
}

DeflectionLimits ReadDeflectionLimits(ZVELEM result) {
    DeflectionLimits out;
    ZVELEM e = result ? ZEVUD_FindFirstChild(result, "durchbiegungsgrenzen") : 0;
    if (!e) return out;
    const int n = ZEVUD_GetInt(e, "numOfSpans");
    for (int i = 0; i < n && i < 10000; ++i) {
        ZVELEM s = ZEVUD_FindFirstChild(e, winsys::FormatC("span_%d", i).c_str());
        if (!s) continue;
        DeflectionSpan d;
        d.dir = zevud::GetString(s, "dir") == "y" ? 'y' : 'z';
        d.xa = ZEVUD_GetDouble(s, "xa");
        d.xe = ZEVUD_GetDouble(s, "xe");
        d.divisor = ZEVUD_GetInt(s, "divisor");
        d.cantilever = ZEVUD_GetInt(s, "cantilever") != 0;
        if (d.divisor > 0 && std::isfinite(d.xa) && std::isfinite(d.xe) && d.xe > d.xa) out.spans.push_back(d);
    }
    if (ZEVUD_HasAttr(e, "maxX")) {
        out.hasMax = true;
        out.maxX = ZEVUD_GetDouble(e, "maxX");
        out.maxDir = zevud::GetString(e, "maxDir") == "y" ? 'y' : 'z';
    }
    return out;
}

std::map<int, std::string> ReadUnprovenReasons(ZVELEM result) {
    std::map<int, std::string> out;
    ZVELEM e = result ? ZEVUD_FindFirstChild(result, "nichtNachgewiesen") : 0;
    for (ZVELEM lk = e ? ZEVUD_FindFirstChild(e, "lk") : 0; lk; lk = ZEVUD_FindNextChild(lk, "lk"))
        out[ZEVUD_GetInt(lk, "nr")] = zevud::GetString(lk, "grund");
    return out;
}

}  // namespace result_limits
