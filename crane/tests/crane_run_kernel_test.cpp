// The whole crane calculation through the real kernel on a case with a
// closed form: a single span of 8 m (HEB 300, fork supports) under its self
// weight g and one crane of one axle whose wheel load F = 70 kN stands at the
// left support, at midspan and at the right support.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "crane/CraneOperations.h"
#include "crane/CraneRun.h"
#include "crane/CraneResults.h"
#include "crane/tests/crane_fixture.h"
#include "crane/tests/kernel_fixture.h"
#include "module/DesignVerdict.h"
#include "module/DocumentDefaults.h"
#include "module/tests/moddata_fixture.h"
#include "platform/winsys/winsys.h"

namespace {

constexpr double kL = 8.0, kF = 70.0;

// The larger magnitude of slots 0 and 1 of a table at x.
double AtX(const CResultTable& t, double x, int id) {
    double best = 0.0;
    bool found = false;
    for (int i = 0; i < t.GetNumNodes(); ++i)
        if (std::fabs(t.GetXData()[static_cast<size_t>(i)] - x) < 1e-4)
            for (int slot : {0, 1}) {
                const double v = t.GetValue(slot, i, id);
                if (!found || std::fabs(v) > std::fabs(best)) best = v;
                found = true;
            }
    EXPECT_TRUE(found) << "no node at " << x;
    return best;
}

// A crane of two axles `spacing` apart without any wheel load.
void TwoAxles(CCrane& c, double spacing) {
    c.m_numOfAxis = 2;
    c.SetAxisCount();
    c.AxisValue(0, 0)->SetValue(0.0);
    c.AxisValue(1, 0)->SetValue(spacing);
    for (CFormulaValue& v : c.m_wheelLoads) v.SetValue(0.0);
}

bool FindExport(ZVELEM e, const std::string& name, double& value) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetString(c, "varName") == name) {
            value = ZEVUD_GetDouble(c, "val");
            return true;
        }
        if (FindExport(c, name, value)) return true;
    }
    return false;
}

class CraneRunKernel : public cranetest::KernelCraneTest {
protected:
    CraneRunKernel() : KernelCraneTest("crane_run_kernel") {}
    void SetUp() override {
        GetCraneRunSteps() = DefaultCraneRunSteps();
        KernelCraneTest::SetUp();
    }
    // The 8 m runway under the girder's own weight (no rail, no added load,
    // no lateral-torsional or plate buckling, no notch cases) with only the
    // given checks, and one crane of one axle whose wheel load F stands in
    // the two load groups given, with every dynamic factor 1.0, at the left
    // support, at midspan and at the right support.
    void OneAxleRunway(std::initializer_list<int> checks, int group1, int group2) {
        moddatatest::MakeCraneRunway(d_, kL);
        d_.m_hDoc = doc_;
        d_.m_notchCases.clear();
        d_.m_rail.m_iTyp = 0;  // no rail: the self weight is the girder's
        d_.m_craneSettings.m_craneAddLoad.SetValue(0.0);
        d_.m_craneSettings.m_bDecReactions = 0;
        d_.m_craneSettings.m_LTBEnabled = 0;
        d_.m_craneSettings.m_bBuckling = 0;
        for (int c = 0; c < 5; ++c)
            d_.m_craneSettings.m_checkEnabled[c] = std::find(checks.begin(), checks.end(), c) != checks.end();
        CCrane& c = d_.m_cranes[0];
        cranetest::MakeOneAxle(c);
        // The crane's buffer force asks for phi7 of 1.25 at least (EN 1991-3
        // Table 2.10) before the accidental check runs.
        c.m_phi[6].SetValue(1.25);
        cranetest::SetWheelLoad(c, 0, group1, 2, kF);
        cranetest::SetWheelLoad(c, 0, group2, 2, kF);
        d_.m_cranePositions = {0.0, kL / 2, kL};
    }
};

TEST_F(CraneRunKernel, SingleSpanMomentReactionAndDeflection) {
    // One axle, F = Qc + Qh = 25 + 45 kN with every dynamic factor 1.0, in
    // group 1 (ultimate) and group 11 (serviceability); no horizontal load.
    OneAxleRunway({0, 3}, 0, 10);

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;

    // g of the girder: A gamma, HEB 300 with A = 149.1 cm² and Iy = 25170 cm⁴
    // (profile tables), steel 78.5 kN/m³, E = 210000 N/mm².
    const double g = 149.1e-4 * 78.5;
    const double EI = 210000e3 * 25170e-8;  // kN m²
    // Ed = 1.35 (G + Q) for a crane action (EN 1990 6.10, EN 1991-3 A.1):
    // the largest midspan moment with the wheel at midspan.
    EXPECT_NEAR(AtX(d_.m_craneResults[0], kL / 2, crane_ids::kNormalForce + 4),
                1.35 * (g * kL * kL / 8 + kF * kL / 4), 0.05);
    // The characteristic support reaction with the wheel over support A,
    // exported as "A_max_Az".
    double az = 0.0;
    ASSERT_TRUE(FindExport(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "exports"), "A_max_Az", az));
    EXPECT_NEAR(az, g * kL / 2 + kF, 0.05);
    // Serviceability: the midspan deflection 5 g L^4 / (384 EI) + F L^3 /
    // (48 EI), in mm.
    const double w = 1000.0 * (5 * g * std::pow(kL, 4) / (384 * EI) + kF * std::pow(kL, 3) / (48 * EI));
    EXPECT_NEAR(std::fabs(AtX(d_.m_craneResults[3], kL / 2, crane_ids::kDisplacementY)), w, 0.01 * w);
    // The check summary is the message.
    EXPECT_NE(d_.m_strMessage.find("Tragsicherheit S/V"), std::string::npos) << d_.m_strMessage;
    EXPECT_NE(d_.m_strMessage.find("Gebrauchstauglichkeit"), std::string::npos) << d_.m_strMessage;
}

// Buffer forces (group 9) and tilting force (group 10) are accidental actions
// of their own (EN 1990 6.4.3.3, EN 1991-3 Table 2.2): with both groups giving
// the same wheel load F at the same place, the accidental check's moment and
// reaction are those of one group, Ed,A = G + A (EN 1990 6.11b, gamma 1.0),
// not of both together.
TEST_F(CraneRunKernel, AccidentalGroupsActOneAtATime) {
    OneAxleRunway({1}, 8, 9);

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const double g = 149.1e-4 * 78.5;  // HEB 300, kN/m
    EXPECT_NEAR(AtX(d_.m_craneResults[1], kL / 2, crane_ids::kNormalForce + 4), g * kL * kL / 8 + kF * kL / 4, 0.05);
    double az = 0.0;
    ASSERT_TRUE(FindExport(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "exports"), "A_max_Az", az));
    EXPECT_NEAR(az, g * kL / 2 + kF, 0.05);
}

