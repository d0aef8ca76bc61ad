// Two positions calculated through the installed host program: a roof beam,
// and a main beam that takes the roof beam's support reaction over as a
// point load. The main beam's support reactions are checked against hand
// calculation, before and after the roof load changes; the take-over loads
// are written for the calculation without entering the user's load list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "input/LoadTakeOver.h"
#include "moddata_fixture.h"
#include "takeover_positions.h"
#include "testsupport/host_calc.h"

namespace {

using namespace moddatatest;
using namespace takeovertest;

// Roof beam: one span L1 under g1 (action 1) and q1 (action 2).
constexpr double kL1 = 5.0, kG1 = 2.0, kQ1 = 3.0;
// Main beam: one span L2 under g2 and q2; the roof beam's end support stands on it at a.
constexpr double kL2 = 6.0, kG2 = 3.0, kQ2 = 4.0, kA = 2.0;

void MakeRoof(CModuleData& d, double q1) { MakeBeam(d, {kL1}, kG1, q1); }

// The main beam takes support 2 of the roof beam over, each source action
// into an action of its own kind (the maximum loads of each action).
void MakeMain(CModuleData& d) {
    MakeBeam(d, {kL2}, kG2, kQ2);
    auto rec = std::make_unique<LUData>();
    rec->m_strPosition = "dach";
    rec->m_strAuflager = "Auflager 2";
    rec->m_iEinwModus = 1;
    rec->m_xa.SetValue(kA);
    d.TakeOvers().m_records.push_back(std::move(rec));
    d.TakeOvers().SetOwner(&d);
    d.TakeOvers().Recalc();
}

// The "load_%d" elements of input/loads: count and how many carry the take-over mark.
void CountLoadElements(ZVDOC doc, int& total, int& marked) {
    ZVELEM loads = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "loads");
    total = ZEVUD_GetInt(loads, "numOfLoads");
    marked = 0;
    for (int i = 0; i < total; ++i) {
        ZVELEM e = ZEVUD_FindFirstChild(loads, ("load_" + std::to_string(i)).c_str());
        if (e && ZEVUD_GetIntWithDefault(e, "indexLuda", 0) > 0) ++marked;
    }
}

class TakeOverEndToEnd : public test_support::HostCalcTest {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override { SetUpScratch("takeover", false); }
    // "velor2005 calc file": its exit code; what it printed is added to out.
    int RunHostCalc(const fs::path& file, std::string& out) {
        const test_support::HostCalcRun r = Calc(file);
        out += r.all();
        return r.code;
    }
    winsys::ScopedRecordingSink sink;
};

TEST_F(TakeOverEndToEnd, MainBeamCarriesTheRoofBeamsReactionThroughTheHostProgram) {
    const fs::path roof = dir_ / "dach.vkx", main = dir_ / "haupt.vkx";
    std::string out;
    WritePosition(roof, [](CModuleData& d) { MakeRoof(d, kQ1); });
    ASSERT_EQ(RunHostCalc(roof, out), 0) << out;
    WritePosition(main, MakeMain);
    // The main beam's own design (about 1.2 with the bow its 6 m demand) is
    // not what is read here: its reactions are.
    const int mainCode = RunHostCalc(main, out);
    ASSERT_TRUE(mainCode == 0 || mainCode == 4) << out;

    // Hand calculation: the roof's reactions R = w L1 / 2 act at a on the
    // main beam, whose supports take w L2 / 2 of its own loads and
    // R (L2 - a) / L2 at the start, R a / L2 at the end.
    auto check = [&](double q1) {
        const std::map<std::string, double> ex = Exports(main);
        if (std::getenv("MODDATA_DUMP"))
            for (const auto& [n, v] : ex) std::printf("export %s = %g\n", n.c_str(), v);
        const double rg = kG1 * kL1 / 2, rq = q1 * kL1 / 2;
        struct Case {
            const char* name;
            double value;
        } cases[] = {
            {"A1_Az_EW1_c", kG2 * kL2 / 2 + rg * (kL2 - kA) / kL2},
            {"A2_Az_EW1_c", kG2 * kL2 / 2 + rg * kA / kL2},
            {"A1_maxAz_extr_c", (kG2 + kQ2) * kL2 / 2 + (rg + rq) * (kL2 - kA) / kL2},
            {"A2_maxAz_extr_c", (kG2 + kQ2) * kL2 / 2 + (rg + rq) * kA / kL2},
        };
        for (const Case& c : cases) {
            auto it = ex.find(c.name);
            ASSERT_NE(it, ex.end()) << c.name << "\n" << out;
            EXPECT_NEAR(std::fabs(it->second), c.value, 1e-3 * c.value) << c.name << " q1 = " << q1;
        }
    };
    check(kQ1);

    // The roof load changes: the roof is calculated again, and the main
    // beam's next calculation takes the new reaction over.
    const double q1New = 2 * kQ1;
    WritePosition(roof, [&](CModuleData& d) { MakeRoof(d, q1New); });
    ASSERT_EQ(RunHostCalc(roof, out), 0) << out;
    // The doubled roof load over-utilises the main beam: it is calculated
    // and saved, and the host says that a check is not fulfilled.
    ASSERT_EQ(RunHostCalc(main, out), 4) << out;
    EXPECT_NE(out.find("Tragsicherheit: max. Ausnutzung"), std::string::npos) << out;
    EXPECT_NE(out.find("nicht erfüllt"), std::string::npos) << out;
    check(q1New);

    // The user's list never holds the take-over loads.
    ZVDOC doc = ZEVUD_OpenDoc(main.string().c_str());
    ASSERT_NE(doc, 0u);
    CModuleData d;
    d.m_hDoc = doc;
    d.ReadData(doc);
    EXPECT_EQ(d.m_loads.size(), 2u);
    d.RemoveTempSectionFile();
    ZEVUD_CloseDoc(doc);
}

