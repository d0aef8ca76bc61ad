// What the tests that run the host program as a process share: a scratch
// folder per test (work/ for positions, io/ for what the process prints,
// registry/ for its settings), kept when the test failed so that it can be
// looked at, and the helpers for files and shell words.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <system_error>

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

// The number after "<label>: max. Ausnutzung " in the console, -1 without.
inline double Utilisation(const std::string& out, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(label + ": max\\. Ausnutzung ([0-9.]+)"))) return -1.0;
    return std::stod(m[1].str());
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
