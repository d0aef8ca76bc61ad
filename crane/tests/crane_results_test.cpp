// Crane results after the superposition: node stresses, the envelope of the
// local wheel-load values, plate buckling per field and the extremal export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "crane/CraneOperations.h"
#include "crane/CraneResults.h"
#include "crane/tests/crane_fixture.h"
#include "module/CraneChoices.h"
#include "formula/Exports.h"
#include "platform/ferrum/plate_buckling.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/zevud.h"

using namespace crane_ids;

namespace {

// A work table of one load case over the fixed ids, nodes at x = 0, 1, ...
CResultTable ForcesTable(int nodes) {
    CResultTable t;
    t.Init(1, nodes, kFixedIds);
    for (int i = 0; i < nodes; ++i) t.m_xPos[static_cast<size_t>(i)] = i;
    return t;
}

// The stress-point block: per node the given coefficient groups.
void SetStressPoints(CModuleData& d, int nodes, const std::vector<double>& groups) {
    d.m_stressPoints = CResultTable();
    d.m_stressPoints.Init(1, nodes, static_cast<int32_t>(groups.size()));
    for (int i = 0; i < nodes; ++i)
        for (size_t k = 0; k < groups.size(); ++k)
            d.m_stressPoints.SetValue(0, i, static_cast<int32_t>(k), groups[k]);
}

}  // namespace

// The result codes of a run: every value of a check point and of a plate
// has its own code, up to the most check points the input takes. By hand:
// point u has the codes 13 + 8u .. 20 + 8u, plate p 1024 + 2p and 1025 + 2p,
// so 126 points (last code 13 + 8 * 125 + 7 = 1020) stay below the plates';
// a 127th point's "Interaktion" code 13 + 8 * 126 + 6 = 1027 is plate 1's
// largest shear stress (1025 + 2), the value a sweep of 200 extra points
// showed as an interaction of 46.
TEST(CraneResultCodes, CheckPointsKeepTheirCodesApartFromThePlates) {
    struct Case {
        int points;
        bool distinct;
    };
    const Case cases[] = {
        {crane_choices::kMostCheckPoints, true},
        {126, true},
        {127, false},
    };
    EXPECT_EQ(kMostPointsBelowPlateCodes, 126);
    for (const Case& c : cases) {
        const int plates = 5;
        const std::vector<int32_t> codes = ResultCodes(c.points, plates);
        ASSERT_EQ(codes.size(), static_cast<size_t>(PlateValue(c.points, plates)));
        std::vector<int32_t> own;  // the codes of the points and plates
        for (int32_t v = kFixedIds; v < PlateValue(c.points, plates); ++v) own.push_back(codes[static_cast<size_t>(v)]);
        EXPECT_EQ(own.front(), 13);
        EXPECT_EQ(codes[static_cast<size_t>(PlateValue(c.points, 0))], 1024);
        std::sort(own.begin(), own.end());
        EXPECT_EQ(std::adjacent_find(own.begin(), own.end()) == own.end(), c.distinct) << c.points << " points";
    }
    const std::vector<int32_t> beyond = ResultCodes(127, 5);
    EXPECT_EQ(beyond[static_cast<size_t>(PointValue(126, 6))], 1027);
    EXPECT_EQ(beyond[static_cast<size_t>(PlateValue(127, 1) + 1)], 1027);
}