// The fatigue check through the whole calculation: a single span of 8 m
// (HEB 300 without rail, fork supports), one crane of class S7 with two
// axles 3 m apart and the fatigue wheel load P = 50 kN on each, standing
// with its axles at 0/3, 1/4, 2/5, 4/7 and 5/8 m. One check point on the
// bottom flange at the web (outer face h / 2 = 150 mm below the centroid;
// detail category 125, normal stresses, gamma_Mf 1.15).
// Influence line of the moment at x of a simply supported span:
// eta(xi) = xi (L - x) / L left of x, x (L - xi) / L right of it.
//   midspan (x = 4): axles 1/4 or 4/7: P (0.5 + 2.0) = 125.0 kNm, the
//   largest; the crane off the girder: 0.
//   quarter point (x = 2): axles 2/5: P (1.5 + 0.75) = 112.5 kNm; off: 0.
// The range of a crane passage runs from the girder without the crane
// (EN 1991-3 2.12.1, EN 1993-6 9.3, EN 1993-1-9 1.3.2), the permanent part
// cancels: Delta sigma = M z / Iy with Iy = 25170 cm⁴ (profile tables);
// lambda_sigma = 1.0 for S7 (EN 1991-3 Table 2.12), utilisation
// gamma_Mf Delta sigma_E,2 / Delta sigma_C (EN 1993-1-9 eq. 8.2).
// (The positions alone give 75 .. 125 kNm at midspan: the range was 50
// where it is 125.)
TEST_F(CraneRunKernel, FatigueRangeRunsFromTheGirderWithoutTheCrane) {
    constexpr double kP = 50.0, kSpacing = 3.0, kIy = 25170.0, kZ = 15.0, kGammaMf = 1.15, kCategory = 125.0;
    moddatatest::MakeCraneRunway(d_, kL);
    d_.m_hDoc = doc_;
    d_.m_sections[0].m_gamma_mf = kGammaMf;
    d_.m_rail.m_iTyp = 0;
    d_.m_craneSettings.m_craneAddLoad.SetValue(0.0);
    d_.m_craneSettings.m_loadEcc.SetValue(0.0);
    d_.m_craneSettings.m_LTBEnabled = 0;
    d_.m_craneSettings.m_bBuckling = 0;
    for (int c = 0; c < 5; ++c) d_.m_craneSettings.m_checkEnabled[c] = c == 4;
    CCrane& c = d_.m_cranes[0];
    c.m_BGruppe = 7;
    c.m_numOfAxis = 2;
    c.SetAxisCount();
    c.AxisValue(0, 0)->SetValue(0.0);
    c.AxisValue(1, 0)->SetValue(kSpacing);
    for (CFormulaValue& v : c.m_wheelLoads) v.SetValue(0.0);
    for (int a = 0; a < 2; ++a) cranetest::SetWheelLoad(c, a, 18, 2, kP);
    CNotchCase p;
    p.Reset();
    p.m_strName = "Untergurt";
    p.m_tqe = 3;
    p.m_idx.SetValue(0.0);
    p.m_iKerbGruppe = 11;  // 125
    p.m_iSpTyp = 0;
    d_.m_notchCases = {p};
    // Crane centres: the axles lie 1.5 m either side.
    d_.m_cranePositions = {1.5, 2.5, 3.5, 5.5, 6.5};

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const CResultTable& fat = d_.m_fatResults[0];
    ASSERT_TRUE(fat.IsValid());
    struct Row {
        double x, moment;
    } const rows[] = {{kL / 2, kP * 2.5}, {kL / 4, kP * 2.25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        const double range = 10.0 * row.moment * 100.0 * kZ / kIy;  // N/mm²
        const double sMax = cranetest::ValueAt(fat, 1, row.x, 34), sMin = cranetest::ValueAt(fat, 0, row.x, 34);
        EXPECT_NEAR(sMax - sMin, range, 0.01 * range);
        EXPECT_NEAR(std::min(std::fabs(sMax), std::fabs(sMin)), 0.0, 1e-6);
        const double util = kGammaMf * 1.0 * range / kCategory;
        EXPECT_NEAR(cranetest::ValueAt(fat, 1, row.x, 39), util, 0.01 * util);
        EXPECT_NEAR(cranetest::ValueAt(d_.m_craneResults[4], 1, row.x, 39), util, 0.01 * util);
    }
    // The detail table keeps the governing place: the largest moment by the
    // influence lines over the nodes of the table and the positions (the
    // axles at 2 and 5 m give 131.25 kNm at 5 m, more than at midspan).
    const std::vector<double> axles[] = {{0, 3}, {1, 4}, {2, 5}, {4, 7}, {5, 8}};
    double governing = 0.0, at = -1.0;
    for (double x : fat.GetXData()) {
        for (const std::vector<double>& pair : axles) {
            double m = 0.0;
            for (double xi : pair) m += kP * (xi <= x ? xi * (kL - x) : x * (kL - xi)) / kL;
            if (m > governing + 1e-9) {
                governing = m;
                at = x;
            }
        }
    }
    ASSERT_NEAR(governing, kP * 2.625, 1e-9);
    const double* rec = d_.m_fatDetail.Record(0, 0, 0);
    ASSERT_NE(rec, nullptr);
    const double range = 10.0 * governing * 100.0 * kZ / kIy;
    EXPECT_NEAR(rec[0], at, 1e-6);
    EXPECT_NEAR(rec[3], 1.0, 1e-9);  // lambda_sigma of S7
    EXPECT_NEAR(rec[7], range, 0.01 * range);
    EXPECT_NEAR(rec[23], kGammaMf * range / kCategory, 0.01 * kGammaMf * range / kCategory);
}

// The default positions find the governing one: a single span of 8 m
// (HEB 300, fork supports, its self weight g), one crane with two axles
// e = 2 m apart, P = 100 kN on each in group 1 (ultimate). The largest
// moment of two equal moving loads stands under one wheel when midspan
// halves the distance between that wheel and the resultant: the wheel at
// L/2 - e/4 = 3.5 m, max M = 2P (L/2 - e/4)² / L = P (L - e/2)² / (2L)
// = 306.25 kNm, with g x (L - x) / 2 of the self weight there; Ed = 1.35
// (G + Q) (EN 1990 6.10, EN 1991-3 A.1). With 16 elements 3.5 m is a node;
// with 4 (the runway's usual division) or 2 the nodes stand at 2 m or 4 m
// and the largest moment lies between them, under the wheel: the positions
// that put a wheel over a node or extreme the moments at the nodes miss it
// (1.35 (g L² / 8 + 3P) = 417.6 kNm with a wheel at midspan, 2 % less).
TEST_F(CraneRunKernel, DefaultPositionsFindTheLargestMoment) {
    constexpr double kP = 100.0, kE = 2.0;
    for (const int division : {14, 3, 0}) {
        SCOPED_TRACE("nTeilung " + std::to_string(division));
        moddatatest::MakeCraneRunway(d_, kL);
        d_.m_hDoc = doc_;
        d_.m_notchCases.clear();
        d_.m_rail.m_iTyp = 0;
        d_.m_sections[0].m_nTeilung = division;
        d_.m_craneSettings.m_craneAddLoad.SetValue(0.0);
        d_.m_craneSettings.m_loadEcc.SetValue(0.0);
        d_.m_craneSettings.m_LTBEnabled = 0;
        d_.m_craneSettings.m_bBuckling = 0;
        for (int c = 0; c < 5; ++c) d_.m_craneSettings.m_checkEnabled[c] = c == 0;
        ASSERT_EQ(d_.m_craneSettings.m_craneMaxDist.GetValue(), 0.0);
        CCrane& c = d_.m_cranes[0];
        TwoAxles(c, kE);
        for (int a = 0; a < 2; ++a) cranetest::SetWheelLoad(c, a, 0, 2, kP);
        GenerateCranePositions(d_);
        ASSERT_FALSE(d_.m_cranePositions.empty());

        const CRecalcResult r = d_.Recalc(0, 0);
        ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
        const CResultTable& env = d_.m_craneResults[0];
        double largest = 0.0, at = -1.0;
        for (int i = 0; i < env.GetNumNodes(); ++i) {
            const double m = env.GetValue(1, i, crane_ids::kNormalForce + 4);
            if (m > largest) {
                largest = m;
                at = env.GetXData()[static_cast<size_t>(i)];
            }
        }
        // g of the girder: A gamma, HEB 300 with A = 149.1 cm² (profile
        // tables), steel 78.5 kN/m³.
        const double g = 149.1e-4 * 78.5, x = kL / 2 - kE / 4;
        const double hand = 1.35 * (g * x * (kL - x) / 2 + kP * (kL - kE / 2) * (kL - kE / 2) / (2 * kL));
        // The crane's centres lie on a grid of 2 cm at the finest: the wheel
        // stands within 1 cm of the place, where the moment under it is
        // stationary.
        EXPECT_NEAR(largest, hand, 0.05);
        EXPECT_NEAR(std::fabs(at - kL / 2), kE / 4, 0.0101);
    }
}

// A buffer force (load group 9, EN 1991-3 2.11.1) toward the end stop of the
// half the crane stands in, at the wheels' level h = 0.15 m above the axis
// of the HEB 300 (no rail), held along the girder at the left support
// only. Two axles 2.5 m apart, each with the vertical V = 20 kN and F =
// 60 kN along the girder, on a single span of 6 m. By hand, for a wheel at
// x with F_x = -F while the crane's centre is left of midspan (+F right of
// it) and the couple C = -h F_x (counter-clockwise):
//   M(s) = V s (L - x) / L - C s / L  (s < x),  V x (L - s) / L + C (1 - s / L)  (s > x),
//   N(s) = F_x  (0 < s < x),  0 beyond,
// summed over the wheels, and the stress of either fibre as M +- N W / A
// with W / A = Iy / (A h/2) = 25170 / (149.1 x 15) cm (profile tables). The
// positions the default step leaves reach the largest of it over every
// place of the crane (1 mm grid) to within the 0.2 % a position must gain
// to be added (58.57 kN m by hand; the positions of the vertical loads
// alone reached 58.25).
TEST_F(CraneRunKernel, DefaultPositionsFindTheBufferForcesLargestStress) {
    constexpr double kV = 20.0, kF = 60.0, kH = 0.15, kE = 2.5, kRatio = 0.01 * 25170.0 / (149.1 * 15.0);
    moddatatest::MakeCraneRunway(d_, 6.0);
    d_.m_hDoc = doc_;
    d_.m_notchCases.clear();
    d_.m_rail.m_iTyp = 0;
    for (int c = 0; c < 5; ++c) d_.m_craneSettings.m_checkEnabled[c] = c == 1;
    CCrane& c = d_.m_cranes[0];
    TwoAxles(c, kE);
    for (int a = 0; a < 2; ++a) {
        cranetest::SetWheelLoad(c, a, 0, 2, kV);
        cranetest::SetWheelLoad(c, a, static_cast<int>(CCrane::kBufferGroup), 2, kV);
        cranetest::SetWheelLoad(c, a, static_cast<int>(CCrane::kBufferGroup), 0, kF);
    }
    const double L = 6.0;
    auto stress = [&](double X) {
        const double fx = X < L / 2 ? -kF : kF, couple = -kH * fx;
        double top = 0.0;
        for (int i = 1; i < 6000; ++i) {
            const double s = i * 0.001;
            double m = 0.0, n = 0.0;
            for (const double x : {X - kE / 2, X + kE / 2}) {
                m += s < x ? kV * s * (L - x) / L - couple * s / L : kV * x * (L - s) / L + couple * (1 - s / L);
                n += s < x ? fx : 0.0;
            }
            top = std::max({top, std::fabs(m + kRatio * n), std::fabs(m - kRatio * n)});
        }
        return top;
    };
    double best = 0.0;
    for (int j = 1250; j <= 4750; ++j) best = std::max(best, stress(j * 0.001));
    GenerateCranePositions(d_);
    ASSERT_FALSE(d_.m_cranePositions.empty());
    double reached = 0.0;
    for (double X : d_.m_cranePositions) reached = std::max(reached, stress(X));
    EXPECT_GE(reached, 0.998 * best) << "hand " << best << ", positions " << reached;
}

// A fatigue check with nothing to check (the system's points there, placed
// automatically, but every one switched off) is not proven, with its
// reason, in the document, the message and the verdict; it is never called
// fulfilled. The same runway without any of the system's points gets them
// as the input places them (said once among the values not given) and
// checks them.
TEST_F(CraneRunKernel, FatigueWithoutCheckPointsIsNotProven) {
    for (const bool switchedOff : {true, false}) {
        SCOPED_TRACE(switchedOff ? "points switched off" : "no points");
        moddatatest::MakeCraneRunway(d_, kL);
        d_.m_hDoc = doc_;
        d_.m_notchCases.clear();
        d_.m_rail.m_iTyp = 0;
        d_.m_craneSettings.m_autoPOI = 1;
        d_.m_craneSettings.m_LTBEnabled = 0;
        d_.m_craneSettings.m_bBuckling = 0;
        for (int c = 0; c < 5; ++c) d_.m_craneSettings.m_checkEnabled[c] = c == 4;
        CCrane& c = d_.m_cranes[0];
        cranetest::MakeOneAxle(c);
        cranetest::SetWheelLoad(c, 0, 18, 2, kF);
        d_.m_cranePositions = {0.0, kL / 2, kL};
        d_.m_assumedDefaults.Clear();
        if (switchedOff) {
            ASSERT_FALSE(PlaceMissingSystemPoints(d_).empty());
            ASSERT_FALSE(d_.m_notchCases.empty());
            for (CNotchCase& p : d_.m_notchCases) p.m_bActiv = 0;
        }

        const CRecalcResult r = d_.Recalc(0, 0);
        ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
        ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "result");
        ASSERT_NE(result, 0u);
        const std::vector<std::string> notes = assumed_defaults::Read(ZEVUD_GetRootElement(doc_));
        const auto noted = std::find_if(notes.begin(), notes.end(), [](const std::string& n) {
            return n.find("Nachweispunkte des Systems") != std::string::npos;
        });
        if (switchedOff) {
            EXPECT_EQ(noted, notes.end());
            EXPECT_TRUE(d_.m_bFatigueUnproven);
            EXPECT_EQ(d_.m_fatigueUnprovenReason, "es gibt keine aktiven Nachweispunkte");
            EXPECT_EQ(ZEVUD_GetInt(result, "kranErmNichtNachgewiesen"), 1);
            EXPECT_EQ(zevud::GetString(result, "kranErmGrund"), "es gibt keine aktiven Nachweispunkte");
            EXPECT_NE(d_.m_strMessage.find("nicht nachgewiesen"), std::string::npos) << d_.m_strMessage;
            EXPECT_NE(d_.m_strMessage.find("es gibt keine aktiven Nachweispunkte"), std::string::npos)
                << d_.m_strMessage;
            EXPECT_FALSE(design_verdict::Read(ZEVUD_GetRootElement(doc_)).fulfilled);
        } else {
            // The web top's points of a crane on its rail (EN 1993-6 5.7, the
            // web's local stresses; EN 1993-1-9 Table 8.1 for the details).
            ASSERT_NE(noted, notes.end());
            EXPECT_NE(noted->find("Stegansatz (Sx), Stegansatz (Tau)"), std::string::npos) << *noted;
            std::vector<std::string> names;
            for (const CNotchCase& p : d_.m_notchCases) names.push_back(p.m_strName);
            EXPECT_NE(std::find(names.begin(), names.end(), "Stegansatz (Sx)"), names.end());
            EXPECT_NE(zevud::GetString(result, "kranErmGrund"), "es gibt keine aktiven Nachweispunkte");
            EXPECT_EQ(d_.m_strMessage.find("es gibt keine aktiven Nachweispunkte"), std::string::npos)
                << d_.m_strMessage;
        }
    }
}

