// A girder takes a beam's support reaction over twice, through the installed
// host program: as a take-over record ("lastUebernahme") and as an imported
// value typed into a point load. The beam is calculated, changed and
// calculated again, changed and not calculated, and at last missing. The
// girder always calculates with the beam's last values; while they are not
// the beam's present results, the console summary and the report name the
// beam and the reason, the verdict says the design is not proven (exit code
// 4), and loads stored in the girder are kept byte for byte. A point load stored
// with a kind the calculation does not handle is refused with its row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "formula/ImportValueList.h"
#include "input/LoadTakeOver.h"
#include "moddata_fixture.h"
#include "takeover_positions.h"
#include "platform/zevud/conveniences.h"
#include "testsupport/host_calc.h"

namespace {

using namespace moddatatest;
using namespace takeovertest;

// Beam: one span L1 under g1 (action 1) and q1 (action 2).
constexpr double kL1 = 5.0, kG1 = 2.0, kQ1 = 3.0;
// Girder: one span L2 under g2 and q2; the beam's end support stands on it
// at a (take-over record); the value import puts the beam's largest end
// reaction at b.
constexpr double kL2 = 6.0, kG2 = 3.0, kQ2 = 4.0, kA = 2.0, kB = 4.0;

using test_support::ReadFileBytes;

// Changes a saved position's input and saves it without a calculation: its
// results stay, and belong to other input than it now holds.
void ChangeWithoutCalculation(const fs::path& file, const std::function<void(CModuleData&)>& change) {
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        d.m_hDoc = doc;
        d.ReadData(doc);
        change(d);
        d.WriteData(doc);
        d.RemoveTempSectionFile();
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
}

// The source path ("file\folder\...\desc") of the exported value with that
// variable name.
bool FindExportPath(ZVELEM e, const std::string& varName, const std::string& path, std::string& found) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        const std::string here = path + "\\" + zevud::GetString(c, "desc");
        if (zevud::GetElementName(c) == "value" && zevud::GetString(c, "varName") == varName) {
            found = here;
            return true;
        }
        if (zevud::GetElementName(c) == "folder" && FindExportPath(c, varName, here, found)) return true;
    }
    return false;
}

std::string ExportPath(const fs::path& file, const std::string& varName) {
    std::string found;
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    if (!doc) return found;
    FindExportPath(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "exports"), varName, file.stem().string(), found);
    ZEVUD_CloseDoc(doc);
    return found;
}

void MakeBeamSource(CModuleData& d, double q1) { MakeBeam(d, {kL1}, kG1, q1); }

// The girder: its own loads, the take-over of the beam's support 2 (the
// maximum loads of each action) and the beam's largest end reaction taken
// over as a value, acting as a point load at b in action 2.
void MakeGirder(CModuleData& d, const std::string& importPath) {
    MakeBeam(d, {kL2}, kG2, kQ2);
    auto rec = std::make_unique<LUData>();
    rec->m_strPosition = "balken";
    rec->m_strAuflager = "Auflager 2";
    rec->m_iEinwModus = 1;
    rec->m_xa.SetValue(kA);
    d.TakeOvers().m_records.push_back(std::move(rec));
    CImportValue v;
    v.m_strSourcePath = importPath;
    v.m_strVarName = MakeImportVariableName("balken.vkx", "A2_maxAz_extr_c");
    AddImportValueToList(d.m_varDefs, v);
    d.m_varDefs.RefreshImportedValues();
    d.DefineVariables();
    CLoadDef p = d.m_loads[1];
    p.m_iLoadType = LOAD_POINT_FORCE_MOMENT;
    p.m_offset.SetValue(kB);
    p.m_length.SetValue(0.0);
    p.m_strDesc = "Auflager des Balkens";
    p.SetVariableTable(&d.m_varTable);
    p.m_val[0].SetFromText("abs(balken_A2_maxAz_extr_c)");
    d.m_loads.push_back(p);
    d.TakeOvers().SetOwner(&d);
    d.TakeOvers().Recalc();
}

