// Plate buckling by the reduced stress method against hand calculations
// after EN 1993-1-5 (sections 4, 5, 6, 8, 10, Annex A) and EN 1993-6 5.7.1.
//
// Girder of the hand cases: web 800 x 10 mm clear between the flanges (its
// wall line runs to the flanges' centre lines), flanges 300 x 20 mm, panel
// a = 1600 mm, S355 (fy 355), gamma_M1 1.1, E 210000, nu 0.3: sigma_E =
// 189800 (10/800)^2 = 29.656 N/mm² (A.1).
#include <gtest/gtest.h>

#include "platform/ferrum/plate_buckling.h"

namespace {

constexpr int kWeb = 2;

// A welded I in cm: flanges b x tf whose inner faces lie at z 0 and 80
// (centre lines at -tf/2 and 80 + tf/2), the web tw on the wall line
// between the flanges' centre lines (line 2): clear depth 80.
struct Girder {
    int h;
    explicit Girder(double b = 30.0, double tf = 2.0, double tw = 1.0)
        : h(FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25)) {
        FER_hAddLine(h, 0, -b / 2, -tf / 2, b / 2, -tf / 2, tf, tf, 0, 0, 0, 0);
        FER_hAddLine(h, 0, -b / 2, 80 + tf / 2, b / 2, 80 + tf / 2, tf, tf, 0, 0, 0, 0);
        FER_hAddLine(h, 0, 0, -tf / 2, 0, 80 + tf / 2, tw, tw, 0, 0, 0, 0);
        FER_hCalculate(h);
    }
    ~Girder() { FER_hClose(h); }
    Girder(const Girder&) = delete;
    Girder& operator=(const Girder&) = delete;
};

// Flat rail 50 x 40 mm, not rigidly fixed, no pad: Iy75 = 5 x 4³/12 cm⁴;
// wheel load 100 kN.
FER_VaduLocalInput Wheel() {
    FER_VaduLocalInput in{};
    in.fy = 355;
    in.F = 100;
    in.nAxles = 1;
    in.railB1 = 5.0;
    in.railH75 = 4.0;
    in.railA75 = 20.0;
    in.railIy75 = 5.0 * 64.0 / 12.0;
    in.railE175 = 2.0;
    return in;
}

FER_PlateBucklingResult Check(int h, int plate, double sigma, double tau, const FER_VaduLocalInput* wheel,
                              int bottomFlange = 0, int rc0 = 0) {
    const double state[8] = {4.0, static_cast<double>(plate), sigma, sigma, tau, 160.0, 0, 0};
    FER_PlateBucklingResult r{};
    EXPECT_EQ(FER_hCalc_PlateBuckling_RedStress(h, 5, 355.0, state, 800.0, bottomFlange, 0, wheel, nullptr, &r),
              rc0);
    return r;
}

}  // namespace

TEST(PlateBuckling, ShearAlone) {
    // k_tau = 5.34 + 4 (800/1600)^2 = 6.34 (A.3); tau_cr = 6.34 x 29.656 =
    // 188.0; alpha_ult,k = 355 / (sqrt3 x 80) = 2.562; lambda_p =
    // sqrt(2.562 / (188.0/80)) = 1.044 = 0.76 sqrt(fy/tau_cr) (5.3);
    // chi_w = 0.83 / 1.044 = 0.795 (Table 5.1); u = sqrt3 x 80 x 1.1 /
    // (0.795 x 355) = 0.540.
    Girder g;
    const FER_PlateBucklingResult r = Check(g.h, kWeb, 0.0, 80.0, nullptr);
    EXPECT_NEAR(r.alphaCr * 80.0, 188.0, 0.05);
    EXPECT_NEAR(r.lambdaP, 1.044, 0.0005);
    EXPECT_NEAR(r.chiW, 0.795, 0.0005);
    EXPECT_NEAR(r.utilisation, 0.540, 0.0005);
    // Flange-induced buckling (8): hw/tw 80, Aw 8000, Afc 6000 mm²:
    // 80 / (0.55 x 210000/355 x sqrt(8000/6000)) = 0.213.
    EXPECT_NEAR(r.utilFib, 0.213, 0.0005);
    EXPECT_EQ(r.utilFy, 0.0);
}

