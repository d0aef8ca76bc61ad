// Inner model of the document library: documents, elements, the handle
// table, and the text codecs (names, numbers, base64) shared by the sources.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zevud::impl {

// Deepest element nesting a document may have (the root is level 1). Files
// deeper than this are refused on reading, so nothing deeper is built either.
constexpr int kMaxDepth = 256;
// Largest document file that is read or written.
constexpr std::uintmax_t kMaxFileBytes = 1024ull * 1024 * 1024;
// Largest binary value (and stored file) one attribute takes.
constexpr std::size_t kMaxBinBytes = 256u * 1024 * 1024;

struct Doc;

bool IsSpilled(std::string_view v);
void SpillRetain(std::string_view ref);
void SpillRelease(std::string_view ref);

// An attribute's name, held once for the whole process: the documents of a
// long crane runway hold the same few hundred names on a million attributes,
// each of which would otherwise carry its own string. The names are never
// given back (a document brings at most as many as its file holds).
class AttrName {
public:
    AttrName() : s_(&Interned(std::string_view())) {}
    explicit AttrName(std::string_view v) : s_(&Interned(v)) {}
    operator const std::string&() const { return *s_; }
    operator std::string_view() const { return *s_; }
    std::size_t size() const { return s_->size(); }
    friend bool operator==(const AttrName& a, const AttrName& b) { return a.s_ == b.s_; }
    friend bool operator==(const AttrName& a, std::string_view b) { return *a.s_ == b; }

private:
    static const std::string& Interned(std::string_view v);
    const std::string* s_;
};

// Attribute values are held as their stored text: numbers in their written
// form, so that a value read back converts the same way before and after a
// save. Binary data is held as its bytes (see IsHeld): its text is made
// again on demand, character for character. A large document's binary
// values may lie in the spill file (see Spill); the attribute then holds a
// reference that its copies share and its end gives back.
struct Attr {
    AttrName name;

    Attr() = default;
    Attr(std::string_view n, std::string h) : name(n), held_(std::move(h)) {}
    Attr(const Attr& o) : name(o.name), held_(o.held_) {
        if (IsSpilled(held_)) SpillRetain(held_);
    }
    Attr(Attr&& o) noexcept : name(std::move(o.name)), held_(std::move(o.held_)) { o.held_.clear(); }
    Attr& operator=(const Attr& o) {
        if (this != &o) *this = Attr(o);
        return *this;
    }
    Attr& operator=(Attr&& o) noexcept {
        if (this != &o) {
            Drop();
            name = std::move(o.name);
            held_ = std::move(o.held_);
            o.held_.clear();
        }
        return *this;
    }
    ~Attr() { Drop(); }

    // The text, or a binary value's bytes, or its reference in the spill file.
    const std::string& held() const { return held_; }
    void SetHeld(std::string v) {
        Drop();
        held_ = std::move(v);
    }
    // The text: held itself, or made in scratch.
    std::string_view Text(std::string& scratch) const;

private:
    // Gives back a reference, and the value's room: a string assigned a
    // short one would keep it.
    void Drop() noexcept {
        if (IsSpilled(held_)) SpillRelease(held_);
        std::string().swap(held_);
    }
    std::string held_;
};

struct Node {
    std::string name;
    std::vector<Attr> attrs;  // in insertion order
    std::string text;         // character content (documents from elsewhere)
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* prev = nullptr;
    Node* next = nullptr;
    Doc* doc = nullptr;
    uint32_t handle = 0;  // given out on first request

    const Attr* FindAttr(std::string_view n) const {
        for (const Attr& a : attrs)
            if (a.name == n) return &a;
        return nullptr;
    }
    Attr* FindAttr(std::string_view n) {
        for (Attr& a : attrs)
            if (a.name == n) return &a;
        return nullptr;
    }
    // Replaces the value in place, or appends a new attribute at the end.
    void SetAttr(std::string_view n, std::string v) {
        if (Attr* a = FindAttr(n)) {
            a->SetHeld(std::move(v));
            return;
        }
        // The list grows to 1, 3, 7, 15 ... places rather than doubling, so
        // that the commonest lists, a result curve's seven attributes, fill
        // their room.
        if (attrs.size() == attrs.capacity()) attrs.reserve(2 * attrs.size() + 1);
        attrs.push_back(Attr{n, std::move(v)});
    }
    void AppendChild(Node* c) {
        c->parent = this;
        c->prev = last;
        c->next = nullptr;
        if (last)
            last->next = c;
        else
            first = c;
        last = c;
    }
    void Unlink() {
        if (!parent) return;
        if (prev) prev->next = next; else parent->first = next;
        if (next) next->prev = prev; else parent->last = prev;
        parent = prev = next = nullptr;
    }
    int Depth() const {
        int d = 0;
        for (const Node* n = this; n; n = n->parent) ++d;
        return d;
    }
};

