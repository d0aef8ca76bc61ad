// Single-point proofs: design strength by the kind of the load case, the
// documents stored for the plastic and the elastic proof, and the table
// count against the material threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <filesystem>
#include <memory>

#include "kernel_results/SinglePointProof.h"
#include "testsupport/rtf_reader.h"
#include "platform/ferrum/ferrum.h"
#include "platform/zidezaz/proofs.h"
#include "testsupport/position_doc.h"

namespace {

int MakeIpe300() {
    const double hs = 30.0 - 1.07;
    const int p = SEKT_PRO_Create();
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-7.5, -hs / 2, 7.5, -hs / 2, 1.07));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(-7.5, hs / 2, 7.5, hs / 2, 1.07));
    SEKT_PRO_AddWLine(p, zidezaz::MakeWLine(0, -hs / 2, 0, hs / 2, 0.71, 1.5, 1.5));
    SEKT_PRO_Calculate(p);
    return p;
}

struct Fixture : ::testing::Test {
    results_test::ScratchDir dir{"proof"};
    int pro = MakeIpe300();
    ZVDOC doc = ZEVUD_CreateDoc((dir.path() / "p.vkx").string().c_str());
    ZVELEM result = ZEVUD_AddChildElement(ZEVUD_GetRootElement(doc), "result");
    ~Fixture() override {
        ZEVUD_CloseDoc(doc);
        SEKT_PRO_Delete(pro);
    }
    rtftest::Document Stored(const char* attr) {
        const auto f = dir.path() / (std::string(attr) + ".rtf");
        if (ZEVUD_LoadFileFromAttr(result, attr, f.string().c_str()) != 1) return {};
        return rtftest::ParseRtfFile(f);
    }
};

TEST_F(Fixture, DesignStrengthUsesGammaMA1ForAccidentalCases) {
    tovik::RunState run;
    auto& m = run.materials;
    m.fyk = {235};
    m.fuk = {360};
    m.fykt = {215};
    m.E = {210000};
    m.G = {81000};
    m.gamma = {78.5};
    m.gamma_m1 = {1.1};
    m.gamma_ma1 = {1.0};
    m.minStressSigV = {0};
    run.combos.LkKat = {"Ed", "Ed,A"};
    EXPECT_NEAR(tovik::checks::DesignStrength(run, 0), 235.0 / 1.1, 1e-9);
    EXPECT_NEAR(tovik::checks::DesignStrength(run, 1), 235.0, 1e-9);
    // A missing gamma_M1 is defaulted with an error line, never divided by.
    m.gamma_m1 = {0};
    EXPECT_NEAR(tovik::checks::DesignStrength(run, 0), 235.0 / 1.1, 1e-9);
    EXPECT_EQ(run.ErrorCount, 1);
    tovik::checks::DesignStrength(run, 1);
    EXPECT_EQ(run.ErrorCount, 1);  // said once per run
}

TEST_F(Fixture, GradeOutsideTheTableIsRefused) {
    tovik::RunState run;
    run.cdltr.nQs = 1;
    run.cdltr.Mat[0] = 9;
    EXPECT_EQ(tovik::checks::DesignStrength(run, 0), 0.0);
    EXPECT_GE(run.ErrorCount, 1);
    run.cdltr.Mat[0] = 1;
    run.cdltr.StahlTab = 0;
    EXPECT_GT(tovik::checks::DesignStrength(run, 0), 0.0);
}

TEST_F(Fixture, PlasticProofWithoutElementOnlyReturnsTheUtilisation) {
    const double f[8] = {0, 0, 0, 0, 147.6 / 2, 0, 0, 0};
    EXPECT_NEAR(tovik::checks::PlasticProofAt(pro, 235.0, f, 1.5, 0), 0.5, 2e-3);
    EXPECT_EQ(ZEVUD_GetBinDataLength(result, "rtfFile"), 0);
    EXPECT_NEAR(tovik::checks::PlasticProofAt(pro, 235.0, f, 1.5, result), 0.5, 2e-3);
    const auto d = Stored("rtfFile");
    ASSERT_TRUE(d.ok);
    bool title = false;
    for (const auto& p : d.paragraphs) title = title || p.text.find("bei x=1.50m") != std::string::npos;
    EXPECT_TRUE(title);
}

TEST_F(Fixture, ElasticProofWritesThreeTablesOnlyWhenBothResultsReachTheThreshold) {
    struct Case {
        double My, Vz, minStress;
        int tables;
    };
    const Case cases[] = {
        {60, 100, 0.2, 3},    // both utilisations above 0.2
        {5, 100, 0.2, 2},     // normal stresses below
        {60, 1, 0.2, 2},      // shear below
        {5, 1, 0.0, 3},       // no threshold: always three
    };
    for (const Case& c : cases) {
        const double f[8] = {0, 0, c.Vz, 0, c.My, 0, 0, 0};
        EXPECT_EQ(tovik::checks::ElasticProofAt(pro, 213.6, f, c.minStress, 3.0, result), c.tables) << c.My << " " << c.Vz;
        const auto d0 = Stored("rtfFile_0");
        const auto d1 = Stored("rtfFile_1");
        ASSERT_TRUE(d0.ok && d1.ok);
        EXPECT_EQ(static_cast<int>(d0.tables.size()), c.tables);
        EXPECT_EQ(static_cast<int>(d1.tables.size()), c.tables);
        // Codes 21x list every stress point (3 per wall element; the flanges
        // are two elements each, cut at the web), 11x the decisive one of each.
        EXPECT_EQ(d0.tables[0].size(), 1u + 15u);
        EXPECT_EQ(d1.tables[0].size(), 1u + 5u);
    }
    const double none[8] = {};
    EXPECT_EQ(tovik::checks::ElasticProofAt(pro, 213.6, none, 0, 0, 0), 0);  // no element: nothing
}

}  // namespace

