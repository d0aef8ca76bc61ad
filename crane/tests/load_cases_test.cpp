// The actions, self weights, load cases and combinations of a crane check.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "crane/CraneOperations.h"
#include "crane_fixture.h"
#include "platform/combor/combor.h"

namespace {

using cranetest::MakeGirder;
using cranetest::SetWheelLoad;

TEST(CraneActions, ActionsAndFactorsPerCheck) {
    struct Case {
        int bit, country;
        int norm, category;
        bool kinds[4];
        std::vector<double> gamma;
    };
    // EN 1990 Tables A1.2(B), A1.3; EN 1991-3 Table A.1 (gamma_Q 1.35, test
    // load 1.1); French annex gamma_Q 1.5 for every crane action.
    const Case cases[] = {
        {1, 0, 4, 13, {true, false, false, false}, {1.35, 1.0, 1.35, 1.35, 1.35}},
        {1, 1, 5, 13, {true, false, false, false}, {1.35, 1.0, 1.5, 1.5, 1.5}},
        {2, 0, 4, 13, {false, true, false, false}, {1.0, 1.0, 1.0, 1.0, 1.0}},
        {4, 0, 4, 14, {false, false, false, false}, {1.35, 1.0, 1.1, 1.1, 1.1}},
        {4, 1, 5, 14, {false, false, false, false}, {1.35, 1.0, 1.1, 1.1, 1.1}},
        {8, 0, 4, 13, {false, false, false, true}, {1.0, 1.0, 1.0, 1.0, 1.0}},
        {16, 1, 5, 13, {false, false, false, true}, {1.0, 1.0, 1.0, 1.0, 1.0}},
    };
    for (const Case& k : cases) {
        CModuleData d;
        MakeGirder(d, 10.0);
        d.m_info.m_nCountryCode = k.country;
        d.LK().m_bChecks[2] = true;
        d.m_cranes[0].GenerateLoads();
        DefineCraneActions(d, k.bit);
        const CLKData& lk = d.LK();
        EXPECT_EQ(lk.GetNorm(), k.norm) << k.bit;
        // The accidental check has one accidental action per accidental
        // group and crane: the girder's one crane adds its tilting force's,
        // then the two of the groups with their force across the girder
        // reversed (the crab's buffer force of the crane's defaults, 6 kN:
        // named; no tilting force: nameless).
        ASSERT_EQ(lk.m_actions.size(), k.bit == 2 ? 8u : 5u);
        const char* names[5] = {"ständig", "aussergewöhnlich", "Kran 1 alternativ", "Kran 2 alternativ",
                                "Kran 3 alternativ"};
        const int groups[5] = {0, 3, 2, 2, 2};
        for (int a = 0; a < 5; ++a) {
            const CActionRecord& r = lk.m_actions[static_cast<size_t>(a)];
            EXPECT_EQ(r.m_nNumber, a + 1);
            // The accidental check names its accidental actions by the load
            // group each holds (the girder's one crane: K1.ACC9, K1.ACC10).
            EXPECT_EQ(r.m_strDesc, k.bit == 2 && a == 1 ? std::string("aussergewöhnlich K1.ACC9") : names[a]);
            EXPECT_EQ(r.m_nGroup, groups[a]);
            EXPECT_EQ(r.m_nFullGroup, groups[a]);
            EXPECT_EQ(r.m_nCategory, a < 2 ? 0 : k.category) << k.bit;
            EXPECT_TRUE(r.m_bNotSplit);
            EXPECT_FALSE(r.m_bReadOnly);
        }
        if (k.bit == 2) {
            const CActionRecord& r = lk.m_actions[5];
            EXPECT_EQ(r.m_nNumber, 6);
            EXPECT_EQ(r.m_strDesc, "aussergewöhnlich K1.ACC10");
            EXPECT_EQ(r.m_nGroup, 3);
            EXPECT_EQ(r.m_nCategory, 0);
            EXPECT_EQ(lk.m_actions[6].m_strDesc, "aussergewöhnlich K1.ACC9-H");
            EXPECT_EQ(lk.m_actions[7].m_strDesc, "");
            for (size_t a : {6u, 7u}) {
                EXPECT_EQ(lk.m_actions[a].m_nNumber, static_cast<int>(a) + 1);
                EXPECT_EQ(lk.m_actions[a].m_nGroup, 3);
            }
        }
        for (int s = 0; s < 4; ++s) EXPECT_EQ(lk.m_bChecks[s], k.kinds[s]) << k.bit << " kind " << s;
        std::vector<double> gamma = k.gamma;
        if (k.bit == 2) gamma.insert(gamma.end(), 3, 1.0);  // gamma_A = 1.0 (EN 1990 Table A1.3)
        EXPECT_EQ(d.m_partialFactors, gamma) << k.bit << " country " << k.country;
        // psi0, psi1, psi2: none for the permanent and accidental actions;
        // crane actions 1.0, 0.9 (EN 1991-3 Table A.2).
        std::vector<double> psi = {0, 0, 0, 0, 0, 0, 1.0, 0.9, 0.9, 1.0, 0.9, 0.9, 1.0, 0.9, 0.9};
        if (k.bit == 2) psi.insert(psi.end(), 9, 0.0);
        EXPECT_EQ(d.m_combinationFactors, psi);
    }
}

// Each accidental load group of each crane is an accidental action of its
// own (EN 1990 6.4.3.3: one accidental action per combination), for up to
// three cranes: crane 1's buffer forces in action 2, the others after the
// crane actions.
// A girder of 10 m with `cranes` copies of its crane, each with the
// accidental groups' wheel loads given (group, component, value), and the
// load cases of the accidental check prepared.
void PrepareAccidentalCheck(CModuleData& d, int cranes, const std::vector<std::tuple<int, int, double>>& loads) {
    MakeGirder(d, 10.0);
    const CCrane first = d.m_cranes[0];
    d.m_cranes.assign(static_cast<size_t>(cranes), first);
    for (CCrane& c : d.m_cranes)
        for (const auto& [g, k, v] : loads) SetWheelLoad(c, 0, g, k, v);
    int next = 1;
    std::vector<std::string> names;
    PrepareLoadCases(d, 1, next, names);
}

TEST(CraneActions, AccidentalGroupsAreActionsOfTheirOwn) {
    const int expected[3][2] = {{2, 6}, {7, 8}, {9, 10}};
    for (int c = 0; c < 3; ++c)
        for (int g = 8; g <= 9; ++g) EXPECT_EQ(AccidentalAction(c, g), expected[c][g - 8]) << c << " " << g;
    EXPECT_EQ(AccidentalAction(0, 7), -1);
    EXPECT_EQ(AccidentalAction(3, 8), -1);
    for (int cranes = 1; cranes <= 3; ++cranes) {
        CModuleData d;
        PrepareAccidentalCheck(d, cranes, {{8, 2, 50.0}, {9, 2, 50.0}});
        const CLKData& lk = d.LK();
        // 5 + 2 n - 1 actions, then the 2 n of the groups with their force
        // across reversed (here none has one: nameless, without loads).
        ASSERT_EQ(lk.m_actions.size(), 5u + 4u * static_cast<size_t>(cranes) - 1u) << cranes;
        for (size_t a = 5 + 2 * static_cast<size_t>(cranes) - 1; a < lk.m_actions.size(); ++a) {
            EXPECT_EQ(lk.m_actions[a].m_nGroup, 3) << a;
            EXPECT_TRUE(lk.m_actions[a].m_strDesc.empty()) << a;
        }
        // Every accidental group's loads lie in an accidental action (group
        // 3) that holds no other load case.
        std::map<int, std::set<std::string>> casesOfAction;
        for (const CLoadDef& l : d.m_loads) {
            if (l.m_strDesc.find("ACC") == std::string::npos) continue;
            const int a = l.m_iLoadCase;
            ASSERT_GE(a, 1);
            ASSERT_LE(a, static_cast<int>(lk.m_actions.size()));
            EXPECT_EQ(lk.m_actions[static_cast<size_t>(a - 1)].m_nGroup, 3);
            casesOfAction[a].insert(l.m_strDesc);
        }
        EXPECT_EQ(casesOfAction.size(), 2u * static_cast<size_t>(cranes));
        for (const auto& [a, cases] : casesOfAction) EXPECT_EQ(cases.size(), 1u) << "action " << a;
        // Each accidental action is named by the one load group it holds,
        // so that no two actions of the check share a name.
        std::set<std::string> accidentalNames;
        for (const auto& [a, cases] : casesOfAction) {
            const std::string& desc = lk.m_actions[static_cast<size_t>(a - 1)].m_strDesc;
            ASSERT_EQ(desc.rfind("aussergewöhnlich K", 0), 0u) << desc;
            const std::string group = desc.substr(std::string("aussergewöhnlich ").size());
            EXPECT_NE(cases.begin()->find(group), std::string::npos) << desc << " holds " << *cases.begin();
            accidentalNames.insert(desc);
        }
        EXPECT_EQ(accidentalNames.size(), casesOfAction.size());
    }
    // A force across the girder (the crab's buffer force, EN 1991-3 2.11.2)
    // acts either way: the group's twin "-H" with that force reversed and
    // the force along the girder and the wheel load kept, in an accidental
    // action of its own after all the others.
    for (int cranes = 1; cranes <= 2; ++cranes) {
        SCOPED_TRACE(cranes);
        CModuleData d;
        PrepareAccidentalCheck(d, cranes, {{8, 0, 7.0}, {8, 1, 3.0}, {8, 2, 50.0}, {9, 2, 50.0}});
        const CLKData& lk = d.LK();
        for (int c = 0; c < cranes; ++c) {
            const std::string id = "K" + std::to_string(c + 1) + ".ACC9";
            const int mirrored = MirroredAccidentalAction(c, 8, cranes);
            EXPECT_EQ(mirrored, 5 + 2 * cranes + 2 * c);
            ASSERT_LE(mirrored, static_cast<int>(lk.m_actions.size()));
            EXPECT_EQ(lk.m_actions[static_cast<size_t>(mirrored - 1)].m_strDesc, "aussergewöhnlich " + id + "-H");
            EXPECT_TRUE(lk.m_actions[static_cast<size_t>(MirroredAccidentalAction(c, 9, cranes) - 1)].m_strDesc.empty());
            std::map<int, double> plain, twin;  // direction -> value
            for (const CLoadDef& l : d.m_loads) {
                if (l.m_strDesc == id) {
                    EXPECT_EQ(l.m_iLoadCase, AccidentalAction(c, 8));
                    plain[l.m_iDirection] = l.m_val[0].GetValue();
                } else if (l.m_strDesc == id + "-H") {
                    EXPECT_EQ(l.m_iLoadCase, mirrored);
                    twin[l.m_iDirection] = l.m_val[0].GetValue();
                }
            }
            EXPECT_EQ(plain, (std::map<int, double>{{0, 7.0}, {1, 3.0}, {2, 50.0}}));
            EXPECT_EQ(twin, (std::map<int, double>{{0, 7.0}, {1, -3.0}, {2, 50.0}}));
            EXPECT_GT(d.m_cranes[static_cast<size_t>(c)].m_mirrorLoadCaseNr[8], 0);
            EXPECT_EQ(d.m_cranes[static_cast<size_t>(c)].m_mirrorLoadCaseNr[9], -1);
        }
    }
}

TEST(CraneActions, SelfWeightLoads) {
    for (int craneTyp : {0, 1}) {
        CModuleData d;
        MakeGirder(d, 10.0);
        d.m_craneSettings.m_craneTyp = craneTyp;
        d.m_craneSettings.m_craneAddLoad.SetValue(0.5);
        d.m_sections[0].m_gamma = 78.5;
        d.DefineVariables();
        std::vector<CLoadDef> loads;
        std::vector<std::string> names = {"earlier"};
        int next = 2;
        d.m_loadCaseRatios.assign(6, 0.8);
        AddSelfWeightLoads(d, loads, next, names);
        EXPECT_EQ(next, 3);
        EXPECT_EQ(names, (std::vector<std::string>{"earlier", "G"}));
        EXPECT_EQ(d.m_loadCaseRatios, (std::vector<double>{0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 1, 1, 1, 1, 1, 1}));
        ASSERT_EQ(loads.size(), craneTyp == 0 ? 3u : 2u);
        const CLoadDef& girder = loads[0];
        EXPECT_EQ(girder.m_strDesc, "G(Träger)");
        EXPECT_EQ(girder.m_iLoadType, LOAD_SELF_WEIGHT);
        EXPECT_EQ(girder.m_val[0].GetValue(), 78.5);
        for (const CLoadDef& l : loads) {
            EXPECT_EQ(l.m_iLoadCase, 1);
            EXPECT_EQ(l.m_iDirection, 2);
            EXPECT_EQ(l.m_bHasDirection, 1);
            EXPECT_EQ(l.m_LCGen.m_strText, "2");
            EXPECT_EQ(l.m_ey.GetValue(), 0.0);
        }
        const CLoadDef& extra = loads.back();
        EXPECT_EQ(extra.m_strDesc, "G(Zusatz)");
        EXPECT_EQ(extra.m_iLoadType, LOAD_UNIFORM);
        EXPECT_EQ(extra.m_val[0].GetValue(), 0.5);
        EXPECT_DOUBLE_EQ(extra.m_length.GetValue(), 10.0);  // "tl", the girder's length
        if (craneTyp == 0) {
            const CLoadDef& rail = loads[1];
            EXPECT_EQ(rail.m_strDesc, "G(Schiene)");
            EXPECT_EQ(rail.m_iLoadType, LOAD_UNIFORM);
            EXPECT_EQ(rail.m_iNode, 0);
            // Flat rail 80 x 40 mm: 32 cm² x 78.5 kN/m³ = 0.2512 kN/m.
            EXPECT_NEAR(rail.m_val[0].GetValue(), 0.2512, 1e-12);
            EXPECT_DOUBLE_EQ(rail.m_length.GetValue(), 10.0);
        }
    }
}

// A section known only by its outline (cm), without a profile to reload.
CSection OutlineSection(double height) {
    CSection s;
    s.m_profSelType = 1;
    s.m_contourX = {-10.0, 10.0, 10.0, -10.0};
    s.m_contourY = {0.0, 0.0, height, height};
    s.m_gamma = 78.5;
    return s;
}

TEST(CraneLoadCases, SelfWeightOnly) {
    CModuleData d;
    MakeGirder(d, 10.0);
    d.m_cranes.clear();
    d.m_loadCaseRatios.assign(30, 0.5);  // left from an earlier run
    int next = 1;
    std::vector<std::string> names;
    PrepareLoadCases(d, 0, next, names);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(names, std::vector<std::string>{"G"});
    EXPECT_EQ(d.m_loadCaseRatios, std::vector<double>(6, 1.0));
    const CLKData& lk = d.LK();
    ASSERT_EQ(lk.m_combinations.size(), 1u);
    EXPECT_EQ(lk.m_combinations[0].m_strType, "Ed,perm");
    EXPECT_EQ(lk.m_combinations[0].m_strRule, "1.00*(1)");
    EXPECT_EQ(lk.m_combinations[0].m_strRuleUser, "1.00*(1)");
    EXPECT_EQ(lk.m_combinations[0].m_strDesc, "G");
    // No crane: the crane psi2 keeps its value (no 0/0).
    EXPECT_EQ(d.m_dCranePsi2, 0.77);
    EXPECT_EQ(lk.m_dCranePsi2, 0.77);
    EXPECT_EQ(lk.m_actions[0].m_strLoadCases, "G");  // three loads, one name
}

TEST(CraneLoadCases, CraneLoadCasesAndActionTexts) {
    CModuleData d;
    MakeGirder(d, 10.0);
    CCrane& c = d.m_cranes[0];
    // Group 1 carries loads too: two load cases of the crane's action.
    for (int a = 0; a < 2; ++a) SetWheelLoad(c, a, 1, 2, 100.0);
    int next = 1;
    std::vector<std::string> names;
    std::vector<double> ey, ez;
    PrepareLoadCases(d, 0, next, names, &ey, &ez);
    std::vector<std::string> groupNames, ids;
    GetCraneLoadGroupNames(groupNames, ids, 1);
    EXPECT_EQ(next, 4);
    EXPECT_EQ(names, (std::vector<std::string>{"G", ids[0], ids[1]}));
    EXPECT_EQ(d.m_loadCaseRatios.size(), 18u);
    const CLKData& lk = d.LK();
    ASSERT_EQ(lk.m_combinations.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lk.m_combinations[static_cast<size_t>(i)].m_strRule, "1.00*(" + std::to_string(i + 1) + ")");
        EXPECT_EQ(lk.m_combinations[static_cast<size_t>(i)].m_strDesc, names[static_cast<size_t>(i)]);
    }
    // Two axles per group, each with its load-case name once in the action's text.
    EXPECT_EQ(lk.m_actions[2].m_strLoadCases, ids[0] + ", " + ids[1]);
    EXPECT_EQ(lk.m_actions[1].m_strLoadCases, "");
    ASSERT_EQ(ey.size(), 1u);
    ASSERT_EQ(ez.size(), 1u);
    // Crane loads in action 3 (the crane's), after the three self weights.
    ASSERT_EQ(d.m_loads.size(), 3u + 4u);
    for (size_t i = 3; i < d.m_loads.size(); ++i) EXPECT_EQ(d.m_loads[i].m_iLoadCase, 3);
    // The loads are ready for the kernel: the proof switch of the check is on.
    EXPECT_TRUE(lk.m_bChecks[0]);
    EXPECT_TRUE(lk.m_bChecks[14]);
    EXPECT_FALSE(lk.m_bChecks[2]);
}

