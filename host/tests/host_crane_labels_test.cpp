// The crane runway example calculated through the host, read as a checking
// engineer reads it: every number of the report, the ".supports.csv" and
// the exported values says what it is; the summary of the lateral-torsional
// buckling runs holds the extremes of the stored curves with their crane
// position and x; the web root's shear point is checked against shear.
// The values are compared with what the position stores (its curves, its
// fatigue records, its exported values), found here independently of the
// report writer.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/tests/host_run.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/zevud.h"
#include "testsupport/rtf_reader.h"

namespace fs = std::filesystem;

namespace {

using host_test::ReadAll;
using Table = std::vector<rtftest::Row>;

// One stored curve of the result tree: its path of titles and its points.
struct Curve {
    std::vector<std::string> path;
    int type = 0;
    std::vector<float> data;
};

// A curve of one crane position is stored packed ("dataZ"): "RZP1", the
// float count and the floats per point (little-endian), then the deflated
// byte planes of the floats' bit patterns, column by column, each column
// stored as differences from its previous value. Read back here on its own,
// so that a fault in the module's unpacking shows as well.
std::vector<float> PackedCurve(ZVELEM c) {
    std::vector<unsigned char> z = zevud::GetBinData(c, "dataZ");
    if (z.size() < 12 || std::memcmp(z.data(), "RZP1", 4) != 0) return {};
    auto u32 = [&](size_t o) {
        return static_cast<uint32_t>(z[o]) | (static_cast<uint32_t>(z[o + 1]) << 8) |
               (static_cast<uint32_t>(z[o + 2]) << 16) | (static_cast<uint32_t>(z[o + 3]) << 24);
    };
    const size_t count = u32(4), fpp = u32(8);
    if (count == 0 || fpp == 0) return {};
    std::vector<unsigned char> planes(count * 4);
    uLongf size = static_cast<uLongf>(planes.size());
    if (uncompress(planes.data(), &size, z.data() + 12, static_cast<uLong>(z.size() - 12)) != Z_OK ||
        size != planes.size())
        return {};
    const size_t points = count / fpp;
    std::vector<float> data(count, 0.0f);
    uint32_t before = 0;
    for (size_t k = 0; k < count; ++k) {
        if (points > 0 && k % points == 0 && k < points * fpp) before = 0;
        uint32_t d = 0;
        for (size_t b = 0; b < 4; ++b) d |= static_cast<uint32_t>(planes[b * count + k]) << (8 * b);
        const uint32_t bits = before + d;
        before = bits;
        const size_t i = k < points * fpp ? (k % points) * fpp + k / points : k;
        std::memcpy(&data[i], &bits, 4);
    }
    return data;
}

void CollectCurves(ZVELEM e, std::vector<std::string> path, std::vector<Curve>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        std::vector<std::string> p = path;
        const std::string title = zevud::GetString(c, "title");
        p.push_back(title.empty() ? zevud::GetElementName(c) : title);
        if (ZEVUD_HasAttr(c, "data")) out.push_back({p, ZEVUD_GetInt(c, "type"), zevud::GetFloats(c, "data")});
        else if (ZEVUD_HasAttr(c, "dataZ"))
            out.push_back({p, ZEVUD_GetInt(c, "type"), PackedCurve(c)});
        CollectCurves(c, p, out);
    }
}

std::string Join(const std::vector<std::string>& parts, size_t from) {
    std::string s;
    for (size_t i = from; i < parts.size(); ++i) s += (i > from ? "\\" : "") + parts[i];
    return s;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The exported values below e: description by "folder\...\varName".
void CollectExports(ZVELEM e, const std::string& path, std::map<std::string, std::pair<std::string, double>>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        const std::string name = zevud::GetElementName(c);
        if (name == "folder")
            CollectExports(c, path + zevud::GetString(c, "desc") + "\\", out);
        else if (name == "value")
            out[path + zevud::GetString(c, "varName")] = {zevud::GetString(c, "desc"), ZEVUD_GetDouble(c, "val")};
    }
}