TEST(CraneNodeStresses, NormalAndShearStressFromTheUnitStresses)
{
    CModuleData d;
    // One stress point: e0 = 0.02 cm⁻² (1/A), e1 = 0.001 cm⁻³ (z/Iy): N = 100
    // kN, My = 40 kNm = 4000 kNcm: 0.02 x 100 + 0.001 x 4000 = 6 kN/cm² =
    // 60 N/mm². A second point with e1 = -0.004 and a shear coefficient
    // e5 = 0.05 cm⁻² (Vy): -0.004 x 4000 + 2 = -14 kN/cm², tau = 0.05 x 20 =
    // 1 kN/cm².
    SetStressPoints(d, 2, {0.02, 0.001, 0, 0, 0, 0, 0, 0.02, -0.004, 0, 0, 0, 0.05, 0});
    CResultTable t = ForcesTable(2);
    for (int i = 0; i < 2; ++i) {
        t.SetValue(0, i, kNormalForce, 100.0);
        t.SetValue(0, i, kNormalForce + 1, 20.0);
        t.SetValue(0, i, kNormalForce + 4, 40.0);
    }
    CalcNodeStresses(d, t, 0);
    EXPECT_NEAR(t.GetValue(0, 1, kMaxSigma), 60.0, 1e-9);
    EXPECT_NEAR(t.GetValue(0, 1, kMinSigma), -140.0, 1e-9);
    EXPECT_NEAR(t.GetValue(0, 1, kMaxTau), 10.0, 1e-9);

    // All stresses negative: the largest stays 0 (the extremes start at 0).
    SetStressPoints(d, 2, {0.02, 0.001, 0, 0, 0, 0, 0});
    CResultTable c = ForcesTable(2);
    c.SetValue(0, 0, kNormalForce, -100.0);
    CalcNodeStresses(d, c, 0);
    EXPECT_EQ(c.GetValue(0, 0, kMaxSigma), 0.0);
    EXPECT_NEAR(c.GetValue(0, 0, kMinSigma), -20.0, 1e-9);
}

TEST(CraneNodeStresses, NothingWithoutForcesStressIdsOrMatchingNodes)
{
    CModuleData d;
    SetStressPoints(d, 2, {0.02, 0, 0, 0, 0, 0, 0});
    struct Case {
        int nodes;
        int32_t absent;
    };
    for (const Case& k : {Case{3, -1}, Case{2, kNormalForce}, Case{2, kMinSigma}}) {
        CResultTable t;
        std::vector<int32_t> idx(kFixedIds, 0);
        if (k.absent >= 0) idx[static_cast<size_t>(k.absent)] = -1;
        t.m_valIdx = idx;
        t.Init(1, k.nodes, kFixedIds);
        for (int i = 0; i < k.nodes; ++i) t.SetValue(0, i, kNormalForce, 100.0);
        CalcNodeStresses(d, t, 0);
        for (int i = 0; i < k.nodes; ++i) EXPECT_EQ(t.GetValue(0, i, kMaxSigma), 0.0) << k.nodes << " " << k.absent;
    }
}

TEST(CraneEnvelope, LocalValuesTakeTheirLargestMagnitude)
{
    CModuleData d;
    d.m_notchCases.resize(2);
    d.m_notchCases[0].m_iPlace = 2;  // carries local wheel-load values
    d.m_notchCases[1].m_iPlace = 0;
    auto fill = [](CResultTable& t) {
        t.Init(2, 3, PointValue(2, 0));
        const double curve[3] = {-3, 2, 1};
        for (int u = 0; u < 2; ++u)
            for (int k : {2, 3})
                for (int slot : {0, 1}) t.SetRow(slot, PointValue(u, k), curve, 0, 1);
    };
    fill(d.m_craneResults[4]);
    for (CResultTable& f : d.m_fatResults) fill(f);
    ApplyMaxAbsEnvelope(d, 4);
    for (const CResultTable* t : {&d.m_craneResults[4], &d.m_fatResults[0], &d.m_fatResults[2]})
        for (int slot : {0, 1})
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(t->GetValue(slot, i, PointValue(0, 2)), -3.0);
                EXPECT_EQ(t->GetValue(slot, i, PointValue(0, 3)), -3.0);
            }
    // A point of kind 0 keeps its curves.
    EXPECT_EQ(d.m_craneResults[4].GetValue(1, 1, PointValue(1, 2)), 2.0);
    // Outside check 4 the fatigue tables stay.
    fill(d.m_craneResults[0]);
    fill(d.m_fatResults[1]);
    ApplyMaxAbsEnvelope(d, 0);
    EXPECT_EQ(d.m_craneResults[0].GetValue(0, 1, PointValue(0, 2)), -3.0);
    EXPECT_EQ(d.m_fatResults[1].GetValue(0, 1, PointValue(0, 2)), 2.0);
}

namespace {

// The exported values below "exports" as "path|varName|value|unit" lines.
void Collect(ZVELEM e, const std::string& path, std::vector<std::string>& out)
{
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        const std::string name = zevud::GetElementName(c);
        if (name == "folder") Collect(c, path + zevud::GetString(c, "desc") + "\\", out);
        else if (name == "value")
            out.push_back(path + "|" + zevud::GetString(c, "varName") + "|" +
                          winsys::FormatC("%g", ZEVUD_GetDouble(c, "val")) + "|" + zevud::GetString(c, "unit"));
    }
}

