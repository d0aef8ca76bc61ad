// Outer corners of thin-walled sections: the material points where two
// plates that end at one joint meet with their outer faces.
#include <cmath>
#include <vector>

#include "platform/zidezaz/zidezaz.h"

namespace zidezaz {

namespace {

struct End {
    int element;
    int end;        // 0 start, 1 end
    double y, z;    // the joint
    double dy, dz;  // unit direction from the joint along the plate
    double t;       // thickness at the joint
};

}  // namespace

std::vector<OuterCorner> OuterCorners(const std::vector<SektTqe>& elements, double minThickness) {
    std::vector<End> ends;
    std::vector<const SektTqe*> plates(elements.size(), nullptr);
    for (size_t k = 0; k < elements.size(); ++k) {
        const SektTqe& e = elements[k];
        if (e.exclude != 0) continue;
        const double ly = e.ye - e.ya, lz = e.ze - e.za, len = std::hypot(ly, lz);
        if (!(len > 1e-9)) continue;
        plates[k] = &e;
        ends.push_back({static_cast<int>(k), 0, e.ya, e.za, ly / len, lz / len, e.ta});
        ends.push_back({static_cast<int>(k), 1, e.ye, e.ze, -ly / len, -lz / len, e.te});
    }
    // A joint lies inside another plate when that plate's centre line passes
    // through it away from its ends (a web meeting a flange that is one
    // element): the joint is then no corner.
    auto insideAPlate = [&](double y, double z, double tol) {
        for (const SektTqe* p : plates) {
            if (!p) continue;
            const double ly = p->ye - p->ya, lz = p->ze - p->za, l2 = ly * ly + lz * lz;
            const double s = ((y - p->ya) * ly + (z - p->za) * lz) / l2;
            const double len = std::sqrt(l2);
            if (s * len <= tol || (1.0 - s) * len <= tol) continue;
            const double dist = std::fabs((y - p->ya) * lz - (z - p->za) * ly) / len;
            if (dist <= tol) return true;
        }
        return false;
    };
    std::vector<OuterCorner> corners;
    std::vector<bool> used(ends.size(), false);
    for (size_t i = 0; i < ends.size(); ++i) {
        if (used[i]) continue;
        const double tol = 1e-6 * (1.0 + std::fabs(ends[i].y) + std::fabs(ends[i].z));
        std::vector<size_t> at{i};
        for (size_t j = i + 1; j < ends.size(); ++j)
            if (!used[j] && std::fabs(ends[j].y - ends[i].y) <= tol && std::fabs(ends[j].z - ends[i].z) <= tol)
                at.push_back(j);
        for (size_t j : at) used[j] = true;
        if (at.size() != 2) continue;
        const End& a = ends[at[0]];
        const End& b = ends[at[1]];
        if (a.element == b.element) continue;
        if (a.t < minThickness || b.t < minThickness) continue;
        // Plates nearly in line (a kink of less than about 10 degrees) have
        // no corner worth the name; plates folded back onto each other none
        // that is material.
        const double cross = a.dy * b.dz - a.dz * b.dy;
        const double dot = a.dy * b.dy + a.dz * b.dz;
        if (std::fabs(cross) < 0.17 || dot > 0.94) continue;
        if (insideAPlate(a.y, a.z, tol)) continue;
        // Each plate's outer face lies t/2 off its centre line on the side
        // away from the other plate: normal m with m . d(other) < 0.
        double may = -a.dz, maz = a.dy;
        if (may * b.dy + maz * b.dz > 0) may = -may, maz = -maz;
        double mby = -b.dz, mbz = b.dy;
        if (mby * a.dy + mbz * a.dz > 0) mby = -mby, mbz = -mbz;
        // J + ta/2 ma + s da = J + tb/2 mb + u db: solve for s.
        const double ry = 0.5 * b.t * mby - 0.5 * a.t * may, rz = 0.5 * b.t * mbz - 0.5 * a.t * maz;
        // s da - u db = r  ->  Cramer with the columns da and -db.
        const double det = a.dy * (-b.dz) - a.dz * (-b.dy);
        if (std::fabs(det) < 1e-12) continue;
        const double s = (ry * (-b.dz) - rz * (-b.dy)) / det;
        OuterCorner c;
        c.y = a.y + 0.5 * a.t * may + s * a.dy;
        c.z = a.z + 0.5 * a.t * maz + s * a.dz;
        c.first = a.element;
        c.second = b.element;
        c.end = a.end;
        corners.push_back(c);
    }
    return corners;
}

}  // namespace zidezaz
