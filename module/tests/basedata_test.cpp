// The common part of a position: its document form, and the calculation run
// with fingerprints, plausibility check, kernel and report routines (a
// stand-in kernel library exports RIREZ_Aver and a report routine).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ModuleSandbox.h"
#include "module/BaseData.h"
#include "module/frame/ModuleState.h"
#include "module/frame/ProgDB.h"
#include "module/frame/RegSettings.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/zevud.h"

namespace fs = std::filesystem;

namespace {

// A position whose plausibility check answers as the test says.
class TestData : public CBaseData {
public:
    // Counts every call and hands back the preset list messages with listValid as the verdict.
    // When reenter is set it starts a nested Recalc from inside the check and keeps that result in
    // inner, so a test can see how a run behaves when it is entered again during its own
    // plausibility check.
    bool CheckInputMessages(std::vector<std::string>& messages, int) override {
        ++checks;
        messages = listMessages;
        if (reenter) inner = Recalc(1, 1);
        return listValid;
    }
    // The record-route check passes the three UI pointers along with the message list, so a jump
    // answer can reach the Jump object. It adds one grid message per entry of recordTypes, each at
    // row 2 and column 3, and uses the text at the same index of recordTexts or the default
    // chapter text when recordTexts is shorter.
    bool CheckInput(CPlauMessageList& messages, int) override {
        ++checks;
        messages.m_pMainDlg = mainDlg;
        messages.m_pTabCtrl = tab;
        for (size_t i = 0; i < recordTypes.size(); ++i)
            messages.AddGridMessage(recordTypes[i], i < recordTexts.size() ? recordTexts[i] : "Kapitel 'System': Meldung",
                                    1, grid, 2, 3);
        return recordValid;
    }
    std::vector<std::string> listMessages;
    bool listValid = true;
    std::vector<int32_t> recordTypes;
    std::vector<std::string> recordTexts;  // by message; the default text beyond
    bool recordValid = true;
    bool reenter = false;
    // Every field starts at 9, which no real flag holds, so AReentrantRunReturnsAtOnce can tell
    // that the nested Recalc has overwritten the value.
    CRecalcResult inner{9, 9, 9, 9};
    int checks = 0;
    CPlauMainDialog* mainDlg = nullptr;
    CPlauTabCtrl* tab = nullptr;
    CPlauGrid* grid = nullptr;
};

// Records the plausibility dialogs without opening any window. The record-route dialog keeps the
// state derived from the list and each message text, with " (gezeigt)" added for a message flagged
// bShown, and then returns the scripted answer. The list dialog only keeps its messages.
class ScriptedDialogs : public CPlauDialogs {
public:
    int ShowPlauCtrlV2(const CPlauMessageList& list, CPlauMessage& selected) override {
        ++v2Calls;
        state = MakePlauCtrlV2State(list);
        shown.clear();
        for (const CPlauMessage& m : list.m_messages) shown.push_back(m.text + (m.bShown ? " (gezeigt)" : ""));
        // The first message is handed back as the selection, and that is what a jump answer leads
        // to.
        selected = list.GetAt(0);
        return answer;
    }
    void ShowPlauCtrlDlg(const std::vector<std::string>& messages) override {
        ++listCalls;
        listed = messages;
    }
    int answer = PLAU_RESULT_START;
    int v2Calls = 0, listCalls = 0;
    CPlauCtrlV2State state;
    std::vector<std::string> listed;
    std::vector<std::string> shown;  // the list of the last dialog, a shown warning marked
};

// One object serves as grid, tab control and main dialog. SelectCell stores row*10+column, so the
// cell at row 2 and column 3 that TestData uses is recorded as 23. Page changes are recorded as
// well, and the other members do nothing.
struct Jump : CPlauGrid, CPlauTabCtrl, CPlauMainDialog {
    void SelectCell(int row, int column) override { cells.push_back(row * 10 + column); }
    bool IsVKTTabCtrl() const override { return false; }
    int GetCurPageId() const override { return 0; }
    int GetCurSel() const override { return 0; }
    void SetCurSel(int page) override { pages.push_back(page); }
    void ShowPage(int) override {}
    void Redraw() override {}
    std::vector<int> cells, pages;
};

// Load-combination settings that store a protocol file into "rtfFiles", as
// the real ones do during a run.
class FakeLoadCombination : public CBaseLoadCombination {
public:
    explicit FakeLoadCombination(ZVDOC doc) : doc_(doc) {}
    // Reads back the x that WriteData stores as 42, so a value of 42 shows that writing and
    // reading both reached the load combination.
    void ReadData(ZVELEM input) override { read = ZEVUD_GetInt(ZEVUD_FindFirstChild(input, "lastUeberlagerung"), "x"); }
    void WriteData(ZVELEM input) override {
        // The element is looked up before it is added, so a second WriteData updates it instead of
        // adding another, and writing twice gives the same tree.
        ZVELEM e = ZEVUD_FindFirstChild(input, "lastUeberlagerung");
        if (!e) e = ZEVUD_AddChildElement(input, "lastUeberlagerung");
        ZEVUD_SetInt(e, "x", 42);
    }
    void SetNorm(int32_t n) override { norm = n; }
    // Each call adds a new "rtfFiles" element and increments stored, so the count shows how many
    // runs asked for protocol files.
    void StoreProtocolFiles() override {
        ZVELEM root = ZEVUD_GetRootElement(doc_);
        ZVELEM files = ZEVUD_AddChildElement(root, "rtfFiles");
        ZEVUD_SetString(files, "protokoll", "x");
        ++stored;
    }
    int read = 0, norm = -1, stored = 0;

private:
    ZVDOC doc_;
};

class BaseDataTest : public testing::Test {
protected:
    void SetUp() override {
        // Module state is cleared before and after each test, so program records and settings from
        // one test do not reach the next.
        ModuleTeardown();
        // The kernel library is copied into the sandbox's bin folder, where the program records
        // below load it by name.
        fs::copy_file(moduletest::PluginDir() / "libRigelTestKernel.so", box_.Bin() / "libRigelTestKernel.so");
        // There are two program records in the same library. TESTK has only the calculation
        // routine RIREZ_Aver, while TESTR adds the report routine TestReport. Both use version
        // 2.5, which is the version written into documents.
        CProgDBEntry plain;
        plain.m_strCalcDLLName = "RigelTestKernel.dll";
        plain.m_strCalcProcName = "RIREZ_Aver";
        plain.m_progVersion = 2.5;
        plain.m_strProgName = "Testprogramm";
        GetProgDB().AddEntry("TESTK", "modul", plain);
        CProgDBEntry withReport = plain;
        withReport.m_strRtfDLLName = "RigelTestKernel.dll";
        withReport.m_strRtfProcName = "TestReport";
        GetProgDB().AddEntry("TESTR", "modul", withReport);
        // The document name holds an umlaut. The report that Rtf() expects is "Träger.rtf" in the
        // same folder, so the tests also cover non-ASCII names.
        path_ = (box_.Root() / "Träger.VKX").string();
        doc_ = ZEVUD_CreateDoc(path_.c_str());
        data_.m_hDoc = doc_;
        data_.m_strProgName = "TESTK";
        data_.m_strModuleName = "modul";
        // Plausibility dialogs go to dialogs_, and TearDown unsets them before the document
        // closes.
        SetPlauDialogs(&dialogs_);
    }
    void TearDown() override {
        SetPlauDialogs(nullptr);
        ZEVUD_CloseDoc(doc_);
        ModuleTeardown();
    }
    ZVELEM Root() const { return ZEVUD_GetRootElement(doc_); }
    ZVELEM Child(const char* name) const { return ZEVUD_FindFirstChild(Root(), name); }
    int RootInt(const char* name) const { return ZEVUD_GetInt(Root(), name); }
    std::string Rtf() const { return (box_.Root() / "Träger.rtf").string(); }
    std::vector<unsigned char> Stored(const char* name) const {
        return zevud::GetBinData(Child("info"), name);
    }
    // A missing attribute reads as an empty vector, so only a stored 16-byte fingerprint made
    // entirely of zeros counts as zero.
    bool InputFingerprintIsZero() const {
        std::vector<unsigned char> fp = Stored("input_fingerprint");
        return fp.size() == 16 && fp == std::vector<unsigned char>(16, 0);
    }
    // Creates the input element if it is absent. The kernel reads testMode, and the tests use 0
    // for a normal run, 1 for a stopped kernel, 2 for no result and no report, and 3 for a report
    // routine that writes nothing.
    void SetInputMode(int mode) {
        ZVELEM input = Child("input");
        if (!input) input = ZEVUD_AddChildElement(Root(), "input");
        ZEVUD_SetInt(input, "testMode", mode);
    }
    // Writes a string under the program's key in the current-user hive, which is where settings
    // such as bSaveAlways and bAlwaysQuillTab are read.
    static void SetSetting(const char* name, const char* value) {
        winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", name, value);
    }

