// The member-design report of the example position, written by the
// calculation run of the host program through the module's report routine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formula/VarDef.h"
#include "testsupport/host_process.h"
#include "module/tests/moddata_fixture.h"
#include "platform/shaper/shaper.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/zevud.h"
#include "reports/RtfTable.h"
#include "testsupport/rtf_reader.h"

namespace {

namespace fs = std::filesystem;

using HostRun = test_support::HostProcessRun;

// calc of the position with its temporary files in tmp.
HostRun Calc(const fs::path& file, const fs::path& tmp) {
    return test_support::RunHostProcess({"calc", file.string()}, {"TMPDIR=" + tmp.string()});
}

uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// An enhanced metafile read record by record: a header record (type 1, the
// signature " EMF", the file size it states), records of a size that is a
// multiple of 4 and fits, an end record (type 14) last. Empty when sound,
// else what is wrong.
std::string CheckMetafile(const std::string& b) {
    if (b.size() < 88) return "too short";
    if (U32(b, 0) != 1) return "no header record";
    if (U32(b, 40) != 0x464D4520) return "no EMF signature";
    if (U32(b, 48) != b.size()) return "stated size " + std::to_string(U32(b, 48)) + " != " + std::to_string(b.size());
    const uint32_t stated = U32(b, 52);
    size_t at = 0;
    uint32_t records = 0, last = 0;
    while (at < b.size()) {
        if (at + 8 > b.size()) return "record header cut off at " + std::to_string(at);
        const uint32_t type = U32(b, at), size = U32(b, at + 4);
        if (size < 8 || size % 4 != 0 || at + size > b.size()) return "bad record size at " + std::to_string(at);
        if (type < 1 || type > 122) return "unknown record type " + std::to_string(type);
        last = type;
        ++records;
        at += size;
    }
    if (last != 14) return "last record is not the end record";
    if (records != stated) return "stated " + std::to_string(stated) + " records, found " + std::to_string(records);
    return {};
}

TEST(MemberReportEndToEnd, ExamplePositionGetsTheModulesReport) {
    moddatatest::UseBuildRoot();
    const fs::path dir = moddatatest::Scratch("member_report_e2e");
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    const fs::path work = dir / "work";
    fs::create_directories(work);
    const fs::path file = work / "Einfeldtraeger.vkx";
    fs::copy_file(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Einfeldtraeger.vkx", file);

    const HostRun first = Calc(file, tmp);
    ASSERT_EQ(first.code, 0) << first.out;
    const fs::path report = work / "Einfeldtraeger.rtf";
    ASSERT_TRUE(fs::exists(report)) << first.out;
    const rtftest::Document doc = rtftest::ParseRtfFile(report);
    ASSERT_TRUE(doc.ok) << doc.error;

    // The chapters of the example's selection, in order.
    std::vector<std::string> chapters;
    for (const auto& p : doc.paragraphs)
        if (p.style == 12) chapters.push_back(p.text);
    EXPECT_EQ(chapters, (std::vector<std::string>{"Eingabe", "Ergebnisse Gebrauchstauglichkeit (DIN EN 1993-1-1/NA:2010-12)",
                                                  "Ergebnisse Tragsicherheit (DIN EN 1993-1-1/NA:2010-12)",
                                                  "c/t - Nachweis", "Zusammenfassung"}));
    // The module's report, not the kernel's: none of the kernel's input
    // headings, no print under the run's name.
    for (const auto& p : doc.paragraphs) {
        EXPECT_NE(p.text, "Geometriebeschreibung");
        EXPECT_NE(p.text, "Lagerbeschreibung");
    }
    EXPECT_FALSE(fs::exists(work / "Einfeldtraeger_XXX.rtf"));

    // The summary holds the utilisations the calculation stored, those the
    // host printed.
    ZVDOC d = ZEVUD_OpenDoc(file.string().c_str());
    ASSERT_NE(d, 0u);
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "result");
    ASSERT_NE(result, 0u);
    const double gebr = ZEVUD_GetDouble(result, "dMaxAusGebr"), trag = ZEVUD_GetDouble(result, "dMaxAusTragSV");
    ZEVUD_CloseDoc(d);
    EXPECT_NE(first.out.find("Gebrauchstauglichkeit: max. Ausnutzung " + winsys::FormatDoubleC("%.3f", gebr)),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("Tragsicherheit: max. Ausnutzung " + winsys::FormatDoubleC("%.3f", trag)), std::string::npos)
        << first.out;
    ASSERT_FALSE(doc.tables.empty());
    const auto& summary = doc.tables.back();
    ASSERT_EQ(summary.size(), 2u);
    // Each beside its limit: 6 m between forks against L/300, S 235 against
    // fy/γM1 = 235/1.10 = 213.64 N/mm².
    EXPECT_EQ(summary[0].cells[0], "Maximale Ausnutzung aus Verformungen (dz ≤ L/300, L = 6.00 m):");
    EXPECT_EQ(summary[0].cells[1], FormatFixed(gebr, 2));
    EXPECT_EQ(summary[1].cells[0], "Maximale Ausnutzung aus Spannungen (σRd = fy/γM = 235/1.10 = 213.64 N/mm²):");
    EXPECT_EQ(summary[1].cells[1], FormatFixed(trag, 2));

    // Pictures: the system picture, the diagrams; every one a sound metafile.
    ASSERT_GT(doc.pictures.size(), 3u);
    for (size_t i = 0; i < doc.pictures.size(); ++i) {
        EXPECT_EQ(doc.pictures[i].blip, "emfblip") << i;
        EXPECT_EQ(CheckMetafile(doc.pictures[i].bytes), "") << "picture " << i;
    }

    // No temporary file is left, neither beside the position nor in the
    // temporary folder.
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
    for (const auto& e : fs::directory_iterator(work)) {
        const std::string ext = e.path().extension().string();
        EXPECT_TRUE(ext == ".vkx" || ext == ".rtf" || ext == ".log" || ext == ".err") << e.path();
    }

    // A second calculation of the unchanged position keeps the report.
    const std::string bytes = rtftest::ReadFile(report);
    const auto time = fs::last_write_time(report);
    const HostRun second = Calc(file, tmp);
    EXPECT_EQ(second.code, 0) << second.out;
    EXPECT_EQ(rtftest::ReadFile(report), bytes);
    EXPECT_EQ(fs::last_write_time(report), time);
    EXPECT_TRUE(fs::is_empty(tmp));
    fs::remove_all(dir);
}


// The document text between the first `open` and the matching `close`
// (both included); empty when absent.
std::string Block(const std::string& text, const std::string& open, const std::string& close) {
    const size_t a = text.find(open);
    if (a == std::string::npos) return {};
    const size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b + close.size() - a);
}

