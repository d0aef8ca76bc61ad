// Fatigue of crane-runway details against hand calculations after
// EN 1991-3 Table 2.12, EN 1993-6 5.7, 5.8 and section 9, EN 1993-1-9
// section 8.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ferrum/vadu_fatigue.h"
#include "platform/ferrum/vadu_rail_weld.h"
#include "platform/ferrum/tests/welded_girder.h"

using ferrum_test::WeldedGirder;

namespace {

struct GlobalCase {
    const char* name;
    double s1, s2, t1, t2, gammaMf;
    int craneClass, category, stressType;
    double tPlate, tWeld;
    double util, interaction;
};

// Global stresses only (no local record), eq. (8.2) and (8.3):
//   S7 (lambda 1.0): Delta sigma 60 -> 60 / (90 / 1.15) = 0.7667, 0.7667³ = 0.4506
//   S7 shear: Delta tau 40 -> 40 / (100 / 1.15) = 0.4600, 0.46^5 = 0.0206
//   S7 principal: sigma 60, tau 40 -> 30 + sqrt(30² + 40²) = 80 -> 80/100 = 0.8, 0.512
//   S4 (lambda_sigma 0.500): 0.5 x 60 = 30 -> 30 / (90 / 1.15) = 0.3833, 0.0563
//   S9 shear (lambda_tau 1.320): 1.32 x 40 = 52.8 -> 52.8 / (100 / 1.15) = 0.6072, 0.6072^5 = 0.08254
//   S0 (lambda_sigma 0.198): 0.198 x 100 = 19.8 -> 19.8 / 36 = 0.55, 0.1664
//   weld, plate 12, throat 4 (t / 2a = 1.5): Delta tau 40 -> 60 in the throat,
//     S7 shear, category 80, gamma_Mf 1.0 -> 0.75, 0.2373
//   weld with a throat above t/2 (factor not below 1): 40 / 80 = 0.5, 0.03125
//   weld stresses along it (sigma_x) stay: 60 / 90 = 0.6667, 0.2963
const GlobalCase kGlobal[] = {
    {"S7 normal", 80, 20, 0, 0, 1.15, 7, 90, 0, 0, 0, 0.76667, 0.45063},
    {"S7 shear", 0, 0, 50, 10, 1.15, 7, 100, 1, 0, 0, 0.46, 0.020596},
    {"S7 principal", 80, 20, -20, 20, 1.0, 7, 100, 2, 0, 0, 0.8, 0.512},
    {"S4 normal", 20, 80, 0, 0, 1.15, 4, 90, 0, 0, 0, 0.38333, 0.056329},
    {"S9 shear", 0, 0, 10, 50, 1.15, 9, 100, 1, 0, 0, 0.6072, 0.082539},
    {"S0 normal", -50, 50, 0, 0, 1.0, 0, 36, 0, 0, 0, 0.55, 0.166375},
    {"weld throat", 0, 0, 50, 10, 1.0, 7, 80, 1, 1.2, 0.4, 0.75, 0.2373047},
    {"weld wider than plate", 0, 0, 50, 10, 1.0, 7, 80, 1, 1.2, 0.8, 0.5, 0.03125},
    {"weld, stress along it", 80, 20, 0, 0, 1.0, 7, 90, 0, 1.2, 0.4, 0.66667, 0.296296},
};

TEST(VaduFatigue, GlobalRangesAgainstHandValues) {
    for (const GlobalCase& c : kGlobal) {
        SCOPED_TRACE(c.name);
        FER_VaduFatResult r{};
        ASSERT_EQ(FER_hCalcVaduFat(0, c.s1, c.s2, c.t1, c.t2, c.gammaMf, 0, c.craneClass, c.category, c.stressType,
                                   c.tPlate, c.tWeld, nullptr, nullptr, &r),
                  0);
        FER_VaduFatLastValues v{};
        ASSERT_EQ(FER_hGetLastValues(0, &v), 0);
        EXPECT_NEAR(r.utilisation, c.util, 5e-5);
        EXPECT_NEAR(v.utilisation, c.util, 5e-5);
        EXPECT_NEAR(v.interaction, c.interaction, 5e-6);
        EXPECT_NEAR(r.resistance, c.category / c.gammaMf, 1e-9);
        EXPECT_EQ(v.leff, 0.0);
        EXPECT_EQ(v.sigmaZ, 0.0);
    }
}

TEST(VaduFatigue, FirstHandCaseInDetail) {
    FER_VaduFatResult r{};
    FER_hCalcVaduFat(0, 80, 20, 0, 0, 1.15, 0, 7, 90, 0, 0, 0, nullptr, nullptr, &r);
    FER_VaduFatLastValues v{};
    FER_hGetLastValues(0, &v);
    EXPECT_DOUBLE_EQ(v.lambdaSigma, 1.0);
    EXPECT_DOUBLE_EQ(v.lambdaTau, 1.0);
    EXPECT_DOUBLE_EQ(v.sigmaX, 60.0);
    EXPECT_DOUBLE_EQ(v.rangeX, 60.0);
    EXPECT_NEAR(v.utilX, 60.0 * 1.15 / 90.0, 1e-12);
    EXPECT_EQ(v.utilTau, 0.0);  // shear is not checked against a normal-stress category
    EXPECT_NEAR(r.utilX, v.utilX, 1e-12);
}

// EN 1991-3 Table 2.12.
TEST(VaduFatigue, LambdaTable) {
    const double sigma[10] = {0.198, 0.250, 0.315, 0.397, 0.500, 0.630, 0.794, 1.000, 1.260, 1.587};
    const double tau[10] = {0.379, 0.436, 0.500, 0.575, 0.660, 0.758, 0.871, 1.000, 1.149, 1.320};
    for (int k = 0; k < 10; ++k) {
        double ls, lt;
        ASSERT_TRUE(ferrum::FatigueLambda(k, ls, lt));
        EXPECT_EQ(ls, sigma[k]) << k;
        EXPECT_EQ(lt, tau[k]) << k;
    }
    double ls = 1, lt = 1;
    EXPECT_FALSE(ferrum::FatigueLambda(10, ls, lt));
    EXPECT_FALSE(ferrum::FatigueLambda(-1, ls, lt));
    EXPECT_EQ(ls, 0.0);
}

// Rail on the top flange: flange 300 x 25 mm, web 12 mm, 625 mm between the
// flanges' centre lines (600 mm between the flanges), loose flat rail 80 x 30 mm (k 80 mm), wheel 50 kN, two
// axles, panel a = 2.5 m.
//   leff = 3.25 ((180 000 + 175 781) / 12)^(1/3) = 100.59 mm (Table 5.1)
//   sigma_oz = 50 000 / (100.59 x 12) = 41.423, tau_oxz = 8.285 (5.7.1, 5.7.2)
//   5.7.3: ey = 0.25 x 80 = 20 mm, T = 1.0e6 Nmm, It = 300 x 25³/3 = 1 562 500 mm⁴,
//     hw = 600 mm (the web between the flanges), pi hw / a = 0.75398,
//     sinh²/(sinh 2x - 2x) = 1.06968,
//     eta = (0.75 x 2500 x 1728 / 1 562 500 x 1.06968)^0.5 = 1.48932,
//     sigma_T = 6 x 1.0e6 / (2500 x 144) x 1.48932 x tanh 1.48932 = 22.419
//   two wheels: lambda_rad = 2^(1/3) = 1.25992 (sigma), 2^(1/5) = 1.14870 (tau)
//   place 2, S7, category 71, gamma_Mf 1.0: sigma_z = 63.842,
//     Delta sigma_E,z = 80.436 -> 1.1329; interaction 1.4541
//   place 2, S7 shear, category 80: 1.14870 x 8.285 = 9.516 -> 0.11896
//   place 1 (rail connection): no web bending: 1.25992 x 41.423 = 52.19 -> 0.7351
struct LocalCase {
    const char* name;
    int place, category, stressType;
    double util, sigmaZWeb;
};
const LocalCase kLocal[] = {
    {"web top, normal", 2, 71, 0, 1.13291, 22.419},
    {"web top, shear", 2, 80, 1, 0.118955, 22.419},
    {"rail connection", 1, 71, 0, 0.735065, 0.0},
};

FER_VaduLocalInput FlatRailWheel() {
    FER_VaduLocalInput in{};
    in.craneType = 0;
    in.fy = 235;
    in.F = 50;
    in.nAxles = 2;
    in.bRigid = 0;
    in.railB1 = 8.0;
    in.railH75 = 3.0;
    in.railA75 = 24.0;
    in.railIy75 = 18.0;
    in.railE175 = 1.5;
    in.railKOrLoadDist = 8.0;
    in.factor1 = in.factor2 = 0.1;
    return in;
}

TEST(VaduFatigue, LocalWheelStressesOnTheWeb) {
    WeldedGirder g(30.0, 2.5, 1.2);
    const double additional[3] = {210000.0, 81000.0, 2.5};
    FER_hSetAdditionalValues(g.h, additional, 3);
    const FER_VaduLocalInput in = FlatRailWheel();
    for (const LocalCase& c : kLocal) {
        SCOPED_TRACE(c.name);
        FER_VaduFatResult r{};
        ASSERT_EQ(FER_hCalcVaduFat(g.h, 0, 0, 0, 0, 1.0, c.place, 7, c.category, c.stressType, 0, 0, &in, nullptr, &r),
                  0);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(g.h, &v);
        EXPECT_NEAR(r.utilisation, c.util, 5e-5);
        EXPECT_NEAR(v.leff, 10.059, 5e-4);
        EXPECT_EQ(v.wheelLoad, 50.0);
        EXPECT_NEAR(v.sigmaZWheel, 41.423, 5e-4);
        EXPECT_NEAR(v.sigmaZWeb, c.sigmaZWeb, 5e-4);
        EXPECT_NEAR(v.sigmaZ, 41.423 + c.sigmaZWeb, 1e-3);
        EXPECT_NEAR(v.tauWheel, 8.2845, 5e-4);
        EXPECT_NEAR(v.lambdaSigmaWheel, std::cbrt(2.0), 1e-12);
        EXPECT_NEAR(v.lambdaTauWheel, std::pow(2.0, 0.2), 1e-12);
    }
    // Interaction of the first case: 1.13291³.
    FER_VaduFatResult r{};
    FER_hCalcVaduFat(g.h, 0, 0, 0, 0, 1.0, 2, 7, 71, 0, 0, 0, &in, nullptr, &r);
    EXPECT_NEAR(r.interaction, 1.45405, 5e-4);
    // A one-axle crane: the local lambda is the global one.
    FER_VaduLocalInput one = in;
    one.nAxles = 1;
    FER_hCalcVaduFat(g.h, 0, 0, 0, 0, 1.0, 1, 7, 71, 0, 0, 0, &one, nullptr, &r);
    EXPECT_NEAR(r.utilisation, 41.423 / 71.0, 5e-5);
    // Place 0 takes no local stresses, whatever the record.
    FER_hCalcVaduFat(g.h, 80, 20, 0, 0, 1.0, 0, 7, 90, 0, 0, 0, &in, nullptr, &r);
    EXPECT_NEAR(r.utilisation, 60.0 / 90.0, 1e-12);
}

// The web's bending of EN 1993-6 5.7.3 takes the wheel's eccentricity on
// the rail as entered (additional value 10, cm); 5.7.3(2) names as ey the e
// of EN 1991-3 2.5.2.1(2), e = 0.25 br, and asks ey >= 0.5 tw, so neither is
// undercut. The girder and wheel above: sigma_T is linear in ey,
// 22.419 N/mm² at 20 mm (= 0.25 x 80), so
//   ey 30 mm: 33.629, ey 50 mm: 56.048;
// a rail head of 20 mm (0.25 br = 5 mm) on the 12 mm web: ey = 6 mm, 6.7258.
TEST(VaduFatigue, WebBendingTakesTheEnteredEccentricity) {
    struct Row {
        const char* name;
        int count;         // additional values given
        double entered;    // cm
        double railHead;   // cm
        double sigmaT;     // N/mm²
    } const rows[] = {
        {"none entered: 0.25 br", 3, 0.0, 8.0, 22.419},
        {"0 entered: 0.25 br", 11, 0.0, 8.0, 22.419},
        {"1 cm entered: 0.25 br = 2 cm", 11, 1.0, 8.0, 22.419},
        {"2 cm entered", 11, 2.0, 8.0, 22.419},
        {"3 cm entered", 11, 3.0, 8.0, 33.629},
        {"5 cm entered", 11, 5.0, 8.0, 56.048},
        {"narrow head: 0.5 tw", 11, 0.0, 2.0, 6.7258},
    };
    WeldedGirder g(30.0, 2.5, 1.2);
    for (const Row& c : rows) {
        SCOPED_TRACE(c.name);
        const double additional[11] = {210000.0, 81000.0, 2.5, 0, 0, 0, 0, 0, 0, 0, c.entered};
        ASSERT_EQ(FER_hSetAdditionalValues(g.h, additional, c.count), c.count);
        FER_VaduLocalInput in = FlatRailWheel();
        in.railKOrLoadDist = c.railHead;
        FER_VaduFatResult r{};
        ASSERT_EQ(FER_hCalcVaduFat(g.h, 0, 0, 0, 0, 1.0, 2, 7, 71, 0, 0, 0, &in, nullptr, &r), 0);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(g.h, &v);
        EXPECT_NEAR(v.sigmaZWeb, c.sigmaT, 5e-4);
        EXPECT_NEAR(v.sigmaZ, 41.423 + c.sigmaT, 1e-3);
    }
}

// Normal and shear ranges at one detail, each against the detail category
// of its own stress type, EN 1993-1-9 8(2) eq. (8.2), together by 8(3)
// eq. (8.3) with gamma_Ff = 1.0 (EN 1993-6 9.2(1)):
//   S7 (lambda_sigma = lambda_tau = 1.0, EN 1991-3 Table 2.12), gamma_Mf 1.0,
//   Delta sigma = 81 - 0 = 81 against Delta sigma_C 90: 81 / 90 = 0.9,
//   Delta tau = 45 - (-45) = 90 against Delta tau_C 100: 90 / 100 = 0.9,
//   (8.3): 0.9³ + 0.9⁵ = 0.729 + 0.59049 = 1.31949 > 1 (both terms alone
//   pass); the same for the shear point with the normal category as the
//   other one. Without the other category only the own term: 0.729.
//   S4 (lambda_sigma 0.500, lambda_tau 0.660), gamma_Mf 1.15:
//   Delta sigma = 80 - 20 = 60 -> 0.5 x 60 = 30 -> 30 / (90 / 1.15) = 0.38333,
//   Delta tau = 50 - 10 = 40 -> 0.66 x 40 = 26.4 -> 26.4 / (100 / 1.15) = 0.30360,
//   (8.3): 0.38333³ + 0.30360⁵ = 0.056329 + 0.002579 = 0.058908.
TEST(VaduFatigue, NormalAndShearRangesTogether) {
    struct Row {
        const char* name;
        double s1, s2, t1, t2, gammaMf;
        int craneClass, category, stressType, other;
        double util, utilTau, interaction;
    } const rows[] = {
        {"normal point, shear category given", 81, 0, 45, -45, 1.0, 7, 90, 0, 100, 0.9, 0.9, 1.31949},
        {"shear point, normal category given", 81, 0, 45, -45, 1.0, 7, 100, 1, 90, 0.9, 0.9, 1.31949},
        {"normal point alone", 81, 0, 45, -45, 1.0, 7, 90, 0, 0, 0.9, 0.0, 0.729},
        {"S4, gamma_Mf 1.15", 80, 20, 50, 10, 1.15, 4, 90, 0, 100, 0.383333, 0.3036, 0.058908},
        {"principal range ignores the other", 80, 20, -20, 20, 1.0, 7, 100, 2, 36, 0.8, 0.0, 0.512},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.name);
        FER_VaduFatResult r{};
        ASSERT_EQ(FER_hCalcVaduFatInteraction(0, c.s1, c.s2, c.t1, c.t2, c.gammaMf, 0, c.craneClass, c.category,
                                              c.stressType, c.other, 0, 0, nullptr, nullptr, &r),
                  0);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(0, &v);
        EXPECT_NEAR(r.utilisation, c.util, 5e-6);
        EXPECT_NEAR(r.utilTau, c.utilTau, 5e-6);
        EXPECT_NEAR(r.interaction, c.interaction, 5e-6);
        EXPECT_NEAR(v.interaction, c.interaction, 5e-6);
    }
    // FER_hCalcVaduFat is the call without the other category.
    FER_VaduFatResult r{};
    FER_hCalcVaduFat(0, 81, 0, 45, -45, 1.0, 0, 7, 90, 0, 0, 0, nullptr, nullptr, &r);
    EXPECT_NEAR(r.interaction, 0.729, 1e-12);
    EXPECT_EQ(FER_hCalcVaduFatInteraction(0, 81, 0, 0, 0, 1.0, 0, 7, 90, 0, -1, 0, 0, nullptr, nullptr, &r), -1);
}

