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
#include "crane/tests/runway_host_fixture.h"
#include "module/tests/moddata_fixture.h"
#include "testsupport/host_process.h"

// The helpers of this file carry names the runway fixture's namespace
// (runwayhost) holds as well, some with other meanings (the self weight
// with the rail, exports by their folders); their own namespace keeps them
// apart from it in a unity batch whose files take that namespace in.
namespace travel_ends_host {

namespace {

using namespace moddatatest;
using runwayhost::CollectExports;
using runwayhost::kEI;
using runwayhost::RunwayHostTest;
using runwayhost::kG;
using runwayhost::WritePosition;

constexpr double kSpan = 6.0, kCantilever = 1.5, kBuffer = 0.4, kAxles = 2.5, kP = 35.0;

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

// A position calculated by the host program and read back.
struct Calculated {
    std::string out;
    std::vector<double> positions;  // one x (crane centre) per crane, position after position
    std::map<std::string, double> exports;
    std::vector<CResultSet> sets;
    std::string message;
};

class CraneTravelEnds : public RunwayHostTest {
protected:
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

// The maximum and the minimum of a curve at x: at its point there, or
// between its neighbours (the curve is thinned out where it runs straight).
std::pair<double, double> RangeAtX(const CResultSet& s, double x) {
    double hi = -1e30, lo = 1e30;
    for (size_t i = 0; i + 2 < s.m_data.size(); i += 3)
        if (std::fabs(s.m_data[i] - x) < 1e-3) {
            hi = std::max(hi, static_cast<double>(s.m_data[i + 1]));
            lo = std::min(lo, static_cast<double>(s.m_data[i + 2]));
        }
    if (lo > 1e29)
        for (size_t i = 0; i + 5 < s.m_data.size(); i += 3) {
            const double x0 = s.m_data[i], x1 = s.m_data[i + 3];
            if (!(x0 < x && x < x1)) continue;
            const double t = (x - x0) / (x1 - x0);
            hi = (1 - t) * s.m_data[i + 1] + t * s.m_data[i + 4];
            lo = (1 - t) * s.m_data[i + 2] + t * s.m_data[i + 5];
            break;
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

// The factor on a cantilever's deflection limits is a reduction factor: the
// reference length is the cantilever's length over it, never shorter than
// the cantilever. With 1.0 the tip's lift (the runway above) is checked
// against 1000 x 1.5 / 600 = 2.5 mm; a factor of 2 took 0.75 m and doubled
// the utilisation without a word: it is refused by name like 0, and the
// position stays as it was.
TEST_F(CraneTravelEnds, CantileverFactorAboveOneIsRefused) {
    const Calculated one = Calculate([](CModuleData& d) {
        MakeRunway(d, true, 0.0, kBuffer, 1);
        d.m_craneSettings.m_decDefCantilever.SetValue(1.0);
    });
    double up = 0.0;
    for (double x : one.positions)
        up = std::min(up, TipUnderSelfWeight() + TipUnderLoad(kP, x - kAxles / 2) + TipUnderLoad(kP, x + kAxles / 2));
    const CResultSet* uz = FindSet(one, "Gebrauchstauglichkeit\\Verformung\\Z-Richtung\\Ausnutzung wz");
    ASSERT_NE(uz, nullptr) << one.out;
    const double limit = 1000.0 * kCantilever / 600.0;  // 2.5 mm
    EXPECT_NEAR(std::fabs(AtX(*uz, kSpan + kCantilever)), std::fabs(up) / limit, 0.01 * std::fabs(up) / limit);

    const fs::path file = dir_ / "Kragarm2.vkx";
    WritePosition(file, [](CModuleData& d) {
        MakeRunway(d, true, 0.0, kBuffer, 1);
        d.m_craneSettings.m_decDefCantilever.SetValue(2.0);
    });
    const std::string before = runwayhost::ReadFileText(file);
    const test_support::HostProcessRun r = test_support::RunHostProcess({"calc", file.string()});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Kapitel 'Steuerwerte': Der Abminderungsfaktor für Verformungen an Kragarmen (2) muss größer "
                         "als 0 und höchstens 1 sein."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("erfüllt"), std::string::npos) << r.out;
    EXPECT_TRUE(runwayhost::ReadFileText(file) == before) << "the position was changed";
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

// ---- runways that go on beyond the girder, buffer forces at both ends and
// ---- extremes between the step's positions ------------------------------------------

namespace {

// A runway of the fields given (m; field 0 is the start offset 0), each
// field end supported (fork supports, the first one also along the girder)
// or free; HEB 300 as above; `cranes` cranes of two axles `axles` apart
// with P = 35 kN per wheel as above, the second 1 m behind the first, each
// with a buffer force `buffer` per axle along the girder (phi7 = 1.25, the
// least EN 1991-3 Table 2.10 allows); the given checks; the buffer
// distances and the step of the crane positions.
struct Runway {
    std::vector<double> fields;
    std::vector<bool> supported;  // per field end
    double left = 0.0, right = 0.0, step = 0.5;
    int cranes = 1;
    double axles = kAxles;
    double buffer = 0.0;
    std::vector<int> checks{0};
};

void MakeGeneralRunway(CModuleData& d, const Runway& r) {
    MakeRunway(d, false, r.left, r.right, r.cranes);
    d.m_fieldLengths.assign(1, CFormulaValue(0.0));
    for (double f : r.fields) d.m_fieldLengths.emplace_back(f);
    const CSection section = d.m_sections[0];
    d.m_sections.assign(r.fields.size(), section);
    d.m_supports.clear();
    bool axial = true;
    for (bool s : r.supported) {
        d.m_supports.push_back(s ? ForkSupport(axial) : CSupport());
        if (s) axial = false;
    }
    CCraneSettings& s = d.m_craneSettings;
    for (int c = 0; c < 5; ++c) s.m_checkEnabled[c] = 0;
    for (int c : r.checks) s.m_checkEnabled[c] = 1;
    s.m_craneMaxDist.SetValue(r.step);
    for (CCrane& c : d.m_cranes) {
        c.AxisValue(1, 0)->SetValue(r.axles);
        for (int a = 0; a < 2; ++a) c.AxisValue(a, 13)->SetValue(r.buffer);  // Anpralllast in Trägerlängsrichtung
        c.m_phi[6].SetValue(1.25);
    }
}

double MaxAtX(const CResultSet& s, double x) { return RangeAtX(s, x).first; }
double MinAtX(const CResultSet& s, double x) { return RangeAtX(s, x).second; }

// ---- a continuous beam by the displacement method, for the hand values ----
// Euler-Bernoulli elements between the supports, the load points and the
// sections asked for; rigid supports; EI = 1 (the moments and reactions of a
// continuous beam of one section do not depend on it). Returns the moments
// at the sections and the reactions at the supports of the loads given (x,
// P downward) and of a uniform load q over the whole girder.
struct BeamResult {
    std::vector<double> moments, reactions;
};

BeamResult SolveBeam(double length, const std::vector<double>& supports, const std::vector<std::pair<double, double>>& loads,
                     double q, const std::vector<double>& sections) {
    std::vector<double> xs{0.0, length};
    for (double x : supports) xs.push_back(x);
    for (double x : sections) xs.push_back(x);
    for (const auto& l : loads)
        if (l.first >= 0.0 && l.first <= length) xs.push_back(l.first);
    std::sort(xs.begin(), xs.end());
    std::vector<double> nodes;
    for (double x : xs)
        if (nodes.empty() || x - nodes.back() > 1e-9) nodes.push_back(x);
    const size_t n = nodes.size(), N = 2 * n;
    auto node = [&](double x) {
        size_t best = 0;
        for (size_t i = 1; i < n; ++i)
            if (std::fabs(nodes[i] - x) < std::fabs(nodes[best] - x)) best = i;
        return best;
    };
    std::vector<double> K(N * N, 0.0), F(N, 0.0);
    // Element stiffness (w, theta per node; w upward) and the fixed-end
    // forces of q (downward).
    for (size_t e = 0; e + 1 < n; ++e) {
        const double l = nodes[e + 1] - nodes[e];
        const double k[4][4] = {{12 / (l * l * l), 6 / (l * l), -12 / (l * l * l), 6 / (l * l)},
                                {6 / (l * l), 4 / l, -6 / (l * l), 2 / l},
                                {-12 / (l * l * l), -6 / (l * l), 12 / (l * l * l), -6 / (l * l)},
                                {6 / (l * l), 2 / l, -6 / (l * l), 4 / l}};
        const size_t dof[4] = {2 * e, 2 * e + 1, 2 * e + 2, 2 * e + 3};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) K[dof[i] * N + dof[j]] += k[i][j];
        const double fe[4] = {-q * l / 2, -q * l * l / 12, -q * l / 2, q * l * l / 12};
        for (int i = 0; i < 4; ++i) F[dof[i]] += fe[i];
    }
    for (const auto& l : loads)
        if (l.first >= 0.0 && l.first <= length) F[2 * node(l.first)] -= l.second;
    std::vector<bool> fixed(N, false);
    for (double x : supports) fixed[2 * node(x)] = true;
    // Gaussian elimination on the free degrees of freedom.
    std::vector<size_t> freeDof;
    for (size_t i = 0; i < N; ++i)
        if (!fixed[i]) freeDof.push_back(i);
    const size_t m = freeDof.size();
    std::vector<double> A(m * m), b(m);
    for (size_t i = 0; i < m; ++i) {
        b[i] = F[freeDof[i]];
        for (size_t j = 0; j < m; ++j) A[i * m + j] = K[freeDof[i] * N + freeDof[j]];
    }
    for (size_t c = 0; c < m; ++c) {
        size_t p = c;
        for (size_t r = c + 1; r < m; ++r)
            if (std::fabs(A[r * m + c]) > std::fabs(A[p * m + c])) p = r;
        for (size_t j = 0; j < m; ++j) std::swap(A[c * m + j], A[p * m + j]);
        std::swap(b[c], b[p]);
        for (size_t r = c + 1; r < m; ++r) {
            const double f = A[r * m + c] / A[c * m + c];
            for (size_t j = c; j < m; ++j) A[r * m + j] -= f * A[c * m + j];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> u(N, 0.0), y(m);
    for (size_t c = m; c-- > 0;) {
        double s = b[c];
        for (size_t j = c + 1; j < m; ++j) s -= A[c * m + j] * y[j];
        y[c] = s / A[c * m + c];
    }
    for (size_t i = 0; i < m; ++i) u[freeDof[i]] = y[i];
    BeamResult out;
    // The moment at a node from the element on its right (or its left at the
    // girder's end), sagging positive: M = -(end moment at the element's
    // start) with the fixed-end moment of q.
    for (double x : sections) {
        const size_t i = node(x);
        const size_t e = i + 1 < n ? i : i - 1;
        const double l = nodes[e + 1] - nodes[e];
        const double* ue = &u[2 * e];
        const double m1 = 6 / (l * l) * ue[0] + 4 / l * ue[1] - 6 / (l * l) * ue[2] + 2 / l * ue[3] + q * l * l / 12;
        const double m2 = 6 / (l * l) * ue[0] + 2 / l * ue[1] - 6 / (l * l) * ue[2] + 4 / l * ue[3] - q * l * l / 12;
        out.moments.push_back(e == i ? -m1 : m2);
    }
    // Reactions: the residual of the support's vertical equation.
    for (double x : supports) {
        const size_t d0 = 2 * node(x);
        double r = -F[d0];
        for (size_t j = 0; j < N; ++j) r += K[d0 * N + j] * u[j];
        out.reactions.push_back(r);
    }
    return out;
}

}  // namespace

// A single span of 6 m that is part of a longer runway: the crane (two
// axles 4.5 m apart) travels on over both ends (buffer distances -4.5 m on
// either side). The largest moment at midspan stands with one wheel there
// and the other on the neighbouring girder (influence line of the midspan
// moment xi / 2, at most 1.5; a wheel beyond the end adds nothing):
//   My,Ed = 1.35 (g L² / 8 + P L / 4) = 1.35 (5.267 + 52.50) = 77.99 kNm.
// Kept on the girder (buffer distances 0, the runway's end), both wheels
// stand on it: a wheel at a in [0, 1.5] and one at a + 4.5 give
// P (a / 2 + (1.5 - a) / 2) = 0.75 P at midspan whatever a:
//   My,Ed = 1.35 (5.267 + 26.25) = 42.55 kNm.
TEST_F(CraneTravelEnds, RunwayGoingOnBeyondTheGirder) {
    struct Case {
        double buffer;
        double my;
        const char* says;
    };
    const double g = kG * kSpan * kSpan / 8;
    for (const Case& k : {Case{-4.5, 1.35 * (g + kP * kSpan / 4), "setzt sich über beide Trägerenden hinaus fort"},
                          Case{0.0, 1.35 * (g + 0.75 * kP), "Die Krane bleiben auf diesem Träger"}}) {
        SCOPED_TRACE(k.buffer);
        Runway r;
        r.fields = {kSpan};
        r.supported = {true, true};
        r.left = r.right = k.buffer;
        r.axles = 4.5;
        const Calculated c = Calculate([&](CModuleData& d) { MakeGeneralRunway(d, r); });
        const CResultSet* my = FindSet(c, "Tragsicherheit S/V\\Schnittgrößen\\My");
        ASSERT_NE(my, nullptr) << c.out;
        EXPECT_NEAR(MaxAtX(*my, kSpan / 2), k.my, 0.005 * k.my);
        // The console and the output page say the travel range used where
        // it is not the girder's length; the report says it always.
        if (k.buffer == 0.0) continue;
        const std::string range = "Fahrbereich der Krane (äußere Achsen): x = " +
                                  winsys::FormatDoubleC("%.2f", k.buffer) + " m bis " +
                                  winsys::FormatDoubleC("%.2f", kSpan - k.buffer) + " m.";
        EXPECT_NE(c.out.find(range), std::string::npos) << c.out;
        EXPECT_NE(c.out.find(k.says), std::string::npos) << c.out;
        EXPECT_NE(c.message.find(range), std::string::npos) << c.message;
        // No wheel beyond the girder reaches the kernel.
        EXPECT_EQ(c.out.find("außerhalb des Trägers"), std::string::npos) << c.out;
    }
}

// The buffer force (EN 1991-3 2.11.1, Table 2.2 group 9) of a crane at
// either end of a span of 6 m with cantilevers of 1.2 m (left) and 1.5 m
// (right), buffers 0.3 m and 0.4 m from the tips: HB = 1.25 x 20 = 25 kN per
// wheel along the girder, toward the end stop the crane runs into, at the
// top of the girder (no rail: e = h / 2 = 0.15 m above the axis), with the
// group's wheel loads P = 35 kN (accidental check, all factors 1.0).
// Only the outer wheel stands on the cantilever (the other 2.5 m inside);
// at the cantilever's root the force pulling the top toward the tip hogs:
//   left  (wheel at 0.3):  My = -(g 1.2² / 2 + 0.9 P + 0.15 HB)
//                             = -(0.843 + 31.50 + 3.75) = -36.09 kNm,
//   right (wheel at 8.3):  My = -(g 1.5² / 2 + 1.1 P + 0.15 HB)
//                             = -(1.317 + 38.50 + 3.75) = -43.57 kNm.
TEST_F(CraneTravelEnds, BufferForceTowardTheStopAtBothEnds) {
    Runway r;
    r.fields = {1.2, kSpan, kCantilever};
    r.supported = {false, true, true, false};
    r.left = 0.3;
    r.right = kBuffer;
    r.buffer = 20.0;
    r.checks = {1};
    const Calculated c = Calculate([&](CModuleData& d) { MakeGeneralRunway(d, r); });
    const double HB = 1.25 * 20.0, e = 0.15;
    const CResultSet* my = FindSet(c, "Tragsicherheit A\\Schnittgrößen\\My");
    ASSERT_NE(my, nullptr) << c.out;
    const double left = -(kG * 1.2 * 1.2 / 2 + 0.9 * kP + e * HB);
    const double right = -(kG * kCantilever * kCantilever / 2 + 1.1 * kP + e * HB);
    EXPECT_NEAR(MinAtX(*my, 1.2), left, 0.01 * std::fabs(left));
    EXPECT_NEAR(MinAtX(*my, 1.2 + kSpan), right, 0.01 * std::fabs(right));
}

// Two cranes on a span of 6 m, the accidental check alone: one crane runs
// into its end stop (buffer force HB = 1.25 x 0.8 = 1.0 kN per wheel, with
// its group's wheel loads Qc + Qh = P = 35 kN, EN 1991-3 Table 2.2 group
// 9), the other stands beside it in operation, an accompanying crane action
// with psi1 = 0.9 (EN 1990 6.11b, EN 1991-3 Table A.2; its largest ultimate
// wheel load phi1 Qc + phi2 Qh = Pu, group 1; all partial factors 1.0).
// The span holds one position: crane 1 at the left stop (wheels at 0 and
// 2.5), crane 2 closed up 1 m behind it (wheels at 3.5 and 6.0). The
// reaction at A, influence line 1 - x / 6, with crane 1 or crane 2
// colliding:
//   Az = g L / 2 + P (1 + 3.5 / 6) + 0.9 Pu (2.5 / 6)   (crane 1 collides)
//   Az = g L / 2 + 0.9 Pu (1 + 3.5 / 6) + P (2.5 / 6)   (crane 2 collides)
//   phi2 = 1.0, Pu = 35 kN: 3.511 + 55.417 + 13.125 = 72.05 kN (crane 1),
//   phi2 = 1.2, Pu = 40 kN: 3.511 + 57.000 + 14.583 = 75.09 kN (crane 2),
// the buffer forces' couples (2 x 1.0 x 0.15 kNm) changing it by 0.05 kN
// at most. A crane in operation beside its own collision would add 0.9 Pu
// (1 + 3.5 / 6) more; the other crane left out gives 58.93 kN. The
// reactions the position keeps for the supports are characteristic, every
// action of the state with 1.0 (EN 1990 6.14b): 73.51 and 81.43 kN; both
// cranes in operation without a collision (83.51 kN with Pu = 40 kN) are a
// state of the ultimate check, not of this one.
TEST_F(CraneTravelEnds, TheOtherCraneAccompaniesACollision) {
    for (const double phi2 : {1.0, 1.2}) {
        SCOPED_TRACE(phi2);
        Runway r;
        r.fields = {kSpan};
        r.supported = {true, true};
        r.cranes = 2;
        r.buffer = 0.8;
        r.checks = {1};
        const Calculated c = Calculate([&](CModuleData& d) {
            MakeGeneralRunway(d, r);
            for (CCrane& k : d.m_cranes) k.m_phi[1].SetValue(phi2);
        });
        const double pu = 10.0 + phi2 * 25.0;
        const double g = kG * kSpan / 2, near = 1.0 + 3.5 / kSpan, far = 2.5 / kSpan;
        auto reaction = [&](double psi) { return g + std::max(kP * near + psi * pu * far, psi * pu * near + kP * far); };
        // The summary's design value: "Az max  72.10  kN ..." of the check.
        const size_t check = c.out.find("Tragsicherheit A\t");
        ASSERT_NE(check, std::string::npos) << c.out;
        const size_t az = c.out.find("Az max\t", check);
        ASSERT_NE(az, std::string::npos) << c.out;
        EXPECT_NEAR(std::stod(c.out.substr(az + 7)), reaction(0.9), 0.15) << c.out;
        const CResultSet* characteristic = FindSet(c, "Tragsicherheit A\\Auflagerreaktion\\Az");
        ASSERT_NE(characteristic, nullptr) << c.out;
        EXPECT_NEAR(MaxAtX(*characteristic, 0.0), reaction(1.0), 0.15);
    }
}

// The crab's buffer force (EN 1991-3 2.11.2: the crab runs into its end
// stop on either side of the bridge) acts either way across the girder:
// 1.25 x 4 kN = 5 kN per wheel (load group 9, phi7 = 1.25), one crane on a
// span of 6 m. The lateral reaction at A, influence line 1 - x / 6, is
// largest with the crane at the left stop (wheels at 0 and 2.5):
//   Ay = +-5 (1 + 3.5 / 6) = +-7.917 kN,
// the largest and the smallest (before, the smallest was 0: the force
// acted one way only).
TEST_F(CraneTravelEnds, TheCrabsBufferForceActsEitherWayAcross) {
    Runway r;
    r.fields = {kSpan};
    r.supported = {true, true};
    r.buffer = 0.8;
    r.checks = {1};
    const Calculated c = Calculate([&](CModuleData& d) {
        MakeGeneralRunway(d, r);
        for (int a = 0; a < 2; ++a) d.m_cranes[0].AxisValue(a, 14)->SetValue(4.0);  // Anpralllast in Trägerquerrichtung
    });
    const CResultSet* ay = FindSet(c, "Tragsicherheit A\\Auflagerreaktion\\Ay");
    ASSERT_NE(ay, nullptr) << c.out;
    const double want = 5.0 * (1.0 + 3.5 / kSpan);
    EXPECT_NEAR(MaxAtX(*ay, 0.0), want, 0.01 * want);
    EXPECT_NEAR(MinAtX(*ay, 0.0), -want, 0.01 * want);
}

// A travel range as long as the crane (a span of 6 m, buffers 0 and 3.5 m:
// the one position has the axles at 0 and 2.5 m, the crane's centre in the
// middle of the range) touches both end stops: the buffer force HB = 1.25 x
// 20 = 25 kN per wheel acts toward either. The girder is held along at A:
//   Ax = +-2 x 25 = +-50 kN
// (before, only the force toward the right stop: Ax min 0). A range 0.1 m
// longer has two positions, one in each half: the same +-50 kN.
TEST_F(CraneTravelEnds, ACraneInTheMiddleOfItsRangeRunsIntoEitherStop) {
    for (const double right : {3.5, 3.4}) {
        SCOPED_TRACE(right);
        Runway r;
        r.fields = {kSpan};
        r.supported = {true, true};
        r.right = right;
        r.buffer = 20.0;
        r.checks = {1};
        const Calculated c = Calculate([&](CModuleData& d) { MakeGeneralRunway(d, r); });
        const CResultSet* ax = FindSet(c, "Tragsicherheit A\\Auflagerreaktion\\Ax");
        ASSERT_NE(ax, nullptr) << c.out;
        EXPECT_NEAR(MaxAtX(*ax, 0.0), 50.0, 0.05);
        EXPECT_NEAR(MinAtX(*ax, 0.0), -50.0, 0.05);
    }
}

// Four spans of 6 m with two cranes at the step of the template (0.5 m):
// the envelopes' extremes lie between the step's positions. The hand
// values: every position of the two cranes on a grid of 0.05 m (each
// crane's axles within the girder, the second at least s + 1 m behind the
// first), the influence ordinates of the continuous beam (displacement
// method above) under the four wheels, each crane counted where it makes
// the value more extreme (the cranes are variable actions, EN 1990 6.4.3.2),
// with 1.35 (EN 1991-3 A.1) and the self weight with 1.35 where it adds,
// 1.0 where it relieves (EN 1990 Table A1.2(B)): the smallest moment at
// each midspan. The smallest reaction (uplift) at each support is exported
// as a characteristic value: G + Q with all factors 1.0.
TEST_F(CraneTravelEnds, ExtremesBetweenTheStepsPositions) {
    const int spans = 4;
    Runway r;
    r.fields.assign(spans, kSpan);
    r.supported.assign(spans + 1, true);
    r.cranes = 2;
    const double length = spans * kSpan;
    std::vector<double> supports, mids;
    for (int i = 0; i <= spans; ++i) supports.push_back(i * kSpan);
    for (int i = 0; i < spans; ++i) mids.push_back(i * kSpan + kSpan / 2);

    // Influence lines on a grid of 0.05 m, and the self weight's values.
    const double h = 0.05;
    const int G = static_cast<int>(std::lround(length / h));
    std::vector<BeamResult> line(static_cast<size_t>(G) + 1);
    for (int i = 0; i <= G; ++i) line[static_cast<size_t>(i)] = SolveBeam(length, supports, {{i * h, 1.0}}, 0.0, mids);
    const BeamResult self = SolveBeam(length, supports, {}, kG, mids);
    const size_t Q = mids.size() + supports.size();
    auto ordinate = [&](int i, size_t q) {
        const BeamResult& b = line[static_cast<size_t>(i)];
        return q < mids.size() ? b.moments[q] : b.reactions[q - mids.size()];
    };
    // One crane with its centre at grid point j: P at j -/+ 25 (2.5 m).
    const int half = static_cast<int>(std::lround(kAxles / 2 / h));
    const int lo = half, hi = G - half;
    const int apart = static_cast<int>(std::lround((kAxles + 1.0) / h));
    std::vector<double> least(Q, 0.0), characteristic(Q, 0.0);
    for (size_t q = 0; q < Q; ++q) {
        std::vector<double> crane(static_cast<size_t>(G) + 1, 0.0);
        for (int j = lo; j <= hi; ++j) crane[static_cast<size_t>(j)] = std::min(0.0, kP * (ordinate(j - half, q) + ordinate(j + half, q)));
        double best = 0.0;
        for (int j0 = lo; j0 <= hi; ++j0)
            for (int j1 = j0 + apart; j1 <= hi; ++j1)
                best = std::min(best, crane[static_cast<size_t>(j0)] + crane[static_cast<size_t>(j1)]);
        const double g = q < mids.size() ? self.moments[q] : self.reactions[q - mids.size()];
        least[q] = (g > 0 ? 1.0 : 1.35) * g + 1.35 * best;
        characteristic[q] = g + best;
    }

    const Calculated c = Calculate([&](CModuleData& d) { MakeGeneralRunway(d, r); });
    const CResultSet* my = FindSet(c, "Tragsicherheit S/V\\Schnittgrößen\\My");
    ASSERT_NE(my, nullptr) << c.out;
    for (size_t i = 0; i < mids.size(); ++i) {
        SCOPED_TRACE(mids[i]);
        EXPECT_NEAR(MinAtX(*my, mids[i]), least[i], 0.01 * std::fabs(least[i]));
    }
    const char names[] = "ABCDE";
    for (size_t i = 0; i < supports.size(); ++i) {
        const std::string key = std::string(1, names[i]) + "_min_Az";
        SCOPED_TRACE(key);
        ASSERT_TRUE(c.exports.count(key)) << c.out;
        const double want = characteristic[mids.size() + i];
        EXPECT_NEAR(c.exports.at(key), want, 0.01 * std::fabs(want));
    }
}

}  // namespace travel_ends_host
