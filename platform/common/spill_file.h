// A spill file: byte strings parked in an unnamed temporary file instead of
// the heap, for the results of long crane runways, which would otherwise be
// most of the process's size while they wait to be stored or reported.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace platform_common {

// Strings are appended to chunks of kChunkBytes; the chunk being filled lies
// in memory and is written whole when the next one starts, so a string is
// read back from the page cache, mostly, with one call. Each chunk counts
// the references to its strings; one with none left is punched out of the
// file and used again. Where the file cannot be made or written, the caller
// keeps its bytes in memory (Put gives nullopt); a chunk that could not be
// written stays in memory. A file that can no longer be read ends the
// process with a message rather than give wrong bytes.
//
// A forked child reads the strings it inherited but never writes or frees
// anything in its parent's file: the owner calls the three fork handlers.
class SpillFile {
public:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    // A larger string is kept in memory by the caller.
    static constexpr std::size_t kLargest = kChunkBytes / 8;
    static constexpr uint64_t kLargestOffset = (uint64_t{1} << 48) - 1;

    SpillFile() = default;
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Parks n bytes (1 .. kLargest); their offset in the file, holding one
    // reference, or nullopt when they stay with the caller.
    std::optional<uint64_t> Put(const void* data, std::size_t n) {
        if (n == 0 || n > kLargest) return std::nullopt;
        std::lock_guard<std::mutex> guard(mutex_);
        if (forked_ || broken_ || !Open()) return std::nullopt;
        if (current_ < 0 || chunks_[static_cast<std::size_t>(current_)].used + n > kChunkBytes) {
            if (current_ >= 0) Finish(static_cast<std::size_t>(current_));
            current_ = NewChunk();
            if (current_ < 0) return std::nullopt;
        }
        Chunk& c = chunks_[static_cast<std::size_t>(current_)];
        const uint64_t offset = static_cast<uint64_t>(current_) * kChunkBytes + c.used;
        if (offset + n > kLargestOffset) return std::nullopt;
        std::memcpy(c.memory.get() + c.used, data, n);
        c.used += n;
        ++c.refs;
        return offset;
    }

    // Reads the n bytes parked at offset (a reference to them is held).
    void Read(uint64_t offset, std::size_t n, void* out) {
        const auto index = static_cast<std::size_t>(offset / kChunkBytes);
        uint64_t stamp = 0;
        std::size_t written = 0;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            const Chunk& c = chunks_.at(index);
            if (c.memory) {
                std::memcpy(out, c.memory.get() + offset % kChunkBytes, n);
                return;
            }
            stamp = c.stamp;
            written = c.used;
        }
        // On the disk: the reference held keeps the chunk, so it is read
        // without the lock. The strings of a document are mostly read in the
        // order they were parked (a document walked, saved or fingerprinted),
        // so each thread reads a window of the chunk ahead and serves the
        // strings that follow from it: one call for many small strings
        // instead of one each. A window belongs to one writing of its chunk
        // (the stamp): a chunk given back and filled again is read afresh.
        ReadWindow& w = Window();
        const uint64_t start = static_cast<uint64_t>(index) * kChunkBytes;
        const uint64_t chunkEnd = start + written;
        if (w.owner != this || w.stamp != stamp || offset < w.from || offset + n > w.from + w.size) {
            w.owner = nullptr;
            const uint64_t want = std::max<uint64_t>(n, kReadAhead);
            const uint64_t size = std::min<uint64_t>(want, chunkEnd > offset ? chunkEnd - offset : n);
            if (size < n || size > kLargest) {
                ReadDirect(offset, n, out);
                return;
            }
            if (!w.bytes) w.bytes.reset(new (std::nothrow) char[kLargest]);
            if (!w.bytes) {
                ReadDirect(offset, n, out);
                return;
            }
            ReadDirect(offset, static_cast<std::size_t>(size), w.bytes.get());
            w.owner = this;
            w.stamp = stamp;
            w.from = offset;
            w.size = static_cast<std::size_t>(size);
        }
        std::memcpy(out, w.bytes.get() + (offset - w.from), n);
    }

    void Retain(uint64_t offset) {
        std::lock_guard<std::mutex> guard(mutex_);
        ++chunks_.at(static_cast<std::size_t>(offset / kChunkBytes)).refs;
    }

    void Release(uint64_t offset) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (forked_) return;
        const auto index = static_cast<std::size_t>(offset / kChunkBytes);
        Chunk& c = chunks_.at(index);
        if (--c.refs > 0) return;
        if (static_cast<int64_t>(index) == current_) {
            c.used = 0;  // filled again from its start
            return;
        }
        if (!c.memory) {
            // The file system takes the chunk's blocks back; one that cannot
            // punch keeps them until the chunk is written again.
            (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                              static_cast<off_t>(index * kChunkBytes), static_cast<off_t>(kChunkBytes));
        }
        c.memory.reset();
        c.used = 0;
        free_.push_back(index);
    }

    // Chunks holding referenced strings.
    std::size_t ChunksInUse() {
        std::lock_guard<std::mutex> guard(mutex_);
        std::size_t n = 0;
        for (const Chunk& c : chunks_) n += c.refs > 0 ? 1 : 0;
        return n;
    }

    // For pthread_atfork: before (in the forking thread), then in the parent
    // or in the child.
    void BeforeFork() { mutex_.lock(); }
    void AfterForkInParent() { mutex_.unlock(); }
    void AfterForkInChild() {
        forked_ = true;
        mutex_.unlock();
    }