// The rail weld under the fatigue wheel: the model of the rail-weld check
// (vadu_rail_weld.h) on the runway template's girder, HEB 300 (b 300,
// tf 19, tw 11 mm), flat rail Fl 60 x 40 worn to 30 mm (b1 60, h75 30 mm,
// A75 18 cm², Iy75 13.5 cm⁴, e175 15 mm), rigidly fixed; one crane of two
// axles 2.5 m apart, fatigue wheel F = 37.58 kN, Hy = Hx = 0; weld category
// 36, shear 80 (EN 1993-1-9 Table 8.5 detail 8), gamma_Mf 1.15.
//   spread l = leff - 2 tf = 134.251 - 38 = 96.251 mm (see vadu_rail_weld_test)
//   S2: no eccentricity (the girder's fatigue loads take it from S3 on):
//     V = F / 2 = 18 790 N; a 5: Delta sigma_wf = 18 790 / (5 x 96.251) = 39.044
//     lambda_sigma,rad = 0.315 x 2^(1/3) = 0.39688 (EN 1991-3 Table 2.12, two wheels)
//     utilisation 0.39688 x 39.044 / (36 / 1.15) = 0.49499
//     a 3: 65.073 -> 0.82499
//     a 5, segments 100 mm, gaps 25 mm: l_c = 96.251 - (25 + 2 x 5) = 61.251:
//     61.354 -> 0.77784
//   S3, e = 15 mm: V = 18 790 + 37 580 x 15 / 60 = 28 185 N; a 5: 58.566,
//     lambda 0.397 x 2^(1/3) = 0.50019 -> 0.93578
//   Hx 4 kN (a 5, S2): tau_par = 4 000 / (2 x 5 x 96.251) = 4.1558,
//     lambda_tau,rad = 0.5 x 2^(1/5) = 0.57435 -> 2.3869 / (80 / 1.15) = 0.034312,
//     (8.3): 0.49499³ + 0.034312⁵ = 0.121280
//   range of Vz 100 kN with the rail in the section: the shear flow
//     100 kN x S_r / I_y over 2 a, lambda_tau 0.5 (global)
TEST(VaduFatigue, RailWeldUnderTheFatigueWheel) {
    const int h = FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25);
    FER_hAddLine(h, 0, -15, 0, 15, 0, 1.9, 1.9, 0, 0, 0, 0);
    FER_hAddLine(h, 0, -15, 28.1, 15, 28.1, 1.9, 1.9, 0, 0, 0, 0);
    FER_hAddLine(h, 0, 0, 0, 0, 28.1, 1.1, 1.1, 0, 0, 0, 0);
    FER_hCalculate(h);
    FER_VaduLocalInput in{};
    in.fy = 235;
    in.F = in.Fneighbour = 37.58;
    in.spacing = 2.5;
    in.nAxles = 2;
    in.bRigid = 1;
    in.railB1 = 6.0;
    in.railH75 = 3.0;
    in.railA75 = 18.0;
    in.railIy75 = 13.5;
    in.railE175 = 1.5;
    in.railKOrLoadDist = 6.0;
    struct Row {
        const char* name;
        int craneClass;
        double aw, flag, L, gap, e, Hx;
        double sigmaWf, util, utilTau, interaction;
    } const rows[] = {
        {"S2, a 5", 2, 0.5, 0, 0, 0, 0, 0, 39.044, 0.49499, 0, 0.121280},
        {"S2, a 3", 2, 0.3, 0, 0, 0, 0, 0, 65.073, 0.82499, 0, 0.561495},
        {"S2, a 5, segments 100 / 25", 2, 0.5, 1, 10, 2.5, 0, 0, 61.354, 0.77784, 0, 0.470620},
        {"S3, a 5, eccentric", 3, 0.5, 0, 0, 0, 1.5, 0, 58.566, 0.93578, 0, 0.819448},
        {"S2, a 5, Hx", 2, 0.5, 0, 0, 0, 0, 4.0, 39.044, 0.49499, 0.034312, 0.121280},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.name);
        const double additional[10] = {210000.0, 81000.0, 6.0, c.flag, c.L, c.gap, c.e, 0.0, c.Hx, 0.0};
        FER_hSetAdditionalValues(h, additional, 10);
        FER_VaduFatResult r{};
        // The girder's stresses of the call are not the weld's: left out.
        ASSERT_EQ(FER_hCalcVaduFatInteraction(h, 80, -20, 30, -30, 1.15, 1, c.craneClass, 36, 0, 80, 1.9, c.aw, &in,
                                              nullptr, &r),
                  0);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(h, &v);
        EXPECT_NEAR(v.sigmaZWheel, c.sigmaWf, 2e-3);
        EXPECT_EQ(v.sigmaZWeb, 0.0);
        EXPECT_EQ(v.sigmaX, 0.0);
        EXPECT_EQ(v.tau, 0.0);
        EXPECT_NEAR(r.utilZ, c.util, 5e-5);
        EXPECT_EQ(r.utilX, 0.0);
        EXPECT_NEAR(r.utilTau, c.utilTau, 5e-6);
        EXPECT_NEAR(r.utilisation, c.util, 5e-5);
        EXPECT_NEAR(r.interaction, c.interaction, 5e-5);
        EXPECT_EQ(v.weldStatus, 0.0);
        EXPECT_NEAR(v.weldSpread, 96.251, 1e-3);
    }
    // The range of Vz: the shear flow through the welds, lambda_tau of S2 (0.5).
    {
        const double additional[10] = {210000.0, 81000.0, 6.0, 0, 0, 0, 0, 0, 0, 100.0};
        FER_hSetAdditionalValues(h, additional, 10);
        const double flow = 100.0 * 100.0 * ferrum::RailShearFlowFactor(h, in);  // N/mm
        ASSERT_GT(flow, 0.0);
        FER_VaduFatResult r{};
        ASSERT_EQ(FER_hCalcVaduFatInteraction(h, 0, 0, 0, 0, 1.15, 1, 2, 36, 0, 80, 1.9, 0.5, &in, nullptr, &r), 0);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(h, &v);
        EXPECT_NEAR(v.tau, flow / (2 * 5.0), 1e-9);
        EXPECT_NEAR(r.utilTau, 0.5 * flow / 10.0 / (80 / 1.15), 1e-9);
    }
    // Segments of 30 mm with a = 5 mm: 30 - 10 = 20 < 30 (EN 1993-1-8
    // 4.5.1 (2)): the weld cannot be shown to carry: -2, no stresses, the
    // reason in the last values.
    {
        const double additional[10] = {210000.0, 81000.0, 6.0, 1, 3, 2, 0, 0, 0, 0};
        FER_hSetAdditionalValues(h, additional, 10);
        FER_VaduFatResult r{};
        EXPECT_EQ(FER_hCalcVaduFatInteraction(h, 0, 0, 0, 0, 1.15, 1, 2, 36, 0, 80, 1.9, 0.5, &in, nullptr, &r), -2);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(h, &v);
        EXPECT_EQ(r.utilisation, 0.0);
        EXPECT_EQ(v.sigmaZWheel, 0.0);
        EXPECT_EQ(v.weldStatus, FER_RAILWELD_SEGMENT_TOO_SHORT);
        EXPECT_NEAR(v.weldSegment, 20.0, 1e-12);
        EXPECT_NEAR(v.weldSegmentMin, 30.0, 1e-12);
    }
    // A web-to-flange weld under the rail (place 2) keeps the throat rule of
    // EN 1993-1-9 Table 8.10 with the web's thickness: 11 / (2 x 4) = 1.375.
    FER_VaduFatResult r{};
    FER_hCalcVaduFat(h, 0, 0, 0, 0, 1.0, 2, 7, 71, 0, 1.9, 0.4, &in, nullptr, &r);
    FER_VaduFatLastValues v{};
    FER_hGetLastValues(h, &v);
    FER_VaduLocalSection points{};
    FER_hCalcVaduLocal(h, &in, &points, 0);
    EXPECT_NEAR(v.sigmaZWheel, 1.375 * points.sigmaOz, 1e-9);
    FER_hClose(h);
}

