// Plastic utilisation and elastic stress tables of the section extension,
// against closed-form values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/zadevoz/zadevoz.h"
#include "platform/zidezaz/proofs.h"

namespace {

int MakeI(double h, double b, double tf, double tw, double r) {
    const double hs = h - tf;
    const int p = SEKT_PRO_Create();
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-b / 2, -hs / 2, b / 2, -hs / 2, tf));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-b / 2, hs / 2, b / 2, hs / 2, tf));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(0, -hs / 2, 0, hs / 2, tw, r, r));
    SEKT_PRO_Calculate(p);
    return p;
}

struct Profile {
    int h;
    explicit Profile(int p) : h(p) {}
    ~Profile() { SEKT_PRO_Delete(h); }
};

double U(int pro, double fd, std::initializer_list<double> f8) {
    double f[8] = {};
    int i = 0;
    for (double v : f8) f[i++] = v;
    return ZAZUZER_PlasticUtilisation(pro, fd, f);
}

// IPE 300, S235: A = 53.81 cm², Wpl,y = 628 cm³.
TEST(PlasticUtilisation, Ipe300PureCasesReachOne) {
    Profile p(MakeI(30.0, 15.0, 1.07, 0.71, 1.5));
    const zidezaz::PlasticCapacities c = zidezaz::PlasticCapacitiesOf(p.h, 235.0);
    ASSERT_TRUE(c.iSection);
    EXPECT_NEAR(c.Wply, 628.0, 1.0);
    EXPECT_NEAR(c.Mply, 147.6, 0.2);
    const double A = 2 * 15.0 * 1.07 + (30.0 - 2 * 1.07) * 0.71 + 4 * (1 - M_PI / 4) * 1.5 * 1.5;
    const double Npl = A * 23.5;
    const double Vpl = (30.0 - 1.07) * 0.71 * 23.5 / std::sqrt(3.0);
    struct Case {
        const char* name;
        std::initializer_list<double> f;
    };
    const Case cases[] = {
        {"N compression", {-Npl}},
        {"N tension", {Npl}},
        {"My", {0, 0, 0, 0, 628.4 * 0.235}},
        {"My negative", {0, 0, 0, 0, -628.4 * 0.235}},
        {"Vz", {0, 0, Vpl}},
    };
    for (const Case& k : cases) EXPECT_NEAR(U(p.h, 235.0, k.f), 1.0, 2e-3) << k.name;
    EXPECT_NEAR(U(p.h, 235.0, {0, 0, 0, 0, 147.6}), 1.0, 2e-3);
}

TEST(PlasticUtilisation, HomogeneousMonotoneAndBetweenElasticAndSimpleSum) {
    Profile p(MakeI(30.0, 15.0, 1.07, 0.71, 1.5));
    const double u1 = U(p.h, 235.0, {-300, 10, 40, 1, 60, 5, 0, 0.5});
    EXPECT_NEAR(U(p.h, 235.0, {-600, 20, 80, 2, 120, 10, 0, 1.0}), 2 * u1, 1e-6);
    double last = 0;
    for (int i = 0; i <= 10; ++i) {
        const double u = U(p.h, 235.0, {-100.0 * i, 0, 0, 0, 80, 0, 0, 0});
        EXPECT_GE(u, last - 1e-9);
        last = u;
    }
    // Never below the plastic bound of either force alone, never above the
    // linear sum of the pure-case utilisations.
    const zidezaz::PlasticCapacities c = zidezaz::PlasticCapacitiesOf(p.h, 235.0);
    const double u = U(p.h, 235.0, {-400, 0, 0, 0, 70, 0, 0, 0});
    EXPECT_GE(u, std::max(400 / c.Npl, 70 / c.Mply));
    EXPECT_LE(u, 400 / c.Npl + 70 / c.Mply + 1e-9);
}

TEST(PlasticUtilisation, WeldedIUnderNAndMyMatchesClosedForm) {
    // Flanges 200 x 12, web 400 x 8 (no fillets): while the neutral axis
    // lies in the web, Mpl,N = Mpl - N^2 / (4 tw fy).
    Profile p(MakeI(42.4, 20.0, 1.2, 0.8, 0.0));
    const double fy = 23.5, tw = 0.8, hw = 40.0;
    const double Mpl = (20.0 * 1.2 * 41.2 + tw * hw * hw / 4) * fy;  // kNcm
    for (double N : {0.0, 100.0, 300.0, 600.0}) {
        ASSERT_LE(N, tw * hw * fy);
        const double MN = (Mpl - N * N / (4 * tw * fy)) / 100.0;
        EXPECT_NEAR(U(p.h, 235.0, {-N, 0, 0, 0, MN}), 1.0, 2e-3) << N;
    }
}