// The runway's stored largest utilisation "dMaxAusKran" (the window's
// results show it) is the value the headline prints: the largest of the
// checks' lines and the interaction of EN 1993-1-9 (8.3). A fatigue wheel
// load that takes the web top's stress range beyond its resistance (u > 1)
// gives an interaction (gamma_Ff dsigma / (dsigma_C / gamma_Mf))^3 + ...
// above u, since u^3 > u: the interaction is stored. Before, the stored
// value left the interaction out (the 1.212 against 1.779).
TEST_F(CraneRunKernel, StoredLargestUtilisationIsTheHeadlines) {
    moddatatest::MakeCraneRunway(d_, kL);
    d_.m_hDoc = doc_;
    d_.m_notchCases.clear();
    d_.m_rail.m_iTyp = 0;
    d_.m_craneSettings.m_autoPOI = 1;
    d_.m_craneSettings.m_LTBEnabled = 0;
    d_.m_craneSettings.m_bBuckling = 0;
    for (int c = 0; c < 5; ++c) d_.m_craneSettings.m_checkEnabled[c] = c == 4;
    CCrane& c = d_.m_cranes[0];
    cranetest::MakeOneAxle(c);
    cranetest::SetWheelLoad(c, 0, 18, 2, 6 * kF);
    d_.m_cranePositions = {0.0, kL / 2, kL};

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const ZVELEM root = ZEVUD_GetRootElement(doc_);
    const ZVELEM result = ZEVUD_FindFirstChild(root, "result");
    ASSERT_NE(result, 0u);
    const double u = ZEVUD_GetDouble(result, "kranNachweis_4_aus");
    const double inter = ZEVUD_GetDouble(result, "dMaxInterKran");
    const double stored = ZEVUD_GetDouble(result, "dMaxAusKran");
    ASSERT_GT(u, 1.0) << d_.m_strMessage;
    EXPECT_GT(inter, u) << d_.m_strMessage;
    EXPECT_DOUBLE_EQ(stored, std::max(u, inter));
    const design_verdict::Verdict v = design_verdict::Read(root);
    ASSERT_FALSE(v.lines.empty());
    EXPECT_EQ(v.lines.front().text, "Kranbahn: max. Ausnutzung " + winsys::FormatDoubleC("%.3f", stored) +
                                        " - nicht erfüllt");
    EXPECT_FALSE(v.fulfilled);
}

