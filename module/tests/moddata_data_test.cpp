// The module data of a position: defaults after Init, the input check, the
// load-case checks, the module variables and the norm settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "moddata_fixture.h"
#include "module/CraneRoad.h"

namespace {

using namespace moddatatest;

class ModuleDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    std::vector<std::string> Texts(const CPlauMessageList& list) {
        std::vector<std::string> out;
        for (const CPlauMessage& m : list.m_messages) out.push_back(m.text);
        return out;
    }
    bool Contains(const CPlauMessageList& list, const std::string& part) {
        return std::any_of(list.m_messages.begin(), list.m_messages.end(),
                           [&](const CPlauMessage& m) { return m.text.find(part) != std::string::npos; });
    }
    // The input check of a beam with one spring or bedding row: refused
    // with `message` naming the row, or (nullptr) passed without a word on
    // it.
    void ExpectSpringJudged(CModuleData& d, const char* message) {
        CPlauMessageList list;
        const bool passed = d.CheckInput(list, 0);
        if (!message) {
            EXPECT_FALSE(Contains(list, "Kapitel 'Bettung/Einzelfedern': Die ")) << ::testing::PrintToString(Texts(list));
            EXPECT_TRUE(passed) << ::testing::PrintToString(Texts(list));
            return;
        }
        EXPECT_TRUE(Contains(list, message)) << ::testing::PrintToString(Texts(list));
        EXPECT_FALSE(passed);
    }
    winsys::ScopedRecordingSink sink;
};

TEST_F(ModuleDataTest, InitGivesOneFieldEntryAndNoSections) {
    CModuleData d;
    d.Init();
    EXPECT_EQ(d.m_fieldLengths.size(), 1u);
    EXPECT_EQ(d.m_supports.size(), 1u);
    EXPECT_TRUE(d.m_sections.empty());
    EXPECT_EQ(d.m_cranes.size(), 3u);
    EXPECT_EQ(d.m_rtfOptions.size(), 450u);
    EXPECT_EQ(d.m_rtfWizOptions.size(), 300u);
    EXPECT_EQ(d.m_craneRtfOptions, std::vector<int32_t>(55, 1));
    EXPECT_EQ(d.m_inputAnnotations.size(), 10u);
    EXPECT_EQ(d.m_supports[0].m_cx.GetValue(), -1.0);
    EXPECT_EQ(d.m_supports[0].m_cy.GetValue(), 0.0);
    EXPECT_EQ(d.m_supports[0].m_cz.GetValue(), -1.0);
    EXPECT_EQ(d.m_supports[0].m_cwoelb.GetValue(), -1.0);
    EXPECT_EQ(d.m_info.m_nNorm, 7);
    EXPECT_EQ(d.m_info.m_nLkNorm, 1);
}

TEST_F(ModuleDataTest, CheckInputOfAFreshPosition) {
    CModuleData d;
    d.Init();
    CPlauMessageList list;
    EXPECT_FALSE(d.CheckInput(list, 0));
    const std::vector<std::string> expected = {
        "Kapitel 'System': Es wurden keine Felder eingegeben",
        "Kapitel 'Lasten': Es wurden keine Lasten eingegeben",
        "Kapitel 'System', bzw. 'Bettung/Einzelfedern': In Y-Richtung ist das System verschieblich!",
        "Kapitel 'System', bzw. 'Bettung/Einzelfedern': Das System ist frei drehbar um die X-Achse!",
    };
    EXPECT_EQ(Texts(list), expected);
    for (const CPlauMessage& m : list.m_messages) EXPECT_EQ(m.type, PLAU_ERROR);
}

TEST_F(ModuleDataTest, CheckInputOfASoundBeamPasses) {
    CModuleData d;
    MakeBeam(d, {6.0}, 5.0, 10.0);
    CPlauMessageList list;
    EXPECT_TRUE(d.CheckInput(list, 0)) << ::testing::PrintToString(Texts(list));
    EXPECT_EQ(list.GetSize(), 0);
}

// A field of length 0 (or less) is refused with its number and length; the
// loads on it are not reported as lying outside the system, which they only
// seem to because of the missing length.
TEST_F(ModuleDataTest, AFieldWithoutLengthIsRefused) {
    struct Case {
        std::vector<double> lengths;
        std::string message;
    } cases[] = {
        {{0.0}, "Kapitel 'System': Feld 1 hat die Länge 0.00 m; jedes Feld braucht eine Länge größer als 0."},
        {{6.0, -2.5}, "Kapitel 'System': Feld 2 hat die Länge -2.50 m; jedes Feld braucht eine Länge größer als 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CModuleData d;
        MakeBeam(d, c.lengths, 5.0, 10.0);
        CPlauMessageList list;
        EXPECT_FALSE(d.CheckInput(list, 0));
        const std::vector<std::string> texts = Texts(list);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.message), texts.end()) << ::testing::PrintToString(texts);
        for (const std::string& t : texts) EXPECT_EQ(t.find("ausserhalb"), std::string::npos) << t;
    }
}