TEST(PlateBuckling, UniformCompression) {
    // psi = 1: k_sigma 4.0 (Table 4.1), sigma_cr = 118.6; alpha_cr =
    // 118.6/150; lambda_p = sqrt((355/150) / alpha_cr) = 1.730; rho_x =
    // (1.730 - 0.055 x 4) / 1.730² = 0.505 (4.4(2)); the column-like share
    // vanishes: sigma_cr,c = 189800 (10/1600)² = 7.41, xi > 1 (4.5.4);
    // u = 150 x 1.1 / (0.505 x 355) = 0.921 = gamma_M1 / (rho alpha_ult,k).
    Girder g;
    const FER_PlateBucklingResult r = Check(g.h, kWeb, -150.0, 0.0, nullptr);
    EXPECT_NEAR(r.alphaUltK, 355.0 / 150.0, 1e-9);
    EXPECT_NEAR(r.lambdaP, 1.730, 0.0005);
    EXPECT_NEAR(r.rhoX, 0.505, 0.0005);
    EXPECT_NEAR(r.utilisation, 0.921, 0.0005);
    EXPECT_NEAR(r.utilisation, 1.1 / (r.rhoX * r.alphaUltK), 1e-12);
    // Tension does not buckle: yielding only, u = 150 x 1.1 / 355.
    const FER_PlateBucklingResult t = Check(g.h, kWeb, 150.0, 0.0, nullptr);
    EXPECT_NEAR(t.utilisation, 150.0 * 1.1 / 355.0, 1e-9);
    EXPECT_EQ(t.rhoX, 1.0);
}

TEST(PlateBuckling, WheelLoadOnTheWeb) {
    // EN 1993-6 Table 5.1, rail not rigidly fixed: beff = 50 + 40 + 20 =
    // 110 mm (5.2), If = 110 x 20³/12 = 73 333 mm⁴, Ir = 266 667 mm⁴, leff
    // = 3.25 (340 000 / 10)^(1/3) = 105.29 mm; sigma_z = 100 000 / (105.29
    // x 10) = 94.98 N/mm² (5.1). Fcr = 0.9 x 6.5 x 210000 x 10³ / 800 =
    // 1535.6 kN (6.5, kF = 6 + 2 (800/1600)² = 6.5); alpha_cr = 15.36;
    // lambda_p = sqrt((355/94.98) / 15.36) = 0.493 < 0.673: rho_z = 1;
    // u = 94.98 x 1.1 / 355 = 0.2943.
    // Section 6: ss = 105.29 - 2 x 20 = 65.29 (EN 1993-6 6.5); m1 = 300/10,
    // m2 = 0.02 (800/20)² = 32; ly = 65.29 + 2 x 20 (1 + sqrt 62) = 420.25;
    // lambda_F = sqrt(420.25 x 10 x 355 / 1535625) = 0.9857; chi_F =
    // 0.5073; FRd = 355 x 0.5073 x 420.25 x 10 / 1.1 = 688.0 kN; 100/688.0.
    Girder g;
    const FER_VaduLocalInput wheel = Wheel();
    const FER_PlateBucklingResult r = Check(g.h, kWeb, 0.0, 0.0, &wheel);
    EXPECT_NEAR(r.alphaUltK, 355.0 / 94.98, 0.001);
    EXPECT_NEAR(r.alphaCr, 15.356, 0.001);
    EXPECT_NEAR(r.lambdaP, 0.4934, 0.0005);
    EXPECT_EQ(r.rhoZ, 1.0);
    EXPECT_NEAR(r.utilisation, 0.2943, 0.0005);
    EXPECT_NEAR(r.utilFy, 0.14535, 0.0001);
    // Wheels on the bottom flange put no transverse stress on the web's
    // loaded edge.
    const FER_PlateBucklingResult b = Check(g.h, kWeb, 0.0, 0.0, &wheel, 1);
    EXPECT_EQ(b.utilisation, 0.0);
    EXPECT_EQ(b.utilFy, 0.0);
}

