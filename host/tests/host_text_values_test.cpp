// Values of the free text and values taken over from other positions,
// calculated through the host program: a value enters the design only when
// it exists. A text line that gives no value defines nothing, and a load
// that uses its name is refused with the line and the reason; names are read
// in the font they are written in; a value taken over in a cycle is refused
// with its chain; the older element of values the text took over is
// converted once.
//
// The position is the single-span example: IPE 300, 6 m, S235, g = 3 kN/m,
// q = 4 kN/m. By hand: Az = (g + q) L / 2 = 7 * 6 / 2 = 21 kN; the
// deflection 5 (g + q) L^4 / (384 E I) = 6.73 mm against L/300 = 20 mm gives
// 0.337; the example's bending check 0.676 (with its bow of 2.40 cm). With q taken as 2 or 0 the
// utilisations would fall (the deflection to 0.337 * 5/7 = 0.241 or 0.337 * 3/7 = 0.144).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/tests/host_scratch.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/zevud.h"

namespace fs = std::filesystem;

namespace {

using host_test::Example;
using host_test::Quoted;
using host_test::ReadAll;
using host_test::Replaced;
using host_test::WriteAll;

// A page as the window's editor writes it: the font table names Arial (f0)
// and Symbol (f1), and the body never says "\f0" (it starts in the default
// font).
std::string WindowPage(const std::string& lines) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
           "Symbol;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\r\n{\\*\\generator Msftedit "
           "5.41.15.1503;}\\viewkind4\\uc1 \r\n\\pard\\cf1 Vortext\\par\r\n\\cf2 " +
           lines + "\\par\r\n\\cf1 Ende\\par\r\n}\r\n";
}

// The imposed load of the example (4 kN/m) as the formula given.
std::string ImposedLoadAs(const std::string& text, const std::string& formula) {
    return Replaced(text, "val0=\"4\" val1=\"0\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\" />",
                    "val0=\"4\" val1=\"0\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\"><val0 exp=\"" + formula +
                        "\" /></load_1>");
}

struct Exported {
    std::string path;  // "<file>\folder\...\desc"
    std::string varName, unit;
    double value = 0;
};

void Walk(ZVELEM e, const std::string& path, std::vector<Exported>& out) {
    for (ZVELEM v = ZEVUD_FindFirstChild(e, "value"); v; v = ZEVUD_FindNextChild(v, "value"))
        out.push_back({path + "\\" + zevud::GetString(v, "desc"), zevud::GetString(v, "varName"),
                       zevud::GetString(v, "unit"), ZEVUD_GetDouble(v, "val")});
    for (ZVELEM f = ZEVUD_FindFirstChild(e, "folder"); f; f = ZEVUD_FindNextChild(f, "folder"))
        Walk(f, path + "\\" + zevud::GetString(f, "desc"), out);
}

std::vector<Exported> ExportsOf(const fs::path& file) {
    std::vector<Exported> out;
    ZVDOC d = ZEVUD_OpenDocQuiet(file.c_str());
    if (!d) return out;
    if (ZVELEM exports = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "exports"))
        Walk(exports, file.stem().string(), out);
    ZEVUD_CloseDoc(d);
    return out;
}

// The exported characteristic extremal support force Az of support 1
// ("Auflager 1\z-z\Extremal(Char.)\Max Az").
std::optional<Exported> ExportedAz(const fs::path& file) {
    for (const Exported& e : ExportsOf(file))
        if (e.varName == "A1_maxAz_extr_c") return e;
    return std::nullopt;
}

// The stored page of the position's free text.
std::string StoredPage(const fs::path& file) {
    ZVDOC d = ZEVUD_OpenDocQuiet(file.c_str());
    if (!d) return "(does not open)";
    ZVELEM quill = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "input"), "Quill");
    const int n = quill ? ZEVUD_GetBinDataLength(quill, "rtfData") : 0;
    std::string page(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ZEVUD_GetBinData(quill, "rtfData", page.data(), n);
    ZEVUD_CloseDoc(d);
    return page.c_str();
}

class HostTextValues : public host_test::HostScratch {
protected:
    void SetUp() override {
        SetUpScratch("host_text_values");
        // The free text is calculated with the position.
        setenv("VELOR_REGISTRY_DIR", (dir_ / "registry").string().c_str(), 1);
        winsys::RegistryReload();
        ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill", "1"));
    }

    // "velor2005 calc <file>" in the file's folder with this test's settings.
    test_support::HostCalcRun Run(const fs::path& file) { return Calc(file, fs::path(RIGEL_BUILD_ROOT), true); }

    // calc refuses the position: exit 1, every text of `says` said, nothing
    // calculated, the file kept as it was.
    void ExpectRefused(const fs::path& file, const std::vector<std::string>& says) {
        const std::string before = ReadAll(file);
        const test_support::HostCalcRun r = Run(file);
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.code, host::ExitCalcFailed) << all;
        for (const std::string& text : says) EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
        EXPECT_EQ(r.out.find("max. Ausnutzung"), std::string::npos) << all;
        EXPECT_TRUE(ReadAll(file) == before) << "a refused position keeps its file";
    }

    // A position of the example, its imposed load as `load` (empty: 4), with
    // a text page, macro code and more done to its document.
    fs::path Position(const std::string& name, const std::string& load, const std::string& page,
                      const std::string& macro = "", const std::function<void(ZVELEM input)>& more = {}) {
        const fs::path file = Work(name);
        const std::string example = Example("Einfeldtraeger.vkx");
        WriteAll(file, load.empty() ? example : ImposedLoadAs(example, load));
        ZVDOC d = ZEVUD_OpenDocQuiet(file.c_str());
        EXPECT_NE(d, 0u);
        ZVELEM input = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "input");
        if (!page.empty()) {
            ZVELEM quill = ZEVUD_AddChildElement(input, "Quill");
            const std::string data = page + '\0';
            ZEVUD_SetBinData(quill, "rtfData", static_cast<int>(data.size()), data.data(), 0);
            if (!macro.empty()) ZEVUD_SetBinData(quill, "VBScript", static_cast<int>(macro.size()), macro.data(), 0);
            ZEVUD_SetInt(quill, "isEmpty", 0);
        }
        if (more) more(input);
        EXPECT_EQ(ZEVUD_SaveDoc(d), 1);
        ZEVUD_CloseDoc(d);
        return file;
    }
};