// A load of a kind the kernel's reader makes nothing of (a point load
// stored as kind 8, a trapezoid of kind 2 ...) would act as nothing: the
// check refuses it and names its row; the kinds the calculation handles pass.
TEST_F(ModuleDataTest, ALoadKindTheCalculationDoesNotHandleIsRefusedWithItsRow) {
    struct Case {
        int type;
        bool refused;
    } cases[] = {{0, false}, {1, false}, {2, true},  {3, true},   {4, false}, {6, false}, {7, false},
                 {8, true},  {9, true},  {10, false}, {11, false}, {12, true}, {13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        d.m_loads[1].m_iLoadType = c.type;
        CPlauMessageList list;
        const bool passed = d.CheckInput(list, 0);
        const std::string part = "Kapitel 'Lasten': Last 2 hat die Lastart " + std::to_string(c.type);
        EXPECT_EQ(Contains(list, part), c.refused) << ::testing::PrintToString(Texts(list));
        if (c.refused) {
            EXPECT_FALSE(passed);
            const auto it = std::find_if(list.m_messages.begin(), list.m_messages.end(),
                                         [&](const CPlauMessage& m) { return m.text.find(part) != std::string::npos; });
            ASSERT_NE(it, list.m_messages.end());
            EXPECT_EQ(it->type, PLAU_ERROR);
            EXPECT_NE(it->text.find("die die Berechnung nicht behandelt"), std::string::npos) << it->text;
            // Refused, it is not also said to lie outside the system (a
            // triangle's values read as its lengths put it at 6 + 10 m).
            for (const std::string& t : Texts(list)) EXPECT_EQ(t.find("ausserhalb"), std::string::npos) << t;
        }
    }
}

// A value where the calculation does not read it for the load's kind (a
// component of a load written without a direction: a uniform load's z in
// "val2", a point moment's My in "val4"; a settlement along x) acts as
// nothing. A load that then carries nothing the calculation reads is
// refused with its row; one that acts with part of its values is named.
TEST_F(ModuleDataTest, LoadValuesTheCalculationDoesNotReadAreNamedAndALoadOfOnlySuchIsRefused) {
    struct Case {
        const char* what;
        int type, direction;
        std::vector<std::pair<int, double>> values;  // slot, value
        const char* message;                          // nullptr: none
        bool refused;
    } cases[] = {
        {"uniform load in val2", 0, 2, {{2, 10.0}}, "val2 = 10); sie würde nicht wirken", true},
        {"point moment My in val4", 10, 2, {{4, -100.0}}, "val4 = -100); sie würde nicht wirken", true},
        {"settlement along x", 5, 0, {{0, 1.5}}, "val0 = 1.5); sie würde nicht wirken", true},
        {"uniform load with a further component", 0, 2, {{0, 10.0}, {1, 3.0}},
         "nicht liest und nicht ansetzt: val1 = 3.", false},
        {"point force and moment", 10, 2, {{0, 5.0}, {1, 3.0}}, nullptr, false},
        {"trapezoid", 1, 2, {{0, 5.0}, {1, 3.0}}, nullptr, false},
        {"settlement along z", 5, 2, {{0, 1.5}}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        CLoadDef& l = d.m_loads[1];
        l.m_iLoadType = c.type;
        l.m_iDirection = c.direction;
        for (CFormulaValue& v : l.m_val) v.SetValue(0.0);
        for (const auto& [slot, value] : c.values) l.m_val[slot].SetValue(value);
        CPlauMessageList list;
        const bool passed = d.CheckInput(list, 0);
        const auto it = std::find_if(list.m_messages.begin(), list.m_messages.end(), [](const CPlauMessage& m) {
            return m.text.find("Kapitel 'Lasten': Last 2 (") != std::string::npos;
        });
        if (!c.message) {
            EXPECT_EQ(it, list.m_messages.end()) << it->text;
            continue;
        }
        ASSERT_NE(it, list.m_messages.end()) << ::testing::PrintToString(Texts(list));
        EXPECT_NE(it->text.find(c.message), std::string::npos) << it->text;
        EXPECT_EQ(it->type, c.refused ? PLAU_ERROR : PLAU_WARNING);
        if (c.refused) EXPECT_FALSE(passed);
    }
}

// A settlement moves the support at its node: at a node no support holds in
// the settlement's direction it moves nothing (and the position was
// calculated "erfüllt" without it). Refused with its row; at a held node
// (fixed or on a spring) it stands.
TEST_F(ModuleDataTest, ASettlementWhereNoSupportHoldsTheNodeIsRefused) {
    struct Case {
        const char* what;
        int node, direction;
        double cz;  // of the support at node 1
        bool refused;
    } cases[] = {{"z at a fixed support", 1, 2, -1.0, false}, {"z at a spring", 1, 2, 5000.0, false},
                 {"z where the support is free in z", 1, 2, 0.0, true}, {"y at a support held in y", 0, 1, -1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two spans: the middle support (node 2) may be free in z.
        CModuleData d;
        MakeBeam(d, {6.0, 6.0}, 5.0, 10.0);
        d.m_supports[1].m_cz.SetValue(c.cz);
        CLoadDef& l = d.m_loads[1];
        l.m_iLoadType = LOAD_IMPOSED_DEFORMATION;
        l.m_iNode = c.node;
        l.m_iDirection = c.direction;
        for (CFormulaValue& v : l.m_val) v.SetValue(0.0);
        l.m_val[0].SetValue(1.0);
        CPlauMessageList list;
        d.CheckInput(list, 0);
        const std::string part = "Kapitel 'Lasten': Last 2 ist eine Zwangsverformung in ";
        EXPECT_EQ(Contains(list, part), c.refused) << ::testing::PrintToString(Texts(list));
    }
}

// A single spring or a bedding with a value below 0 (-1, a support's code
// for "fixed") added no stiffness: the member was calculated without the
// restraint its row shows, and its report printed "Cy -1.000 kN/m". Refused
// with its row; 0 (none) and a stiffness stand.
TEST_F(ModuleDataTest, ASpringOrBeddingBelowZeroIsRefused) {
    struct Case {
        const char* what;
        double length;  // 0: a single spring
        double cy, cz, cx;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"spring cy -1", 0.0, -1.0, 0.0, 0.0, "Die Einzelfeder in Zeile 1 hat cy = -1.000"},
        {"spring cz -500", 0.0, 0.0, -500.0, 0.0, "Die Einzelfeder in Zeile 1 hat cz = -500.000"},
        {"bedding cx -10", 3.0, 0.0, 0.0, -10.0, "Die Bettung in Zeile 1 hat cx = -10.000"},
        {"spring of 1000 kN/m", 0.0, 1000.0, 0.0, 0.0, nullptr},
        {"bedding of 100 kN/m2", 3.0, 0.0, 100.0, 0.0, nullptr},
        // A single spring's cx is not read by the analysis: refused for that,
        // whatever its sign (the next test).
        {"spring with cx -1", 0.0, 1000.0, 0.0, -1.0, "Die Einzelfeder in Zeile 1 hat cx = -1; eine Einzelfeder wirkt nur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        CSupport s;
        s.m_iNode = 0;
        s.m_posX.SetValue(3.0);
        s.m_length.SetValue(c.length);
        s.m_cx.SetValue(c.cx);
        s.m_cy.SetValue(c.cy);
        s.m_cz.SetValue(c.cz);
        d.m_springs.push_back(s);
        ExpectSpringJudged(d, c.message);
    }
}

// A support value is -1 (rigid), 0 (free) or a stiffness above 0; the
// analysis holds any value below 0 rigidly, so cmy = -3000 (meant as a
// spring of 3000 kNm/rad) or cz = -0.5 was calculated as a rigid restraint
// and passed. Refused with the node (1-based), the key and the value, on the
// system grid's row of the node and the value's column; -1 (within
// rounding), 0 and a stiffness stand.
TEST_F(ModuleDataTest, ASupportValueBelowZeroOtherThanRigidIsRefused) {
    struct Case {
        const char* what;
        size_t node;  // 0-based
        int value;    // 0 cx ... 6 cwoelb
        double c;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"cmy -3000", 1, 4, -3000.0,
         "Kapitel 'System': Das Auflager am Knoten 2 hat cmy = -3000; ein Auflagerwert ist -1 (starr), 0 (frei) oder "
         "größer als 0 (Federsteifigkeit)."},
        {"cz -0.5", 0, 2, -0.5, "Das Auflager am Knoten 1 hat cz = -0.5;"},
        {"cx -2", 0, 0, -2.0, "Das Auflager am Knoten 1 hat cx = -2;"},
        {"cwoelb -1.01", 1, 6, -1.01, "Das Auflager am Knoten 2 hat cwoelb = -1.01;"},
        {"cmy -1", 1, 4, -1.0, nullptr},
        {"cmy -1 within rounding", 1, 4, -1.0 + 1e-12, nullptr},
        {"cmy 3000", 1, 4, 3000.0, nullptr},
        {"cmz 0", 1, 5, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        CFormulaValue value;
        int kind = 0;
        d.m_supports[c.node].GetValueByIdx(c.value, value, kind);
        value.SetValue(c.c);
        d.m_supports[c.node].SetValueByIdx(c.value, value, kind);
        CPlauMessageList list;
        const bool passed = d.CheckInput(list, 0);
        if (!c.message) {
            EXPECT_FALSE(Contains(list, "Das Auflager am Knoten")) << ::testing::PrintToString(Texts(list));
            EXPECT_TRUE(passed) << ::testing::PrintToString(Texts(list));
            continue;
        }
        EXPECT_FALSE(passed);
        const auto it = std::find_if(list.m_messages.begin(), list.m_messages.end(), [&](const CPlauMessage& m) {
            return m.text.find(c.message) != std::string::npos;
        });
        ASSERT_NE(it, list.m_messages.end()) << ::testing::PrintToString(Texts(list));
        EXPECT_EQ(it->type, PLAU_ERROR);
        EXPECT_EQ(it->page, 2);
        EXPECT_EQ(it->row, static_cast<int>(c.node) + 1);
        EXPECT_EQ(it->column, 9 + c.value);
    }
}

// The analysis takes of a single spring cy and cz (with its offsets), of a
// bedding cx, cy, cz and cmx: any other stiffness a record carries would be
// left out of the calculation (a point cmx = 50 kNm/rad at midspan gave the
// critical factor of the beam without it). Refused with its row, and not
// counted as a restraint: a member whose twist only such a spring held
// passed the check and the analysis found it free to turn about x.
TEST_F(ModuleDataTest, SpringValuesTheAnalysisDoesNotTakeAreRefusedAndHoldNothing) {
    struct Case {
        const char* what;
        double length;  // 0: a single spring
        int value;      // 0 cx, 1 cmx, 2 cmy, 3 cmz, 4 cwoelb, 5 cy
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"spring cmx", 0.0, 1, "Die Einzelfeder in Zeile 1 hat cmx = 50; eine Einzelfeder wirkt nur mit Cy und Cz"},
        {"spring cmy", 0.0, 2, "Die Einzelfeder in Zeile 1 hat cmy = 50; eine Einzelfeder wirkt nur mit Cy und Cz"},
        {"spring cmz", 0.0, 3, "Die Einzelfeder in Zeile 1 hat cmz = 50; eine Einzelfeder wirkt nur mit Cy und Cz"},
        {"spring cwoelb", 0.0, 4, "Die Einzelfeder in Zeile 1 hat cwoelb = 50; eine Einzelfeder wirkt nur mit Cy und Cz"},
        {"spring cx", 0.0, 0, "Die Einzelfeder in Zeile 1 hat cx = 50; eine Einzelfeder wirkt nur mit Cy und Cz"},
        {"spring cy", 0.0, 5, nullptr},
        {"bedding cmz", 2.0, 3, "Die Bettung in Zeile 1 hat cmz = 50; eine Bettung wirkt nur mit Cx, CMx, Cy und Cz"},
        {"bedding cwoelb", 2.0, 4, "Die Bettung in Zeile 1 hat cwoelb = 50; eine Bettung wirkt nur mit Cx, CMx, Cy"},
        {"bedding cmx", 2.0, 1, nullptr},
        {"bedding cx", 2.0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        CSupport s;
        s.m_iNode = 0;
        s.m_posX.SetValue(2.0);
        s.m_length.SetValue(c.length);
        CFormulaValue* values[6] = {&s.m_cx, &s.m_cmx, &s.m_cmy, &s.m_cmz, &s.m_cwoelb, &s.m_cy};
        values[c.value]->SetValue(50.0);
        d.m_springs.push_back(s);
        ExpectSpringJudged(d, c.message);
    }

    // The twist held by a point cmx alone: free to turn about x, and the
    // spring's row named.
    CModuleData d;
    MakeBeam(d, {6.0}, 5.0, 10.0);
    for (CSupport& s : d.m_supports) s.m_cmx.SetValue(0.0);
    CSupport s;
    s.m_iNode = 0;
    s.m_posX.SetValue(6.0);
    s.m_cmx.SetValue(50.0);
    d.m_springs.push_back(s);
    CPlauMessageList list;
    EXPECT_FALSE(d.CheckInput(list, 0));
    EXPECT_TRUE(Contains(list, "Das System ist frei drehbar um die X-Achse!")) << ::testing::PrintToString(Texts(list));
    EXPECT_TRUE(Contains(list, "Die Einzelfeder in Zeile 1 hat cmx = 50")) << ::testing::PrintToString(Texts(list));
}

TEST_F(ModuleDataTest, FreeTwistEndsTheCheck) {
    CModuleData d;
    MakeBeam(d, {6.0}, 5.0, 10.0);
    for (CSupport& s : d.m_supports) s.m_cmx.SetValue(0.0);
    d.m_loads[0].m_LCGen.m_strText = "0";  // would be reported, but the check ends first
    CPlauMessageList list;
    EXPECT_FALSE(d.CheckInput(list, 0));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).text,
              "Kapitel 'System', bzw. 'Bettung/Einzelfedern': Das System ist frei drehbar um die X-Achse!");
}

TEST_F(ModuleDataTest, LoadCaseMessages) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> loads;  // action, load cases
        std::string checkInput;                          // "" none
        std::string checkLoadCases;
    } cases[] = {
        {"case 0", {{1, "0"}, {2, "2"}}, "Kapitel 'Lasten': Einer Last wurde kein Lastfall zugeordnet!",
         "Fehler! Lastfallnummer 0 ist unzulässig."},
        {"no case", {{1, ""}}, "Kapitel 'Lasten': Einer Last wurde kein Lastfall zugeordnet!",
         "Fehler! In der Lasteingabe fehlt die Lastfallnummer."},
        {"case 3 twice", {{1, "3"}, {2, "3"}}, "Kapitel 'Lasten': Ein Lastfall wurde mehreren Einwirkungen zugeordnet! Lastfall 3: Last 2 gehört zur "
         "Einwirkung 2, Last 1 zur Einwirkung 1.",
         "Fehler! Lastfall '3' ist mehr als einer Einwirkung zugeordnet."},
        {"same action", {{1, "3"}, {1, "3,4"}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        d.m_loads.clear();
        for (const auto& [action, lc] : c.loads) d.m_loads.push_back(UniformLoad(action, lc, 1.0, 6.0));
        CPlauMessageList list;
        const bool ok = d.CheckInput(list, 0);
        if (c.checkInput.empty()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(list.GetSize(), 0);
        } else {
            EXPECT_FALSE(ok);
            ASSERT_EQ(list.GetSize(), 1);
            EXPECT_EQ(list.GetAt(0).text, c.checkInput);
            EXPECT_EQ(list.GetAt(0).page, 6);
            EXPECT_EQ(list.GetAt(0).column, 2);
            EXPECT_GE(list.GetAt(0).row, 1);  // the load's row
        }
        std::string out = "x";
        d.CheckLoadCases(out);
        EXPECT_EQ(out, c.checkLoadCases);
    }
}

TEST_F(ModuleDataTest, SpringsAndLoadsOutsideTheMember) {
    struct Case {
        double springEnd;  // x of the spring's far end beyond the member end
        bool reported;
    } cases[] = {{0.005, false}, {0.02, true}};
    for (const Case& c : cases) {
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        CSupport bedding;
        bedding.m_iNode = 0;
        bedding.m_posX.SetValue(3.0);
        bedding.m_length.SetValue(3.0 + c.springEnd);
        bedding.m_cz.SetValue(1000.0);
        d.m_springs = {bedding};
        CPlauMessageList list;
        d.CheckInput(list, 0);
        EXPECT_EQ(Contains(list, "Eine Feder/Bettung liegt ausserhalb des Systems!"), c.reported) << c.springEnd;
    }
    // A bedding of negative length was calculated as a single spring at its
    // start: refused; a single spring (length 0) and a bedding stand.
    for (const double length : {-2.0, -0.001, 0.0, 2.0}) {
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        CSupport bedding;
        bedding.m_iNode = 0;
        bedding.m_posX.SetValue(3.0);
        bedding.m_length.SetValue(length);
        bedding.m_cz.SetValue(1000.0);
        d.m_springs = {bedding};
        CPlauMessageList list;
        const bool ok = d.CheckInput(list, 0);
        EXPECT_EQ(ok, length >= 0.0) << length;
        EXPECT_EQ(Contains(list, "Feder/Bettung 1 hat die Länge"), length < 0.0) << length;
    }
    // A load reaching beyond the member's end acts with its part on the
    // member: said, with its row and place. One with no part on the member
    // would act as nothing (the calculation leaves it out): refused.
    CModuleData d;
    MakeBeam(d, {6.0}, 5.0, 10.0);
    d.m_loads[1].m_length.SetValue(6.5);
    CPlauMessageList list;
    EXPECT_TRUE(d.CheckInput(list, 0));  // only a warning
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).type, PLAU_WARNING);
    EXPECT_EQ(list.GetAt(0).text, "Kapitel 'Lasten': Last 2 reicht über das System hinaus (x = 0.00 bis 6.50 m, "
                                  "System 0 bis 6.00 m); nur ihr Teil auf dem Träger wirkt.");
    for (const double offset : {8.0, -1.0}) {
        SCOPED_TRACE(offset);
        CModuleData p;
        MakeBeam(p, {6.0}, 5.0, 10.0);
        CLoadDef point = p.m_loads[1];
        point.m_iLoadType = LOAD_POINT_FORCE_MOMENT;
        point.m_offset.SetValue(offset);
        point.m_length.SetValue(0.0);
        p.m_loads.push_back(point);
        CPlauMessageList refused;
        EXPECT_FALSE(p.CheckInput(refused, 0));
        ASSERT_EQ(refused.GetSize(), 1);
        EXPECT_EQ(refused.GetAt(0).type, PLAU_ERROR);
        EXPECT_EQ(refused.GetAt(0).text, "Kapitel 'Lasten': Last 3 liegt ausserhalb des Systems (x = " +
                                             winsys::FormatDoubleC("%.2f", offset) +
                                             " m, System 0 bis 6.00 m); sie würde nicht wirken.");
        EXPECT_EQ(refused.GetAt(0).row, 3);
    }
}