// Without stiffeners (panel length 0): the limit a -> infinity,
// 6 T / tw² (0.5625 tw³ / (It pi hw))^0.5; with a very long panel the
// formula tends to it.
TEST(VaduFatigue, WebBendingWithoutStiffeners) {
    const double tw = 12, hw = 625, It = 1562500, T = 1.0e6;
    const double limit = 6 * T / (tw * tw) * std::sqrt(0.5625 * tw * tw * tw / (It * 3.14159265358979 * hw));
    EXPECT_NEAR(ferrum::WebBendingStress(50, 20, 0, hw, tw, It), limit, 1e-9);
    EXPECT_NEAR(ferrum::WebBendingStress(50, 20, 1.0e6, hw, tw, It), limit, 1e-3 * limit);
    EXPECT_NEAR(ferrum::WebBendingStress(50, 20, 2500, hw, tw, It), 21.9127, 5e-4);
    EXPECT_EQ(ferrum::WebBendingStress(50, 20, 2500, hw, 0, It), 0.0);
}

// Wheels on the bottom flange (Table 5.2): flange 300 x 20, web 10,
// n = 72.5 mm -> mu = 0.5; wheel 50 kN: F / tf² = 125 N/mm².
//   wheel line (place 4): sigma_ox = 1.4851 x 125 = 185.64,
//   sigma_oy = 1.2937 x 125 = 161.67; one axle (lambda_rad = lambda = 1),
//   global Delta sigma_x 20: Delta sigma_E,x = 205.64 -> / 160 = 1.2853
TEST(VaduFatigue, BottomFlangeWheelLine) {
    WeldedGirder g(30.0, 2.0, 1.0);
    FER_VaduLocalInput in{};
    in.craneType = 1;
    in.fy = 235;
    in.F = 50;
    in.nAxles = 1;
    in.railKOrLoadDist = 7.25;
    FER_VaduFatResult r{};
    ASSERT_EQ(FER_hCalcVaduFat(g.h, 30, 10, 0, 0, 1.0, 4, 7, 160, 0, 0, 0, &in, nullptr, &r), 0);
    FER_VaduFatLastValues v{};
    FER_hGetLastValues(g.h, &v);
    EXPECT_NEAR(v.sigmaX, 205.643, 2e-3);
    EXPECT_NEAR(v.sigmaY, 161.668, 2e-3);
    EXPECT_NEAR(r.utilX, 205.643 / 160, 2e-5);
    EXPECT_NEAR(r.utilY, 161.668 / 160, 2e-5);
    EXPECT_NEAR(r.utilisation, 205.643 / 160, 2e-5);
    EXPECT_EQ(v.sigmaZ, 0.0);
}