std::string ReplaceOnce(std::string text, const std::string& what, const std::string& by) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), by);
    return text;
}

TEST(NewPositionEndToEnd, MadeFromTheTemplateWithTheDefaultNormAndTheStandardReport) {
    moddatatest::UseBuildRoot();
    const fs::path dir = moddatatest::Scratch("new_position_e2e");
    struct Case {
        const char* name;
        const char* userNorm;  // the user's "defaultNorm"; nullptr: the installation's
        int norm;              // the position's norm code
        const char* material;  // the installed material database's default grade of that norm
    } cases[] = {{"installation: ECNA", nullptr, 31, "S235"}, {"user: DIN", "DIN", 7, "S235"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path reg = dir / (std::string("reg_") + (c.userNorm ? c.userNorm : "none"));
        fs::create_directories(reg);
        if (c.userNorm)
            std::ofstream(reg / "user.reg") << "VELOR-REGISTRY 1\nK\tSoftware\\\\VKT\\\\Ostrel\nS\tSoftware\\\\VKT\\\\Ostrel\t"
                                               "defaultNorm\t"
                                            << c.userNorm << "\n";
        const fs::path file = dir / (std::string("Neu_") + std::to_string(c.norm) + ".vkx");
        const HostRun made = test_support::RunHostProcess({"new", file.string(), "rigel"}, {"VELOR_REGISTRY_DIR=" + reg.string()});
        ASSERT_EQ(made.code, 0) << made.out;
        ZVDOC d = ZEVUD_OpenDoc(file.string().c_str());
        ASSERT_NE(d, 0u);
        ZVELEM root = ZEVUD_GetRootElement(d);
        ZVELEM info = ZEVUD_FindFirstChild(root, "info");
        EXPECT_EQ(ZEVUD_GetInt(info, "norm"), c.norm);
        EXPECT_EQ(ZEVUD_GetInt(info, "bIsTemplate"), 0);  // a position, no template
        ZVELEM system = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(root, "input"), "system");
        ASSERT_NE(system, 0u);
        // Fork supports at both ends: sideways, vertically and against
        // twisting held, warping free; the start also held along the axis.
        for (const char* field : {"field_0", "field_1"}) {
            ZVELEM support = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(system, field), "support");
            ASSERT_NE(support, 0u) << field;
            for (const char* dof : {"cy", "cz", "cmx"}) EXPECT_EQ(ZEVUD_GetDouble(support, dof), -1.0) << field << dof;
            for (const char* dof : {"cmy", "cmz", "cwoelb"}) EXPECT_EQ(ZEVUD_GetDouble(support, dof), 0.0) << field << dof;
        }
        ZVELEM section = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(system, "field_1"), "section");
        EXPECT_EQ(zevud::GetString(section, "strMaterial"), c.material);
        ZVELEM output = ZEVUD_FindFirstChild(root, "output");
        EXPECT_EQ(ZEVUD_GetInt(output, "rtfLKgebr"), 1);
        EXPECT_EQ(ZEVUD_GetInt(output, "rtfLKTragSV"), 1);
        ZEVUD_CloseDoc(d);
        if (c.norm != 31) continue;

        // Set up as the window stores it: the span of 6 m with its bow, the actions with
        // their load cases and two uniform loads (permanent 3 kN/m, imposed
        // 4 kN/m), then calculated.
        const std::string example = rtftest::ReadFile(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Einfeldtraeger.vkx");
        std::string text = rtftest::ReadFile(file);
        text = ReplaceOnce(text, "<field_1 length=\"5\">", "<field_1 length=\"6\">");
        // The bow the longer span demands (IPE 300, lambda_LT 1.20: 2 x L/500),
        // as the window's imperfection aid gives it.
        text = ReplaceOnce(text, "ausmitte=\"2\"", "ausmitte=\"2.4\"");
        const std::string actions = Block(example, "<lastfaelle>", "</lastfaelle>") + "\n\t\t\t" +
                                    Block(example, "<einwirkungen>", "</einwirkungen>") + "\n\t\t\t";
        // The new position's own actions (the module's defaults) give way
        // to those of the loads.
        for (const auto& [open, close] : {std::pair<std::string, std::string>{"<lastfaelle", "</lastfaelle>"},
                                          {"<einwirkungen", "</einwirkungen>"}}) {
            const std::string old = Block(text, open + ">", close);
            if (!old.empty()) text.erase(text.find(old), old.size());
            const std::string empty = Block(text, open + " />", " />");
            if (!empty.empty()) text.erase(text.find(empty), empty.size());
        }
        text = ReplaceOnce(text, "<results />", actions + "<results />");
        text = ReplaceOnce(text, "<loads numOfLoads=\"0\" />", Block(example, "<loads numOfLoads=\"2\">", "</loads>"));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const HostRun calc = test_support::RunHostProcess({"calc", file.string()}, {"VELOR_REGISTRY_DIR=" + reg.string()});
        ASSERT_EQ(calc.code, 0) << calc.out;
        EXPECT_NE(calc.out.find("Ergebnis: alle Nachweise erfüllt"), std::string::npos) << calc.out;

        // Serviceability: the deflection of the simply supported span under
        // the characteristic load g + q = 7 kN/m, w = 5 q L^4 / (384 E Iy)
        // (IPE 300: Iy = 8356 cm^4, E = 210000 N/mm^2), against L/300.
        d = ZEVUD_OpenDoc(file.string().c_str());
        ASSERT_NE(d, 0u);
        ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "result");
        ASSERT_NE(result, 0u);
        const double w = 5.0 * 7.0 * std::pow(6000.0, 4) / (384.0 * 210000.0 * 8356.0e4);
        EXPECT_NEAR(ZEVUD_GetDouble(result, "dMaxAusGebr"), w / (6000.0 / 300.0), 0.03 * w / 20.0);
        ZEVUD_CloseDoc(d);

        const rtftest::Document doc = rtftest::ParseRtfFile(winsys::SideFileName(file.string(), ".rtf"));
        ASSERT_TRUE(doc.ok) << doc.error;
        std::vector<std::string> chapters, sections, blocks;
        for (const auto& p : doc.paragraphs) {
            if (p.style == 12) chapters.push_back(p.text);
            if (p.style == 13) sections.push_back(p.text);
            if (p.style == 14) blocks.push_back(p.text);
        }
        EXPECT_EQ(chapters, (std::vector<std::string>{"Eingabe", "Ergebnisse Gebrauchstauglichkeit (DIN EN 1993-1-1/NA:2010-12)",
                                                      "Ergebnisse Tragsicherheit (DIN EN 1993-1-1/NA:2010-12)",
                                                      "c/t - Nachweis", "Zusammenfassung"}));
        auto has = [](const std::vector<std::string>& v, const std::string& t) {
            return std::find(v.begin(), v.end(), t) != v.end();
        };
        for (const char* s : {"Ansicht XZ-Ebene", "Auflagerbedingungen", "Querschnittsverlauf", "Materialwerte",
                              "Einwirkungen gem. DIN EN 1990/NA:2010-12", "Belastung in Z-Richtung",
                              "Lastfallkombinationen", "Relevante Lastfallkombinationen"})
            EXPECT_TRUE(has(sections, s)) << s;
        for (const char* b : {"Schnittgrößen", "Verformungen", "Spannungen", "Knickfigur", "Auflagerkräfte"})
            EXPECT_TRUE(has(blocks, b)) << b;
        EXPECT_GT(doc.pictures.size(), 3u);
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A position of the member design made by `make`, written into a scratch
// folder of the name, calculated through the host program and its report
// read back.
struct CalculatedPosition {
    fs::path file;
    HostRun run;
    rtftest::Document report;
};

