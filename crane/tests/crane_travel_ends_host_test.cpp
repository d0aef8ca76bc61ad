// Crane runways calculated through the host program (velor2005 calc) whose
// cranes reach the ends of their travel range, checked against influence
// lines by hand: a span of 6 m with a cantilever of 1.5 m and a buffer
// distance of 0.4 m at the cantilever's tip, a single span of 6 m with a
// buffer of 0.4 m at its left end, and two cranes closed up to the buffer at
// the tip. Each crane stands in its most unfavourable position within its
// travel (EN 1991-3 2.2.2): its outer axle on the end of the range. The
// cantilever's tip deflection is checked against l / 600 with l the
// cantilever's length over the factor "decDefCantilever" (0.5: twice the
// length).
//
// The girder: HEB 300 (A = 149.1 cm², Iy = 25170 cm⁴, profile tables), S235
// (78.5 kN/m³, E = 210000 N/mm²), fork supports, no rail, no added load. The
// crane: two axles 2.5 m apart, per axle Qc,max = 10 kN and Qh,max = 25 kN
// (accompanying 5 and 2 kN), no horizontal force, dynamic factors phi1 =
// phi2 = 1.0, so that the largest wheel load of the ultimate groups
// (group 1: phi1 Qc + phi2 Qh) and of the serviceability groups (11A: Qc +
// Qh) is P = 35 kN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "crane/CraneOperations.h"
#include "module/tests/moddata_fixture.h"
#include "testsupport/host_process.h"

namespace {

using namespace moddatatest;

constexpr double kSpan = 6.0, kCantilever = 1.5, kBuffer = 0.4, kAxles = 2.5, kP = 35.0;
// g = A gamma and EI of HEB 300 in kN/m and kN m².
const double kG = 149.1e-4 * 78.5;
const double kEI = 210000e3 * 25170e-8;

// Writes a position built by make into file through the module data.
void WritePosition(const fs::path& file, const std::function<void(CModuleData&)>& make) {
    ZVDOC doc = ZEVUD_CreateDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        make(d);
        d.m_hDoc = doc;
        d.WriteData(doc);
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
}

// The crane of the file's head: axle 0 at the crane's front (gap to the
// crane in front), axle 1 kAxles behind it.
void MakeCrane(CCrane& c, CModuleData& d, double gap) {
    c.m_pOwner = &d;
    c.m_numOfAxis = 2;
    c.SetAxisCount();
    for (int a = 0; a < 2; ++a)
        for (int k = 0; k < CCrane::kKinds; ++k) c.AxisValue(a, k)->SetValue(0.0);
    c.AxisValue(0, 0)->SetValue(gap);
    c.AxisValue(1, 0)->SetValue(kAxles);
    for (int a = 0; a < 2; ++a) {
        c.AxisValue(a, 1)->SetValue(10.0);  // Qc,max
        c.AxisValue(a, 2)->SetValue(5.0);   // Qc accompanying
        c.AxisValue(a, 3)->SetValue(25.0);  // Qh,max
        c.AxisValue(a, 4)->SetValue(2.0);   // Qh accompanying
    }
    c.m_phi[0].SetValue(1.0);
    c.m_phi[1].SetValue(1.0);
}

// The runway: a span of 6 m on fork supports, with a cantilever of 1.5 m at
// its end when asked; checks 0 (ultimate, persistent) and 3 (serviceability)
// with l / 600 and 25 mm; the given buffer distances; `cranes` cranes, the
// second 1 m behind the first; candidate points unrefined.
void MakeRunway(CModuleData& d, bool cantilever, double left, double right, int cranes) {
    MakeCraneRunway(d, kSpan);
    if (cantilever) {
        d.m_fieldLengths.emplace_back(kCantilever);
        d.m_supports.push_back(CSupport());  // the free tip
        d.m_sections.push_back(d.m_sections[0]);
    }
    d.m_notchCases.clear();
    d.m_rail.m_iTyp = 0;  // no rail: the self weight is the girder's
    CCraneSettings& s = d.m_craneSettings;
    s.m_craneAddLoad.SetValue(0.0);
    s.m_bDecReactions = 0;
    s.m_LTBEnabled = 0;
    s.m_bBuckling = 0;
    for (int c = 0; c < 5; ++c) s.m_checkEnabled[c] = c == 0 || c == 3;
    s.m_SLSCheckEnabled[4] = 0;  // the change of the rail distance is not formed
    s.m_maxRelDefZ.SetValue(600.0);
    s.m_maxAbsDefZ.SetValue(25.0);
    s.m_decDefCantilever.SetValue(0.5);
    s.m_craneLeftOffset.SetValue(left);
    s.m_craneRightOffset.SetValue(right);
    s.m_craneMaxDist.SetValue(0.0);
    d.m_cranes.resize(static_cast<size_t>(cranes));
    for (int c = 0; c < cranes; ++c) MakeCrane(d.m_cranes[static_cast<size_t>(c)], d, c == 0 ? 0.0 : 1.0);
}

// Variables exported under "exports": name -> value.
void CollectExports(ZVELEM e, std::map<std::string, double>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetElementName(c) == "value") out[zevud::GetString(c, "varName")] = ZEVUD_GetDouble(c, "val");
        CollectExports(c, out);
    }
}