// The variable definitions of one row of the given kind: the row.
ZVELEM AddOneRow(ZVELEM input, int kind) {
    ZVELEM vardef = ZEVUD_AddChildElement(input, "vardef");
    ZEVUD_SetDouble(vardef, "version", 1.1);
    ZEVUD_SetInt(vardef, "numOfEntries", 1);
    ZEVUD_SetInt(vardef, "bPageBreak", 0);
    ZVELEM e = ZEVUD_AddChildElement(vardef, "entry");
    ZEVUD_SetInt(e, "idx", 0);
    ZEVUD_SetInt(e, "type", kind);
    return e;
}

// A row of a plain value (kind 0), not exported: the row.
ZVELEM AddValueRow(ZVELEM input, const char* desc, const char* name, double value) {
    ZVELEM e = AddOneRow(input, 0);
    ZEVUD_SetString(e, "desc", desc);
    ZEVUD_SetString(e, "varName", name);
    ZEVUD_SetDouble(e, "val", value);
    ZEVUD_SetString(e, "unit", "kN/m");
    ZEVUD_SetInt(e, "bExported", 0);
    return e;
}

// A value taken over as a variable-definition row (kind 6).
void AddImportRow(ZVELEM input, const std::string& varPath, const std::string& varName) {
    ZVELEM e = AddOneRow(input, 6);
    ZEVUD_SetInt(e, "format", 0);
    ZEVUD_SetInt(e, "textHeight", 0);
    ZEVUD_SetInt(e, "digits", 2);
    ZEVUD_SetString(e, "varPath", varPath.c_str());
    ZEVUD_SetString(e, "desc", "Az");
    ZEVUD_SetString(e, "varName", varName.c_str());
    ZEVUD_SetDouble(e, "value", 0);
    ZEVUD_SetString(e, "unit", "kN");
}