// The difference of the vertical deflections of the two identical girders
// of a runway (EN 1993-6 Table 7.2 b): the axle's maximum wheel load
// Fmax = 70 kN stands on this girder in group 11A1, its accompanying load
// Facc = 25 kN on the other in group 11C1 (every dynamic factor 1.0). The
// girders' own weights are equal and cancel. With the wheel at midspan:
//   dwz = (Fmax - Facc) L^3 / (48 EI)
//       = 45 * 8^3 / (48 * 210000e3 * 25170e-8) m = 9.081 mm   (HEB 300, Iy = 25170 cm^4)
// against s / 600 with the girder distance s = 5 m: 8.333 mm, u = 1.090;
// against l / 500 of the span: 16 mm, u = 0.568.
TEST_F(CraneRunKernel, DeflectionDifferenceOfTheTwoGirders) {
    constexpr double kFacc = 25.0, kS = 5.0;
    OneAxleRunway({3}, 10, 10);
    cranetest::SetWheelLoad(d_.m_cranes[0], 0, 12, 2, kFacc);
    CCraneSettings& s = d_.m_craneSettings;
    s.m_bSecondBeam = 1;
    s.m_craneBeamDist.SetValue(kS);
    s.m_maxRelDeltaDefS.SetValue(600.0);
    s.m_maxRelDeltaDefZ.SetValue(500.0);
    for (int k = 0; k < 5; ++k) s.m_SLSCheckEnabled[k] = 1;

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const double EI = 210000e3 * 25170e-8;  // kN m²
    const double delta = 1000.0 * (kF - kFacc) * std::pow(kL, 3) / (48 * EI);
    ASSERT_NEAR(delta, 9.081, 0.001);
    const CResultTable& t = d_.m_craneResults[3];
    EXPECT_NEAR(AtX(t, kL / 2, 7), delta, 0.01 * delta);
    EXPECT_NEAR(AtX(t, kL / 2, 8), delta / (kL * 1000.0 / 500.0), 0.01 * 0.568);
    EXPECT_NEAR(AtX(t, kL / 2, 9), delta / (kS * 1000.0 / 600.0), 0.01 * 1.090);
    // At the support both girders stand still.
    EXPECT_NEAR(AtX(t, 0.0, 7), 0.0, 1e-6);
    // Over the limit s / 600: the serviceability check is not fulfilled.
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "result");
    ASSERT_NE(result, 0u);
    EXPECT_NEAR(ZEVUD_GetDouble(result, "dMaxAusKran"), delta / (kS * 1000.0 / 600.0), 0.011);
    const design_verdict::Verdict v = design_verdict::Read(ZEVUD_GetRootElement(doc_));
    EXPECT_FALSE(v.fulfilled);
    // The change of the rail distance is not formed from one girder: named.
    std::string all;
    for (const design_verdict::Line& l : v.lines) all += l.text + "\n";
    EXPECT_NE(all.find("Gebrauchstauglichkeit: nicht erfüllt - nicht nachgewiesen: wird nicht berechnet "
                       "(Deltaverformung Y-Richtung)"),
              std::string::npos)
        << all;
}