CalculatedPosition CalculateMadePosition(const std::string& scratch, const std::function<void(CModuleData&)>& make) {
    moddatatest::UseBuildRoot();
    CalculatedPosition out;
    const fs::path dir = moddatatest::Scratch(scratch);
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    out.file = dir / "Zweifeld.vkx";
    ZVDOC doc = ZEVUD_CreateDoc(out.file.string().c_str());
    if (!doc) return out;
    {
        CModuleData d;
        make(d);
        // A member takes the bow its spans of up to 6 m demand (2 x L/500
        // for 0.7 <= lambda_LT <= 1.3): a bow below it proves nothing.
        if (d.m_strProgName == "RIGEL" && d.m_vorvSettings.m_ausmitte < 2.4) d.m_vorvSettings.m_ausmitte = 2.4;
        d.m_hDoc = doc;
        d.WriteData(doc);
    }
    const bool saved = ZEVUD_SaveDoc(doc);
    ZEVUD_CloseDoc(doc);
    if (!saved) return out;
    out.run = Calc(out.file, tmp);
    out.report = rtftest::ParseRtfFile(winsys::SideFileName(out.file.string(), ".rtf"));
    return out;
}

TEST(MemberReportEndToEnd, FormulaLoadInSpanSharesIsEchoedWithItsValue) {
    // Two spans of 5 m, the imposed load q = `q` with q = 2.5*2 = 5 kN/m in
    // the variable table. The calculation splits it span by span into two
    // shares (load cases 3 and 4), each 5 kN/m over 5 m; the report's load
    // table echoes the user's load and both shares with 5.00, the value the
    // calculation used.
    const CalculatedPosition calc = CalculateMadePosition("formula_span_shares_e2e", [](CModuleData& d) {
        moddatatest::MakeBeam(d, {5.0, 5.0}, 3.0, 0.0);
        auto q = std::make_unique<CVarDefVariable>();
        q->m_strDescription = "Nutzlast";
        q->m_strVarName = "q";
        q->m_strUnit = "kN/m";
        q->m_value.SetFromText("2.5*2");
        d.m_varDefs.Add(std::move(q));
        d.m_loads[1].m_val[0].SetFromText("q");
        d.m_rtfOptions.assign(CModuleData::kReportOptions, 0);
        for (int k = 0; k <= 10; ++k) d.m_rtfOptions[static_cast<size_t>(k)] = 1;  // the input tables
    });
    ASSERT_EQ(calc.run.code, 0) << calc.run.out;
    const rtftest::Document& report = calc.report;
    ASSERT_TRUE(report.ok) << report.error;
    const fs::path& file = calc.file;
    std::vector<std::vector<std::string>> imposed, shares;
    for (const auto& t : report.tables)
        for (const auto& row : t) {
            if (row.cells.size() < 8) continue;
            if (row.cells[1] == "Nutzlast") imposed.push_back(row.cells);
            if (row.cells[1].rfind("Feldanteil: Lastfall 2, Feld ", 0) == 0) shares.push_back(row.cells);
        }
    ASSERT_EQ(imposed.size(), 1u);
    EXPECT_EQ(imposed[0][6], "5.00");
    EXPECT_EQ(imposed[0][7], "5.00");
    ASSERT_EQ(shares.size(), 2u);
    for (size_t i = 0; i < shares.size(); ++i) {
        SCOPED_TRACE(shares[i][1]);
        EXPECT_EQ(shares[i][1], "Feldanteil: Lastfall 2, Feld " + std::to_string(i + 1));
        EXPECT_EQ(shares[i][3], "5.00");  // the span's length
        EXPECT_EQ(shares[i][6], "5.00");
        EXPECT_EQ(shares[i][7], "5.00");
    }

    // The shares the position keeps hold the number, the user's load its
    // formula.
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    CModuleData d;
    d.m_hDoc = doc;
    d.ReadData(doc);
    ASSERT_EQ(d.m_spanShareLoads.size(), 2u);
    for (const CLoadDef& l : d.m_spanShareLoads) {
        EXPECT_TRUE(l.m_val[0].IsPlain());
        EXPECT_EQ(l.m_val[0].GetValue(), 5.0);
    }
    EXPECT_EQ(d.m_loads[1].m_val[0].GetFormula(), "q");
    EXPECT_EQ(d.m_loads[1].m_val[0].GetValue(), 5.0);
    d.RemoveTempSectionFile();
    ZEVUD_CloseDoc(doc);
}

}  // namespace

