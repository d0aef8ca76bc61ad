// The rail-to-flange weld under one wheel; the rules with their clauses are
// listed in vadu_rail_weld.h.
#include "platform/ferrum/vadu_rail_weld.h"

#include <algorithm>
#include <cmath>

#include "platform/ferrum/onfly_section.h"
#include "platform/ferrum/rail_composite.h"
#include "platform/ferrum/vadu_local_rules.h"
#include "platform/zidezaz/zidezaz.h"

namespace {

// First moment of the worn rail about the centroid of girder and rail
// together, divided by their second moment, 1/cm (0 without values).
double RailShearFlowFactor(const ferrum::OnTheFlySection& s, const FER_VaduLocalInput& in) {
    SektTqs girder{};
    if (SEKT_PRO_GetResultTqs(s.profile, 0, &girder) != 0 || !(girder.A > 0)) return 0.0;
    ferrum::SectionPart c;
    c.A = girder.A;
    c.y0 = girder.y0;
    c.z0 = girder.z0;
    c.Iyy = girder.Ayy;
    c.Izz = girder.Azz;
    c.Iyz = girder.Ayz;
    const ferrum::SectionPart rail = ferrum::RailPart(in.railA75, in.railIy75, 0.0, in.railE175, girder.zmi);
    ferrum::AddPartToSection(c, rail);
    if (!(c.Iyy > 0)) return 0.0;
    return rail.A * std::fabs(c.z0 - rail.z0) / c.Iyy;
}

}  // namespace

namespace ferrum {

bool WeldStrength(double fy, double& fu, double& betaW) {
    // EN 1993-1-1 Table 3.1 (fu), EN 1993-1-8 Table 4.1 (beta_w).
    struct Grade {
        double fy, fu, betaW;
    };
    static const Grade kGrades[] = {
        {235, 360, 0.8}, {275, 430, 0.85}, {355, 510, 0.9}, {420, 520, 1.0}, {460, 540, 1.0}};
    fu = betaW = 0.0;
    for (const Grade& g : kGrades) {
        if (std::fabs(fy - g.fy) < 0.5) {
            fu = g.fu;
            betaW = g.betaW;
            return true;
        }
        if (fy > g.fy) {
            fu = g.fu;  // the next lower grade so far
            betaW = 1.0;
        }
    }
    return fu > 0;
}

namespace {

// The effective part [start, end] of the segment that begins at 0, mm;
// false when it carries nothing.
bool EffectiveSegment(double L, double a, bool endsFullSize, double& start, double& end) {
    // EN 1993-1-8 4.5.1 (1): the length over which the fillet is full size.
    start = endsFullSize ? 0.0 : a;
    end = endsFullSize ? L : L - a;
    // EN 1993-1-8 4.5.1 (2): too short a segment carries nothing.
    return end - start >= std::max(30.0, 6.0 * a);
}

}  // namespace

double WeldWithinSpread(double s, double l, double L, double g, double a, bool endsFullSize) {
    double start, end;
    if (!(l > 0) || !(L > 0) || g < 0 || !EffectiveSegment(L, a, endsFullSize, start, end)) return 0.0;
    const double p = L + g;
    // The weld within the window [s, s + l] of the segments [k p + start, k p + end].
    double sum = 0.0;
    const long first = static_cast<long>(std::floor((s - end) / p)) - 1;
    const long last = static_cast<long>(std::ceil((s + l - start) / p)) + 1;
    for (long k = first; k <= last; ++k) {
        const double lo = std::max(s, k * p + start), hi = std::min(s + l, k * p + end);
        if (hi > lo) sum += hi - lo;
    }
    return sum;
}

double CarriedWeldLength(double l, double L, double g, double a, bool endsFullSize) {
    double start, end;
    if (!(l > 0) || !(L > 0) || g < 0 || !EffectiveSegment(L, a, endsFullSize, start, end)) return 0.0;
    const double p = L + g;
    // The weld within the window is piecewise linear in the window's
    // position: its least value lies where a window edge meets a segment edge.
    double least = WeldWithinSpread(0.0, l, L, g, a, endsFullSize);
    for (double edge : {start, end})
        for (double shift : {0.0, l}) {
            double s = std::fmod(edge - shift, p);
            if (s < 0) s += p;
            least = std::min(least, WeldWithinSpread(s, l, L, g, a, endsFullSize));
        }
    return std::max(0.0, least);
}

int RailWeldStresses(int h, const FER_VaduLocalInput& in, double aw, double F, double Hx, double Hy,
                     double shearFlow, RailWeldStress& out) {
    out = RailWeldStress{};
    const OnTheFlySection* s = FindOnTheFly(h);
    if (!s || s->profile <= 0 || !(aw > 0)) return -1;
    const LocalGeometry g = FindLocalGeometry(*s, 1);
    if (!g.ok || !(in.railIy75 > 0) || !(in.railB1 > 0) || !std::isfinite(aw + F + Hx + Hy + shearFlow)) return -1;
    double additional[FER_H_MAX_ADDITIONAL] = {};
    FER_hGetAdditionalValues(h, additional);
    // mm and N.
    const double tw = 10.0 * g.tw, Ir = 1.0e4 * in.railIy75;
    const double l = 3.25 * std::cbrt(Ir / tw);  // EN 1993-6 Table 5.1 (b), If,eff = 0
    double carried = l, flowFactor = 1.0;
    if (additional[3] == 1.0) {
        const double L = 10.0 * additional[4], gap = 10.0 * additional[5];
        const bool fullEnds = additional[9] == 1.0;
        if (!(L > 0) || gap < 0) return -1;
        carried = CarriedWeldLength(l, L, gap, aw, fullEnds);
        const double le = fullEnds ? L : L - 2.0 * aw;
        flowFactor = le > 0 ? (L + gap) / le : 0.0;
    }
    out.l = l;
    out.carried = carried;
    if (!(carried > 0) || !(flowFactor > 0)) return -1;
    const double b1 = 10.0 * in.railB1, h75 = 10.0 * in.railH75, e = 10.0 * additional[6];
    // Hx and the shear flow may act in either sense: their magnitudes add.
    out.tauPar = std::fabs(1000.0 * Hx) / (2.0 * aw * carried) + std::fabs(shearFlow) * flowFactor / (2.0 * aw);
    // The eccentricity on the side that adds to Hy (EN 1991-3 2.5.2.1 (2)).
    const double M = 1000.0 * (std::fabs(Hy) * h75 + std::fabs(F * e));
    const double Fperp = M / b1 + 0.5 * std::fabs(1000.0 * Hy);
    out.sigmaPerp = Fperp / (std::sqrt(2.0) * aw * carried);
    out.tauPerp = out.sigmaPerp;
    return 0;
}

}  // namespace ferrum

