// The rail-to-flange weld under one wheel; the rules with their clauses are
// listed in vadu_rail_weld.h.
#include "platform/ferrum/vadu_rail_weld.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/ferrum/onfly_section.h"
#include "platform/ferrum/rail_composite.h"
#include "platform/ferrum/vadu_local_rules.h"
#include "platform/zidezaz/zidezaz.h"

namespace {

// First moment of the worn rail about the centroid of girder and rail
// together, divided by their second moment, 1/cm (0 without values).
double ShearFlowFactorOf(const ferrum::OnTheFlySection& s, const FER_VaduLocalInput& in) {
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

double WeldCorrelationFactor(const std::string& grade, double fy) {
    // EN 1993-1-8 Table 4.1: the grade names its yield strength (S235 ...
    // S460, with their delivery conditions J2, N, NL, M, ML, W ...); the
    // grades of DIN 17100 by their successors (St 37 -> S235, St 44 -> S275,
    // St 52 -> S355).
    auto factorOf = [](double nominal) {
        struct Row {
            double fy, betaW;
        };
        static const Row kRows[] = {{235, 0.8}, {275, 0.85}, {355, 0.9}, {420, 1.0}, {460, 1.0}};
        for (const Row& r : kRows)
            if (std::fabs(nominal - r.fy) < 0.5) return r.betaW;
        return 0.0;
    };
    std::string name;
    for (char c : grade)
        if (c != ' ' && c != '-') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.size() >= 4 && name[0] == 'S' && std::isdigit(static_cast<unsigned char>(name[1])) &&
        std::isdigit(static_cast<unsigned char>(name[2])) && std::isdigit(static_cast<unsigned char>(name[3]))) {
        if (const double b = factorOf(std::stod(name.substr(1, 3))); b > 0) return b;
    }
    if (name.rfind("ST37", 0) == 0) return 0.8;
    if (name.rfind("ST44", 0) == 0) return 0.85;
    if (name.rfind("ST52", 0) == 0) return 0.9;
    // A grade of another name: that of its yield strength when it is one of
    // the table's, else 1.0, the table's largest (on the safe side).
    if (const double b = factorOf(fy); b > 0) return b;
    return 1.0;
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

double RailWeldStress::Resultant() const { return std::hypot(sigmaPerp, tauPerp); }

double RailShearFlowFactor(int h, const FER_VaduLocalInput& in) {
    const OnTheFlySection* s = FindOnTheFly(h);
    return s && s->profile > 0 ? ShearFlowFactorOf(*s, in) : 0.0;
}

int RailWeldStresses(int h, const FER_VaduLocalInput& in, double aw, double F, double Hx, double Hy, double e,
                     double shearFlow, RailWeldStress& out) {
    out = RailWeldStress{};
    const OnTheFlySection* s = FindOnTheFly(h);
    if (!s || s->profile <= 0 || !(aw > 0)) return -1;
    const LocalGeometry g = FindLocalGeometry(*s, 1);
    if (!g.ok || !(in.railIy75 > 0) || !(in.railB1 > 0) || !std::isfinite(aw + F + Hx + Hy + e + shearFlow))
        return -1;
    double additional[FER_H_MAX_ADDITIONAL] = {};
    FER_hGetAdditionalValues(h, additional);
    // mm and N.
    const double b1 = 10.0 * in.railB1, hr = 10.0 * in.railH75, ecc = 10.0 * e;
    // The spread of the local check (EN 1993-6 Table 5.1) at the top of the flange.
    out.l = EffectiveLoadedLength(in, g) - 2.0 * 10.0 * g.tf;
    // Each wheel reaches the welds uniformly over its own spread l (EN 1993-6
    // 5.7.1(1)); where the neighbour's spread overlaps (spacing < l) the
    // welds there carry both wheels.
    out.load = OverlappingWheelLoad(F, in, out.l);
    const double P = out.load;
    out.V = 1000.0 * (0.5 * std::fabs(P) + (std::fabs(Hy) * hr + std::fabs(P * ecc)) / b1);
    out.H = 1000.0 * 0.5 * std::fabs(Hy);
    double carried = out.l, flowFactor = 1.0;
    // EN 1993-1-8 4.5.2 (2): a fillet weld carrying load has a throat of at
    // least 3 mm; a thinner one is not shown to carry.
    if (aw < FER_WELD_MIN_THROAT) {
        out.segment = aw;
        out.segmentMin = FER_WELD_MIN_THROAT;
        out.status = FER_RAILWELD_THROAT_TOO_THIN;
        return -2;
    }
    const bool intermittent = additional[3] == 1.0;
    if (intermittent) {
        const double L = 10.0 * additional[4], gap = 10.0 * additional[5];
        if (!(L > 0) || gap < 0) return -1;
        out.segment = L - 2.0 * aw;                    // EN 1993-1-8 4.5.1 (1)
        out.segmentMin = std::max(30.0, 6.0 * aw);     // EN 1993-1-8 4.5.1 (2)
        if (out.segment < out.segmentMin) {
            out.status = FER_RAILWELD_SEGMENT_TOO_SHORT;
            return -2;
        }
        carried = out.l > 0 ? CarriedWeldLength(out.l, L, gap, aw, false) : 0.0;
        flowFactor = (L + gap) / out.segment;
    }
    if (!(out.l > 0)) {
        out.status = FER_RAILWELD_NO_SPREAD;
        return -2;
    }
    out.carried = carried;
    if (!(carried > 0)) {
        out.status = FER_RAILWELD_NOT_IN_SPREAD;
        return -2;
    }
    const double throat = aw * carried;
    // Hx and the shear flow may act in either sense: their magnitudes add.
    out.tauPar = std::fabs(1000.0 * Hx) / (2.0 * throat) + std::fabs(shearFlow) * flowFactor / (2.0 * aw);
    // V and H on the 45 degree throat plane (EN 1993-1-8 4.5.3.2 (4)); the
    // combination with the larger tau_perp gives the larger sigma_v.
    out.sigmaPerp = std::fabs(out.V - out.H) / (std::sqrt(2.0) * throat);
    out.tauPerp = (out.V + out.H) / (std::sqrt(2.0) * throat);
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
    // The grade of the girder's plates where the caller gave it; else the
    // standard grade of fy.
    double fu = s->weldFu, betaW = s->weldBetaW;
    if (!(fu > 0) || !(betaW > 0))
        if (!ferrum::WeldStrength(local->fy, fu, betaW)) return -1;
    if (!(s->gM2 > 0) || !std::isfinite(Qz)) return -1;
    double additional[FER_H_MAX_ADDITIONAL] = {};
    FER_hGetAdditionalValues(h, additional);
    const double shearFlow = 100.0 * Qz * ShearFlowFactorOf(*s, *local);  // N/mm
    ferrum::RailWeldStress w;
    const int rc = ferrum::RailWeldStresses(h, *local, aw, local->F, Hx, Hy, additional[6], shearFlow, w);
    if (rc == -1) return -1;
    result->Pz = w.load;
    result->length = w.l;
    result->carried = w.carried;
    result->V = 0.001 * w.V;
    result->H = 0.001 * w.H;
    result->status = w.status;
    result->segment = w.segment;
    result->segmentMin = w.segmentMin;
    result->limitV = fu / (betaW * s->gM2);
    result->limitPerp = 0.9 * fu / s->gM2;
    if (rc != 0) return -2;  // the weld cannot be shown to carry the wheel

    // EN 1993-1-8 4.5.3.2 (6), eq. (4.1), for both combinations of V and H.
    const double tauPar2 = 3.0 * w.tauPar * w.tauPar;
    auto check = [&](double sigmaPerp, double tauPerp, double& sigmaV) {
        sigmaV = std::sqrt(sigmaPerp * sigmaPerp + 3.0 * tauPerp * tauPerp + tauPar2);
        return std::max(sigmaV / result->limitV, sigmaPerp / result->limitPerp);
    };
    double sigmaVa, sigmaVb;
    const double ua = check(w.sigmaPerp, w.tauPerp, sigmaVa);  // tau_perp the larger
    const double ub = check(w.tauPerp, w.sigmaPerp, sigmaVb);  // sigma_perp the larger
    const bool first = ua >= ub;
    result->sigmaPerp = first ? w.sigmaPerp : w.tauPerp;
    result->tauPerp = first ? w.tauPerp : w.sigmaPerp;
    result->tauPar = w.tauPar;
    result->sigmaV = first ? sigmaVa : sigmaVb;
    result->utilisation = std::max(ua, ub);
    return 0;
}
