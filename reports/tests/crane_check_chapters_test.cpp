// The check chapters of the crane-runway report: the check summary (as the
// calculation's plain-text message and in the report), the plate-buckling
// table, the detailed fatigue check and the rail-weld check.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "crane/CheckSummaryRules.h"
#include "crane/CraneOperations.h"
#include "module/tests/moddata_fixture.h"
#include "support/report_capture.h"

namespace {

using namespace moddatatest;
using rtftest::Document;

std::vector<std::string> Lines(const std::string& text, const char* end = "\n") {
    std::vector<std::string> out;
    size_t start = 0;
    const std::string sep = end;
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

class CraneCheckChapters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override {
        MakeCraneRunway(d, 6.0);
        d.DefineVariables();
        for (int c = 0; c < 5; ++c) d.m_craneSettings.m_checkEnabled[c] = 0;
        d.m_craneSettings.m_LTBEnabled = 0;
        d.m_userPointNames.clear();
    }
    void TearDown() override { d.RemoveTempSectionFile(); }
    // Check c with every result id present and the extremes given per id:
    // {id, maximum, minimum, crane position, x}.
    struct Extreme {
        int id;
        double max, min;
        int pos;
        double x;
    };
    void SetCheck(int c, const std::vector<Extreme>& values, int envelope = -1) {
        d.m_craneSettings.m_checkEnabled[c] = 1;
        int size = 44;
        for (const Extreme& v : values) size = std::max(size, v.id + 1);
        d.m_craneResults[c].Init(2, 2, size);
        CEnvelope& e = d.m_summaries[envelope < 0 ? c : envelope];
        e.SetSize(size);
        for (const Extreme& v : values) {
            e.m_value[1][v.id] = v.max;
            e.m_value[0][v.id] = v.min;
            e.m_cranePos[1][v.id] = e.m_cranePos[0][v.id] = v.pos;
            e.m_xpos[1][v.id] = e.m_xpos[0][v.id] = v.x;
        }
    }
    CModuleData d;
};

// The summary as the calculation's message: rows by the 0.01 limits, 2
// digits (1 from 100), the position counted from 1, the dash line after each
// check, the RTF marks removed and "\r\n" line ends.
TEST_F(CraneCheckChapters, SummaryAsMessage) {
    SetCheck(3, {
                    {2, 0.005, 0.0, 1, 1.0},      // below 0.01: no row
                    {4, 123.456, 123.45, 1, 1.5}, // minimum equal within 0.01: one row
                    {20, 12.5, -3.0, 2, 3.0},     // two rows
                });
    BuildCalcMessage(d);
    const std::vector<std::string> lines = Lines(d.m_strMessage, "\r\n");
    ASSERT_EQ(lines.size(), 5u) << d.m_strMessage;
    EXPECT_EQ(lines[0], "Gebrauchstauglichkeit\t\tWert\t\tKranst.\tx=");
    EXPECT_EQ(lines[1], "Verformung\tAusn.dwy\t123.5\t\t2\t1.50");
    EXPECT_EQ(lines[2], "Auflagerreaktion\tAz max\t12.50\tkN\t3\t3.00");
    EXPECT_EQ(lines[3], "\tAz min\t-3.00\tkN\t3\t3.00");
    EXPECT_EQ(lines[4], "-------------------------------------------------------");
    EXPECT_EQ(d.m_strMessage.find("{"), std::string::npos);
}

// The message lists every utilisation and interaction the verdict judges,
// also those the short summary leaves out (the fatigue check's interaction
// of the point and of its weld, EN 1993-1-9 8 (3)), so that the verdict's
// largest value stands in a row; other values stay out.
TEST_F(CraneCheckChapters, SummaryMessageShowsEveryRating) {
    d.m_userPointNames = {"Punkt 1"};
    // Point 0: 34 sigma x, 39 utilisation, 40 interaction, 41 the weld's interaction.
    SetCheck(4, {{34, 55.0, 0.0, 0, 1.0}, {39, 0.3, 0.0, 0, 1.0}, {40, 0.2, 0.0, 0, 1.5}, {41, 1.5, 0.0, 0, 2.0}});
    BuildCalcMessage(d);
    const std::vector<std::string> lines = Lines(d.m_strMessage, "\r\n");
    ASSERT_EQ(lines.size(), 5u) << d.m_strMessage;
    EXPECT_EQ(lines[1], "Punkt 1\tAusn.\t0.30\t\t--\t1.00");
    EXPECT_EQ(lines[2], "\tInteraktion\t0.20\t\t--\t1.50");
    EXPECT_EQ(lines[3], "\tInteraktions-naht\t1.50\t\t--\t2.00");
}

// A stress point's name is the user's text: in the report's summary and in
// the message it shows as entered, a backslash and braces included, and the
// rows keep their shape (the name was put into the RTF label raw, and the
// label was split at the first backslash, the name's own).
TEST_F(CraneCheckChapters, StressPointNamesShowAsEnteredAndLeaveTheRowsWhole) {
    const std::string hostile = "Steg {oben}\\links\\par}";
    d.m_userPointNames = {hostile, "B"};
    // Utilisation rows: 39 of point 0, 47 of point 1.
    SetCheck(4, {{39, 0.5, 0.0, 0, 2.0}, {47, 0.4, 0.0, 0, 3.0}});
    d.m_craneShortSummery = 1;
    Document doc = report_test::WriteAndRead([&] { d.WriteCheckSummary(0); });
    ASSERT_TRUE(doc.ok) << doc.error;
    ASSERT_EQ(doc.tables.size(), 1u);
    ASSERT_EQ(doc.tables[0].size(), 3u);
    for (size_t row = 1; row < 3; ++row) ASSERT_EQ(doc.tables[0][row].cells.size(), 6u) << row;
    EXPECT_EQ(doc.tables[0][1].cells[0], hostile);
    EXPECT_EQ(doc.tables[0][1].cells[2], "0.50");
    EXPECT_EQ(doc.tables[0][2].cells[0], "B");
    EXPECT_EQ(doc.tables[0][2].cells[5], "3.00");

    BuildCalcMessage(d);
    const std::vector<std::string> lines = Lines(d.m_strMessage, "\r\n");
    ASSERT_GE(lines.size(), 3u) << d.m_strMessage;
    EXPECT_EQ(lines[1], hostile + "\tAusn.\t0.50\t\t--\t2.00");
    EXPECT_EQ(lines[2], "B\tAusn.\t0.40\t\t--\t3.00");
}

// Fatigue: "--" for the crane position; the buckling pass of checks 0..2 is
// a second table of ids up to 33 headed " (BDK)".
TEST_F(CraneCheckChapters, SummaryTablesInTheReport) {
    d.m_craneSettings.m_LTBEnabled = 1;
    SetCheck(0, {{20, 80.0, -20.0, 4, 3.0}, {33, 0.75, 0.0, 4, 3.0}});
    SetCheck(0, {{20, 95.0, -25.0, 5, 3.0}, {33, 0.9, 0.0, 5, 3.0}}, 5);
    d.m_userPointNames = {"Punkt 1"};
    SetCheck(4, {{39, 0.5, 0.0, 0, 2.0}, {38, 0.4, 0.0, 0, 2.0}});
    d.m_craneShortSummery = 1;
    Document doc = report_test::WriteAndRead([&] { d.WriteCheckSummary(0); });
    ASSERT_TRUE(doc.ok) << doc.error;
    ASSERT_EQ(doc.tables.size(), 3u);
    // Normal pass of check 0: My max/min and the utilisation (bold, "Ausn").
    EXPECT_EQ(doc.tables[0][0].cells[0], "Tragsicherheit S/V");
    ASSERT_EQ(doc.tables[0].size(), 4u);
    EXPECT_EQ(doc.tables[0][1].cells[2], "80.00");
    EXPECT_EQ(doc.tables[0][1].cells[4], "5");
    EXPECT_EQ(doc.tables[0][3].cells[2], "0.75");
    // Buckling pass.
    EXPECT_EQ(doc.tables[1][0].cells[1], " (BDK)");
    EXPECT_EQ(doc.tables[1][1].cells[2], "95.00");
    // Fatigue: stress-point rows 38 and 39, no crane position.
    ASSERT_EQ(doc.tables[2].size(), 3u);
    EXPECT_EQ(doc.tables[2][1].cells[4], "--");
}

// Every summary row says what it is: the reactions of an ultimate check are
// design values, of the ordinary runs with the dynamic factors reduced by
// 0.1 when the reactions are reduced (the buckling runs' are not reduced);
// the smallest normal stress is listed by its minimum and the largest by
// its maximum, once each; a value without a place for its side in the label
// names the side when both are listed.
TEST_F(CraneCheckChapters, SummaryRowsSayWhatTheyAre) {
    using Cells = std::vector<std::string>;
    struct Case {
        int reduce;
        const char* normal;  // what the reactions are, ordinary runs: on the group's second row
    } const cases[] = {
        {1, "(Bemessungswert, φ − 0,1)"},
        {0, "(Bemessungswert)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reduce);
        d.m_craneSettings.m_bDecReactions = k.reduce;
        d.m_craneSettings.m_LTBEnabled = 1;
        d.m_craneShortSummery = 0;  // every result
        SetCheck(1, {{20, 80.0, -2.0, 4, 3.0},
                     {29, 12.0, -40.0, 2, 1.5},
                     {30, 60.0, -3.0, 3, 4.5},
                     {31, 20.0, 0.0, 3, 0.0}});
        SetCheck(1, {{20, 90.0, 0.0, 4, 3.0}, {29, 10.0, -45.0, 5, 2.25}, {30, 62.0, 1.0, 5, 3.75}}, 6);
        Document doc = report_test::WriteAndRead([&] { d.WriteCheckSummary(0); });
        ASSERT_TRUE(doc.ok) << doc.error;
        ASSERT_EQ(doc.tables.size(), 2u);
        const auto& normal = doc.tables[0];
        ASSERT_EQ(normal.size(), 6u);
        EXPECT_EQ(normal[1].cells, (Cells{"Auflagerreaktion", "Az max", "80.00", "kN", "5", "3.00"}));
        EXPECT_EQ(normal[2].cells, (Cells{k.normal, "Az min", "-2.00", "kN", "5", "3.00"}));
        EXPECT_EQ(normal[3].cells, (Cells{"Spannungen", "σx min", "-40.00", "N/mm²", "3", "1.50"}));
        EXPECT_EQ(normal[4].cells, (Cells{"", "σx max", "60.00", "N/mm²", "4", "4.50"}));
        EXPECT_EQ(normal[5].cells, (Cells{"", "τXZ", "20.00", "N/mm²", "4", "0.00"}));
        const auto& buckling = doc.tables[1];
        ASSERT_EQ(buckling.size(), 5u);
        // A group of one row says what it is on a row of its own.
        EXPECT_EQ(buckling[1].cells, (Cells{"Auflagerreaktion", "Az max", "90.00", "kN", "5", "3.00"}));
        EXPECT_EQ(buckling[2].cells, (Cells{"(Bemessungswert)", "", "", "", "", ""}));
        EXPECT_EQ(buckling[3].cells, (Cells{"Spannungen", "σx min", "-45.00", "N/mm²", "6", "2.25"}));
        EXPECT_EQ(buckling[4].cells, (Cells{"", "σx max", "62.00", "N/mm²", "6", "3.75"}));
    }
    // A local stress of both signs, whose label has no place for the side.
    d.m_craneSettings.m_checkEnabled[1] = 0;
    d.m_craneSettings.m_LTBEnabled = 0;
    d.m_userPointNames = {"Punkt 1"};
    SetCheck(0, {{36, 30.0, -50.0, 1, 2.0}});
    Document doc = report_test::WriteAndRead([&] { d.WriteCheckSummary(0); });
    ASSERT_TRUE(doc.ok) << doc.error;
    ASSERT_EQ(doc.tables.size(), 1u);
    ASSERT_EQ(doc.tables[0].size(), 3u);
    EXPECT_EQ(doc.tables[0][1].cells[1], "σz Rad max");
    EXPECT_EQ(doc.tables[0][2].cells[1], "σz Rad min");
}

// Plate buckling in the summary: one plate per field, the largest
// utilisation; F_y is a utilisation (no unit).
TEST_F(CraneCheckChapters, PlateBucklingSummaryOnePlatePerField) {
    CPlateStressTable& b = d.m_bucklRes;
    b.m_numOfPlates = 3;
    b.m_numOfChecks = 1;
    b.m_numOfFields = 2;
    b.m_plateEnabled = {1, 1, 1};
    b.m_util = {0.2, 0.7, 0.5, 0.9, 0.9, 0.1};
    b.m_maxFrom.assign(6, 0);
    b.m_infoSx = {1, 2, 3, 4, 5, 6};
    b.m_infoTau.assign(6, 0);
    b.m_valSx.assign(6 * 8, 0.0);
    b.m_valTau.assign(6 * 8, 0.0);
    b.m_utilFib = {0.3, 0.4};
    b.m_utilFy = {0.25, 0.35};
    d.m_strMessage.clear();
    d.WritePlateBucklingTable(0, 1, 1);
    std::vector<std::string> lines = Lines(d.m_strMessage);
    ASSERT_EQ(lines.size(), 3u) << d.m_strMessage;
    // The stored crane positions 1 and 3 (counted from 0) are positions 2 and 4.
    EXPECT_EQ(lines[1], "Beulfeld-1\tBlech-2\t0.70\t\t3\t0.00");
    EXPECT_EQ(lines[2], "Beulfeld-2\tBlech-1\t0.90\t\t5\t0.00");  // the first of equal ones
    d.m_strMessage.clear();
    d.WritePlateBucklingTable(0, 0, 1);
    lines = Lines(d.m_strMessage);
    ASSERT_EQ(lines.size(), 1u + 2 * (3 + 2));
    EXPECT_EQ(lines[5], "\tF\\sub y\t0.25\t\t--\t--");
    EXPECT_EQ(lines[10], "\tF\\sub y\t0.35\t\t--\t--");
}

// Plate buckling that could not check its plates says "nicht nachgewiesen"
// with its reason, in the summary (where the plate rows are thinned out)
// and in the chapter.
TEST_F(CraneCheckChapters, PlateBucklingNotProvenSaysWhy) {
    d.m_bBucklingUnproven = true;
    d.m_bucklingUnprovenReason = "keine Blechspannungen aus der Berechnung";
    for (int summary : {1, 0}) {
        d.m_strMessage.clear();
        d.WritePlateBucklingTable(0, summary, 1);
        const std::vector<std::string> lines = Lines(d.m_strMessage);
        ASSERT_GE(lines.size(), 2u) << d.m_strMessage;
        EXPECT_EQ(lines.back(), "nicht nachgewiesen\tkeine Blechspannungen aus der Berechnung\t\t\t\t") << summary;
    }
}

// The detailed fatigue check: crane rows only with more than one entry, the
// last the resultant; detail categories by notch index (EN 1993-1-9,
// Tables 8.1-8.10: index 0 = 36, 13 = 160, none for an invalid index);
// values below 0.0001 hidden.
TEST_F(CraneCheckChapters, FatigueDetail) {
    struct Case {
        int cranes;
        int notch;
        const char* category;
        const char* firstRow;
    } cases[] = {
        {1, 0, "36", "Quersteife"},
        {3, 13, "160", "Kran 1"},
        {1, 14, "---", "Quersteife"},
    };
    for (const Case& c : cases) {
        d.m_notchCases[0].m_iKerbGruppe = c.notch;
        ASSERT_TRUE(d.m_fatDetail.SetSize(c.cranes, 1));
        double values[22] = {};
        values[0] = 12.5;  // L_eff
        for (int e = 0; e < c.cranes; ++e)
            d.m_fatDetail.UpdateFatigueResult(0, e, 3.0, 0, values, 0.8, 0.9);
        Document doc = report_test::WriteAndRead([&] { d.WriteFatigueDetail(); });
        ASSERT_TRUE(doc.ok) << doc.error;
        ASSERT_EQ(doc.tables.size(), 1u);
        const auto& rows = doc.tables[0];
        EXPECT_EQ(rows[0].cells[0], c.firstRow) << c.cranes;
        const size_t perEntry = (c.cranes > 1 ? 1 : 0) + 1 + 1 + 4;  // x, L_eff, two governing values
        ASSERT_EQ(rows.size(), perEntry * static_cast<size_t>(c.cranes)) << c.cranes;
        const size_t kerb = c.cranes > 1 ? 2 : 1;
        EXPECT_EQ(rows[kerb].cells[2], c.category);
        EXPECT_EQ(rows[kerb + 1].cells[2], "3.00");   // x
        EXPECT_EQ(rows[kerb + 2].cells[2], "12.50");  // L_eff
        if (c.cranes == 3) EXPECT_EQ(rows[2 * perEntry].cells[0], "Resultierende ddup");
    }
}

// The rail weld: shown for continuous and interrupted welds, not for a
// bolted rail. Its rows go by x whatever the order of the crane positions;
// positions 0.005 m apart are one place, whose row is the result with the
// larger utilisation of the two; the units stand in brackets. Per place the
// forces with the spread, the weld that carries within it and V, H per
// weld, then the throat stresses with both limits; a continuous weld states
// no weld length, and a weld that cannot be shown to carry has no number.
TEST_F(CraneCheckChapters, RailWeld) {
    d.m_cranePositions = {2.0, 1.0, 1.005};
    CRailWeldTable& w = d.m_railWeld;
    ASSERT_TRUE(w.SetSize(1, 1, 3, 1));
    for (int p = 0; p < 3; ++p) {
        // group 0, crane 0, position p, axle 0: a_w, P_z, utilisation, Gv, Gz, Ts, Tp
        const double detail[CRailWeldTable::kDetailValues] = {96.26, 96.26 - p, 48.7, 8.05, 360.0, 259.2, 0, 0, 0, 0, 0};
        ASSERT_TRUE(w.Update(0, 0, p, 0, 4.0, 100.0 + p, 0, 0, 0, 0, 0.5 + 0.1 * p, 150, 60, 83, 1.5, detail));
    }
    for (int connection : {0, 1, 2}) {
        d.m_rail.m_connection = connection;
        d.m_rail.m_SchweissnahtL.SetValue(connection == 1 ? 10.0 : 0.0);
        d.m_rail.m_SchweissnahtUnterbrochenL.SetValue(connection == 1 ? 2.5 : 0.0);
        Document doc = report_test::WriteAndRead([&] { d.WriteRailWeld(); });
        ASSERT_TRUE(doc.ok) << doc.error;
        if (connection == 2) {
            EXPECT_TRUE(doc.tables.empty());
            continue;
        }
        std::string text;
        for (const auto& para : doc.paragraphs) text += para.text + "\n";
        EXPECT_EQ(text.find("Schweißnahtlänge"), std::string::npos) << text;
        EXPECT_NE(text.find(connection == 1 ? "Nahtabschnitte 100 mm, Unterbrechungen 25 mm"
                                            : "Durchgehende Kehlnähte"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("DIN EN 1993-1-8 4.5.3.2"), std::string::npos) << text;
        ASSERT_EQ(doc.tables.size(), 2u) << connection;
        const auto& rows = doc.tables[0];
        ASSERT_EQ(rows.size(), 4u) << connection;
        EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"[m]", "[mm]", "[kN]", "[kN]", "[kN]", "[kN]", "[kN]",
                                                           "[mm]", "[mm]", "[kN]", "[kN]"}));
        // x 1.0 (position 2, u 0.5) and 1.005 (position 3, u 0.6): the latter.
        EXPECT_EQ(rows[2].cells[0], "1.00");
        EXPECT_EQ(rows[2].cells[1], "4.0");
        EXPECT_EQ(rows[2].cells[2], "102.00");
        EXPECT_EQ(rows[2].cells[7], "96.3");   // l
        EXPECT_EQ(rows[2].cells[8], "94.3");   // l_c
        EXPECT_EQ(rows[2].cells[9], "48.70");  // V
        EXPECT_EQ(rows[2].cells[10], "8.05");  // H
        // x 2.0: position 1.
        EXPECT_EQ(rows[3].cells[0], "2.00");
        EXPECT_EQ(rows[3].cells[2], "100.00");
        const auto& stresses = doc.tables[1];
        ASSERT_EQ(stresses.size(), 4u);
        EXPECT_EQ(stresses[2].cells,
                  (std::vector<std::string>{"1.00", "60.00", "83.00", "1.50", "150.00", "360.0", "259.2", "0.70"}));
        EXPECT_EQ(stresses[3].cells[7], "0.50");
    }
    // A weld that cannot be shown to carry at x 2.0: its reason, no number.
    double tooShort[CRailWeldTable::kDetailValues] = {};
    tooShort[CRailWeldTable::kStatus] = 2;
    tooShort[CRailWeldTable::kLength] = 30;
    tooShort[CRailWeldTable::kSegment] = 20;
    tooShort[CRailWeldTable::kSegmentMin] = 30;
    ASSERT_TRUE(w.Update(0, 0, 0, 0, 5.0, 100.0, 0, 0, 0, 0, 0.0, 0, 0, 0, 0, tooShort));
    d.m_rail.m_connection = 1;
    Document doc = report_test::WriteAndRead([&] { d.WriteRailWeld(); });
    ASSERT_EQ(doc.tables.size(), 2u);
    EXPECT_EQ(doc.tables[1][3].cells[1], "nicht nachgewiesen");
    EXPECT_EQ(doc.tables[1][3].cells[7], "--");
    std::string text;
    for (const auto& para : doc.paragraphs) text += para.text + "\n";
    EXPECT_NE(text.find("Nahtabschnitt 30 mm - 2·a = 20 mm < max(30 mm; 6·a) = 30 mm, DIN EN 1993-1-8 4.5.1(2)"),
              std::string::npos)
        << text;
}