// A position calculated by the host program and read back.
struct Calculated {
    std::string out;
    std::vector<double> positions;  // one x (crane centre) per crane, position after position
    std::map<std::string, double> exports;
    std::vector<CResultSet> sets;
    std::string message;
};

class CraneTravelEnds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override { dir_ = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    Calculated Calculate(const std::function<void(CModuleData&)>& make) {
        Calculated c;
        const fs::path file = dir_ / "Kran.vkx";
        fs::remove(file);
        WritePosition(file, make);
        const test_support::HostProcessRun r = test_support::RunHostProcess({"calc", file.string()});
        c.out = r.out;
        // 0: every check fulfilled, 4: calculated with a check not fulfilled.
        EXPECT_TRUE(r.code == 0 || r.code == 4) << r.out;
        ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
        EXPECT_NE(doc, 0u);
        if (!doc) return c;
        ZVELEM root = ZEVUD_GetRootElement(doc);
        CollectExports(ZEVUD_FindFirstChild(root, "exports"), c.exports);
        CModuleData d;
        d.m_hDoc = doc;
        d.ReadData(doc);
        c.positions = d.m_cranePositions;
        for (const CResultSet& s : d.m_resultSets) c.sets.push_back(s.Unpacked());
        c.message = d.m_strMessage;
        d.RemoveTempSectionFile();
        ZEVUD_CloseDoc(doc);
        return c;
    }

    fs::path dir_;
};

// The result set of the title: its curve as (x, maximum, minimum).
const CResultSet* FindSet(const Calculated& c, const std::string& title) {
    for (const CResultSet& s : c.sets)
        if (s.m_strTitle == title && s.m_data.size() >= 3) return &s;
    return nullptr;
}

// The value of larger magnitude (maximum or minimum) of a curve at x.
double AtX(const CResultSet& s, double x) {
    double best = 0.0;
    bool found = false;
    for (size_t i = 0; i + 2 < s.m_data.size(); i += 3)
        if (std::fabs(s.m_data[i] - x) < 1e-3)
            for (size_t k : {i + 1, i + 2})
                if (!found || std::fabs(s.m_data[k]) > std::fabs(best)) {
                    best = s.m_data[k];
                    found = true;
                }
    EXPECT_TRUE(found) << s.m_strTitle << ": no point at " << x;
    return best;
}