    moduletest::Sandbox box_;
    // Collects the messages the code would show the user, so tests can compare their exact texts.
    winsys::ScopedRecordingSink sink_;
    ScriptedDialogs dialogs_;
    std::string path_;
    ZVDOC doc_ = 0;
    TestData data_;
};

// Compares all four flags of a run result, and "what" names the case so failures inside loops can
// be told apart.
void ExpectResult(const CRecalcResult& r, int calculated, int valid, int noResult, int cancelled,
                  const std::string& what = {}) {
    EXPECT_EQ(r.bCalculated, calculated) << what;
    EXPECT_EQ(r.bInputValid, valid) << what;
    EXPECT_EQ(r.bNoResult, noResult) << what;
    EXPECT_EQ(r.bCancelled, cancelled) << what;
}

}  // namespace

// ---- the common part of the document ------------------------------------------------

TEST_F(BaseDataTest, VersionIsStoredWithTwoDecimalsAndReadUnderAGermanLocale) {
    data_.WriteData(doc_);
    // A version of 2.5 is written with two decimals as "2.50".
    EXPECT_EQ(zevud::GetString(Root(), "version"), "2.50");
    EXPECT_EQ(zevud::GetString(Child("info"), "progDesc"), "Testprogramm");

    // Build a German locale into the scratch folder (none may be installed).
    const fs::path dir = box_.Root() / "locale";
    fs::create_directories(dir);
    // localedef compiles the German locale into the scratch folder and LOCPATH points the C
    // library at it. The test is skipped only when neither an existing nor a new build is usable.
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 && !fs::exists(dir / "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "German locale not available";
    char probe[16];
    // The probe proves the decimal comma is active, since 2.5 formats as "2,50". Without that
    // check the rest of the test would prove nothing.
    std::snprintf(probe, sizeof probe, "%.2f", 2.5);
    ASSERT_STREQ(probe, "2,50");

    TestData back;
    back.ReadData(doc_);
    // Zeroing the member shows that WriteData takes the version from the program record, so the
    // result is still "2.50" and not "0,00" under this locale.
    data_.m_dVersion = 0;
    data_.WriteData(doc_);
    std::string stored = zevud::GetString(Root(), "version");
    // The locale goes back to "C" before any check, so the rest of the suite runs under "C" even
    // if a check fails.
    std::setlocale(LC_ALL, "C");
    EXPECT_DOUBLE_EQ(back.m_dVersion, 2.5);
    EXPECT_EQ(stored, "2.50");
}

TEST_F(BaseDataTest, WritingTwiceGivesTheSameTree) {
    data_.m_info.m_strComment = "Kommentar äöü";
    data_.m_info.m_nNorm = 8;
    data_.m_strPosDesc = "Träger Achse A";
    data_.m_nPage = 3;
    data_.m_bDickeLinie = true;
    data_.m_annotations = {{0, "bearbeiter", "M. Müller"}};
    data_.SetLoadCombination(std::make_unique<FakeLoadCombination>(doc_));
    data_.WriteData(doc_);
    const std::string first = zevud::GetDocText(doc_);
    const zevud::Fingerprint fp = zevud::FingerPrint(Root());
    // A second write over the same tree must add nothing and must change no value, so both the
    // text and the fingerprint stay the same.
    data_.WriteData(doc_);
    EXPECT_EQ(zevud::GetDocText(doc_), first);
    EXPECT_EQ(zevud::FingerPrint(Root()), fp);

    TestData back;
    // The two annotations set before reading show that ReadData only fills existing entries.
    // "bearbeiter" gets its stored value, and "fehlt", which is not in the document, has its old
    // value "alt" replaced by "".
    back.m_annotations = {{0, "bearbeiter", ""}, {1, "fehlt", "alt"}};
    auto lk = std::make_unique<FakeLoadCombination>(doc_);
    FakeLoadCombination* lkp = lk.get();
    back.SetLoadCombination(std::move(lk));
    back.ReadData(doc_);
    EXPECT_EQ(back.m_info.m_strComment, "Kommentar äöü");
    EXPECT_EQ(back.m_info.m_nNorm, 8);
    EXPECT_EQ(back.m_strPosDesc, "Träger Achse A");
    EXPECT_EQ(back.m_nPage, 3);
    EXPECT_TRUE(back.m_bDickeLinie);
    EXPECT_EQ(ZEVUD_GetInt(Child("info"), "bModularisieren"), 1);
    ASSERT_EQ(back.m_annotations.size(), 2u);  // reading creates no annotations
    EXPECT_EQ(back.m_annotations[0].m_strValue, "M. Müller");
    EXPECT_EQ(back.m_annotations[1].m_strValue, "");
    // 42 is the value FakeLoadCombination::WriteData stored, and ReadData passed 0 to SetNorm.
    EXPECT_EQ(lkp->read, 42);
    EXPECT_EQ(lkp->norm, 0);
}

TEST_F(BaseDataTest, ATemplateIsSavedAsNoTemplate) {
    ZVELEM info = ZEVUD_AddChildElement(Root(), "info");
    // A template with the ModelHub flag and norm 8 is set up directly in the document.
    ZEVUD_SetInt(info, "bIsTemplate", 1);
    ZEVUD_SetInt(info, "ModelHub", 1);
    ZEVUD_SetInt(info, "norm", 8);
    data_.ReadData(doc_);
    EXPECT_EQ(data_.m_info.m_bIsTemplate, 1);
    EXPECT_TRUE(data_.m_info.m_bModelHub);
    // The settings' default norm "DIN" applies to a template only.
    EXPECT_TRUE(data_.ApplyDefaultNorm(7, 8, 9, 10));
    EXPECT_EQ(data_.m_info.m_nNorm, 7);
    EXPECT_FALSE(data_.ApplyDefaultNorm(7, 8, 9, 10));
    data_.WriteData(doc_);
    // Writing clears both flags in the document and clears m_bModelHub in memory, so a saved
    // template is no longer a template.
    EXPECT_EQ(ZEVUD_GetInt(Child("info"), "bIsTemplate"), 0);
    EXPECT_EQ(ZEVUD_GetInt(Child("info"), "ModelHub"), 0);
    EXPECT_FALSE(data_.m_info.m_bModelHub);
    data_.m_info.m_bIsTemplate = 0;
    EXPECT_FALSE(data_.ApplyDefaultLkNorm(1, 2, 3, 4));
}

TEST_F(BaseDataTest, NewerProgramVersionWarnsOnceAndReadsInFull) {
    struct Case {
        const char* version;
        size_t messages;
    };
    // Only a document from a newer version (3.10 against the program's 2.50) gives a message. An
    // equal or older version gives none, and in each case owner and page are still read in full.
    for (const Case& c : {Case{"3.10", 1u}, Case{"2.50", 0u}, Case{"1.00", 0u}}) {
        sink_.Clear();
        ZEVUD_SetString(Root(), "progname", "TESTK");
        ZEVUD_SetString(Root(), "modulename", "modul");
        ZEVUD_SetString(Root(), "version", c.version);
        ZVELEM info = ZEVUD_FindFirstChild(Root(), "info");
        // The same document is reused for every case, so the elements are looked up before they
        // are added.
        if (!info) info = ZEVUD_AddChildElement(Root(), "info");
        ZEVUD_SetString(info, "owner", "Büro Nord");
        ZVELEM input = ZEVUD_FindFirstChild(Root(), "input");
        if (!input) input = ZEVUD_AddChildElement(Root(), "input");
        ZEVUD_SetInt(input, "nPage", 4);
        TestData back;
        back.ReadData(doc_);
        ASSERT_EQ(sink_.messages.size(), c.messages) << c.version;
        if (c.messages) {
            // The warning names both versions and the program, and says the program itself is in
            // version 2.50.
            EXPECT_NE(sink_.messages[0].text.find("Version 3.10\ndes Programms VK-TESTK"), std::string::npos);
            EXPECT_NE(sink_.messages[0].text.find("in Version 2.50 vor"), std::string::npos);
        }
        EXPECT_EQ(back.m_info.m_strOwner, "Büro Nord");
        EXPECT_EQ(back.m_nPage, 4);
    }
}

TEST_F(BaseDataTest, ADocumentWithoutInfoYieldsOnlyNamesAndVersion) {
    ZEVUD_SetString(Root(), "progname", "XYZ");
    ZEVUD_SetString(Root(), "modulename", "m");
    ZEVUD_SetString(Root(), "version", "1.25");
    ZEVUD_SetInt(ZEVUD_AddChildElement(Root(), "input"), "nPage", 5);
    data_.ReadData(doc_);
    EXPECT_EQ(data_.m_strProgName, "XYZ");
    EXPECT_EQ(data_.m_strModuleName, "m");
    EXPECT_DOUBLE_EQ(data_.m_dVersion, 1.25);
    // Without an info element the page stays at 1 even though the input says 5, and the unknown
    // program ID gives no message.
    EXPECT_EQ(data_.m_nPage, 1);
    EXPECT_TRUE(sink_.messages.empty());
}

// ---- the calculation run ---------------------------------------------------------------

TEST_F(BaseDataTest, FirstRunCallsTheRoutineAndStoresFingerprints) {
    struct Case {
        const char* prog;
        int flag, reportCalls;
    };
    // TESTK has no report routine, so its calculation is called with flag 1 and writes the report
    // itself. TESTR is called with flag 0 and then its report routine runs once with flag 1.
    for (const Case& c : {Case{"TESTK", 1, 0}, Case{"TESTR", 0, 1}}) {
        TestData data;
        // A new document at the same path for each case keeps fingerprints and counters from
        // carrying over between cases.
        ZVDOC doc = ZEVUD_CreateDoc(path_.c_str());
        data.m_hDoc = doc;
        data.m_strProgName = c.prog;
        data.m_strModuleName = "modul";
        std::error_code ec;
        // The error_code overload makes a missing report file no failure.
        fs::remove(Rtf(), ec);
        ExpectResult(data.Recalc(1, 1), 1, 1, 0, 0, c.prog);
        ZVELEM root = ZEVUD_GetRootElement(doc);
        EXPECT_EQ(ZEVUD_GetInt(root, "testCalcCalls"), 1);
        EXPECT_EQ(ZEVUD_GetInt(root, "testCalcFlag"), c.flag);
        EXPECT_EQ(ZEVUD_GetInt(root, "testReportCalls"), c.reportCalls);
        if (c.reportCalls) EXPECT_EQ(ZEVUD_GetInt(root, "testReportFlag"), 1);
        // The report file beside the document keeps the folder's and name's case.
        EXPECT_TRUE(fs::exists(Rtf()));
        ZVELEM info = ZEVUD_FindFirstChild(root, "info");
        std::vector<unsigned char> in = zevud::GetBinData(info, "input_fingerprint");
        CFingerprint expect = data.GetInputFingerprint();
        ASSERT_EQ(in.size(), 16u);
        EXPECT_TRUE(std::equal(in.begin(), in.end(), expect.Bytes()));
        EXPECT_FALSE(expect.IsZero());
        // Stored packed, as the results may be: a version that cannot unpack
        // them takes the results as stale.
        EXPECT_EQ(zevud::GetString(info, "input_fingerprint").rfind("#z16:", 0), 0u);
        zevud::Fingerprint file = zevud::FingerPrintOfFile(Rtf());
        std::vector<unsigned char> out = zevud::GetBinData(info, "output_fingerprint");
        ASSERT_EQ(out.size(), 16u);
        // The output fingerprint is the fingerprint of the report file on disk, so a changed or
        // deleted file no longer matches it.
        EXPECT_TRUE(std::equal(out.begin(), out.end(), file.bytes));
        // The series of the result element, with the zero crossing inserted.
        EXPECT_EQ(data.m_strResultMessage, "ok");
        ASSERT_EQ(data.m_resultSets.size(), 2u);
        EXPECT_EQ(data.m_resultSets[0].m_strTitle, "LF 1\\My");
        EXPECT_EQ(data.m_resultSets[0].m_strUnit, "kNm");
        // Read as x,y pairs, the series goes from (1,-1) to (2,1), and the inserted point (1.5,0)
        // is where that line crosses zero: 1 + 1/(1+1) = 1.5.
        EXPECT_EQ(data.m_resultSets[0].m_data, (std::vector<float>{0, -2, 1, -1, 1.5f, 0, 2, 1, 3, 2}));
        EXPECT_EQ(data.m_resultSets[1].m_strTitle, "LF 1\\Vz");
        EXPECT_EQ(data.m_resultSets[1].m_strUnit, "");
        // The protocol-file element must be gone after the run.
        EXPECT_EQ(ZEVUD_FindFirstChild(root, "rtfFiles"), 0u);
        ZEVUD_CloseDoc(doc);
    }
}

TEST_F(BaseDataTest, UnchangedInputAndReportCallNeitherRoutine) {
    for (const char* prog : {"TESTK", "TESTR"}) {
        data_.m_strProgName = prog;
        // Deleting the result element makes the first Recalc of each pass calculate, as
        // ExpectResult demands, even though the input has not changed since the previous pass.
        ZEVUD_DeleteElement(Child("result"));
        ExpectResult(data_.Recalc(1, 1), 1, 1, 0, 0, prog);
        const int calc = RootInt("testCalcCalls"), report = RootInt("testReportCalls");
        // With the input and the report unchanged, the second run reports all four flags as 0 and
        // calls no routine.
        ExpectResult(data_.Recalc(1, 1), 0, 0, 0, 0, prog);
        EXPECT_EQ(RootInt("testCalcCalls"), calc) << prog;
        EXPECT_EQ(RootInt("testReportCalls"), report) << prog;
        EXPECT_EQ(data_.m_resultSets.size(), 2u);  // the old results are read again
    }
}

TEST_F(BaseDataTest, ADeletedReportIsWrittenAgain) {
    struct Case {
        const char* prog;
        int calcCalls, reportCalls, lastFlag;
    };
    // With a report routine only the report runs; without one the
    // calculation runs again with the report flag.
    for (const Case& c : {Case{"TESTR", 1, 2, 0}, Case{"TESTK", 2, 0, 1}}) {
        ZVDOC doc = ZEVUD_CreateDoc(path_.c_str());
        TestData data;
        data.m_hDoc = doc;
        data.m_strProgName = c.prog;
        data.m_strModuleName = "modul";
        ZVELEM root = ZEVUD_GetRootElement(doc);
        ExpectResult(data.Recalc(1, 1), 1, 1, 0, 0, c.prog);
        // remove returns true only if the report existed, so this also confirms that the first run
        // wrote it.
        ASSERT_TRUE(fs::remove(Rtf()));
        data.Recalc(1, 1);
        EXPECT_EQ(ZEVUD_GetInt(root, "testCalcCalls"), c.calcCalls) << c.prog;
        EXPECT_EQ(ZEVUD_GetInt(root, "testReportCalls"), c.reportCalls) << c.prog;
        EXPECT_EQ(ZEVUD_GetInt(root, "testCalcFlag"), c.lastFlag) << c.prog;
        EXPECT_TRUE(fs::exists(Rtf()));
        // A report altered outside counts as changed as well.
        { std::ofstream(Rtf(), std::ios::app) << "x"; }
        data.Recalc(1, 1);
        // Exactly one more routine call, whichever kind, follows the outside change to the report.
        EXPECT_EQ(ZEVUD_GetInt(root, "testReportCalls") + ZEVUD_GetInt(root, "testCalcCalls"),
                  c.reportCalls + c.calcCalls + 1);
        ZEVUD_CloseDoc(doc);
    }
}

TEST_F(BaseDataTest, ChangedInputCalculatesAgainAndWithoutReportClearsTheOutputFingerprint) {
    data_.Recalc(1, 1);
    data_.m_strPosDesc = "geändert";
    // With Recalc(0, 0) the changed input runs the calculation with flag 0. No report is written,
    // so the stored output fingerprint becomes 16 zero bytes.
    ExpectResult(data_.Recalc(0, 0), 1, 1, 0, 0);
    EXPECT_EQ(RootInt("testCalcCalls"), 2);
    EXPECT_EQ(RootInt("testCalcFlag"), 0);
    EXPECT_EQ(Stored("output_fingerprint"), std::vector<unsigned char>(16, 0));
}

TEST_F(BaseDataTest, ReportPartsNeverRemainInTheDocument) {
    auto lk = std::make_unique<FakeLoadCombination>(doc_);
    FakeLoadCombination* lkp = lk.get();
    data_.SetLoadCombination(std::move(lk));
    // The load combination stores its protocol files during the run. The kernel sees them, and the
    // element is removed again before Recalc returns.
    data_.Recalc(1, 1);
    EXPECT_EQ(lkp->stored, 1);
    EXPECT_EQ(RootInt("testSawRtfFiles"), 1);  // the kernel found the protocol files
    EXPECT_EQ(Child("rtfFiles"), 0u);
    // A report written again stores the protocol files again, and they go
    // again at the end of the run.
    fs::remove(Rtf());
    data_.Recalc(1, 1);
    EXPECT_EQ(lkp->stored, 2);
    EXPECT_EQ(RootInt("testCalcCalls"), 2);
    EXPECT_EQ(Child("rtfFiles"), 0u);
}

TEST_F(BaseDataTest, VariableDefinitionsAreDefinedListedAndExported) {
    auto v = std::make_unique<CVarDefVariable>();
    v->m_strDescription = "Höhe";
    v->m_strVarName = "h";
    v->m_strUnit = "m";
    // 0.25*2 gives h = 0.5, so evaluating "h*2" gives 1.0, and the exported value is 0.5.
    v->m_value.SetFromText("0.25*2");
    v->m_bExported = 1;
    data_.m_varDefs.Add(std::move(v));
    data_.SilentCalc();
    double h = 0;
    ASSERT_NE(data_.m_varTable.Evaluate("h*2", h), 0);
    EXPECT_DOUBLE_EQ(h, 1.0);
    // The listing went to the kernel as a report part and is gone again.
    EXPECT_EQ(RootInt("testSawVardef"), 1);
    EXPECT_EQ(Child("rtfFiles"), 0u);
    // The temporary listing file beside the document is removed after the run.
    EXPECT_FALSE(fs::exists(box_.Root() / "Träger.tmp.rtf"));
    ZVELEM value = ZEVUD_FindFirstChild(Child("exports"), "value");
    ASSERT_NE(value, 0u);
    EXPECT_EQ(zevud::GetString(value, "varName"), "h");
    EXPECT_DOUBLE_EQ(ZEVUD_GetDouble(value, "val"), 0.5);
}

TEST_F(BaseDataTest, AReentrantRunReturnsAtOnce) {
    data_.reenter = true;
    // The outer run calculates normally. The nested Recalc started from inside the check returns
    // only "input valid", runs no second check and no second kernel call, and leaves
    // m_bCalculating back at 0.
    ExpectResult(data_.Recalc(1, 1), 1, 1, 0, 0);
    ExpectResult(data_.inner, 0, 1, 0, 0);
    EXPECT_EQ(data_.checks, 1);
    EXPECT_EQ(RootInt("testCalcCalls"), 1);
    EXPECT_EQ(data_.m_bCalculating, 0);
}

TEST_F(BaseDataTest, WithoutDocumentOrProgramRecordNothingRuns) {
    data_.m_hDoc = 0;
    // Without a document nothing runs, but the input still counts as valid and no message is
    // given.
    ExpectResult(data_.Recalc(1, 1), 0, 1, 0, 0);
    data_.m_hDoc = doc_;
    data_.m_strProgName = "NIX";
    data_.m_strModuleName = "da";
    // An ID missing from the program database gives the single message checked below and calls no
    // routine.
    ExpectResult(data_.Recalc(1, 1), 0, 0, 0, 0);
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0].text, "Unbekannte Programm-Kennung NIX/da");
    EXPECT_EQ(RootInt("testCalcCalls"), 0);
    EXPECT_EQ(data_.m_bCalculating, 0);
}

