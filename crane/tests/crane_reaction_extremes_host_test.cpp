// The extreme support reactions of a runway calculated by the host program
// (velor2005 calc): the report's reaction chapter, the ".supports.csv" and
// the exported values show the same extremes, every support with its
// minimum. Expected values by hand from the reactions' influence lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crane/tests/runway_host_fixture.h"

namespace {

using namespace runwayhost;

class CraneReactionExtremes : public RunwayHostTest {};

// The rows of the ".supports.csv" of check 0 for the support at x:
// extreme name -> the value in column `column` (2 Ax, 3 Ay, 4 Az ...).
std::map<std::string, double> CsvColumn(const std::string& csv, double x, size_t column) {
    std::map<std::string, double> out;
    std::istringstream in(csv);
    std::string line;
    bool first = false;
    while (std::getline(in, line)) {
        if (line.rfind("// ", 0) == 0) {
            if (!out.empty() || first) break;
            first = line.find("Tragsicherheit S/V") != std::string::npos;
            continue;
        }
        if (!first) continue;
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() <= column || std::fabs(std::stod(f[0]) - x) > 0.005) continue;
        out[f[1].substr(f[1].find_first_not_of(' '))] = std::stod(f[column]);
    }
    return out;
}

// The rows of the ".supports.csv" of check 0 for the support at x:
// extreme name ("maxAz", "minAz" ...) -> Az.
std::map<std::string, double> CsvAz(const std::string& csv, double x) { return CsvColumn(csv, x, 4); }

// The report's table of extreme support reactions by x: the rows of the
// support at x ("x | min | ..." and "| max | ..." below it) under the
// nearest head row ("Bei x= | ..."), read in the column "Az": its minimum
// and maximum.
std::pair<double, double> ReportAz(const std::string& report, double x) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        for (size_t from = 0, bar; (bar = line.find(" | ", from)) != std::string::npos; from = bar + 3)
            cells.push_back(line.substr(from, bar - from));
        rows.push_back(cells);
    }
    const std::string at = winsys::FormatDoubleC("%.2f", x);
    int column = -1;
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const std::vector<std::string>& cells = rows[r];
        if (!cells.empty() && cells[0] == "Bei x=") {
            const auto az = std::find(cells.begin(), cells.end(), "Az");
            column = az == cells.end() ? -1 : static_cast<int>(az - cells.begin());
        }
        if (column > 0 && cells.size() > static_cast<size_t>(column) && cells[0] == at && cells[1] == "min" &&
            rows[r + 1].size() > static_cast<size_t>(column) && rows[r + 1][1] == "max")
            return {std::strtod(cells[static_cast<size_t>(column)].c_str(), nullptr),
                    std::strtod(rows[r + 1][static_cast<size_t>(column)].c_str(), nullptr)};
    }
    return {NAN, NAN};
}

}  // namespace

// A crane brakes as it accelerates and skews either way (EN 1991-3 2.7):
// its horizontal forces act in both directions. A span of 6 m on forks, one
// crane of two axles 2.5 m apart with the skewing force HS = 8 kN per axle
// (load group 5, no dynamic factor): the support's lateral reaction, by its
// influence line R_A = (6 - xi) / 6, is largest with one axle over A and the
// other 2.5 m in: 8 (1 + 3.5 / 6) = 12.667 kN, and as large the other way.
// Before, the forces acted as entered only: min Ay = 0 (the self weight).
TEST_F(CraneReactionExtremes, HorizontalForcesActBothWays) {
    const Calculated c = CalculatePosition(dir_, "Schraeglauf.vkx", [](CModuleData& d) {
        MakePlainRunway(d, {6.0}, {0});
        d.m_craneSettings.m_bDecReactions = 0;
        for (int a = 0; a < 2; ++a) d.m_cranes[0].AxisValue(a, 8)->SetValue(8.0);
    });
    ASSERT_TRUE(c.code == 0 || c.code == 4) << c.out;
    const double ay = 8.0 * (1.0 + 3.5 / 6.0);
    const std::map<std::string, double> csv = CsvColumn(c.csv, 0.0, 3);
    ASSERT_TRUE(csv.count("maxAy") && csv.count("minAy")) << c.csv;
    EXPECT_NEAR(csv.at("maxAy"), ay, 0.01) << c.csv;
    EXPECT_NEAR(csv.at("minAy"), -ay, 0.01) << c.csv;
}

// A span of 6 m with cantilevers of 1.2 m (left) and 1.5 m (right), fork
// supports A at x = 1.2 and B at x = 7.2, no buffers; one crane of two axles
// 2.5 m apart, P = Qc + Qh = 35 kN per axle (phi 1.0). Characteristic
// reactions of the characteristic states (the self weight alone among
// them), influence lines R_A = (7.2 - xi) / 6, R_B = (xi - 1.2) / 6 over
// the whole girder:
//   self weight g 8.7 m, centroid at 4.35: A 4.8368, B 5.3452 kN;
//   B_min: the crane adds to B wherever it stands (at the left end, axles
//     at 0 and 2.5: 35 (-1.2 + 1.3) / 6 = +0.583): the self weight alone,
//     5.3452 kN; B never lifts;
//   A_min: the crane at the right end (axles at 6.2 and 8.7):
//     4.8368 + 35 (1.0 - 1.5) / 6 = 1.9202 kN.
TEST_F(CraneReactionExtremes, EverySupportWithItsMinimumInReportCsvAndExports) {
    const Calculated c = CalculatePosition(dir_, "Kragarme.vkx", [](CModuleData& d) {
        MakePlainRunway(d, {-1.2, 6.0, -1.5}, {0});
        d.m_craneSettings.m_bDecReactions = 0;
    });
    ASSERT_TRUE(c.code == 0 || c.code == 4) << c.out;
    const double g = kG * 8.7;
    struct Support {
        const char* letter;
        double x, min;
    } const supports[] = {{"A", 1.2, g * (7.2 - 4.35) / 6 + 35.0 * (1.0 - 1.5) / 6},
                          {"B", 7.2, g * (4.35 - 1.2) / 6}};
    for (const Support& s : supports) {
        SCOPED_TRACE(s.letter);
        const std::string name = std::string(s.letter) + "_min_Az";
        ASSERT_TRUE(c.exports.count(name)) << c.out;
        EXPECT_NEAR(c.exports.at(name), s.min, 2e-3 * s.min);
        const std::map<std::string, double> csv = CsvAz(c.csv, s.x);
        ASSERT_TRUE(csv.count("minAz")) << c.csv;
        EXPECT_NEAR(csv.at("minAz"), s.min, 0.006);
        const auto [lo, hi] = ReportAz(c.report, s.x);
        EXPECT_NEAR(lo, s.min, 0.006) << c.report;
        EXPECT_NEAR(hi, c.exports.count(std::string(s.letter) + "_max_Az") ? c.exports.at(std::string(s.letter) + "_max_Az") : 0.0, 0.006);
    }
}