// The file a document was read from (or last saved to under its own name):
// its identity, size and modification time, and a hash of its bytes.
struct FileSeen {
    bool known = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modified = 0;
    long modifiedNs = 0;
    uint64_t hash = 0;
    bool operator==(const FileSeen&) const = default;
};

struct Doc {
    // Guards everything of this document: its fields and every element of
    // its tree. Calls on different documents therefore never wait for each
    // other; a call holds it for its whole work on the document.
    std::mutex mutex;
    std::string fileName;  // absolute path, "" for an unnamed document
    Node* root = nullptr;
    uint32_t handle = 0;
    bool savesHeld = false;   // saves under the own name are held back
    bool saveWasHeld = false; // a save was held back since the hold began
    // The first attribute read as a number whose text is not one complete,
    // finite number: a reader asks for it after reading and refuses the data.
    std::string numberError;
    // Every attribute read as a number that did not read as written, as
    // "name#k\\name#k|attr" (k counts the earlier siblings of that name),
    // so that an editor can keep such a text in place of the value read.
    std::vector<std::string> numberFaults;
    // What the file under the document's name held when it was read or last
    // saved under that name.
    FileSeen seen;
    // Bytes of binary values set, read or copied into the tree since the
    // document was made (never counted down): from kSpillAfter on, its
    // further binary values go to the spill file.
    std::size_t heldBytes = 0;
    // The tree's fingerprint when it was read from or last saved to that
    // file (valid with seen.known): a save of a tree still equal to it,
    // while the file is still the one seen, has nothing to write.
    unsigned char seenPrint[16] = {};
};

// ---- handle table --------------------------------------------------------
// A handle is (generation << 24) | (slot index + 1). A freed slot gets the
// next generation and goes to the back of the free queue, so an old handle
// is refused; a slot whose generation is used up is retired for good, so a
// handle never comes to mean another object.
//
// Handing out and taking back handles is done under the table's own short
// lock. Looking a handle up takes no lock: the slots lie in chunks that never
// move, and each slot says atomically which handle it stands for, which
// object and which document that object belongs to. What a lookup finds is
// only a candidate: the caller locks the document and then asks whether the
// handle is still live (IsLive). Handles into a document are taken back only
// under that document's lock, and a handle value never comes back, so a
// handle that is live under the lock stays valid until the lock is released.
// Document objects are kept in a pool and never freed, so locking the
// document of a candidate is safe even when it was closed meanwhile.
enum class Kind : uint8_t { Free, Document, Element };

class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // 0 when the table is full. For an element, doc is the document that
    // holds it; for a document, the document itself.
    uint32_t Alloc(Kind kind, void* ptr, Doc* doc);
    // Takes back a handle (one that is not live is ignored).
    void Release(uint32_t h);
    void ReleaseAll(const std::vector<uint32_t>& handles);

    struct Slot;
    struct Candidate {
        void* ptr = nullptr;
        Doc* doc = nullptr;
        const Slot* slot = nullptr;
    };
    // The object and document a handle of that kind stands for right now;
    // all null for a free, stale or unknown handle. Valid only once the
    // document is locked and IsLive still holds.
    Candidate Find(uint32_t h, Kind kind) const {
        const Slot* s = SlotOf(h);
        if (!s || s->live.load(std::memory_order_acquire) != h) return {};
        if (s->kind.load(std::memory_order_acquire) != kind) return {};
        Candidate c{s->ptr.load(std::memory_order_acquire), s->doc.load(std::memory_order_acquire), s};
        if (!c.ptr || !c.doc) return {};
        return c;
    }
    static bool IsLive(const Candidate& c, uint32_t h) {
        return c.slot && c.slot->live.load(std::memory_order_acquire) == h;
    }

    // A document object to fill, from the pool of closed ones or new; and
    // back into the pool after closing (its tree freed, its handle released).
    Doc* TakeDoc();
    void ReturnDoc(Doc* doc);

    static constexpr uint32_t kIndexBits = 24;
    static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;  // index + 1 must fit

    struct Slot {
        std::atomic<uint32_t> live{0};  // the handle while in use, 0 when free
        std::atomic<Kind> kind{Kind::Free};
        std::atomic<void*> ptr{nullptr};
        std::atomic<Doc*> doc{nullptr};
        uint8_t gen = 1;  // under the table's lock
    };