// A wheel at a free end without an end stiffener, load type (c) of EN
// 1993-1-5 Figure 6.1, its centre d from the end. The stiff bearing ss =
// 65.29 mm of the wheel above (EN 1993-6 6.5 (2)) is centred on the wheel:
// on the girder lie ss' = min(ss, ss/2 + d) of it, and c = max(0, d - ss/2)
// from its edge to the end. kF = 2 + 6 (ss' + c)/hw (Figure 6.1 (c)), Fcr =
// 0.9 kF E tw³/hw (6.5), m1 = 300/10, m2 = 0.02 (800/20)² = 32 (6.8, 6.9),
// le = kF E tw²/(2 fy hw) <= ss' + c (6.13), ly the smallest of (6.10),
// (6.11) le + tf sqrt(m1/2 + (le/tf)² + m2) and (6.12) le + tf sqrt(m1 +
// m2); lambda_F = sqrt(ly tw fy / Fcr) (6.4), chi_F = 0.5/lambda_F (6.3),
// FRd = fy chi_F ly tw / 1.1 (6.1, 6.2); utilFy = 100 kN / FRd.
//   d = 0:      ss' 32.64, c 0,      kF 2.2448, Fcr 530.34, le 32.64, ly (6.11) 173.59,
//               lambda_F 1.0779, chi_F 0.46384, FRd 259.85 kN
//   d = 15 mm:  ss' 47.64, c 0,      kF 2.3573, Fcr 556.92, le 47.64, ly (6.11) 192.80, FRd 280.63
//   d = 50 mm:  ss' 65.29, c 17.36,  kF 2.6198, Fcr 618.93, le 82.64, ly (6.12) 240.12, FRd 330.17
//   d = 300 mm: ss' 65.29, c 267.36, kF 4.4948, Fcr 1061.90, le 166.18 (the kF bound), ly (6.12)
//               323.66, FRd 502.09
// A stocky web of 20 mm (ss = 3.25 ((73 333 + 266 667)/20)^(1/3) - 40 =
// 43.57 mm), d = 800 mm: c 778.22, kF 6 (the bound), Fcr 11340 kN, le =
// ss + c = 821.78; (6.10) ss + 2 tf (1 + sqrt(15)) = 238.49 < (6.12) 899.24
// (m2 = 0: lambda_F = 0.386 <= 0.5), chi_F 1, FRd = 355 x 238.49 x 20 / 1.1
// = 1539.32 kN: (6.10) bounds type (c) as well.
TEST(PlateBuckling, WheelAtAFreeEndBearsOnlyOnTheGirder) {
    struct Row {
        const char* name;
        double tw, d;  // web thickness cm, the wheel's distance from the end cm
        double FRd;    // kN
    } const rows[] = {
        {"wheel at the end: half the bearing", 1.0, 0.0, 259.854},
        {"15 mm from the end", 1.0, 1.5, 280.633},
        {"bearing on the girder, c 17 mm", 1.0, 5.0, 330.165},
        {"300 mm from the end", 1.0, 30.0, 502.088},
        {"stocky web: (6.10) governs", 2.0, 80.0, 1539.319},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.name);
        Girder g(30.0, 2.0, c.tw);
        FER_VaduLocalInput wheel = Wheel();
        wheel.patchType = FER_PATCH_TYPE_C;
        wheel.endDistance = c.d;
        const FER_PlateBucklingResult r = Check(g.h, kWeb, 0.0, 0.0, &wheel);
        EXPECT_NEAR(r.utilFy, 100.0 / c.FRd, 2e-5);
    }
}

TEST(PlateBuckling, CombinedStresses) {
    // sigma_x 150 (psi 1), tau 80 and the wheel above: 1/alpha_cr (10.6) =
    // 0.5 x 1.26449 + 0.5 x 0.06512 + sqrt(0.66481² + 0.42549²) = 1.45411;
    // 1/alpha_ult,k² (10.3) = 0.178536 + 0.071582 - 0.113049 + 0.152351 =
    // 0.289420; lambda_p = sqrt(1.85881 x 1.45411) = 1.6441; rho_x = rho_z
    // = (1.6441 - 0.22) / 1.6441² = 0.52686; chi_w = 0.83 / 1.6441 =
    // 0.50485; with fy/gM1 = 322.73 and V = rho_x rho_z (both compressive):
    // 0.88219² + 0.55861² - 0.27758 x 0.88219 x 0.55861 + 3 x 0.49101² =
    // 1.67679 (10.5); u = 1.2949.
    Girder g;
    const FER_VaduLocalInput wheel = Wheel();
    const FER_PlateBucklingResult r = Check(g.h, kWeb, -150.0, 80.0, &wheel);
    EXPECT_NEAR(r.alphaCr, 0.68771, 0.0001);
    EXPECT_NEAR(r.lambdaP, 1.6441, 0.0005);
    EXPECT_NEAR(r.rhoX, 0.52686, 0.0002);
    EXPECT_NEAR(r.rhoZ, 0.52686, 0.0002);
    EXPECT_NEAR(r.chiW, 0.50485, 0.0002);
    EXPECT_NEAR(r.utilisation, 1.2949, 0.0005);
}