// What the girder's file holds of the two take-overs.
struct GirderState {
    std::map<int, double> recordLoads;  // action -> |value| of the record's loads
    double imported = 0.0;              // the imported value
    std::string storedLoads;            // the record's "load" elements as the file has them
};

GirderState ReadGirder(const fs::path& file) {
    GirderState s;
    const std::string text = ReadFileBytes(file);
    const size_t lu = text.find("<lu ");
    const size_t load = text.find("<load", lu);
    const size_t end = text.find("</lu>", lu);
    if (lu != std::string::npos && load < end && end != std::string::npos) s.storedLoads = text.substr(load, end - load);
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    if (!doc) return s;
    ZVELEM input = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input");
    ZVELEM luElement = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(input, "lastUebernahme"), "lu");
    for (ZVELEM l : zevud::Children(luElement, "load"))
        for (const char* v : {"val0", "val1", "val2", "val3", "val4", "val5"})
            s.recordLoads[ZEVUD_GetInt(l, "lc")] += std::fabs(ZEVUD_GetDouble(l, v));
    std::vector<CImportValue> values;
    {
        CModuleData d;
        d.m_hDoc = doc;
        d.ReadData(doc);
        d.m_varDefs.GetImportedValues(values);
        d.RemoveTempSectionFile();
    }
    if (!values.empty()) s.imported = std::fabs(values[0].m_dValue);
    ZEVUD_CloseDoc(doc);
    return s;
}

class TakeOverSourceState : public test_support::HostCalcTest {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override {
        SetUpScratch("takeover_state", false);
        EnterScratch();  // the project folder: sources are found beside the girder
    }
    // "velor2005 calc file": its exit code; out holds all it printed, and
    // Verdict() the summary's lines from "Ergebnis:" on (standard output).
    int RunHostCalc(const fs::path& file, std::string& out) {
        last_ = Calc(file);
        out = last_.all();
        return last_.code;
    }
    std::string Verdict() const {
        const size_t at = last_.out.find("Ergebnis:");
        return at == std::string::npos ? std::string() : last_.out.substr(at);
    }
    // The beam (q1 = kQ1) calculated, and the girder that takes its support
    // 2 over as a record and its largest end reaction as a value, written.
    void BeamAndGirder(const fs::path& beam, const fs::path& girder) {
        std::string out;
        WritePosition(beam, [](CModuleData& d) { MakeBeamSource(d, kQ1); });
        ASSERT_EQ(RunHostCalc(beam, out), 0) << out;
        const std::string importPath = ExportPath(beam, "A2_maxAz_extr_c");
        ASSERT_FALSE(importPath.empty());
        WritePosition(girder, [&](CModuleData& d) { MakeGirder(d, importPath); });
    }
    test_support::HostCalcRun last_;
    winsys::ScopedRecordingSink sink;
};