TEST_F(BaseDataTest, AStoppedKernelOrAMissingResult) {
    struct Case {
        int mode;
        int calculated, noResult;
    };
    // Mode 1 returns neither calculated nor no-result, mode 2 returns no-result, and mode 0
    // calculates. Each change of testMode changes the input, so all three runs reach the kernel.
    for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{0, 1, 0}}) {
        SetInputMode(c.mode);
        ExpectResult(data_.Recalc(0, 0), c.calculated, 1, c.noResult, 0, std::to_string(c.mode));
    }
    EXPECT_EQ(RootInt("testCalcCalls"), 3);
}

// ---- plausibility check in the run --------------------------------------------------------

TEST_F(BaseDataTest, RecordRoutePlausibilityDecisions) {
    struct Case {
        const char* name;
        std::vector<int32_t> types;
        bool checkValid;
        int answer;
        bool dialog, calculates, cancelled, jumped;
    };
    // Each case gives the message types, the check's verdict, the dialog's answer, and then
    // whether the dialog opens, whether the calculation runs, whether the run counts as cancelled,
    // and whether the cursor jumps.
    const Case cases[] = {
        {"warnings, start", {PLAU_WARNING}, true, PLAU_RESULT_START, true, true, false, false},
        {"warnings, closed", {PLAU_WARNING, PLAU_WARNING}, true, PLAU_RESULT_CANCEL, true, false, true, false},
        {"warnings, jump", {PLAU_WARNING}, true, PLAU_RESULT_JUMP, true, false, false, true},
        {"errors, cancel", {PLAU_ERROR, PLAU_WARNING}, false, PLAU_RESULT_CANCEL, true, false, true, false},
        {"errors, jump", {PLAU_ERROR}, false, PLAU_RESULT_JUMP, true, false, false, true},
        {"nothing to say", {}, true, PLAU_RESULT_CANCEL, false, true, false, false},
    };
    for (const Case& c : cases) {
        // A new document and a removed report for each case mean the report's existence afterwards
        // shows whether this case wrote it.
        ZVDOC doc = ZEVUD_CreateDoc(path_.c_str());
        Jump jump;
        TestData data;
        data.m_hDoc = doc;
        data.m_strProgName = "TESTR";  // with a report routine of its own
        data.m_strModuleName = "modul";
        data.m_bPlauRecordRoute = true;
        data.recordTypes = c.types;
        data.recordValid = c.checkValid;
        data.mainDlg = &jump;
        data.tab = &jump;
        data.grid = &jump;
        ScriptedDialogs dialogs;
        dialogs.answer = c.answer;
        SetPlauDialogs(&dialogs);
        std::error_code ec;
        fs::remove(Rtf(), ec);
        const CRecalcResult r = data.Recalc(1, 1);
        ZVELEM root = ZEVUD_GetRootElement(doc);
        // The input counts as valid exactly when the calculation ran, which is why c.calculates is
        // passed twice.
        ExpectResult(r, c.calculates, c.calculates, 0, c.cancelled, c.name);
        EXPECT_EQ(dialogs.v2Calls, c.dialog ? 1 : 0) << c.name;
        EXPECT_EQ(ZEVUD_GetInt(root, "testCalcCalls"), c.calculates ? 1 : 0) << c.name;
        // No report of old results when the check stopped the calculation.
        EXPECT_EQ(ZEVUD_GetInt(root, "testReportCalls"), c.calculates ? 1 : 0) << c.name;
        EXPECT_EQ(fs::exists(Rtf()), c.calculates) << c.name;
        // 23 is the cell at row 2 and column 3 where TestData puts each grid message.
        EXPECT_EQ(jump.cells, c.jumped ? std::vector<int>{23} : std::vector<int>{}) << c.name;
        std::vector<unsigned char> fp = zevud::GetBinData(ZEVUD_FindFirstChild(root, "info"), "input_fingerprint");
        ASSERT_EQ(fp.size(), 16u) << c.name;
        // A run stopped by the check leaves a zero input fingerprint, so the next run calculates
        // instead of taking the input as unchanged.
        EXPECT_EQ(fp == std::vector<unsigned char>(16, 0), !c.calculates) << c.name;
        // A lone warning offers Start and no Cancel, while an invalid check offers Cancel and no
        // Start.
        if (c.dialog && c.types.size() == 1 && c.types[0] == PLAU_WARNING) {
            EXPECT_FALSE(dialogs.state.showCancel);
            EXPECT_TRUE(dialogs.state.showStart);
        }
        if (!c.checkValid) {
            EXPECT_TRUE(dialogs.state.showCancel);
            EXPECT_FALSE(dialogs.state.showStart);
        }
        // The fixture's dialogs are put back before this case's local ones go out of scope.
        SetPlauDialogs(&dialogs_);
        ZEVUD_CloseDoc(doc);
    }
}

