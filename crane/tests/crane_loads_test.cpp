// A crane's load groups, axle geometry and the loads it puts on the girder.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "crane/CraneOperations.h"
#include "crane_fixture.h"
#include "platform/ferrum/ferrum.h"

namespace {

using cranetest::MakeGirder;
using cranetest::SetWheelLoad;

TEST(CraneLoads, GroupRelevance) {
    CModuleData d;
    MakeGirder(d, 10.0);
    CCrane& c = d.m_cranes[0];
    // Group 0 carries 150 kN (check 0); group 12 gets 0.0002 (above 0.0001),
    // group 3 only 0.0001 (no load).
    SetWheelLoad(c, 1, 12, 0, 0.0002);
    SetWheelLoad(c, 0, 3, 1, -0.0001);
    struct Case {
        const char* name;
        int group, check, secondBeam, checkEnabled0;
        bool relevant;
    };
    const Case cases[] = {
        {"own check", 0, 0, 1, 1, true},
        {"any check", 0, -1, 1, 1, true},
        {"other check", 0, 3, 1, 1, false},
        {"check off", 0, 0, 1, 0, false},
        {"load 0.0001 is none", 3, 0, 1, 1, false},
        {"no generated value", 5, -1, 1, 1, false},
        {"group 12 with second girder", 12, 3, 1, 1, true},
        {"group 12 without second girder", 12, 3, 0, 1, false},
        {"group out of range", 19, -1, 1, 1, false},
    };
    for (const Case& k : cases) {
        d.m_craneSettings.m_bSecondBeam = k.secondBeam;
        d.m_craneSettings.m_checkEnabled[0] = k.checkEnabled0;
        EXPECT_EQ(c.IsLoadGroupRelevant(d, k.group, k.check), k.relevant) << k.name;
    }
    // The generator kind of the fatigue group: 15 only with the horizontal forces.
    d.m_craneSettings.m_horizontalFatForce = 0;
    EXPECT_EQ(c.GetGeneratorKind(18), 14);
    d.m_craneSettings.m_horizontalFatForce = 1;
    EXPECT_EQ(c.GetGeneratorKind(18), 15);
}

TEST(CraneLoads, AxleSpanSumsAndShiftToResultant) {
    CModuleData d;
    MakeGirder(d, 10.0, 4.0, 1.0);
    CCrane& c = d.m_cranes[0];
    EXPECT_DOUBLE_EQ(c.GetAxisSpan(), 4.0);  // axle 0's gap to the crane in front does not count
    EXPECT_DOUBLE_EQ(c.GetAxisOffset(0), -2.0);
    EXPECT_DOUBLE_EQ(c.GetAxisOffset(1), 2.0);
    // Axle 0: 10 + 20 = 30 kN, axle 1: 5 + 10 = 15 kN; h = 4/2 = 2 m.
    c.AxisValue(0, 1)->SetValue(10.0);
    c.AxisValue(0, 3)->SetValue(20.0);
    c.AxisValue(1, 1)->SetValue(5.0);
    c.AxisValue(1, 3)->SetValue(10.0);
    double s1 = -1, s3 = -1;
    c.SumMaxWheelLoads(s1, s3);
    EXPECT_DOUBLE_EQ(s1, 15.0);
    EXPECT_DOUBLE_EQ(s3, 30.0);
    // x + (h - h s1/s0) f: (2 - 2 x 15/30) = 1, f = 1 for m = 1, 1/3 for m = 2.
    EXPECT_DOUBLE_EQ(c.ShiftToResultant(5.0, 1), 6.0);
    EXPECT_DOUBLE_EQ(c.ShiftToResultant(5.0, 2), 5.0 + 1.0 / 3.0);
    // Equal loads: no shift; no load on the first axle: no shift.
    c.AxisValue(1, 1)->SetValue(10.0);
    c.AxisValue(1, 3)->SetValue(20.0);
    EXPECT_DOUBLE_EQ(c.ShiftToResultant(5.0, 1), 5.0);
    c.AxisValue(0, 1)->SetValue(0.00005);
    c.AxisValue(0, 3)->SetValue(0.0);
    EXPECT_DOUBLE_EQ(c.ShiftToResultant(5.0, 1), 5.0);
    // One axle: no span, no shift.
    c.m_numOfAxis = 1;
    c.SetAxisCount();
    EXPECT_DOUBLE_EQ(c.GetAxisSpan(), 0.0);
    EXPECT_DOUBLE_EQ(c.ShiftToResultant(5.0, 1), 5.0);
}

// A crane accelerates and brakes, and skews, either way (EN 1991-3 2.7): a
// group with horizontal forces is a second load case with them reversed
// (named "-H"), an alternative of the same crane action; the vertical
// forces stay. Accidental groups (whose action takes all its load cases at
// once) and groups without horizontal forces get none.
TEST(CraneLoads, AppendCraneLoadsFollowTheAxles) {
    CModuleData d;
    MakeGirder(d, 10.0, 4.0, 0.0);
    CCrane& c = d.m_cranes[0];
    // Group 1: Hy 12 kN and Hx 3 kN on axle 1 only; accidental group 8:
    // 30 kN vertical and 5 kN across on axle 0; group 10 (serviceability)
    // is not in the mask.
    SetWheelLoad(c, 1, 1, 1, 12.0);
    SetWheelLoad(c, 1, 1, 0, 3.0);
    SetWheelLoad(c, 0, 8, 2, 30.0);
    SetWheelLoad(c, 0, 8, 1, 5.0);
    SetWheelLoad(c, 0, 10, 2, 99.0);
    for (int r = 3; r <= 8; ++r) SetWheelLoad(c, 0, 0, r, 0.9);
    std::vector<CLoadDef> loads;
    std::vector<std::string> names;
    std::vector<double> ratios;
    int next = 4;
    d.m_craneSettings.m_bDecReactions = 0;
    AppendCraneLoads(d, 0, loads, CCrane::CLASS_ULS | CCrane::CLASS_ACCIDENTAL, 3, next, names, ratios, 1.5, -3.0);
    struct Expect {
        const char* offset;
        int direction, lc, lcGen;
        double value;
        const char* desc;
    };
    // Every group's axles stand at -2.000 and +2.000 about the crane's x.
    const Expect e[] = {
        {"pos0+-2.000", 2, 3, 4, 150.0, "K1.ULS1"},    {"pos0+2.000", 2, 3, 4, 150.0, "K1.ULS1"},
        {"pos0+2.000", 0, 3, 5, 3.0, "K1.ULS2"},       {"pos0+2.000", 1, 3, 5, 12.0, "K1.ULS2"},
        {"pos0+2.000", 0, 3, 6, -3.0, "K1.ULS2-H"},    {"pos0+2.000", 1, 3, 6, -12.0, "K1.ULS2-H"},
        {"pos0+-2.000", 1, 2, 7, 5.0, "K1.ACC9"},      {"pos0+-2.000", 2, 2, 7, 30.0, "K1.ACC9"},
        // The force across acts either way (the crab's buffer force,
        // EN 1991-3 2.11.2): the group's twin in an accidental action of
        // its own.
        {"pos0+-2.000", 1, 7, 8, -5.0, "K1.ACC9-H"},   {"pos0+-2.000", 2, 7, 8, 30.0, "K1.ACC9-H"},
    };
    ASSERT_EQ(loads.size(), std::size(e));
    for (size_t i = 0; i < std::size(e); ++i) {
        SCOPED_TRACE(i);
        const CLoadDef& l = loads[i];
        EXPECT_EQ(l.m_offset.GetFormula(), e[i].offset);
        EXPECT_EQ(l.m_iDirection, e[i].direction);
        EXPECT_EQ(l.m_iLoadCase, e[i].lc);
        EXPECT_EQ(l.m_LCGen.m_strText, std::to_string(e[i].lcGen));
        EXPECT_DOUBLE_EQ(l.m_val[0].GetValue(), e[i].value);
        EXPECT_EQ(l.m_strDesc, e[i].desc);
        EXPECT_EQ(l.m_iLoadType, LOAD_POINT_FORCE_MOMENT);
        EXPECT_EQ(l.m_bHasDirection, 1);
        EXPECT_DOUBLE_EQ(l.m_ey.GetValue(), 1.5);
        EXPECT_DOUBLE_EQ(l.m_ez.GetValue(), -3.0);
    }
    EXPECT_EQ(next, 9);
    EXPECT_EQ(names, (std::vector<std::string>{"K1.ULS1", "K1.ULS2", "K1.ULS2-H", "K1.ACC9", "K1.ACC9-H"}));
    EXPECT_EQ(c.m_loadCaseNr[0], 4);
    EXPECT_EQ(c.m_mirrorLoadCaseNr[0], -1);
    EXPECT_EQ(c.m_loadCaseNr[1], 5);
    EXPECT_EQ(c.m_mirrorLoadCaseNr[1], 6);
    EXPECT_EQ(c.m_loadCaseNr[8], 7);
    EXPECT_EQ(c.m_mirrorLoadCaseNr[8], 8);
    EXPECT_EQ(c.m_loadCaseNr[10], -1);
    EXPECT_EQ(ratios, std::vector<double>(30, 1.0));  // not reduced
    // The offsets evaluate with the crane's position variable.
    d.m_varTable.Define("pos0", "", "m", 5.0);
    EXPECT_DOUBLE_EQ(loads[0].m_offset.GetValue(), 3.0);

    // Reduced reactions: the ratios of the lowered dynamic factors.
    loads.clear();
    names.clear();
    ratios.clear();
    d.m_craneSettings.m_bDecReactions = 1;
    AppendCraneLoads(d, 0, loads, CCrane::CLASS_ULS, 3, next, names, ratios, 0, 0);
    ASSERT_EQ(ratios.size(), 18u);
    EXPECT_EQ(std::vector<double>(ratios.begin(), ratios.begin() + 6), std::vector<double>(6, 0.9));
}

// The runway's checks take the grade's yield strength of the thickest plate
// of its sections (DIN EN 1993-1-1 Table 3.1: S235 235 N/mm² up to 40 mm,
// 215 for 40 to 80 mm): the wheel's local check gets it as fy. Before: 235
// whatever the flanges' thickness.
TEST(CraneLoads, ThickFlangesGiveTheLowerYieldStrength) {
    struct Case {
        const char* name;
        double tf1, tf2;  // flange thickness of field 1 and 2, cm; 0: one field
        double fy;
    } cases[] = {
        {"25 mm", 2.5, 0.0, 235.0},
        {"40 mm, the upper range's end", 4.0, 0.0, 235.0},
        {"45 mm", 4.5, 0.0, 215.0},
        {"second field 50 mm", 2.5, 5.0, 215.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleData d;
        MakeGirder(d, 10.0);
        d.m_sections = {cranetest::WeldedSection(62.5, 30.0, c.tf1, 1.2)};
        if (c.tf2 > 0) d.m_sections.push_back(cranetest::WeldedSection(62.5, 30.0, c.tf2, 1.2));
        for (CSection& s : d.m_sections) s.m_strengthThick = 215.0;
        FER_VaduLocalInput in{};
        FillVaduLocalInput(d.m_cranes[0], d, in, 0, 0, 1);
        EXPECT_DOUBLE_EQ(in.fy, c.fy);
        EXPECT_DOUBLE_EQ(GirderYieldStrength(d), c.fy);
    }
    // A grade without a value for thick plates keeps its own.
    CModuleData d;
    MakeGirder(d, 10.0);
    d.m_sections = {cranetest::WeldedSection(62.5, 30.0, 5.0, 1.2)};
    EXPECT_DOUBLE_EQ(GirderYieldStrength(d), 235.0);
}

// A bolted rail ("connection" 2) gives the wheel's check the rail foot's
// width: EN 1993-6 Table 5.1, eq. (5.2), beff = bfr + hr + tf, the bolts'
// distance from the foot's edge ("dBolt", mm) only places the connection's
// points. Flat rail 80 x 40 worn to 80 x 30 mm, rigidly fixed, on the flange
// 300 x 25 mm and web 12 mm: beff = 80 + 30 + 25 = 135 mm, leff = 159.4 mm,
// sigma_oz = 150 000 / (159.4 x 12) = 78.4 N/mm² (5.7.1). Before, 20 mm
// widened beff by 2 x 20 mm to 175 mm (leff 165.3 mm, 75.6 N/mm²).
TEST(CraneLoads, BoltedRailKeepsTheFootWidthInBeff) {
    struct Row {
        int connection;
        double dBolt;
    } const rows[] = {{0, 0.0}, {2, 0.0}, {2, 20.0}, {2, 35.0}, {1, 20.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.connection) + " " + std::to_string(row.dBolt));
        CModuleData d;
        MakeGirder(d, 10.0);
        d.m_rail.m_connection = row.connection;
        d.m_rail.m_dBolt.SetValue(row.dBolt);
        FER_VaduLocalInput in{};
        FillVaduLocalInput(d.m_cranes[0], d, in, 0, 0, 1);
        EXPECT_DOUBLE_EQ(in.railB1, 8.0);
        EXPECT_FLOAT_EQ(in.boltEdgeDistance, row.connection == 2 ? row.dBolt : 0.0);
        PrepareSteelCheckSections(d);
        FER_VaduLocalSection s{};
        ASSERT_EQ(FER_hCalcVaduLocal(d.m_steelSections.GetSteelCheckSectionHandle(1.0), &in, &s, 0), 0);
        EXPECT_NEAR(s.sigmaOz, 78.4, 0.06);
        d.m_steelSections.Reset();
    }
}

TEST(CraneLoads, OneAxleCraneHasNoNeighbour) {
    CModuleData d;
    MakeGirder(d, 10.0);
    CCrane& c = d.m_cranes[0];
    FER_VaduLocalInput in{};
    FillVaduLocalInput(c, d, in, 0, 1, 0);
    EXPECT_DOUBLE_EQ(in.Fneighbour, 150.0);
    EXPECT_DOUBLE_EQ(in.spacing, 4.0);  // the later axle's spacing
    c.m_numOfAxis = 1;
    c.SetAxisCount();
    FillVaduLocalInput(c, d, in, 0, 0, -1);
    EXPECT_DOUBLE_EQ(in.F, 150.0);
    EXPECT_DOUBLE_EQ(in.Fneighbour, 0.0);
    EXPECT_DOUBLE_EQ(in.spacing, 0.0);
    EXPECT_EQ(in.nAxles, 1);
}

}  // namespace

