// The fixture of the tests that calculate positions through the host
// program: a scratch folder per test (RIGEL_TEST_TMP/<prefix>_<pid>_<test>,
// with work/ for positions, io/ for what the program prints and registry/
// for its settings) and `velor2005 calc` run as a user runs it, a process of
// its own in the position's folder. Header-only.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "testsupport/host_process.h"

namespace test_support {

// What a `calc` run gave: its exit code (-1 when it did not exit) and what
// it printed on standard output and standard error.
struct HostCalcRun {
    int code = -1;
    std::string out, err;
    std::string all() const { return out + err; }
};

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class HostCalcTest : public ::testing::Test {
protected:
    // Makes the test's folder afresh; subfolders: with work/, io/ and
    // registry/ in it.
    void SetUpScratch(const std::string& prefix, bool subfolders = true) {
        dir_ = std::filesystem::path(RIGEL_TEST_TMP) /
               (prefix + "_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (subfolders)
            for (const char* sub : {"work", "io", "registry"}) std::filesystem::create_directories(dir_ / sub);
    }
    // Makes the test's folder the test process's working folder until the
    // test ends, for tests that read positions in the process itself as the
    // module does in the position's folder.
    void EnterScratch() {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    // The working folder comes back; the folder goes, write-protected parts
    // included; kept when the test failed and keepWhenFailed_ is set, so
    // that it can be looked at.
    void TearDown() override {
        std::error_code ec;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
        if (dir_.empty() || (keepWhenFailed_ && HasFailure())) return;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path Work(const std::string& name) const { return dir_ / "work" / name; }

    // "velor2005 calc <file>" of the installation (the build's by default),
    // run in the file's folder; ownRegistry: with the settings of the test's
    // registry/ folder.
    HostCalcRun Calc(const std::filesystem::path& file,
                     const std::filesystem::path& installation = std::filesystem::path(RIGEL_BUILD_ROOT),
                     bool ownRegistry = false) {
        std::filesystem::create_directories(dir_ / "io");
        const std::filesystem::path out = dir_ / "io" / "out", err = dir_ / "io" / "err";
        const std::string cmd = "cd " + ShellQuote(file.parent_path().string()) + " && " +
                                (ownRegistry ? "VELOR_REGISTRY_DIR=" + ShellQuote((dir_ / "registry").string()) + " "
                                             : std::string()) +
                                ShellQuote((installation / "bin" / "velor2005").string()) + " calc " +
                                ShellQuote(file.filename().string()) + " >" + ShellQuote(out.string()) + " 2>" +
                                ShellQuote(err.string());
        const int status = std::system(cmd.c_str());
        HostCalcRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFileBytes(out);
        r.err = ReadFileBytes(err);
        return r;
    }

    std::filesystem::path dir_;
    bool keepWhenFailed_ = true;

private:
    std::filesystem::path previous_;
};

}  // namespace test_support