TEST_F(BaseDataTest, AStoppedRunCalculatesNextTime) {
    data_.m_bPlauRecordRoute = true;
    data_.recordTypes = {PLAU_ERROR};
    data_.recordValid = false;
    dialogs_.answer = PLAU_RESULT_CANCEL;
    data_.Recalc(1, 1);
    // The input in the document is unchanged between the two runs. Only the zeroed fingerprint
    // left by the stopped run makes the second run calculate.
    EXPECT_EQ(RootInt("testCalcCalls"), 0);
    data_.recordTypes.clear();
    data_.recordValid = true;
    ExpectResult(data_.Recalc(1, 1), 1, 1, 0, 0);
    EXPECT_EQ(RootInt("testCalcCalls"), 1);
    EXPECT_FALSE(InputFingerprintIsZero());
}

// A warning opens the dialog once per cause (its text names the cause with
// its values): the window calculates again after other edits without asking
// again. It stays in the list, marked as shown, when an error opens the
// dialog (errors always stop); a changed cause, or one that vanished and
// came back, opens it again.
TEST_F(BaseDataTest, AWarningOpensTheDialogOncePerCauseAnErrorAlways) {
    data_.m_bPlauRecordRoute = true;
    const std::string w = "Kran \"K\", Achse 1: QT = 20.000 kN < 26.125 kN";
    const std::string w2 = "Kran \"K\", Achse 1: QT = 21.000 kN < 26.125 kN";
    const std::string e = "Kapitel 'Lasten': Es wurden keine Lasten eingegeben";
    struct Step {
        const char* name;
        std::vector<int32_t> types;
        std::vector<std::string> texts;
        bool dialog, calculates;
        std::vector<std::string> listed;  // by the dialog, when it opens
    } steps[] = {
        {"first warning", {PLAU_WARNING}, {w}, true, true, {w}},
        {"the same cause again", {PLAU_WARNING}, {w}, false, true, {}},
        {"an error beside it", {PLAU_WARNING, PLAU_ERROR}, {w, e}, true, false, {w + " (gezeigt)", e}},
        {"the error again", {PLAU_WARNING, PLAU_ERROR}, {w, e}, true, false, {w + " (gezeigt)", e}},
        {"the error mended", {PLAU_WARNING}, {w}, false, true, {}},
        {"the cause changed", {PLAU_WARNING}, {w2}, true, true, {w2}},
        {"no warning", {}, {}, false, true, {}},
        {"the cause came back", {PLAU_WARNING}, {w2}, true, true, {w2}},
    };
    for (const Step& s : steps) {
        data_.recordTypes = s.types;
        data_.recordTexts = s.texts;
        // A step is valid exactly when it holds no error, and errors are answered with Cancel.
        data_.recordValid = std::find(s.types.begin(), s.types.end(), PLAU_ERROR) == s.types.end();
        dialogs_.answer = data_.recordValid ? PLAU_RESULT_START : PLAU_RESULT_CANCEL;
        dialogs_.shown.clear();
        const int before = dialogs_.v2Calls, calcs = RootInt("testCalcCalls");
        // Clearing the fingerprint makes every step a fresh run, so only the dialog's decision
        // about warnings and errors decides whether it opens.
        data_.ClearInputFingerprint();
        data_.Recalc(1, 1);
        EXPECT_EQ(dialogs_.v2Calls - before, s.dialog ? 1 : 0) << s.name;
        EXPECT_EQ(RootInt("testCalcCalls") - calcs, s.calculates ? 1 : 0) << s.name;
        EXPECT_EQ(dialogs_.shown, s.listed) << s.name;
    }
}