// Serviceability limits the calculation cannot check are never called kept:
// a limit of 0 is no limit, a girder distance of 0 leaves the difference
// between the girders unchecked, a switched-off limit is named as not
// investigated; the verdict line names each.
TEST_F(CraneRunKernel, ServiceabilityLimitsNotCheckedAreNamed) {
    struct Case {
        const char* what;
        std::function<void(CCraneSettings&)> change;
        const char* line;
        bool fulfilled;
    } cases[] = {
        {"horizontal limit 0", [](CCraneSettings& s) { s.m_maxRelDefY.SetValue(0.0); },
         "Gebrauchstauglichkeit: nicht erfüllt - nicht nachgewiesen: kein Grenzwert (Verformung Y-Richtung (l/n))",
         false},
        {"vertical limits 0",
         [](CCraneSettings& s) {
             s.m_maxRelDefZ.SetValue(0.0);
             s.m_maxAbsDefZ.SetValue(0.0);
         },
         "Gebrauchstauglichkeit: nicht erfüllt - nicht nachgewiesen: kein Grenzwert (Verformung Z-Richtung "
         "(absolut), Verformung Z-Richtung (l/n))",
         false},
        {"girder distance 0", [](CCraneSettings& s) { s.m_craneBeamDist.SetValue(0.0); },
         "Gebrauchstauglichkeit: nicht erfüllt - nicht nachgewiesen: kein Trägerabstand s (Deltaverformung "
         "Z-Richtung (Kranbrücke))",
         false},
        {"differences switched off",
         [](CCraneSettings& s) {
             for (int k : {1, 2, 4}) s.m_SLSCheckEnabled[k] = 0;
         },
         "Gebrauchstauglichkeit: nicht untersucht (abgeschaltet): Deltaverformung Y-Richtung, Deltaverformung "
         "Z-Richtung (Träger), Deltaverformung Z-Richtung (Kranbrücke)",
         true},
        // The switches of the vertical and the horizontal deflections act as
        // the others do: a limit the wheel of 10 kN far exceeds (l / 100000 =
        // 0.08 mm) is not checked when its switch is off.
        {"vertical deflections switched off",
         [](CCraneSettings& s) {
             s.m_maxRelDefZ.SetValue(100000.0);
             s.m_maxAbsDefZ.SetValue(0.05);
             s.m_SLSCheckEnabled[0] = 0;
         },
         "Gebrauchstauglichkeit: nicht untersucht (abgeschaltet): Deltaverformung Y-Richtung, Verformung "
         "Z-Richtung (absolut), Verformung Z-Richtung (l/n)",
         true},
        {"horizontal deflections switched off",
         [](CCraneSettings& s) {
             s.m_maxRelDefY.SetValue(100000.0);
             s.m_SLSCheckEnabled[3] = 0;
         },
         "Gebrauchstauglichkeit: nicht untersucht (abgeschaltet): Verformung Y-Richtung (l/n), Deltaverformung "
         "Y-Richtung",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A wheel of 10 kN keeps every checked limit far from its utilisation 1.
        OneAxleRunway({3}, 10, 10);
        cranetest::SetWheelLoad(d_.m_cranes[0], 0, 10, 2, 10.0);
        CCraneSettings& s = d_.m_craneSettings;
        s.m_bSecondBeam = 1;
        for (int k = 0; k < 5; ++k) s.m_SLSCheckEnabled[k] = 1;
        s.m_SLSCheckEnabled[4] = 0;  // the change of the rail distance is not formed
        c.change(s);
        const CRecalcResult r = d_.Recalc(0, 0);
        ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
        const design_verdict::Verdict v = design_verdict::Read(ZEVUD_GetRootElement(doc_));
        std::string all;
        for (const design_verdict::Line& l : v.lines) all += l.text + "\n";
        EXPECT_NE(all.find(c.line), std::string::npos) << all;
        EXPECT_EQ(v.fulfilled, c.fulfilled) << all;
        EXPECT_EQ(v.overall, c.fulfilled ? "Ergebnis: alle Nachweise erfüllt" : "Ergebnis: Nachweis nicht erfüllt");
    }
}

// The extreme support reactions by crane position, per check: a single span
// of 8 m (HEB 300, fork supports, self weight g) and one crane of one axle
// with F = 70 kN (groups 1 and 11) standing over support A, at midspan and
// over support B. The characteristic reaction at a support is g L / 2 under
// the self weight and F more with the wheel over it (influence line 1 there,
// 0 at the other support): max Az(A) = F + g L / 2 at crane position 1,
// max Az(B) at position 3, min Az = g L / 2 with no crane share. The
// results go into the document and come back from it.
TEST_F(CraneRunKernel, ExtremeReactionsByCranePositionPerCheck) {
    OneAxleRunway({0, 3}, 0, 10);

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const double g = 149.1e-4 * 78.5;  // HEB 300, kN/m
    constexpr int kMaxAz = 2, kMinAz = 8;
    auto at = [](int support, int extreme, int group) { return (12 * support + extreme) * 4 + group; };
    CModuleData back;
    back.Init();
    back.ReadData(doc_);
    for (const CModuleData* m : {&d_, &back}) {
        SCOPED_TRACE(m == &d_ ? "calculated" : "read back");
        for (int check : {0, 3}) {
            SCOPED_TRACE(check);
            const CCraneReactions& t = m->m_checkReactions[static_cast<size_t>(check)];
            ASSERT_EQ(t.nAufl, 2);
            EXPECT_NEAR(t.xCoords[1], kL, 1e-9);
            for (int support : {0, 1}) {
                SCOPED_TRACE(support);
                EXPECT_NEAR(t.table[2][at(support, kMaxAz, 0)], kF + g * kL / 2, 0.05);
                EXPECT_EQ(t.pos[12 * support + kMaxAz], support == 0 ? 0 : 2);
                // The crane's load case in that state (at most 9 characters).
                EXPECT_STREQ(t.labels[at(support, kMaxAz, 1)], check == 0 ? "K1.ULS1" : "K1.SLS11A");
                EXPECT_NEAR(t.table[2][at(support, kMinAz, 0)], g * kL / 2, 0.05);
                // The other components of the state that gave max Az.
                EXPECT_NEAR(t.table[0][at(support, kMaxAz, 0)], 0.0, 1e-6);
            }
            EXPECT_EQ(m->m_checkReactions[1].nAufl, 0) << "check 1 did not run";
        }
    }
}

// A two-span girder (2 x 6 m, HEB 300) under one moving wheel F = 100 kN,
// against the influence lines of the continuous beam of two equal spans
// (three-moment equation): a load at a in span 1 (b = L - a) gives
// M_B = -F a b (L + a) / (4 L^2), so R_C = M_B / L (uplift, largest at
// a = L / sqrt(3): -F / (6 sqrt(3))) and R_B = F a / L - 2 M_B / L (F over B).
// The self weight gives 3 g L / 8 at the end supports and 10 g L / 8 at B.
TEST_F(CraneRunKernel, TwoSpanReactionsFollowTheInfluenceLines) {
    constexpr double kSpan = 6.0, kLoad = 100.0;
    moddatatest::MakeCraneRunway(d_, kSpan);
    d_.m_fieldLengths.emplace_back(kSpan);
    d_.m_supports.push_back(moddatatest::ForkSupport(false));
    d_.m_sections.push_back(d_.m_sections[0]);
    d_.m_hDoc = doc_;
    d_.m_notchCases.clear();
    d_.m_rail.m_iTyp = 0;
    d_.m_craneSettings.m_craneAddLoad.SetValue(0.0);
    d_.m_craneSettings.m_bDecReactions = 0;
    d_.m_craneSettings.m_LTBEnabled = 0;
    d_.m_craneSettings.m_bBuckling = 0;
    for (int c = 0; c < 5; ++c) d_.m_craneSettings.m_checkEnabled[c] = c == 0;
    CCrane& c = d_.m_cranes[0];
    cranetest::MakeOneAxle(c);
    cranetest::SetWheelLoad(c, 0, 0, 2, kLoad);
    const double a1 = kSpan / std::sqrt(3.0);
    d_.m_cranePositions = {1.0, a1, 3.0, kSpan, 9.0, 2 * kSpan - a1, 2 * kSpan};

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const double g = 149.1e-4 * 78.5;  // HEB 300, kN/m
    const double uplift = kLoad / (6 * std::sqrt(3.0));
    auto at = [](int support, int extreme) { return (12 * support + extreme) * 4; };
    const CCraneReactions& t = d_.m_checkReactions[0];
    ASSERT_EQ(t.nAufl, 3);
    EXPECT_NEAR(t.xCoords[1], kSpan, 1e-9);
    EXPECT_NEAR(t.xCoords[2], 2 * kSpan, 1e-9);
    struct Row {
        int support, extreme;
        double value;
        int position;
    } const rows[] = {
        {1, 2, 10 * g * kSpan / 8 + kLoad, 3},   // max Az(B): F over B
        {2, 2, 3 * g * kSpan / 8 + kLoad, 6},    // max Az(C): F over C
        {2, 8, 3 * g * kSpan / 8 - uplift, 1},   // min Az(C): F at L / sqrt(3) in span 1
        {0, 8, 3 * g * kSpan / 8 - uplift, 5},   // min Az(A): F at L / sqrt(3) from C in span 2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "support " << row.support << " extreme " << row.extreme);
        EXPECT_NEAR(t.table[2][at(row.support, row.extreme)], row.value, 0.05);
        EXPECT_EQ(t.pos[12 * row.support + row.extreme], row.position);
    }
    // No position puts F over A: its largest reaction with F at 1.0 m,
    // R_A = F b / L + M_B / L.
    const double a = 1.0, b = kSpan - a;
    const double mb = -kLoad * a * b * (kSpan + a) / (4 * kSpan * kSpan);
    EXPECT_NEAR(t.table[2][at(0, 2)], 3 * g * kSpan / 8 + kLoad * b / kSpan + mb / kSpan, 0.05);
    EXPECT_EQ(t.pos[2], 0);
}

}  // namespace

