// The web's resistance to a wheel at a free cantilever end, calculated by
// the host program (velor2005 calc): load type (c) of EN 1993-1-5 6.1,
// Figure 6.1, where the girder's end has no support and no end stiffener;
// type (a) in the span and at a supported end. Expected values by hand
// after EN 1993-1-5 6.1 to 6.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "crane/tests/runway_host_fixture.h"

namespace {

using namespace runwayhost;

// HEB 300 (b 300, tf 19, tw 11 mm; the web's clear depth between the
// flanges hw = 300 - 2 x 19 = 262 mm), S235 (fy 235, gamma_M1 1.1), E
// 210000 N/mm²; a flat rail 60 x 40 mm worn to 60 x 30 mm, rigidly fixed.
constexpr double kTf = 19.0, kTw = 11.0, kBf = 300.0, kHw = 262.0, kFy = 235.0, kE = 210000.0, kGammaM1 = 1.1;
// The design wheel load of "Tragsicherheit S/V": 1.35 (Qc + Qh) = 1.35 x 35 kN.
constexpr double kFEd = 1.35 * 35.0 * 1000.0;  // N

// EN 1993-6 Table 5.1 (a) with eq. (5.2): beff = 60 + 30 + 19 = 109 mm,
// Irf of the flange 109 x 19 and the rail 60 x 30 about their common
// centroid, leff = 3.25 (Irf / tw)^(1/3); ss = leff - 2 tf (EN 1993-6 6.5 (2)).
double StiffBearing() {
    const double bf = 109.0, br = 60.0, hr = 30.0;
    const double af = bf * kTf, ar = br * hr, zf = kTf / 2, zr = -hr / 2;
    const double zc = (af * zf + ar * zr) / (af + ar);
    const double irf = bf * kTf * kTf * kTf / 12 + af * (zf - zc) * (zf - zc) + br * hr * hr * hr / 12 +
                       ar * (zr - zc) * (zr - zc);
    return 3.25 * std::cbrt(irf / kTw) - 2 * kTf;
}

// F_Ed / F_Rd of EN 1993-1-5 6.2, with ly of 6.5 for type (a) (a the panel
// length) or type (c), the wheel's centre d from the free end; m1 = fyf bf /
// (fyw tw) (6.8), m2 = 0.02 (hw/tf)² for lambda_F > 0.5, else 0 (6.9). At a
// free end the stiff bearing, centred on the wheel, counts only where it
// lies on the girder: ss' = min(ss, ss/2 + d), and c = max(0, d - ss/2)
// runs from its edge to the end (Figure 6.1 (c)).
double WheelUtilisation(bool typeC, double a, double d) {
    const double ssFull = StiffBearing();
    const double ss = typeC ? std::min(ssFull, ssFull / 2 + d) : ssFull;
    const double c = typeC ? std::max(0.0, d - ssFull / 2) : 0.0;
    const double kF = typeC ? std::min(6.0, 2.0 + 6.0 * (ss + c) / kHw)  // Figure 6.1 (c)
                            : 6.0 + 2.0 * (kHw / a) * (kHw / a);        // Figure 6.1 (a)
    const double Fcr = 0.9 * kF * kE * kTw * kTw * kTw / kHw;           // (6.5)
    const double m1 = kBf / kTw;
    auto ly = [&](double m2) {
        const double ly10 = std::min(ss + 2 * kTf * (1 + std::sqrt(m1 + m2)), a);  // (6.10)
        if (!typeC) return ly10;
        // Type (c): the smallest of (6.10), (6.11), (6.12).
        const double le = std::min(kF * kE * kTw * kTw / (2 * kFy * kHw), ss + c);  // (6.13)
        return std::min({ly10, le + kTf * std::sqrt(m1 / 2 + (le / kTf) * (le / kTf) + m2),  // (6.11)
                         le + kTf * std::sqrt(m1 + m2)});                                  // (6.12)
    };
    double l = ly(0.02 * (kHw / kTf) * (kHw / kTf));
    double lambdaF = std::sqrt(l * kTw * kFy / Fcr);  // (6.4)
    if (lambdaF <= 0.5) {
        l = ly(0.0);
        lambdaF = std::sqrt(l * kTw * kFy / Fcr);
    }
    const double chiF = std::min(1.0, 0.5 / lambdaF);  // (6.3)
    return kFEd / (kFy * chiF * l * kTw / kGammaM1);   // (6.1), (6.2)
}

class PlateBucklingFreeEnd : public RunwayHostTest {};

}  // namespace

// A span of 6 m with a cantilever of 1.5 m whose tip is free (no support,
// no end stiffener), no buffer distance: the crane's last axle reaches the
// tip (d = 0). The cantilever's web takes the wheel as type (c): half of
// the stiff bearing lies beyond the tip, kF = 2 + 6 (ss/2) / hw; the span,
// whose ends are supported, as type (a) with its panel of 6 m. The report
// names the type of each field.
// By hand (ss = 96.3 mm): ss' = 48.2 mm, c = 0, kF = 3.103, Fcr = 2979 kN,
// le = 48.2 mm, ly (6.11) = 48.2 + 19 sqrt(13.64 + 2.53²) = 133.2 mm
// (lambda_F 0.34: m2 = 0), F_Rd = 235 x 133.2 x 11 / 1.1 = 313 kN; with the
// whole bearing it would be 459 kN.
TEST_F(PlateBucklingFreeEnd, WheelAtTheFreeTipTakesTypeC) {
    const Calculated c = CalculatePosition(dir_, "Kragarm.vkx", [](CModuleData& d) {
        MakePlainRunway(d, {6.0, -1.5}, {0});
        AddWeldedFlatRail(d, 60.0, 40.0, 5.0, 5.0);
        d.m_craneSettings.m_bBuckling = 1;
        d.m_bucklFields.assign(3, 1);
    });
    ASSERT_TRUE(c.code == 0 || c.code == 4) << c.out;
    const CPlateStressTable& t = c.buckling;
    ASSERT_EQ(t.m_numOfFields, 2) << c.out;
    ASSERT_GE(t.m_numOfChecks, 1);
    const size_t span = 0, tip = static_cast<size_t>(t.m_numOfChecks);  // field 0 / 1, check 0
    ASSERT_GT(t.m_utilFy.size(), tip);
    ASSERT_GT(t.m_utilFyType.size(), tip);
    const double inSpan = WheelUtilisation(false, 6000.0, 0.0), atTip = WheelUtilisation(true, 1500.0, 0.0);
    EXPECT_NEAR(kFEd / atTip, 313.0e3, 0.5e3);
    EXPECT_NEAR(t.m_utilFy[span], inSpan, 2e-3 * inSpan);
    EXPECT_EQ(t.m_utilFyType[span], 0);
    EXPECT_NEAR(t.m_utilFy[tip], atTip, 2e-3 * atTip);
    EXPECT_EQ(t.m_utilFyType[tip], 2);
    // Type (c) at the tip is far weaker than type (a) would make it.
    EXPECT_GT(atTip, 1.3 * WheelUtilisation(false, 1500.0, 0.0));
    EXPECT_NE(c.report.find("Typ (c)"), std::string::npos) << c.report;
    EXPECT_NE(c.report.find("Typ (a)"), std::string::npos);
    EXPECT_NE(c.report.find("Bild 6.1"), std::string::npos);
    // The wheel over the support is checked as type (a) on a bearing
    // stiffener the program does not check: the report says so.
    EXPECT_NE(c.report.find("mit einer Auflagersteife, die hier nicht nachgewiesen wird"), std::string::npos);
    EXPECT_NE(c.report.find("6.1 (4)"), std::string::npos);
}