// Every line of the table feeds the imposed load (val0 = qk). A line that
// does not give a value of its own defines nothing, and the load is refused
// by its name with the text line and the reason: nothing is calculated with
// the number the formula starts with (2 or 3) or with the 0 of a failed
// macro, and the file stays as it was.
TEST_F(HostTextValues, ATextLineWithoutAValueDefinesNothingAndItsLoadIsRefused) {
    const std::string good = "function Last(x) return x end\n";
    struct Case {
        const char* formula;
        std::string macro;
        std::vector<std::string> says;
    } cases[] = {
        {"2*3)", "", {"Unerwartete Zeichen"}},
        {"2**3", "", {"Unerwartetes Symbol"}},
        {"2*(3", "", {"erwartet"}},
        {"3 4", "", {"Unerwartete Zeichen"}},
        // A character the language does not know ended the formula (6).
        {"2*3 % 1", "", {"Unerwartete Zeichen: % 1"}},
        {"2*3:", "", {"Unerwartete Zeichen: :"}},
        {"@Lastt(4)", good, {"Lastt"}},
        {"@Last(4)", "function Last(x) error('Last kaputt') end\n", {"Last kaputt"}},
        {"@Last(4)", good + "function Anders(x) return x +* 1 end\n", {"Last"}},
        {"@Last(4)", "function Last(x) while true do end end\n", {"Last"}},
        // A macro's call without a number gave 0 (0.353 "erfüllt" for 0.676).
        {"@Last(4)", "function Last(x) return 'vier' end\n", {"Das Makro 'Last' hat keine Zahl zurückgegeben."}},
        {"@Last(4)", "function Last(x) return nil end\n", {"Das Makro 'Last' hat keine Zahl zurückgegeben."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " / " + c.macro);
        const std::string line = std::string("qk = ") + c.formula + " = #.##";
        const fs::path file = Position("Pos.vkx", "qk", WindowPage(line), c.macro);
        const std::string before = ReadAll(file);
        const test_support::HostCalcRun r = Run(file);
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.code, host::ExitCalcFailed) << all;
        EXPECT_NE(all.find("loads\\load_1\\val0: 'qk'"), std::string::npos) << all;
        EXPECT_NE(all.find("'qk' nicht definiert (Freitext Zeile 2: '" + line + "' hat keinen Wert"), std::string::npos)
            << all;
        for (const std::string& part : c.says) EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
        // Nothing calculated: no utilisation at all (a number taken from the
        // formula's start or a failed macro's 0 would give one).
        EXPECT_EQ(r.out.find("max. Ausnutzung"), std::string::npos) << all;
        EXPECT_EQ(ReadAll(file), before) << "a refused position keeps its file";
    }
    // The same lines with a value: the example's utilisations (q = 4 kN/m).
    for (const auto& [formula, macro] : std::vector<std::pair<std::string, std::string>>{{"2*2", ""}, {"@Last(4)", good}}) {
        SCOPED_TRACE(formula);
        const fs::path file = Position("Gut.vkx", "qk", WindowPage("qk = " + formula + " = #.##"), macro);
        const test_support::HostCalcRun r = Run(file);
        ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
        EXPECT_NE(r.out.find("Gebrauchstauglichkeit: max. Ausnutzung 0.337"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Tragsicherheit: max. Ausnutzung 0.676"), std::string::npos) << r.out;
    }
}

// A name has one value: the free text defining a name that a variable
// definition or the module defines as well (tl, the total length) is
// refused. The text's tl = 1 was taken for the loads' tl/2 and tl*2 (0.203
// "erfüllt" where tl = 6 m gives 13.8); its q = 4 over the row's q = 8 gave
// 0.676 "erfüllt" where the row's 8 gives 1.56, and the row's 8 when the
// text is not calculated.
TEST_F(HostTextValues, ATextNameThatARowOrTheModuleDefinesIsRefused) {
    auto row = [](ZVELEM input) { AddValueRow(input, "Nutzlast", "q", 8); };
    struct Case {
        const char* what;
        fs::path file;
        std::string says;
    } const cases[] = {
        {"the module's tl", Position("Tl.vkx", "tl*2/3", WindowPage("tl = 1")),
         "Freitext, Variable 'tl': 'tl' - 'tl' ist schon eine Variable des Moduls (Gesamtlänge); ein Name kann nur "
         "einen Wert haben"},
        {"a row's q", Position("Q.vkx", "q", WindowPage("q = 4"), "", row),
         "Freitext, Variable 'q': 'q' - 'q' ist schon in den Variablendefinitionen definiert; ein Name kann nur "
         "einen Wert haben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.file, {c.says});
    }
    // A name of the text's own, used by the load: the example's values.
    const test_support::HostCalcRun r = Run(Position("Eigen.vkx", "qt", WindowPage("qt = 4")));
    ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Tragsicherheit: max. Ausnutzung 0.676"), std::string::npos) << r.out;
}

// A line that fails after the name had a value takes that value away: the
// load is refused, not calculated with the older 4 (which would look right)
// nor with the 2 the failed formula starts with.
TEST_F(HostTextValues, AFailedLineTakesAnOlderValueOfItsNameAway) {
    const fs::path file = Position("Pos.vkx", "qk", WindowPage("qk = 4\\par\r\nqk = 2*3) = #.##"));
    const test_support::HostCalcRun r = Run(file);
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Freitext Zeile 3: 'qk = 2*3) = #.##' hat keinen Wert"), std::string::npos)
        << r.out << r.err;
}

// Names are read in the font they are written in. The window's editor
// writes its text without "\f0" after a font table of Arial (f0) and Symbol
// (f1): q, L and M stay q, L and M (they were read as theta, LAMBDA, MU), so
// the load q calculates with 4 kN/m and the text's export M is exported.
// In a Symbol run q is theta.
TEST_F(HostTextValues, LatinNamesStayLatinInATextWrittenByTheWindow) {
    const std::string lines = "q = 4\\par\r\nL = 6\\par\r\nM = (3 + q)*L^2/8 = #.##\\par\r\n\\f1 q\\f0  = 7";
    const fs::path file = Position("Pos.vkx", "q", WindowPage(lines), "", [](ZVELEM input) {
        ZVELEM quill = ZEVUD_FindFirstChild(input, "Quill");
        ZVELEM ev = ZEVUD_AddChildElement(quill, "exportValues");
        ZVELEM v = ZEVUD_AddChildElement(ev, "exportValue");
        ZEVUD_SetString(v, "desc", "Moment");
        ZEVUD_SetString(v, "varName", "M");
        ZEVUD_SetDouble(v, "val", 0);
        ZEVUD_SetString(v, "unit", "kNm");
    });
    const test_support::HostCalcRun r = Run(file);
    ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Tragsicherheit: max. Ausnutzung 0.676"), std::string::npos) << r.out;
    // M = (g + q) L^2 / 8 = 7 * 36 / 8 = 31.5 kNm.
    bool found = false;
    for (const Exported& e : ExportsOf(file))
        if (e.varName == "M") {
            found = true;
            EXPECT_DOUBLE_EQ(e.value, 31.5);
        }
    EXPECT_TRUE(found) << "the text's export M";
    const std::string page = StoredPage(file);
    EXPECT_NE(page.find("M = (3 + q)*L^2/8 = 31.50"), std::string::npos) << page;
    EXPECT_EQ(page.find("nicht definiert"), std::string::npos) << page;
}

// The text is worked out once per calculation, with the rows of the
// variable definitions in view: the load, the stored text and the report
// show the same value. The text's line q = g + 1 with the row g = 3 was
// written "'g' nicht definiert" into the stored text and the report while
// the load was calculated with q = 4; a macro that counts its calls gave the
// load one value (5) and the text and the report the next (6).
TEST_F(HostTextValues, TheLoadTheTextAndTheReportShowOneValue) {
    {
        SCOPED_TRACE("a row the text uses");
        const fs::path file = Position("Zeile.vkx", "q", WindowPage("q = g+1 = #.##"), "", [](ZVELEM input) {
            AddValueRow(input, "Eigenlast", "g", 3);
        });
        const test_support::HostCalcRun r = Run(file);
        ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
        // q = 4: the example's values.
        EXPECT_NE(r.out.find("Gebrauchstauglichkeit: max. Ausnutzung 0.337"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("nicht definiert"), std::string::npos) << r.err;
        const std::string page = StoredPage(file);
        EXPECT_NE(page.find("q = g+1 = 4.00"), std::string::npos) << page;
        EXPECT_EQ(page.find("nicht definiert"), std::string::npos) << page;
        const std::string report = ReadAll(fs::path(file).replace_extension(".rtf"));
        EXPECT_NE(report.find("q = g+1 = 4.00"), std::string::npos);
        EXPECT_EQ(report.find("nicht definiert"), std::string::npos);
    }
    {
        SCOPED_TRACE("a macro that counts its calls");
        const fs::path file = Position("Zaehler.vkx", "q", WindowPage("q = @Cnt() = #.##"),
                                       "function Cnt() cnt = (cnt or 0) + 1 return 3 + cnt end\n");
        const test_support::HostCalcRun r = Run(file);
        ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
        const std::string page = StoredPage(file);
        const size_t at = page.find("q = @Cnt() = ");
        ASSERT_NE(at, std::string::npos) << page;
        const double q = std::atof(page.c_str() + at + 13);
        ASSERT_GT(q, 3.5) << page;
        // The deflection grows with g + q: 0.337 (g + q) / 7 for the q the
        // text shows.
        const std::string said = "Gebrauchstauglichkeit: max. Ausnutzung ";
        const size_t u = r.out.find(said);
        ASSERT_NE(u, std::string::npos) << r.out;
        EXPECT_NEAR(std::atof(r.out.c_str() + u + said.size()), 0.33663 * (3.0 + q) / 7.0, 0.0006)
            << "q = " << q << "\n" << r.out;
        char shown[64];
        std::snprintf(shown, sizeof shown, "q = @Cnt() = %.2f", q);
        const std::string report = ReadAll(fs::path(file).replace_extension(".rtf"));
        EXPECT_NE(report.find(shown), std::string::npos) << shown;
        // The report's load table gives the load its calculation used, at
        // its start and its end (it gave the value of a text worked out once
        // more for the report: one call fewer).
        const size_t row = report.find("\\ql Nutzlast\\cell");
        ASSERT_NE(row, std::string::npos);
        const std::string cells = report.substr(row, report.find("\\row", row) - row);
        char value[32];
        std::snprintf(value, sizeof value, "%.2f\\cell", q);
        const size_t first = cells.find(value);
        EXPECT_NE(first, std::string::npos) << value << "\n" << cells;
        EXPECT_NE(cells.find(value, first + 1), std::string::npos) << value << "\n" << cells;
        // The stored load is the text's value.
        const std::string doc = ReadAll(file);
        char load[64];
        std::snprintf(load, sizeof load, "val0=\"%g\"", q);
        EXPECT_NE(doc.find(load), std::string::npos) << load;
    }
}

// A row whose formula gives a new value at each evaluation ("rand") is
// worked out once per calculation, as the text is: the load, the row the
// document stores, the report's listing and the export give one value. They
// gave four (the load 7.83, the stored row 1.37, the listing and the export
// 10.24). q lies between 3 and 3.99 kN/m, below the example's 4: the design
// holds. The deflection grows with g + q: 0.337 (g + q) / 7 for the
// example's g = 3 kN/m.
TEST_F(HostTextValues, ARowOfRandomValuesIsCalculatedListedStoredAndExportedWithOneValue) {
    ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill", "0"));
    const fs::path file = Position("Zufall.vkx", "q", "", "", [](ZVELEM input) {
        ZVELEM row = AddValueRow(input, "Nutzlast", "q", 4);
        ZEVUD_SetInt(row, "bExported", 1);
        ZEVUD_SetString(ZEVUD_AddChildElement(row, "val"), "exp", "3+rand(100)/100");
    });
    const test_support::HostCalcRun r = Run(file);
    ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
    double exported = -1;
    for (const Exported& e : ExportsOf(file))
        if (e.varName == "q") exported = e.value;
    ASSERT_GE(exported, 3.0) << "the row's export";
    ASSERT_LE(exported, 3.99);
    const std::string said = "Gebrauchstauglichkeit: max. Ausnutzung ";
    const size_t u = r.out.find(said);
    ASSERT_NE(u, std::string::npos) << r.out;
    EXPECT_NEAR(std::atof(r.out.c_str() + u + said.size()), 0.33663 * (3.0 + exported) / 7.0, 0.0006)
        << "q = " << exported << "\n" << r.out;
    ZVDOC d = ZEVUD_OpenDocQuiet(file.c_str());
    ASSERT_NE(d, 0u);
    ZVELEM vardef = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "input"), "vardef");
    ZVELEM entry = vardef ? ZEVUD_FindFirstChild(vardef, "entry") : 0;
    const double stored = entry ? ZEVUD_GetDouble(entry, "val") : -1;
    ZEVUD_CloseDoc(d);
    EXPECT_DOUBLE_EQ(stored, exported) << "the row the document stores";
    char listed[64];
    std::snprintf(listed, sizeof listed, "q = 3+rand(100)/100 = %.2f", exported);
    const std::string report = ReadAll(fs::path(file).replace_extension(".rtf"));
    EXPECT_NE(report.find(listed), std::string::npos) << listed;
}

// The free text's own checks: a check that is not fulfilled (or has no
// value) makes the position's verdict "nicht erfüllt" (it said "alle
// Nachweise erfüllt", exit 0, with "eta = 0.38 [<0.30 Nicht erfüllt!]" in the
// text). M = 10.05 x 6^2 / 8 = 45.23 kNm of the example's design load, eta =
// M / (Wy fy / 1.1) = 4523 / (557 x 23.5 / 1.1) = 0.380.
TEST_F(HostTextValues, AFailedCheckOfTheTextFailsTheVerdict) {
    const std::string eta = "@checkmax(M*100/(557*23.5/1.1); ";
    struct Case {
        const char* what;
        std::string line;
        int code;
        bool said;
    } const cases[] = {
        {"above its limit", "eta = " + eta + "0.3) = #.##", host::ExitNotFulfilled, true},
        {"within its limit", "eta = " + eta + "0.4) = #.##", host::ExitOk, false},
        {"without a value", "eta = " + eta + "nix) = #.##", host::ExitNotFulfilled, true},
        // Shown without decimals (0.38 written "0"), the check still keeps
        // the limit: it passed within half a unit of the display (0.8).
        {"shown without decimals", "eta = " + eta + "0.3) = 0", host::ExitNotFulfilled, true},
        // A check in a line that is no formula was never done; it passed.
        {"in no formula", "eta " + eta + "0.4)", host::ExitNotFulfilled, true},
        {"in a line of three '='", "eta = " + eta + "0.4) = #.## = ok", host::ExitNotFulfilled, true},
        // A check that cannot be read was marked in the text and left out
        // of the verdict ("alle Nachweise erfüllt", exit 0).
        {"with an argument that cannot be read", "eta = " + eta + "0.4 %) = #.##", host::ExitNotFulfilled, true},
        {"without its parentheses", "eta = @checkmax M*100/(557*23.5/1.1) = #.##", host::ExitNotFulfilled, true},
        // Formatting groups are text of the line: the check is done.
        {"with a bold argument", "eta = @checkmax({\\b M}*100/(557*23.5/1.1); 0.3) = #.##", host::ExitNotFulfilled,
         true},
        {"with a bold name", "eta = @check{\\b max}(M*100/(557*23.5/1.1); 0.4) = #.##", host::ExitOk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& line = c.line;
        const fs::path file = Position("Pruefung.vkx", "", WindowPage("M = 10.05*6^2/8 = #.##\\par\r\n" + line));
        const test_support::HostCalcRun r = Run(file);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        const size_t at = r.out.find("Freitext: nicht erfüllt - Nachweis im Freitext nicht erfüllt (Zeile 3: 'eta ");
        EXPECT_EQ(at != std::string::npos, c.said) << r.out;
        // The limit states of the member are the example's.
        EXPECT_NE(r.out.find("Tragsicherheit: max. Ausnutzung 0.676"), std::string::npos) << r.out;
        if (c.said) EXPECT_NE(r.out.find("Ergebnis: Nachweis nicht erfüllt"), std::string::npos) << r.out;
        if (c.code == host::ExitOk) EXPECT_NE(StoredPage(file).find("= 0.38[<0.40]"), std::string::npos) << StoredPage(file);
        // Calculated again without a change, the answer stands.
        const test_support::HostCalcRun again = Run(file);
        EXPECT_EQ(again.code, c.code) << again.out << again.err;
    }
}

// A name or formula of the text that stops at a letter the formula language
// does not know was read up to it: "Höhe = 2" defined H and "qk = Höhe*4"
// gave qk = 2 (0.240 "erfüllt" where 8 kN/m was meant); "Länge = 6"
// overwrote L = 2. Such lines define nothing and the load using them is
// refused; the name their first letters make keeps its value.
TEST_F(HostTextValues, ANameOrFormulaWithALetterBeyondTheLanguageDefinesNothing) {
    {
        const fs::path file =
            Position("Hoehe.vkx", "qk", WindowPage("H\\'f6he = 2\\par\r\nqk = H\\'f6he*4 = #.##"));
        const std::string before = ReadAll(file);
        const test_support::HostCalcRun r = Run(file);
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.code, host::ExitCalcFailed) << all;
        EXPECT_NE(all.find("'qk' nicht definiert (Freitext Zeile 3: 'qk = H\xC3\xB6he*4 = #.##' hat keinen Wert: "
                           "Unerwartete Zeichen: \xC3\xB6he*4)"),
                  std::string::npos)
            << all;
        EXPECT_EQ(ReadAll(file), before);
    }
    // L keeps 2: qk = L*2 = 4 kN/m, the example's utilisations.
    const fs::path file =
        Position("Laenge.vkx", "qk", WindowPage("L = 2\\par\r\nL\\'e4nge = 6\\par\r\nqk = L*2 = #.##"));
    const test_support::HostCalcRun r = Run(file);
    EXPECT_NE(r.out.find("Gebrauchstauglichkeit: max. Ausnutzung 0.337"), std::string::npos) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Unerwartete Zeichen: \xC3\xA4nge"), std::string::npos) << r.out << r.err;
}

// A name the text defines again with another value is said on standard
// error, where a calculation without a window shows its messages (only the
// text's wavy line said it): the load takes the later value, 5 kN/m, 0.337 x
// (3 + 5) / 7 = 0.385.
TEST_F(HostTextValues, ANameTheTextDefinesAgainIsSaid) {
    const fs::path file = Position("Zweimal.vkx", "qk", WindowPage("qk = 4 = 4.00\\par\r\nqk = 5 = #.##"));
    const test_support::HostCalcRun r = Run(file);
    ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Gebrauchstauglichkeit: max. Ausnutzung 0.385"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Formel 'qk = 5 = 5.00': qk wird \xC3\xBC" "berschrieben mit 5.00"), std::string::npos) << r.err;
}

