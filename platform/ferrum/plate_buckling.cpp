// Plate buckling of one plate of a section built on the fly, after EN
// 1993-1-5 (reduced stress method of section 10) with the crane wheel as a
// patch load. The formulas with their clauses are listed in
// plate_buckling.h.
#include "platform/ferrum/plate_buckling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ferrum/onfly_section.h"
#include "platform/ferrum/vadu_local_rules.h"

namespace {

constexpr double kNu = 0.3;
constexpr double kEta = 1.2;         // EN 1993-1-5 5.1(2), steel up to S460
constexpr double kCurveA = 0.21;     // imperfection factor of buckling curve a

enum Role { kNoRole = 0, kTopFlange = 1, kBottomFlange = 2, kWeb = 3, kTopPlate = 5, kBottomPlate = 6 };

double Thickness(const SektWLine& w) { return 0.5 * (w.ta + w.te); }
double Length(const SektWLine& w) { return std::hypot(w.ye - w.ya, w.ze - w.za); }

// sigma_E of EN 1993-1-5 A.1 for a plate t x b (any length unit), N/mm².
double EulerStress(double E, double t, double b) {
    if (!(b > 0)) return 0.0;
    return std::numbers::pi * std::numbers::pi * E / (12.0 * (1.0 - kNu * kNu)) * (t / b) * (t / b);
}

// Column-like interpolation of EN 1993-1-5 4.5.4(1): rho of the plate, its
// elastic critical stress and the column's (length l), in N/mm².
double ColumnLike(double rho, double sigmaCrP, double E, double t, double l, double fy) {
    const double sigmaCrC = EulerStress(E, t, l);
    if (!(sigmaCrC > 0)) return rho;
    const double xi = std::clamp(sigmaCrP / sigmaCrC - 1.0, 0.0, 1.0);
    const double chiC = ferrum::ColumnReductionCurveA(std::sqrt(fy / sigmaCrC));
    return (rho - chiC) * xi * (2.0 - xi) + chiC;
}

// The plates of the section that the web's checks need.
struct Flanges {
    bool web = false;
    double tw = 0, hw = 0;
    double yWeb = 0;
    double zWebStart = 0, zWebEnd = 0;   // the web's wall line, cm
    bool startIsTop = true;      // the web's start point is its upper end (z grows downwards)
    double areaTop = 0, areaBottom = 0;  // flange and flange plates, cm²
    double tfTop = 0, bfTop = 0;         // the top flange, cm
    bool top = false, bottom = false;    // the flanges that the web meets
    double zTop = 0, zBottom = 0;        // their centre lines, cm
    double tfBottom = 0;
    // The web's clear depth between the flanges' inner faces, cm (EN
    // 1993-1-5 Figure 5.1: hw), and the z of its two clear edges.
    double hwClear = 0, zClearTop = 0, zClearBottom = 0;
};

Flanges FindFlanges(const ferrum::OnTheFlySection& s) {
    Flanges f;
    double yMin = 1e300, yMax = -1e300;
    for (size_t k = 0; k < s.lines.size() && k < s.roles.size(); ++k) {
        const SektWLine& w = s.lines[k];
        const double area = Length(w) * Thickness(w);
        switch (s.roles[k]) {
        case kWeb:
            f.web = true;
            f.tw = Thickness(w);
            f.hw = Length(w);
            f.yWeb = 0.5 * (w.ya + w.ye);
            f.zWebStart = w.za;
            f.zWebEnd = w.ze;
            f.startIsTop = w.za <= w.ze;
            break;
        case kTopFlange:
            if (f.tfTop == 0) f.tfTop = Thickness(w);
            if (!f.top) f.zTop = 0.5 * (w.za + w.ze);
            f.top = true;
            yMin = std::min({yMin, w.ya, w.ye});
            yMax = std::max({yMax, w.ya, w.ye});
            f.areaTop += area;
            break;
        case kTopPlate: f.areaTop += area; break;
        case kBottomFlange:
            if (!f.bottom) f.zBottom = 0.5 * (w.za + w.ze), f.tfBottom = Thickness(w);
            f.bottom = true;
            f.areaBottom += area;
            break;
        case kBottomPlate: f.areaBottom += area; break;
        default: break;
        }
    }
    if (yMax > yMin) f.bfTop = yMax - yMin;
    // The clear depth: a web drawn to the flanges' centre lines loses half
    // of each flange's thickness; one that ends at a flange's face keeps
    // its length.
    const double zUp = std::min(f.zWebStart, f.zWebEnd), zDown = std::max(f.zWebStart, f.zWebEnd);
    f.zClearTop = f.top ? std::max(zUp, f.zTop + 0.5 * f.tfTop) : zUp;
    f.zClearBottom = f.bottom ? std::min(zDown, f.zBottom - 0.5 * f.tfBottom) : zDown;
    f.hwClear = f.zClearBottom - f.zClearTop;
    if (!(f.hwClear > 0)) {
        f.zClearTop = zUp;
        f.zClearBottom = zDown;
        f.hwClear = f.hw;
    }
    return f;
}

// sigma_x at the place u of a straight wall line from the values at its
// start (u0) and end (u1), linear in between.
double Along(double u, double u0, double s0, double u1, double s1) {
    if (!(std::fabs(u1 - u0) > 1e-12)) return 0.5 * (s0 + s1);
    return s0 + (s1 - s0) * (u - u0) / (u1 - u0);
}

}  // namespace

