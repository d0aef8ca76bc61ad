// A result that the test processes of a suite would each compute alike (a
// position calculated through the host program, its report and what the
// calculation printed), computed once per build and shared between them.
// CTest runs every test case in a process of its own, so a suite whose cases
// only read one calculation used to repeat that calculation once per case.
//
// Under RIGEL_TEST_TMP/shared_fixtures:
//   <key>.lock          held exclusively (flock) while an entry is looked
//                       up, computed or copied: processes side by side
//                       compute the fixture once, the others wait and copy;
//   <key>.run/<folder>/ where the computation runs, a path that is the same
//                       for every process (the outputs name their folder:
//                       the report's project, the paths the calculation
//                       prints);
//   <key>-<stamp>/      the entry: files/ (what the folder held afterwards,
//                       modification times kept), code, out, err, and the
//                       marker "done", written last.
// The stamp is a hash of everything that can change the result: the test
// program itself, the programs and libraries of the build's bin/ folder
// (size and modification time), the rest of the installation's data and the
// user's settings (their bytes), the environment the program reads, the
// date (the report carries it), the inputs' bytes and the arguments. A
// rebuilt library or test program therefore never meets an entry made
// before it. An entry without its marker (its process died while
// computing) is computed afresh; a computation that fails is kept as it
// failed, so that every case sees the failure it would have seen alone.
// A new entry removes the key's entries of other stamps, so the folder holds
// one entry per key. Header-only.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/winsys/winsys.h"

namespace test_support {

// What a shared computation gave: its exit code and what it printed;
// computed: made by this process (false: taken from the entry).
struct SharedRun {
    int code = -1;
    std::string out, err;
    bool computed = false;
};

// What is computed: key names the fixture (letters, digits, '_'; one key
// per fixture of one test program), folder the name of the folder the
// computation runs in, inputs the files written into it first (name,
// bytes), args the arguments, where "{folder}" stands for that folder's
// path.
struct SharedFixture {
    std::string key;
    std::string folder;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> args;
};

// Runs the computation in the folder with the arguments ("{folder}"
// replaced).
using SharedCompute =
    std::function<SharedRun(const std::filesystem::path& folder, const std::vector<std::string>& args)>;

namespace shared_fixture_detail {

namespace fs = std::filesystem;

// A 64-bit FNV-1a hash; texts go in with their length so that neighbouring
// fields cannot run into each other.
class Stamp {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    void Number(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        Bytes(b, sizeof b);
    }
    void Text(std::string_view s) {
        Number(s.size());
        Bytes(s.data(), s.size());
    }
    std::string Hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

private:
    uint64_t h_ = 14695981039346656037ull;
};

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("shared fixture: cannot write " + p.string());
}

// Size and modification time (ns) of a file, following links; false when
// it is not there.
inline bool SizeAndTime(const fs::path& p, Stamp& s) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    s.Number(static_cast<uint64_t>(st.st_size));
    s.Number(static_cast<uint64_t>(st.st_mtim.tv_sec));
    s.Number(static_cast<uint64_t>(st.st_mtim.tv_nsec));
    return true;
}

// The regular files below folder, their paths relative to it, sorted.
inline std::vector<fs::path> FilesBelow(const fs::path& folder, bool recursive) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder));
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The environment the program reads (its settings, the kernel's threads,
// the user, the folders it finds its settings and temporary files in, the
// loader's path, the locale) and the sanitizers' options, sorted.
inline std::vector<std::string> RelevantEnvironment() {
    static const char* const prefixes[] = {"VELOR_", "TOVIK_", "RIGEL_", "ASAN_", "UBSAN_", "LSAN_", "LC_"};
    static const char* const names[] = {"VKTUSER", "HOME",         "XDG_CONFIG_HOME", "XDG_STATE_HOME", "TMPDIR",
                                        "PATH",    "LD_LIBRARY_PATH", "LANG",        "MODDATA_DUMP",   "TAKEOVER_DUMP"};
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool take = std::find(std::begin(names), std::end(names), name) != std::end(names);
        for (const char* p : prefixes) take = take || name.rfind(p, 0) == 0;
        if (take) out.emplace_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The stamp of everything the result depends on.
inline std::string StampOf(const SharedFixture& f, const fs::path& runFolder) {
    Stamp s;
    s.Text("shared fixture 1");
    // The test program: the calculation in the process is its code.
    s.Text("exe");
    s.Text(fs::read_symlink("/proc/self/exe").string());
    if (!SizeAndTime("/proc/self/exe", s)) throw std::runtime_error("shared fixture: no /proc/self/exe");
    // The host program and every library it loads (they all lie in bin/).
    const fs::path root = RIGEL_BUILD_ROOT;
    s.Text("bin");
    for (const fs::path& name : FilesBelow(root / "bin", false)) {
        s.Text(name.string());
        SizeAndTime(root / "bin" / name, s);
    }
    // The installation's data (program information, catalogues, templates,
    // the machine's settings): laid out afresh by every build, so by bytes.
    s.Text("data");
    for (const fs::path& name : FilesBelow(root, true)) {
        if (*name.begin() == "bin") continue;
        s.Text(name.string());
        s.Text(ReadBytes(root / name));
    }
    // The user's settings as the program finds them.
    s.Text("user settings");
    s.Text(ReadBytes(winsys::RegistryFolder() / "user.reg"));
    s.Text("environment");
    for (const std::string& e : RelevantEnvironment()) s.Text(e);
    // The report is dated.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    s.Text(date);
    s.Text("fixture");
    s.Text(f.key);
    s.Text(runFolder.string());
    for (const auto& [name, bytes] : f.inputs) {
        s.Text(name);
        s.Text(bytes);
    }
    for (const std::string& a : f.args) s.Text(a);
    return s.Hex();
}

// The exclusive lock of a key, released when the object goes (or the
// process ends).
class KeyLock {
public:
    explicit KeyLock(const fs::path& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("shared fixture: cannot open " + file.string());
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                ::close(fd_);
                throw std::runtime_error("shared fixture: cannot lock " + file.string());
            }
    }
    ~KeyLock() { ::close(fd_); }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

private:
    int fd_ = -1;
};

// The modification (and access) time of from given to to, to the ns.
inline void KeepTimes(const fs::path& from, const fs::path& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
}

// Copies the folders and regular files below from into to (made where
// missing, files there replaced), each with its modification time.
inline void CopyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path target = to / e.path().filename();
        if (e.is_directory()) {
            CopyTree(e.path(), target);
        } else if (e.is_regular_file()) {
            fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
            KeepTimes(e.path(), target);
        }
    }
    KeepTimes(from, to);
}