TEST(PlateBuckling, FlangeIsAnOutstand) {
    // Flange 400 x 8 mm on a 10 mm web: c = 200 - 5 = 195 mm; k_sigma 0.43
    // (Table 4.2, psi 1); sigma_cr = 0.43 x 189800 (8/195)² = 137.36;
    // sigma_x 100: lambda_p = sqrt(3.55 / 1.3736) = 1.6076; rho = (1.6076
    // - 0.188) / 1.6076² = 0.5493 (4.4(2)); u = 100 x 1.1 / (0.5493 x 355)
    // = 0.5641.
    Girder g(40.0, 0.8, 1.0);
    const FER_PlateBucklingResult r = Check(g.h, 0, -100.0, 0.0, nullptr);
    EXPECT_NEAR(r.lambdaP, 1.6076, 0.0005);
    EXPECT_NEAR(r.rhoX, 0.5493, 0.0005);
    EXPECT_NEAR(r.utilisation, 0.5641, 0.0005);
    EXPECT_EQ(r.utilFib, 0.0);
}

// Shear in a flange: eta = 1.2 of EN 1993-1-5 5.1(2) raises the shear
// resistance of a web only. Flange 300 x 20 mm, tau 100 N/mm² alone (no
// sigma_x, no shear buckling of an outstand: lambda_p 0): chi_w = 1, u =
// sqrt(3) x 100 x 1.1 / 355 = 0.53669 (with eta it read 0.44724).
TEST(PlateBuckling, ShearInAFlangeTakesNoEta) {
    Girder g;
    const FER_PlateBucklingResult r = Check(g.h, 0, 0.0, 100.0, nullptr);
    EXPECT_EQ(r.chiW, 1.0);
    EXPECT_NEAR(r.utilisation, 0.53669, 0.00005);
}

TEST(PlateBuckling, ReductionFactorsAtTheirLimits) {
    // 4.4(2): rho 1 up to lambda_p = 0.5 + sqrt(0.085 - 0.055 psi) (0.673
    // for psi 1); Table 5.1: chi_w = eta = 1.2 below 0.83/1.2; buckling
    // curve a: chi 1 up to lambda 0.2, 0.6656 at lambda 1.0.
    EXPECT_EQ(ferrum::PlateReduction(0.673, 1.0, false), 1.0);
    EXPECT_NEAR(ferrum::PlateReduction(1.0, -1.0, false), 1.0 - 0.11, 1e-12);
    EXPECT_NEAR(ferrum::PlateReduction(1.0, 1.0, true), 0.812, 1e-12);
    EXPECT_EQ(ferrum::ShearReduction(0.5), 1.2);
    EXPECT_NEAR(ferrum::ShearReduction(1.2), 0.83 / 1.2, 1e-12);
    EXPECT_EQ(ferrum::ColumnReductionCurveA(0.2), 1.0);
    EXPECT_NEAR(ferrum::ColumnReductionCurveA(1.0), 0.6656, 0.0001);
    EXPECT_NEAR(ferrum::ShearBucklingFactor(800, 1600), 4.0 + 5.34 * 4.0, 1e-12);
}

TEST(PlateBuckling, BadInputIsRefused) {
    Girder g;
    const double state[8] = {0, 7, -100, -100, 0, 160, 0, 0};  // no plate 7
    FER_PlateBucklingResult r{};
    r.utilisation = 5;
    EXPECT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 5, 355, state, 800, 0, 0, nullptr, nullptr, &r), -1);
    EXPECT_EQ(r.utilisation, 0.0);
    const double ok[8] = {0, kWeb, -100, -100, 0, 160, 0, 0};
    EXPECT_EQ(FER_hCalc_PlateBuckling_RedStress(0, 5, 355, ok, 800, 0, 0, nullptr, nullptr, &r), -1);
    EXPECT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 5, 0.0, ok, 800, 0, 0, nullptr, nullptr, &r), -1);
    EXPECT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 5, 355, nullptr, 800, 0, 0, nullptr, nullptr, &r), -1);
    // Without a panel length the field is divided into its panels: 800/5.
    const double noA[8] = {0, kWeb, 0, 0, 80, 0, 0, 0};
    EXPECT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 5, 355, noA, 800, 0, 0, nullptr, nullptr, &r), 0);
    EXPECT_NEAR(r.utilisation, 0.540, 0.0005);
}