namespace ferrum {

double PlateReduction(double lambdaP, double psi, bool outstand) {
    if (!(lambdaP > 0)) return 1.0;
    if (outstand) {
        if (lambdaP <= 0.748) return 1.0;
        return std::clamp((lambdaP - 0.188) / (lambdaP * lambdaP), 0.0, 1.0);
    }
    psi = std::clamp(psi, -3.0, 1.0);
    if (lambdaP <= 0.5 + std::sqrt(0.085 - 0.055 * psi)) return 1.0;
    return std::clamp((lambdaP - 0.055 * (3.0 + psi)) / (lambdaP * lambdaP), 0.0, 1.0);
}

double ColumnReductionCurveA(double lambdaC) {
    if (!(lambdaC > 0.2)) return 1.0;
    const double phi = 0.5 * (1.0 + kCurveA * (lambdaC - 0.2) + lambdaC * lambdaC);
    return std::min(1.0, 1.0 / (phi + std::sqrt(phi * phi - lambdaC * lambdaC)));
}

double FlangeInducedBucklingFactor(FlangeRotationUse use) {
    switch (use) {
    case kFibPlasticRotation: return 0.3;
    case kFibPlasticMoment: return 0.4;
    case kFibElastic: break;
    }
    return 0.55;
}

double FlangeInducedBucklingUtilisation(double hw, double tw, double Afc, double E, double fyf, double k) {
    if (!(hw > 0) || !(tw > 0) || !(Afc > 0) || !(E > 0) || !(fyf > 0) || !(k > 0)) return 0.0;
    const double limit = k * E / fyf * std::sqrt(hw * tw / Afc);
    return (hw / tw) / limit;
}

double ShearReduction(double lambdaW) {
    if (!(lambdaW > 0) || lambdaW < 0.83 / kEta) return kEta;
    return 0.83 / lambdaW;
}

double ShearBucklingFactor(double a, double b) {
    if (!(a > 0) || !(b > 0)) return 0.0;
    const double r = b / a;
    return a >= b ? 5.34 + 4.0 * r * r : 4.0 + 5.34 * r * r;
}

}  // namespace ferrum