// A distributed load of length 0 acts nowhere and one of a negative length
// is no load: both are refused; a point load has no length.
TEST_F(ModuleDataTest, DistributedLoadsWithoutLengthAreNamed) {
    struct Case {
        int type;
        double length;
        const char* said;  // the length as said; nullptr: nothing said
    } cases[] = {
        {LOAD_UNIFORM, 0.0, "0"},
        {LOAD_TRAPEZOID, -1.0, "-1"},
        {LOAD_TEMPERATURE, 0.0, "0"},
        {LOAD_LINE_MOMENT, 0.0, "0"},
        {LOAD_LINE_MOMENT_TRAPEZOID, 0.0, "0"},
        {LOAD_UNIFORM, 6.0, nullptr},
        {LOAD_POINT_FORCE_MOMENT, 0.0, nullptr},
        {LOAD_IMPOSED_DEFORMATION, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.length));
        CModuleData d;
        MakeBeam(d, {6.0}, 5.0, 10.0);
        d.m_loads[1].m_iLoadType = c.type;
        d.m_loads[1].m_length.SetValue(c.length);
        CPlauMessageList list;
        d.CheckInput(list, 0);
        bool found = false;
        for (int i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i).text.find("Last 2 hat die Länge") != std::string::npos) {
                found = true;
                EXPECT_EQ(list.GetAt(i).type, PLAU_ERROR);
                EXPECT_EQ(list.GetAt(i).text, std::string("Kapitel 'Lasten': Last 2 hat die Länge ") + c.said +
                                                  " m; eine Streckenlast braucht eine Länge größer als 0, sie würde "
                                                  "sonst nicht wirken.");
                EXPECT_EQ(list.GetAt(i).row, 2);
            }
        EXPECT_EQ(found, c.said != nullptr);
    }
}