// A stored formula reads "," as ";", the separator of a list, whose value is
// that of its last part: "12,5/2" written into a document by hand (meant as
// 12.5 / 2 = 6.25 kN/m) was calculated as 5/2 = 2.5 (0.264 "erfüllt" where
// 6.25 gives 0.445). A part before ";" that assigns nothing is refused, in a
// load and in a row of the variable definitions, with its reason, in the
// outer list and in a list in parentheses alike.
TEST_F(HostTextValues, AListPartThatAssignsNothingIsRefused) {
    auto row = [](const std::string& formula) {
        return [formula](ZVELEM input) {
            ZVELEM e = AddValueRow(input, "Nutzlast", "qr", 6.25);
            ZEVUD_SetString(ZEVUD_AddChildElement(e, "val"), "exp", formula.c_str());
        };
    };
    struct Case {
        const char* what;
        fs::path file;
        std::string field;
    } const cases[] = {
        {"a load", Position("Last.vkx", "12,5/2", ""), "loads\\load_1\\val0"},
        {"a row", Position("Zeile.vkx", "qr", "", "", row("12,5/2")), "Variablendefinitionen, Zeile 1 (qr)"},
        {"a comparison is no assignment", Position("Vergleich.vkx", "2 == 2; 6.25", ""), "loads\\load_1\\val0"},
        // In parentheses the list is the same: "(12,5)" was taken as 5 kN/m,
        // "1*(2,5)" as 5 and the row "(2,5)*2" as 10.
        {"a load in parentheses", Position("Klammer.vkx", "(12,5)", ""), "loads\\load_1\\val0"},
        {"a load's factor in parentheses", Position("Faktor.vkx", "1*(2,5)", ""), "loads\\load_1\\val0"},
        {"a row in parentheses", Position("ZeileKlammer.vkx", "qr", "", "", row("(2,5)*2")),
         "Variablendefinitionen, Zeile 1 (qr)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.file, {c.field, "vor ';' bleibt ohne Wirkung"});
    }
    // q = 12.5 / 2 = 6.25: the deflection 0.337 (3 + 6.25) / 7 = 0.445 (the
    // bending check then exceeds 1).
    const test_support::HostCalcRun r = Run(Position("Gut.vkx", "12.5/2", ""));
    ASSERT_EQ(r.code, host::ExitNotFulfilled) << r.out << r.err;
    EXPECT_NE(r.out.find("Gebrauchstauglichkeit: max. Ausnutzung 0.445"), std::string::npos) << r.out;
}

// A value taken over whose source leads back to the position: refused with
// the chain at every calculation (it drifted 21 -> 30 -> 39 kN, one step a
// run), in place of a result that depends on how often the positions were
// calculated. A chain that ends calculates: C takes A's Az over as q = Az/6
// = 3.5 kN/m and gives Az = (3 + 3.5) * 6 / 2 = 19.5 kN.
TEST_F(HostTextValues, AValueTakenOverInACycleIsRefusedWithItsChain) {
    // Calculated positions of the example (each exports its Az).
    auto calculated = [&](const std::string& name) {
        const fs::path file = Position(name, "", "");
        EXPECT_EQ(Run(file).code, host::ExitOk);
        return file;
    };
    const fs::path a = calculated("A.vkx");
    const std::optional<Exported> az = ExportedAz(a);
    ASSERT_TRUE(az.has_value());
    EXPECT_NEAR(az->value, 21.0, 1e-6);
    const std::string inner = az->path.substr(az->path.find('\\'));  // "\folder\...\desc"
    // The value taken over as a row of the variable table, the imposed load
    // a formula of it.
    auto takeOver = [&](const fs::path& file, const std::string& source, const std::string& name,
                        const std::string& load) {
        ZVDOC d = ZEVUD_OpenDocQuiet(file.c_str());
        ASSERT_NE(d, 0u);
        ZVELEM input = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "input");
        AddImportRow(input, source + inner, name);
        ZVELEM load1 = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(input, "loads"), "load_1");
        ASSERT_NE(load1, 0u);
        ZEVUD_SetString(ZEVUD_AddChildElement(load1, "val0"), "exp", load.c_str());
        ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
        ZEVUD_CloseDoc(d);
    };
    {
        const fs::path c = calculated("C.vkx");
        takeOver(c, "A", "A_Az", "A_Az/6");
        const test_support::HostCalcRun r = Run(c);
        ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
        const std::optional<Exported> cz = ExportedAz(c);
        ASSERT_TRUE(cz.has_value());
        EXPECT_NEAR(cz->value, 19.5, 1e-6);
    }
    // The position takes its own reaction over (q = Az/3).
    const fs::path self = calculated("S.vkx");
    takeOver(self, "S", "S_Az", "S_Az/3");
    // A2 and B2 take each other's over (q = Az/6 each).
    const fs::path a2 = calculated("A2.vkx"), b2 = calculated("B2.vkx");
    takeOver(a2, "B2", "B2_Az", "B2_Az/6");
    takeOver(b2, "A2", "A2_Az", "A2_Az/6");
    struct Case {
        fs::path file;
        std::string chain;
    } cases[] = {{self, "Pos. S → S"}, {a2, "Pos. A2 → B2 → A2"}, {b2, "Pos. B2 → A2 → B2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        for (int run = 0; run < 2; ++run) {
            const std::string before = ReadAll(c.file);
            const test_support::HostCalcRun r = Run(c.file);
            const std::string all = r.out + r.err;
            EXPECT_EQ(r.code, host::ExitCalcFailed) << all;
            EXPECT_NE(all.find("Wertübernahme '"), std::string::npos) << all;
            EXPECT_NE(all.find("führt im Kreis zurück (" + c.chain + ")"), std::string::npos) << all;
            EXPECT_EQ(ReadAll(c.file), before) << "refused at every calculation, the file kept";
        }
    }
}