TEST_F(TakeOverSourceState, GirderCalculatesWithTheBeamsLastValuesAndSaysWhy) {
    const fs::path beam = dir_ / "balken.vkx", girder = dir_ / "traeger.vkx";
    std::string out;
    ASSERT_NO_FATAL_FAILURE(BeamAndGirder(beam, girder));

    // Hand values: the beam's end reaction R = w L1 / 2 per action; the
    // largest end reaction is (g1 + q1) L1 / 2.
    auto expectLoads = [&](const GirderState& s, double q1, const char* stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(s.recordLoads.size(), 2u);
        // The record's two actions, in the order of their numbers: g, then q.
        EXPECT_NEAR(s.recordLoads.begin()->second, kG1 * kL1 / 2, 1e-6);
        EXPECT_NEAR(s.recordLoads.rbegin()->second, q1 * kL1 / 2, 1e-6);
        EXPECT_NEAR(s.imported, (kG1 + q1) * kL1 / 2, 1e-3);
    };
    const char* kHeading =
        "Übernommene Werte nicht aktuell (gerechnet mit Werten, die nicht die aktuellen Ergebnisse der Quellen sind):";

    // 1. The beam is calculated: the girder takes its reaction over, nothing
    // is noted.
    const int first = RunHostCalc(girder, out);
    ASSERT_TRUE(first == 0 || first == 4) << out;
    expectLoads(ReadGirder(girder), kQ1, "source calculated");
    EXPECT_EQ(out.find(kHeading), std::string::npos) << out;

    // 2. The beam changes and is calculated again: the new reaction.
    const double q1b = 5.0;
    WritePosition(beam, [&](CModuleData& d) { MakeBeamSource(d, q1b); });
    ASSERT_EQ(RunHostCalc(beam, out), 0) << out;
    const int second = RunHostCalc(girder, out);
    ASSERT_TRUE(second == 0 || second == 4) << out;
    expectLoads(ReadGirder(girder), q1b, "source changed and calculated again");
    EXPECT_EQ(out.find(kHeading), std::string::npos) << out;
    const std::string verdictB = Verdict();
    ASSERT_FALSE(verdictB.empty()) << out;

    // 3. The beam changes and is not calculated: its last values (those of
    // step 2) are used, and both take-overs say so, naming the beam.
    ChangeWithoutCalculation(beam, [](CModuleData& d) { d.m_loads[1].m_val[0].SetValue(9.0); });
    const int third = RunHostCalc(girder, out);
    if (std::getenv("TAKEOVER_DUMP")) std::printf("%s\n", out.c_str());
    EXPECT_EQ(third, 4) << out;
    expectLoads(ReadGirder(girder), q1b, "source changed, not calculated");
    EXPECT_NE(out.find(kHeading), std::string::npos) << out;
    const std::string changed = "Pos. 'balken': seit der Berechnung geändert: neu berechnen - ";
    EXPECT_NE(out.find(changed + "Lastübernahme Auflager 'Auflager 2', zuletzt berechnete Werte: Einw. 1: PZ = "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(changed + "balken_A2_maxAz_extr_c = "), std::string::npos) << out;
    // A line of its own after the girder's limit states says that values
    // not current leave the design unproven.
    const std::string unproven = "Übernommene Werte: nicht erfüllt - nicht nachgewiesen: gerechnet mit Werten, die "
                                 "nicht die aktuellen Ergebnisse der Quellen sind (siehe Hinweise)\n";
    EXPECT_NE(last_.out.find(unproven + "Ergebnis: Nachweis nicht erfüllt\n"), std::string::npos) << out;
    EXPECT_NE(ReadFileBytes(dir_ / "traeger.rtf").find("nicht nachgewiesen: gerechnet mit Werten, die nicht"),
              std::string::npos);
    // The verdict stays last: the notes stand before it.
    EXPECT_LT(last_.out.find(kHeading), last_.out.find("Ergebnis:"));
    const std::string report = ReadFileBytes(dir_ / "traeger.rtf");
    EXPECT_NE(report.find("seit der Berechnung ge"), std::string::npos);
    EXPECT_NE(report.find("Pos. 'balken'"), std::string::npos);

    // 4. The beam is missing: the stored loads stay byte for byte, the
    // imported value keeps its last value, and the notes say "fehlt".
    const GirderState before = ReadGirder(girder);
    ASSERT_FALSE(before.storedLoads.empty());
    fs::rename(beam, dir_ / "balken.weg");
    const int fourth = RunHostCalc(girder, out);
    if (std::getenv("TAKEOVER_DUMP")) std::printf("%s\n", out.c_str());
    EXPECT_EQ(fourth, 4) << out;
    const GirderState after = ReadGirder(girder);
    EXPECT_EQ(after.storedLoads, before.storedLoads);
    EXPECT_NE(after.storedLoads.find("ltype=\"10\""), std::string::npos) << after.storedLoads;
    expectLoads(after, q1b, "source missing");
    EXPECT_NE(out.find("Pos. 'balken': fehlt - Lastübernahme Auflager 'Auflager 2', gespeicherte Lasten: Einw. 1: PZ = "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Pos. 'balken': fehlt - balken_A2_maxAz_extr_c = "), std::string::npos) << out;
    EXPECT_NE(last_.out.find(unproven + "Ergebnis: Nachweis nicht erfüllt\n"), std::string::npos) << out;
    EXPECT_NE(ReadFileBytes(dir_ / "traeger.rtf").find("fehlt"), std::string::npos);

    // 5. Back and calculated: the notes are gone.
    fs::rename(dir_ / "balken.weg", beam);
    ASSERT_EQ(RunHostCalc(beam, out), 0) << out;
    EXPECT_EQ(RunHostCalc(girder, out), second) << out;
    EXPECT_EQ(out.find(kHeading), std::string::npos) << out;
    EXPECT_EQ(out.find("Übernommene Werte: nicht erfüllt"), std::string::npos) << out;
}

// A beam whose calculation could not prove some combinations (IPE 300 over
// 6 m under g = q = 10 kN/m: the critical load factor of the combinations
// with the imposed load lies below 1) leaves them out of its reactions and
// extremes: its design Az comes out 1.35 x 30 = 40.5 kN where g and q give
// 1.35 x 30 + 1.5 x 30 = 85.5 kN. A girder taking them over, as a record
// and as a value, names the combinations and is not proven; before, it
// took the 40.5 kN without a word.
TEST_F(TakeOverSourceState, ReactionsOfASourceWithUnprovenCombinationsLeaveTheTakerUnproven) {
    const fs::path beam = dir_ / "balken.vkx", girder = dir_ / "traeger.vkx";
    std::string out;
    WritePosition(beam, [](CModuleData& d) { MakeBeam(d, {6.0}, 10.0, 10.0); });
    ASSERT_EQ(RunHostCalc(beam, out), 4) << out;
    ASSERT_NE(out.find("nicht nachgewiesen in LK"), std::string::npos) << out;
    const std::string importPath = ExportPath(beam, "A2_maxAz_extr_c");
    ASSERT_FALSE(importPath.empty());
    WritePosition(girder, [&](CModuleData& d) { MakeGirder(d, importPath); });
    RunHostCalc(girder, out);
    EXPECT_EQ(last_.code, 4) << out;
    const std::string reason = "ohne Nachweis: ihre Werte fehlen in den Ergebnissen der Quelle";
    EXPECT_NE(out.find(reason + " - Lastübernahme Auflager 'Auflager 2'"), std::string::npos) << out;
    EXPECT_NE(out.find(reason + " - balken_A2_maxAz_extr_c = "), std::string::npos) << out;
    EXPECT_NE(out.find("Übernommene Werte: nicht erfüllt - nicht nachgewiesen"), std::string::npos) << out;

    // The beam under a fifth of the loads: every combination proven, nothing
    // noted.
    WritePosition(beam, [](CModuleData& d) { MakeBeam(d, {6.0}, 2.0, 2.0); });
    ASSERT_EQ(RunHostCalc(beam, out), 0) << out;
    RunHostCalc(girder, out);
    EXPECT_EQ(out.find(reason), std::string::npos) << out;
    EXPECT_EQ(out.find("Übernommene Werte: nicht erfüllt"), std::string::npos) << out;
}

// A chain: the beam gives its support to the girder, the girder its own to a
// column head ("stuetze", a third position taking the girder's support 2
// over). The beam changes and is calculated again; the girder is not. The
// girder's results still belong to its input, but rest on the beam's old
// reaction: the third position names the girder and the beam and is not
// proven. Before, it took the girder's reaction without a word and passed.
TEST_F(TakeOverSourceState, AChainWhoseMiddlePositionIsOutOfDateLeavesTheLastUnproven) {
    const fs::path beam = dir_ / "balken.vkx", girder = dir_ / "traeger.vkx", head = dir_ / "stuetze.vkx";
    std::string out;
    ASSERT_NO_FATAL_FAILURE(BeamAndGirder(beam, girder));
    RunHostCalc(girder, out);
    ASSERT_TRUE(last_.code == 0 || last_.code == 4) << out;
    {
        // The girder keeps its sources beside its results: every child of
        // "result" is a result series, and the list is none.
        ZVDOC doc = ZEVUD_OpenDocQuiet(girder.string().c_str());
        ASSERT_NE(doc, 0u);
        const ZVELEM root = ZEVUD_GetRootElement(doc);
        const ZVELEM list = ZEVUD_FindFirstChild(root, "uebernahmeQuellen");
        EXPECT_NE(list, 0u);
        EXPECT_EQ(zevud::GetString(ZEVUD_FindFirstChild(list, "quelle"), "datei"), "balken.vkx");
        EXPECT_EQ(ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(root, "result"), "uebernahmeQuellen"), 0u);
        ZEVUD_CloseDoc(doc);
    }
    WritePosition(head, [](CModuleData& d) {
        MakeBeam(d, {4.0}, 1.0, 1.0);
        auto rec = std::make_unique<LUData>();
        rec->m_strPosition = "traeger";
        rec->m_strAuflager = "Auflager 2";
        rec->m_iEinwModus = 1;
        rec->m_xa.SetValue(2.0);
        d.TakeOvers().m_records.push_back(std::move(rec));
        d.TakeOvers().SetOwner(&d);
        d.TakeOvers().Recalc();
    });
    const char* unproven = "Übernommene Werte: nicht erfüllt - nicht nachgewiesen";
    const std::string outOfDate = "Pos. 'traeger': übernimmt Werte von Pos. 'balken', die seither neu berechnet, "
                                  "geändert oder entfernt wurde: neu berechnen - Lastübernahme Auflager 'Auflager 2'";
    RunHostCalc(head, out);
    EXPECT_EQ(out.find(unproven), std::string::npos) << out;
    const int current = last_.code;

    // The beam changed and calculated again, the girder not.
    WritePosition(beam, [](CModuleData& d) { MakeBeamSource(d, 4.0); });
    ASSERT_EQ(RunHostCalc(beam, out), 0) << out;
    EXPECT_EQ(RunHostCalc(head, out), 4) << out;
    EXPECT_NE(out.find(outOfDate), std::string::npos) << out;
    EXPECT_NE(out.find(unproven), std::string::npos) << out;

    // The girder calculated as well: the chain holds again.
    RunHostCalc(girder, out);
    EXPECT_EQ(RunHostCalc(head, out), current) << out;
    EXPECT_EQ(out.find("übernimmt Werte von Pos."), std::string::npos) << out;
    EXPECT_EQ(out.find(unproven), std::string::npos) << out;

    // The girder calculated while the beam is changed and not calculated:
    // the girder is not proven itself, and the third position names it.
    ChangeWithoutCalculation(beam, [](CModuleData& d) { d.m_loads[1].m_val[0].SetValue(5.0); });
    EXPECT_EQ(RunHostCalc(girder, out), 4) << out;
    EXPECT_EQ(RunHostCalc(head, out), 4) << out;
    EXPECT_NE(out.find("Pos. 'traeger': selbst mit nicht aktuellen übernommenen Werten berechnet: neu berechnen"),
              std::string::npos)
        << out;
}

// A point load stored with kind 8, which the kernel's reader makes nothing
// of, is refused by the plausibility check with its row; the file stays.
TEST_F(TakeOverSourceState, APointLoadOfKind8IsRefusedWithItsRow) {
    const fs::path file = dir_ / "art8.vkx";
    WritePosition(file, [](CModuleData& d) {
        MakeBeam(d, {kL2}, kG2, kQ2);
        d.m_loads[1].m_iLoadType = LOAD_POINT;
        d.m_loads[1].m_offset.SetValue(3.0);
    });
    const std::string before = ReadFileBytes(file);
    std::string out;
    EXPECT_EQ(RunHostCalc(file, out), 1) << out;
    EXPECT_NE(out.find("Kapitel 'Lasten': Last 2 hat die Lastart 8"), std::string::npos) << out;
    EXPECT_EQ(out.find("alle Nachweise erfüllt"), std::string::npos) << out;
    EXPECT_EQ(ReadFileBytes(file), before);
}

}  // namespace