// A hinge acts at its node: one placed at a distance from it (a sketch drag
// leaves one there) is an error naming the hinge, its distance and its node;
// below 0.0001 m it counts as at the node.
TEST_F(ModuleDataTest, HingesAwayFromTheirNodeAreNamed) {
    struct Case {
        double offset;
        const char* text;  // empty: nothing said
    } cases[] = {
        {0.0, ""},
        {0.00009, ""},
        {-0.00005, ""},
        {3.0, "Kapitel 'Gelenke': Gelenk 2 liegt 3.000 m neben dem Knoten 2; ein Gelenk wirkt nur an einem Knoten: "
              "bitte an der Stelle des Gelenks einen Knoten (Feldende) anlegen und das Gelenk mit Abstand 0 dorthin "
              "setzen."},
        {-0.5, "Kapitel 'Gelenke': Gelenk 2 liegt -0.500 m neben dem Knoten 2; ein Gelenk wirkt nur an einem "
               "Knoten: bitte an der Stelle des Gelenks einen Knoten (Feldende) anlegen und das Gelenk mit Abstand 0 "
               "dorthin setzen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        CModuleData d;
        MakeBeam(d, {4.0, 5.0}, 5.0, 10.0);
        CHinge atNode, moved;
        atNode.m_iNode = 1;
        atNode.m_release[4] = 1;
        moved = atNode;
        moved.m_offset.SetValue(c.offset);
        d.m_hinges = {atNode, moved};
        CPlauMessageList list;
        const bool valid = d.CheckInput(list, 0);
        int said = 0;
        for (int i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i).text.find("Kapitel 'Gelenke'") != std::string::npos) {
                ++said;
                EXPECT_EQ(list.GetAt(i).type, PLAU_ERROR);
                EXPECT_EQ(list.GetAt(i).text, c.text);
                EXPECT_EQ(list.GetAt(i).page, 5);
                EXPECT_EQ(list.GetAt(i).row, 2);
            }
        EXPECT_EQ(said, *c.text ? 1 : 0);
        if (*c.text) {
            EXPECT_FALSE(valid);
        }
    }
}