TEST_F(BaseDataTest, MessageListRoute) {
    data_.listValid = false;
    data_.listMessages = {"Keine Lasten", "Kein Querschnitt"};
    // A failed list-route check shows its messages in the list dialog. It does not calculate,
    // writes no report, and leaves the input fingerprint at zero.
    ExpectResult(data_.Recalc(1, 1), 0, 0, 0, 0);
    EXPECT_EQ(dialogs_.listCalls, 1);
    EXPECT_EQ(dialogs_.listed, data_.listMessages);
    EXPECT_EQ(RootInt("testCalcCalls"), 0);
    EXPECT_FALSE(fs::exists(Rtf()));
    EXPECT_TRUE(InputFingerprintIsZero());

    data_.listMessages.clear();  // an invalid check without texts shows nothing
    data_.Recalc(1, 1);
    EXPECT_EQ(dialogs_.listCalls, 1);

    data_.listValid = true;
    // A valid check with no messages calculates and opens neither dialog.
    ExpectResult(data_.Recalc(1, 1), 1, 1, 0, 0);
    EXPECT_EQ(dialogs_.listCalls, 1);
    EXPECT_EQ(dialogs_.v2Calls, 0);
}

// ---- output -----------------------------------------------------------------------------------

namespace {
// Records the report file or the text the output window would show.
struct Window : CBaseOutputWindow {
    void ShowRtfFile(const std::string& file) override { shown = file; }
    void SetText(const std::string& t) override { text = t; }
    std::string shown, text;
};
std::vector<std::string> g_opened;
// Records each file it is asked to open and reports success, so no program is started.
bool RecordOpen(const std::string& file) {
    g_opened.push_back(file);
    return true;
}
}  // namespace

