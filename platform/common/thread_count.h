// The number of worker threads for a number of independent tasks, shared by
// the kernel's ultimate combinations and the crane positions' kernel runs.
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace platform_common {

// The processors a CPU quota allows: "cpu.max" of a version 2 control group
// holds "<quota> <period>" or "max <period>", version 1 gives the two
// numbers apart (a quota of -1: none). 0 when there is no quota; a quota
// below one processor still allows one.
inline int QuotaCpus(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    return static_cast<int>(std::max<long long>(1, (quota + period - 1) / period));
}

inline int QuotaCpusOfCpuMax(const std::string& text) {
    std::istringstream in(text);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max") return 0;
    char* end = nullptr;
    const long long q = std::strtoll(quota.c_str(), &end, 10);
    return *end == '\0' ? QuotaCpus(q, period) : 0;
}

namespace detail {

inline std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The quota of this process's control group, version 2 first, else version 1;
// 0 when there is none or it cannot be read.
inline int ControlGroupCpus() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line, own;
    while (std::getline(groups, line))
        if (line.rfind("0::", 0) == 0) own = line.substr(3);
    for (const std::string& path : {"/sys/fs/cgroup" + own + "/cpu.max", std::string("/sys/fs/cgroup/cpu.max")})
        if (const std::string text = FirstLine(path); !text.empty()) return QuotaCpusOfCpuMax(text);
    const std::string quota = FirstLine("/sys/fs/cgroup/cpu/cpu.cfs_quota_us");
    const std::string period = FirstLine("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
    if (quota.empty() || period.empty()) return 0;
    return QuotaCpus(std::atoll(quota.c_str()), std::atoll(period.c_str()));
}

}  // namespace detail

// The processors this process may run on: those of its affinity mask (taskset,
// a container's cpuset), fewer when a CPU quota allows fewer; the machine's
// hardware threads where neither can be read. At least 1.
inline int UsableCpus() {
    int n = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    static const int quota = detail::ControlGroupCpus();
    if (quota > 0) n = std::min(n, quota);
    return std::max(1, n);
}

// requested when it is positive, else TOVIK_THREADS when it is a positive
// number, else the processors this process may use; never more than the
// tasks, at least 1 (1: one after another on the calling thread).
inline int ThreadCount(long long requested, int tasks) {
    long long t = requested;
    if (t <= 0) {
        if (const char* env = std::getenv("TOVIK_THREADS")) {
            char* end = nullptr;
            const long v = std::strtol(env, &end, 10);
            if (end != env && *end == '\0' && v > 0) t = v;
        }
    }
    if (t <= 0) t = UsableCpus();
    return static_cast<int>(std::clamp<long long>(t, 1, std::max(1, tasks)));
}

}  // namespace platform_common