// The lateral deflection at the top of the rail (EN 1993-6 7.3, Table 7.1:
// limit L/600) with the twist. The 8 m span (HEB 300, fork supports, no
// rail) under one lateral wheel force H = 10 kN at midspan in the
// serviceability group 11, acting at the top of the top flange, h/2 = 150 mm
// above the shear centre: the torque T = H h/2 = 1.5 kNm.
// Bending about z: v = H L³ / (48 E Iz), Iz = 8563 cm⁴.
// Twist of a fork-supported span under a midspan torque (St. Venant and
// warping torsion, E Iw phi'''' - G It phi'' = m_x, phi = phi'' = 0 at the
// forks): for x <= L/2
//   phi(x) = T / (2 G It) (x - sinh(lambda x) / (lambda cosh(lambda L/2))),
//   lambda = sqrt(G It / (E Iw)), so phi(L/2) = T / (2 G It) (L/2 -
//   tanh(lambda L/2) / lambda);
// It = 185 cm⁴, Iw = 1688000 cm⁶ (profile tables), E = 210000 N/mm²,
// G = 81000 N/mm²: lambda = 0.650 1/m, phi(L/2) = 0.01241 rad. At the rail:
// w = v + phi h/2 = 5.93 + 1.86 = 7.79 mm, utilisation w / (L/600) = 0.584
// (the shear centre alone would give 0.445). The first crane position
// stands over the support, where the lateral force bends nothing: the
// envelopes keep the deflections of the later positions all the same.
TEST_F(CraneRunKernel, LateralDeflectionAtTheRailHeadAddsTheTwist) {
    constexpr double kH = 10.0, kLever = 0.15;
    OneAxleRunway({3}, 10, 10);
    CCrane& c = d_.m_cranes[0];
    cranetest::SetWheelLoad(c, 0, 10, 2, 0.0);
    cranetest::SetWheelLoad(c, 0, 10, 1, kH);
    d_.m_craneSettings.m_maxRelDefY.SetValue(600.0);

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage << d_.m_strErrorMsg
                                 << (sink_.messages.empty() ? std::string() : sink_.messages.back().text);

    const double E = 210000e3, G = 81000e3;  // kN/m²
    const double EIz = E * 8563e-8, GIt = G * 185e-8, EIw = E * 1688000e-12;
    const double lambda = std::sqrt(GIt / EIw);
    const double T = kH * kLever;
    const double phi = T / (2 * GIt) * (kL / 2 - std::tanh(lambda * kL / 2) / lambda);
    const double v = 1000.0 * kH * std::pow(kL, 3) / (48 * EIz);  // mm
    const double rail = v + 1000.0 * phi * kLever;                 // mm
    ASSERT_NEAR(phi, 0.01241, 0.00002);
    ASSERT_NEAR(rail, 7.79, 0.01);

    const CResultTable& env = d_.m_craneResults[3];
    ASSERT_TRUE(env.IsValid());
    // The kernel's twist (rad/1000) and the two deflections (mm).
    EXPECT_NEAR(std::fabs(AtX(env, kL / 2, crane_ids::kTwistX)), 1000.0 * phi, 0.02 * 1000.0 * phi);
    EXPECT_NEAR(std::fabs(AtX(env, kL / 2, crane_ids::kDeflectionY)), v, 0.01 * v);
    EXPECT_NEAR(std::fabs(AtX(env, kL / 2, crane_ids::kRailDeflectionY)), rail, 0.015 * rail);
    // The twist and the shear centre's deflection add at the rail head.
    EXPECT_GT(std::fabs(AtX(env, kL / 2, crane_ids::kRailDeflectionY)),
              std::fabs(AtX(env, kL / 2, crane_ids::kDeflectionY)) + 1.0);
    // The utilisation is formed at the rail head against L/600.
    const double u = rail / (1000.0 * kL / 600.0);
    EXPECT_NEAR(AtX(env, kL / 2, 2), u, 0.015 * u);
}

