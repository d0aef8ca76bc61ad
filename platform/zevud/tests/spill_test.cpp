// The spill file: binary values of a large document lie in a temporary
// file, and every reading, copy, save and fork gives the bytes they stand for.
#include "platform/common/spill_file.h"
#include "platform/zevud/testing.h"
#include "platform/zevud/zevud.h"

#include "support/scratch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using zevud_test::DocGuard;
using zevud_test::ReadFile;
using zevud_test::ScratchDir;

namespace {

// Spills every binary value from 256 bytes on while it lives.
struct SpillEverything {
    SpillEverything() { ZEVUD_SetSpillAfterForTesting(0); }
    ~SpillEverything() { ZEVUD_SetSpillAfterForTesting(-1); }
};

// Bytes that zlib does not shrink much, different for every seed, of
// lengths around a result curve's.
std::vector<unsigned char> Curve(uint32_t seed) {
    std::vector<unsigned char> bytes(700 + seed % 900);
    uint32_t x = seed * 2654435761u + 1;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 23);
    return bytes;
}

// Sets n curves, in turn plain and packed, on children of the root.
void SetCurves(ZVDOC d, int n, uint32_t seed) {
    ZVELEM root = ZEVUD_GetRootElement(d);
    for (int i = 0; i < n; ++i) {
        const std::vector<unsigned char> c = Curve(seed + static_cast<uint32_t>(i));
        ZVELEM e = ZEVUD_AddChildElement(root, "curve");
        ASSERT_EQ(ZEVUD_SetBinData(e, "data", static_cast<int>(c.size()), c.data(), i % 2 ? ZEVUD_BIN_PACKED : 1), 1);
    }
}

// Whether the n curves under the root read back as set, by every reading call.
void ExpectCurves(ZVDOC d, int n, uint32_t seed) {
    ZVELEM e = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "curve");
    for (int i = 0; i < n; ++i, e = ZEVUD_GetNextChild(e)) {
        ASSERT_NE(e, 0u) << i;
        const std::vector<unsigned char> c = Curve(seed + static_cast<uint32_t>(i));
        ASSERT_EQ(zevud::GetBinData(e, "data"), c) << i;
        ASSERT_EQ(ZEVUD_GetBinDataLength(e, "data"), static_cast<int>(c.size())) << i;
        ASSERT_EQ(ZEVUD_GetBinDataNamedLength(e, "data"), static_cast<int>(c.size())) << i;
    }
}

}  // namespace

// Several chunks of values, copied into a second document, the first closed,
// values replaced: each value reads as set until its last holder goes, and
// then the chunks are given back and used again for new values.
TEST(SpillFile, ValuesLiveAsLongAsTheirLastHolder) {
    SpillEverything spill;
    const long long before = ZEVUD_SpillChunksInUseForTesting();
    ZVDOC a = ZEVUD_CreateDoc("");
    ZVDOC b = ZEVUD_CreateDoc("");
    SetCurves(a, 3000, 1);  // some 4.5 MB: five chunks
    ASSERT_GE(ZEVUD_SpillChunksInUseForTesting() - before, 4);
    ExpectCurves(a, 3000, 1);
    ASSERT_EQ(ZEVUD_CloneElementTree(ZEVUD_GetRootElement(b), ZEVUD_GetRootElement(a)), 1);
    ZEVUD_CloseDoc(a);
    ExpectCurves(b, 3000, 1);
    // Every other value replaced: the others still read as before.
    ZVELEM e = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(b), "curve");
    for (int i = 0; e; ++i, e = ZEVUD_GetNextChild(e)) {
        if (i % 2) continue;
        const std::vector<unsigned char> c = Curve(100000 + static_cast<uint32_t>(i));
        ZEVUD_SetBinData(e, "data", static_cast<int>(c.size()), c.data(), 1);
    }
    e = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(b), "curve");
    for (int i = 0; e; ++i, e = ZEVUD_GetNextChild(e))
        ASSERT_EQ(zevud::GetBinData(e, "data"), Curve((i % 2 ? 1 : 100000) + static_cast<uint32_t>(i))) << i;
    ZEVUD_CloseDoc(b);
    EXPECT_EQ(ZEVUD_SpillChunksInUseForTesting(), before);
    // The chunks given back take new values, which read as set.
    ZVDOC c = ZEVUD_CreateDoc("");
    SetCurves(c, 3000, 7);
    ExpectCurves(c, 3000, 7);
    ZEVUD_CloseDoc(c);
    EXPECT_EQ(ZEVUD_SpillChunksInUseForTesting(), before);
}

