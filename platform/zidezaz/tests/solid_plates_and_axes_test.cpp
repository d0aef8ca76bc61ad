// Torsion constant of plates that stand alone (solid rectangle) against the
// thin-walled sum of plates within a section, and the principal axes of
// sections whose product moment vanishes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/zidezaz/proofs.h"
#include "platform/zidezaz/zidezaz.h"

namespace {

using zidezaz::MakeWLine;

struct WallCalc {
    int h = SEKT_PRO_Create();
    explicit WallCalc(const std::vector<SektWLine>& lines) {
        for (const auto& l : lines) SEKT_PRO_AddWLine(h, l);
        EXPECT_EQ(SEKT_PRO_Calculate(h), 1);
        SEKT_PRO_GetResultGqs(h, &g);
    }
    ~WallCalc() { SEKT_PRO_Delete(h); }
    double It() const { return g.Ito + g.Itg; }
    SektGqs g{};
};

// The solid rectangle h x t by the approximation of Roark's Formulas for
// Stress and Strain (Table 10.7, case 4, rewritten for the sides h >= t):
// It = h t^3 / 3 (1 - 0.630 t/h + 0.052 (t/h)^5), within 0.2 % of the series.
double Roark(double h, double t) {
    const double r = t / h;
    return h * t * t * t / 3.0 * (1.0 - 0.630 * r + 0.052 * std::pow(r, 5));
}

struct Rect {
    double h, t;  // cm
    double It;    // cm^4, hand value
    const char* what;
};
class SolidRectangle : public ::testing::TestWithParam<Rect> {};

// 20 x 5: 833.33 (1 - 0.1575 + 0.00005) = 702.1; Timoshenko/Goodier's table
// for a/b = 4 gives beta = 0.281: 0.281 * 20 * 125 = 702.5.
// 10 x 10: beta = 0.141 (square): 0.1406 * 10^4 = 1406.
// 1 x 20 (lying flat): 20/3 (1 - 0.0315) = 6.457.
TEST_P(SolidRectangle, SeriesAgainstHandValues) {
    const Rect c = GetParam();
    EXPECT_NEAR(zidezaz::RectangleTorsion(c.h, c.t), c.It, 0.01 * c.It) << c.what;
    EXPECT_NEAR(zidezaz::RectangleTorsion(c.t, c.h), zidezaz::RectangleTorsion(c.h, c.t), 1e-12 * c.It) << c.what;
    const double hi = std::max(c.h, c.t), lo = std::min(c.h, c.t);
    EXPECT_NEAR(zidezaz::RectangleTorsion(c.h, c.t), Roark(hi, lo), 0.002 * c.It) << c.what;
}

// A single wall line is the plate standing alone: the section library gives
// the solid rectangle, whichever way the centre line runs.
TEST_P(SolidRectangle, SingleWallLineIsTheSolidRectangle) {
    const Rect c = GetParam();
    WallCalc along(std::vector<SektWLine>{MakeWLine(0, 0, 0, c.h, c.t)});  // centre line along h
    EXPECT_NEAR(along.It(), c.It, 0.01 * c.It) << c.what;
    EXPECT_NEAR(along.g.Ayy, c.t * c.h * c.h * c.h / 12.0, 1e-9 * c.t * c.h * c.h * c.h) << c.what;
    WallCalc across(std::vector<SektWLine>{MakeWLine(-c.t / 2, c.h / 2, c.t / 2, c.h / 2, c.h)});  // along t
    EXPECT_NEAR(across.It(), c.It, 0.01 * c.It) << c.what;
}

INSTANTIATE_TEST_SUITE_P(FlatBars, SolidRectangle,
                         ::testing::Values(Rect{20, 5, 702.0, "20 x 5"}, Rect{10, 10, 1406, "10 x 10"},
                                           Rect{1, 20, 6.46, "1 x 20 lying flat"},
                                           Rect{6, 4, 0.196 * 6 * 64, "6 x 4, beta = 0.196"}));

TEST(SolidPlates, VeryThinPlateTendsToTheThinWalledValue) {
    // t/h = 0.001: the series differs from L t^3 / 3 by 0.063 %.
    EXPECT_NEAR(zidezaz::RectangleTorsion(100, 0.1), 100 * 0.001 / 3 * (1 - 0.00063), 1e-5 * 0.0333);
    EXPECT_EQ(zidezaz::RectangleTorsion(0, 1), 0.0);
    EXPECT_EQ(zidezaz::RectangleTorsion(1, -1), 0.0);
}

TEST(SolidPlates, PlatesOfAnOpenSectionKeepTheThinWalledSum) {
    // Welded I 40 x 20, flanges 2, web 1: sum of L t^3/3 along the centre
    // lines, the flanges 20 * 8/3 each and the web 38 * 1/3 (open
    // thin-walled sections, e.g. Petersen, Stahlbau), no solid-rectangle
    // reduction.
    WallCalc c({MakeWLine(-10, 1, 10, 1, 2), MakeWLine(0, 1, 0, 39, 1), MakeWLine(-10, 39, 10, 39, 2)});
    EXPECT_NEAR(c.It(), 2 * 20 * 8 / 3.0 + 38 / 3.0, 1e-9);
    // Plates joined only by a rigid connector stand alone: a flange plate
    // 20 x 2 and a rail 6 x 3 on it each count as a solid rectangle,
    // 20 * 8/3 (1 - 0.063) = 49.97 and 6 * 27/3 (1 - 0.315 + 0.0016) = 37.08.
    SektWLine link = MakeWLine(0, 0, 0, -2.5, 0);
    link.type = SEKT_WLINE_CONNECTOR;
    WallCalc r({MakeWLine(-10, 0, 10, 0, 2), link, MakeWLine(-3, -2.5, 3, -2.5, 3)});
    EXPECT_NEAR(r.It(), 49.97 + 37.08, 0.01 * (49.97 + 37.08));
}

TEST(PrincipalAxes, NegligibleProductMomentKeepsTheOwnAxes) {
    // Square box 30 x 30, all plates 3 thick: Iy = Iz = 30^4/12 - 24^4/12 =
    // 39852, Iyz = 0: every axis is principal, the angle is 0 and
    // W = 39852 / 15 = 2656.8 about both axes.
    auto box = [](double tf) {
        const double h = 30, b = 30, tw = 3;
        const double zo = tf / 2, zu = h - tf / 2, yw = b / 2 - tw / 2;
        return std::vector<SektWLine>{MakeWLine(-b / 2, zo, b / 2, zo, tf), MakeWLine(yw, zo, yw, zu, tw),
                                      MakeWLine(-b / 2, zu, b / 2, zu, tf), MakeWLine(-yw, zo, -yw, zu, tw)};
    };
    for (double tf : {3.0, 3.001, 2.999}) {
        WallCalc c(box(tf));
        EXPECT_EQ(c.g.phi, 0.0) << tf;
        zidezaz::SectionValues v;
        ASSERT_TRUE(zidezaz::SectionValuesOf(c.h, v));
        EXPECT_EQ(v.phiDeg, 0.0);
        EXPECT_NEAR(v.Iy, 39852, 0.002 * 39852) << tf;
        EXPECT_NEAR(v.Wy, 2656.8, 0.002 * 2656.8) << tf;
        EXPECT_NEAR(v.Wz, 2656.8, 0.002 * 2656.8) << tf;
    }
    // A plate lying flat has Iz > Iy without product moment: its own axes
    // stay (y across, z up), not turned by 90 degrees.
    WallCalc flat(std::vector<SektWLine>{MakeWLine(-10, 0.5, 10, 0.5, 1)});
    EXPECT_EQ(flat.g.phi, 0.0);
    EXPECT_NEAR(flat.g.Ayy, 20.0 / 12, 1e-9);
    EXPECT_NEAR(flat.g.Azz, 8000.0 / 12, 1e-9);
}

TEST(PrincipalAxes, RealProductMomentStillTurnsTheAxes) {
    // Equal-leg angle: Iyz of the order of Iy, the principal axes lie at 45 degrees.
    WallCalc c({MakeWLine(0, 0, 10, 0, 1), MakeWLine(0, 0, 0, 10, 1)});
    EXPECT_NEAR(std::fabs(c.g.phi), std::numbers::pi / 4, 1e-12);
}

TEST(PrincipalAxes, ProofUnderEqualMomentsReadsTheKernelAxes) {
    // My = Mz = 100 kNm on the square box: sigma = My z/Iy - Mz y/Iz; the
    // decisive stress point is a flange's end on its centre line,
    // y = -15, z = 13.5: sigma = 10000 (13.5 + 15) / 39852 = 7.1515 kN/cm^2,
    // u = 71.515 / 235 = 0.3043. The box with tf = 3.001 gives the same
    // within 0.1 %.
    auto util = [](double tf) {
        const double h = 30, b = 30, tw = 3;
        const double zo = tf / 2, zu = h - tf / 2, yw = b / 2 - tw / 2;
        WallCalc c({MakeWLine(-b / 2, zo, b / 2, zo, tf), MakeWLine(yw, zo, yw, zu, tw), MakeWLine(-b / 2, zu, b / 2, zu, tf),
                MakeWLine(-yw, zo, -yw, zu, tw)});
        const double f[8] = {0, 0, 0, 0, 100, 100, 0, 0};
        return ZAZUZER_PlasticUtilisation(c.h, 235.0, f);
    };
    const double u = 10000 * 28.5 / 39852 * 10 / 235;
    EXPECT_NEAR(util(3.0), u, 0.002 * u);
    EXPECT_NEAR(util(3.001), util(3.0), 0.001 * u);
}

}  // namespace