TEST(PlasticUtilisation, BadInput) {
    EXPECT_EQ(U(-7, 235.0, {1}), -1.0);
    Profile p(MakeI(30.0, 15.0, 1.07, 0.71, 1.5));
    EXPECT_EQ(U(p.h, 0.0, {1}), -1.0);
    EXPECT_EQ(U(p.h, 235.0, {}), 0.0);
}

class ProofRtf : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(RIGEL_TEST_TMP) / ("proofs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        zadevoz::RtfResetReport();
        ASSERT_EQ(zadevoz::RtfOpenDocument((dir / "p.rtf").string(), 0, 1, 0, "nologo\0\0"), 1);
    }
    std::string Close() {
        zadevoz::RtfCloseDocument(0);
        std::ifstream in(dir / "p.rtf");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ProofRtf, ElasticStressAtTheYieldStressGivesOne) {
    Profile p(MakeI(30.0, 15.0, 1.07, 0.71, 1.5));
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p.h, &g);
    // The table states the normal stresses at the plates' faces: the outer
    // fibre of the flanges lies at h/2 = 15.0 cm (on the centre lines,
    // 14.465 cm, the table stated 3.6 % less than the check takes).
    const double My = 23.5 * g.Ayy / 15.0 / 100.0;
    const double f[8] = {0, 0, 0, 0, My, 0, 0, 0};
    const double s[5] = {235.0, 0, 0, 0, 0};
    EXPECT_NEAR(ZAZUZER_StressTable(p.h, 210, 5.0, s, f, "Normalspannungen", "Ausnutzung"), 1.0, 1e-9);
    EXPECT_NEAR(ZAZUZER_StressTable(p.h, 110, 5.0, s, f, "Normalspannungen", "Ausnutzung"), 1.0, 1e-9);
    // Pure torsion-free shear: web centre tau = Vz S / (I t), S of the half
    // section with its two root fillets (area r² (1 - pi/4) each, centroid
    // r (10 - 3 pi) / (3 (4 - pi)) from the corner): 314.2 cm³, half of
    // Wpl,y = 628.4 cm³.
    const double f2[8] = {0, 0, 100.0, 0, 0, 0, 0, 0};
    const double e = 1.5 * (10 - 3 * M_PI) / (3 * (4 - M_PI));
    const double S = 15.0 * 1.07 * 14.465 + 0.71 * 13.93 * 13.93 / 2 + 2 * 1.5 * 1.5 * (1 - M_PI / 4) * (13.93 - e);
    EXPECT_NEAR(S, 628.4 / 2, 0.001 * 628.4 / 2);
    const double tau = 100.0 * S / (g.Ayy * 0.71) * 10.0;
    EXPECT_NEAR(ZAZUZER_StressTable(p.h, 211, 5.0, s, f2, "Schub", "Ausnutzung"), tau / (235.0 / std::sqrt(3.0)),
                0.03 * tau / 135.7);
    double u = 0;
    EXPECT_EQ(ZAZUZER_WritePlasticProof(p.h, &u, 235.0, f, "Querschnittswerte und Schnittgrößen", "Plastische Ausnutzung"), 0);
    EXPECT_GT(u, 0.8);
    EXPECT_LT(u, 1.0);
    const std::string rtf = Close();
    EXPECT_NE(rtf.find("Normalspannungen"), std::string::npos);
    EXPECT_NE(rtf.find("Plastische Ausnutzung"), std::string::npos);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
}

}  // namespace

namespace {

// Welded I with flange plates: flanges 200 x 12, plates 160 x 10 on them,
// web 400 x 8 (cm: centre lines at 20.6 and 21.7 from the axis).
int MakeIWithPlates() {
    const int p = SEKT_PRO_Create();
    for (double s : {-1.0, 1.0}) {
        SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-10, s * 20.6, 10, s * 20.6, 1.2));
        SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-8, s * 21.7, 8, s * 21.7, 1.0));
    }
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(0, -20.6, 0, 20.6, 0.8));
    SEKT_PRO_Calculate(p);
    return p;
}