namespace {

// The wheel loads of every load group for a two-axle crane with every input
// set, by hand after EN 1991-3 Table 2.2 (groups 1 to 10), 2.12.1 (fatigue:
// phi_fat,1 = (1 + phi1)/2, phi_fat,2 = (1 + phi2)/2) and the characteristic
// values of the serviceability groups. Inputs per axle: Qc,max 10, Qc,assoc 6,
// Qh,max 20, Qh,assoc 5, HL 3, HT1 (assoc.) +-4, HT2 +-2, HS1 (assoc.) hs1,
// HS2 7, HT3 2.5, wind 0.8, QT 30, HB along 12, HB across 9, HTA 5.5; the
// lateral mass forces act in opposite senses on the two axles.
// phi1..phi7 = 1.1, 1.2, 0.5, 1.05, 1.5, 1.15, 1.25; eta = 0.3.
struct GroupLoads {
    double hx, hy0, hy1, v;  // Hx, Hy of axle 0 and 1, vertical
};

void SetAllInputs(CCrane& c, double hs1) {
    c.m_numOfAxis = 2;
    c.SetAxisCount();
    const double phi[9] = {1.1, 1.2, 0.5, 1.05, 1.5, 1.15, 1.25, 0.0, 0.0};
    for (int i = 0; i < 9; ++i) c.m_phi[i].SetValue(phi[i]);
    c.m_eta.SetValue(0.3);
    for (int a = 0; a < 2; ++a) {
        const double s = a == 0 ? 1.0 : -1.0;
        const double v[16] = {a == 0 ? 0.0 : 4.0, 10, 6, 20, 5, 3, 4 * s, 2 * s, hs1, 7, 2.5, 0.8, 30, 12, 9, 5.5};
        for (int k = 0; k < 16; ++k) c.AxisValue(a, k)->SetValue(v[k]);
    }
    c.GenerateLoads();
}

void ExpectGroups(const CCrane& c, const GroupLoads (&want)[19], const char* label) {
    for (int g = 0; g < 19; ++g) {
        EXPECT_NEAR(c.GetWheelLoad(0, g, 0), want[g].hx, 1e-9) << label << " group index " << g << " Hx";
        EXPECT_NEAR(c.GetWheelLoad(1, g, 0), want[g].hx, 1e-9) << label << " group index " << g << " Hx";
        EXPECT_NEAR(c.GetWheelLoad(0, g, 1), want[g].hy0, 1e-9) << label << " group index " << g << " Hy axle 0";
        EXPECT_NEAR(c.GetWheelLoad(1, g, 1), want[g].hy1, 1e-9) << label << " group index " << g << " Hy axle 1";
        EXPECT_NEAR(c.GetWheelLoad(0, g, 2), want[g].v, 1e-9) << label << " group index " << g << " V";
        EXPECT_NEAR(c.GetWheelLoad(1, g, 2), want[g].v, 1e-9) << label << " group index " << g << " V";
    }
}

}  // namespace