TEST(CraneLoadCases, Eccentricities) {
    struct Case {
        const char* name;
        int craneTyp, always, check, sClass;
        double ey;
    };
    // Stored lateral eccentricity 2.0 cm, "loadEcc" 1.5 cm.
    const Case cases[] = {
        {"switch on", 0, 1, 0, 2, 3.5},
        {"switch off", 0, 0, 0, 3, 2.0},
        {"fatigue, S3", 0, 0, 4, 3, 3.5},
        {"fatigue, S2", 0, 0, 4, 2, 2.0},
        {"underhung without wheel-load points", 1, 1, 0, 3, 0.0},
    };
    for (const Case& k : cases) {
        CModuleData d;
        MakeGirder(d, 10.0);
        d.m_sections = {OutlineSection(50.0), OutlineSection(60.0)};
        d.m_craneSettings.m_craneTyp = k.craneTyp;
        d.m_dLateralEcc = 2.0;
        d.m_bLoadEccAlways = k.always;
        d.m_craneSettings.m_loadEcc.SetValue(1.5);
        d.m_cranes[0].m_BGruppe = k.sClass;
        d.m_cranes.push_back(d.m_cranes[0]);
        int next = 1;
        std::vector<std::string> names;
        std::vector<double> ey, ez;
        PrepareLoadCases(d, k.check, next, names, &ey, &ez);
        ASSERT_EQ(ey.size(), 2u) << k.name;
        for (int c = 0; c < 2; ++c) {
            EXPECT_DOUBLE_EQ(ey[c], k.ey) << k.name;
            // Half the deepest section (60 cm), plus the rail (4 cm) above
            // for a crane on top.
            EXPECT_DOUBLE_EQ(ez[c], k.craneTyp == 0 ? -34.0 : 30.0) << k.name;
        }
    }
}