// The places of the rail weld's results with several cranes: each result
// stands at its own crane's x; an entry without its flag (never checked)
// and one stored under another load group give no row.
TEST_F(CraneCheckChapters, RailWeldRowsOfSeveralCranes) {
    // Two cranes, two positions: (crane 1, crane 2) at (4.0, 1.0) and (5.0, 2.0).
    d.m_cranes.resize(2);
    d.m_cranePositions = {4.0, 1.0, 5.0, 2.0};
    CRailWeldTable& w = d.m_railWeld;
    ASSERT_TRUE(w.SetSize(2, 2, 2, 2));
    ASSERT_TRUE(w.Update(0, 0, 0, 0, 4.0, 10.0, 0, 0, 0, 0, 0.30, 0, 0, 0, 0));  // x 4.0
    ASSERT_TRUE(w.Update(0, 1, 1, 1, 4.0, 20.0, 0, 0, 0, 0, 0.40, 0, 0, 0, 0));  // x 2.0
    ASSERT_TRUE(w.Update(1, 1, 1, 0, 4.0, 30.0, 0, 0, 0, 0, 0.45, 0, 0, 0, 0));  // x 2.0, larger
    ASSERT_TRUE(w.Update(1, 0, 1, 0, 4.0, 40.0, 0, 0, 0, 0, 0.90, 0, 0, 0, 0));  // x 5.0, group 0 stored
    w.m_val[static_cast<size_t>(w.RailWeldIndex(1, 0, 1, 0))] = 0.0;
    const long unset = w.RailWeldIndex(0, 1, 0, 0);  // x 1.0, value without its flag
    w.m_val[static_cast<size_t>(unset) + 10] = 0.99;
    const std::vector<CRailWeldRow> rows = RailWeldRowsByX(d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].x, 2.0);
    EXPECT_EQ(rows[0].crane, 1);
    EXPECT_EQ(rows[0].group, 1);
    EXPECT_DOUBLE_EQ(rows[0].Utilisation(), 0.45);
    EXPECT_DOUBLE_EQ(rows[1].x, 4.0);
    EXPECT_DOUBLE_EQ(rows[1].Utilisation(), 0.30);
    CRailWeldRow top;
    ASSERT_TRUE(RailWeldGoverning(d, top));
    EXPECT_DOUBLE_EQ(top.Utilisation(), 0.45);
    EXPECT_EQ(top.position, 1);
}