TEST_F(BaseDataTest, OutputWindowAndDocumentTool) {
    // Without a window nothing happens, not even a calculation.
    data_.ShowOutput(nullptr);
    EXPECT_EQ(RootInt("testCalcCalls"), 0);
    Window w;
    data_.ShowOutput(&w);
    EXPECT_EQ(w.shown, Rtf());

    SetInputMode(2);  // the kernel writes nothing, not even the report
    fs::remove(Rtf());
    Window missing;
    data_.ShowOutput(&missing);
    // When no report exists, the window gets this text instead of a file.
    EXPECT_EQ(missing.text, "\n\nAusgabedatei nicht vorhanden!");

    // SetDocumentToolOpener returns the previous opener, which is set back at the end of the test.
    DocumentToolOpener previous = SetDocumentToolOpener(&RecordOpen);
    g_opened.clear();
    SetInputMode(0);
    data_.RecalcAndEditOutput();
    // RecalcAndEditOutput calculates again in mode 0 and opens the report beside the document
    // exactly once.
    EXPECT_EQ(g_opened, std::vector<std::string>{Rtf()});
    SetDocumentToolOpener(previous);
}

// A report the calculation could not write is not opened in its place: the
// old report beside the position is not this input's, and the user is told.
TEST_F(BaseDataTest, EditOutputOpensNoReportThatWasNotWritten) {
    data_.m_strProgName = "TESTR";  // with a report routine of its own
    data_.RecalcAndEditOutput();
    ASSERT_TRUE(fs::exists(Rtf()));
    DocumentToolOpener previous = SetDocumentToolOpener(&RecordOpen);
    g_opened.clear();
    sink_.messages.clear();
    // Mode 3 makes the report routine write nothing. The report from the previous run is still on
    // disk, but it must not be opened.
    SetInputMode(3);  // the report routine writes nothing
    data_.RecalcAndEditOutput();
    EXPECT_FALSE(data_.GetReportFailure().empty());
    EXPECT_TRUE(g_opened.empty());
    ASSERT_FALSE(sink_.messages.empty());
    EXPECT_NE(sink_.messages.back().text.find("konnte nicht geschrieben werden"), std::string::npos)
        << sink_.messages.back().text;
    SetDocumentToolOpener(previous);
}