TEST(CraneLoadCases, UnderhungCraneTakesTheMeanOfTheWheelLoadPoints) {
    CModuleData d;
    MakeGirder(d, 10.0);
    d.m_craneSettings.m_craneTyp = 1;
    const int pro = d.m_sections[0].m_profile.GetHandle();
    // Two wheel-load points on the first horizontal plate, at 0.25 and 1.0.
    int plate = -1;
    SektTqe e{};
    for (int k = 0; plate < 0 && SEKT_PRO_GetResultTqe(pro, 0, k, &e) == 0; ++k)
        if (std::fabs(e.ye - e.ya) > 1.0) plate = k;
    ASSERT_GE(plate, 0);
    const double expected = 0.5 * ((e.ya + 0.25 * (e.ye - e.ya)) + e.ye);  // cm
    CNotchCase p;
    p.m_iPlace = 4;
    p.m_tqe = plate;
    p.m_idx.SetValue(0.25);
    d.m_notchCases.push_back(p);
    p.m_idx.SetValue(1.0);
    d.m_notchCases.push_back(p);
    p.m_iPlace = 3;  // other places do not count
    p.m_idx.SetValue(0.0);
    d.m_notchCases.push_back(p);
    int next = 1;
    std::vector<std::string> names;
    std::vector<double> ey, ez;
    PrepareLoadCases(d, 0, next, names, &ey, &ez);
    ASSERT_EQ(ey.size(), 1u);
    EXPECT_NEAR(ey[0], expected, 1e-9);
}