// The rail weld's line in the summary, after the checks, in the message and
// in the report: the governing utilisation with its crane position
// (counted from 1) and x; red in the report when over 1. No line without a
// result.
TEST_F(CraneCheckChapters, RailWeldInTheSummary) {
    SetCheck(0, {{33, 0.66, 0.0, 1, 3.0}});
    d.m_cranePositions = {0.5, 1.25, 2.25, 3.0};
    CRailWeldTable& w = d.m_railWeld;
    ASSERT_TRUE(w.SetSize(1, 1, 4, 1));
    struct Case {
        double u;
        const char* shown;
        bool red;
    } cases[] = {{0.43, "0.43", false}, {1.106, "1.11", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        w.Clear();
        ASSERT_TRUE(w.SetSize(1, 1, 4, 1));
        ASSERT_TRUE(w.Update(0, 0, 1, 0, 4.0, 50.0, 0, 0, 0, 0, 0.2, 0, 0, 0, 0));
        ASSERT_TRUE(w.Update(0, 0, 2, 0, 4.0, 60.0, 0, 0, 0, 0, c.u, 0, 0, 0, 0));
        BuildCalcMessage(d);
        const std::vector<std::string> lines = Lines(d.m_strMessage, "\r\n");
        ASSERT_EQ(lines.size(), 6u) << d.m_strMessage;
        EXPECT_EQ(lines[3], "Schienen-Schweißnaht\t\t\t\t\t");
        EXPECT_EQ(lines[4], std::string("Schweißnaht\tAusnutzung\t") + c.shown + "\t\t3\t2.25");
        EXPECT_EQ(lines[5], "-------------------------------------------------------");

        Document doc = report_test::WriteAndRead([&] { d.WriteCheckSummary(0); });
        ASSERT_TRUE(doc.ok) << doc.error;
        ASSERT_EQ(doc.tables.size(), 2u);
        const auto& rows = doc.tables[1];
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].cells[0], "Schienen-Schweißnaht");
        EXPECT_EQ(rows[1].cells[1], "Ausnutzung");
        EXPECT_EQ(rows[1].cells[2], c.shown);
        EXPECT_EQ(rows[1].cells[4], "3");
        EXPECT_EQ(rows[1].cells[5], "2.25");
        ASSERT_EQ(rows[1].color.size(), 6u);
        const int colour = rows[1].color[2];
        if (c.red) {
            ASSERT_GT(colour, 0);
            ASSERT_LT(static_cast<size_t>(colour), doc.colors.size());
            EXPECT_EQ(doc.colors[static_cast<size_t>(colour)], (std::array<int, 3>{192, 0, 0}));
        } else {
            EXPECT_EQ(colour, 0);
        }
    }
    // A weld that cannot be shown to carry: its reason in place of a number.
    w.Clear();
    ASSERT_TRUE(w.SetSize(1, 1, 4, 1));
    double noWeld[CRailWeldTable::kDetailValues] = {};
    noWeld[CRailWeldTable::kStatus] = 3;
    noWeld[CRailWeldTable::kSpread] = 96.26;
    noWeld[CRailWeldTable::kLength] = 100;
    noWeld[CRailWeldTable::kGap] = 150;
    ASSERT_TRUE(w.Update(0, 0, 1, 0, 4.0, 50.0, 0, 0, 0, 0, 0.2, 0, 0, 0, 0));
    ASSERT_TRUE(w.Update(0, 0, 2, 0, 4.0, 60.0, 0, 0, 0, 0, 0.0, 0, 0, 0, 0, noWeld));
    BuildCalcMessage(d);
    EXPECT_NE(d.m_strMessage.find("nicht nachgewiesen\tkeine Naht innerhalb der Lastausbreitung l = 96.3 mm "
                                  "(Nahtabschnitte 100 mm, Unterbrechungen 150 mm), DIN EN 1993-1-8 4.5.1"),
              std::string::npos)
        << d.m_strMessage;
    EXPECT_EQ(d.m_strMessage.find("999"), std::string::npos) << d.m_strMessage;
    // Without a result of the rail weld: no line.
    w.Clear();
    BuildCalcMessage(d);
    EXPECT_EQ(d.m_strMessage.find("Schienen-Schweißnaht"), std::string::npos);
}