TEST(PlasticUtilisation, IWithFlangePlatesPureCases) {
    Profile p(MakeIWithPlates());
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p.h, &g);
    ASSERT_NEAR(g.A, 2 * 24.0 + 2 * 16.0 + 0.8 * 40.0, 1e-6);
    const double Wpl = 2 * 24.0 * 20.6 + 2 * 16.0 * 21.7 + 0.8 * 40.0 * 40.0 / 4;
    const zidezaz::PlasticCapacities c = zidezaz::PlasticCapacitiesOf(p.h, 235.0);
    ASSERT_TRUE(c.iSection);
    EXPECT_NEAR(c.Wply, Wpl, 0.5);
    EXPECT_NEAR(U(p.h, 235.0, {0, 0, 0, 0, Wpl * 0.235}), 1.0, 2e-3);
    EXPECT_NEAR(U(p.h, 235.0, {-g.A * 23.5}), 1.0, 2e-3);
    EXPECT_NEAR(U(p.h, 235.0, {0, 0, 41.2 * 0.8 * 23.5 / std::sqrt(3.0)}), 1.0, 2e-3);
}

}  // namespace

namespace {

TEST(PlasticUtilisation, BimomentBendsTheFlangesInOppositeSenses) {
    Profile p(MakeI(30.0, 15.0, 1.07, 0.71, 1.5));
    // Flange moment Mw / hf against t b^2 / 4 fy of one flange.
    const double hf = 30.0 - 1.07, Mplf = 1.07 * 15.0 * 15.0 / 4 * 23.5;  // kNcm
    const double Mw = Mplf * hf / 10000.0;                                 // kNm²
    EXPECT_NEAR(U(p.h, 235.0, {0, 0, 0, 0, 0, 0, 0, Mw}), 1.0, 2e-3);
    EXPECT_NEAR(U(p.h, 235.0, {0, 0, 0, 0, 0, 0, 0, -Mw}), 1.0, 2e-3);
    // Mz shares equally; with a bimoment one flange takes the sum: the same
    // utilisation for either sign of the bimoment.
    const double a = U(p.h, 235.0, {0, 0, 0, 0, 0, 10.0, 0, 0.5 * Mw}), b = U(p.h, 235.0, {0, 0, 0, 0, 0, 10.0, 0, -0.5 * Mw});
    EXPECT_NEAR(a, b, 1e-6);
    EXPECT_GT(a, U(p.h, 235.0, {0, 0, 0, 0, 0, 10.0, 0, 0}));
    // Elastic: the stresses of Mz and of the bimoment add at the same tips.
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p.h, &g);
    const double s[5] = {235.0, 0, 0, 0, 0};
    const double fz[8] = {0, 0, 0, 0, 0, 10.0, 0, 0}, fw[8] = {0, 0, 0, 0, 0, 0, 0, 0.5 * Mw},
                 fzw[8] = {0, 0, 0, 0, 0, 10.0, 0, 0.5 * Mw};
    zadevoz::RtfResetReport();
    const double uz = ZAZUZER_StressTable(p.h, 210, 5, s, fz, "", ""), uw = ZAZUZER_StressTable(p.h, 210, 5, s, fw, "", ""),
                 uzw = ZAZUZER_StressTable(p.h, 210, 5, s, fzw, "", "");
    EXPECT_NEAR(uzw, uz + uw, 1e-9);
    EXPECT_NEAR(uw * 235.0, 0.5 * Mw * 1e4 * (hf / 2) * 7.5 / g.Bww * 10.0, 1e-6 * uw * 235.0);
}

}  // namespace