// Plate buckling through the whole calculation (EN 1993-1-5), on the 8 m
// HEB 300 (S235) under F = 70 kN at 0, L/2 and L, check S/V only:
//   Ed at midspan 1.35 (g L²/8 + F L/4) = 1.35 (1.1704 x 8 + 140) = 201.64
//   kNm; sigma at the top face M z / Iy = 20164 x 15 / 25170 = 12.017
//   kN/cm² = -120.2 N/mm² (compression).
//   Top flange, an outstand (EN 1993-1-5 4.4, Table 4.2, psi 1, k_sigma
//   0.43): c = (300 - 11) / 2 = 144.5 mm, t = 19 mm; sigma_cr = 0.43 x
//   189800 (19 / 144.5)² = 1411 N/mm²; lambda_p = sqrt(235 / 1411) = 0.41
//   <= 0.748: rho = 1; the shear stress of the flange (about 4 N/mm²)
//   adds below 0.1 % in (10.5): u = 120.2 x 1.1 / 235 = 0.563.
//   Flange-induced buckling (EN 1993-1-5 8(1), elastic moment resistance,
//   k = 0.55): hw = 300 - 2 x 19 = 262 mm clear between the flanges (EN
//   1993-1-5 Figure 5.1), tw = 11, Aw = 2882, Afc = 300 x 19 = 5700 mm²:
//   limit 0.55 x 210000 / 235 x sqrt(2882 / 5700) = 349.47; 23.818 /
//   349.47 = 0.06815.
//   The web, doubly symmetric in bending without a normal force, keeps
//   sigma_x at both of its edges from one node and combination: psi = -1
//   (the shear force's and Mz's stresses vanish on the web's centre line).
TEST_F(CraneRunKernel, PlateBucklingOfTheFlangeAndTheWeb) {
    OneAxleRunway({0}, 0, 10);
    d_.m_craneSettings.m_bBuckling = 1;
    d_.m_craneSettings.m_bPlateStresses = 1;
    d_.m_bucklFields.assign(2, 1);

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    const CPlateStressTable& t = d_.m_bucklRes;
    ASSERT_TRUE(t.HasData());
    ASSERT_EQ(t.m_numOfFields, 1);
    EXPECT_FALSE(d_.m_bBucklingUnproven) << d_.m_bucklingUnprovenReason;
    // The most compressed plate is the top flange: its smallest stress is
    // that of the top face at midspan, and its utilisation is the hand one.
    int top = -1;
    for (int p = 0; p < t.m_numOfPlates; ++p) {
        if (!t.m_plateEnabled[static_cast<size_t>(p)]) continue;
        if (top < 0 || t.GetSigma(0, p, 0) < t.GetSigma(0, top, 0)) top = p;
    }
    ASSERT_GE(top, 0);
    int enabled = 0;
    for (int32_t e : t.m_plateEnabled) enabled += e != 0;
    EXPECT_GE(enabled, 2);  // the top flange and the web at least
    EXPECT_NEAR(t.GetSigma(0, top, 0), -120.2, 0.6);
    EXPECT_NEAR(t.m_valSx[static_cast<size_t>(t.Entry(0, 0, top)) * CPlateStressTable::kStateValues], kL / 2, 0.01);
    EXPECT_NEAR(t.m_util[static_cast<size_t>(t.Entry(0, 0, top))], 0.563, 0.004);
    EXPECT_NEAR(t.m_utilFib[0], 0.06815, 0.0002);
    // The web: the one plate whose stored edges have opposite signs.
    int webs = 0;
    for (int p = 0; p < t.m_numOfPlates; ++p) {
        if (!t.m_plateEnabled[static_cast<size_t>(p)]) continue;
        const double* state = t.m_valSx.data() + static_cast<size_t>(t.Entry(0, 0, p)) * CPlateStressTable::kStateValues;
        if (state[2] * state[3] >= 0) continue;
        ++webs;
        const double compression = std::max(-state[2], -state[3]);
        EXPECT_NEAR(std::min(-state[2], -state[3]) / compression, -1.0, 0.01) << p;
        // At the flanges' centre lines (281 mm apart): M (281/2) / Iy.
        EXPECT_NEAR(compression, 120.2 * 140.5 / 150.0, 1.0) << p;
    }
    EXPECT_EQ(webs, 1);
    // Every enabled plate of an enabled check was checked.
    for (int p = 0; p < t.m_numOfPlates; ++p) {
        if (t.m_plateEnabled[static_cast<size_t>(p)]) {
            EXPECT_GT(t.m_util[static_cast<size_t>(t.Entry(0, 0, p))], 0.0) << p;
        }
    }
    // The check summary lists the field with its governing plate.
    EXPECT_NE(d_.m_strMessage.find("(Beulen)"), std::string::npos) << d_.m_strMessage;
    EXPECT_NE(d_.m_strMessage.find("Beulfeld-1"), std::string::npos) << d_.m_strMessage;
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "result");
    ASSERT_NE(result, 0u);
    EXPECT_EQ(ZEVUD_GetInt(result, "kranBeulNichtNachgewiesen"), 0);
    EXPECT_GE(ZEVUD_GetDouble(result, "dMaxAusKran"), t.m_util[static_cast<size_t>(t.Entry(0, 0, top))] - 1e-9);
}