// An imposed deformation (a support moving) acts at its load's node, the
// analysis taking no distance; the load table and the report would place it
// at node + distance. One given a distance is an error naming the load, the
// distance and the node; below 0.0001 m it counts as at the node. Before, a
// settlement of node 1 given 5 m was calculated at x = 4 m and reported at
// x = 9 m.
TEST_F(ModuleDataTest, ImposedDeformationsAwayFromTheirNodeAreNamed) {
    struct Case {
        double offset;
        const char* text;  // empty: nothing said
    } cases[] = {
        {0.0, ""},
        {0.00009, ""},
        {5.0, "Kapitel 'Lasten': Last 3 ist eine Zwangsverformung 5.000 m neben dem Knoten 2; sie wirkt nur an "
              "ihrem Knoten: bitte mit Abstand 0 eingeben (an anderer Stelle dort einen Knoten, also ein Feldende, "
              "anlegen)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        CModuleData d;
        MakeBeam(d, {4.0, 5.0}, 5.0, 10.0);
        CLoadDef settlement = d.m_loads[0];
        settlement.m_iLoadType = LOAD_IMPOSED_DEFORMATION;
        settlement.m_iNode = 1;
        settlement.m_iDirection = 2;
        settlement.m_offset.SetValue(c.offset);
        settlement.m_length.SetValue(0.0);
        d.m_loads.push_back(settlement);
        CPlauMessageList list;
        const bool valid = d.CheckInput(list, 0);
        int said = 0;
        for (int i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i).text.find("Zwangsverformung") != std::string::npos) {
                ++said;
                EXPECT_EQ(list.GetAt(i).type, PLAU_ERROR);
                EXPECT_EQ(list.GetAt(i).text, c.text);
                EXPECT_EQ(list.GetAt(i).row, 3);
            }
        EXPECT_EQ(said, *c.text ? 1 : 0);
        if (*c.text) EXPECT_FALSE(valid);
    }
}

TEST_F(ModuleDataTest, DefineVariablesGivesFieldLengthsAndTotal) {
    CModuleData d;
    MakeBeam(d, {2.5, 3.5}, 5.0, 10.0);
    d.DefineVariables();
    std::vector<std::string> paths, descriptions, units;
    std::vector<double> values;
    d.m_moduleVars.CollectVariables(paths, descriptions, units, values);
    auto find = [&](const std::string& path) -> int {
        auto it = std::find(paths.begin(), paths.end(), path);
        return it == paths.end() ? -1 : static_cast<int>(it - paths.begin());
    };
    struct Expect {
        const char* path;
        const char* desc;
        double value;
    } expected[] = {{"System\\l1", "Länge Feld 1", 2.5},
                    {"System\\l2", "Länge Feld 2", 3.5},
                    {"System\\tl", "Gesamtlänge", 6.0}};
    for (const Expect& e : expected) {
        const int i = find(e.path);
        ASSERT_GE(i, 0) << e.path;
        EXPECT_EQ(descriptions[static_cast<size_t>(i)], e.desc);
        EXPECT_EQ(units[static_cast<size_t>(i)], "m");
        EXPECT_DOUBLE_EQ(values[static_cast<size_t>(i)], e.value);
    }
    // Rolled IPE 300 of the catalogue: 30 cm high, 15 cm wide.
    const int h = find("Profil Feld 1\\prof1H");
    ASSERT_GE(h, 0);
    EXPECT_NEAR(values[static_cast<size_t>(h)], 30.0, 0.01);
    EXPECT_EQ(units[static_cast<size_t>(h)], "cm");
    const int b = find("Profil Feld 2\\prof2B");
    ASSERT_GE(b, 0);
    EXPECT_NEAR(values[static_cast<size_t>(b)], 15.0, 0.01);
    // A formula of a load sees the module variables.
    d.m_loads[0].m_val[0].SetFromText("2*tl");
    EXPECT_DOUBLE_EQ(d.m_loads[0].m_val[0].GetValue(), 12.0);
}

TEST_F(ModuleDataTest, HaunchedSectionDefinesStartAndEndVariables) {
    CModuleData d;
    MakeBeam(d, {6.0}, 5.0, 10.0);
    CSection& s = d.m_sections[0];
    s.m_bVoute = 1;
    s.m_profName2 = "IPE 360";
    d.DefineVariables();
    auto value = [&](const char* name) {
        double v = -1.0;
        EXPECT_TRUE(d.m_moduleVars.Evaluate(name, v)) << name;
        return v;
    };
    EXPECT_NEAR(value("prof1Ha"), 30.0, 0.01);
    EXPECT_NEAR(value("prof1He"), 36.0, 0.01);
    EXPECT_NEAR(value("prof1Ba"), 15.0, 0.01);
    EXPECT_NEAR(value("prof1Be"), 17.0, 0.01);
    std::vector<std::string> paths, descriptions, units;
    std::vector<double> values;
    d.m_moduleVars.CollectVariables(paths, descriptions, units, values);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "Profil Feld 1\\prof1H"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "Profil Feld 1\\prof1Ha"), 1);
}