int FER_hCalcVaduSchieneSchweissnaht(int h, double aw, double Hy, double Hx, double Qz, double Qy,
                                     const FER_VaduLocalInput* local, FER_VaduLocalSection* points,
                                     FER_VaduRailWeldResult* result) {
    (void)Qy;  // no shear flow through the welds of a centrally standing rail
    if (!result) return -1;
    *result = FER_VaduRailWeldResult{};
    if (!local) return -1;
    if (points) {
        *points = FER_VaduLocalSection{};
        FER_hCalcVaduLocal(h, local, points, 0);
    }
    if (!(aw > 0)) return 0;
    const ferrum::OnTheFlySection* s = ferrum::FindOnTheFly(h);
    if (!s || s->profile <= 0) return -1;
    double fu, betaW;
    if (!ferrum::WeldStrength(local->fy, fu, betaW) || !(s->gM2 > 0) || !std::isfinite(Qz)) return -1;
    const double shearFlow = 100.0 * Qz * RailShearFlowFactor(*s, *local);  // N/mm
    ferrum::RailWeldStress w;
    if (ferrum::RailWeldStresses(h, *local, aw, local->F, Hx, Hy, shearFlow, w) != 0) {
        if (!(w.l > 0)) return -1;
        result->Pz = local->F;
        result->length = w.l;
        return -2;  // no weld within the spread
    }

    result->Pz = local->F;
    result->length = w.l;
    result->carried = w.carried;
    result->tauPar = w.tauPar;
    result->sigmaPerp = w.sigmaPerp;
    result->tauPerp = w.tauPerp;
    // EN 1993-1-8 4.5.3.2(6), eq. (4.1).
    result->sigmaV = std::sqrt(result->sigmaPerp * result->sigmaPerp +
                               3.0 * (result->tauPerp * result->tauPerp + result->tauPar * result->tauPar));
    result->limitV = fu / (betaW * s->gM2);
    result->limitPerp = 0.9 * fu / s->gM2;
    result->utilisation = std::max(result->sigmaV / result->limitV, result->sigmaPerp / result->limitPerp);
    return 0;
}