std::vector<std::string> Export(int check, int id, const std::vector<float>& triples, const std::vector<double>& xs)
{
    const ZVDOC doc = ZEVUD_CreateDoc("");
    ZVELEM exports = ZEVUD_AddChildElement(ZEVUD_GetRootElement(doc), "exports");
    CResultSet set;
    set.m_type = 3;
    set.m_data = triples;
    ExportExtremalValues(exports, check, id, set, xs, false);
    std::vector<std::string> out;
    Collect(exports, "", out);
    ZEVUD_CloseDoc(doc);
    return out;
}

// The descriptions of the exported values, in order.
void Descriptions(ZVELEM e, std::vector<std::string>& out)
{
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetElementName(c) == "value") out.push_back(zevud::GetString(c, "desc"));
        Descriptions(c, out);
    }
}

}  // namespace

TEST(CraneExtremalExport, OneLetterPerRestrainedSupport)
{
    const std::vector<double> xs = {0.0, 6.0, 14.0};
    // Az of check 1: max 5.0 at the second support.
    EXPECT_EQ(Export(1, 20, {0, 0, 0, 6, 5.0f, 0.002f, 14, 0.005f, -0.005f}, xs),
              (std::vector<std::string>{"Extremal\\Trag A\\B\\|B_max_Az|5|kN"}));
    // Ax of check 0 at the first support (0.02 exported); ids above 20 in kNm.
    EXPECT_EQ(Export(0, 18, {0, 0.02f, -1, 6, 0, 0}, xs),
              (std::vector<std::string>{"Extremal\\A\\|A_max_Ax|0.02|kN", "Extremal\\A\\|A_min_Ax|-1|kN"}));
    EXPECT_EQ(Export(2, 22, {14, 3, 0}, xs),
              (std::vector<std::string>{"Extremal\\Trag Prüflast\\C\\|C_max_My|3|kNm"}));
    // A first support without the component: the second is still "B".
    EXPECT_EQ(Export(0, 18, {0, 0, 0, 6, 2, 0}, xs), (std::vector<std::string>{"Extremal\\B\\|B_max_Ax|2|kN"}));
    // No export for check 3 or a value id that is no reaction.
    EXPECT_TRUE(Export(3, 20, {0, 5, 0}, xs).empty());
    EXPECT_TRUE(Export(0, 17, {0, 5, 0}, xs).empty());
    // The 27th restrained support is "AA".
    std::vector<double> many;
    for (int k = 0; k < 28; ++k) many.push_back(k);
    EXPECT_EQ(Export(0, 20, {26, 1, 0}, many), (std::vector<std::string>{"Extremal\\AA\\|AA_max_Az|1|kN"}));
    EXPECT_EQ(SupportLetters(26), "Z");
    EXPECT_EQ(SupportLetters(28), "AB");
    EXPECT_EQ(SupportLetters(52), "AZ");
    EXPECT_EQ(SupportLetters(53), "BA");
}

TEST(CraneExtremalExport, RestrainedSupportsAtTheFieldEnds)
{
    CModuleData d;
    cranetest::MakeGirder(d, 6.0);
    d.m_fieldLengths.emplace_back(8.0);
    d.m_supports.resize(3);
    d.m_supports[0].m_cz = CFormulaValue(-1.0);
    d.m_supports[2].m_cy = CFormulaValue(500.0);
    EXPECT_EQ(GetRestrainedSupportX(d), (std::vector<double>{0.0, 14.0}));
}