// The test-load check without a test load (or without phi 6) says in its
// summary that it proved nothing, and why; so does a test load below the
// test the crane is made with (EN 1991-3 2.10 (4)): 1.1 Qh for a dynamic
// test, 1.25 Qh for a static one (phi 6 = 1.0); with Qh = 23.75 kN these
// are 26.125 and 29.6875 kN. A test load that reaches it, with phi 6,
// proves.
TEST_F(CraneCheckChapters, TestLoadCheckWithoutTestLoadIsNotProven) {
    CCrane& crane = d.m_cranes[0];
    crane.m_strDesc = "K";
    for (int a = 0; a < crane.m_numOfAxis; ++a) crane.AxisValue(a, 3)->SetValue(23.75);
    struct Case {
        double qt, phi6;
        const char* why;  // empty: proven
    } cases[] = {{0.0, 1.085, "keine Prüflast angegeben"},
                 {26.125, 0.0, "Prüflast ohne Schwingbeiwert phi 6 angegeben"},
                 {26.125, 1.085, ""},
                 {26.0, 1.085,
                  "Kran \"K\", Achse 1: Prüflast QT = 26.000 kN kleiner als 1.1 x Qh = 26.125 kN der dynamischen "
                  "Prüfung (EN 1991-3, 2.10 (4))"},
                 {26.125, 1.0,
                  "Kran \"K\", Achse 1: Prüflast QT = 26.125 kN kleiner als 1.25 x Qh = 29.688 kN der statischen "
                  "Prüfung (phi 6 = 1.0; EN 1991-3, 2.10 (4))"},
                 {29.6875, 1.0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetCheck(2, {{33, 0.5, 0.0, 1, 3.0}});
        crane.m_phi[5].SetValue(c.phi6);
        for (int a = 0; a < crane.m_numOfAxis; ++a) crane.AxisValue(a, 12)->SetValue(c.qt);
        EXPECT_EQ(TestLoadMissingReason(d), c.why);
        BuildCalcMessage(d);
        const bool said = d.m_strMessage.find(std::string("nicht nachgewiesen\t") + c.why) != std::string::npos;
        EXPECT_EQ(said, *c.why != 0) << d.m_strMessage;
        Document doc = report_test::WriteAndRead([&] { d.WriteCheckSummary(0); });
        ASSERT_TRUE(doc.ok) << doc.error;
        ASSERT_EQ(doc.tables.size(), 1u);
        const auto& last = doc.tables[0].back();
        if (*c.why) {
            EXPECT_EQ(last.cells[0], "nicht nachgewiesen");
            EXPECT_EQ(last.cells[1], c.why);
        } else {
            EXPECT_EQ(last.cells[2], "0.50");
        }
    }
}

}  // namespace