// With the free text not calculated (the user's setting), a load that uses
// a name of the text is refused, and the message says that the text is not
// calculated (it said only "'qk' nicht definiert").
TEST_F(HostTextValues, ANameOfATextThatIsNotCalculatedSaysSo) {
    ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill", "0"));
    const fs::path file = Position("Aus.vkx", "qk", WindowPage("qk = 4"));
    const test_support::HostCalcRun r = Run(file);
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.code, host::ExitCalcFailed) << all;
    EXPECT_NE(all.find("'qk' nicht definiert; der Freitext der Position wird nicht berechnet (Einstellung "
                       "\"Freitext-Editor (Formeln, Makros) auf der ersten Seite\" ist aus)"),
              std::string::npos)
        << all;
    // Without a text the message stays as it was.
    const test_support::HostCalcRun plain = Run(Position("Ohne.vkx", "qk", ""));
    EXPECT_EQ(plain.code, host::ExitCalcFailed);
    EXPECT_EQ((plain.out + plain.err).find("Freitext der Position"), std::string::npos) << plain.out << plain.err;
}

// With the free text not calculated (the user's setting), a check of the
// text was not done: the position passed ("alle Nachweise erfüllt", exit 0)
// with "eta = @checkmax(M*100/(557*23.5/1.1); 0.3)" in its text, 0.38 by
// hand (M = 10.05 x 6^2 / 8 = 45.23 kNm). The verdict says the check was not
// done, also for a check within its limit; a text without a check, or with
// "checkmax" only in a line of plain text, leaves the verdict to the member.
TEST_F(HostTextValues, ACheckOfATextThatIsNotCalculatedFailsTheVerdict) {
    ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill", "0"));
    const std::string first = "M = 10.05*6^2/8 = #.##\\par\r\n";
    struct Case {
        const char* what;
        std::string page;
        int code;
    } const cases[] = {
        {"above its limit", WindowPage(first + "eta = @checkmax(M*100/(557*23.5/1.1); 0.3) = #.##"),
         host::ExitNotFulfilled},
        {"within its limit", WindowPage(first + "eta = @checkmax(M*100/(557*23.5/1.1); 0.4) = #.##"),
         host::ExitNotFulfilled},
        {"without a check", WindowPage(first + "eta = M*100/(557*23.5/1.1) = #.##"), host::ExitOk},
        {"named in plain text", WindowPage(first + "\\cf1 Nachweis mit @checkmax(eta; 1) siehe unten"), host::ExitOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Position("Pruefung.vkx", "", c.page);
        const test_support::HostCalcRun r = Run(file);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        const bool failed = c.code != host::ExitOk;
        EXPECT_EQ(r.out.find("Freitext: nicht erfüllt - Nachweis im Freitext nicht erfüllt (Zeile 3: 'eta = "
                             "@checkmax") != std::string::npos,
                  failed)
            << r.out;
        EXPECT_EQ(r.out.find("nicht geführt: der Freitext der Position wird nicht berechnet (Einstellung "
                             "\"Freitext-Editor (Formeln, Makros) auf der ersten Seite\" ist aus)") != std::string::npos,
                  failed)
            << r.out;
        EXPECT_NE(r.out.find("Tragsicherheit: max. Ausnutzung 0.676"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(failed ? "Ergebnis: Nachweis nicht erfüllt" : "Ergebnis: alle Nachweise erfüllt"),
                  std::string::npos)
            << r.out;
        // The report says it too.
        const std::string report = ReadAll(fs::path(file).replace_extension(".rtf"));
        EXPECT_EQ(report.find("Nachweis im Freitext nicht erf") != std::string::npos, failed);
        // Calculated again without a change, the answer stands.
        const test_support::HostCalcRun again = Run(file);
        EXPECT_EQ(again.code, c.code) << again.out << again.err;
    }
}

// A chain of values taken over without a cycle: up to 64 positions (the
// position itself included) it is followed; one more and it is refused as
// too long, not as a cycle (it was said to lead back in a circle).
TEST_F(HostTextValues, AChainOfValuesTakenOverLongerThan64PositionsIsRefusedAsTooLong) {
    for (const int positions : {64, 65}) {
        SCOPED_TRACE(positions);
        const std::string folder = "kette" + std::to_string(positions);
        fs::create_directories(Work(folder));
        for (int i = 0; i < positions; ++i) {
            const std::string source = i + 1 < positions ? "p" + std::to_string(i + 1) : std::string();
            Position(folder + "/p" + std::to_string(i) + ".vkx", "", "", "", [&](ZVELEM input) {
                if (!source.empty()) AddImportRow(input, source + "\\Auflager 1\\z-z\\Extremal(Char.)\\Max Az", "T");
            });
        }
        const test_support::HostCalcRun r = Run(Work(folder + "/p0.vkx"));
        const std::string all = r.out + r.err;
        EXPECT_EQ(all.find("Kreis"), std::string::npos) << all;
        if (positions > 64) {
            EXPECT_EQ(r.code, host::ExitCalcFailed) << all;
            EXPECT_NE(all.find("die Kette der Wertübernahmen ist länger als 64 Positionen (Pos. p0 → p1"),
                      std::string::npos)
                << all;
        } else {
            EXPECT_EQ(all.find("länger als"), std::string::npos) << all;
        }
    }
}

// A value the text exports ("Quill"/"exportValues"): its description and name.
void AddTextExport(ZVELEM input, const char* desc, const char* name) {
    ZVELEM quill = ZEVUD_FindFirstChild(input, "Quill");
    ZVELEM ev = ZEVUD_AddChildElement(quill, "exportValues");
    ZVELEM v = ZEVUD_AddChildElement(ev, "exportValue");
    ZEVUD_SetString(v, "desc", desc);
    ZEVUD_SetString(v, "varName", name);
    ZEVUD_SetDouble(v, "val", 0);
    ZEVUD_SetString(v, "unit", "kN/m");
}

// Changes a position's input without calculating it, as an editor or
// another program does.
void EditInput(const fs::path& file, const std::function<void(ZVELEM input)>& edit) {
    ZVDOC d = ZEVUD_OpenDocQuiet(file.c_str());
    ASSERT_NE(d, 0u);
    edit(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "input"));
    ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
    ZEVUD_CloseDoc(d);
}

// The page of the free text replaced.
void SetPage(ZVELEM input, const std::string& page) {
    const std::string data = page + '\0';
    ZEVUD_SetBinData(ZEVUD_FindFirstChild(input, "Quill"), "rtfData", static_cast<int>(data.size()), data.data(), 0);
}

// Values a position exports from its input (the free text's values, the
// variable table's exported rows) are as current as its last calculation,
// like its reactions: a position taking one over after the source's input
// changed and before the source was calculated again names the source and
// is not proven (it took the old value silently, "alle Nachweise erfüllt",
// exit 0); a chain of such values is followed through the positions'
// records of their sources (the last position calculated with the value of
// a middle one whose own source was calculated anew since, exit 0 as well).
// The imposed load q of the taking position is the value taken over: by
// hand its deflection utilisation is 0.33663 (3 + q) / 7 (see the head of
// this file), 0.240 with the source's first value q = 2 and 0.385 with its
// second, q = 5; in the chain C takes B's gB = gA - 1, 1 and then 4.
TEST_F(HostTextValues, ValuesTheSourceExportsFromItsInputAreCurrentOnlyWithItsCalculation) {
    const std::string changed = "Pos. 'A': seit der Berechnung geändert: neu berechnen";
    const std::string unproven = "Übernommene Werte: nicht erfüllt";
    // calc of the position, its imposed load q as the calculation takes it.
    auto expectRun = [&](const fs::path& file, int code, double q, const std::vector<std::string>& says) {
        const test_support::HostCalcRun r = Run(file);
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.code, code) << all;
        const std::string said = "Gebrauchstauglichkeit: max. Ausnutzung ";
        const size_t u = r.out.find(said);
        ASSERT_NE(u, std::string::npos) << all;
        EXPECT_NEAR(std::atof(r.out.c_str() + u + said.size()), 0.33663 * (3.0 + q) / 7.0, 0.0006) << all;
        for (const std::string& text : says) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << all;
        if (code == host::ExitOk) {
            EXPECT_EQ(r.out.find("Pos. '"), std::string::npos) << all;
            EXPECT_NE(r.out.find("Ergebnis: alle Nachweise erfüllt"), std::string::npos) << all;
        } else {
            EXPECT_EQ(r.out.find("alle Nachweise erfüllt"), std::string::npos) << all;
        }
    };
    // The taking position: the value as a row of its variable table, its
    // imposed load the value.
    auto taker = [&](const std::string& name, const std::string& varPath, const std::string& varName,
                     const std::string& page = "", const char* exportDesc = nullptr) {
        return Position(name, varName, page, "", [&](ZVELEM input) {
            AddImportRow(input, varPath, varName);
            if (exportDesc) AddTextExport(input, exportDesc, "gB");
        });
    };
    struct Source {
        const char *name, *folder;
        std::function<void(ZVELEM)> make, change;
    } sources[] = {
        {"a value of the free text", "text",
         [](ZVELEM input) {
             ZEVUD_SetInt(ZEVUD_AddChildElement(input, "Quill"), "isEmpty", 0);
             SetPage(input, WindowPage("gA = 2 = #.##"));
             AddTextExport(input, "Last g", "gA");
         },
         [](ZVELEM input) { SetPage(input, WindowPage("gA = 5 = #.##")); }},
        {"an exported row of the variable table", "row",
         [](ZVELEM input) {
             ZVELEM row = AddValueRow(input, "Last g", "gA", 2);
             ZEVUD_SetInt(row, "bExported", 1);
             ZEVUD_SetString(ZEVUD_AddChildElement(row, "val"), "exp", "2*1");
         },
         [](ZVELEM input) {
             ZVELEM row = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(input, "vardef"), "entry");
             ZEVUD_SetString(ZEVUD_FindFirstChild(row, "val"), "exp", "5*1");
         }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string folder = source.folder;
        // The variable table as it is kept without the free-text editor.
        ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill",
                                         folder == "text" ? "1" : "0"));
        fs::create_directories(Work(folder));
        const fs::path a = Position(folder + "/A.vkx", "", "", "", source.make);
        expectRun(a, host::ExitOk, 4, {});
        const fs::path b = taker(folder + "/B.vkx", "A\\Last g", "A_gA");
        expectRun(b, host::ExitOk, 2, {});
        EditInput(a, source.change);
        for (int run = 0; run < 2; ++run) expectRun(b, host::ExitNotFulfilled, 2, {changed, unproven});
        expectRun(a, host::ExitOk, 4, {});
        expectRun(b, host::ExitOk, 5, {});
    }
    ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill", "1"));
    {
        SCOPED_TRACE("a chain A -> B -> C of values of the free text");
        fs::create_directories(Work("chain"));
        const fs::path a = Position("chain/A.vkx", "", "", "", sources[0].make);
        const fs::path b = taker("chain/B.vkx", "A\\Last g", "A_gA", WindowPage("gB = A_gA - 1 = #.##"), "Last g");
        const fs::path c = taker("chain/C.vkx", "B\\Last g", "B_gB");
        expectRun(a, host::ExitOk, 4, {});
        expectRun(b, host::ExitOk, 2, {});
        expectRun(c, host::ExitOk, 1, {});
        EXPECT_NE(ReadAll(b).find("<uebernahmeQuellen"), std::string::npos) << "B keeps the source it read";
        EditInput(a, sources[0].change);
        expectRun(a, host::ExitOk, 4, {});
        expectRun(c, host::ExitNotFulfilled, 1,
                  {"Pos. 'B': übernimmt Werte von Pos. 'A', die seither neu berechnet, geändert oder entfernt wurde: "
                   "neu berechnen",
                   unproven});
        expectRun(b, host::ExitOk, 5, {});
        expectRun(c, host::ExitOk, 4, {});
    }
}

