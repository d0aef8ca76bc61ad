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
#include <vector>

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

// The group path and its ancestors up to the hierarchy's root: "/a/b", "/a", "".
inline std::vector<std::string> GroupAndAncestors(std::string group) {
    std::vector<std::string> out;
    while (!group.empty() && group.back() == '/') group.pop_back();
    for (;;) {
        out.push_back(group);
        const size_t slash = group.rfind('/');
        if (slash == std::string::npos || group.empty()) break;
        group.erase(slash);
    }
    return out;
}

// The quota that holds for this process: the smallest on the way from its own
// control group up to the hierarchy's root, since a quota of a group bounds
// every group below it (a systemd slice, a container's group around the
// service). Version 2 ("0::<path>", "cpu.max") first, else version 1 (the
// "cpu" controller's line, "cpu.cfs_quota_us" and "cpu.cfs_period_us").
// 0 when there is none or it cannot be read.
inline int ControlGroupCpus(const std::string& root = "/sys/fs/cgroup",
                            const std::string& selfGroups = "/proc/self/cgroup") {
    std::ifstream groups(selfGroups);
    std::string line, unified, v1Dir, v1Group;
    bool haveUnified = false;
    while (std::getline(groups, line)) {
        if (line.rfind("0::", 0) == 0) {
            unified = line.substr(3);
            haveUnified = true;
            continue;
        }
        // "<id>:<controllers>:<path>"; the cpu controller may share its
        // hierarchy with others ("cpu,cpuacct").
        const size_t a = line.find(':');
        const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');)
            if (name == "cpu") {
                v1Dir = controllers;
                v1Group = line.substr(b + 1);
            }
    }
    const auto smallest = [](int current, int cpus) {
        return cpus > 0 && (current == 0 || cpus < current) ? cpus : current;
    };
    int cpus = 0;
    bool found = false;
    if (haveUnified)
        for (const std::string& group : GroupAndAncestors(unified))
            if (const std::string text = FirstLine(root + group + "/cpu.max"); !text.empty()) {
                found = true;
                cpus = smallest(cpus, QuotaCpusOfCpuMax(text));
            }
    if (found) return cpus;
    for (const std::string& dir : {v1Dir, std::string("cpu")}) {
        if (dir.empty()) continue;
        for (const std::string& group : GroupAndAncestors(dir == v1Dir ? v1Group : std::string())) {
            const std::string base = root + "/" + dir + group;
            const std::string quota = FirstLine(base + "/cpu.cfs_quota_us");
            const std::string period = FirstLine(base + "/cpu.cfs_period_us");
            if (quota.empty() || period.empty()) continue;
            found = true;
            cpus = smallest(cpus, QuotaCpus(std::atoll(quota.c_str()), std::atoll(period.c_str())));
        }
        if (found) return cpus;
    }
    return 0;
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
