// Small crane runways written through the module data and calculated by the
// host program (velor2005 calc) as a user calculates them: the position's
// file, what the program printed, the document read back (exported values,
// result sets, the tables of the checks) and the report beside it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crane/CraneOperations.h"
#include "module/tests/moddata_fixture.h"
#include "platform/zevud/conveniences.h"
#include "testsupport/host_process.h"
#include "testsupport/rtf_reader.h"

namespace runwayhost {

using namespace moddatatest;

// g = A gamma and EI of HEB 300 (A = 149.1 cm², Iy = 25170 cm⁴, S235,
// 78.5 kN/m³, E = 210000 N/mm²) in kN/m and kN m².
inline const double kG = 149.1e-4 * 78.5;
inline const double kEI = 210000e3 * 25170e-8;

// Writes a position built by make into file through the module data.
inline void WritePosition(const fs::path& file, const std::function<void(CModuleData&)>& make) {
    ZVDOC doc = ZEVUD_CreateDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        make(d);
        d.m_hDoc = doc;
        d.WriteData(doc);
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
}

// Crane c of the position: two axles `spacing` apart, per axle Qc,max = qc
// and Qh,max = qh (accompanying 0), no horizontal force, phi1 = phi2 =
// phi4 = 1.0 and phi3 = 0: the largest wheel load of the ultimate groups
// (EN 1991-3 Table 2.2, groups 1 and 4 to 6) and of the characteristic
// ones is qc + qh.
inline void MakePlainCrane(CCrane& c, CModuleData& d, double spacing, double qc, double qh, double gap = 0.0) {
    c.m_pOwner = &d;
    c.m_numOfAxis = 2;
    c.SetAxisCount();
    for (int a = 0; a < 2; ++a)
        for (int k = 0; k < CCrane::kKinds; ++k) c.AxisValue(a, k)->SetValue(0.0);
    c.AxisValue(0, 0)->SetValue(gap);
    c.AxisValue(1, 0)->SetValue(spacing);
    for (int a = 0; a < 2; ++a) {
        c.AxisValue(a, 1)->SetValue(qc);
        c.AxisValue(a, 3)->SetValue(qh);
    }
    const double phi[9] = {1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.25, 0.0, 0.0};
    for (int i = 0; i < 9; ++i) c.m_phi[i].SetValue(phi[i]);
}

// A runway on HEB 300 (S235) of the given spans with fork supports (a span
// of negative length is a cantilever at that end: its outer node free),
// one plain crane, only the checks named switched on, no rail (the wheels
// on the top flange), no buffers, no added load, no check points.
inline void MakePlainRunway(CModuleData& d, const std::vector<double>& spans, std::initializer_list<int> checks,
                            double qc = 10.0, double qh = 25.0, double spacing = 2.5) {
    MakeCraneRunway(d, std::abs(spans.front()));
    d.m_fieldLengths.assign(1, CFormulaValue(0.0));
    d.m_supports.assign(1, spans.front() < 0 ? CSupport() : ForkSupport(true));
    d.m_sections.clear();
    for (size_t i = 0; i < spans.size(); ++i) {
        d.m_fieldLengths.emplace_back(std::abs(spans[i]));
        const bool freeEnd = i + 1 == spans.size() && spans[i] < 0 && spans.size() > 1;
        CSupport s = freeEnd ? CSupport() : ForkSupport(i == 0 && spans.front() < 0);
        d.m_supports.push_back(s);
        d.m_sections.push_back(RolledSection(d, "HEB", "HEB 300"));
        d.m_sections.back().m_nTeilung = 3;
    }
    d.m_notchCases.clear();
    d.m_rail.m_iTyp = 0;
    CCraneSettings& s = d.m_craneSettings;
    s.m_craneAddLoad.SetValue(0.0);
    s.m_LTBEnabled = 0;
    s.m_bBuckling = 0;
    s.m_loadEcc.SetValue(0.0);
    for (int c = 0; c < 5; ++c) s.m_checkEnabled[c] = 0;
    for (int c : checks) s.m_checkEnabled[c] = 1;
    s.m_SLSCheckEnabled[4] = 0;
    s.m_craneLeftOffset.SetValue(0.0);
    s.m_craneRightOffset.SetValue(0.0);
    s.m_craneMaxDist.SetValue(0.0);
    d.m_cranes.resize(1);
    MakePlainCrane(d.m_cranes[0], d, spacing, qc, qh);
}

// A welded flat rail b x h (mm) rigidly fixed by two continuous fillet
// welds whose system points carry the throats right and left (mm; a
// negative throat: no such point).
inline void AddWeldedFlatRail(CModuleData& d, double b, double h, double right, double left) {
    d.m_rail.m_iTyp = 1;
    d.m_rail.m_b.SetValue(b);
    d.m_rail.m_h.SetValue(h);
    d.m_rail.m_bRigid = 1;
    d.m_rail.m_bCalculation = 0;
    d.m_rail.m_connection = 0;
    d.m_rail.m_d.SetValue(0.0);
    auto point = [&](const char* name, double throat, double idx, int tqe) {
        CNotchCase p;
        p.Reset();
        p.m_strName = name;
        p.m_tqe = tqe;
        p.m_idx.SetValue(idx);
        p.m_iPlace = 1;
        p.m_bActiv = 1;
        p.m_bSystem = 1;
        p.m_geomType = 2;
        p.m_iKerbGruppe = 11;
        p.m_tWeld.SetValue(throat);
        d.m_notchCases.push_back(p);
    };
    if (right >= 0) point("Schienenanschluss rechts", right, 0.2, 1);
    if (left >= 0) point("Schienenanschluss links", left, 0.8, 0);
}

inline std::string ReadFileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Variables exported under "exports": name -> value.
inline void CollectExports(ZVELEM e, std::map<std::string, double>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetElementName(c) == "value") out[zevud::GetString(c, "varName")] = ZEVUD_GetDouble(c, "val");
        CollectExports(c, out);
    }
}

