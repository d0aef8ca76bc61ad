// What the tests that run the host program as a process share: a scratch
// folder per test (work/ for positions, io/ for what the process prints,
// registry/ for its settings), kept when the test failed so that it can be
// looked at, and the helpers for files and shell words.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "host/tests/host_run.h"
#include "platform/zevud/zevud.h"
#include "testsupport/host_calc.h"
#include "testsupport/host_process.h"

namespace host_test {

// The values a calculated position exports, by name ("A1_Az_EW1_c" ...).
inline void CollectExports(ZVELEM e, std::map<std::string, double>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetElementName(c) == "value") out[zevud::GetString(c, "varName")] = ZEVUD_GetDouble(c, "val");
        CollectExports(c, out);
    }
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Replaces the first occurrence of from; the test fails when there is none.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Replaces every occurrence of from; the test fails when there is none.
inline std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

// A load record "load_<k>" of the position document in load case lc (kind
// ltype, direction 0 x, 1 y, 2 z, at offset over length from node 0), its
// values as the document writes them.
inline std::string LoadRecord(int k, int lc, int ltype, int direction, const std::string& offset,
                              const std::string& length, const std::string& val0, const std::string& val1 = "0") {
    const std::string n = std::to_string(k), c = std::to_string(lc);
    return "<load_" + n + " lc=\"" + c + "\" LCGen=\"" + c + "\" desc=\"L" + n + "\" ltype=\"" +
           std::to_string(ltype) + "\" node=\"0\" direction=\"" + std::to_string(direction) +
           "\" bHasDirection=\"0\" offset=\"" + offset + "\" length=\"" + length +
           "\" ey=\"0\" ez=\"0\" val0=\"" + val0 + "\" val1=\"" + val1 +
           "\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\" />";
}

// The example member's two loads replaced by the records given.
inline std::string WithLoads(std::string text, const std::vector<std::string>& records) {
    const size_t a = text.find("<loads numOfLoads=\"2\">"), b = text.find("</loads>");
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    if (a == std::string::npos || b == std::string::npos) return text;
    std::string loads = "<loads numOfLoads=\"" + std::to_string(records.size()) + "\">";
    for (const std::string& r : records) loads += r;
    text.replace(a, b - a, loads);
    return text;
}

// The imperfection settings replaced: kind 0 (psiY, psiZ in %) or 1 (v0, w0
// in cm), given per direction.
inline std::string WithImperfection(std::string text, int kind, const std::string& first, const std::string& second) {
    const size_t v = text.find("<vorvSettings "), e = text.find("/>", v);
    EXPECT_NE(v, std::string::npos);
    if (v == std::string::npos) return text;
    const bool sway = kind == 0;
    text.replace(v, e - v,
                 "<vorvSettings vorvType=\"" + std::to_string(kind) +
                     "\" psiDirekt=\"0\" w0Direkt=\"0\" ausmitteDirekt=\"0\" psiY=\"" + (sway ? first : "0") +
                     "\" psiZ=\"" + (sway ? second : "0") + "\" psiGlobal=\"0\" v0=\"" + (sway ? "0" : first) +
                     "\" w0=\"" + (sway ? "0" : second) +
                     "\" wGlobal=\"0\" ausmitte=\"0\" ausmitteGlobal=\"0\" ausmitteKnoten=\"0\" ");
    return text;
}

// Restraints of a support record: every one fixed, or none.
inline const std::string kSupportFixed =
    "cx=\"-1\" cy=\"-1\" cz=\"-1\" cmx=\"-1\" cmy=\"-1\" cmz=\"-1\" cwoelb=\"-1\"";
inline const std::string kSupportFree = "cx=\"0\" cy=\"0\" cz=\"0\" cmx=\"0\" cmy=\"0\" cmz=\"0\" cwoelb=\"0\"";

// The example member's fork supports at its start and its end given other
// restraints (kSupportFixed, kSupportFree); an empty text keeps the one
// shipped.
inline std::string WithEndSupports(std::string text, const std::string& start, const std::string& end) {
    const std::string shippedStart = "cx=\"-1\" cy=\"-1\" cz=\"-1\" cmx=\"-1\" cmy=\"0\" cmz=\"0\" cwoelb=\"0\"";
    const std::string shippedEnd = "cx=\"0\" cy=\"-1\" cz=\"-1\" cmx=\"-1\" cmy=\"0\" cmz=\"0\" cwoelb=\"0\"";
    if (!start.empty()) text = Replaced(text, "<support " + shippedStart + " node=\"0\" ", "<support " + start + " node=\"0\" ");
    if (!end.empty()) text = Replaced(text, "<support " + shippedEnd + " node=\"0\" ", "<support " + end + " node=\"0\" ");
    return text;
}

// The example's one span split into two of `first` and `second` m: its
// field record twice, the second one renamed, one field more counted. The
// first field's record passes through alterFirst when one is given (to give
// its support other restraints).
inline std::string WithSpanSplit(std::string text, const std::string& first, const std::string& second,
                                 const std::function<std::string(std::string)>& alterFirst = nullptr) {
    const std::string open = "<field_1 length=\"6\">", close = "</field_1>";
    const size_t a = text.find(open), b = text.find(close);
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    if (a == std::string::npos || b == std::string::npos) return text;
    const std::string field = text.substr(a, b + close.size() - a);
    std::string one = Replaced(field, open, "<field_1 length=\"" + first + "\">");
    if (alterFirst) one = alterFirst(one);
    const std::string two =
        Replaced(Replaced(field, open, "<field_2 length=\"" + second + "\">"), close, "</field_2>");
    text.replace(a, field.size(), one + "\n" + two);
    return Replaced(text, "numOfFields=\"2\"", "numOfFields=\"3\"");
}

// The number after "<label>: max. Ausnutzung " in the console, -1 without.
inline double Utilisation(const std::string& out, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(label + ": max\\. Ausnutzung ([0-9.]+)"))) return -1.0;
    return std::stod(m[1].str());
}

// The demanded bow's slenderness as the verdict says it: lambda_LT,
// alpha_cr and My,Ed (kNm) of "lambda_LT = .. aus alpha_cr = .. der
// maßgebenden Kombination LK n, My,Ed = .. kNm"; false without the line.
struct BowSlenderness {
    double lambda = 0.0, alphaCr = 0.0, myEd = 0.0;
};
inline bool ReadBowSlenderness(const std::string& out, BowSlenderness& b) {
    std::smatch m;
    if (!std::regex_search(out, m,
                           std::regex("lambda_LT = ([0-9.]+) aus alpha_cr = ([0-9.]+) der maßgebenden Kombination LK "
                                      "[0-9]+, My,Ed = ([0-9.]+) kNm")))
        return false;
    b = {std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str())};
    return true;
}

inline std::string Quoted(const std::string& word) { return test_support::ShellQuote(word); }

// The bytes of an example position of the source tree.
inline std::string Example(const std::string& name) {
    return ReadAll(std::filesystem::path(RIGEL_SOURCE_DIR) / "examples" / name);
}

// RIGEL_TEST_TMP/<prefix>_<pid>_<test>, made afresh by SetUpScratch: the
// shared fixture of the tests that calculate through the host program.
using HostScratch = test_support::HostCalcTest;

}  // namespace host_test