namespace {

// The two-span girder of 2 x 6 m under 10 kN/m held laterally at every
// support, calculated with each kind of imperfection.
struct ImperfectionCase {
    int type;               // 0 sway, 1 bow (a kind beyond 0..2 is refused before any run)
    bool table;             // the imperfection table is printed
    const char* midspanDy;  // its dy at x = 3.00 m (bow: v0 = 2 cm)
};

class TwoSpanImperfection : public ::testing::TestWithParam<ImperfectionCase> {};

TEST_P(TwoSpanImperfection, ReportShowsTheImperfectionInUseAndTorqueOnlyFromABow) {
    const ImperfectionCase c = GetParam();
    const CalculatedPosition calc =
        CalculateMadePosition("two_span_imperfection_" + std::to_string(c.type), [&c](CModuleData& d) {
            moddatatest::MakeBeam(d, {6.0, 6.0}, 10.0, 0.0);
            d.m_vorvSettings.m_vorvType = c.type;
            d.m_vorvSettings.m_v0 = 2.0;
            d.m_rtfOptions.assign(CModuleData::kReportOptions, 0);
            for (int k : {210, 211, 270, 271, 272, 273, 274, 275}) d.m_rtfOptions[static_cast<size_t>(k)] = 1;
            d.m_bRtfChapterTragSV = 1;
            d.m_rtfLKTragSV = 3;                    // every ultimate combination in the report
            d.m_calcSettings.m_resultTragSVLK = 2;  // and its results kept
        });
    // Neither a sway nor the bow v0 = 2 cm meets the 2.40 cm that 6 m demand
    // against lateral-torsional buckling: the verdict is "nicht nachgewiesen"
    // (exit code 4); the report with the imperfection in use is written.
    ASSERT_EQ(calc.run.code, 4) << calc.run.out;
    EXPECT_NE(calc.run.out.find("nicht nachgewiesen: Vorverformung"), std::string::npos) << calc.run.out;
    const rtftest::Document& report = calc.report;
    ASSERT_TRUE(report.ok) << report.error;

    // The imperfection table (x, dy, dz) or the sentence that there is none.
    const std::string none = "In diesem Lastkollektiv ist keine Vorverformung angesetzt.";
    const bool sentence = std::any_of(report.paragraphs.begin(), report.paragraphs.end(),
                                      [&](const rtftest::Paragraph& p) { return p.text == none; });
    const std::vector<rtftest::Row>* pre = nullptr;
    const std::vector<rtftest::Row>* forces = nullptr;
    for (const auto& t : report.tables) {
        if (t.size() < 2 || t[0].cells.empty() || t[0].cells[0] != "Bei x=") continue;
        const auto& head = t[0].cells;
        if (std::find(head.begin(), head.end(), "My") != head.end()) forces = &t;
        if (head.size() == 3 && head[1] == "dy" && head[2] == "dz") pre = &t;
    }
    EXPECT_EQ(sentence, !c.table);
    EXPECT_EQ(pre != nullptr, c.table);
    if (pre) {
        bool found = false;
        for (const auto& row : *pre)
            if (row.cells[0] == "3.00") {
                found = true;
                EXPECT_EQ(row.cells[1], c.midspanDy);
            }
        EXPECT_TRUE(found);
    }
    // Held laterally at every support and loaded in its web's plane, the
    // girder without an imperfection that acts (a sway that no field can
    // take) twists nowhere: no torsional moment, also not beside
    // the middle support. The bow's lateral curvature under My twists it.
    ASSERT_NE(forces, nullptr);
    const auto& head = (*forces)[0].cells;
    const auto at = std::find(head.begin(), head.end(), "Mx");
    bool twisted = false;
    if (at != head.end()) {
        const size_t mx = static_cast<size_t>(at - head.begin());
        for (size_t r = 2; r < forces->size(); ++r) {
            const auto& cells = (*forces)[r].cells;
            ASSERT_LT(mx, cells.size());
            if (cells[mx] != "0.00" && cells[mx] != "-0.00") twisted = true;
        }
    }
    EXPECT_EQ(twisted, c.table);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoSpanImperfection,
                         ::testing::Values(ImperfectionCase{0, false, ""}, ImperfectionCase{1, true, "20.00"}),
                         [](const auto& info) { return std::string(info.param.type == 0 ? "Sway" : "Bow"); });

}  // namespace