class HostCraneLabels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Each test runs in a process of its own (ctest): the example is
        // calculated once per build for all of them (the tests only read
        // what it gives), and each gets its own copy of the files in a
        // folder of its own.
        dir_ = fs::path(RIGEL_TEST_TMP) / "host" / ("crane_labels_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const host_test::HostRun r = host_test::RunHostShared(
            {"host_crane_labels", "crane_labels",
             {{"Kran.vkx", ReadAll(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx")}},
             {"calc", "{folder}/Kran.vkx"}},
            dir_);
        out_ = r.out + r.err;
        code_ = r.code;
        report_ = rtftest::ParseRtfFile(dir_ / "Kran.rtf");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        ASSERT_EQ(code_, 0) << out_;
        ASSERT_TRUE(report_.ok) << report_.error;
        doc_ = ZEVUD_OpenDocQuiet((dir_ / "Kran.vkx").string().c_str());
        ASSERT_NE(doc_, 0u);
        root_ = ZEVUD_GetRootElement(doc_);
        result_ = ZEVUD_FindFirstChild(root_, "result");
        ASSERT_NE(result_, 0u);
    }
    void TearDown() override {
        if (doc_) ZEVUD_CloseDoc(doc_);
    }
    // The summary table whose first row starts with the check's name and
    // has the suffix (" (BDK)" or empty) in its second cell.
    static const Table* Summary(const std::string& check, const std::string& suffix) {
        for (const Table& t : report_.tables)
            if (!t.empty() && t[0].cells.size() == 6 && t[0].cells[0] == check && t[0].cells[1] == suffix)
                return &t;
        return nullptr;
    }
    static bool HasParagraph(const std::string& text) {
        return std::any_of(report_.paragraphs.begin(), report_.paragraphs.end(),
                           [&](const rtftest::Paragraph& p) { return p.text == text; });
    }

    static inline fs::path dir_;
    static inline std::string out_;
    static inline int code_ = -1;
    static inline rtftest::Document report_;
    ZVDOC doc_ = 0;
    ZVELEM root_ = 0, result_ = 0;
};

}  // namespace

// The reactions of the summary are design values (the example reduces the
// dynamic factors by 0.1 for them); the support chapter, the side file and
// the exported values give characteristic values and say so. Check S/V
// factors every action by 1.35 (EN 1990 Table A1.2(B), EN 1991-3 Table A.1),
// so the summary's Az max is 1.35 times the exported characteristic one.
TEST_F(HostCraneLabels, ReactionsSayWhetherTheyAreDesignOrCharacteristic) {
    const Table* sv = Summary("Tragsicherheit S/V", "");
    ASSERT_NE(sv, nullptr);
    double design = 0.0;
    // The group's name stands on its first row, what its values are on the
    // second.
    std::string group, kind;
    for (const rtftest::Row& r : *sv) {
        if (!r.cells[0].empty()) {
            if (r.cells[0].front() == '(') {
                kind = r.cells[0];
            } else {
                group = r.cells[0];
                kind.clear();
            }
        }
        if (r.cells[1] == "Az max") {
            EXPECT_EQ(group, "Auflagerreaktion");
            EXPECT_EQ(kind, "(Bemessungswert, φ − 0,1)");
            design = Number(r.cells[2]);
        }
    }
    ASSERT_GT(design, 1.0);
    EXPECT_TRUE(HasParagraph("Extremale Auflagerkräfte (charakteristisch, φ − 0,1)"));
    EXPECT_FALSE(HasParagraph("Extremale Auflagerkräfte"));

    std::map<std::string, std::pair<std::string, double>> exports;
    CollectExports(ZEVUD_FindFirstChild(root_, "exports"), "", exports);
    ASSERT_TRUE(exports.count("Extremal\\A\\A_max_Az")) << out_;
    const auto& [desc, characteristic] = exports.at("Extremal\\A\\A_max_Az");
    EXPECT_EQ(desc, "max Az (charakteristisch, φ − 0,1)");
    EXPECT_NEAR(design, 1.35 * characteristic, 0.006 + 1e-4 * design);
    for (const auto& [path, value] : exports) {
        if (path.rfind("Extremal", 0) != 0) continue;
        EXPECT_NE(value.first.find(" (charakteristisch, φ − 0,1)"), std::string::npos) << path;
    }

    const std::string csv = ReadAll(dir_ / "Kran.supports.csv");
    EXPECT_EQ(csv.rfind("// Extremale Auflagerkräfte (charakteristisch, φ − 0,1)\n// x [m], due,", 0), 0u) << csv;
}