// EN 1993-1-5 8(1): hw/tw <= k E/fyf sqrt(Aw/Afc), k by the use made of the
// compression flange's rotation.
TEST(FlangeInducedBuckling, FactorAndLimitByHand) {
    EXPECT_EQ(ferrum::FlangeInducedBucklingFactor(ferrum::kFibPlasticRotation), 0.3);
    EXPECT_EQ(ferrum::FlangeInducedBucklingFactor(ferrum::kFibPlasticMoment), 0.4);
    EXPECT_EQ(ferrum::FlangeInducedBucklingFactor(ferrum::kFibElastic), 0.55);
    struct Case {
        double hw, tw, Afc, fy, k, expected;
    };
    // HEB 300 (h 300, b 300, tw 11, tf 19 mm), web between the flanges'
    // centre lines hw = 300 - 19 = 281 mm, Aw = 281 x 11 = 3091 mm², Afc =
    // 300 x 19 = 5700 mm², S235: sqrt(3091/5700) = 0.73640; hw/tw = 25.545;
    //   k 0.55: limit 0.55 x 210000/235 x 0.73640 = 361.93 -> 0.070581
    //   k 0.4:  limit 263.22 -> 0.097049;  k 0.3: limit 197.42 -> 0.12940
    // Slender welded web 1500 x 6 mm, flange 200 x 10 mm, S355: Aw 9000,
    // Afc 2000, sqrt 4.5 = 2.12132; hw/tw 250;
    //   k 0.3: limit 0.3 x 210000/355 x 2.12132 = 376.46 -> 0.66408
    //   k 0.55: limit 690.18 -> 0.36223
    const Case cases[] = {
        {281, 11, 5700, 235, 0.55, 0.070581}, {281, 11, 5700, 235, 0.4, 0.097049},
        {281, 11, 5700, 235, 0.3, 0.12940},   {1500, 6, 2000, 355, 0.3, 0.66408},
        {1500, 6, 2000, 355, 0.55, 0.36223},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ferrum::FlangeInducedBucklingUtilisation(c.hw, c.tw, c.Afc, 210000.0, c.fy, c.k), c.expected,
                    2e-5)
            << c.hw << " k " << c.k;
    EXPECT_EQ(ferrum::FlangeInducedBucklingUtilisation(0, 11, 5700, 210000, 235, 0.55), 0.0);
    EXPECT_EQ(ferrum::FlangeInducedBucklingUtilisation(281, 11, 0, 210000, 235, 0.55), 0.0);
}

TEST(FlangeInducedBuckling, CheckTakesTheFactorOfTheState) {
    // The girder of the hand cases: hw/tw 80, Aw 8000, Afc 6000 mm², S355:
    // 80 / (k x 210000/355 x sqrt(8000/6000)) = 0.11712 / k; k 0.4 gives
    // 0.29280, no factor (0) the elastic 0.55: 0.21294.
    Girder g;
    for (auto [k, expected] : {std::pair{0.4, 0.29280}, std::pair{0.0, 0.21294}, std::pair{0.3, 0.39040}}) {
        const double state[8] = {4.0, kWeb, -50.0, -50.0, 0.0, 160.0, k, 0};
        FER_PlateBucklingResult r{};
        ASSERT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 5, 355.0, state, 800.0, 0, 0, nullptr, nullptr, &r), 0);
        EXPECT_NEAR(r.utilFib, expected, 2e-5) << k;
    }
}

// ---- a slender web of its own, stress gradient and design wheel load ----------

namespace {

// Welded I in cm, S235: flanges 300 x 20 mm on their centre lines at z 0
// and 102, the web 8 mm on the wall line between them (1020 mm): clear
// depth hw = 1020 - 10 - 10 = 1000 mm (EN 1993-1-5 Figure 5.1), hw/tw 125.
struct SlenderGirder {
    int h;
    SlenderGirder() : h(FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25)) {
        FER_hAddLine(h, 0, -15, 0, 15, 0, 2.0, 2.0, 0, 0, 0, 0);
        FER_hAddLine(h, 0, -15, 102, 15, 102, 2.0, 2.0, 0, 0, 0, 0);
        FER_hAddLine(h, 0, 0, 0, 0, 102, 0.8, 0.8, 0, 0, 0, 0);
        FER_hCalculate(h);
    }
    ~SlenderGirder() { FER_hClose(h); }
    SlenderGirder(const SlenderGirder&) = delete;
    SlenderGirder& operator=(const SlenderGirder&) = delete;
};

}  // namespace