// Values read from the file in any order (backwards, by strides across
// chunks, two documents in turn, one of them replaced and its chunks filled
// again meanwhile) read as set: what is read ahead of one value never
// stands for another.
TEST(SpillFile, ValuesReadInAnyOrderReadAsSet) {
    SpillEverything spill;
    ZVDOC a = ZEVUD_CreateDoc("");
    ZVDOC b = ZEVUD_CreateDoc("");
    SetCurves(a, 2000, 11);  // some 3 MB each: several chunks on the disk
    SetCurves(b, 2000, 23);
    auto nth = [](ZVDOC d, int n) {
        ZVELEM e = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "curve");
        for (int i = 0; i < n && e; ++i) e = ZEVUD_GetNextChild(e);
        return e;
    };
    std::vector<ZVELEM> as, bs;
    for (int i = 0; i < 2000; ++i) {
        as.push_back(nth(a, i));
        bs.push_back(nth(b, i));
    }
    for (int i = 1999; i >= 0; --i) ASSERT_EQ(zevud::GetBinData(as[i], "data"), Curve(11 + i)) << i;
    for (int step : {7, 331, 997})
        for (int k = 0; k < 2000; ++k) {
            const int i = (k * step) % 2000;
            ASSERT_EQ(zevud::GetBinData(as[i], "data"), Curve(11 + i)) << step << " " << i;
            ASSERT_EQ(zevud::GetBinData(bs[i], "data"), Curve(23 + i)) << step << " " << i;
        }
    // a's first values read (and read ahead), then a closed: its chunks are
    // given back and take new values, which read as set, as do b's.
    ASSERT_EQ(zevud::GetBinData(as[0], "data"), Curve(11));
    ZEVUD_CloseDoc(a);
    ZVDOC c = ZEVUD_CreateDoc("");
    SetCurves(c, 2000, 41);
    ExpectCurves(c, 2000, 41);
    for (int i = 0; i < 2000; i += 3) ASSERT_EQ(zevud::GetBinData(bs[i], "data"), Curve(23 + i)) << i;
    ZEVUD_CloseDoc(b);
    ZEVUD_CloseDoc(c);
}

// A file's own strings: one read from the disk (and the window read ahead
// of it), then its chunk given back and filled again with other strings
// from its start. The new string at the same place reads as itself, never
// as what was read ahead there before.
TEST(SpillFile, AChunkFilledAgainIsReadAfresh) {
    platform_common::SpillFile file;
    constexpr std::size_t kSize = 100 * 1024;  // ten to a chunk
    auto bytes = [](int seed) {
        std::string s(kSize, '\0');
        uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 7;
        for (char& c : s) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 23);
        return s;
    };
    std::vector<uint64_t> first;
    for (int i = 0; i < 25; ++i) {
        const std::string s = bytes(i);
        const std::optional<uint64_t> at = file.Put(s.data(), s.size());
        ASSERT_TRUE(at.has_value());
        first.push_back(*at);
    }
    ASSERT_EQ(first[0], 0u);
    std::string read(kSize, '\0');
    file.Read(first[0], kSize, read.data());
    ASSERT_TRUE(read == bytes(0));
    // Chunk 0's strings all given back: the chunk is free.
    for (int i = 0; i < 25; ++i)
        if (first[static_cast<std::size_t>(i)] < platform_common::SpillFile::kChunkBytes)
            file.Release(first[static_cast<std::size_t>(i)]);
    // New strings fill the chunk being filled, then chunk 0 again from its
    // start, and then one more, so that chunk 0 is on the disk again.
    std::vector<std::pair<uint64_t, int>> second;
    for (int i = 100; i < 130; ++i) {
        const std::string s = bytes(i);
        const std::optional<uint64_t> at = file.Put(s.data(), s.size());
        ASSERT_TRUE(at.has_value());
        second.emplace_back(*at, i);
    }
    bool again = false;
    for (const auto& [at, seed] : second) {
        if (at != 0) continue;
        again = true;
        file.Read(at, kSize, read.data());
        EXPECT_TRUE(read == bytes(seed)) << "the string first parked there was read";
    }
    ASSERT_TRUE(again) << "chunk 0 was not filled again";
    for (const auto& [at, seed] : second) {
        file.Read(at, kSize, read.data());
        ASSERT_TRUE(read == bytes(seed)) << at;
    }
}