// The report lister gets the path as one argument of its own, whatever
// blanks, quotes or shell characters it holds; a file that cannot be read
// is said and starts nothing.
TEST(DocumentTool, PathIsOneArgumentAndAMissingFileIsSaid) {
    winsys::ScopedRecordingSink sink;
    const fs::path dir = fs::temp_directory_path() / ("rigel_doctool_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path lister = dir / "lister.sh";
    const fs::path out = dir / "args.txt";
    // The lister script writes its argument count and first argument to args.txt. The report name
    // holds blanks, quotes, a semicolon, "$(touch x)" and "&", so any pass through a shell would
    // split it or run something, and the count would not be 1.
    std::ofstream(lister) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    fs::permissions(lister, fs::perms::owner_all);
    const fs::path report = dir / "Pos 1 \"Träger\"; $(touch x) & y.rtf";
    std::ofstream(report) << "{\\rtf1 x}";
    // This is a reference into the global settings, so the saved value is restored before the end
    // of the test.
    std::string& setting = GetRegSettings().m_strLister;
    const std::string saved = setting;
    setting = lister.string();

    ASSERT_TRUE(OpenWithDocumentTool(report.string()));
    int status = 0;
    // waitpid(-1) waits for any child, which here is the lister started by OpenWithDocumentTool,
    // so args.txt is complete before it is read.
    ASSERT_GT(::waitpid(-1, &status, 0), 0);  // the lister has ended
    std::ifstream in(out);
    const std::string args{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(args, "1\n" + report.string() + "\n");
    EXPECT_TRUE(sink.messages.empty());

    fs::remove(out);
    EXPECT_FALSE(OpenWithDocumentTool((dir / "fehlt.rtf").string()));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Fehler beim Öffnen der Datei " + (dir / "fehlt.rtf").string());
    // args.txt was removed before the call, so its absence shows that the lister did not run for
    // the missing file.
    EXPECT_FALSE(fs::exists(out));
    setting = saved;
    fs::remove_all(dir);
}

// Without a report program that is there, the report opens with the
// desktop's application for RTF files; where the desktop has no opener, the
// message says that the report was written and where it is.
TEST(DocumentTool, WithoutAListerTheDesktopOpensOrTheReportIsNamed) {
    winsys::ScopedRecordingSink sink;
    const fs::path dir = fs::temp_directory_path() / ("rigel_desktop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "leer");
    const fs::path report = dir / "Pos.rtf";
    std::ofstream(report) << "{\\rtf1 x}";
    std::string& setting = GetRegSettings().m_strLister;
    const std::string saved = setting;
    // The lister setting points to a file that does not exist, so opening falls through to the
    // desktop.
    setting = (dir / "bin" / "Plexdoc.exe").string();  // the suite's word processor, not installed
    {
        // The recording shell takes the desktop call, which must be a single "open" of the report
        // path.
        winsys::RecordingShell shell;
        EXPECT_TRUE(OpenWithDocumentTool(report.string()));
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].first, "open");
        EXPECT_EQ(shell.calls[0].second, report);
    }
    // The desktop's shell alone, and no opener on the path.
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    ::setenv("PATH", (dir / "leer").c_str(), 1);
    EXPECT_FALSE(OpenWithDocumentTool(report.string()));
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Der Bericht wurde geschrieben: " + report.string() +
                                         "\nEs ist kein Programm zum Öffnen von RTF-Dateien eingerichtet; öffnen Sie "
                                         "den Bericht mit einer Textverarbeitung.");
    setting = saved;
    fs::remove_all(dir);
}

