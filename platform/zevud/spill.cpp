// The spill file of the document library: binary values of large documents,
// held in an unnamed temporary file instead of the heap.
#include "platform/zevud/internal.h"

#include "platform/common/spill_file.h"

#include <atomic>
#include <string>

namespace zevud::impl {

namespace {

// 0xFF 's', kind, head length, offset (6), length (4): within the room a
// string holds without a heap block.
constexpr std::size_t kRefSize = 14;

std::atomic<std::size_t> g_spillAfter{kSpillAfter};

void PutLe(char* at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint64_t GetLe(const char* at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return v;
}

struct Ref {
    char kind;
    std::size_t head;
    uint64_t offset;
    std::size_t length;
};

Ref RefOf(std::string_view v) {
    return Ref{v[2], static_cast<unsigned char>(v[3]), GetLe(v.data() + 4, 6),
               static_cast<std::size_t>(GetLe(v.data() + 10, 4))};
}

}  // namespace

bool IsSpilled(std::string_view v) { return v.size() == kRefSize && v[0] == kHeld && v[1] == kHeldSpilled; }

void SpillRetain(std::string_view ref) { platform_common::TheSpillFile().Retain(RefOf(ref).offset); }
void SpillRelease(std::string_view ref) { platform_common::TheSpillFile().Release(RefOf(ref).offset); }

std::optional<std::string> Spill(std::string_view held) {
    if (held.size() < kSpillFrom || held[0] != kHeld || (held[1] != kHeldPacked && held[1] != kHeldPlain))
        return std::nullopt;
    // The held form without its first byte: the kind, a packed value's head
    // "<count>:", the bytes.
    std::size_t head = 0;
    if (held[1] == kHeldPacked) {
        const std::size_t colon = held.find(':');
        if (colon == std::string_view::npos || colon - 1 > 255) return std::nullopt;
        head = colon - 1;
    }
    const std::size_t length = held.size() - 1;
    const std::optional<uint64_t> offset = platform_common::TheSpillFile().Put(held.data() + 1, length);
    if (!offset) return std::nullopt;
    std::string ref(kRefSize, '\0');
    ref[0] = kHeld;
    ref[1] = kHeldSpilled;
    ref[2] = held[1];
    ref[3] = static_cast<char>(head);
    PutLe(ref.data() + 4, *offset, 6);
    PutLe(ref.data() + 10, length, 4);
    return ref;
}

std::string_view Unspill(std::string_view v, std::string& scratch) {
    if (!IsSpilled(v)) return v;
    const Ref r = RefOf(v);
    scratch.resize(r.length + 1);
    scratch[0] = kHeld;
    platform_common::TheSpillFile().Read(r.offset, r.length, scratch.data() + 1);
    return scratch;
}

std::size_t SpilledTextSize(std::string_view ref) {
    const Ref r = RefOf(ref);
    const std::size_t bytes = r.length - 1 - r.head;  // after the kind and the head
    return (r.kind == kHeldPacked ? kPackedMark.size() + r.head : 0) + (bytes + 2) / 3 * 4;
}

std::optional<std::string> HoldInto(Doc* doc, std::string_view held) {
    if (!doc || !IsHeld(held) || IsSpilled(held)) return std::nullopt;
    const bool spill = doc->heldBytes >= g_spillAfter.load(std::memory_order_relaxed);
    doc->heldBytes += held.size();
    if (!spill) return std::nullopt;
    return Spill(held);
}

void SetSpillAfterForTesting(std::size_t bytes) { g_spillAfter.store(bytes); }

std::size_t SpillChunksInUse() { return platform_common::TheSpillFile().ChunksInUse(); }

}  // namespace zevud::impl