// A position calculated by the host program and read back.
struct Calculated {
    int code = -1;
    std::string out;
    std::map<std::string, double> exports;
    std::vector<CResultSet> sets;
    std::vector<double> positions;
    CPlateStressTable buckling;
    CRailWeldTable weld;
    std::vector<CNotchCase> points;
    std::string report;  // the report's text: paragraphs and table rows (cells joined by " | "), one a line
    std::string csv;     // the ".supports.csv"
};

// Writes the position into dir/name, calculates it through the host
// program (env: settings of this run) and reads it back.
inline Calculated CalculatePosition(const fs::path& dir, const std::string& name,
                                    const std::function<void(CModuleData&)>& make,
                                    const std::vector<std::string>& env = {}) {
    Calculated c;
    const fs::path file = dir / name;
    fs::remove(file);
    WritePosition(file, make);
    const test_support::HostProcessRun r = test_support::RunHostProcess({"calc", file.string()}, env);
    c.code = r.code;
    c.out = r.out;
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    EXPECT_NE(doc, 0u);
    if (!doc) return c;
    ZVELEM root = ZEVUD_GetRootElement(doc);
    CollectExports(ZEVUD_FindFirstChild(root, "exports"), c.exports);
    {
        CModuleData d;
        d.m_hDoc = doc;
        d.ReadData(doc);
        c.positions = d.m_cranePositions;
        c.sets = d.m_resultSets;
        c.buckling = d.m_bucklRes;
        c.weld = d.m_railWeld;
        c.points = d.m_notchCases;
        d.RemoveTempSectionFile();
    }
    ZEVUD_CloseDoc(doc);
    fs::path rtf = file, csv = file;
    c.csv = ReadFileText(csv.replace_extension(".supports.csv"));
    rtf.replace_extension(".rtf");
    if (!fs::exists(rtf)) return c;  // a refused calculation writes none
    const rtftest::Document report = rtftest::ParseRtfFile(rtf);
    EXPECT_TRUE(report.ok) << report.error;
    for (const rtftest::Paragraph& p : report.paragraphs) c.report += p.text + "\n";
    for (const std::vector<rtftest::Row>& table : report.tables)
        for (const rtftest::Row& row : table) {
            for (const std::string& cell : row.cells) c.report += cell + " | ";
            c.report += "\n";
        }
    return c;
}

// A test with a scratch folder of its own (dir_, removed when the test
// passed) and the build's host program.
class RunwayHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override { dir_ = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// The number a console line "<head><number>..." gives; NaN without it.
inline double NumberAfter(const std::string& text, const std::string& head) {
    const size_t at = text.find(head);
    if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(text.c_str() + at + head.size(), nullptr);
}

}  // namespace runwayhost