TEST_F(BaseDataTest, SilentCalcWritesExportsAndSavesWhenAsked) {
    // With bSaveAlways set, SilentCalc calculates once, writes the exports element, and saves the
    // document to its path.
    SetSetting("bSaveAlways", "1");
    data_.SilentCalc();
    EXPECT_EQ(RootInt("testCalcCalls"), 1);
    EXPECT_NE(Child("exports"), 0u);
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(BaseDataTest, StartPageMemory) {
    // Before any page is remembered, the default is returned, and after SetLastPage(5) the page is
    // 5.
    EXPECT_EQ(data_.GetStartPage(2), 2);
    data_.SetLastPage(5);
    EXPECT_EQ(data_.GetStartPage(2), 5);
    // A document marked as just loaded gives the default once and removes the mark, after which
    // the remembered page is used again.
    ZEVUD_SetInt(Root(), "bJustLoaded", 1);
    EXPECT_EQ(data_.GetStartPage(2), 2);
    EXPECT_EQ(ZEVUD_HasAttr(Root(), "bJustLoaded"), 0);
    EXPECT_EQ(data_.GetStartPage(2), 5);
    SetSetting("bAlwaysQuillTab", "1");
    // The bAlwaysQuillTab setting makes the start page 0 whatever page is remembered.
    EXPECT_EQ(data_.GetStartPage(2), 0);
    EXPECT_EQ(data_.GetVortextCaption(), "Vortexttabelle");
}
