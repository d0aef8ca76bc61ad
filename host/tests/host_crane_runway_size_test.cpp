// A crane runway's results at the cost of the runway, not of its crane
// positions, through `velor2005 calc`: the curves by crane position are
// stored packed (no plain "data" below a "Kranstellung" level) and read back
// by the next calculation as they were; a second `calc` of the unchanged,
// calculated position calculates nothing and says so, and leaves the report
// and the position's file in place untouched; a report that went missing is written again without a
// calculation. A member's second calculation says the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "host/Host.h"
#include "host/tests/host_run.h"
#include "host/tests/host_scratch.h"
#include "platform/winsys/winsys.h"

namespace fs = std::filesystem;

namespace {

using host_test::ReadAll;
using host_test::RunHost;
using host_test::WriteAll;

const char* const kNothing = "es wurde nichts berechnet";

class HostCraneRunwaySize : public host_test::HostScratch {
protected:
    void SetUp() override { SetUpScratch("crane_runway_size"); }
};

// Counts the occurrences of what in text.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(HostCraneRunwaySize, SecondCalcOfAnUnchangedRunwayCalculatesNothingAndKeepsItsReport) {
    const fs::path pos = Work("Kran.vkx");
    const fs::path rtf = Work("Kran.rtf");
    WriteAll(pos, host_test::Example("Kranbahntraeger.vkx"));

    const host_test::HostRun first = RunHost({"calc", pos.string()});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_EQ(first.out.find(kNothing), std::string::npos);
    ASSERT_TRUE(fs::exists(rtf));
    const std::string calculated = ReadAll(pos);
    // The curves by crane position are packed; the envelopes stay plain.
    EXPECT_GT(Occurrences(calculated, "dataZ=\""), 100u);
    const size_t level = calculated.find("title=\"Kranstellung\"");
    ASSERT_NE(level, std::string::npos);
    EXPECT_GT(Occurrences(calculated, " data=\""), 0u);
    // The result tables are stored packed by the document ("#z" texts), and
    // so is the input fingerprint beside them: a version that cannot unpack
    // them cannot read the fingerprint either and takes the results as stale.
    EXPECT_GT(Occurrences(calculated, " val=\"#z"), 5u);
    EXPECT_EQ(Occurrences(calculated, "input_fingerprint=\"#z16:"), 1u);

    const winsys::FileIdentity report = winsys::IdentityOf(rtf.string());
    const winsys::FileIdentity position = winsys::IdentityOf(pos.string());
    const std::string reportBytes = ReadAll(rtf);
    const host_test::HostRun second = RunHost({"calc", pos.string()});
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    EXPECT_NE(second.out.find(kNothing), std::string::npos) << second.out;
    // The same verdict and summary as the calculation's.
    EXPECT_NE(second.out.find("Ergebnis: alle Nachweise erfüllt"), std::string::npos) << second.out;
    // The report stays the file it was: not written again.
    EXPECT_TRUE(winsys::IdentityOf(rtf.string()) == report);
    EXPECT_EQ(ReadAll(rtf), reportBytes);
    // The position keeps its results (the packed curves read back and
    // written as they were).
    const std::string kept = ReadAll(pos);
    EXPECT_EQ(Occurrences(kept, "dataZ=\""), Occurrences(calculated, "dataZ=\""));
    // Nothing was calculated and nothing changed: the position is not
    // written again either (the file a long runway's results fill is tens
    // of megabytes), it stays the very file with its very bytes.
    EXPECT_TRUE(winsys::IdentityOf(pos.string()) == position);
    EXPECT_EQ(kept, calculated);

    // A report that went missing is written again, still without a
    // calculation, and is the report of the same results.
    fs::remove(rtf);
    const host_test::HostRun third = RunHost({"calc", pos.string()});
    ASSERT_EQ(third.code, 0) << third.out << third.err;
    EXPECT_NE(third.out.find(kNothing), std::string::npos) << third.out;
    ASSERT_TRUE(fs::exists(rtf));
    EXPECT_EQ(fs::file_size(rtf), reportBytes.size());

    // Changed input is calculated again.
    std::string changed = ReadAll(pos);
    const std::string from = "craneAddLoad=\"0\"";
    ASSERT_NE(changed.find(from), std::string::npos);
    changed.replace(changed.find(from), from.size(), "craneAddLoad=\"0.1\"");
    WriteAll(pos, changed);
    const host_test::HostRun fourth = RunHost({"calc", pos.string()});
    EXPECT_EQ(fourth.out.find(kNothing), std::string::npos) << fourth.out;
}

TEST_F(HostCraneRunwaySize, SecondCalcOfAnUnchangedMemberSaysItCalculatedNothing) {
    const fs::path pos = Work("Einfeld.vkx");
    WriteAll(pos, host_test::Example("Einfeldtraeger.vkx"));
    const host_test::HostRun first = RunHost({"calc", pos.string()});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_EQ(first.out.find(kNothing), std::string::npos);
    const host_test::HostRun second = RunHost({"calc", pos.string()});
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    EXPECT_NE(second.out.find(kNothing), std::string::npos) << second.out;
}

}  // namespace

// Results stored by a version that calculated by other rules (a mended
// check, such as the yield strength of thick plates) are no results of the
// position's input as this version calculates it: `calc` calculates such a
// position again, though its input is unchanged. The calculation says under
// which rules it stored its results ("calcRules" beside the input
// fingerprint); a position without the stamp (an earlier version's) or with
// another is calculated again, and afterwards an unchanged one is not.
TEST_F(HostCraneRunwaySize, ResultsOfEarlierCalculationRulesAreCalculatedAgain) {
    for (const char* example : {"Einfeldtraeger.vkx", "Kranbahntraeger.vkx"}) {
        for (const char* stamp : {"none", "older"}) {
            SCOPED_TRACE(std::string(example) + ", " + stamp);
            const fs::path pos = Work(std::string(stamp) + "_" + example);
            WriteAll(pos, host_test::Example(example));
            const host_test::HostRun first = RunHost({"calc", pos.string()});
            ASSERT_NE(first.code, host::ExitCalcFailed) << first.out << first.err;
            std::string text = ReadAll(pos);
            const std::regex rules(" calcRules=\"[0-9]+\"");
            ASSERT_TRUE(std::regex_search(text, rules)) << "no stamp beside the results";
            text = std::regex_replace(text, rules, std::string(stamp) == "none" ? "" : " calcRules=\"1\"");
            WriteAll(pos, text);
            const host_test::HostRun again = RunHost({"calc", pos.string()});
            EXPECT_EQ(again.code, first.code) << again.out << again.err;
            EXPECT_EQ(again.out.find(kNothing), std::string::npos) << again.out;
            const host_test::HostRun unchanged = RunHost({"calc", pos.string()});
            EXPECT_NE(unchanged.out.find(kNothing), std::string::npos) << unchanged.out;
        }
    }
}