TEST_F(ModuleDataTest, NormAndMaterialClass) {
    CModuleData d;
    MakeBeam(d, {3.0, 3.0}, 5.0, 10.0);
    d.m_calcSettings.m_gebrNachweis = 2;
    d.SetNormAndMaterialClass(8, 3);
    EXPECT_EQ(d.m_info.m_nNorm, 8);
    EXPECT_EQ(d.m_info.m_nLkNorm, 3);
    for (const CSection& s : d.m_sections) {
        EXPECT_EQ(s.m_iNorm, 8);
        EXPECT_EQ(s.GetMaterialNorm(), "EC 3");
        EXPECT_FALSE(s.m_strMaterial.empty());
    }
    const CLKData& lk = d.LK();
    EXPECT_EQ(lk.GetNorm(), 3);
    EXPECT_EQ(lk.GetModus(), 3);
    EXPECT_FALSE(lk.m_bShowDurationClass);
    EXPECT_TRUE(lk.m_bShowCategory);
    EXPECT_TRUE(lk.m_bAltLoads);
    EXPECT_FALSE(lk.m_bRulesEditable);
    EXPECT_TRUE(lk.m_bWriteGammaPsiProtocol);
    EXPECT_TRUE(lk.m_bWriteRulesProtocol);
    EXPECT_TRUE(lk.m_bShowGInfOption);
    EXPECT_TRUE(lk.m_bChecks[0] && lk.m_bChecks[1] && lk.m_bChecks[14]);
    EXPECT_FALSE(lk.m_bChecks[3]);
    EXPECT_FALSE(lk.m_bChecks[4]);
    EXPECT_TRUE(lk.m_bChecks[5]);  // 3 + gebrNachweis
    EXPECT_FALSE(lk.m_bChecks[6]);

    d.SetNormAndMaterialClass(7, 1);
    EXPECT_FALSE(d.LK().m_bShowCategory);
    EXPECT_TRUE(d.LK().m_bChecks[3]);
    EXPECT_FALSE(d.LK().m_bChecks[5]);
    EXPECT_EQ(GetNormName(7, 0), "DIN 18800");
    EXPECT_EQ(GetNormName(8, 0), "EC 3");
    EXPECT_EQ(GetNormName(31, 0), "EC3 NA (DE)");
    // The assessment of an existing structure: the code's own list.
    EXPECT_EQ(GetNormName(7, 1), "Nachrechnung DIN 18800");
    EXPECT_EQ(GetNormName(8, 1), "Nachrechnung EC 3");
    EXPECT_EQ(GetNormName(31, 1), "Nachrechnung EC3 NA (DE)");
}

TEST_F(ModuleDataTest, LoadCaseActionTable) {
    CModuleData d;
    MakeBeam(d, {6.0}, 5.0, 10.0);
    d.m_loads[1].m_LCGen.m_strText = "4";
    d.BuildLoadCaseActionTable();
    const auto& cases = d.LK().m_loadCases;
    ASSERT_EQ(cases.size(), 4u);
    const int actions[4] = {1, 0, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cases[static_cast<size_t>(i)].m_nLoadCase, i + 1);
        EXPECT_EQ(cases[static_cast<size_t>(i)].m_nAction, actions[i]);
    }
    d.m_loads.clear();
    d.BuildLoadCaseActionTable();
    EXPECT_TRUE(d.LK().m_loadCases.empty());
}

TEST_F(ModuleDataTest, FieldStartAndScaledImperfections) {
    CModuleData d;
    MakeBeam(d, {2.0, 3.0, 4.0}, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(d.GetFieldStart(0), 0.0);
    EXPECT_DOUBLE_EQ(d.GetFieldStart(2), 5.0);
    EXPECT_DOUBLE_EQ(d.GetFieldStart(3), 9.0);
    EXPECT_DOUBLE_EQ(d.GetFieldStart(4), 0.0);
    d.ScaleImperfections(1.5);
    EXPECT_DOUBLE_EQ(d.m_vorvSettings.m_v0, 3.0);
    EXPECT_DOUBLE_EQ(d.m_vorvSettings.m_w0, 3.0);
    EXPECT_DOUBLE_EQ(d.m_vorvSettings.m_wGlobal, 3.0);
    EXPECT_DOUBLE_EQ(d.m_vorvSettings.m_ausmitte, 2.25);
    EXPECT_DOUBLE_EQ(d.m_vorvSettings.m_ausmitteGlobal, 2.25);
}

TEST_F(ModuleDataTest, CranePositionsAlongTheRunway) {
    CModuleData d;
    MakeCraneRunway(d, 6.0);
    CCrane& crane = d.m_cranes[0];
    ASSERT_EQ(crane.m_numOfAxis, 2);
    for (int a = 0; a < 2; ++a) crane.AxisValue(a, 0)->SetValue(0.0);
    auto expectPositions = [&](const std::vector<double>& want) {
        ASSERT_EQ(d.m_cranePositions.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(d.m_cranePositions[i], want[i], 1e-9) << i;
    };
    // One crane without axle distances: supports, midspan and the ends, then
    // the crane train's placements not yet listed (the axles 0.15 beside the
    // supports, the quarter points), then a wheel 0.01 m beside each support
    // on the span's side (the support shear).
    d.GenerateCranePositions();
    expectPositions({0.0, 3.0, 6.0, 0.15, 5.85, 1.5, 4.5, 0.01, 5.99});
    // Axles 2 m apart: the crane stays on the runway with both axles, at
    // the ends with its outer axle on the end (centres 1 and 5); the train
    // puts each axle on the supports, 0.15 beside them and midspan; the
    // left axle 0.01 m right of the left support (centre 1.01), the right
    // axle 0.01 m left of the right one (centre 4.99).
    crane.AxisValue(1, 0)->SetValue(2.0);
    d.GenerateCranePositions();
    expectPositions({1.0, 3.0, 5.0, 1.15, 4.0, 2.0, 4.85, 2.5, 3.5, 1.01, 4.99});
    crane.AxisValue(1, 0)->SetValue(0.0);
    // A finer spacing divides the gaps evenly: 0, 1, ..., 6 and the train's.
    d.m_craneSettings.m_craneMaxDist.SetValue(1.0);
    d.GenerateCranePositions();
    expectPositions({0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.15, 5.85, 1.5, 4.5, 0.01, 5.99});
    // The current position selects the crane's x, clamped to the list.
    d.m_nCurCranePos = 99;
    d.SetCurrentCranePosition();
    EXPECT_EQ(d.m_nCurCranePos, 12);
    double x = -1.0;
    ASSERT_TRUE(d.m_varTable.Evaluate("pos0", x));
    EXPECT_DOUBLE_EQ(x, 5.99);
    d.m_nCurCranePos = -4;
    d.SetCurrentCranePosition();
    ASSERT_TRUE(d.m_varTable.Evaluate("pos0", x));
    EXPECT_DOUBLE_EQ(x, 0.0);
    // No cranes: no positions (a stale list would be calculated with no
    // crane to place).
    d.m_cranes.clear();
    d.m_cranePositions = {1.0};
    d.GenerateCranePositions();
    d.SetCurrentCranePosition();
    EXPECT_TRUE(d.m_cranePositions.empty());
}

TEST_F(ModuleDataTest, CraneRunwayWithoutPositionsIsNotCalculated) {
    CModuleData d;
    MakeCraneRunway(d, 6.0);
    d.m_cranePositions.clear();
    d.m_hDoc = ZEVUD_CreateDoc("");
    const CRecalcResult r = d.Recalc(0, 0);
    ZEVUD_CloseDoc(d.m_hDoc);
    d.m_hDoc = 0;
    EXPECT_EQ(r.bCalculated, 0);
    ASSERT_FALSE(sink.messages.empty());
    // The crane fits the travel range: the list is empty for another reason.
    EXPECT_EQ(sink.messages.back().text,
              "Es sind keine Kranstellungen vorhanden: im Fahrbereich ergibt sich keine Kranstellung. Bitte die "
              "Pufferabstände und die Abstände der Krane prüfen.");
    EXPECT_EQ(sink.messages.back().caption, "velor2005");
}

// The position data reaches the crane-runway calculation only through the
// registered crane road: without one, a crane runway is refused in the
// document (no result claimed), and its positions stay as they are.
TEST_F(ModuleDataTest, CraneRunwayWithoutCraneRoadIsRefused) {
    ICraneRoad* const road = GetCraneRoad();
    ASSERT_NE(road, nullptr);  // this program links the crane folder
    SetCraneRoad(nullptr);
    CModuleData d;
    MakeCraneRunway(d, 6.0);
    d.m_cranePositions = {1.0};
    d.GenerateCranePositions();
    EXPECT_EQ(d.m_cranePositions, std::vector<double>{1.0});
    d.m_hDoc = ZEVUD_CreateDoc("");
    const CRecalcResult r = d.Recalc(0, 0);
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d.m_hDoc), "result");
    ASSERT_NE(result, 0);
    EXPECT_EQ(ZEVUD_GetInt(result, "abbruch"), 1);
    EXPECT_EQ(zevud::GetString(result, "errorMsg"), std::string("Die Kranbahnberechnung ist nicht verfügbar."));
    ZEVUD_CloseDoc(d.m_hDoc);
    d.m_hDoc = 0;
    SetCraneRoad(road);
    EXPECT_EQ(r.bCalculated, 0);
    EXPECT_EQ(r.bInputValid, 0);
}

