// Runs the host program's command line in the test process, as if the host
// lived in the build's bin folder (where it finds DlgRigel and Tovik).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/winsys/winsys.h"
#include "testsupport/shared_fixture.h"

namespace host_test {

struct HostRun {
    int code;
    std::string out, err;
};

inline HostRun RunHost(const std::vector<std::string>& args) {
    winsys::SetHostExecutablePath(std::filesystem::path(RIGEL_BUILD_ROOT) / "bin" / "velor2005");
    std::ostringstream out, err;
    const int code = host::Run(args, out, err);
    return {code, out.str(), err.str()};
}

// The command line of fixture f run in the test process once per build and
// shared by the test processes (testsupport/shared_fixture.h): its files
// copied into dest, its code and what it printed.
inline HostRun RunHostShared(const test_support::SharedFixture& f, const std::filesystem::path& dest) {
    const test_support::SharedRun r =
        test_support::ComputeShared(f, dest, [](const std::filesystem::path&, const std::vector<std::string>& args) {
            const HostRun run = RunHost(args);
            return test_support::SharedRun{run.code, run.out, run.err};
        });
    return {r.code, r.out, r.err};
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace host_test