// The maximum and the minimum of a curve at x.
std::pair<double, double> RangeAtX(const CResultSet& s, double x) {
    double hi = -1e30, lo = 1e30;
    for (size_t i = 0; i + 2 < s.m_data.size(); i += 3)
        if (std::fabs(s.m_data[i] - x) < 1e-3) {
            hi = std::max(hi, static_cast<double>(s.m_data[i + 1]));
            lo = std::min(lo, static_cast<double>(s.m_data[i + 2]));
        }
    EXPECT_LT(lo, 1e29) << s.m_strTitle << ": no point at " << x;
    return {hi, lo};
}

bool HasPosition(const std::vector<double>& positions, int cranes, const std::vector<double>& want) {
    for (size_t i = 0; i + static_cast<size_t>(cranes) <= positions.size(); i += static_cast<size_t>(cranes)) {
        bool same = true;
        for (int c = 0; c < cranes; ++c) same = same && std::fabs(positions[i + static_cast<size_t>(c)] - want[static_cast<size_t>(c)]) < 1e-6;
        if (same) return true;
    }
    return false;
}

// Tip deflection (mm, downward positive) of the span L = 6 m with the
// cantilever c = 1.5 m under a load P at xi (influence line of the tip):
//   xi <= L: the span's rotation at B lifts the tip:
//            w = -P xi (L² - xi²) c / (6 EI L);
//   xi > L,  a = xi - L: the rotation at B under the moment P a, P a L /
//            (3 EI), times c, plus the cantilever fixed at B:
//            w = P a L c / (3 EI) + P a² (3c - a) / (6 EI).
double TipUnderLoad(double P, double xi) {
    const double L = kSpan, c = kCantilever;
    if (xi <= L) return -1000.0 * P * xi * (L * L - xi * xi) * c / (6 * kEI * L);
    const double a = xi - L;
    return 1000.0 * (P * a * L * c / (3 * kEI) + P * a * a * (3 * c - a) / (6 * kEI));
}

// Tip deflection under the self weight g over span and cantilever: the
// cantilever fixed at B, g c^4 / (8 EI), plus c times the rotation at B,
// g c² L / (6 EI) from the cantilever's moment g c² / 2 less g L³ / (24 EI)
// from the span.
double TipUnderSelfWeight() {
    const double L = kSpan, c = kCantilever;
    return 1000.0 * (kG * std::pow(c, 4) / (8 * kEI) + c * (kG * c * c * L / (6 * kEI) - kG * std::pow(L, 3) / (24 * kEI)));
}