// Plate buckling switched on with no ultimate check to take its stresses
// from checks nothing: it is not proven, with its reason, and the verdict
// says so.
TEST_F(CraneRunKernel, PlateBucklingWithoutUltimateCheckIsNotProven) {
    OneAxleRunway({3}, 10, 10);
    d_.m_craneSettings.m_bBuckling = 1;

    const CRecalcResult r = d_.Recalc(0, 0);
    ASSERT_EQ(r.bCalculated, 1) << d_.m_strMessage;
    EXPECT_TRUE(d_.m_bBucklingUnproven);
    EXPECT_EQ(d_.m_bucklingUnprovenReason, "kein Nachweis der Tragsicherheit gewählt");
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "result");
    ASSERT_NE(result, 0u);
    EXPECT_EQ(ZEVUD_GetInt(result, "kranBeulNichtNachgewiesen"), 1);
    const design_verdict::Verdict v = design_verdict::Read(ZEVUD_GetRootElement(doc_));
    EXPECT_FALSE(v.fulfilled);
    EXPECT_EQ(v.overall, "Ergebnis: Nachweis nicht erfüllt");
    bool said = false;
    for (const design_verdict::Line& l : v.lines)
        said = said || l.text == "Beulen: nicht erfüllt - nicht nachgewiesen (kein Nachweis der Tragsicherheit gewählt)";
    EXPECT_TRUE(said);
}

// A kernel warning stops a crane run with its reason said. The imperfection
// affine to the buckling mode is scaled at a reference node given as a
// support (the second node, the single span's end), where the deflection is
// 0, and the kernel takes the
// mode's largest deflection instead ("Wird umgesetzt in max. Verformung der
// Eigenform!"): it calculates the position otherwise than the input says.
// The run stops (status 0, nothing calculated), and the message names where
// it stood, why it stopped and the warning once. Before, it said "Bei der
// Berechnung sind Fehler aufgetreten:", an empty line and the same warning
// once per combination, and no reason.
TEST_F(CraneRunKernel, KernelWarningStopsTheRunWithItsReason) {
    OneAxleRunway({0}, 0, 0);
    d_.m_craneSettings.m_LTBEnabled = 1;
    d_.m_craneSettings.m_iMinUtilForLTB = 0;
    d_.m_vorvSettings.m_vorvType = 2;
    d_.m_vorvSettings.m_ausmitteDirekt = 1;
    d_.m_vorvSettings.m_ausmitteKnoten = 1;
    d_.m_vorvSettings.m_ausmitteGlobal = 1.0;
    const CRecalcResult r = d_.Recalc(0, 0);
    EXPECT_EQ(r.bCalculated, 0);
    const std::string& m = d_.m_strMessage;
    EXPECT_EQ(m.rfind("Die Berechnung wurde angehalten (Tragsicherheit S/V (BDK) - Kranstellung ", 0), 0u) << m;
    EXPECT_NE(m.find("Der Rechenkern hat Warnungen gemeldet"), std::string::npos) << m;
    const std::string warning =
        "WARNUNG: im Bezugsknoten result. Verformung = 0! Wird umgesetzt in max. Verformung der Eigenform!";
    size_t count = 0;
    for (size_t at = m.find(warning); at != std::string::npos; at = m.find(warning, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << m;
    EXPECT_EQ(m.find("Bei der Berechnung sind Fehler aufgetreten"), std::string::npos) << m;
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc_), "result");
    ASSERT_NE(result, 0u);
    EXPECT_EQ(ZEVUD_GetInt(result, "abbruch"), 1);
    EXPECT_TRUE(d_.IsInputChanged());
}

// The reason of a stopped position from the kernel's text: an error is the
// kernel's own reason (kept as it stands, where it stopped after it); warnings only are said once each
// after the reason; a heading without any line says that no reason was
// given; a text of another form is kept.
TEST(CraneKernelFailure, ReasonFromTheKernelsText) {
    const std::string head = "Bei der Berechnung sind Fehler aufgetreten:{\\par \\pard}{\\par \\pard}";
    const std::string where = "Tragsicherheit S/V - Kranstellung 2";
    const std::string stopped = "Die Berechnung wurde angehalten (" + where + "): ";
    struct Case {
        std::string kernel, expected;
    } const cases[] = {
        {head + "FEHLER:  Gleichungssystem instabil im LK 3\nWARNUNG: a\n ",
         head + "FEHLER:  Gleichungssystem instabil im LK 3\nWARNUNG: a\n {\\par \\pard}Angehalten bei: " + where},
        {head + "WARNUNG: Last 3 liegt außerhalb\nWARNUNG: Last 3 liegt außerhalb\nWARNUNG: b\n  weiter\n ",
         stopped + "Der Rechenkern hat Warnungen gemeldet, er rechnet die Kranstellung also nicht so, wie die "
                   "Eingabe sie angibt. Eine Kranbahn wird nur ohne Warnungen berechnet; bitte die Eingabe so "
                   "ändern, dass sie entfallen:\nWARNUNG: Last 3 liegt außerhalb\nWARNUNG: b weiter"},
        {head + " ", stopped + "Der Rechenkern hat die Kranstellung nicht berechnet und keinen Grund genannt."},
        {"Steifigkeitsmatrix singulär", "Steifigkeitsmatrix singulär"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernel);
        EXPECT_EQ(KernelFailureReason(c.kernel, where), c.expected);
    }
}