namespace {

// The girder of the fixture in one field of 8 m with the plate table sized
// for 3 plates and 3 checks; the web (plate 2) in check 0 with a normal
// stress state and a shear stress state.
struct BucklingGirder {
    CModuleData d;
    BucklingGirder()
    {
        cranetest::MakeGirder(d, 8.0);
        d.m_bucklFields = {1, 5};
        PrepareSteelCheckSections(d);
        d.m_bucklRes.Init(3, 3, {8.0});
        const double sigmaState[7] = {2, -100, -100, 20, 160, 0, 0};
        const double tauState[7] = {2, -20, -20, 150, 160, 0, 0};
        d.m_bucklRes.StoreSigma(2, -100.0, 4.0, sigmaState, 0, 0);
        d.m_bucklRes.StoreTau(2, 150.0, 1.0, tauState, 0, 0);
    }
    // The library's result for a state under the crane's first axle of
    // group `group`, its wheel load times gammaQ.
    FER_PlateBucklingResult Direct(const std::vector<double>& state, double gammaQ, int group = 0)
    {
        FER_VaduLocalInput in;
        FillVaduLocalInput(d.m_cranes[0], d, in, group, 0, 1);
        in.F *= gammaQ;
        in.Fneighbour *= gammaQ;
        FER_PlateBucklingResult r{};
        FER_hCalc_PlateBuckling_RedStress(d.m_steelSections.GetSteelCheckSectionHandle(state[0]), 5, 235.0,
                                          state.data(), 800.0, 0, 0, &in, nullptr, &r);
        return r;
    }
};

}  // namespace

TEST(CranePlateBuckling, GoverningStateAndFlangeInducedBuckling)
{
    BucklingGirder g;
    CalcPlateBuckling(g.d);
    const CPlateStressTable& t = g.d.m_bucklRes;
    const long e = t.Entry(0, 0, 2);
    // The wheel of check S/V carries gamma_Q = 1.35 (EN 1990 A1, DIN EN
    // 1991-3 NA: crane actions in the persistent design situation).
    const double fromSigma = g.Direct({4.0, 2, -100, -100, 20, 160, 0, 0}, 1.35).utilisation;
    const double fromTau = g.Direct({1.0, 2, -20, -20, 150, 160, 0, 0}, 1.35).utilisation;
    ASSERT_GT(fromTau, fromSigma);
    EXPECT_NEAR(t.m_util[static_cast<size_t>(e)], fromTau, 1e-12);
    EXPECT_EQ(t.m_maxFrom[static_cast<size_t>(e)], 1);
    // EN 1993-1-5 8 on the clear depth hw = 62.5 - 2.5 = 60 cm: hw/tw =
    // 50, Aw = 72, Afc = 75 cm²: 50 / (0.55 x 210000/235 x sqrt(72/75)) =
    // 0.10383.
    EXPECT_NEAR(t.m_utilFib[0], 0.10383, 0.00001);
    EXPECT_GT(t.m_utilFy[0], 0.0);
    // Checks whose groups the crane has none of, and plates never stored,
    // stay 0.
    EXPECT_EQ(t.m_util[static_cast<size_t>(t.Entry(0, 1, 2))], 0.0);
    EXPECT_EQ(t.m_util[static_cast<size_t>(t.Entry(0, 0, 0))], 0.0);
}

// The wheel over the web is the design wheel load of each ultimate check:
// the generated wheel load times the partial factor of the crane action in
// that check (Germany: S/V 1.35, A 1.0, test load 1.1), for the transverse
// stress and for the resistance F_Rd alike. The same 150 kN per wheel in
// group 1 (S/V), group 9 (A) and group 8 (test load); F_Rd does not depend
// on F, so utilFy = gamma_Q F_k / F_Rd.
TEST(CranePlateBuckling, WheelCarriesThePartialFactorOfEachCheck)
{
    BucklingGirder g;
    CCrane& crane = g.d.m_cranes[0];
    for (int a = 0; a < 2; ++a)
        for (int group : {7, 8}) cranetest::SetWheelLoad(crane, a, group, 2, 150.0);
    const double sigmaState[7] = {2, -100, -100, 20, 160, 0, 0};
    for (int c : {1, 2}) {
        g.d.m_craneSettings.m_checkEnabled[c] = 1;
        g.d.m_bucklRes.StoreSigma(2, -100.0, 4.0, sigmaState, c, 0);
    }
    CalcPlateBuckling(g.d);
    const CPlateStressTable& t = g.d.m_bucklRes;
    const std::vector<double> state = {4.0, 2, -100, -100, 20, 160, 0, 0};
    const FER_PlateBucklingResult characteristic = g.Direct(state, 1.0);
    ASSERT_GT(characteristic.utilFy, 0.0);
    struct Case {
        int check, group;
        double gammaQ;
    };
    for (const Case& c : {Case{1, 8, 1.0}, Case{2, 7, 1.1}}) {
        SCOPED_TRACE(c.check);
        const long e = t.Entry(0, c.check, 2);
        ASSERT_GE(e, 0);
        EXPECT_NEAR(t.m_utilFy[static_cast<size_t>(c.check)], c.gammaQ * characteristic.utilFy, 1e-9);
        EXPECT_NEAR(t.m_util[static_cast<size_t>(e)], g.Direct(state, c.gammaQ, c.group).utilisation, 1e-12);
    }
    EXPECT_NEAR(t.m_utilFy[0], 1.35 * characteristic.utilFy, 1e-9);
    // The design value governs: more than the characteristic wheel gives.
    EXPECT_GT(t.m_util[static_cast<size_t>(t.Entry(0, 2, 2))], g.Direct(state, 1.0, 7).utilisation);
}