// EN 1993-1-5 section 10 by hand for the slender web, panel a = 2000 mm,
// fy 235, gamma_M1 1.1, E 210000, nu 0.3:
//   sigma_E = 189800 (8/1000)² = 12.1472 N/mm² (A.1); k_tau = 5.34 + 4
//   (1000/2000)² = 6.34 (A.3).
// Bending: sigma_x = -/+153 N/mm² at the wall line's ends (the flanges'
//   centre lines), linear: -/+150 at the clear edges; psi = -1, k_sigma =
//   23.9 (Table 4.1); 1/alpha_cr,x = 150 / (23.92 x 12.1472) = 0.51624.
// The wheel (flat rail 50 x 40, not rigidly fixed, no pad, F_k = 100 kN):
//   beff = 50 + 40 + 20 = 110 mm (EN 1993-6 (5.2)), If = 110 x 20³/12 =
//   73 333, Ir = 266 667 mm⁴, leff = 3.25 (340 000/8)^(1/3) = 113.417 mm
//   (Table 5.1); F_Ed = gamma_Q F_k with gamma_Q of the check: 1.35 (S/V),
//   1.0 (A), 1.1 (test load); sigma_z = F_Ed / (leff tw) (5.1);
//   Fcr = 0.9 x 6.5 x 210000 x 8³ / 1000 = 628.99 kN (6.5, kF = 6 + 2
//   (1000/2000)² = 6.5), 1/alpha_cr,z = F_Ed / Fcr.
// (10.6) with psi_z = 1: 1/alpha_cr = (1+psi)/4 ix + iz/2 + sqrt(((1+psi)/4
//   ix + iz/2)² + (1-psi)/2 ix² + it²); lambda_p = sqrt(alpha_ult,k /
//   alpha_cr) (10.2); rho_x by psi, rho_z by psi 1 (4.4(2)); the column-like
//   share vanishes (sigma_cr,c = 189800 (8/2000)² = 3.04 for sigma_x, 12.15
//   for sigma_z: xi = 1, 4.5.4); chi_w = 0.83/lambda_p (Table 5.1).
// Resistance to the wheel (6): ss = 113.417 - 40 = 73.417, m1 = 300/8 =
//   37.5, m2 = 0.02 (1000/20)² = 50, ly = 73.417 + 40 (1 + sqrt 87.5) =
//   487.58 mm; lambda_F = sqrt(487.58 x 8 x 235 / 628 992) = 1.2072, chi_F =
//   0.41418, FRd = 235 x 0.41418 x 487.58 x 8 / 1.1 = 345.15 kN.
TEST(PlateBucklingSlenderWeb, HandCasesOfTheReducedStressMethod) {
    struct Case {
        const char* name;
        double sigmaStart, sigmaEnd, tau, F;  // F_Ed, kN
        double alphaUltK, alphaCr, lambdaP, rhoX, rhoZ, chiW, u, utilFy;
    };
    const Case cases[] = {
        // Pure bending: alpha_ult,k = 235/150 = 1.5667, alpha_cr = 1/0.51624
        // = 1.9371, lambda_p = 0.89932 > 0.5 + sqrt(0.14) = 0.8742: rho_x =
        // (0.89932 - 0.11) / 0.89932² = 0.97594; u = 150 x 1.1 / (0.97594 x
        // 235) = 0.71944.
        {"bending", -153, 153, 0, 0, 1.56667, 1.93707, 0.89932, 0.97594, 1.0, 0.92292, 0.71944, 0.0},
        // S/V, F_Ed = 135: sigma_z = 135 000 / (113.417 x 8) = 148.787;
        // 1/alpha_ult,k² = 0.40742 + 0.40086 - 0.40413 = 0.40416 -> 1.57299;
        // iz = 0.21463, 1/alpha_cr = 0.10731 + sqrt(0.10731² + 0.51624²) =
        // 0.63459 -> 1.57581; lambda_p = 0.99910; rho_x = (0.99910 - 0.11) /
        // 0.99910² = 0.89070, rho_z = (0.99910 - 0.22) / 0.99910² = 0.78050;
        // (10.5) with fy/gM1 = 213.64, V = rho_x rho_z: 0.78829² + 0.89231² -
        // 0.69519 x 0.78829 x 0.89231 = 0.92862 -> u = 0.96365; utilFy =
        // 135 / 345.15 = 0.39114.
        {"bending, wheel S/V", -153, 153, 0, 135, 1.57299, 1.57581, 0.99910, 0.89070, 0.78050, 0.83074, 0.96365,
         0.39114},
        // A, F_Ed = 100: sigma_z = 110.212; alpha_ult,k 1.74602, alpha_cr
        // 1.66163, lambda_p 1.02508, rho_x 0.87085, rho_z 0.76617, u 0.86094,
        // utilFy 100 / 345.15 = 0.28973.
        {"bending, wheel A", -153, 153, 0, 100, 1.74602, 1.66163, 1.02508, 0.87085, 0.76617, 0.80969, 0.86094,
         0.28973},
        // Test load, F_Ed = 110: sigma_z = 121.234; alpha_ult,k 1.70431,
        // alpha_cr 1.63656, lambda_p 1.02049, rho_x 0.87430, rho_z 0.76867,
        // u 0.88967, utilFy 110 / 345.15 = 0.31871.
        {"bending, wheel test load", -153, 153, 0, 110, 1.70431, 1.63656, 1.02049, 0.87430, 0.76867, 0.81334,
         0.88967, 0.31871},
        // Shear 60 N/mm² with the S/V wheel: it = 60 / (6.34 x 12.1472) =
        // 0.77909; 1/alpha_ult,k² = 0.40086 + 3 x 0.06519 = 0.59642 ->
        // 1.29486; 1/alpha_cr = 0.10731 + sqrt(0.10731² + 0.77909²) =
        // 0.89376 -> 1.11887; lambda_p = 1.07577; rho_z = (1.07577 - 0.22) /
        // 1.07577² = 0.73946; chi_w = 0.83 / 1.07577 = 0.77154; u² = 0.94183²
        // + 3 x 0.36401² = 1.28456 -> u = 1.13339.
        {"shear, wheel S/V", 0, 0, 60, 135, 1.29486, 1.11887, 1.07577, 1.0, 0.73946, 0.77154, 1.13339, 0.39114},
    };
    SlenderGirder g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FER_VaduLocalInput wheel = Wheel();
        wheel.fy = 235;
        wheel.F = c.F;
        const double state[8] = {4.0, kWeb, c.sigmaStart, c.sigmaEnd, c.tau, 200.0, 0, 0};
        FER_PlateBucklingResult r{};
        ASSERT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 1, 235.0, state, 200.0, 0, 0, c.F > 0 ? &wheel : nullptr,
                                                    nullptr, &r),
                  0);
        EXPECT_NEAR(r.alphaUltK, c.alphaUltK, 2e-5 * c.alphaUltK);
        EXPECT_NEAR(r.alphaCr, c.alphaCr, 2e-5 * c.alphaCr);
        EXPECT_NEAR(r.lambdaP, c.lambdaP, 1e-5);
        EXPECT_NEAR(r.rhoX, c.rhoX, 1e-5);
        EXPECT_NEAR(r.rhoZ, c.rhoZ, 1e-5);
        EXPECT_NEAR(r.chiW, c.chiW, 1e-5);
        EXPECT_NEAR(r.utilisation, c.u, 1e-5);
        EXPECT_NEAR(r.utilFy, c.utilFy, 1e-5);
        // EN 1993-1-5 8(1) on the clear depth: 125 / (0.55 x 210000/235 x
        // sqrt(8000/6000)) = 0.22026, the compressed flange at the top.
        EXPECT_NEAR(r.utilFib, 0.22026, 1e-5);
    }
}