// The principal range of a bottom-flange detail takes sigma_oy in, with its
// sign against sigma_ox. Web-to-flange junction (place 3), n = 72.5 mm on a
// flange 300 x 20 mm, web 10 mm: mu = 2 x 72.5 / (300 - 10) = 0.5
// (EN 1993-6 5.8 (3)); Table 5.2:
//   cx0 = 0.050 - 0.580 x 0.5 + 0.148 e^(3.015 x 0.5) = 0.42828
//   cy0 = -2.110 + 1.977 x 0.5 + 0.0076 e^(6.530 x 0.5) = -0.92253
// wheel 50 kN: F / tf² = 50 / 2.0² = 12.5 kN/cm² = 125 N/mm²,
//   sigma_ox = 53.535, sigma_oy = -115.316 N/mm² (5.8 (2), eq. 5.4, 5.5);
// one axle, S7 (lambda = lambda_rad = 1), global Delta sigma_x = 30 - 10 =
// 20, Delta tau = 20 - (-20) = 40:
//   x = 20 + 53.535 = 73.535, y = -115.316 (opposite sign),
//   c = (x + y) / 2 = -20.890, h = (x - y) / 2 = 94.426,
//   principal = |c| + sqrt(h² + 40²) = 20.890 + 102.549 = 123.439
//   (without y: 36.768 + sqrt(36.768² + 40²) = 91.099),
// Delta sigma_C 160, gamma_Mf 1.0: utilisation 0.77150, interaction 0.45920.
TEST(VaduFatigue, BottomFlangePrincipalRangeTakesTheTransverseStress) {
    WeldedGirder g(30.0, 2.0, 1.0);
    FER_VaduLocalInput in{};
    in.craneType = 1;
    in.fy = 235;
    in.F = 50;
    in.nAxles = 1;
    in.railKOrLoadDist = 7.25;
    FER_VaduFatResult r{};
    ASSERT_EQ(FER_hCalcVaduFat(g.h, 30, 10, 20, -20, 1.0, 3, 7, 160, 2, 0, 0, &in, nullptr, &r), 0);
    FER_VaduFatLastValues v{};
    FER_hGetLastValues(g.h, &v);
    EXPECT_NEAR(v.rangeX, 73.5354, 2e-3);
    EXPECT_NEAR(v.rangeY, 115.3164, 2e-3);
    EXPECT_NEAR(v.rangeTau, 40.0, 1e-9);
    EXPECT_NEAR(v.rangeRes, 123.4393, 2e-3);
    EXPECT_NEAR(r.utilRes, 123.4393 / 160.0, 2e-5);
    EXPECT_NEAR(r.utilisation, 0.771495, 2e-5);
    EXPECT_NEAR(v.interaction, 0.459198, 2e-5);
}