TEST_F(ModuleDataTest, ResultSummaryOfTheKernel) {
    ZVDOC doc = ZEVUD_CreateDoc("");
    ZVELEM result = ZEVUD_AddChildElement(ZEVUD_GetRootElement(doc), "result");
    ZEVUD_SetInt(result, "gebrKolOffset", 2);
    const int32_t trag[] = {0, 3};
    const int32_t gebr[] = {1};
    ZEVUD_SetBinData(result, "tragSVRelKol", sizeof trag, trag, 1);
    ZEVUD_SetBinData(result, "gebrRelKol", sizeof gebr, gebr, 1);
    ZEVUD_SetDouble(result, "dMaxAusGebr", 0.25);
    ZEVUD_SetDouble(result, "dMaxAusTragSV", 0.75);
    ZEVUD_SetInt(result, "iClass", 1);
    ZEVUD_SetString(result, "errorMsg", "");
    CModuleData d;
    d.ReadResults(doc);
    EXPECT_EQ(d.m_tragSVRelKol, (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(d.m_gebrRelKol, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(d.m_dMaxAusGebr, 0.25);
    EXPECT_DOUBLE_EQ(d.m_dMaxAusTragSV, 0.75);
    EXPECT_EQ(d.m_iClass, 1);
    ZEVUD_CloseDoc(doc);
}

}  // namespace

namespace {

using namespace moddatatest;

class ImperfectionCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    // The texts of the warnings that name the imperfection page.
    static std::vector<std::string> ImperfectionWarnings(const CPlauMessageList& list) {
        std::vector<std::string> out;
        for (const CPlauMessage& m : list.m_messages)
            if (m.type == PLAU_WARNING && m.page == 4) out.push_back(m.text);
        return out;
    }
    winsys::ScopedRecordingSink sink;
};

TEST_F(ImperfectionCheck, AmplitudeBelowTheCodeValueOfTheLongestFieldIsWarned) {
    // IPE 300 (rolled, h/b = 300/150 = 2.0), the elastic check, a bow for
    // lateral-torsional buckling of the longest field:
    //  EC3 NA (DE) NDP to 5.3.4 (3): rolled I, h/b <= 2: e0 = L/500:
    //    20 m: 4.00 cm; 6 m: 1.20 cm;
    //  DIN 18800-2 (202) with Table 3, curve b (the section's own: rolled I,
    //    h/b > 1.2, t <= 40 mm, DIN 18800-2 Table 5; not the aid's curve d):
    //    w0 = L/250, 2/3 of it for the elastic check, half for LTB: L/750:
    //    20 m: 2.67 cm (curve d gave 4.44 cm).
    // The position's eccentricity affine to the mode is 1.5 cm unless set.
    struct Row {
        const char* name;
        int norm;
        std::vector<double> spans;
        double amplitude;  // cm in use
        std::string warning;  // "" none
    };
    const std::vector<Row> rows = {
        {"NA, 20 m at 1.5 cm", 31, {20.0}, 1.5,
         "Kapitel 'Vorverformung': Die angesetzte Vorverformung von 1.50 cm ist kleiner als 4.00 cm, die EC3 NA (DE), "
         "NDP zu 5.3.4 (3) für das längste Feld (L = 20.00 m) beim Biegedrillknicken mindestens fordert "
         "(verdoppelt für 0.7 <= lambda_LT <= 1.3, das die Berechnung ermittelt)."},
        {"NA, longest of 6 m and 20 m at 4 cm", 31, {6.0, 20.0}, 4.0, ""},
        {"NA, 6 m at 1.5 cm", 31, {6.0}, 1.5, ""},
        // L/500 of a span of 1e30 m is 2e27 m: named in four digits, not in
        // the thirty of a fixed format.
        {"NA, 1e30 m at 1.5 cm", 31, {1.0e30}, 1.5,
         "Kapitel 'Vorverformung': Die angesetzte Vorverformung von 1.50 cm ist kleiner als 2e+29 cm, die EC3 NA (DE), "
         "NDP zu 5.3.4 (3) für das längste Feld (L = 1e+30 m) beim Biegedrillknicken mindestens fordert "
         "(verdoppelt für 0.7 <= lambda_LT <= 1.3, das die Berechnung ermittelt)."},
        {"DIN, 20 m at 4 cm", 7, {20.0}, 4.0, ""},
        {"DIN, 20 m at 2 cm", 7, {20.0}, 2.0,
         "Kapitel 'Vorverformung': Die angesetzte Vorverformung von 2.00 cm ist kleiner als 2.67 cm, die DIN 18800-2, "
         "El. 202 mit Tabelle 3 (Knickspannungslinie b nach DIN 18800-2 Tabelle 5) für das längste Feld (L = 20.00 m) "
         "beim Biegedrillknicken fordert."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CModuleData d;
        MakeBeam(d, r.spans, 5.0, 10.0);
        d.SetNormAndMaterialClass(r.norm, r.norm == 7 ? 1 : 4);
        d.m_vorvSettings.m_vorvType = 2;
        d.m_vorvSettings.m_ausmitte = r.amplitude;
        CPlauMessageList list;
        EXPECT_TRUE(d.CheckInput(list, 0));
        const std::vector<std::string> warnings = ImperfectionWarnings(list);
        if (r.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        } else {
            EXPECT_EQ(warnings, std::vector<std::string>{r.warning});
        }
        // The stored value stays as the user set it.
        EXPECT_EQ(d.m_vorvSettings.m_ausmitte, r.amplitude);
    }
}

TEST_F(ImperfectionCheck, TheAmplitudeInUseFollowsTheKind) {
    // 20 m, held laterally at both ends: the eccentricity (direct or at the
    // mode's maximum), the lateral bow v0 (or the common one), and a sway,
    // which does not incline a field held at both ends: 0.
    CModuleData d;
    MakeBeam(d, {20.0}, 5.0, 10.0);
    for (CSupport& s : d.m_supports) s.m_cy.SetValue(-1.0);
    CImperfectionSettings& v = d.m_vorvSettings;
    v.m_ausmitte = 1.5;
    v.m_ausmitteGlobal = 5.0;
    v.m_v0 = 2.5;
    v.m_wGlobal = 4.5;
    v.m_psiZ = 0.5;
    v.m_vorvType = 2;
    EXPECT_EQ(d.ImperfectionInUse(), 1.5);
    v.m_ausmitteDirekt = 1;
    EXPECT_EQ(d.ImperfectionInUse(), 5.0);
    v.m_vorvType = 1;
    EXPECT_EQ(d.ImperfectionInUse(), 2.5);
    v.m_w0Direkt = 1;
    EXPECT_EQ(d.ImperfectionInUse(), 4.5);
    v.m_vorvType = 0;
    EXPECT_EQ(d.ImperfectionInUse(), 0.0);
    CPlauMessageList list;
    d.CheckInput(list, 0);
    EXPECT_EQ(ImperfectionWarnings(list).size(), 1u);
    // A negative amplitude bows the member the other way; its size is what
    // the code's demand is compared with (-2.4 cm is a bow of 2.4 cm).
    v.m_vorvType = 1;
    v.m_w0Direkt = 0;
    v.m_v0 = -2.4;
    EXPECT_EQ(d.ImperfectionInUse(), 2.4);
    v.m_vorvType = 2;
    v.m_ausmitteDirekt = 0;
    v.m_ausmitte = -1.5;
    EXPECT_EQ(d.ImperfectionInUse(), 1.5);
}

TEST_F(ImperfectionCheck, TheAidStartsFromTheLongestSpanAndTheSectionsOwnRatio) {
    // HEA 220 (h 210, b 220, tf 11, tw 7, r 18 mm): Wpl,y = 568.5 cm3,
    // Wel,y = 515.2 cm3 (tables): 1.10. Spans 4 m and 6 m: the aid's length
    // is 6 m.
    CModuleData d;
    MakeBeam(d, {4.0, 6.0}, 5.0, 10.0);
    for (CSection& s : d.m_sections) s = RolledSection(d, "HEA", "HEA 220");
    const CImperfectionInput in = d.ImperfectionAidInput();
    EXPECT_EQ(in.length, 6.0);
    EXPECT_NEAR(in.mplMel, 568.5 / 515.2, 0.003);
    EXPECT_EQ(in.iProfile, 1);
    EXPECT_NEAR(in.hb, 210.0 / 220.0, 1e-6);
}

// A load goes into the combinations through its action ("lc", the action's
// place in the action list): a load whose action does not exist would be
// left out of every combination, and is refused with its row and action.
TEST_F(ModuleDataTest, ALoadOfAnUndefinedActionIsRefusedWithItsRow) {
    struct Case {
        const char* name;
        int action;      // "lc" of the second load ("Nutzlast")
        bool unnumbered; // the second action has no number
    } cases[] = {
        {"third action of two", 3, false},
        {"no action", 0, false},
        {"negative", -1, false},
        {"action without number", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModuleData d;
        MakeBeam(d, {6.0}, 3.0, 4.0);
        d.m_loads[1].m_iLoadCase = c.action;
        if (c.unnumbered) d.LK().m_actions[1].m_nNumber = 0;
        CPlauMessageList list;
        EXPECT_FALSE(d.CheckInput(list, 0));
        ASSERT_EQ(list.GetSize(), 1) << ::testing::PrintToString(Texts(list));
        const CPlauMessage& m = list.GetAt(0);
        EXPECT_EQ(m.text, "Kapitel 'Lasten': Last 2 ('Nutzlast') gehört zur Einwirkung " + std::to_string(c.action) +
                              ", die nicht definiert ist (2 Einwirkungen); sie ginge in keine Lastkombination ein!");
        EXPECT_EQ(m.type, PLAU_ERROR);
        EXPECT_EQ(m.page, 6);
        EXPECT_EQ(m.row, 2);     // the load's row
        EXPECT_EQ(m.column, 1);  // "Einwirkung"
    }
}

// "gebrNachweis" outside the three combinations is refused, not replaced.
TEST_F(ModuleDataTest, AnUnknownServiceabilityCombinationIsRefused) {
    CModuleData d;
    MakeBeam(d, {6.0}, 3.0, 4.0);
    d.m_calcSettings.m_gebrNachweis = 7;
    CPlauMessageList list;
    EXPECT_FALSE(d.CheckInput(list, 0));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).text,
              "Kapitel 'Steuerwerte': \"gebrNachweis\" = 7 nennt keine Kombination des "
              "Gebrauchstauglichkeitsnachweises (0 charakteristisch, 1 häufig, 2 quasi-ständig).");
    EXPECT_EQ(list.GetAt(0).page, 1);
}

}  // namespace