namespace {

TEST(MemberReportEndToEnd, CollectivesWhoseResultsWereNotKeptSaySoInsteadOfEmptyTables) {
    // Every ultimate collective in the report, but the calculation keeps the
    // single results of the relevant ones only (the default): the others
    // get one sentence and no table without rows.
    const CalculatedPosition calc = CalculateMadePosition("collectives_not_kept", [](CModuleData& d) {
        moddatatest::MakeBeam(d, {6.0, 6.0}, 10.0, 5.0);
        d.m_rtfOptions.assign(CModuleData::kReportOptions, 0);
        for (int k : {270, 274}) d.m_rtfOptions[static_cast<size_t>(k)] = 1;
        d.m_rtfLKTragSV = 3;
        d.m_calcSettings.m_resultTragSVLK = 1;
    });
    ASSERT_EQ(calc.run.code, 0) << calc.run.out;
    const rtftest::Document& report = calc.report;
    ASSERT_TRUE(report.ok) << report.error;
    const std::string notKept =
        "Die Einzelergebnisse dieses Lastkollektivs sind nach den Berechnungseinstellungen nicht gespeichert.";
    size_t sentences = 0, collectives = 0;
    for (const auto& p : report.paragraphs) {
        if (p.text == notKept) ++sentences;
        if (p.text.rfind("Lastkollektiv ", 0) == 0) ++collectives;
    }
    EXPECT_GT(sentences, 0u);
    EXPECT_LT(sentences, collectives);  // the kept ones print their tables
    for (const auto& t : report.tables) {
        if (!t.empty() && !t[0].cells.empty() && t[0].cells[0] == "Bei x=") {
            EXPECT_GT(t.size(), 2u);
        }
    }
}

}  // namespace

