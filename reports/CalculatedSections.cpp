#include "reports/CalculatedSections.h"

#include <cmath>

#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"

namespace report_sections {

std::vector<CalculatedSection> ReadCalculatedSections(ZVELEM result) {
    std::vector<CalculatedSection> out;
    ZVELEM list = result ? ZEVUD_FindFirstChild(result, "querschnitte") : 0;
    if (!list) return out;
    const int n = ZEVUD_GetInt(list, "numOfSections");
    for (int i = 0; i < n && i < 1000; ++i) {
        ZVELEM q = ZEVUD_FindFirstChild(list, winsys::FormatC("qs_%d", i).c_str());
        if (!q) continue;
        CalculatedSection s;
        s.field = ZEVUD_GetInt(q, "field");
        s.end = ZEVUD_GetInt(q, "end");
        s.name = zevud::GetString(q, "name");
        s.rotAngle = ZEVUD_GetDouble(q, "rotAngle");
        s.mirror = ZEVUD_GetInt(q, "mirror");
        s.phi = ZEVUD_GetDouble(q, "phi");
        s.alpha = ZEVUD_GetDouble(q, "alpha");
        s.Iy = ZEVUD_GetDouble(q, "Iy");
        s.Iz = ZEVUD_GetDouble(q, "Iz");
        s.fy = ZEVUD_GetDouble(q, "fy");
        s.gammaM = ZEVUD_GetDouble(q, "gammaM");
        s.gammaMA = ZEVUD_GetDouble(q, "gammaMA");
        for (ZVELEM l = ZEVUD_FindFirstChild(q, "wline"); l; l = ZEVUD_FindNextChild(l, "wline")) {
            SektWLine w{};
            w.type = static_cast<int8_t>(ZEVUD_GetInt(l, "typ"));
            w.ya = ZEVUD_GetDouble(l, "ya");
            w.za = ZEVUD_GetDouble(l, "za");
            w.ye = ZEVUD_GetDouble(l, "ye");
            w.ze = ZEVUD_GetDouble(l, "ze");
            w.ta = ZEVUD_GetDouble(l, "ta");
            w.te = ZEVUD_GetDouble(l, "te");
            w.ra = ZEVUD_GetDouble(l, "ra");
            w.re = ZEVUD_GetDouble(l, "re");
            s.lines.push_back(w);
        }
        if (!s.lines.empty()) out.push_back(std::move(s));
    }
    return out;
}

bool TurnsAxes(double phiDeg) {
    const double r = std::fmod(std::fabs(phiDeg), 180.0);
    return std::isfinite(phiDeg) && r > 0.01 && r < 179.99;
}

}  // namespace report_sections
