// The number of threads of the calling process, as the kernel counts them
// (/proc/self/status), for tests that check no thread is left running.
#pragma once

#include <fstream>
#include <string>

namespace test_support {

inline int ThreadsOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

}  // namespace test_support