inline std::string Expanded(std::string arg, const std::string& folder) {
    const std::string mark = "{folder}";
    for (size_t at = arg.find(mark); at != std::string::npos; at = arg.find(mark, at + folder.size()))
        arg.replace(at, mark.size(), folder);
    return arg;
}

}  // namespace shared_fixture_detail

// The fixture's files copied into dest (made where missing; the caller
// empties it as it did before) and its code and output: computed here when
// no finished entry of its stamp exists, else taken from the entry. Says on
// standard output which of the two it did.
inline SharedRun ComputeShared(const SharedFixture& f, const std::filesystem::path& dest,
                               const SharedCompute& compute) {
    namespace fs = std::filesystem;
    namespace d = shared_fixture_detail;
    if (f.key.empty() || f.folder.empty() ||
        f.key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        throw std::invalid_argument("shared fixture: a key of letters, digits and '_' and a folder name are needed");
    const fs::path base = fs::path(RIGEL_TEST_TMP) / "shared_fixtures";
    fs::create_directories(base);
    const fs::path run = base / (f.key + ".run");
    const fs::path folder = run / f.folder;
    const std::string stamp = d::StampOf(f, folder);
    const std::string entryName = f.key + "-" + stamp;
    const fs::path entry = base / entryName;

    d::KeyLock lock(base / (f.key + ".lock"));
    SharedRun r;
    if (fs::exists(entry / "done")) {
        r.code = std::stoi(d::ReadBytes(entry / "code"));
        r.out = d::ReadBytes(entry / "out");
        r.err = d::ReadBytes(entry / "err");
        std::printf("[shared fixture] %s: taken from %s (%s)\n", f.key.c_str(), entryName.c_str(),
                    d::ReadBytes(entry / "done").c_str());
    } else {
        // Whatever a process that died while computing left goes first.
        fs::remove_all(entry);
        fs::remove_all(run);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : f.inputs) d::WriteBytes(folder / name, bytes);
        std::vector<std::string> args;
        for (const std::string& a : f.args) args.push_back(d::Expanded(a, folder.string()));
        const auto start = std::chrono::steady_clock::now();
        r = compute(folder, args);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        d::CopyTree(folder, entry / "files");
        d::WriteBytes(entry / "code", std::to_string(r.code));
        d::WriteBytes(entry / "out", r.out);
        d::WriteBytes(entry / "err", r.err);
        char done[96];
        std::snprintf(done, sizeof done, "computed by process %d in %.2f s", static_cast<int>(::getpid()), seconds);
        d::WriteBytes(entry / "done", done);
        r.computed = true;
        std::printf("[shared fixture] %s: %s, kept as %s\n", f.key.c_str(), done, entryName.c_str());
        fs::remove_all(run);
        // The key's entries of other stamps can never be used again.
        for (const fs::directory_entry& e : fs::directory_iterator(base)) {
            const std::string name = e.path().filename().string();
            if (name != entryName && name.size() == entryName.size() && name.rfind(f.key + "-", 0) == 0 &&
                e.is_directory())
                fs::remove_all(e.path());
        }
    }
    std::fflush(stdout);
    d::CopyTree(entry / "files", dest);
    return r;
}

}  // namespace test_support