namespace {

using tovik::checks::ForcesToSectionAxes;

// A profile of the given wall lines (cm), calculated.
int MakeProfile(std::initializer_list<SektWLine> lines) {
    const int p = SEKT_PRO_Create();
    for (const SektWLine& l : lines) SEKT_PRO_AddWLine(p, l);
    SEKT_PRO_Calculate(p);
    return p;
}

// The analysis hands its forces over about its principal axes: the pair
// nearest the section's own axes, at alpha with tan 2 alpha = 2 Iyz / (Iz - Iy)
// and |alpha| <= 45 degrees (Iy = int z^2, Iz = int y^2). A moment vector
// (My, Mz) about the own axes has the components (c My + s Mz, -s My + c Mz)
// in them.
void AboutAnalysisAxes(double alpha, double& my, double& mz) {
    const double c = std::cos(alpha), s = std::sin(alpha), a = my, b = mz;
    my = c * a + s * b;
    mz = -s * a + c * b;
}

// An IPE 300 of three plates (centre lines, no fillets) turned by a degrees:
// the strong-axis moment M has the vector M (cos a, sin a) in the own axes;
// the analysis' principal y axis is the strong axis for |a| < 45 degrees and
// the weak axis (alpha = a - 90) beyond. Whichever axis carries it, the
// proof must find sigma = M z / Iy of the unturned IPE (z = 14.465 cm, the
// flange centre lines), and for the weak-axis moment sigma = M 7.5 / Iz:
// the proof equals the analysis, whatever the turn.
TEST(ProofAxes, TurnedIpeIsProvedWithTheForcesAsTheAnalysisGivesThem) {
    const double hs = 30.0 - 1.07, M = 20.0, fd = 235.0;
    auto turned = [&](double a) {
        const double r = a * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
        auto at = [&](double y, double z) { return std::pair{y * c - z * s, y * s + z * c}; };
        auto line = [&](double y0, double z0, double y1, double z1, double t) {
            const auto [ya, za] = at(y0, z0);
            const auto [ye, ze] = at(y1, z1);
            return zidezaz::MakeWLine(ya, za, ye, ze, t);
        };
        return MakeProfile({line(-7.5, -hs / 2, 7.5, -hs / 2, 1.07), line(-7.5, hs / 2, 7.5, hs / 2, 1.07),
                            line(0, -hs / 2, 0, hs / 2, 0.71)});
    };
    const int plain = turned(0);
    SektGqs g0{};
    SEKT_PRO_GetResultGqs(plain, &g0);
    const double sigmaStrong = M * 100.0 * (hs / 2) / g0.Ayy * 10.0;  // N/mm²
    const double sigmaWeak = M * 100.0 * 7.5 / g0.Azz * 10.0;
    const struct {
        double a, alpha;  // degrees
    } cases[] = {{30, 30}, {60, -30}, {90, 0}, {120, 30}, {-60, 30}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.a);
        const int p = turned(k.a);
        const double r = k.a * M_PI / 180.0, alpha = k.alpha * M_PI / 180.0;
        // The analysis' own angle, as its helper finds it from the section.
        tovik::RunState run;
        EXPECT_NEAR(tovik::checks::AnalysisAxesAngle(run, 0, p), alpha, 1e-9);
        for (const bool strong : {true, false}) {
            double my = strong ? M * std::cos(r) : -M * std::sin(r), mz = strong ? M * std::sin(r) : M * std::cos(r);
            AboutAnalysisAxes(alpha, my, mz);
            double f[8] = {0, 0, 0, 0, my, mz, 0, 0};
            ForcesToSectionAxes(alpha, p, f);
            EXPECT_NEAR(ZAZUZER_PlasticUtilisation(p, fd, f), (strong ? sigmaStrong : sigmaWeak) / fd, 1e-6)
                << (strong ? "strong" : "weak");
        }
        SEKT_PRO_Delete(p);
    }
    SEKT_PRO_Delete(plain);
}