// One crane on the span with the cantilever, buffer 0.4 m at the tip: the
// travel range ends at 7.5 - 0.4 = 7.1 m, and the crane stands with its
// last axle there (centre 7.1 - 2.5 / 2 = 5.85, axles at 4.6 and 7.1).
//   Hogging moment over B (x = 6), influence line -(xi - 6) on the
//   cantilever, 0 on the span: only the axle at 7.1 acts, M = -1.1 P, with
//   the self weight -g c² / 2; Ed = 1.35 (G + Q) (EN 1990 6.10, partial
//   factors of EN 1991-3 A.1 and EN 1990 A1.2.2):
//     M_B = -1.35 (g 1.5² / 2 + 1.1 P) = -1.35 (1.3167 + 38.5) = -53.75 kNm.
//   Characteristic reaction at B, influence line xi / 6: P (7.1 + 4.6) / 6
//   = 1.95 P, with the self weight g 7.5 x 3.75 / 6:
//     B_max_Az = 5.486 + 68.25 = 73.74 kN.
//   The tip's deflection envelope: every crane position's tip deflection
//   under G + P at each axle (serviceability, all factors 1.0) by the
//   influence line above; the largest magnitude is the tip's lift with the
//   crane in the span (about 3.9 mm), checked against l / 600 with l = 1.5
//   / 0.5 = 3.0 m: 5.0 mm (EN 1993-6 7.3, Table 7.2 a; the cantilever's
//   reference length twice its length).
TEST_F(CraneTravelEnds, LastAxleAtTheBufferBeyondTheCantileverSupport) {
    const Calculated c = Calculate([](CModuleData& d) { MakeRunway(d, true, 0.0, kBuffer, 1); });
    const double end = kSpan + kCantilever - kBuffer;  // 7.1
    EXPECT_TRUE(HasPosition(c.positions, 1, {end - kAxles / 2})) << "no position with the last axle at " << end;

    const CResultSet* my = FindSet(c, "Tragsicherheit S/V\\Schnittgrößen\\My");
    ASSERT_NE(my, nullptr) << c.out;
    const double mB = -1.35 * (kG * kCantilever * kCantilever / 2 + kP * (end - kSpan));
    EXPECT_NEAR(AtX(*my, kSpan), mB, 0.002 * std::fabs(mB));

    ASSERT_TRUE(c.exports.count("B_max_Az")) << c.out;
    const double rB = kG * (kSpan + kCantilever) * (kSpan + kCantilever) / 2 / kSpan + kP * (end + end - kAxles) / kSpan;
    EXPECT_NEAR(c.exports.at("B_max_Az"), rB, 0.002 * rB);

    // The tip: the envelope of G + P at both axles over every position.
    const double tip = kSpan + kCantilever;
    double down = -1e30, up = 1e30;
    for (double x : c.positions) {
        const double w = TipUnderSelfWeight() + TipUnderLoad(kP, x - kAxles / 2) + TipUnderLoad(kP, x + kAxles / 2);
        down = std::max(down, w);
        up = std::min(up, w);
    }
    // Upward governs: the crane in the span lifts the tip more than the
    // axle on the cantilever pushes it down.
    ASSERT_GT(std::fabs(up), std::fabs(down));
    EXPECT_GT(std::fabs(up), 3.5);
    const CResultSet* wz = FindSet(c, "Gebrauchstauglichkeit\\Verformung\\Z-Richtung\\wz");
    ASSERT_NE(wz, nullptr) << c.out;
    const auto [hi, lo] = RangeAtX(*wz, tip);
    // The kernel's z points downward or upward: the envelope's sides match
    // the hand values either way round.
    const double governing = std::max(std::fabs(hi), std::fabs(lo));
    EXPECT_NEAR(governing, std::fabs(up), 0.01 * std::fabs(up));
    EXPECT_NEAR(std::min(std::fabs(hi), std::fabs(lo)), std::fabs(down), 0.01 * std::fabs(up));
    // The utilisation: |w| / (1000 l / 600) with l = 1.5 / 0.5 = 3.0 m.
    const CResultSet* uz = FindSet(c, "Gebrauchstauglichkeit\\Verformung\\Z-Richtung\\Ausnutzung wz");
    ASSERT_NE(uz, nullptr) << c.out;
    const double limit = 1000.0 * (kCantilever / 0.5) / 600.0;  // 5.0 mm
    EXPECT_NEAR(std::fabs(AtX(*uz, tip)), std::fabs(up) / limit, 0.01 * std::fabs(up) / limit);
    EXPECT_LT(std::fabs(AtX(*uz, tip)), 1.0);
    // Every limit is checked: nothing is left unproven.
    EXPECT_EQ(c.out.find("nicht nachgewiesen"), std::string::npos) << c.out;
}

// One crane on a single span of 6 m with a buffer of 0.4 m at the left end:
// the first axle stands at 0.4 (centre 1.65, axles 0.4 and 2.9). The
// characteristic reaction at A, influence line (6 - xi) / 6:
//   A_max_Az = g 6 / 2 + P (5.6 + 3.1) / 6 = 3.511 + 50.75 = 54.26 kN.
TEST_F(CraneTravelEnds, FirstAxleAtALeftBuffer) {
    const Calculated c = Calculate([](CModuleData& d) { MakeRunway(d, false, kBuffer, 0.0, 1); });
    EXPECT_TRUE(HasPosition(c.positions, 1, {kBuffer + kAxles / 2})) << "no position with the first axle at 0.4";
    ASSERT_TRUE(c.exports.count("A_max_Az")) << c.out;
    const double rA = kG * kSpan / 2 + kP * ((kSpan - kBuffer) + (kSpan - kBuffer - kAxles)) / kSpan;
    EXPECT_NEAR(c.exports.at("A_max_Az"), rA, 0.002 * rA);
}