// Every line of the summaries of the lateral-torsional buckling runs is the
// extreme of the stored curves of those runs ("<check>\Kranstellung\<n>
// ...\Biegedrillknicken\<value>") over all crane positions, and the curve of
// the line's crane position holds that value at the line's x. Each value is
// listed by the side its label names, once.
TEST_F(HostCraneLabels, BucklingSummaryLinesAreTheStoredExtremes) {
    std::vector<Curve> curves;
    CollectCurves(result_, {}, curves);
    struct Line {
        const char* group;
        const char* label;
        const char* value;  // the curve's path after "Biegedrillknicken"
        bool maximum;
    };
    const Line lines[] = {
        {"Schnittgrößen", "Nmax", "Schnittgrößen\\N", true},   {"Schnittgrößen", "Nmin", "Schnittgrößen\\N", false},
        {"Schnittgrößen", "Vy max", "Schnittgrößen\\Vy", true}, {"Schnittgrößen", "Vy min", "Schnittgrößen\\Vy", false},
        {"Schnittgrößen", "Vz max", "Schnittgrößen\\Vz", true}, {"Schnittgrößen", "Vz min", "Schnittgrößen\\Vz", false},
        {"Schnittgrößen", "Mx max", "Schnittgrößen\\Mx", true}, {"Schnittgrößen", "Mx min", "Schnittgrößen\\Mx", false},
        {"Schnittgrößen", "My max", "Schnittgrößen\\My", true}, {"Schnittgrößen", "My min", "Schnittgrößen\\My", false},
        {"Schnittgrößen", "Mz max", "Schnittgrößen\\Mz", true}, {"Schnittgrößen", "Mz min", "Schnittgrößen\\Mz", false},
        {"Schnittgrößen", "Mw max", "Schnittgrößen\\Mw", true}, {"Schnittgrößen", "Mw min", "Schnittgrößen\\Mw", false},
        {"Spannungen", "σx min", "Spannungen\\Min SigmaX", false},
        {"Spannungen", "σx max", "Spannungen\\Max SigmaX", true},
        {"Spannungen", "τXZ", "Spannungen\\TauXZ", true},
        {"Spannungen", "σV", "Spannungen\\SigmaV", true},
        {"Spannungen", "Ausn.", "Spannungen\\Ausnutzung", true},
    };
    int checked = 0;
    for (const char* check : {"Tragsicherheit S/V", "Tragsicherheit A", "Tragsicherheit Prüflast"}) {
        SCOPED_TRACE(check);
        const Table* t = Summary(check, " (BDK)");
        ASSERT_NE(t, nullptr);
        std::string group;
        std::set<std::string> seen;
        for (size_t r = 1; r < t->size(); ++r) {
            const std::vector<std::string>& cells = (*t)[r].cells;
            if (!cells[0].empty()) group = cells[0];
            SCOPED_TRACE(group + " " + cells[1]);
            EXPECT_TRUE(seen.insert(group + "\\" + cells[1]).second) << "listed twice";
            const Line* line = nullptr;
            for (const Line& l : lines)
                if (group == l.group && cells[1] == l.label) line = &l;
            if (!line) {
                ADD_FAILURE() << "a line the test does not know";
                continue;
            }
            const double value = Number(cells[2]);
            // Half a unit of the last digit printed (2 digits, 1 from 100).
            const size_t point = cells[2].find('.');
            const int digits = point == std::string::npos ? 0 : static_cast<int>(cells[2].size() - point - 1);
            const double tolerance = 0.5 * std::pow(10.0, -digits) + 1e-4;
            const int position = std::atoi(cells[4].c_str());
            const double x = Number(cells[5]);
            // The extreme of the stored curves, and the curve of the line's position.
            double extreme = line->maximum ? -1e30 : 1e30;
            bool atPlace = false;
            for (const Curve& c : curves) {
                const std::vector<std::string>& p = c.path;
                if (p.size() < 5 || p[0] != check || p[1] != "Kranstellung" || p[3] != "Biegedrillknicken" ||
                    Join(p, 4) != line->value || c.type != 2)
                    continue;
                const int n = std::atoi(p[2].c_str());
                for (size_t i = 0; i + 2 < c.data.size(); i += 3) {
                    for (int k : {1, 2}) {
                        const double v = c.data[i + k];
                        extreme = line->maximum ? std::max(extreme, v) : std::min(extreme, v);
                        if (n == position && std::fabs(c.data[i] - x) < 0.006 && std::fabs(v - value) < tolerance)
                            atPlace = true;
                    }
                }
            }
            EXPECT_NEAR(value, extreme, tolerance);
            EXPECT_TRUE(atPlace) << "position " << position << ", x " << x << ": " << value;
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
}

// The labels: the accidental actions of check A each named by their load
// group, the minimum and maximum rows of the tables by x labelled, diagrams
// that are 0 all along named in one line.
TEST_F(HostCraneLabels, TablesSayWhichRowIsWhich) {
    // The load superposition: no action named twice within a check.
    bool superposition = false;
    for (const Table& t : report_.tables) {
        if (t.empty() || t[0].cells.size() < 2 || t[0].cells[0] != "Nachweis" || t[0].cells[1] != "Einwirkung") continue;
        superposition = true;
        std::string check;
        std::set<std::string> names;
        for (size_t r = 2; r < t.size(); ++r) {
            if (!t[r].cells[0].empty()) {
                check = t[r].cells[0];
                names.clear();
            }
            EXPECT_TRUE(names.insert(t[r].cells[1]).second) << check << ": " << t[r].cells[1];
        }
    }
    EXPECT_TRUE(superposition);
    // Tables by x with two rows per x: the upper row "min", the lower "max",
    // the minimum never above the maximum.
    int pairs = 0;
    for (const Table& t : report_.tables) {
        if (t.size() < 4 || t[0].cells.empty() || t[0].cells[0] != "Bei x=" || t[0].cells.size() < 3 ||
            !t[0].cells[1].empty())
            continue;
        for (size_t r = 2; r + 1 < t.size(); r += 2) {
            ASSERT_EQ(t[r].cells[1], "min");
            ASSERT_EQ(t[r + 1].cells[1], "max");
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 10);
    // Check A: no normal force, lateral shear, torsion, lateral moment or
    // bimoment (the accidental groups act along the girder and vertically).
    EXPECT_TRUE(HasParagraph("Überall 0 (ohne Diagramm): N, Vy, Mx, Mz, Mw"));
}

// The example's web-root point "Stegansatz (Tau)" is a shear point (stress
// type 1), as in the crane template: its fatigue record holds a shear
// utilisation and no normal-stress one, and the summary's line is that
// utilisation. Against the point "Stegansatz (Sx)" at the same place
// (detail category 160, normal stresses) the utilisation per stress range
// is 160 / 100 times as large (EN 1993-1-9 8(2): gamma_Ff range / (range_C
// / gamma_Mf); Table 8.1: rolled sections in shear, category 100).
TEST_F(HostCraneLabels, WebRootShearPointIsCheckedAgainstShear) {
    for (const fs::path& file : {fs::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx",
                                fs::path(RIGEL_SOURCE_DIR) / "data" / "Vorlagen" / "Vorlage VADU.vkx"}) {
        const std::string text = ReadAll(file);
        const size_t at = text.find("<POI name=\"Stegansatz (Tau)\"");
        ASSERT_NE(at, std::string::npos) << file;
        const std::string poi = text.substr(at, text.find("/>", at) - at);
        EXPECT_NE(poi.find(" iSpTyp=\"1\""), std::string::npos) << file << ": " << poi;
        EXPECT_NE(poi.find(" iKerbGruppe=\"9\""), std::string::npos) << poi;  // category 100
    }
    std::vector<std::string> names;
    for (int i = 0; i < ZEVUD_GetInt(result_, "numOfUserPoints"); ++i)
        names.push_back(zevud::GetString(result_, ("userPointName_" + std::to_string(i)).c_str()));
    auto point = [&](const std::string& name) {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    };
    const int tau = point("Stegansatz (Tau)"), sx = point("Stegansatz (Sx)");
    ASSERT_GE(tau, 0);
    ASSERT_GE(sx, 0);
    const ZVELEM detail = ZEVUD_FindFirstChild(result_, "fatDetailResult");
    ASSERT_NE(detail, 0u);
    const int entries = ZEVUD_GetInt(detail, "numOfCranes");
    const std::vector<double> val = zevud::GetDoubles(detail, "val");
    // Record of the plate detail: 25 values, the ranges x and tau at 14 and
    // 18, the utilisations x and tau at 19 and 22, the governing one at 23.
    auto record = [&](int p) { return static_cast<size_t>(2 * (p * entries + 0)) * 25; };
    ASSERT_LT(record(std::max(tau, sx)) + 24, val.size());
    const double* t = &val[record(tau)];
    const double* s = &val[record(sx)];
    // Both points lie at one place: each takes its own stress type's
    // category and the other point's for the other range (normal and shear
    // ranges together, EN 1993-1-9 (8.3)), so their normal terms agree.
    EXPECT_DOUBLE_EQ(t[19], s[19]);
    ASSERT_GT(t[18], 1.0);
    ASSERT_GT(t[22], 0.0);
    EXPECT_GE(t[23], t[22]);
    ASSERT_GT(s[14], 1.0);
    ASSERT_GT(s[19], 0.0);
    EXPECT_NEAR((t[22] / t[18]) / (s[19] / s[14]), 160.0 / 100.0, 1e-6);

    const Table* fatigue = Summary("Ermüdung", "");
    ASSERT_NE(fatigue, nullptr);
    bool found = false;
    std::string group;
    for (const rtftest::Row& r : *fatigue) {
        if (!r.cells[0].empty()) group = r.cells[0];
        if (group == "Stegansatz (Tau)" && r.cells[1] == "Ausn.") {
            found = true;
            EXPECT_NEAR(Number(r.cells[2]), t[23], 0.0051);
        }
    }
    EXPECT_TRUE(found);
}