// Two wheels closer than the effective loaded length ly of one (487.58 mm
// above) are closely spaced (EN 1993-1-5 6.3 (2)): besides each alone their
// total is checked on ss = the distance of their centres (at most hw):
//   0.30 m: ly = 300 + 40 (1 + sqrt 87.5) = 714.17 mm, lambda_F = sqrt(714.17
//     x 8 x 235 / 628 992) = 1.46102, chi_F = 0.34223, FRd = 235 x 0.34223 x
//     714.17 x 8 / 1.1 = 417.71 kN; 2 x 135 / 417.71 = 0.64638, and with a
//     neighbour of 100 kN 235 / 417.71 = 0.56259;
//   0.45 m: ly 864.17, lambda_F 1.60714, chi_F 0.31111, FRd 459.49 kN,
//     270 / 459.49 = 0.58761;
//   0.50 m: beyond ly, each wheel alone: 135 / 345.15 = 0.39114 (as with
//     one axle).
TEST(PlateBucklingSlenderWeb, CloselySpacedWheelsAreAlsoCheckedTogether) {
    struct Case {
        const char* name;
        int axles;
        double neighbour, spacing, utilFy;
    };
    const Case cases[] = {
        {"0.30 m", 2, 135, 0.30, 0.64638},   {"0.45 m", 2, 135, 0.45, 0.58761},
        {"0.50 m", 2, 135, 0.50, 0.39114},   {"0.30 m, lighter neighbour", 2, 100, 0.30, 0.56259},
        {"one axle", 1, 0, 0.0, 0.39114},
    };
    SlenderGirder g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FER_VaduLocalInput wheel = Wheel();
        wheel.fy = 235;
        wheel.F = 135;
        wheel.nAxles = c.axles;
        wheel.Fneighbour = c.neighbour;
        wheel.spacing = c.spacing;
        const double state[8] = {4.0, kWeb, -153, 153, 0, 200.0, 0, 0};
        FER_PlateBucklingResult r{};
        ASSERT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 1, 235.0, state, 200.0, 0, 0, &wheel, nullptr, &r), 0);
        EXPECT_NEAR(r.utilFy, c.utilFy, 1e-5);
        // The transverse stress of the panel check stays that of one wheel.
        EXPECT_NEAR(r.utilisation, 0.96365, 1e-5);
    }
}