// Two equal cranes, the second 1 m behind the first, on the span with the
// cantilever and the buffer at the tip: closed up to the buffer, the second
// crane's axles stand at 4.6 and 7.1, the first crane's at 1.1 and 3.6
// (its last axle 1 m in front of the second crane's first). Centres 2.35
// and 5.85. Characteristic reaction at B, influence line xi / 6:
//   B_max_Az = g 7.5 x 3.75 / 6 + P (1.1 + 3.6 + 4.6 + 7.1) / 6
//            = 5.486 + 95.67 = 101.15 kN.
// The hogging moment over B is that of the one axle on the cantilever, as
// for one crane.
TEST_F(CraneTravelEnds, TwoCranesClosedUpToTheBuffer) {
    const Calculated c = Calculate([](CModuleData& d) { MakeRunway(d, true, 0.0, kBuffer, 2); });
    const double end = kSpan + kCantilever - kBuffer;
    const double second = end - kAxles / 2, first = second - kAxles - 1.0;
    EXPECT_TRUE(HasPosition(c.positions, 2, {first, second})) << "no closed-up position at the buffer";
    ASSERT_TRUE(c.exports.count("B_max_Az")) << c.out;
    const double axles = (first - kAxles / 2) + (first + kAxles / 2) + (second - kAxles / 2) + (second + kAxles / 2);
    const double rB = kG * (kSpan + kCantilever) * (kSpan + kCantilever) / 2 / kSpan + kP * axles / kSpan;
    EXPECT_NEAR(c.exports.at("B_max_Az"), rB, 0.002 * rB);
    const CResultSet* my = FindSet(c, "Tragsicherheit S/V\\Schnittgrößen\\My");
    ASSERT_NE(my, nullptr) << c.out;
    const double mB = -1.35 * (kG * kCantilever * kCantilever / 2 + kP * (end - kSpan));
    EXPECT_NEAR(AtX(*my, kSpan), mB, 0.002 * std::fabs(mB));
}

}  // namespace

namespace {

// The shear force beside a support is largest with a wheel just beside it
// (the calculation puts it 0.01 m beside, 0.1 % below the limit here):
// the influence line of the shear at the section x = 0+ of the single span
// is 1 - xi / L for xi > 0 and 0 at the support itself. With the first
// axle at 0+ and the second 2.5 m behind it (EN 1990 6.10, 1.35 on G and
// on the crane):
//   Vz,Ed = 1.35 (g L / 2 + P (1 + (L - 2.5) / L))
//         = 1.35 (3.5113 + 35 x 1.58333) = 1.35 x 58.928 = 79.55 kN
// at A, and the same magnitude at B (the crane reversed). The positions
// are those of any step: unrefined, refined by 0.7 m and by 2.0 m.
TEST_F(CraneTravelEnds, ShearBesideEachSupportWhateverTheStep) {
    const double vHand = 1.35 * (kG * kSpan / 2 + kP * (1.0 + (kSpan - kAxles) / kSpan));
    for (double step : {0.0, 0.7, 2.0}) {
        SCOPED_TRACE(step);
        const Calculated c = Calculate([step](CModuleData& d) {
            MakeRunway(d, false, 0.0, 0.0, 1);
            d.m_craneSettings.m_craneMaxDist.SetValue(step);
        });
        const CResultSet* vz = FindSet(c, "Tragsicherheit S/V\\Schnittgrößen\\Vz");
        ASSERT_NE(vz, nullptr) << c.out;
        EXPECT_NEAR(std::fabs(AtX(*vz, 0.0)), vHand, 0.005 * vHand);
        EXPECT_NEAR(std::fabs(AtX(*vz, kSpan)), vHand, 0.005 * vHand);
    }
}

}  // namespace