// Two files made one after the other in the same place, each with its own
// strings: the second reads its own, never what was read ahead of the
// first's at the same offset.
TEST(SpillFile, AFileMadeWhereAnotherWasReadsItsOwnStrings) {
    std::optional<platform_common::SpillFile> file;
    constexpr std::size_t kSize = 100 * 1024;
    for (int round = 0; round < 2; ++round) {
        file.emplace();
        std::vector<uint64_t> at;
        for (int i = 0; i < 12; ++i) {  // chunk 0 on the disk
            const std::string s(kSize, static_cast<char>('a' + round * 12 + i));
            const std::optional<uint64_t> put = file->Put(s.data(), s.size());
            ASSERT_TRUE(put.has_value());
            at.push_back(*put);
        }
        std::string read(kSize, '\0');
        file->Read(at[0], kSize, read.data());
        EXPECT_EQ(read.find_first_not_of(static_cast<char>('a' + round * 12)), std::string::npos) << round;
        for (uint64_t a : at) file->Release(a);
        file.reset();
    }
}

// A document whose values lie in the spill file saves the same bytes and
// has the same fingerprint as one that holds them in memory; read back, it
// spills again and reads the same.
TEST(SpillFile, SavedAndReadBackAsFromMemory) {
    ScratchDir dir;
    std::string inMemory, spilled;
    unsigned char printMemory[16], printSpilled[16];
    for (int spill = 0; spill < 2; ++spill) {
        if (spill) ZEVUD_SetSpillAfterForTesting(0);
        ZVDOC d = ZEVUD_CreateDoc("");
        SetCurves(d, 1500, 3);
        ZEVUD_GetFingerPrint(ZEVUD_GetRootElement(d), spill ? printSpilled : printMemory);
        const std::string name = dir.file(spill ? "spilled.vkx" : "memory.vkx");
        ASSERT_EQ(ZEVUD_SaveDocAs(d, name.c_str()), 1);
        ZEVUD_CloseDoc(d);
        (spill ? spilled : inMemory) = ReadFile(name);
        if (spill) {
            const long long before = ZEVUD_SpillChunksInUseForTesting();
            ZVDOC again = ZEVUD_OpenDoc(name.c_str());
            ASSERT_NE(again, 0u);
            EXPECT_GT(ZEVUD_SpillChunksInUseForTesting(), before);
            ExpectCurves(again, 1500, 3);
            unsigned char print[16];
            ZEVUD_GetFingerPrint(ZEVUD_GetRootElement(again), print);
            EXPECT_EQ(std::string(print, print + 16), std::string(printMemory, printMemory + 16));
            ZEVUD_CloseDoc(again);
            ZEVUD_SetSpillAfterForTesting(-1);
        }
    }
    EXPECT_EQ(std::string(printSpilled, printSpilled + 16), std::string(printMemory, printMemory + 16));
    EXPECT_EQ(spilled, inMemory);
}

// A forked child reads the values it inherited, also those of the chunk
// still being filled, and whatever it does leaves the parent's values whole.
TEST(SpillFile, ForkedChildReadsAndLeavesTheParentsValues) {
    SpillEverything spill;
    ZVDOC d = ZEVUD_CreateDoc("");
    DocGuard guard(d);
    SetCurves(d, 1500, 11);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 0;
        ZVELEM e = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "curve");
        for (int i = 0; i < 1500; ++i, e = ZEVUD_GetNextChild(e))
            if (zevud::GetBinData(e, "data") != Curve(11 + static_cast<uint32_t>(i))) rc = 1;
        // New values stay in the child's memory; closing frees nothing of
        // the parent's file.
        ZVDOC other = ZEVUD_CreateDoc("");
        SetCurves(other, 500, 20);
        ZEVUD_CloseDoc(other);
        ZEVUD_CloseDoc(d);
        ::_exit(rc);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectCurves(d, 1500, 11);
}