// The web's width is its clear depth whichever way its wall line is drawn:
// to the flanges' centre lines (the slender girder) or to their faces.
TEST(PlateBucklingSlenderWeb, ClearDepthWhetherTheWebEndsAtCentreLinesOrFaces) {
    const int faces = FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25);
    FER_hAddLine(faces, 0, -15, 0, 15, 0, 2.0, 2.0, 0, 0, 0, 0);
    FER_hAddLine(faces, 0, -15, 102, 15, 102, 2.0, 2.0, 0, 0, 0, 0);
    FER_hAddLine(faces, 0, 0, 1, 0, 101, 0.8, 0.8, 0, 0, 0, 0);
    FER_hCalculate(faces);
    SlenderGirder g;
    // Shear alone: tau_cr = 6.34 x 12.1472 = 77.013; lambda_p = sqrt((235 /
    // (sqrt3 x 60)) / (77.013/60)) = 1.32731; chi_w = 0.83 / 1.32731 =
    // 0.62533; u = sqrt3 x 60 x 1.1 / (0.62533 x 235) = 0.77791 (with the
    // wall line's 1020 mm it would be 0.79095).
    const double centre[8] = {0, kWeb, 0, 0, 60, 200, 0, 0};
    const double face[8] = {0, kWeb, 0, 0, 60, 200, 0, 0};
    FER_PlateBucklingResult a{}, b{};
    ASSERT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 1, 235.0, centre, 200.0, 0, 0, nullptr, nullptr, &a), 0);
    ASSERT_EQ(FER_hCalc_PlateBuckling_RedStress(faces, 1, 235.0, face, 200.0, 0, 0, nullptr, nullptr, &b), 0);
    EXPECT_NEAR(a.lambdaP, 1.32731, 1e-5);
    EXPECT_NEAR(a.chiW, 0.62533, 1e-5);
    EXPECT_NEAR(a.utilisation, 0.77791, 1e-5);
    EXPECT_NEAR(b.utilisation, a.utilisation, 1e-12);
    EXPECT_NEAR(b.utilFib, a.utilFib, 1e-12);
    FER_hClose(faces);
}

// A flange in lateral bending: sigma_x -100 at one tip and +100 at the
// other (Girder 400 x 8 mm on the 10 mm web, S355). The compressed outstand
// (c = 195 mm): -2.5 at the web's face, psi = 2.5/100 = 0.025 with the free
// edge compressed: k_sigma = 0.57 - 0.21 x 0.025 + 0.07 x 0.025² = 0.56479
// (Table 4.2); sigma_cr = 0.56479 x 189800 (8/195)² = 180.43; lambda_p =
// sqrt(3.55 / 1.8043) = 1.40270; rho = (1.40270 - 0.188) / 1.40270² =
// 0.61736 (4.4(2)); u = 100 x 1.1 / (0.61736 x 355) = 0.50191. The other
// outstand is in tension.
TEST(PlateBucklingSlenderWeb, OutstandTakesItsOwnGradientFromTable42) {
    Girder g(40.0, 0.8, 1.0);
    const double state[8] = {4.0, 0, -100.0, 100.0, 0.0, 160.0, 0, 0};
    FER_PlateBucklingResult r{};
    ASSERT_EQ(FER_hCalc_PlateBuckling_RedStress(g.h, 5, 355.0, state, 800.0, 0, 0, nullptr, nullptr, &r), 0);
    EXPECT_NEAR(r.lambdaP, 1.40270, 1e-5);
    EXPECT_NEAR(r.rhoX, 0.61736, 1e-5);
    EXPECT_NEAR(r.utilisation, 0.50191, 1e-5);
}