namespace {

// Which flange the bimoment bends more. A twist theta moves a flange at z
// sideways by -z theta; with the analysis's bimoment Mw = -E Iw theta'' the
// top flange (z < 0, compressed by My > 0 and by N < 0) bends like
// Mz / 2 - Mw / hf. With Mz > 0 and Mw < 0 the twist moves the top flange
// further, and both checks must find the compressed top corner the worst:
// elastic sigma = |N| / A + My (h/2) / Iy + Mz (b/2) / Iz + |Mw| (hf/2)(b/2) / Iw
// at the flange tip, My at the outer face. The opposite bimoment puts
// the larger flange moment at the tension flange: less utilisation.
TEST(PlasticUtilisation, TheFlangeTheTwistMovesFurtherTakesTheLargerFlangeMoment) {
    Profile p(MakeI(30.0, 15.0, 1.07, 0.71, 1.5));
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p.h, &g);
    const double hf = 30.0 - 1.07;
    const double N = -300.0, My = 40.0, Mz = 8.0, W = 0.8;  // kN, kNm, kNm²
    const double top[8] = {N, 0, 0, 0, My, Mz, 0, -W}, bottom[8] = {N, 0, 0, 0, My, Mz, 0, W};
    // Elastic.
    const double s[5] = {235.0, 0, 0, 0, 0};
    zadevoz::RtfResetReport();
    const double eTop = ZAZUZER_StressTable(p.h, 210, 5, s, top, "", "");
    const double eBottom = ZAZUZER_StressTable(p.h, 210, 5, s, bottom, "", "");
    // The stress table takes My at the outer face (z = h/2 = 15.0 cm), the
    // bimoment with the sectorial ordinate of the centre line.
    const double sigma = (-N / g.A + My * 100.0 * 15.0 / g.Ayy + Mz * 100.0 * 7.5 / g.Azz +
                          W * 1e4 * (hf / 2) * 7.5 / g.Bww) * 10.0;
    EXPECT_NEAR(eTop * 235.0, sigma, 1e-6 * sigma);
    EXPECT_LT(eBottom, eTop);
    // Plastic: the compressed flange cannot also take the larger flange
    // moment.
    const double pTop = ZAZUZER_PlasticUtilisation(p.h, 235.0, top);
    const double pBottom = ZAZUZER_PlasticUtilisation(p.h, 235.0, bottom);
    EXPECT_GT(pTop, pBottom * 1.02);
}

// Closed box 300 x 200, webs tw, flanges tf (centre lines at y = +-9.5 and
// z = +-14.25 cm: Am = 19 x 28.5 = 541.5 cm²).
int MakeBox(double tw, double tf) {
    const int p = SEKT_PRO_Create();
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-9.5, -14.25, 9.5, -14.25, tf));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(9.5, -14.25, 9.5, 14.25, tw));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(9.5, 14.25, -9.5, 14.25, tf));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-9.5, 14.25, -9.5, -14.25, tw));
    SEKT_PRO_Calculate(p);
    return p;
}

// St Venant torsion of a closed cell by Bredt: tau = Mx / (2 Am t). Box
// 300 x 200 x 10/15 under Mx = 6.75 kNm: webs 675 / (2 541.5 1.0) = 6.23,
// flanges 4.16 N/mm²; with webs of 20 mm the flanges decide (webs 3.12).
// The elastic shear table gives the largest tau over fd / sqrt(3), the
// plastic utilisation (elastic for a box) sqrt(3) tau / fd.
TEST(TorsionShear, ClosedCellByBredt) {
    const double Mx = 6.75, fd = 235.0, Am = 19.0 * 28.5;
    const struct {
        double tw, tf, tau;  // N/mm²
    } cases[] = {{1.0, 1.5, Mx * 100.0 / (2 * Am * 1.0) * 10.0}, {2.0, 1.5, Mx * 100.0 / (2 * Am * 1.5) * 10.0}};
    EXPECT_NEAR(cases[0].tau, 6.23, 0.005);
    EXPECT_NEAR(cases[1].tau, 4.16, 0.005);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tw);
        Profile p(MakeBox(c.tw, c.tf));
        EXPECT_NEAR(U(p.h, fd, {0, 0, 0, Mx, 0, 0, 0, 0}), std::sqrt(3.0) * c.tau / fd, 0.002 * std::sqrt(3.0) * c.tau / fd);
    }
}

