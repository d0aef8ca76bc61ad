// A position that another program saves anew, replaces or deletes while it
// is calculated is never overwritten: the calculation saves nothing (no
// position, report or error protocol of the old content), says so and ends
// with exit 1. The other program acts at a fixed point of the run: when the
// calculation shows its first message (the plausibility check's warning of
// a load beyond the span, which a run without a user answers with "Ja"), so
// that every run meets it the same way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/tests/host_scratch.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/zevud.h"

namespace fs = std::filesystem;

namespace {

using host_test::Example;
using host_test::HostRun;
using host_test::ReadAll;
using host_test::RunHost;
using host_test::WriteAll;

// Runs `act` once, at the first message of the calculation, and answers
// every message as a run without a user does.
class ActingSink : public winsys::MessageSink {
public:
    explicit ActingSink(std::function<void()> act) : act_(std::move(act)), previous_(winsys::SetMessageSink(this)) {}
    ~ActingSink() override { winsys::SetMessageSink(previous_); }
    ActingSink(const ActingSink&) = delete;
    ActingSink& operator=(const ActingSink&) = delete;
    int Show(const winsys::Message& m) override {
        texts.push_back(m.text);
        if (act_) {
            auto act = std::move(act_);
            act_ = nullptr;
            act();
        }
        return winsys::BatchAnswer(m);
    }
    std::vector<std::string> texts;

private:
    std::function<void()> act_;
    winsys::MessageSink* previous_;
};

class ChangedPosition : public host_test::HostScratch {
protected:
    void SetUp() override { SetUpScratch("host_changed"); }

    // The example (IPE 300, 6 m) with its imposed load 0.5 m longer than the
    // span: the plausibility check warns, and the run without a user goes on.
    fs::path Position(const std::string& name) {
        const fs::path file = Work(name);
        WriteAll(file, host_test::Replaced(Example("Einfeldtraeger.vkx"),
                                           "desc=\"Nutzlast\" ltype=\"0\" node=\"0\" direction=\"2\" "
                                           "bHasDirection=\"0\" offset=\"0\" length=\"6\"",
                                           "desc=\"Nutzlast\" ltype=\"0\" node=\"0\" direction=\"2\" "
                                           "bHasDirection=\"0\" offset=\"0\" length=\"6.5\""));
        return file;
    }