namespace {

// One plate of width b (cm) under the longitudinal compression c1 at one
// edge and c2 at the other (N/mm², compression positive), tau, and the
// wheel's transverse stress: the reduced stress method of EN 1993-1-5
// section 10 into r (utilisation and its factors). For an outstand, c1 is
// the free edge (Table 4.2), for an internal plate either edge (Table 4.1).
struct PlateCase {
    double b = 0, t = 0, a = 0;
    double c1 = 0, c2 = 0, tau = 0;
    bool outstand = false;
    double sz = 0, Fz = 0, Fcr = 0, leff = 0, twMm = 0;  // the wheel (web only)
    double hwColumn = 0;                                // column length of sigma_z, cm
};

void ReducedStress(const PlateCase& pc, double E, double fy, double gM1, FER_PlateBucklingResult& r) {
    const double sigmaE = EulerStress(E, pc.t, pc.b);  // (A.1)
    const double compression = std::max(pc.c1, pc.c2);
    const bool compressed = compression > 0;
    double sx = 0, psiX = 1, kSigma = 0;
    if (compressed) {
        sx = compression;
        // psi = sigma_2 / sigma_1, sigma_1 the larger compression (4.4(3)).
        psiX = std::max(std::min(pc.c1, pc.c2) / compression, -3.0);
        kSigma = pc.outstand ? ferrum::BucklingFactorOutstand(psiX, pc.c1 >= pc.c2)  // Table 4.2
                             : ferrum::BucklingFactorInternal(psiX);                 // Table 4.1
    } else {
        sx = -std::max(std::fabs(pc.c1), std::fabs(pc.c2));  // tension: yielding only
    }
    const double tau = std::fabs(pc.tau), sz = pc.sz;

    // alpha_ult,k (10.3).
    const double ux = sx / fy, uz = sz / fy, ut = tau / fy;
    const double inv2 = ux * ux + uz * uz - ux * uz + 3.0 * ut * ut;
    if (!(inv2 > 0)) return;
    // Inverse critical factors; 0 where the stress is absent.
    const double ix = compressed && sigmaE > 0 && kSigma > 0 ? sx / (kSigma * sigmaE) : 0.0;
    const double iz = sz > 0 && pc.Fcr > 0 ? pc.Fz / pc.Fcr : 0.0;
    const double kTau = pc.outstand ? 0.0 : ferrum::ShearBucklingFactor(pc.a, pc.b);  // (A.3)
    const double it = tau > 0 && kTau > 0 ? tau / (kTau * sigmaE) : 0.0;
    // (10.6) takes psi_x of the stress gradient for sigma_x; psi 1 for
    // sigma_z of one wheel over the web.
    const double psiCr = psiX, psiZ = 1.0;
    const double lin = (1.0 + psiCr) / 4.0 * ix + (1.0 + psiZ) / 4.0 * iz;
    const double invCr = lin + std::sqrt(lin * lin + (1.0 - psiCr) / 2.0 * ix * ix + (1.0 - psiZ) / 2.0 * iz * iz +
                                         it * it);  // (10.6)
    const double alphaUlt = 1.0 / std::sqrt(inv2);
    r.alphaUltK = alphaUlt;
    r.alphaCr = invCr > 0 ? 1.0 / invCr : 0.0;
    const double lambdaP = std::sqrt(alphaUlt * std::max(invCr, 0.0));  // (10.2)
    r.lambdaP = lambdaP;

    double rhoX = 1.0, rhoZ = 1.0;
    if (compressed)
        rhoX = ColumnLike(ferrum::PlateReduction(lambdaP, psiX, pc.outstand), kSigma * sigmaE, E, pc.t, pc.a, fy);
    if (sz > 0 && pc.leff > 0)
        rhoZ = ColumnLike(ferrum::PlateReduction(lambdaP, 1.0, false), pc.Fcr / (pc.leff * pc.twMm), E, pc.t,
                          pc.hwColumn, fy);
    // eta of 5.1(2) in Table 5.1 belongs to a web between flanges; an
    // outstand (a flange's half) takes chi_w without it, at most 1: shear up
    // to fy / sqrt(3) (eta raised a stocky flange's shear resistance by a
    // fifth), 0.83 / lambda_p beyond lambda_p 0.83.
    const double chiW = pc.outstand ? std::min(1.0, ferrum::ShearReduction(lambdaP)) : ferrum::ShearReduction(lambdaP);
    r.rhoX = rhoX;
    r.rhoZ = rhoZ;
    r.chiW = chiW;

    // (10.5).
    const double fd = fy / gM1;
    const double vx = sx / (rhoX * fd), vz = sz / (rhoZ * fd), vt = tau / (chiW * fd);
    const double V = compressed && sz > 0 ? rhoX * rhoZ : 1.0;
    r.utilisation = std::sqrt(std::max(0.0, vx * vx + vz * vz - V * vx * vz + 3.0 * vt * vt));
}

}  // namespace

