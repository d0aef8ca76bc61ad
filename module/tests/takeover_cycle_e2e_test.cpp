// Take-overs that feed on themselves, calculated through the installed host
// program: a girder that takes its own support reaction over (under its own
// name), and positions that take over from each other in a cycle of two or
// three. Each is refused before anything is calculated, with the chain
// named, every time it is calculated, and its file stays as it was: its
// results cannot depend on how often it or its sources were calculated.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/LoadTakeOver.h"
#include "moddata_fixture.h"
#include "testsupport/host_calc.h"

namespace {

using namespace moddatatest;
using test_support::ReadFileBytes;

void WriteGirder(const fs::path& file, const std::vector<std::string>& sources) {
    std::error_code ec;
    fs::remove(file, ec);
    ZVDOC doc = ZEVUD_CreateDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        d.m_hDoc = doc;
        MakeBeam(d, {5.0}, 9.0, 12.0);
        for (const std::string& source : sources) {
            auto rec = std::make_unique<LUData>();
            rec->m_strPosition = source;
            rec->m_strAuflager = "Auflager 2";
            rec->m_iEinwModus = 1;
            rec->m_xa.SetValue(2.5);
            d.TakeOvers().m_records.push_back(std::move(rec));
        }
        d.TakeOvers().SetOwner(&d);
        d.WriteData(doc);
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
}

class TakeOverCycle : public test_support::HostCalcTest {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override { SetUpScratch("takeover_cycle", false); }
    winsys::ScopedRecordingSink sink;
};

TEST_F(TakeOverCycle, SelfReferenceAndCyclesAreRefusedNamingTheChainEveryTime) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> positions;  // name, its sources
        const char* calculated;
        const char* chain;
    } cases[] = {
        {"itself", {{"selbst", {"selbst"}}}, "selbst", "(Pos. selbst → selbst)"},
        {"cycle of two", {{"a", {"b"}}, {"b", {"a"}}}, "a", "(Pos. a → b → a)"},
        {"cycle of two, the other", {{"a", {"b"}}, {"b", {"a"}}}, "b", "(Pos. b → a → b)"},
        {"cycle of three", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}, "a", "(Pos. a → b → c → a)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, sources] : c.positions) WriteGirder(dir_ / (name + ".vkx"), sources);
        const fs::path file = dir_ / (std::string(c.calculated) + ".vkx");
        const std::string before = ReadFileBytes(file);
        for (int run = 0; run < 3; ++run) {
            const test_support::HostCalcRun r = Calc(file);
            EXPECT_EQ(r.code, 1) << r.all();
            EXPECT_NE(r.all().find(std::string("führt im Kreis zurück ") + c.chain), std::string::npos) << r.all();
            EXPECT_EQ(r.all().find("erfüllt"), std::string::npos) << r.all();
            EXPECT_EQ(ReadFileBytes(file), before) << "run " << run;
        }
    }
}

// Positions in two folders joined by symbolic links: each source's own
// sources lie beside the source file itself, as that position's own
// calculation finds them, not beside the link. A cycle through a link is
// refused with its chain every time; the mirror case, whose chain leads
// into another folder's position of the same name, is no cycle and is
// calculated.
TEST_F(TakeOverCycle, SourcesOfALinkedSourceLieBesideTheFileItself) {
    const fs::path p = dir_ / "p", q = dir_ / "q";
    fs::create_directories(p);
    fs::create_directories(q);
    {
        SCOPED_TRACE("cycle a → b → c → a through links");
        WriteGirder(p / "a.vkx", {"b"});
        WriteGirder(q / "b.vkx", {"c"});
        WriteGirder(q / "c.vkx", {"a"});
        fs::create_symlink(q / "b.vkx", p / "b.vkx");
        fs::create_symlink(p / "a.vkx", q / "a.vkx");
        const std::string before = ReadFileBytes(p / "a.vkx");
        for (int run = 0; run < 3; ++run) {
            const test_support::HostCalcRun r = Calc(p / "a.vkx");
            EXPECT_EQ(r.code, 1) << r.all();
            EXPECT_NE(r.all().find("führt im Kreis zurück (Pos. a → b → c → a)"), std::string::npos) << r.all();
            EXPECT_EQ(r.all().find("erfüllt"), std::string::npos) << r.all();
            EXPECT_EQ(ReadFileBytes(p / "a.vkx"), before) << "run " << run;
        }
    }
    for (const fs::path& f : {p / "a.vkx", p / "b.vkx", q / "a.vkx", q / "b.vkx", q / "c.vkx"}) fs::remove(f);
    {
        SCOPED_TRACE("a → x → (another) a: no cycle");
        WriteGirder(p / "a.vkx", {"x"});
        WriteGirder(q / "x.vkx", {"a"});
        WriteGirder(q / "a.vkx", {});
        fs::create_symlink(q / "x.vkx", p / "x.vkx");
        for (const fs::path& f : {q / "a.vkx", q / "x.vkx", p / "a.vkx"}) {
            const test_support::HostCalcRun r = Calc(f);
            // Calculated (its design may fail under the summed loads: 4),
            // never refused (1).
            EXPECT_TRUE(r.code == 0 || r.code == 4) << f << "\n" << r.all();
            EXPECT_EQ(r.all().find("Kreis"), std::string::npos) << r.all();
        }
    }
}

// A chain of take-overs without a cycle: up to 64 positions (the position
// itself included) it is followed; one position more and it is refused as
// too long, never as a cycle.
TEST_F(TakeOverCycle, ChainsLongerThan64PositionsAreRefusedAsTooLong) {
    struct Case {
        int positions;  // p0 (calculated) takes over from p1, ... up to p<positions - 1>
        bool refused;
    } cases[] = {{64, false}, {65, true}, {70, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions);
        const fs::path chain = dir_ / ("chain" + std::to_string(c.positions));
        fs::create_directories(chain);
        for (int i = 0; i < c.positions; ++i) {
            std::vector<std::string> sources;
            if (i + 1 < c.positions) sources.push_back("p" + std::to_string(i + 1));
            WriteGirder(chain / ("p" + std::to_string(i) + ".vkx"), sources);
        }
        const test_support::HostCalcRun r = Calc(chain / "p0.vkx");
        EXPECT_EQ(r.all().find("Kreis"), std::string::npos) << r.all();
        if (c.refused) {
            EXPECT_EQ(r.code, 1) << r.all();
            EXPECT_NE(r.all().find("länger als 64 Positionen"), std::string::npos) << r.all();
            EXPECT_NE(r.all().find("(Pos. p0 → p1 → p2 → … → p63 → p64)"), std::string::npos) << r.all();
            EXPECT_EQ(r.all().find("erfüllt"), std::string::npos) << r.all();
        } else {
            EXPECT_EQ(r.all().find("länger als"), std::string::npos) << r.all();
        }
    }
}

}  // namespace