    // The names in the work folder.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ / "work")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

constexpr const char* kNewContent = "<?xml version=\"1.0\"?>\n<root progname=\"RIGEL\" note=\"neu gespeichert\"/>\n";

}  // namespace

// Saved anew under the name by a rename, rewritten in place (the same
// size and file), deleted: the new state is kept byte for byte, nothing of
// the old content is written beside it, exit 1 with the message.
TEST_F(ChangedPosition, APositionChangedDuringTheCalculationIsNotOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> act;
        bool exists;  // the file is there afterwards
    } cases[] = {
        {"renamed over",
         [](const fs::path& f) {
             WriteAll(f.string() + ".neu", kNewContent);
             fs::rename(f.string() + ".neu", f);
         },
         true},
        {"rewritten in place, same length",
         [](const fs::path& f) {
             std::string bytes = ReadAll(f);
             const size_t at = bytes.find("Nutzlast");
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 8, "NUTZLAST");
             // Truncated and written again: the same file (inode) and size.
             WriteAll(f, bytes);
         },
         true},
        {"deleted", [](const fs::path& f) { fs::remove(f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Position("pos.vkx");
        const std::vector<std::string> before = Names();
        std::string after;
        HostRun r;
        {
            ActingSink sink([&] {
                c.act(file);
                if (c.exists) after = ReadAll(file);
            });
            r = RunHost({"calc", file.string()});
            ASSERT_FALSE(sink.texts.empty()) << "the calculation said nothing: " << r.err;
            EXPECT_NE(sink.texts.front().find("reicht über das System hinaus"), std::string::npos) << sink.texts.front();
        }
        EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
        EXPECT_NE(r.err.find("Die Position wurde während der Berechnung geändert; "), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(file), c.exists);
        if (c.exists) EXPECT_EQ(ReadAll(file), after);
        // No report, error protocol, lock or temporary file of the old content.
        std::vector<std::string> expected = before;
        if (!c.exists) expected.erase(std::find(expected.begin(), expected.end(), "pos.vkx"));
        EXPECT_EQ(Names(), expected);
        fs::remove_all(dir_ / "work");
        fs::create_directories(dir_ / "work");
    }
}

// Rewritten in place by a program that opened the position during the
// calculation and writes its bytes only after calc has looked at the file a
// last time (once in 771 such rewrites the bytes came at the save, 75.9 ms
// into a run of 77.4 ms, and were lost with the old file): the program
// still holds the file open for writing when the save takes it out of its
// place, so calc puts it back, saves nothing and ends with exit 1; the
// rewrite lands in the position's file.
TEST_F(ChangedPosition, ARewriteOfAProgramHoldingThePositionOpenIsNotLost) {
    const fs::path file = Position("pos.vkx");
    const std::vector<std::string> before = Names();
    std::string bytes = ReadAll(file);
    const size_t at = bytes.find("Nutzlast");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 8, "NUTZLAST");
    int fd = -1;
    HostRun r;
    {
        ActingSink sink([&] { fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC); });
        r = RunHost({"calc", file.string()});
        ASSERT_FALSE(sink.texts.empty()) << r.err;
    }
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    EXPECT_NE(r.err.find("Die Position wurde während der Berechnung geändert; die Datei ist in einem anderen "
                         "Programm zum Schreiben geöffnet. Die Ergebnisse der Berechnung werden verworfen"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadAll(file), bytes);
    EXPECT_EQ(Names(), before);
}

// A crane runway whose appendix list was emptied, an appendix of the earlier
// list beside it: changed by another program during its calculation, the
// run saves nothing and the old appendix stays with the old report; left
// alone, the run saves it and the appendix its new report no longer writes
// is gone. The other program acts at the runway's plausibility warning (a
// test load below 1.1 x Qh, which a run without a user answers with "Ja").
TEST_F(ChangedPosition, ACraneRunwayChangedDuringItsCalculationKeepsItsOldAppendix) {
    struct Case {
        const char* what;
        bool change;
        bool appendixStays;
    } cases[] = {{"changed by another program", true, true}, {"left alone", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Work("kran.vkx");
        std::string text = host_test::Replaced(Example("Kranbahntraeger.vkx"), "dorIzi=\"1\"", "dorIzi=\"\"");
        WriteAll(file, host_test::Replaced(text, "axisVal_0_12=\"26.125\"", "axisVal_0_12=\"26\""));
        WriteAll(Work("kran.KS001.rtf"), "alter Anhang");
        HostRun r;
        {
            ActingSink sink([&] {
                if (c.change) WriteAll(file, ReadAll(file) + "\n");
            });
            r = RunHost({"calc", file.string()});
            ASSERT_FALSE(sink.texts.empty()) << r.err;
            EXPECT_NE(sink.texts.front().find("ist kleiner als 1.1 x Qh"), std::string::npos) << sink.texts.front();
        }
        if (c.change)
            EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
        else  // the test-load check counts as not proven
            EXPECT_TRUE(r.code == host::ExitOk || r.code == host::ExitNotFulfilled) << r.out << r.err;
        EXPECT_EQ(fs::exists(Work("kran.KS001.rtf")), c.appendixStays);
        if (c.appendixStays) EXPECT_EQ(ReadAll(Work("kran.KS001.rtf")), "alter Anhang");
        EXPECT_EQ(fs::exists(Work("kran.rtf")), !c.change) << "a report only with the saved position";
        fs::remove_all(dir_ / "work");
        fs::create_directories(dir_ / "work");
    }
}

// The position left alone: the same run saves it, with its report.
TEST_F(ChangedPosition, AnUnchangedPositionIsSavedWithItsReport) {
    const fs::path file = Position("pos.vkx");
    const std::string before = ReadAll(file);
    HostRun r;
    {
        ActingSink sink([] {});
        r = RunHost({"calc", file.string()});
        ASSERT_FALSE(sink.texts.empty()) << r.err;
    }
    EXPECT_TRUE(r.code == host::ExitOk || r.code == host::ExitNotFulfilled) << r.out << r.err;
    EXPECT_EQ(r.err.find("geändert"), std::string::npos) << r.err;
    EXPECT_NE(ReadAll(file), before);
    EXPECT_TRUE(fs::exists(Work("pos.rtf")));
    // Calculated and saved again: the file this run wrote is the one it
    // replaces.
    const HostRun again = RunHost({"calc", file.string()});
    EXPECT_EQ(again.err.find("während der Berechnung geändert"), std::string::npos) << again.err;
}