TEST(CraneLoads, GroupTableOfEveryGroupByHand) {
    CModuleData d;
    MakeGirder(d, 10.0);
    CCrane& c = d.m_cranes[0];
    // One girder: the ultimate groups take the maximum rail's HT2 and HS2.
    // Groups 1-4 and 8: phi5 HL = 4.5 along; phi5 HT2 + wind = +-3.0 + 0.8.
    d.m_craneSettings.m_bSecondBeam = 0;
    SetAllInputs(c, 1.0);
    const GroupLoads one[19] = {
        {4.5, 3.8, -2.2, 1.1 * 10 + 1.2 * 20},   // 1: phi1 Qc + phi2 Qh
        {4.5, 3.8, -2.2, 1.1 * 10 + 0.5 * 20},   // 2: phi1 Qc + phi3 Qh
        {4.5, 3.8, -2.2, 10},                    // 3: Qc
        {4.5, 3.8, -2.2, 1.05 * 30},             // 4: phi4 (Qc + Qh)
        {0, 7.8, 7.8, 1.05 * 30},                // 5: phi4 (Qc + Qh), HS2 + wind
        {0, 2.5, 2.5, 1.05 * 30},                // 6: phi4 (Qc + Qh), HT3
        {0, 0, 0, 10 + 0.3 * 20},                // 7: Qc + eta Qh
        {4.5, 3.8, -2.2, 1.1 * 10 + 1.15 * 30},  // 8: phi1 Qc + phi6 QT, phi5 HL, phi5 HT
        {1.25 * 12, 1.25 * 9, 1.25 * 9, 30},     // 9: Qc + Qh, phi7 HB
        {0, 5.5, 5.5, 30},                       // 10: Qc + Qh, HTA
        {3, 2, -2, 30},                          // 11A1: Qc + Qh, HL, HT2
        {3, 2, -2, 10},                          // 11B1: Qc, HL, HT2
        {3, 4, -4, 11},                          // 11C1: associated, HT1
        {3, 4, -4, 6},                           // 11D1
        {0, 7, 7, 30},                           // 11A2: Qc + Qh, HS2
        {0, 7, 7, 10},                           // 11B2
        {0, 1, 1, 11},                           // 11C2: associated, HS1
        {0, 1, 1, 6},                            // 11D2
        {0, 0, 0, 0.5 * 2.1 * 10 + 0.5 * 2.2 * 20},  // fatigue: phi_fat,1 Qc + phi_fat,2 Qh
    };
    ExpectGroups(c, one, "one girder");

    // Both girders designed: the girder may be either rail, and each rail's
    // lateral forces act with the maximum wheel loads as alternatives of
    // their own. The group keeps the maximum rail's set (as for one girder)
    // and the other rail's stands beside it: phi5 HT1 + wind = +-6.0 + 0.8
    // for groups 1-4 and 8, HS1 + wind = 1.8 for group 5. No other group
    // has another set.
    auto expectOther = [&c](int g, double hy0, double hy1, const char* label) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(c.HasOtherRailSet(g)) << "group index " << g;
        for (int a = 0; a < 2; ++a) {
            EXPECT_NEAR(c.GetOtherRailWheelLoad(a, g, 0), c.GetWheelLoad(a, g, 0), 1e-9) << "group index " << g;
            EXPECT_NEAR(c.GetOtherRailWheelLoad(a, g, 1), a == 0 ? hy0 : hy1, 1e-9) << "group index " << g;
            EXPECT_NEAR(c.GetOtherRailWheelLoad(a, g, 2), c.GetWheelLoad(a, g, 2), 1e-9) << "group index " << g;
        }
    };
    d.m_craneSettings.m_bSecondBeam = 1;
    SetAllInputs(c, 1.0);
    ExpectGroups(c, one, "two girders");
    for (int g : {0, 1, 2, 3, 7}) expectOther(g, 6.8, -5.2, "two girders");
    expectOther(4, 1.8, 1.8, "two girders");
    for (int g : {5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) EXPECT_FALSE(c.HasOtherRailSet(g)) << g;
    // The associated guide force larger (HS1 9 > 7): the sums of the two
    // sets decide nothing, both act (a single S on one axle bends the girder
    // more than a larger sum spread over two).
    SetAllInputs(c, 9.0);
    GroupLoads two[19];
    std::copy(std::begin(one), std::end(one), std::begin(two));
    two[16].hy0 = two[16].hy1 = two[17].hy0 = two[17].hy1 = 9.0;
    ExpectGroups(c, two, "two girders, larger associated guide force");
    expectOther(4, 9.8, 9.8, "two girders, larger associated guide force");
    // The maximum rail without lateral forces (HT2 = HS2 = 0, no wind): the
    // other rail's are the group's own, no alternative.
    for (int a = 0; a < 2; ++a)
        for (int k : {7, 9, 11}) c.AxisValue(a, k)->SetValue(0.0);
    c.GenerateLoads();
    for (int g : {0, 1, 2, 3, 7}) {
        EXPECT_FALSE(c.HasOtherRailSet(g)) << g;
        EXPECT_NEAR(c.GetWheelLoad(0, g, 1), 6.0, 1e-9) << g;
        EXPECT_NEAR(c.GetWheelLoad(1, g, 1), -6.0, 1e-9) << g;
    }
    EXPECT_FALSE(c.HasOtherRailSet(4));
    EXPECT_NEAR(c.GetWheelLoad(0, 4, 1), 9.0, 1e-9);
    // One girder: the maximum rail's alone, whatever the other's.
    d.m_craneSettings.m_bSecondBeam = 0;
    SetAllInputs(c, 9.0);
    for (int g = 0; g < 19; ++g) EXPECT_FALSE(c.HasOtherRailSet(g)) << g;
}