// An equal-leg angle 10 x 10 x 1 (centre lines): its product moment is of
// the order of its moments, the principal axes lie at 45 degrees. My about
// the angle's own y axis, handed over about the analysis' principal axes,
// must give the stress of unsymmetric bending in the own axes,
// sigma = My (z Iz - y Iyz) / (Iy Iz - Iyz^2), at the stress points (the
// centre-line points at the ends and the middle of each leg).
TEST(ProofAxes, EqualAngleUnderMyGivesTheStressOfUnsymmetricBending) {
    const int p = MakeProfile({zidezaz::MakeWLine(0, 0, 10, 0, 1), zidezaz::MakeWLine(0, 0, 0, 10, 1)});
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p, &g);
    ASSERT_GT(std::fabs(g.phi), 0.7);
    const double My = 2.0;  // kNm
    const double D = g.Ayy * g.Azz - g.Ayz * g.Ayz;
    double sigmaMax = 0;
    for (const auto& [y, z] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {10.0, 0.0}, {0.0, 5.0}, {0.0, 10.0}}) {
        const double yc = y - g.y0, zc = z - g.z0;
        sigmaMax = std::max(sigmaMax, std::fabs(My * 100.0 * (zc * g.Azz - yc * g.Ayz) / D) * 10.0);  // N/mm²
    }
    // Iy = Iz: tan 2 alpha is infinite, alpha = 45 degrees with the sign of Iyz.
    const double alpha = (g.Ayz > 0 ? 1 : -1) * M_PI / 4;
    double my = My, mz = 0;
    AboutAnalysisAxes(alpha, my, mz);
    double f[8] = {0, 0, 0, 0, my, mz, 0, 0};
    ForcesToSectionAxes(alpha, p, f);
    EXPECT_NEAR(std::hypot(f[4], f[5]), My, 1e-12);
    EXPECT_NEAR(ZAZUZER_PlasticUtilisation(p, 235.0, f), sigmaMax / 235.0, 1e-9);
    // A section without product moment is handed over as it is.
    const int ipe = MakeIpe300();
    double same[8] = {1, 2, 3, 4, 5, 6, 0, 8};
    ForcesToSectionAxes(0.0, ipe, same);
    EXPECT_EQ(same[1], 2);
    EXPECT_EQ(same[4], 5);
    EXPECT_EQ(same[5], 6);
    SEKT_PRO_Delete(ipe);
    SEKT_PRO_Delete(p);
}

// L 150 x 75 x 7.5 (centre lines: long leg 146.25 mm along z, short leg
// 71.25 mm along y) under My about its own y axis. The long leg's outstand
// c = 150 - 7.5 = 142.5 mm, c/t = 19.00. Its stresses by unsymmetric bending
// at the tip and at the root give psi = sigma(root) / sigma(tip) with the tip
// compressed; EN 1993-1-5 Table 4.2 (outstand, largest compression at the
// free edge, 1 >= psi >= -3): k_sigma = 0.57 - 0.21 psi + 0.07 psi^2; the
// class-3 limit of EN 1993-1-1 Table 5.2 is 21 eps sqrt(k_sigma) = 18.41 for
// psi = -0.755 (k_sigma 0.769, S235): c/t 19.00 is class 4.
TEST(ProofAxes, AngleUnderMyIsClassifiedWithTheStressesOfTheAnalysis) {
    const int p = MakeProfile({zidezaz::MakeWLine(0, 0, 7.125, 0, 0.75), zidezaz::MakeWLine(0, 0, 0, 14.625, 0.75)});
    SektGqs g{};
    SEKT_PRO_GetResultGqs(p, &g);
    const double D = g.Ayy * g.Azz - g.Ayz * g.Ayz;
    const double My = -5.0;  // kNm: compression at the long leg's tip
    auto sigma = [&](double y, double z) { return My * 100.0 * ((z - g.z0) * g.Azz - (y - g.y0) * g.Ayz) / D * 10.0; };
    const double tip = sigma(0, 14.625), root = sigma(0, 0.375 + 0.0);
    ASSERT_LT(tip, 0.0);
    const double psi = root / tip;
    EXPECT_NEAR(psi, -0.755, 0.01);
    const double ksigma = 0.57 - 0.21 * psi + 0.07 * psi * psi;
    const double limit = 21.0 * std::sqrt(ksigma);
    EXPECT_NEAR(limit, 18.41, 0.05);
    const double alpha = 0.5 * std::atan(2.0 * g.Ayz / (g.Azz - g.Ayy));
    double my = My, mz = 0;
    AboutAnalysisAxes(alpha, my, mz);
    double f[8] = {0, 0, 0, 0, my, mz, 0, 0};
    ForcesToSectionAxes(alpha, p, f);
    const int h = FER_iStart(p, "EC", 0, 1.0, 1.0, 1.0);
    ASSERT_GE(h, 0);
    auto r = std::make_unique<FER_CtResult>();
    EXPECT_EQ(FER_iCalcElastic(h, 235.0, f, 0, r.get()), 4);
    EXPECT_EQ(r->sectionClass, 4);
    const FER_CtPlate* leg = nullptr;
    for (int i = 0; i < r->nPlates; ++i)
        if (std::fabs(r->plate[i].ctRatio - 19.0) < 1e-6) leg = &r->plate[i];
    ASSERT_NE(leg, nullptr);
    EXPECT_NEAR(leg->psi, psi, 0.01);
    EXPECT_NEAR(leg->limitClass3, limit, 0.05);
    EXPECT_EQ(leg->plateClass, 4);
    SEKT_PRO_Delete(p);
}

}  // namespace