// Input outside the rules: nothing is checked, result and last values zero.
TEST(VaduFatigue, RefusedInput) {
    struct Bad {
        const char* name;
        int craneClass, category, stressType, place;
        double gammaMf;
    } const cases[] = {
        {"class 10", 10, 90, 0, 0, 1.15}, {"class -1", -1, 90, 0, 0, 1.15}, {"category 0", 7, 0, 0, 0, 1.15},
        {"gamma 0", 7, 90, 0, 0, 0.0},    {"stress type 3", 7, 90, 3, 0, 1.15}, {"place 6", 7, 90, 0, 6, 1.15},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        FER_VaduFatResult r{};
        r.utilisation = 9;
        EXPECT_EQ(FER_hCalcVaduFat(0, 80, 20, 0, 0, c.gammaMf, c.place, c.craneClass, c.category, c.stressType, 0, 0,
                                   nullptr, nullptr, &r),
                  -1);
        EXPECT_EQ(r.utilisation, 0.0);
        FER_VaduFatLastValues v{};
        FER_hGetLastValues(0, &v);
        EXPECT_EQ(v.rangeX, 0.0);
    }
    EXPECT_EQ(FER_hCalcVaduFat(0, 80, 20, 0, 0, 1.15, 0, 7, 90, 0, 0, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(FER_hGetLastValues(0, nullptr), -1);
    // Local stresses asked for on no section: the global part is reported, the call says -1.
    const FER_VaduLocalInput in = FlatRailWheel();
    FER_VaduFatResult r{};
    EXPECT_EQ(FER_hCalcVaduFat(0, 80, 20, 0, 0, 1.0, 2, 7, 90, 0, 0, 0, &in, nullptr, &r), -1);
    EXPECT_NEAR(r.utilisation, 60.0 / 90.0, 1e-12);
}

}  // namespace