// The fatigue group (EN 1991-3 2.12.1 (7)) with the crane's own phi_fat,1
// and phi_fat,2, and with (1 + phi)/2 where they are not given; the factors
// used are those the crane reports. Qc,max 10, Qh,max 20 kN; phi1 = 1.1,
// phi2 = 1.2.
TEST(CraneLoads, FatigueGroupTakesTheGivenFatigueFactors) {
    struct Case {
        double fat1, fat2, used1, used2, v;
    };
    const Case cases[] = {
        {1.30, 1.40, 1.30, 1.40, 1.30 * 10 + 1.40 * 20},  // 41.0
        {0.0, 0.0, 1.05, 1.10, 1.05 * 10 + 1.10 * 20},    // 32.5
        {1.30, 0.0, 1.30, 1.10, 1.30 * 10 + 1.10 * 20},   // 35.0
    };
    CModuleData d;
    MakeGirder(d, 10.0);
    CCrane& c = d.m_cranes[0];
    for (const Case& k : cases) {
        SCOPED_TRACE(k.v);
        SetAllInputs(c, 1.0);
        c.m_phi[7].SetValue(k.fat1);
        c.m_phi[8].SetValue(k.fat2);
        c.GenerateLoads();
        EXPECT_DOUBLE_EQ(c.GetFatigueFactor(1), k.used1);
        EXPECT_DOUBLE_EQ(c.GetFatigueFactor(2), k.used2);
        for (int a = 0; a < 2; ++a) EXPECT_NEAR(c.GetWheelLoad(a, 18, 2), k.v, 1e-9);
    }
}