int FER_hCalc_PlateBuckling_RedStress(int h, double nPanels, double fy, const double* stateValues,
                                      double fieldLength, int bottomFlange, int railInSection,
                                      const FER_VaduLocalInput* local, const FER_VaduLocalSection* /*points*/,
                                      FER_PlateBucklingResult* result) {
    if (!result) return -1;
    *result = FER_PlateBucklingResult{};
    const ferrum::OnTheFlySection* s = ferrum::FindOnTheFly(h);
    if (!s || !stateValues || !(fy > 0) || s->roles.size() != s->lines.size()) return -1;
    FER_PlateBucklingState state{};
    std::copy(stateValues, stateValues + 8, &state.x);
    const double plateIndex = std::floor(state.plate + 0.5);
    if (!(plateIndex >= 0) || plateIndex >= static_cast<double>(s->lines.size())) return -1;
    const size_t p = static_cast<size_t>(plateIndex);
    const SektWLine& line = s->lines[p];
    const int role = s->roles[p];
    const double t = Thickness(line);
    const double E = s->additional[0] > 0 ? s->additional[0] : 210000.0;
    const double gM1 = s->gM1 > 0 ? s->gM1 : 1.0;
    const Flanges fl = FindFlanges(*s);
    const bool web = role == kWeb;
    const bool outstand = fl.web && (role == kTopFlange || role == kBottomFlange || role == kTopPlate ||
                                     role == kBottomPlate);
    double a = state.a;
    if (!(a > 0)) a = nPanels >= 1 ? fieldLength / std::floor(nPanels) : fieldLength;
    if (!(a > 0) || !(t > 0)) return -1;

    // The plate's cases: its width b (cm) and the compression at its two
    // edges (positive), from sigma_x at the wall line's start and end.
    //  - web: the clear depth between the flanges (EN 1993-1-5 Figure 5.1),
    //    sigma_x at its two clear edges;
    //  - flange or flange plate: each outstand from the web's face to its
    //    tip (4.4, Table 4.2), the free edge first; the worse one governs;
    //  - any other plate: the wall line itself.
    PlateCase base;
    base.t = t;
    base.a = a;
    base.tau = state.tau;
    base.outstand = outstand;
    std::vector<PlateCase> cases;
    double cTop = 0, cBottom = 0;  // the web's clear edges (flange-induced buckling)
    if (web) {
        PlateCase c = base;
        c.b = fl.hwClear;
        cTop = -Along(fl.zClearTop, line.za, state.sigmaStart, line.ze, state.sigmaEnd);
        cBottom = -Along(fl.zClearBottom, line.za, state.sigmaStart, line.ze, state.sigmaEnd);
        c.c1 = cTop;
        c.c2 = cBottom;
        cases.push_back(c);
    } else if (outstand) {
        const double yLow = std::min(line.ya, line.ye), yHigh = std::max(line.ya, line.ye);
        for (int side = 0; side < 2; ++side) {
            const double tip = side == 0 ? yLow : yHigh;
            const double root = fl.yWeb + (side == 0 ? -0.5 : 0.5) * fl.tw;
            PlateCase c = base;
            c.b = side == 0 ? root - tip : tip - root;
            if (!(c.b > 0)) continue;
            c.c1 = -Along(tip, line.ya, state.sigmaStart, line.ye, state.sigmaEnd);
            c.c2 = -Along(root, line.ya, state.sigmaStart, line.ye, state.sigmaEnd);
            cases.push_back(c);
        }
    } else {
        PlateCase c = base;
        c.b = Length(line);
        c.c1 = -state.sigmaStart;
        c.c2 = -state.sigmaEnd;
        cases.push_back(c);
    }
    if (cases.empty() || !(cases.front().b > 0)) return -1;

    // Transverse stress of a wheel on the rail over the web (the clear depth
    // hw of EN 1993-1-5 6 for Fcr).
    double Fz = 0, leff = 0, Fcr = 0;
    const double hwMm = 10.0 * fl.hwClear, aMm = 10.0 * a, twMm = 10.0 * t;
    const ferrum::LocalGeometry top = ferrum::FindLocalGeometry(*s, 1);
    // The load type of EN 1993-1-5 6.1, Figure 6.1: (a) a wheel in the span
    // (or at an end with an end stiffener), (c) at a free end without one.
    const bool typeC = local && local->patchType == FER_PATCH_TYPE_C;
    double ssMm = 0, cMm = 0, kF = 0;
    if (web && local && !bottomFlange && local->F > 0 && top.ok) {
        Fz = 1000.0 * local->F;  // N
        FER_VaduLocalInput rail = *local;
        if (railInSection) rail.bRigid = 1;  // a rail counted in the section is fixed rigidly
        leff = ferrum::EffectiveLoadedLength(rail, top);
        ssMm = std::max(0.0, leff - 2.0 * 10.0 * fl.tfTop);  // EN 1993-6 6.5(2)
        if (typeC) {
            // The stiff bearing is centred on the wheel; at a free end only
            // the part of it that lies on the girder carries (Figure 6.1 (c):
            // ss and c end at the girder's end). c runs from the bearing's
            // edge to the free end.
            const double endMm = std::max(0.0, 10.0 * local->endDistance);
            cMm = std::max(0.0, endMm - 0.5 * ssMm);
            ssMm = std::min(ssMm, 0.5 * ssMm + endMm);
        }
        kF = typeC ? std::min(6.0, 2.0 + 6.0 * (ssMm + cMm) / hwMm)    // Figure 6.1, type (c)
                   : 6.0 + 2.0 * (hwMm / aMm) * (hwMm / aMm);  // Figure 6.1, type (a)
        Fcr = 0.9 * kF * E * twMm * twMm * twMm / hwMm;                              // 6.5
        PlateCase& c = cases.front();
        if (leff > 0) c.sz = Fz / (leff * twMm);
        c.Fz = Fz;
        c.Fcr = Fcr;
        c.leff = leff;
        c.twMm = twMm;
        c.hwColumn = fl.hwClear;
    }

    for (size_t k = 0; k < cases.size(); ++k) {
        FER_PlateBucklingResult r{};
        ReducedStress(cases[k], E, fy, gM1, r);
        if (k == 0 || r.utilisation > result->utilisation) *result = r;
    }

    if (web) {
        // Flange-induced buckling (8): the flange at the more compressed end,
        // hw the clear depth, Aw = hw tw.
        const double Afc = cTop >= cBottom ? fl.areaTop : fl.areaBottom;
        const double k = state.fibFactor > 0 ? state.fibFactor : ferrum::FlangeInducedBucklingFactor(ferrum::kFibElastic);
        result->utilFib = ferrum::FlangeInducedBucklingUtilisation(fl.hwClear, t, Afc, E, fy, k);
        // Resistance to the wheel load (6).
        if (Fz > 0 && Fcr > 0 && leff > 0) {
            const double tfMm = 10.0 * fl.tfTop, bfMm = 10.0 * fl.bfTop;
            const double m1 = bfMm / twMm;  // (6.8), fyf = fyw
            // ly of a load on a stiff bearing ss (6.10), or of type (c).
            auto effectiveLength = [&](double ss, double m2) {
                const double ly10 = std::min(ss + 2.0 * tfMm * (1.0 + std::sqrt(m1 + m2)), aMm);  // (6.10)
                if (!typeC) return ly10;
                // Type (c), 6.5(3): the smallest of (6.10), (6.11) and (6.12),
                // with le = kF E tw^2 / (2 fyw hw) <= ss + c (6.13).
                const double le = std::min(kF * E * twMm * twMm / (2.0 * fy * hwMm), ss + cMm);
                const double ly11 = le + tfMm * std::sqrt(m1 / 2.0 + (le / tfMm) * (le / tfMm) + m2);
                const double ly12 = le + tfMm * std::sqrt(m1 + m2);
                return std::min({ly10, ly11, ly12});
            };
            // F_Rd = fy chi_F ly tw / gamma_M1 of a load on ss; ly out.
            auto resistance = [&](double ss, double& ly) {
                ly = effectiveLength(ss, 0.02 * (hwMm / tfMm) * (hwMm / tfMm));  // (6.9), lambda_F > 0.5
                double lambdaF = std::sqrt(ly * twMm * fy / Fcr);
                if (lambdaF <= 0.5) {
                    ly = effectiveLength(ss, 0.0);
                    lambdaF = std::sqrt(ly * twMm * fy / Fcr);
                }
                const double chiF = lambdaF > 0 ? std::min(1.0, 0.5 / lambdaF) : 1.0;  // (6.3)
                return fy * chiF * ly * twMm / gM1;                                    // (6.1), (6.2)
            };
            double ly = 0;
            const double FRd = resistance(ssMm, ly);
            if (FRd > 0) result->utilFy = Fz / FRd;
            // Two wheels whose effective loaded lengths overlap are closely
            // spaced: besides each alone, their total is checked on the stiff
            // bearing between the outer loads' centres, at most hw (6.3 (1),
            // (2)). Wheels at a free end (type (c)) are checked alone.
            const double spacingMm = 1000.0 * local->spacing;  // m -> mm
            if (!typeC && local->nAxles > 1 && local->Fneighbour > 0 && spacingMm > 0 && spacingMm < ly) {
                double lyTotal = 0;
                const double total = resistance(std::min(spacingMm, hwMm), lyTotal);
                if (total > 0)
                    result->utilFy = std::max(result->utilFy, (Fz + 1000.0 * local->Fneighbour) / total);
            }
        }
    }
    return 0;
}