TEST_F(TakeOverEndToEnd, TakeOverLoadsAreWrittenOnceAndLeaveWithTheirTakeOver) {
    const fs::path roof = dir_ / "dach.vkx", main = dir_ / "haupt.vkx";
    std::string out;
    WritePosition(roof, [](CModuleData& d) { MakeRoof(d, kQ1); });
    ASSERT_EQ(RunHostCalc(roof, out), 0) << out;
    WritePosition(main, MakeMain);

    ZVDOC doc = ZEVUD_OpenDoc(main.string().c_str());
    ASSERT_NE(doc, 0u);
    CModuleData d;
    d.m_hDoc = doc;
    d.ReadData(doc);
    ASSERT_EQ(d.m_loads.size(), 2u);
    // Support 2 of the roof: g and q, each a point load in z in its own load case.
    const std::vector<CLoadDef> taken = d.GetTakeOverLoads();
    ASSERT_EQ(taken.size(), 2u) << (sink.messages.empty() ? "" : sink.messages[0].text);
    std::map<int, double> byAction;
    for (const CLoadDef& l : taken) {
        EXPECT_EQ(l.m_iLoadType, LOAD_POINT_FORCE_MOMENT);
        EXPECT_EQ(l.m_iDirection, 2);
        EXPECT_EQ(l.m_bHasDirection, 1);
        EXPECT_DOUBLE_EQ(l.m_offset.GetValue(), kA);
        ASSERT_EQ(l.m_LCGen.m_numbers.size(), 1u);
        EXPECT_GT(l.m_LCGen.m_numbers[0], 2) << "above the user's load cases";
        byAction[l.m_iLoadCase] = std::fabs(l.m_val[0].GetValue());
    }
    EXPECT_NEAR(byAction[1], kG1 * kL1 / 2, 1e-3);
    EXPECT_NEAR(byAction[2], kQ1 * kL1 / 2, 1e-3);
    // The load-case table sends them to their actions.
    d.BuildLoadCaseActionTable();
    for (const CLoadDef& l : taken) {
        const int lc = l.m_LCGen.m_numbers[0];
        ASSERT_LE(lc, static_cast<int>(d.LK().m_loadCases.size()));
        EXPECT_EQ(d.LK().m_loadCases[static_cast<size_t>(lc - 1)].m_nAction, l.m_iLoadCase);
    }
    // Action 2 gone from the list (the take-over recreates it only on the
    // next read): its take-over loads are refused by the input check, named
    // by their position and action, and are not left out silently.
    {
        const std::vector<CActionRecord> actions = d.LK().m_actions;
        d.LK().m_actions.resize(1);
        CPlauMessageList list;
        EXPECT_FALSE(d.CheckInput(list, 0));
        int named = 0;
        for (const CPlauMessage& m : list.m_messages)
            if (m.type == PLAU_ERROR && m.text.rfind("Kapitel 'Lastübernahme': Lasten von Pos. ", 0) == 0 &&
                m.text.find("gehören zur Einwirkung 2, die nicht definiert ist") != std::string::npos)
                ++named;
        EXPECT_EQ(named, 1);
        d.LK().m_actions = actions;
    }

    // Writing twice gives the same tree; the loads stand once behind the user's.
    d.WriteData(doc);
    int total = 0, marked = 0;
    CountLoadElements(doc, total, marked);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(marked, 2);
    const zevud::Fingerprint first = zevud::FingerPrint(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"));
    d.ReadData(doc);
    EXPECT_EQ(d.m_loads.size(), 2u);
    d.WriteData(doc);
    EXPECT_TRUE(first == zevud::FingerPrint(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input")));

    // Without the take-over its loads are gone.
    d.TakeOvers().m_records.clear();
    d.WriteData(doc);
    CountLoadElements(doc, total, marked);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(marked, 0);
    d.ReadData(doc);
    EXPECT_TRUE(d.TakeOvers().m_records.empty());
    EXPECT_TRUE(d.GetTakeOverLoads().empty());
    d.RemoveTempSectionFile();
    ZEVUD_CloseDoc(doc);
}

// The take-over rebuilds the actions it made each time the position is read
// (removed, then appended anew): a user action standing behind such an
// action moves up a place. The user's load keeps its action all the same,
// and is not handed to the take-over's action in its old place.
TEST_F(TakeOverEndToEnd, UserLoadsKeepTheirActionWhenTheTakeOverRebuildsItsOwn) {
    const fs::path roof = dir_ / "dach.vkx", main = dir_ / "haupt.vkx";
    std::string out;
    // The roof has snow (action 3, category 6), which the main beam lacks:
    // the take-over makes an action for it.
    WritePosition(roof, [](CModuleData& d) {
        MakeRoof(d, kQ1);
        CActionRecord snow;
        snow.m_nNumber = 3;
        snow.m_nGroup = 1;
        snow.m_nFullGroup = 1;
        snow.m_nCategory = 6;
        d.LK().m_actions.push_back(snow);
        d.m_loads.push_back(UniformLoad(3, "3", 1.0, kL1));
        d.BuildLoadCaseActionTable();
    });
    ASSERT_EQ(RunHostCalc(roof, out), 0) << out;
    WritePosition(main, [](CModuleData& d) {
        MakeMain(d);
        // Behind the take-over's action the user's wind (category 7) with a load.
        const int places = static_cast<int>(d.LK().m_actions.size());
        ASSERT_GE(places, 3);
        ASSERT_GT(d.LK().m_actions.back().m_nLudaIndex, 0) << "the take-over made an action for the snow";
        CActionRecord wind;
        wind.m_nNumber = 9;
        wind.m_nGroup = 1;
        wind.m_nFullGroup = 1;
        wind.m_nCategory = 7;
        d.LK().m_actions.push_back(wind);
        d.m_loads.push_back(UniformLoad(places + 1, "9", 0.5, kL2));
        d.m_loads.back().m_strDesc = "Wind";
    });
    ZVDOC doc = ZEVUD_OpenDoc(main.string().c_str());
    ASSERT_NE(doc, 0u);
    CModuleData d;
    d.m_hDoc = doc;
    d.ReadData(doc);
    ASSERT_EQ(d.m_loads.size(), 3u);
    const CLoadDef& wind = d.m_loads[2];
    ASSERT_GE(wind.m_iLoadCase, 1);
    ASSERT_LE(wind.m_iLoadCase, static_cast<int>(d.LK().m_actions.size()));
    EXPECT_EQ(d.LK().m_actions[static_cast<size_t>(wind.m_iLoadCase - 1)].m_nNumber, 9);
    CPlauMessageList list;
    EXPECT_TRUE(d.CheckInput(list, 0)) << (list.GetSize() ? list.GetAt(0).text : std::string());
    d.RemoveTempSectionFile();
    ZEVUD_CloseDoc(doc);
}

}  // namespace