// The values a position exports from its input stand at the top of its
// "exports", outside the fingerprint of its results; changed by hand after
// the calculation (q = 8 kN/m of the source written as 0.5), a position
// taking the value over calculated with 0.5 as current and passed ("alle
// Nachweise erfüllt", exit 0) where q = 8 does not. The values are stamped
// when they are written: edited since, the source is taken as changed since
// its calculation (named, the verdict not proven); unedited, and in a file
// of an earlier version without the stamp, the value is taken as before.
// The taking position's imposed load q is the value taken over; by hand its
// deflection utilisation is 0.33663 (3 + q) / 7 (see the head of this
// file): 0.168 with 0.5, 0.385 with 5.
TEST_F(HostTextValues, ValuesTheSourceExportsEditedAfterItsCalculationAreNotTakenAsCurrent) {
    enum class Kind { Row, Text };
    struct Case {
        const char* what;
        Kind kind;
        double value;                // the source's q
        std::optional<double> edit;  // written by hand into its "exports"
        bool dropStamp;              // as written by an earlier version
        int code;
        double taken;  // the q the taking position calculates with
        bool named;    // "Pos. 'A': seit der Berechnung geändert: neu berechnen"
    } const cases[] = {
        {"variable-table export edited", Kind::Row, 8, 0.5, false, host::ExitNotFulfilled, 0.5, true},
        {"free-text export edited", Kind::Text, 8, 0.5, false, host::ExitNotFulfilled, 0.5, true},
        {"variable-table export unedited", Kind::Row, 5, std::nullopt, false, host::ExitOk, 5, false},
        {"free-text export unedited", Kind::Text, 5, std::nullopt, false, host::ExitOk, 5, false},
        {"variable-table export of an older file", Kind::Row, 5, std::nullopt, true, host::ExitOk, 5, false},
        {"free-text export of an older file", Kind::Text, 5, std::nullopt, true, host::ExitOk, 5, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool text = c.kind == Kind::Text;
        ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, "software\\VKT\\velor2005", "bQuill",
                                         text ? "1" : "0"));
        const std::string folder = "edited" + std::to_string(n++);
        fs::create_directories(Work(folder));
        const std::string q = winsys::FormatDoubleC("%g", c.value);
        const fs::path a = Position(folder + "/A.vkx", "", "", "", [&](ZVELEM input) {
            if (text) {
                ZEVUD_SetInt(ZEVUD_AddChildElement(input, "Quill"), "isEmpty", 0);
                SetPage(input, WindowPage("q = " + q + " = #.##"));
                AddTextExport(input, "Last q", "q");
            } else {
                ZEVUD_SetInt(AddValueRow(input, "Last q", "q", c.value), "bExported", 1);
            }
        });
        ASSERT_EQ(Run(a).code, host::ExitOk);
        {
            ZVDOC d = ZEVUD_OpenDocQuiet(a.c_str());
            ASSERT_NE(d, 0u);
            const ZVELEM root = ZEVUD_GetRootElement(d);
            const ZVELEM value =
                ZEVUD_FindFirstChildWithAttr(ZEVUD_FindFirstChild(root, "exports"), "desc", "Last q");
            ASSERT_NE(value, 0u) << "A exports q at the top of its exports";
            ASSERT_NEAR(ZEVUD_GetDouble(value, "val"), c.value, 1e-9);
            if (c.edit) ZEVUD_SetDouble(value, "val", *c.edit);
            const ZVELEM info = ZEVUD_FindFirstChild(root, "info");
            if (c.dropStamp && ZEVUD_HasAttr(info, "input_exports_fingerprint"))
                ZEVUD_DeleteAttr(info, "input_exports_fingerprint");
            ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
            ZEVUD_CloseDoc(d);
        }
        const fs::path b = Position(folder + "/B.vkx", "A_q", "", "",
                                    [&](ZVELEM input) { AddImportRow(input, "A\\Last q", "A_q"); });
        const test_support::HostCalcRun r = Run(b);
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.code, c.code) << all;
        const std::string said = "Gebrauchstauglichkeit: max. Ausnutzung ";
        const size_t u = r.out.find(said);
        ASSERT_NE(u, std::string::npos) << all;
        EXPECT_NEAR(std::atof(r.out.c_str() + u + said.size()), 0.33663 * (3.0 + c.taken) / 7.0, 0.0006) << all;
        EXPECT_EQ(r.out.find("Pos. 'A': seit der Berechnung geändert: neu berechnen") != std::string::npos, c.named)
            << all;
        EXPECT_EQ(r.out.find("Übernommene Werte: nicht erfüllt") != std::string::npos, c.named) << all;
        EXPECT_EQ(r.out.find("Ergebnis: alle Nachweise erfüllt") != std::string::npos, !c.named) << all;
    }
}