namespace {

// A doubly symmetric welded I (cm): flanges b x t, web (h - 2 t) x tw
// between them, no weld or root radius.
CSection WeldedSection(CModuleData& d, double h, double tw, double b, double t) {
    CSection s = moddatatest::RolledSection(d, "IPE", "IPE 300");
    s.m_profSelType = 1;
    s.m_profFamily.clear();
    s.m_profName = "Schweißprofil";
    s.m_iFamily = s.m_iProfile = -1;
    ShaperContour c;
    c.type = SHAPER_WELDED_I;
    c.dims = {h, tw, b, t};
    EXPECT_EQ(Shaper_BuildSection(c), 0);
    s.m_profile.SetHandle(c.section);
    s.m_nShapeType = c.type;
    s.m_shapeDims = c.dims;
    double y1, z1, y2, z2;
    s.ComputeGeometry(0, y1, z1, y2, z2);
    return s;
}

// A point force along the member's axis at x (negative: compression, the
// member being held axially at its start only).
CLoadDef AxialLoad(int action, const std::string& loadCase, double P, double x) {
    CLoadDef l = moddatatest::UniformLoad(action, loadCase, 0.0, 0.0);
    l.m_iLoadType = LOAD_POINT_FORCE_MOMENT;
    l.m_iDirection = 0;
    l.m_offset.SetValue(x);
    l.m_length.SetValue(0.0);
    l.m_val[0].SetValue(P);
    return l;
}

// The first row of a report table whose first cell is `name`.
std::vector<std::string> FirstRow(const rtftest::Document& d, const std::string& name) {
    for (const auto& t : d.tables)
        for (const auto& row : t)
            if (!row.cells.empty() && row.cells[0] == name) return row.cells;
    return {};
}

bool HasText(const rtftest::Document& d, const std::string& text) {
    for (const auto& p : d.paragraphs)
        if (p.text.find(text) != std::string::npos) return true;
    return false;
}

// Members of 2 m held against buckling by their shortness (second-order
// effects and imperfections barely count), calculated through the host
// program: a class or b/t ratio the elastic check does not allow makes the
// design "nicht erfüllt" with its reason on the console and in the report's
// summary (exit code 4), whatever the stresses on the gross section give;
// allowed sections stay as they were. Hand values:
//  - welded I 800 x 6 / 200 x 15 (S235): web c = 800 - 2 * 15 = 770 mm,
//    c/t = 128.33; EN 1993-1-1 Table 5.2, class 3: in compression (psi = 1)
//    42 eps = 42.00, in bending (psi = -1) 62 eps (1 - psi) sqrt(-psi) =
//    124.00 (the form for psi > -1, 42 / (0.67 + 0.33 psi), meets it at
//    123.53); either way class 4, which the raised limit of 5.5.2(9) does not
//    save in this second-order check (5.5.2(10)). DIN 18800-1 Table 12
//    (fy = 240): 420.4 sqrt(4 / 240) = 54.27 < 128.33.
//  - IPE 300 (S235) in bending: class 1. HEA 300 (S355) in bending: flange
//    c = (300 - 8.5 - 2 * 27) / 2 = 118.75 mm, c/t = 8.48 between 10 eps =
//    8.14 and 14 eps = 11.39 (eps = 0.814): class 3.
//  - DIN 18800-1 Table 12 in compression (psi = 1, k = 4): IPE 600 web
//    (600 - 38 - 48) / 12 = 42.83 <= 54.27, HEA 1000 web (990 - 62 - 60) /
//    16.5 = 52.61 <= 54.27: both pass (the outstand value 305 sqrt(4 / 240)
//    = 39.37 of Table 13 would fail both).
TEST(MemberReportEndToEnd, SectionClassAndBtRatioCountInTheVerdict) {
    enum Load { Compression, Bending };
    struct Case {
        const char* name;
        bool din;
        const char* profile;  // nullptr: the welded I
        const char* material;
        Load load;
        int code;
        const char* plate;    // the table row checked
        const char* ratio;    // its c/t or b/t
        double limit;         // its class-3 limit (grenz b/t)
        const char* verdict;  // a console line that must appear (and in the report's summary)
        const char* proof;    // a text of the c/t or b/t chapter
    } cases[] = {
        {"welded I, EC3, compression", false, nullptr, "S235", Compression, 4, "Steg links", "128.33", 42.00,
         "Tragsicherheit: nicht erfüllt - Querschnitt nicht nachgewiesen (Querschnittsklasse 4, zulässig höchstens "
         "Klasse 3: Steg links bei x = ",
         "Querschnittsklassifizierung: Klasse 4 (max. 3 erforderlich)."},
        {"welded I, EC3, bending", false, nullptr, "S235", Bending, 4, "Steg links", "128.33", 124.00,
         "Tragsicherheit: nicht erfüllt - Querschnitt nicht nachgewiesen (Querschnittsklasse 4, zulässig höchstens "
         "Klasse 3: Steg links bei x = ",
         "Querschnittsklassifizierung: Klasse 4 (max. 3 erforderlich)."},
        {"IPE 300, EC3, bending", false, "IPE 300", "S235", Bending, 0, "Steg links", "35.01", 124.00,
         "Ergebnis: alle Nachweise erfüllt", "Querschnittsklassifizierung: Klasse 1."},
        {"HEA 300 S355, EC3, bending", false, "HEA 300", "S355", Bending, 0, "Flansch oben", "8.48", 0.0,
         "Ergebnis: alle Nachweise erfüllt",
         "Querschnittsklasse 3 erfüllt die Anforderung (höchstens Klasse 3). Nachweis erbracht!"},
        {"IPE 600, DIN 18800, compression", true, "IPE 600", nullptr, Compression, 0, "Steg links", "42.83", 54.27,
         "Ergebnis: alle Nachweise erfüllt", "b/t - Nachweis erfüllt."},
        {"HEA 1000, DIN 18800, compression", true, "HEA 1000", nullptr, Compression, 0, "Steg links", "52.61", 54.27,
         "Ergebnis: alle Nachweise erfüllt", "b/t - Nachweis erfüllt."},
        {"welded I, DIN 18800, compression", true, nullptr, nullptr, Compression, 4, "Steg links", "128.33", 54.27,
         "Tragsicherheit: nicht erfüllt - Querschnitt nicht nachgewiesen (b/t-Nachweis nicht erfüllt: Steg links bei "
         "x = ",
         "b/t - Nachweis nicht erfüllt."},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalculatedPosition calc =
            CalculateMadePosition("section_verdict_" + std::to_string(index++), [&c](CModuleData& d) {
                moddatatest::MakeBeam(d, {2.0}, 1.0, 1.0);
                if (c.profile)
                    d.m_sections = {moddatatest::RolledSection(d, std::string(c.profile).substr(0, 3), c.profile)};
                else
                    d.m_sections = {WeldedSection(d, 80.0, 0.6, 20.0, 1.5)};
                if (c.material) d.m_sections[0].m_strMaterial = c.material;
                if (c.din) d.SetNormAndMaterialClass(7, 1);
                if (c.load == Compression)
                    d.m_loads = {AxialLoad(1, "1", -400.0, 2.0), AxialLoad(2, "2", -200.0, 2.0)};
                else
                    d.m_loads = {moddatatest::UniformLoad(1, "1", 30.0, 2.0), moddatatest::UniformLoad(2, "2", 20.0, 2.0)};
                d.BuildLoadCaseActionTable();
                d.LK().UpdateActionsFromLoadCases();
            });
        EXPECT_EQ(calc.run.code, c.code) << calc.run.out;
        EXPECT_NE(calc.run.out.find(c.verdict), std::string::npos) << calc.run.out;
        const rtftest::Document& report = calc.report;
        ASSERT_TRUE(report.ok) << report.error;
        EXPECT_TRUE(HasText(report, c.proof)) << c.proof;
        // The row of the plate: its ratio, and the decisive limit (EC3: the
        // plain class-3 column; DIN: grenz b/t).
        const std::vector<std::string> row = FirstRow(report, c.plate);
        ASSERT_GE(row.size(), c.din ? 5u : 11u);
        EXPECT_EQ(row[2], c.ratio);
        if (c.limit > 0) {
            const double limit = std::stod(row[c.din ? 3 : 7]);
            // psi = -1 of a web in bending lies where Table 5.2's two forms
            // meet (123.53 and 124.00).
            EXPECT_NEAR(limit, c.limit, c.limit > 100 ? 0.5 : 0.005) << row[c.din ? 3 : 7];
        }
        // The console's verdict lines stand in the report's summary.
        std::istringstream lines(calc.run.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Tragsicherheit:", 0) == 0 || line.rfind("Ergebnis:", 0) == 0)
                EXPECT_TRUE(HasText(report, line)) << line;
        const bool failed = c.code == 4;
        EXPECT_EQ(calc.run.out.find("Ergebnis: Nachweis nicht erfüllt") != std::string::npos, failed) << calc.run.out;
        if (failed) EXPECT_NE(calc.run.out.find(c.din ? "(DIN 18800-1 Tabelle 12)" : "5.5.2(10))"), std::string::npos);
    }
}

}  // namespace