TEST(CraneLoadCases, CranePsi2IsThePermanentShare) {
    CModuleData d;
    MakeGirder(d, 10.0);
    d.LK().SetNorm(4);
    d.LK().RefreshFactors();
    // Sum of Qc,max 30 kN, of Qh,max 70 kN: psi2 = 30 / (30 + 70)
    // (EN 1991-3 Table A.2). A second crane with a smaller Qc,max does not count.
    CCrane& c = d.m_cranes[0];
    for (int a = 0; a < 2; ++a) {
        c.AxisValue(a, 1)->SetValue(15.0);
        c.AxisValue(a, 3)->SetValue(35.0);
    }
    CCrane second = c;
    for (int a = 0; a < 2; ++a) {
        second.AxisValue(a, 1)->SetValue(5.0);
        second.AxisValue(a, 3)->SetValue(5.0);
    }
    d.m_cranes.push_back(second);
    int next = 1;
    std::vector<std::string> names;
    PrepareLoadCases(d, 0, next, names);
    const CLKData& lk = d.LK();
    EXPECT_DOUBLE_EQ(d.m_dCranePsi2, 0.3);
    EXPECT_DOUBLE_EQ(lk.m_dCranePsi2, 0.3);
    int craneRows = 0;
    for (const CPsiRecord& r : lk.m_psiRows)
        if (r.m_strName.rfind("Kranlasten", 0) == 0) {
            EXPECT_DOUBLE_EQ(r.m_dPsi2, 0.3) << r.m_strName;
            ++craneRows;
        }
    EXPECT_EQ(craneRows, 3);  // ordinary, fatigue and test-load crane categories
    // Each crane's action takes its own crane's share: the second crane
    // 5 / (5 + 5) = 0.5; the load protocol's factors are those applied:
    // psi0 1.0, psi1 0.9 (EN 1991-3 Table A.2) and the psi2 (it said 0.9),
    // the third action (no crane) the settings' 0.3.
    EXPECT_EQ(lk.m_actionPsi2, (std::map<int32_t, double>{{3, 0.3}, {4, 0.5}}));
    ASSERT_GE(d.m_combinationFactors.size(), 15u);
    const double psi2[3] = {0.3, 0.5, 0.3};
    for (size_t a = 2; a < 5; ++a) {
        EXPECT_DOUBLE_EQ(d.m_combinationFactors[3 * a], 1.0) << a;
        EXPECT_DOUBLE_EQ(d.m_combinationFactors[3 * a + 1], 0.9) << a;
        EXPECT_DOUBLE_EQ(d.m_combinationFactors[3 * a + 2], psi2[a - 2]) << a;
    }
    // Zero maximum wheel loads: no share, the value stays.
    for (CCrane& k : d.m_cranes)
        for (int a = 0; a < 2; ++a) {
            k.AxisValue(a, 1)->SetValue(0.0);
            k.AxisValue(a, 3)->SetValue(0.0);
        }
    next = 1;
    names.clear();
    PrepareLoadCases(d, 0, next, names);
    EXPECT_DOUBLE_EQ(d.m_dCranePsi2, 0.3);
    EXPECT_DOUBLE_EQ(d.LK().m_dCranePsi2, 0.3);
    EXPECT_FALSE(std::isnan(d.LK().m_dCranePsi2));
}

