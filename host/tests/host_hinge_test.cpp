// Hinges calculated through the host program: a hinge acts at its node only,
// so one placed at a distance from its node is refused by name; a hinge that
// makes the member movable is refused by the analysis with the hinge named and
// the position unchanged; valid hinges give the support reactions of statics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/tests/host_scratch.h"
#include "platform/zevud/zevud.h"
#include "testsupport/host_calc.h"

namespace fs = std::filesystem;

namespace {

using host_test::CollectExports;
using host_test::Replaced;

std::string ReplaceAll(std::string text, const std::string& what, const std::string& by) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// The whole element "<field_n ...>...</field_n>".
std::string FieldBlock(const std::string& text, int n) {
    const std::string open = "<field_" + std::to_string(n) + " ", close = "</field_" + std::to_string(n) + ">";
    const size_t a = text.find(open), b = text.find(close);
    EXPECT_NE(a, std::string::npos) << open;
    EXPECT_NE(b, std::string::npos) << close;
    if (a == std::string::npos || b == std::string::npos) return {};
    return text.substr(a, b + close.size() - a);
}

// The field's support without any restraint: a free node.
std::string FreeNode(std::string field) {
    const size_t a = field.find("<support "), b = field.find('>', a);
    EXPECT_NE(a, std::string::npos);
    if (a == std::string::npos || b == std::string::npos) return field;
    std::string tag = field.substr(a, b - a);
    for (const char* k : {"cx", "cy", "cz", "cmx", "cmy", "cmz", "cwoelb"})
        tag = ReplaceAll(tag, std::string(" ") + k + "=\"-1\"", std::string(" ") + k + "=\"0\"");
    return field.replace(a, b - a, tag);
}

// One hinge record; releases in the order Vx, Vy, Vz, Mx, My, Mz, Mw.
std::string Hinge(int node, const std::string& offset, const std::string& released) {
    std::string g = "<gelenke numOfGelenke=\"1\"><gelenk_0 desc=\"G\" node=\"" + std::to_string(node) +
                    "\" offset=\"" + offset + "\"";
    for (const char* k : {"Vx", "Vy", "Vz", "Mx", "My", "Mz", "Mw"})
        g += std::string(" ") + k + "=\"" + (released == k ? "1" : "0") + "\"";
    return g + " /></gelenke>";
}

class HostHinge : public test_support::HostCalcTest {
protected:
    void SetUp() override {
        SetUpScratch("host_hinge");
        single_ = test_support::ReadFileBytes(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Einfeldtraeger.vkx");
        continuous_ =
            test_support::ReadFileBytes(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Durchlauftraeger_Kragarm.vkx");
        ASSERT_FALSE(single_.empty());
        ASSERT_FALSE(continuous_.empty());
    }
    static std::string WithHinge(const std::string& t, const std::string& hinge) {
        return Replaced(t, "<gelenke numOfGelenke=\"0\" />", hinge);
    }
    // Einfeldtraeger (IPE 300, 6 m between forks) with a free node at midspan.
    std::string SingleSplitAtMidspan() const {
        const std::string f1 = FieldBlock(single_, 1);
        const std::string free = FreeNode(Replaced(f1, "<field_1 length=\"6\">", "<field_1 length=\"3\">"));
        const std::string end =
            ReplaceAll(Replaced(f1, "<field_1 length=\"6\">", "<field_2 length=\"3\">"), "</field_1>", "</field_2>");
        std::string t = Replaced(single_, f1, free + "\n" + end);
        return Replaced(t, "numOfFields=\"2\"", "numOfFields=\"3\"");
    }
    // Durchlauftraeger_Kragarm (spans 5 m + 5 m, cantilever 1.5 m, g = 4 and
    // q = 6 kN/m over 11.5 m) without its cantilever: two spans, loads 10 m.
    std::string TwoSpans() const {
        std::string t = Replaced(continuous_, FieldBlock(continuous_, 3), "");
        t = Replaced(t, "numOfFields=\"4\"", "numOfFields=\"3\"");
        return ReplaceAll(t, "length=\"11.5\"", "length=\"10\"");
    }
    // Field 2 of t split at a from its start: a free node there.
    static std::string SplitField2(const std::string& t, const std::string& a, const std::string& rest) {
        const std::string f2 = FieldBlock(t, 2);
        const std::string free = FreeNode(Replaced(f2, "<field_2 length=\"5\">", "<field_2 length=\"" + a + "\">"));
        const std::string end = ReplaceAll(Replaced(f2, "<field_2 length=\"5\">", "<field_3 length=\"" + rest + "\">"),
                                           "</field_2>", "</field_3>");
        return Replaced(t, f2, free + "\n" + end);
    }
    test_support::HostCalcRun CalcText(const std::string& text) {
        file_ = Work("Pos.vkx");
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
        return Calc(file_);
    }
    std::map<std::string, double> Exports() const {
        std::map<std::string, double> ex;
        ZVDOC doc = ZEVUD_OpenDocQuiet(file_.string().c_str());
        if (!doc) return ex;
        CollectExports(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "exports"), ex);
        ZEVUD_CloseDoc(doc);
        return ex;
    }
    std::string single_, continuous_;
    fs::path file_;
};

}  // namespace

// Refused before the analysis or by it: exit 1, the hinge named, the
// position's bytes unchanged, and no utilisation printed.
TEST_F(HostHinge, HingesTheProgramCannotCalculateAreRefusedByName) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        // The record's "1" releases the moment (the grid's check box under
        // "Freiheitsgrade"). Placed 3 m from node 1 it acted at the fork
        // support, where the moment is zero anyway: 0.337 / 0.565 as without it.
        // The input check names it before the analysis would.
        {"moment hinge 3 m from its node",
         [&] { return WithHinge(single_, Hinge(0, "3", "My")); },
         {"Kapitel 'Gelenke': Gelenk 1 liegt 3.000 m neben dem Knoten 1"}},
        {"moment hinge 1 mm before its node",
         [&] { return WithHinge(continuous_, Hinge(2, "-0.001", "My")); },
         {"Kapitel 'Gelenke': Gelenk 1 liegt -0.001 m neben dem Knoten 3"}},
        // A node at midspan with a moment hinge between two forks: a
        // mechanism, solved into numbers before (a pivot of rounding noise).
        {"moment hinge My at midspan",
         [&] { return WithHinge(SingleSplitAtMidspan(), Hinge(1, "0", "My")); },
         {"Das System ist verschieblich: die Steifigkeitsmatrix ist singulär",
          "Gelenk 1 am Knoten 2 (x = 3.000 m, gelöst: My)", "Gleichungssystem instabil im LK 1"}},
        {"moment hinge Mz at midspan",
         [&] { return WithHinge(SingleSplitAtMidspan(), Hinge(1, "0", "Mz")); },
         {"Gelenk 1 am Knoten 2 (x = 3.000 m, gelöst: Mz)"}},
        // A moment hinge at the cantilever's root: the cantilever turns
        // freely about the support.
        {"moment hinge at the root of the cantilever",
         [&] { return WithHinge(continuous_, Hinge(2, "0", "My")); },
         {"Gelenk 1 am Knoten 3 (x = 10.000 m, gelöst: My)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.text();
        const test_support::HostCalcRun r = CalcText(before);
        EXPECT_EQ(r.code, host::ExitCalcFailed) << r.all();
        for (const std::string& part : c.says) EXPECT_NE(r.all().find(part), std::string::npos) << part << "\n" << r.all();
        EXPECT_EQ(r.all().find("Ausnutzung"), std::string::npos) << r.all();
        EXPECT_NE(r.all().find("bleibt unverändert"), std::string::npos) << r.all();
        EXPECT_EQ(test_support::ReadFileBytes(file_), before);
        // The singular system is said once, not per combination.
        const size_t first = r.all().find("Das System ist verschieblich");
        if (first != std::string::npos) {
            EXPECT_EQ(r.all().find("Das System ist verschieblich", first + 1), std::string::npos) << r.all();
        }
    }
}

// Valid hinges against statics, by the characteristic support reactions of
// each action (exports "A<k>_Az_EW1_c" of action 1, g = 4 kN/m, and
// "A<k>_maxAz_EW2_c" / "A<k>_minAz_EW2_c" of action 2, q = 6 kN/m span by
// span):
// - two spans 2 x 5 m, moment hinge over the inner support: two simple spans,
//   R = qL/2, qL, qL/2 = 10, 20, 10 kN (g) and 15, 30, 15 kN (q); the
//   continuous beam would give 3/8 qL = 7.5 kN at the ends;
// - Gerber beam, hinge 1 m into span 2: suspended part 4 m: 2q to the end
//   support; R(5)·5 = q·6·3 + 2q·6 → R(5) = 6q, R(0) = 6q + 2q − 6q = 2q:
//   8, 24, 8 kN (g); q by fields below;
// - the example's cantilever kept, hinge 2 m into span 2: part 7..11.5 m on
//   the hinge and the support at 10 m: R(10)·3 = 4.5q·2.25 → R(10) = 3.375q,
//   hinge force 1.125q; R(5)·5 = 7q·3.5 + 1.125q·7 → R(5) = 6.475q,
//   R(0) = 8.125q − 6.475q = 1.65q: 6.6, 25.9, 13.5 kN (g).
TEST_F(HostHinge, ValidHingesGiveTheReactionsOfStatics) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
        std::map<std::string, double> reactions;
    };
    const std::vector<Case> cases = {
        {"two spans, hinge over the inner support",
         [&] { return WithHinge(TwoSpans(), Hinge(1, "0", "My")); },
         {{"A1_Az_EW1_c", 10}, {"A2_Az_EW1_c", 20}, {"A3_Az_EW1_c", 10},
          {"A1_maxAz_EW2_c", 15}, {"A2_maxAz_EW2_c", 30}, {"A3_maxAz_EW2_c", 15},
          // q on one span only: nothing reaches the other span's end support
          // (the continuous beam would lift it), qL/2 the inner one.
          {"A1_minAz_EW2_c", 0}, {"A3_minAz_EW2_c", 0}, {"A2_minAz_EW2_c", 15}}},
        {"Gerber beam, hinge 1 m into span 2",
         [&] {
             std::string t = SplitField2(TwoSpans(), "1", "4");
             t = Replaced(t, "numOfFields=\"3\"", "numOfFields=\"4\"");
             return WithHinge(t, Hinge(2, "0", "My"));
         },
         {{"A1_Az_EW1_c", 8}, {"A2_Az_EW1_c", 24}, {"A4_Az_EW1_c", 8},
          // q field by field: on span 1 alone R(0) = qL/2 = 15; on the 1 m
          // overhang and the suspended part R(0)·5 = −(q·1·0.5 + 2q·1) → −3,
          // on the overhang alone R(5) = q·1·5.5/5 = 6.6; all: 36 and 2q = 12.
          {"A1_maxAz_EW2_c", 15}, {"A1_minAz_EW2_c", -3}, {"A2_minAz_EW2_c", 6.6}, {"A2_maxAz_EW2_c", 36},
          {"A4_maxAz_EW2_c", 12}}},
        {"hinge in the span next to the cantilever",
         [&] {
             const std::string cantilever = FieldBlock(continuous_, 3);
             std::string t = Replaced(continuous_, cantilever, "");
             t = SplitField2(t, "2", "3");
             const std::string moved =
                 ReplaceAll(ReplaceAll(cantilever, "<field_3 ", "<field_4 "), "</field_3>", "</field_4>");
             t = Replaced(t, "</field_3>", "</field_3>\n" + moved);
             t = Replaced(t, "numOfFields=\"4\"", "numOfFields=\"5\"");
             return WithHinge(t, Hinge(2, "0", "My"));
         },
         {{"A1_Az_EW1_c", 6.6}, {"A2_Az_EW1_c", 25.9}, {"A4_Az_EW1_c", 13.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::HostCalcRun r = CalcText(c.text());
        EXPECT_EQ(r.code, host::ExitOk) << r.all();
        const std::map<std::string, double> ex = Exports();
        for (const auto& [name, value] : c.reactions) {
            const auto it = ex.find(name);
            ASSERT_NE(it, ex.end()) << name;
            EXPECT_NEAR(it->second, value, 1e-4 * std::max(1.0, std::fabs(value))) << name;
        }
    }
}