namespace {

// The factors the reduced support reactions take (DIN EN 1991-3/NA with
// DIN EN 1993-6/NA, NCI zu 2.3.1): phi1 .. phi4 lowered by 0.1, never below
// 1.0 and never raised; phi5, phi6 and phi7 (index 4, 5, 6) never lowered.
TEST(CraneLoads, SupportReactionFactorsByHand) {
    struct Case {
        int index;
        double phi, used;
    } cases[] = {
        {0, 1.1, 1.0},   {1, 1.05, 1.0},  {1, 1.17, 1.07}, {2, 1.5, 1.4},   {3, 1.0, 1.0},
        {0, 0.9, 0.9},   {3, 1.05, 1.0},  {4, 1.5, 1.5},   {5, 1.085, 1.085}, {6, 1.25, 1.25},
        {7, 1.2, 1.2},   {8, 1.1, 1.1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CCrane::SupportReactionFactor(c.index, c.phi), c.used, 1e-12) << c.index << " " << c.phi;
}

// The ratios the reduced reactions are formed with, by hand, for the crane
// of SetAllInputs: Qc 10, Qh 20, QT 30, HL 3, HB 12 / 9 kN; phi1 1.1,
// phi2 1.2, phi3 0.5, phi4 1.05, phi5 1.5, phi6 1.15, phi7 1.25. Reduced:
// phi1 1.0, phi2 1.1, phi3 0.5 (below 1.0, kept), phi4 1.0 (not 0.95);
// phi5, phi6, phi7 as they are.
TEST(CraneLoads, ReducedReactionRatiosTouchOnlyTheVerticalFactors) {
    CModuleData d;
    MakeGirder(d, 10.0);
    CCrane& c = d.m_cranes[0];
    d.m_craneSettings.m_bSecondBeam = 0;
    SetAllInputs(c, 1.0);
    struct Case {
        int group;
        double hx, vertical;
        const char* what;
    } cases[] = {
        {0, 1.0, (1.0 * 10 + 1.1 * 20) / (1.1 * 10 + 1.2 * 20), "1: phi1 Qc + phi2 Qh, 32/35"},
        {1, 1.0, (1.0 * 10 + 0.5 * 20) / (1.1 * 10 + 0.5 * 20), "2: phi1 Qc + phi3 Qh, 20/21"},
        {3, 1.0, (1.0 * 30) / (1.05 * 30), "4: phi4 (Qc + Qh) down to 1.0 only"},
        {7, 1.0, (1.0 * 10 + 1.15 * 30) / (1.1 * 10 + 1.15 * 30), "8: phi6 of the test load kept, 44.5/45.5"},
        {8, 1.0, 1.0, "9: phi7 of the buffer forces kept"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_NEAR(c.GetWheelLoad(0, k.group, 3), k.hx, 1e-12);
        EXPECT_NEAR(c.GetWheelLoad(0, k.group, 5), k.vertical, 1e-12);
    }
    // The buffer force itself: phi7 HB = 1.25 x 12 = 15 kN along the girder.
    EXPECT_NEAR(c.GetWheelLoad(0, 8, 0), 15.0, 1e-12);
}

}  // namespace