// An open section keeps tau = Mx t / It: an I of two flanges 200 x 10 and a
// web 300 x 8 without fillets (It = (2 20 1^3 + 30 0.8^3) / 3 by the
// plates' own values as the section reports them), the flanges decide.
TEST_F(ProofRtf, OpenPlatesKeepTorsionShearByTheirThickness) {
    Profile p(MakeI(31.0, 20.0, 1.0, 0.8, 0.0));
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p.h, &g);
    EXPECT_EQ(g.Itg, 0.0);
    const double It = g.Ito + g.Itg, Mx = 0.5;
    EXPECT_NEAR(It, (2 * 20.0 * 1.0 + 30.0 * 0.8 * 0.8 * 0.8) / 3.0, 0.05 * It);
    const double tau = Mx * 100.0 * 1.0 / It * 10.0;
    const double s[5] = {235.0, 0, 0, 0, 0};
    const double f[8] = {0, 0, 0, Mx, 0, 0, 0, 0};
    EXPECT_NEAR(ZAZUZER_StressTable(p.h, 211, 5.0, s, f, "Schub", "Ausnutzung"), tau / (235.0 / std::sqrt(3.0)), 1e-6);
    Close();
}

// The angle L 150x75x10 on its centre lines (heel at the origin): its heel's
// outer corner is a row of the printed proof as it is a check point of the
// check. By hand: A = 21.5 cm², centroid (1.1395, 4.8895) from the heel, Iy
// = 502.78, Iz = 87.62, Iyz = -119.79 cm4; the major axis lies at 15.0
// degrees from y towards z (tan 2 phi = -2 Iyz / (Iy - Iz)), I1 = 534.86,
// I2 = 55.54 cm4. Under My = -5.39 and Mz = 3.18 kNm about those axes the
// heel carries 218.7 N/mm², more than any tip of a leg (202.3 at most).
TEST_F(ProofRtf, TheHeelOfAnAngleIsARowOfTheStressTable) {
    const int pro = SEKT_PRO_Create();
    SEKT_PRO_AddWLine(pro, zidezaz::MakeWLine(0, 0, 0, 14.5, 1.0));
    SEKT_PRO_AddWLine(pro, zidezaz::MakeWLine(0, 0, 7.0, 0, 1.0));
    SEKT_PRO_Calculate(pro);
    Profile p(pro);
    const double A = 21.5, y0 = 7.0 * 3.5 / A, z0 = 14.5 * 7.25 / A;
    const double Iy = 502.78, Iz = 87.62, Iyz = -119.79;
    const double phi = 0.5 * std::atan2(-2 * Iyz, Iy - Iz);
    const double R = std::hypot((Iy - Iz) / 2, Iyz), I1 = (Iy + Iz) / 2 + R, I2 = (Iy + Iz) / 2 - R;
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p.h, &g);
    ASSERT_NEAR(phi * 180 / M_PI, 15.0, 0.05);
    ASSERT_NEAR(g.phi, phi, 1e-3);
    const double My = -5.39, Mz = 3.18;
    auto sigma = [&](double y, double z) {
        const double eta = (y - y0) * std::cos(phi) + (z - z0) * std::sin(phi);
        const double zeta = -(y - y0) * std::sin(phi) + (z - z0) * std::cos(phi);
        return (My * 100 * zeta / I1 - Mz * 100 * eta / I2) * 10.0;
    };
    const double heel = sigma(-0.5, -0.5);
    double tips = 0;
    for (const auto& q : {std::pair{-0.5, 14.5}, std::pair{0.5, 14.5}, std::pair{7.0, -0.5}, std::pair{7.0, 0.5}})
        tips = std::max(tips, std::fabs(sigma(q.first, q.second)));
    EXPECT_NEAR(heel, 218.7, 0.1);
    EXPECT_LT(tips, 0.95 * heel);
    const double s[5] = {235.0, 0, 0, 0, 0};
    const double f[8] = {0, 0, 0, 0, My, Mz, 0, 0};
    EXPECT_NEAR(ZAZUZER_StressTable(p.h, 110, 5.0, s, f, "Normalspannungen", "Ausnutzung"), heel / 235.0,
                0.002 * heel / 235.0);
    EXPECT_NEAR(ZAZUZER_StressTable(p.h, 210, 5.0, s, f, "Normalspannungen", "Ausnutzung"), heel / 235.0,
                0.002 * heel / 235.0);
    // The row of the heel, at the heel's corner (y and z as the section
    // gives them: from the centroid).
    const std::string rtf = Close();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", heel);
    EXPECT_NE(rtf.find(buf), std::string::npos) << buf;
}

}  // namespace