// The older element of values the text took over ("Quill"/"importValues")
// becomes a value of the variable definitions once: the first calculation's
// save converts it, and the next calculation neither refuses a name defined
// twice nor loses the value (R = Az of A = 21.00, x*R = 5 * 21 = 105.0).
TEST_F(HostTextValues, TheOlderImportElementIsConvertedOnce) {
    const fs::path a = Position("A.vkx", "", "");
    ASSERT_EQ(Run(a).code, host::ExitOk);
    const std::optional<Exported> az = ExportedAz(a);
    ASSERT_TRUE(az.has_value());
    const std::string varPath = "A" + az->path.substr(az->path.find('\\'));
    const fs::path b = Position("B.vkx", "", WindowPage("R = A_Az = #.##\\par\r\nx = 5\\par\r\nx*R = #.#"), "",
                                [&](ZVELEM input) {
                                    ZVELEM quill = ZEVUD_FindFirstChild(input, "Quill");
                                    ZVELEM iv = ZEVUD_AddChildElement(quill, "importValues");
                                    ZVELEM v = ZEVUD_AddChildElement(iv, "importValue");
                                    ZEVUD_SetString(v, "varPath", varPath.c_str());
                                    ZEVUD_SetString(v, "desc", "Az");
                                    ZEVUD_SetString(v, "varName", "A_Az");
                                    ZEVUD_SetDouble(v, "value", 0);
                                    ZEVUD_SetString(v, "unit", "kN");
                                });
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const test_support::HostCalcRun r = Run(b);
        ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
        const std::string file = ReadAll(b);
        EXPECT_EQ(file.find("<importValues"), std::string::npos) << "converted";
        size_t rows = 0;
        for (size_t at = file.find("varPath=\""); at != std::string::npos; at = file.find("varPath=\"", at + 1)) ++rows;
        EXPECT_EQ(rows, 1u) << "one value, no duplicate";
        const std::string page = StoredPage(b);
        EXPECT_NE(page.find("R = A_Az = 21.00"), std::string::npos) << page;
        EXPECT_NE(page.find("x*R = 105.0"), std::string::npos) << page;
    }
}

}  // namespace