private:
    // Bytes read ahead of a string on the disk (see Read).
    static constexpr std::size_t kReadAhead = 32 * 1024;

    struct Chunk {
        std::unique_ptr<char[]> memory;  // while being filled, or not written
        std::size_t used = 0;
        std::size_t refs = 0;
        uint64_t stamp = 0;  // which writing of the chunk the file holds
    };

    // The window a thread read last: of which file, which writing of its
    // chunk, and where.
    struct ReadWindow {
        const SpillFile* owner = nullptr;
        uint64_t stamp = 0;
        uint64_t from = 0;
        std::size_t size = 0;
        std::unique_ptr<char[]> bytes;
    };
    static ReadWindow& Window() {
        thread_local ReadWindow window;
        return window;
    }

    void ReadDirect(uint64_t offset, std::size_t n, void* out) {
        auto* to = static_cast<char*>(out);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, to + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) Unreadable(got < 0 ? errno : EIO);
            done += static_cast<std::size_t>(got);
        }
    }

    [[noreturn]] static void Unreadable(int err) {
        std::fprintf(stderr,
                     "Die temporäre Ablage der Ergebnisdaten ist nicht mehr lesbar (%s); das Programm wird "
                     "beendet, bevor es unvollständige Daten verwendet oder speichert.\n",
                     std::strerror(err));
        std::abort();
    }

    bool Open() {
        if (fd_ >= 0) return true;
        const char* dir = std::getenv("TMPDIR");
        if (!dir || !*dir) dir = "/tmp";
        fd_ = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            std::string name = std::string(dir) + "/spill-XXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ >= 0) ::unlink(name.c_str());
        }
        if (fd_ < 0) broken_ = true;
        return fd_ >= 0;
    }

    int64_t NewChunk() {
        std::size_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = chunks_.size();
            chunks_.emplace_back();
        }
        Chunk& c = chunks_[index];
        c.memory.reset(new (std::nothrow) char[kChunkBytes]);
        if (!c.memory) {
            free_.push_back(index);
            return -1;
        }
        c.used = 0;
        c.refs = 0;
        return static_cast<int64_t>(index);
    }

    // Writes a filled chunk to the file; one that cannot be written stays in
    // memory, and nothing more is parked.
    void Finish(std::size_t index) {
        Chunk& c = chunks_[index];
        if (c.refs == 0) {
            c.memory.reset();
            c.used = 0;
            free_.push_back(index);
            return;
        }
        const auto at = static_cast<off_t>(static_cast<uint64_t>(index) * kChunkBytes);
        std::size_t done = 0;
        while (done < c.used) {
            const ssize_t put = ::pwrite(fd_, c.memory.get() + done, c.used - done, at + static_cast<off_t>(done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                broken_ = true;
                return;
            }
            done += static_cast<std::size_t>(put);
        }
        c.memory.reset();
        c.stamp = NextStamp();
    }

    // Stamps are unique in the process, across files: a file made where an
    // earlier one was never takes that one's window for its own.
    static uint64_t NextStamp() {
        static std::atomic<uint64_t> stamps{0};
        return ++stamps;
    }

    std::mutex mutex_;
    int fd_ = -1;
    bool broken_ = false;  // no file, or a write failed: nothing more is parked
    bool forked_ = false;
    std::vector<Chunk> chunks_;
    std::vector<std::size_t> free_;
    int64_t current_ = -1;
};

// The spill file of the library (or of the process, where the linker takes
// one for all): made on first use with its fork handlers, and never destroyed,
// since values still held at exit give their references back after static
// destruction would have run.
inline SpillFile& TheSpillFile() {
    static SpillFile* file = [] {
        auto* f = new SpillFile;
        pthread_atfork([] { TheSpillFile().BeforeFork(); }, [] { TheSpillFile().AfterForkInParent(); },
                       [] { TheSpillFile().AfterForkInChild(); });
        return f;
    }();
    return *file;
}

}  // namespace platform_common