private:
    static constexpr uint32_t kChunkBits = 12;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr uint32_t kMaxChunks = (1u << 24) / kChunkSize;

    // The slot a handle points at (0 and unknown indexes have none).
    const Slot* SlotOf(uint32_t h) const {
        uint32_t low = h & kIndexMask;
        if (low == 0) return nullptr;
        uint32_t index = low - 1;
        const Slot* chunk = chunks_[index >> kChunkBits].load(std::memory_order_acquire);
        return chunk ? &chunk[index & (kChunkSize - 1)] : nullptr;
    }
    void ReleaseLocked(uint32_t h);

    std::mutex mutex_;  // handing out and taking back; the free queue; the pool
    std::atomic<Slot*> chunks_[kMaxChunks] = {};
    std::atomic<uint32_t> size_{0};  // slots in use or used before
    std::deque<uint32_t> free_;
    std::vector<Doc*> pool_;
};

// The one store of the process: shared by every library that links this one.
struct Store {
    HandleTable table;
};
// Never destroyed: libraries unloaded late may still close documents, and
// the documents stay reachable for leak checkers.
inline Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

// Tree helpers; all iterative, so no tree depth can exhaust the stack.
uint32_t NewElementHandle(Store& s, Node* n);
inline uint32_t ElementHandle(Store& s, Node* n) {
    if (!n) return 0;
    return n->handle ? n->handle : NewElementHandle(s, n);
}
Node* NewNode(std::string name, Doc* doc);
// Unlinks the subtree from its parent and frees it with its handles (the
// caller holds the lock of the subtree's document when it has handles).
void FreeSubtree(Store& s, Node* n);
// A detached deep copy (names, attributes, text, children) for document doc.
Node* CopySubtree(const Node* src, Doc* doc);
// Levels of the subtree (1 for a leaf).
int SubtreeHeight(const Node* n);

// ---- serialisation and fingerprints ---------------------------------------
// Serialised UTF-8 XML text of a document.
std::string SerializeDoc(const Doc& d);
// Reads a document text, parsed within bytes, which it changes and of which
// it gives the memory pages back as the tree takes their content (bytes then
// reads as zeros there): of no use afterwards. On failure returns nullptr
// and a reason.
Node* ParseDocInPlace(std::string& bytes, Doc* doc, std::string& reason);
// XXH3-128 of the canonical form of a subtree, big-endian bytes.
void FingerprintSubtree(const Node* n, unsigned char out[16]);
// Writes SerializeDoc's text of d, byte for byte, through put in pieces of
// about pieceBytes, never holding the whole text: the elements whose text is
// estimated at wholeBytes or less are made whole, larger ones with children
// are opened and closed around their children. Every such unit is read back
// on its own before it is put, and the elements read are hashed in order;
// Written when that fingerprint is print's. Unreadable (reason says why)
// stops at the first unit that does not read back, or, after the last piece
// was put, when the text read back as another tree; Stopped when put
// answered false.
enum class TextWrite { Written, Unreadable, Stopped };
TextWrite WriteDocChecked(const Doc& d, const unsigned char print[16], const std::function<bool(std::string_view)>& put,
                          std::size_t pieceBytes, std::size_t wholeBytes, std::string& reason);
// For tests: changes the text of each unit WriteDocChecked makes before it
// is read back and put (an empty function: none).
void SetUnitTamperForTesting(std::function<void(std::string&)> tamper);

// ---- names ---------------------------------------------------------------
// Any non-empty, valid UTF-8 name into an XML name and back, losslessly:
// characters not allowed in XML names (and ':') are written as _xHHHH_, and
// a literal '_' before an 'x' is itself escaped.
std::optional<std::string> EncodeName(std::string_view name);
std::string DecodeName(std::string_view xmlName);
bool IsValidUtf8(std::string_view s);
// Turns any text into a valid XML element name: characters not allowed
// become '_', a name that cannot start so gets a leading '_'.
std::string MakeValidName(std::string_view text);

// ---- numbers -------------------------------------------------------------
std::string FormatDouble(double v);
std::string FormatInt(int64_t v);
// Leading number of a text: blanks skipped, an optional sign, then the
// longest number. nullopt when the text does not begin with one.
std::optional<double> ParseDouble(std::string_view s);
// Integer reading: an integer text exactly; a decimal or exponent text
// truncated towards zero; clamped to the 64-bit range; NaN gives nullopt.
std::optional<int64_t> ParseInt64(std::string_view s);
int32_t ClampToInt32(int64_t v);
// True when the whole text (blanks around it allowed) is one finite number:
// "1.07abc", "x1.07", "1,3,5", "", "nan", "inf" and "1e999" are not.
bool IsCompleteNumber(std::string_view s);