// psi of the stored state: sigma_x at the web's two edges from the same
// node and combination. A web from z = -30 to +30 cm (wall line start at
// the top, z downwards) with 1/A = 1/150 cm⁻² and unit stresses z/Iy
// (Iy = 100 000 cm⁴), My = 300 kNm = 30 000 kNcm:
//   doubly symmetric, bending: top 10 x (-30/1e5 x 30 000) = -90, bottom
//   +90 N/mm²: psi = -1;
//   with N = -1500 kN: 10 x (-1500/150) = -100 more at both: -190 and -10,
//   psi = 10/190 = 0.05263;
//   mono-symmetric, the centroid 20 cm below the top and 40 cm above the
//   bottom: -60 and +120, psi = -120/60 = -2.
TEST(CranePlateBuckling, StressGradientOfTheStoredState)
{
    struct Case {
        const char* name;
        double zTop, zBottom, N, start, end, psi;
    };
    const Case cases[] = {
        {"doubly symmetric, bending", -30, 30, 0, -90, 90, -1.0},
        {"with a normal force", -30, 30, -1500, -190, -10, 10.0 / 190.0},
        {"mono-symmetric", -20, 40, 0, -60, 120, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleData d;
        cranetest::MakeGirder(d, 8.0);
        d.m_craneSettings.m_bBuckling = 1;
        d.m_numOfPlates = 3;
        d.m_bucklFields = {1, 5};
        // Two places of the web (plate 2), two faces each; a flange point.
        const double iy = 100000.0, area = 150.0;
        SetStressPoints(d, 1, {1 / area, c.zTop / iy, 0, 0, 0, 0, 0,   1 / area, c.zTop / iy, 0, 0, 0, 0, 0,
                               1 / area, c.zBottom / iy, 0, 0, 0, 0, 0, 1 / area, c.zBottom / iy, 0, 0, 0, 0, 0,
                               1 / area, -31 / iy, 0, 0, 0, 0, 0});
        d.m_stressPointPlate = {2, 2, 2, 2, 0};
        d.m_stressPointPlace = {0.0, 0.0, 1.0, 1.0, 0.5};
        CResultTable w;
        w.Init(1, 1, PlateValue(0, 3));
        w.m_xPos[0] = 3.0;
        w.SetValue(0, 0, kNormalForce, c.N);
        w.SetValue(0, 0, kNormalForce + 4, 300.0);
        // The plate's smallest stress as the kernel gives it, and a shear stress.
        w.SetValue(0, 0, PlateValue(0, 2), std::min(c.start, c.end));
        w.SetValue(0, 0, PlateValue(0, 2) + 1, 40.0);
        StoreGoverningPlateStresses(d, w, 0, 0, 0);
        const CPlateStressTable& t = d.m_bucklRes;
        const long e = t.Entry(0, 0, 2);
        ASSERT_GE(e, 0);
        for (const std::vector<double>* states : {&t.m_valSx, &t.m_valTau}) {
            const double* state = states->data() + static_cast<size_t>(e) * CPlateStressTable::kStateValues;
            EXPECT_NEAR(state[0], 3.0, 1e-12);
            EXPECT_NEAR(state[2], c.start, 1e-9);
            EXPECT_NEAR(state[3], c.end, 1e-9);
            const double compression = std::max(-state[2], -state[3]);
            EXPECT_NEAR(std::min(-state[2], -state[3]) / compression, c.psi, 1e-9);
            EXPECT_NEAR(state[4], 40.0, 1e-12);
        }
        EXPECT_NEAR(t.GetSigma(0, 2, 0), std::min(c.start, c.end), 1e-12);
    }
    // Without the places of the stress points the state keeps the plate's
    // smallest stress at both edges (uniform compression).
    CModuleData d;
    cranetest::MakeGirder(d, 8.0);
    d.m_craneSettings.m_bBuckling = 1;
    d.m_numOfPlates = 3;
    SetStressPoints(d, 1, {1 / 150.0, -30 / 1e5, 0, 0, 0, 0, 0});
    CResultTable w;
    w.Init(1, 1, PlateValue(0, 3));
    w.m_xPos[0] = 3.0;
    w.SetValue(0, 0, kNormalForce + 4, 300.0);
    w.SetValue(0, 0, PlateValue(0, 2), -90.0);
    StoreGoverningPlateStresses(d, w, 0, 0, 0);
    const double* state = d.m_bucklRes.m_valSx.data() +
                          static_cast<size_t>(d.m_bucklRes.Entry(0, 0, 2)) * CPlateStressTable::kStateValues;
    EXPECT_EQ(state[2], -90.0);
    EXPECT_EQ(state[3], -90.0);
}

// A node under a wheel is the end of two elements: the same moment on
// both, the shear on one side of the wheel far larger than on the other.
// Of equal normal stresses the state keeps the larger shear, whichever end
// comes first; of equal shear stresses the more compressed plate. Web of
// the case above (doubly symmetric, My = 300 kNm: -90 / +90 N/mm²).
TEST(CranePlateBuckling, EqualStressesKeepTheWorseState)
{
    for (bool largeFirst : {false, true}) {
        SCOPED_TRACE(largeFirst ? "larger shear first" : "larger shear second");
        CModuleData d;
        cranetest::MakeGirder(d, 8.0);
        d.m_craneSettings.m_bBuckling = 1;
        d.m_numOfPlates = 3;
        d.m_bucklFields = {1, 5};
        const double iy = 100000.0, area = 150.0;
        SetStressPoints(d, 4, {1 / area, -30 / iy, 0, 0, 0, 0, 0, 1 / area, 30 / iy, 0, 0, 0, 0, 0});
        d.m_stressPointPlate = {2, 2};
        d.m_stressPointPlace = {0.0, 1.0};
        CResultTable w;
        w.Init(1, 4, PlateValue(0, 3));
        // Nodes 0 and 1: the two ends at x = 3 (same moment, shear 5 and
        // 40); nodes 2 and 3: x = 0.5, no moment, shear 60, then the same
        // shear with a normal force of -1500 kN (-100 N/mm² at both edges).
        const double shear[2] = {largeFirst ? 40.0 : 5.0, largeFirst ? 5.0 : 40.0};
        const double N[2] = {largeFirst ? -1500.0 : 0.0, largeFirst ? 0.0 : -1500.0};
        for (int i = 0; i < 2; ++i) {
            w.m_xPos[i] = 3.0;
            w.SetValue(0, i, kNormalForce + 4, 300.0);
            w.SetValue(0, i, PlateValue(0, 2), -90.0);
            w.SetValue(0, i, PlateValue(0, 2) + 1, shear[i]);
            w.m_xPos[2 + i] = 0.5;
            w.SetValue(0, 2 + i, kNormalForce, N[i]);
            w.SetValue(0, 2 + i, PlateValue(0, 2), N[i] < 0 ? -50.0 : -1.0);  // above -90: no normal-stress state
            w.SetValue(0, 2 + i, PlateValue(0, 2) + 1, 60.0);
        }
        StoreGoverningPlateStresses(d, w, 0, 0, 0);
        const CPlateStressTable& t = d.m_bucklRes;
        const size_t e = static_cast<size_t>(t.Entry(0, 0, 2)) * CPlateStressTable::kStateValues;
        EXPECT_NEAR(t.m_valSx[e + 0], 3.0, 1e-12);
        EXPECT_NEAR(t.m_valSx[e + 2], -90.0, 1e-9);
        EXPECT_NEAR(t.m_valSx[e + 4], 40.0, 1e-12);
        EXPECT_NEAR(t.m_valTau[e + 0], 0.5, 1e-12);
        EXPECT_NEAR(t.m_valTau[e + 2], -100.0, 1e-9);
        EXPECT_NEAR(t.m_valTau[e + 3], -100.0, 1e-9);
        EXPECT_NEAR(t.m_valTau[e + 4], 60.0, 1e-12);
    }
}

TEST(CranePlateBuckling, DisabledPlateIsNotChecked)
{
    BucklingGirder g;
    g.d.m_bucklRes.m_plateEnabled[2] = 0;
    CalcPlateBuckling(g.d);
    for (double u : g.d.m_bucklRes.m_util) EXPECT_EQ(u, 0.0);
    EXPECT_EQ(g.d.m_bucklRes.m_utilFib[0], 0.0);
}

TEST(CranePlateBuckling, CurvesPerEnabledPlateTwoPointsPerField)
{
    CModuleData d;
    d.m_craneSettings.m_checkEnabled[0] = 1;
    d.m_craneSettings.m_checkEnabled[1] = 0;
    CPlateStressTable& t = d.m_bucklRes;
    ASSERT_TRUE(t.Init(3, 3, {6.0, 8.0}));
    t.m_plateEnabled = {1, 0, 1};
    t.m_util[static_cast<size_t>(t.Entry(0, 0, 0))] = 0.5;
    t.m_util[static_cast<size_t>(t.Entry(1, 0, 0))] = 0.8;
    t.m_util[static_cast<size_t>(t.Entry(0, 0, 2))] = 0.9;
    t.m_util[static_cast<size_t>(t.Entry(0, 0, 1))] = 7.0;  // a plate not enabled
    t.m_utilFib[3] = 0.25;                                   // field 1, check 0
    std::vector<CResultSet> list;
    AddPlateBucklingResults(d, 0, list);
    std::vector<std::string> titles;
    for (const CResultSet& r : list) titles.push_back(r.m_strTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"Tragsicherheit S/V\\Beulen\\Blech-1\\Ausnutzung",
                                                "Tragsicherheit S/V\\Beulen\\Blech-3\\Ausnutzung",
                                                "Tragsicherheit S/V\\Beulen\\Ausnutzung",
                                                "Tragsicherheit S/V\\Beulen\\Durch Flansch induziertes Beulen",
                                                "Tragsicherheit S/V\\Beulen\\Quetschgrenze"}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].m_data, (std::vector<float>{0, 0.5f, 6, 0.5f, 6, 0.8f, 14, 0.8f}));
    EXPECT_EQ(list[0].m_nDigits, 2);
    EXPECT_EQ(list[0].m_strName, "Ausnutzung");
    EXPECT_EQ(list[2].m_data, (std::vector<float>{0, 0.9f, 6, 0.9f, 6, 0.8f, 14, 0.8f}));
    EXPECT_EQ(list[3].m_data, (std::vector<float>{0, 0, 6, 0, 6, 0.25f, 14, 0.25f}));
    // A check that is not enabled, and check 3, get none.
    list.clear();
    AddPlateBucklingResults(d, 1, list);
    d.m_craneSettings.m_checkEnabled[3] = 1;
    AddPlateBucklingResults(d, 3, list);
    EXPECT_TRUE(list.empty());
}

// The exported reactions are characteristic values (the characteristic
// combinations of the check), and with the reactions reduced their dynamic
// factors were reduced by 0.1: each description says so, and still begins
// with "max" or "min" for the load take-over.
TEST(CraneExtremalExport, DescriptionsSayWhatTheValuesAre)
{
    struct Case {
        bool reduced;
        std::vector<std::string> descriptions;
    } const cases[] = {
        {false, {"max Az (charakteristisch)", "min Az (charakteristisch)"}},
        {true, {"max Az (charakteristisch, φ − 0,1)", "min Az (charakteristisch, φ − 0,1)"}},
    };
    for (const Case& k : cases) {
        const ZVDOC doc = ZEVUD_CreateDoc("");
        ZVELEM exports = ZEVUD_AddChildElement(ZEVUD_GetRootElement(doc), "exports");
        CResultSet set;
        set.m_type = 3;
        set.m_data = {0, 80.0f, -4.0f};
        ExportExtremalValues(exports, 0, 20, set, {0.0}, k.reduced);
        std::vector<std::string> got;
        Descriptions(exports, got);
        EXPECT_EQ(got, k.descriptions) << k.reduced;
        ZEVUD_CloseDoc(doc);
    }
}