// Three cranes in the accidental check (EN 1990 6.11b: G + A_d + psi1
// Q_k,1 + psi2 Q_k,i): crane 2 collides, crane 1 accompanies as the leading
// crane action with psi1 = 0.9, crane 3 with the psi2 of its own crane,
// Qc / (Qc + Qh) = 19 / (19 + 5) (EN 1991-3 Table A.2), not the share of
// the crane with the largest permanent load (crane 1: 20 / 60).
TEST(CraneLoadCases, EachAccompanyingCraneTakesItsOwnPsi2) {
    CModuleData d;
    MakeGirder(d, 10.0);
    d.LK().SetNorm(4);
    d.LK().RefreshFactors();
    const double qc[3] = {20.0, 10.0, 19.0}, qh[3] = {40.0, 20.0, 5.0};
    const CCrane first = d.m_cranes[0];
    d.m_cranes.assign(3, first);
    for (int c = 0; c < 3; ++c) {
        CCrane& k = d.m_cranes[static_cast<size_t>(c)];
        for (int a = 0; a < 2; ++a) {
            k.AxisValue(a, 1)->SetValue(qc[c] / 2);
            k.AxisValue(a, 3)->SetValue(qh[c] / 2);
        }
        k.GenerateLoads();
        SetWheelLoad(k, 0, 8, 2, 30.0);  // a collision (accidental group 9)
    }
    int next = 1;
    std::vector<std::string> names;
    PrepareLoadCases(d, 1, next, names);
    const COMBOR_HANDLE h = d.LK().GetSession();
    const int collision = d.m_cranes[1].m_loadCaseNr[8], lead = d.m_cranes[0].m_loadCaseNr[0],
              other = d.m_cranes[2].m_loadCaseNr[0], own = d.m_cranes[1].m_loadCaseNr[0];
    ASSERT_GT(collision, 0);
    ASSERT_GT(lead, 0);
    ASSERT_GT(other, 0);
    bool found = false;
    for (int k = 0; k < COMBOR_GetNumOfKombi(h); ++k) {
        if (combor::GetKombiTypStr(h, k) != "Ed,A") continue;
        const std::vector<double> f = combor::GetKombi(h, k);
        auto at = [&](int lc) { return lc >= 1 && static_cast<size_t>(lc) <= f.size() ? f[static_cast<size_t>(lc - 1)] : 0.0; };
        if (at(collision) <= 0.0) continue;
        EXPECT_EQ(at(own), 0.0) << combor::GetKombiStr(h, k);  // never beside its own collision
        if (std::fabs(at(lead) - 0.9) < 1e-9 && at(other) > 0.0) {
            EXPECT_NEAR(at(other), 19.0 / 24.0, 0.005) << combor::GetKombiStr(h, k);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(CraneLoadCases, ServiceabilityAndFatigue) {
    struct Case {
        int check, kind;
        bool sw[7];  // switches 1..7
    };
    const Case cases[] = {
        {3, 0, {false, false, false, true, false, false, false}},
        {3, 1, {false, false, false, false, true, false, false}},
        {3, 2, {false, false, false, false, false, true, false}},
        {3, 3, {false, false, false, false, false, false, true}},
        {4, 0, {false, false, false, false, false, false, true}},
        {1, 3, {false, true, false, false, false, false, false}},
        {2, 3, {true, false, false, false, false, false, false}},
    };
    for (const Case& k : cases) {
        CModuleData d;
        MakeGirder(d, 10.0);
        d.m_craneSettings.m_iReserved = k.kind;
        d.LK().m_bChecks[2] = true;
        d.LK().m_bChecks[15] = true;
        int next = 1;
        std::vector<std::string> names;
        PrepareLoadCases(d, k.check, next, names);
        for (int s = 0; s < 7; ++s) EXPECT_EQ(d.LK().m_bChecks[s], k.sw[s]) << k.check << "/" << k.kind << " sw " << s + 1;
        EXPECT_EQ(d.LK().m_bChecks[14], k.check <= 2);
        EXPECT_FALSE(d.LK().m_bChecks[15]);
    }
}

TEST(CraneLoadCases, FatigueDummyLoadsAndFieldLengths) {
    CModuleData d;
    MakeGirder(d, 10.0);
    d.m_fieldLengths = {CFormulaValue(0.0), CFormulaValue(6.0), CFormulaValue(4.0)};
    for (double x : {1.5, 4.0, 8.25}) {
        CNotchCase p;
        p.m_xPos.SetValue(x);
        d.m_notchCases.push_back(p);
    }
    CNotchCase off;
    off.m_bActiv = 0;
    off.m_xPos.SetValue(9.0);
    d.m_notchCases.push_back(off);
    int next = 1;
    std::vector<std::string> names;
    PrepareLoadCases(d, 4, next, names);
    std::vector<double> at;
    for (const CLoadDef& l : d.m_loads) {
        if (l.m_strDesc != "G(Dummy)") continue;
        EXPECT_EQ(l.m_iLoadCase, 1);
        EXPECT_EQ(l.m_iLoadType, LOAD_POINT_FORCE_MOMENT);
        EXPECT_EQ(l.m_iDirection, 2);
        EXPECT_EQ(l.m_LCGen.m_strText, "1");
        EXPECT_EQ(l.m_val[0].GetValue(), 0.01);
        at.push_back(l.m_offset.GetValue());
    }
    EXPECT_EQ(at, (std::vector<double>{1.5, 4.0, 8.25}));
    // The field lengths are kept for the serviceability check only.
    EXPECT_TRUE(d.m_fieldLength0.empty());
    next = 1;
    names.clear();
    PrepareLoadCases(d, 3, next, names);
    EXPECT_EQ(d.m_fieldLength0, (std::vector<double>{6.0, 4.0}));
    EXPECT_EQ(d.m_fieldLength1, (std::vector<double>{6.0, 4.0}));
    for (const CLoadDef& l : d.m_loads) EXPECT_NE(l.m_strDesc, "G(Dummy)");
    d.m_fieldLengths.resize(1);
    next = 1;
    names.clear();
    PrepareLoadCases(d, 3, next, names);
    EXPECT_TRUE(d.m_fieldLength0.empty());
    EXPECT_TRUE(d.m_fieldLength1.empty());
}

}  // namespace