// ---- text encoding -----------------------------------------------------------
// A text that is valid UTF-8 stays as it is; in any other, each byte that
// starts no well-formed sequence is taken as a character of the Windows-1252
// code page of older files and converted.
std::string ToUtf8(std::string_view s);

// ---- base64 ----------------------------------------------------------------
// Appends the base64 text of n bytes (padded with '=').
void AppendBase64(std::string& out, const unsigned char* data, std::size_t n);
// Decoded length of a base64 text (blanks and line breaks ignored);
// nullopt for a text that is not base64.
std::optional<std::size_t> Base64DecodedLength(std::string_view s);
// Decodes into out (resized); false for a text that is not base64.
bool Base64Decode(std::string_view s, std::vector<unsigned char>& out);
// A binary attribute's text is plain base64 or packed ("#z<count>:" and the
// base64 of a zlib stream of count bytes).
// The byte count a binary text holds (for a packed text the count it
// names); nullopt when it is neither form.
std::optional<std::size_t> BinTextLength(std::string_view s);
// The byte count a binary text names (a packed text's count unproven, as its
// header states it, within what its stream can fill); nullopt when it is
// neither form.
std::optional<std::size_t> BinTextNamedLength(std::string_view s);
// The bytes of a binary text; false (out empty) when it is neither form or
// a packed text does not unpack to exactly its count.
bool BinTextDecode(std::string_view s, std::vector<unsigned char>& out);
// The three above take a held value as well.

// ---- binary values held as bytes ---------------------------------------------
// A long document of curves holds most of its size in binary values; held as
// bytes they take a quarter less than their base64 text, and reading them
// decodes no base64. A held value starts with the byte 0xFF, which no text
// value has (every text value is UTF-8).
// After it: 'b' and the bytes of a plain base64 text, or 'z', the count's
// digits, ':' and the bytes of a packed text's stream ("#z<count>:" and its
// base64), or 's' and a reference into the spill file.
constexpr std::string_view kPackedMark = "#z";
constexpr char kHeld = '\xFF';
constexpr char kHeldPlain = 'b', kHeldPacked = 'z', kHeldSpilled = 's';
bool IsHeld(std::string_view v);
// The held form of a binary text in the one form the encoder writes (plain
// or packed), from some 64 characters on; any other text as it is.
std::string HoldText(std::string text);
// The held form of binary data: it stands for the packed text where packing
// is asked for (pack: from 256 bytes on) and that text is shorter than the
// plain one, or always with force; else for the plain text.
std::string BinHeld(const unsigned char* data, std::size_t n, bool pack, bool force = false);
// The length of a value's text, and its text appended to out.
std::size_t TextSize(std::string_view v);
void AppendText(std::string& out, std::string_view v);

inline std::string_view Attr::Text(std::string& scratch) const {
    if (!IsHeld(held_)) return held_;
    scratch.clear();
    AppendText(scratch, held_);
    return scratch;
}

// ---- the spill file ------------------------------------------------------------
// A long runway keeps some hundred thousand result curves; in memory they
// would be most of the process's size. Once a document holds kSpillAfter
// bytes of binary values (set, read from its file or copied in), its
// further ones from kSpillFrom bytes on go into an unnamed temporary file,
// written a chunk at a time, and are read back (from the page cache, mostly)
// where they are read. The value's attribute holds a reference in their
// place: the bytes 0xFF 's', the held form's kind ('b' or 'z'), the length of
// a packed head, the offset in the file (6 bytes) and the stored length (4
// bytes). A chunk whose last reference went is given back to the file
// system and used again. Where the file cannot be made or written, values
// stay in memory.
constexpr std::size_t kSpillFrom = 256;
constexpr std::size_t kSpillAfter = 8u * 1024 * 1024;
// The held value's reference in the spill file, or nullopt (it stays as it
// is: too small, too large for a chunk, or no file).
std::optional<std::string> Spill(std::string_view held);
// A held value as the bytes it stands for: v itself, or for a reference the
// held form read back into scratch.
std::string_view Unspill(std::string_view v, std::string& scratch);
// Counts a held value into its document; its reference in the spill file
// when the document has reached kSpillAfter and the value spills (doc may be
// null: a tree of no document).
std::optional<std::string> HoldInto(Doc* doc, std::string_view held);
// The text length of a spilled value, read from its reference.
std::size_t SpilledTextSize(std::string_view ref);
// For tests: the bytes a document holds before it spills, and how many
// chunks the file has in use.
void SetSpillAfterForTesting(std::size_t bytes);
std::size_t SpillChunksInUse();

}  // namespace zevud::impl
