// Long crane runways as the program calculates them: `velor2005 calc` of the
// crane example (examples/Kranbahntraeger.vkx, one field of 6 m, about 20
// crane positions) and of the same girder repeated to 10 fields of 6 m (the
// example's position step of 0.5 m gives about 250 crane positions), each
// run one process from start to exit. For each runway, side by side:
//   first  the calculation of the position as it comes (wall time)
//   second a second `calc` of the unchanged, calculated position whose report
//          is in place (calculates nothing, keeps the report)
//   peak_MiB, second_peak_MiB  the processes' peak resident memory
//   file_MB, report_MB         the saved position and its report (appendix
//                              files counted in appendix_MB)
//   positions                  the crane positions of the runway
// Another build of the program is measured with VELOR2005=<path to velor2005>.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Outcome {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    std::string error;
};

// Runs "<exe> calc pos.vkx" in folder and waits for it; exit codes 0 and 4
// (calculated, proven or not) count as done.
Outcome RunCalc(const fs::path& exe, const fs::path& folder) {
    Outcome o;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        o.error = "fork failed";
        return o;
    }
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(exe.c_str(), exe.c_str(), "calc", "pos.vkx", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        o.error = "wait failed";
        return o;
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.peakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 4)) {
        o.error = "velor2005 calc ended with status " + std::to_string(status);
        return o;
    }
    o.ok = true;
    return o;
}

// The example with its field 1 (its section and support) repeated to n
// fields; empty when the example is not laid out as expected.
std::string Runway(const std::string& example, int fields) {
    const size_t from = example.find("<field_1 ");
    const size_t endTag = example.find("</field_1>");
    const size_t count = example.find("numOfFields=\"2\"");
    if (from == std::string::npos || endTag == std::string::npos || count == std::string::npos) return {};
    const size_t lineStart = example.rfind('\n', from) + 1;
    const size_t to = example.find('\n', endTag) + 1;
    const std::string field = example.substr(lineStart, to - lineStart);
    std::string all;
    for (int k = 1; k <= fields; ++k) {
        std::string f = field;
        const std::string n = std::to_string(k);
        f.replace(f.find("<field_1 "), 9, "<field_" + n + " ");
        f.replace(f.find("</field_1>"), 10, "</field_" + n + ">");
        all += f;
    }
    std::string out = example;
    out.replace(lineStart, to - lineStart, all);
    out.replace(out.find("numOfFields=\"2\""), 15, "numOfFields=\"" + std::to_string(fields + 1) + "\"");
    return out;
}

double AppendixMB(const fs::path& folder) {
    double bytes = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("pos.KS", 0) == 0) bytes += static_cast<double>(e.file_size());
    return bytes / 1e6;
}

void CraneRunwayCalc(benchmark::State& state) {
    const char* other = std::getenv("VELOR2005");
    const fs::path exe = other && *other ? fs::path(other) : fs::path(RIGEL_BIN_DIR) / "velor2005";
    const fs::path example = fs::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx";
    const fs::path folder = fs::temp_directory_path() / ("velor_crane_bench_" + std::to_string(::getpid()));
    const int fields = static_cast<int>(state.range(0));
    const std::string input = fields == 1 ? ReadAll(example) : Runway(ReadAll(example), fields);
    if (input.empty()) {
        state.SkipWithError("the crane example is not laid out as expected");
        return;
    }
    Outcome first, second;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            std::ofstream out(folder / "pos.vkx", std::ios::binary | std::ios::trunc);
            out << input;
        }
        first = RunCalc(exe, folder);
        if (first.ok) second = RunCalc(exe, folder);
        if (!first.ok || !second.ok) {
            state.SkipWithError((first.ok ? second.error : first.error).c_str());
            break;
        }
        state.SetIterationTime(first.seconds);
    }
    if (!state.error_occurred()) {
        const std::string doc = ReadAll(folder / "pos.vkx");
        // The crane positions: one x per crane, 8 bytes each, base64 in the
        // result's "cranePosition".
        const size_t at = doc.find("cranePosition=\"");
        const size_t end = at == std::string::npos ? at : doc.find('"', at + 15);
        double positions = 0.0;
        if (at != std::string::npos) {
            const std::string text = doc.substr(at + 15, end - at - 15);
            const size_t pad = text.size() - text.find_last_not_of('=') - 1;
            positions = static_cast<double>((text.size() / 4 * 3 - pad) / 8);
        }
        state.counters["first_s"] = first.seconds;
        state.counters["second_s"] = second.seconds;
        state.counters["peak_MiB"] = static_cast<double>(first.peakKiB) / 1024.0;
        state.counters["second_peak_MiB"] = static_cast<double>(second.peakKiB) / 1024.0;
        state.counters["file_MB"] = static_cast<double>(fs::file_size(folder / "pos.vkx")) / 1e6;
        state.counters["report_MB"] = static_cast<double>(fs::file_size(folder / "pos.rtf")) / 1e6;
        state.counters["appendix_MB"] = AppendixMB(folder);
        state.counters["positions"] = positions;
    }
    fs::remove_all(folder);
}
// The example (1 field) and the runway of 10 fields, one row each.
BENCHMARK(CraneRunwayCalc)
    ->ArgName("fields")
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
