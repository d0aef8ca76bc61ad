// The exported routines of the document library.
#include "platform/zevud/zevud.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/holds.h"

#include "platform/winsys/guarded_write.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/internal.h"
#include "platform/zevud/testing.h"

#include <xxhash.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

using namespace zevud::impl;
namespace fs = std::filesystem;

namespace {

const char* const kCaption = "Dokument";

// Messages are shown only after every document is unlocked, so that a sink
// may itself use documents.
void Report(const std::string& text) {
    winsys::MessageBox(text, kCaption, winsys::Buttons::Ok, winsys::Icon::Error);
}

HandleTable& Table() { return TheStore().table; }

// The lock of a handle's document, taken for a call's work on it. The
// handle is looked up without a lock, its document locked, and the handle
// checked again under that lock: only then is the object its handle's.
// A stale, unknown or wrong-kind handle leaves the access empty.
class Access {
public:
    Access() = default;
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    ~Access() { Unlock(); }
    void Unlock() {
        if (held_) held_->unlock();
        held_ = nullptr;
    }

protected:
    HandleTable::Candidate Acquire(uint32_t h, Kind kind) {
        HandleTable::Candidate c = Table().Find(h, kind);
        if (!c.doc) return {};
        c.doc->mutex.lock();
        if (!HandleTable::IsLive(c, h)) {
            c.doc->mutex.unlock();
            return {};
        }
        held_ = &c.doc->mutex;
        return c;
    }

private:
    std::mutex* held_ = nullptr;
};

// One document, locked.
struct DocAccess : Access {
    Doc* doc = nullptr;
    explicit DocAccess(ZVDOC h) { doc = static_cast<Doc*>(Acquire(h, Kind::Document).ptr); }
    ZVELEM Handle(Node* n) { return ElementHandle(TheStore(), n); }
};

// One element, with its document locked.
struct ElemAccess : Access {
    Node* node = nullptr;
    Doc* doc = nullptr;
    explicit ElemAccess(ZVELEM h) {
        HandleTable::Candidate c = Acquire(h, Kind::Element);
        node = static_cast<Node*>(c.ptr);
        doc = c.doc;
    }
    ZVELEM Handle(Node* n) { return ElementHandle(TheStore(), n); }
};

int ClampLength(std::size_t n) { return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// Copies a text into a caller buffer (always terminated when there is room)
// and returns the full length.
int CopyOut(std::string_view text, char* buf, int bufSize) {
    if (buf && bufSize > 0) {
        std::size_t m = std::min(text.size(), static_cast<std::size_t>(bufSize - 1));
        if (m) std::memcpy(buf, text.data(), m);
        buf[m] = '\0';
    }
    return ClampLength(text.size());
}

bool ValidName(const char* name) { return name && *name && IsValidUtf8(name); }

// A file name made absolute. A backslash is a folder separator of stored
// data, unless the name is a real file (or a new one in an existing folder)
// as it is written.
std::string FilePath(const char* name) {
    std::string p = winsys::RealFilePath(name);
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(p), ec);
    if (ec) return p;
    return abs.lexically_normal().string();
}

// The file itself, or the one file in its folder whose name differs only in case.
fs::path ExistingFile(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    return winsys::ResolveCaseInsensitive(path);
}

std::string ErrnoText(int e) { return winsys::FileErrorText(e); }

uint64_t HashOf(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

FileSeen SeenOf(const struct stat& st, uint64_t hash) {
    FileSeen seen;
    seen.known = true;
    seen.device = static_cast<uint64_t>(st.st_dev);
    seen.inode = static_cast<uint64_t>(st.st_ino);
    seen.size = static_cast<int64_t>(st.st_size);
    seen.modified = static_cast<int64_t>(st.st_mtim.tv_sec);
    seen.modifiedNs = st.st_mtim.tv_nsec;
    seen.hash = hash;
    return seen;
}

FileSeen SeenOf(const struct stat& st, std::string_view bytes) { return SeenOf(st, HashOf(bytes)); }

bool ReadWholeFile(const fs::path& p, std::uintmax_t maxBytes, std::string& out, std::string& reason,
                   FileSeen* seen = nullptr) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) {
        reason = "Datei nicht gefunden";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        reason = "keine Datei";
        return false;
    }
    std::uintmax_t size = fs::file_size(p, ec);
    if (!ec && size > maxBytes) {
        reason = "Datei größer als " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
        return false;
    }
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) {
        reason = ErrnoText(errno);
        return false;
    }
    out.clear();
    // One allocation for the whole file (a long runway's position is tens of
    // megabytes); a file grown meanwhile still reads whole.
    if (!ec) out.reserve(static_cast<std::size_t>(size) + 1);
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out.size() + n > maxBytes) {
            std::fclose(f);
            reason = "Datei größer als " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
            return false;
        }
        out.append(chunk, n);
    }
    bool bad = std::ferror(f);
    // The file as it was read: the descriptor's own, so that a file put in
    // its place meanwhile is not taken for it.
    struct stat read {};
    if (seen) *seen = ::fstat(::fileno(f), &read) == 0 ? SeenOf(read, out) : FileSeen{};
    std::fclose(f);
    if (bad) {
        reason = "Lesefehler";
        return false;
    }
    return true;
}

// Whether the file's bytes (at most maxBytes) hash to expected; read a
// piece at a time, so a file of hundreds of megabytes is not held to be
// compared.
bool HashOfFile(const std::string& name, std::uintmax_t maxBytes, uint64_t expected) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    XXH3_state_t* st = XXH3_createState();
    XXH3_64bits_reset(st);
    std::vector<char> chunk(1u << 16);
    std::uintmax_t total = 0;
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
        total += n;
        if (total > maxBytes) {
            ok = false;
            break;
        }
        XXH3_64bits_update(st, chunk.data(), n);
    }
    ok = ok && !std::ferror(f) && XXH3_64bits_digest(st) == expected;
    XXH3_freeState(st);
    std::fclose(f);
    return ok;
}

// Whether the name still leads to the file that was seen there, with the
// same bytes; else why not. A file that was never seen under the name must
// not have come into being meanwhile.
bool StillAsSeen(const std::string& name, const FileSeen& seen, std::string& why) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        if (!seen.known) return true;
        why = "die Datei wurde gelöscht oder umbenannt";
        return false;
    }
    if (!seen.known) {
        why = "unter ihrem Namen liegt inzwischen eine andere Datei";
        return false;
    }
    if (static_cast<uint64_t>(st.st_dev) != seen.device || static_cast<uint64_t>(st.st_ino) != seen.inode) {
        why = "die Datei wurde durch eine andere ersetzt";
        return false;
    }
    if (static_cast<int64_t>(st.st_size) != seen.size || static_cast<int64_t>(st.st_mtim.tv_sec) != seen.modified ||
        st.st_mtim.tv_nsec != seen.modifiedNs) {
        why = "die Datei wurde neu geschrieben";
        return false;
    }
    // Same file, size and time: its bytes decide (a rewrite within the file
    // system's clock step keeps the time).
    if (!HashOfFile(name, kMaxFileBytes, seen.hash)) {
        why = "der Inhalt der Datei wurde geändert";
        return false;
    }
    return true;
}

// A new document: a document object from the pool is filled under its lock
// (fill gives its tree, or nullptr and a reason) and gets its handle.
template <class Fill>
ZVDOC RegisterDoc(std::string fileName, Fill fill, std::string& err) {
    HandleTable& table = Table();
    Doc* doc = table.TakeDoc();
    ZVDOC h = 0;
    {
        std::lock_guard<std::mutex> guard(doc->mutex);
        doc->fileName = std::move(fileName);
        doc->savesHeld = doc->saveWasHeld = false;
        doc->numberError.clear();
        doc->numberFaults.clear();
        doc->seen = FileSeen{};
        doc->heldBytes = 0;
        doc->handle = 0;
        doc->root = fill(doc, err);
        if (doc->root) {
            doc->root->doc = doc;
            if (doc->seen.known) FingerprintSubtree(doc->root, doc->seenPrint);
            h = table.Alloc(Kind::Document, doc, doc);
            if (h) {
                doc->handle = h;
            } else {
                FreeSubtree(TheStore(), doc->root);
                doc->root = nullptr;
                err = "Zu viele Dokumente geöffnet.";
            }
        }
        if (!h) doc->fileName.clear();
    }
    if (!h) table.ReturnDoc(doc);
    return h;
}

ZVDOC OpenImpl(const char* fileName, std::string& err) {
    if (!fileName || !*fileName) {
        err = "Kein Dateiname für das Dokument angegeben.";
        return 0;
    }
    fs::path p = ExistingFile(FilePath(fileName));
    std::string bytes, reason;
    FileSeen seen;
    if (!ReadWholeFile(p, kMaxFileBytes, bytes, reason, &seen)) {
        err = "Das Dokument '" + p.string() + "' kann nicht geöffnet werden: " + reason + ".";
        return 0;
    }
    return RegisterDoc(
        p.string(),
        [&](Doc* doc, std::string& e) {
            doc->seen = seen;
            Node* root = ParseDocInPlace(bytes, doc, reason);
            if (!root)
                e = "Das Dokument '" + p.string() + "' ist beschädigt und wurde nicht geöffnet (" + reason + ").";
            return root;
        },
        err);
}

// The size of the pieces a save writes its text in, and the largest element
// text it makes and reads back whole (estimated); changed by tests only.
constexpr std::size_t kSavePiece = 4u << 20;
constexpr std::size_t kSaveWhole = 1u << 20;
std::atomic<std::size_t> g_savePiece{kSavePiece};
std::atomic<std::size_t> g_saveWhole{kSaveWhole};

// Saves doc under path (its own name when path is null); adopt gives the
// document the new name after a successful save. guarded: a save under the
// document's own name replaces only the file it was read from (or last
// saved to), unchanged; otherwise nothing is written, changed says why and
// the answer is -1.
int SaveImpl(ZVDOC d, const char* newName, bool adopt, std::string& err, bool guarded = false,
             std::string* changed = nullptr) {
    std::string path, ownName;
    FileSeen seen;
    unsigned char before[16];
    // The document stays locked until its file is written: its text is made
    // piece by piece while it is written (a long runway's position is
    // hundreds of megabytes, never held as one text), each piece read back
    // first, so the tree must stay the one the text is made from.
    DocAccess L(d);
    Doc* doc = L.doc;
    if (!doc) return 0;
    if (newName) {
        if (!*newName) {
            err = "Kein Dateiname zum Speichern des Dokuments angegeben.";
            return 0;
        }
        path = FilePath(newName);
    } else {
        path = doc->fileName;
    }
    if (path.empty()) {
        err = "Das Dokument hat keinen Dateinamen und kann nicht gespeichert werden.";
        return 0;
    }
    if (doc->savesHeld && path == doc->fileName) {
        doc->saveWasHeld = true;
        return 1;
    }
    FingerprintSubtree(doc->root, before);
    ownName = doc->fileName;
    seen = doc->seen;
    // A tree unchanged since the file under its own name was read or
    // saved has nothing to write while that file is still the one seen
    // (a long runway's position is tens of megabytes: a calculation that
    // found its results current writes it again otherwise). A file
    // changed, replaced or gone meanwhile is written, or refused when
    // guarded, as always.
    if (path == ownName && seen.known && std::memcmp(before, doc->seenPrint, 16) == 0) {
        std::string why;
        if (StillAsSeen(path, seen, why)) return 1;
    }
    const bool own = path == ownName;
    // Only a text that reads back as this very document is written: each
    // piece is read back before it goes to the file (WriteDocChecked), and a
    // text that does not read back, or grows beyond what is read, leaves
    // the file as it was.
    enum class Refused { No, Unreadable, TooLarge } refused = Refused::No;
    std::string unreadable;
    std::uintmax_t bytes = 0;
    XXH3_state_t* const fileHash = XXH3_createState();
    XXH3_64bits_reset(fileHash);
    const winsys::ByteSource source = [&](const winsys::ByteSink& put, std::string&) {
        const auto counted = [&](std::string_view piece) {
            bytes += piece.size();
            if (bytes > kMaxFileBytes) {
                refused = Refused::TooLarge;
                return false;
            }
            XXH3_64bits_update(fileHash, piece.data(), piece.size());
            return put(piece);
        };
        const TextWrite w = WriteDocChecked(*doc, before, counted, g_savePiece, g_saveWhole, unreadable);
        if (w == TextWrite::Unreadable) refused = Refused::Unreadable;
        // A refusal is said below in the caller's words (refused).
        return w == TextWrite::Written;
    };
    std::string reason;
    bool wasChanged = false;
    const bool written =
        guarded && own
            ? winsys::WriteFileGuardedFrom(path, source, reason,
                                            [&](const std::string& file, winsys::ReplaceCheck when, std::string& why) {
                                                // Before the exchange: the name as the document knows it
                                                // (a link replaced by a file leads elsewhere, even if its
                                                // old target stays). After it: the very file that was
                                                // taken out of the name's place.
                                                const std::string& name =
                                                    when == winsys::ReplaceCheck::Before ? ownName : file;
                                                return StillAsSeen(name, seen, why);
                                            },
                                            &wasChanged)
        : guarded
            ? winsys::WriteFileGuardedFrom(path, source, reason,
                                            [&](const std::string& file, winsys::ReplaceCheck, std::string& why) {
                                                // Another name: only where no file is, then and at the
                                                // rename (which never replaces one that came meanwhile).
                                                struct stat there {};
                                                if (::lstat(file.c_str(), &there) != 0) return true;
                                                why = "die Datei '" + path + "' besteht bereits";
                                                return false;
                                            },
                                            &wasChanged)
            : winsys::WriteFileAtomicFrom(path, source, reason);
    const uint64_t hash = XXH3_64bits_digest(fileHash);
    XXH3_freeState(fileHash);
    if (!written) {
        if (refused == Refused::TooLarge) {
            err = "Das Dokument '" + path + "' ist zu groß zum Speichern.";
            return 0;
        }
        if (refused == Refused::Unreadable) {
            err = "Das Dokument '" + path + "' wird nicht gespeichert: sein Text ließe sich nicht wieder lesen (" +
                  unreadable + ").";
            return 0;
        }
        if (wasChanged) {
            if (changed) *changed = reason;
            return -1;
        }
        err = "Das Dokument '" + path + "' kann nicht gespeichert werden: " + reason + ".";
        return 0;
    }
    // The file now under the document's name is the one just written.
    if (own || adopt) {
        struct stat st {};
        const bool known = ::stat(path.c_str(), &st) == 0;
        if (adopt) doc->fileName = path;
        doc->seen = known ? SeenOf(st, hash) : FileSeen{};
        std::memcpy(doc->seenPrint, before, 16);
    }
    return 1;
}

// The element's path below the root ("input\\section"; the root's own name
// for the root).
std::string ElementPath(const Node* n) {
    if (!n->parent) return n->name;
    std::string path;
    for (; n && n->parent; n = n->parent) path = path.empty() ? n->name : n->name + "\\" + path;
    return path;
}

// The place of an attribute as NumberFaults gives it: each element below the
// root as its name and the count of earlier siblings of that name.
std::string FaultPlace(const Node* n, std::string_view attr) {
    std::vector<std::string> parts;
    for (const Node* e = n; e && e->parent; e = e->parent) {
        int k = 0;
        for (const Node* s = e->prev; s; s = s->prev) k += s->name == e->name;
        parts.push_back(e->name + "#" + std::to_string(k));
    }
    std::string place;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) place += (place.empty() ? "" : "\\") + *it;
    return place + "|" + std::string(attr);
}

// A number read from a text that is not one finite number (or, read as a
// whole number, is none) is remembered in the document: the first one as a
// message, so that its reader can refuse the data with the file, element and
// attribute named, and every place of one for an editor. The value read stays
// as before.
void RememberNumberError(const Node* n, std::string_view attr, std::string_view text, const char* what) {
    if (!n->doc) return;
    std::vector<std::string>& faults = n->doc->numberFaults;
    if (faults.size() < 10000) {
        std::string place = FaultPlace(n, attr);
        if (std::find(faults.begin(), faults.end(), place) == faults.end()) faults.push_back(std::move(place));
    }
    if (!n->doc->numberError.empty()) return;
    std::string file = n->doc->fileName.empty() ? std::string("(ohne Namen)") : n->doc->fileName;
    n->doc->numberError = "Im Dokument '" + file + "' ist der Wert \"" + winsys::ShortenForMessage(text) + "\" des Attributs \"" +
                          std::string(attr) + "\" im Element \"" + ElementPath(n) + "\" " + what + ".";
}

void CheckNumber(const Node* n, std::string_view attr, std::string_view text) {
    if (IsCompleteNumber(text)) return;
    RememberNumberError(n, attr, text, "keine gültige Zahl");
}

// Reading numbers from the stored text.
int32_t IntOf(const Node* n, const Attr* a) {
    if (!a) return 0;
    std::string scratch;
    const std::string_view text = a->Text(scratch);
    if (!IsCompleteNumber(text)) {
        RememberNumberError(n, a->name, text, "keine gültige Zahl");
    } else if (const std::optional<double> exact = ParseDouble(text); exact && *exact != std::trunc(*exact)) {
        // A count, a choice or a number of a load case read as a whole
        // number: "1.5" would be read as 1, and what it counts or chooses
        // would change without a word. (A whole number beyond an int is
        // read clamped; the readers' range checks name it as written.)
        RememberNumberError(n, a->name, text, "keine ganze Zahl");
    }
    auto v = ParseInt64(text);
    return v ? ClampToInt32(*v) : 0;
}

double DoubleOf(const Node* n, std::string_view attr, std::string_view text) {
    CheckNumber(n, attr, text);
    auto v = ParseDouble(text);
    return v ? *v : 0.0;
}

double DoubleOf(const Node* n, const Attr& a) {
    std::string scratch;
    return DoubleOf(n, a.name, a.Text(scratch));
}

int SetText(ZVELEM elem, const char* attr, std::string value) {
    if (!ValidName(attr)) return 0;
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n) return 0;
    n->SetAttr(attr, IsValidUtf8(value) ? std::move(value) : ToUtf8(value));
    return 1;
}

// Sets a binary value held as bytes (it stands for its base64 text).
int SetHeld(ZVELEM elem, const char* attr, std::string held) {
    if (!ValidName(attr)) return 0;
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n) return 0;
    if (auto ref = HoldInto(n->doc, held)) held.swap(*ref);  // the bytes' room goes with ref
    n->SetAttr(attr, std::move(held));
    return 1;
}

}  // namespace

// ---- documents -------------------------------------------------------------------

ZEVUD_API ZVDOC ZEVUD_CreateDoc(const char* fileName) {
    std::string name = fileName && *fileName ? FilePath(fileName) : std::string();
    std::string err;
    ZVDOC h = RegisterDoc(std::move(name), [](Doc* doc, std::string&) { return NewNode("root", doc); }, err);
    if (!h) Report(err);
    return h;
}

ZEVUD_API ZVDOC ZEVUD_OpenDoc(const char* fileName) {
    std::string err;
    ZVDOC h = OpenImpl(fileName, err);
    if (!h && !err.empty()) Report(err);
    return h;
}

ZEVUD_API ZVDOC ZEVUD_OpenDocQuiet(const char* fileName) {
    std::string err;
    return OpenImpl(fileName, err);
}

ZEVUD_API int ZEVUD_SaveDoc(ZVDOC doc) {
    std::string err;
    int ok = SaveImpl(doc, nullptr, false, err);
    if (!ok && !err.empty()) Report(err);
    return ok;
}

ZEVUD_API int ZEVUD_SaveDocIfUnchanged(ZVDOC doc, char* why, int whySize) {
    std::string err, changed;
    const int ok = SaveImpl(doc, nullptr, false, err, true, &changed);
    CopyOut(changed, why, whySize);
    if (ok == 0 && !err.empty()) Report(err);
    return ok;
}

ZEVUD_API int ZEVUD_SaveDocAsNew(ZVDOC doc, const char* fileName, char* why, int whySize) {
    std::string err, changed;
    const int ok = fileName ? SaveImpl(doc, fileName, true, err, true, &changed) : 0;
    CopyOut(changed, why, whySize);
    if (ok == 0 && !err.empty()) Report(err);
    return ok;
}

ZEVUD_API int ZEVUD_SaveDocAs(ZVDOC doc, const char* fileName) {
    std::string err;
    int ok = fileName ? SaveImpl(doc, fileName, true, err) : 0;
    if (!ok && !err.empty()) Report(err);
    return ok;
}

ZEVUD_API int ZEVUD_SaveCopyAs(ZVDOC doc, const char* fileName) {
    std::string err;
    int ok = fileName ? SaveImpl(doc, fileName, false, err) : 0;
    if (!ok && !err.empty()) Report(err);
    return ok;
}

ZEVUD_API int ZEVUD_HoldSaves(ZVDOC d, int hold) {
    DocAccess L(d);
    Doc* doc = L.doc;
    if (!doc) return 0;
    doc->savesHeld = hold != 0;
    if (hold) doc->saveWasHeld = false;
    return 1;
}

ZEVUD_API int ZEVUD_SaveWasHeld(ZVDOC d) {
    DocAccess L(d);
    Doc* doc = L.doc;
    return doc && doc->saveWasHeld ? 1 : 0;
}

ZEVUD_API int ZEVUD_SavesHeld(ZVDOC d) {
    DocAccess L(d);
    Doc* doc = L.doc;
    return doc && doc->savesHeld ? 1 : 0;
}

ZEVUD_API int ZEVUD_CloseDoc(ZVDOC d) {
    DocAccess L(d);
    Doc* doc = L.doc;
    if (!doc) return 0;
    // Every handle into the document is taken back under its lock, so a call
    // that looked one up meanwhile finds it stale once it holds the lock.
    FreeSubtree(TheStore(), doc->root);
    doc->root = nullptr;
    Table().Release(d);
    doc->handle = 0;
    doc->fileName.clear();
    doc->numberError.clear();
    doc->numberFaults.clear();
    doc->seen = FileSeen{};
    doc->savesHeld = doc->saveWasHeld = false;
    L.Unlock();
    Table().ReturnDoc(doc);
    return 1;
}

ZEVUD_API ZVDOC ZEVUD_GetDocument(ZVELEM elem) {
    ElemAccess L(elem);
    Node* n = L.node;
    return n && n->doc ? n->doc->handle : 0;
}

ZEVUD_API int ZEVUD_GetCompleteFileName(ZVDOC d, char* buf, int bufSize) {
    DocAccess L(d);
    Doc* doc = L.doc;
    return CopyOut(doc ? doc->fileName : std::string(), buf, bufSize);
}

ZEVUD_API void ZEVUD_SetSavePiecesForTesting(int pieceBytes, int wholeBytes) {
    g_savePiece = pieceBytes > 0 ? static_cast<std::size_t>(pieceBytes) : kSavePiece;
    g_saveWhole = wholeBytes > 0 ? static_cast<std::size_t>(wholeBytes) : kSaveWhole;
}

ZEVUD_API void ZEVUD_SetSpillAfterForTesting(long long bytes) {
    SetSpillAfterForTesting(bytes < 0 ? kSpillAfter : static_cast<std::size_t>(bytes));
}

ZEVUD_API long long ZEVUD_SpillChunksInUseForTesting() { return static_cast<long long>(SpillChunksInUse()); }

ZEVUD_API void ZEVUD_SetSaveTamperForTesting(void (*tamper)(std::string& unit)) {
    SetUnitTamperForTesting(tamper ? std::function<void(std::string&)>(tamper) : std::function<void(std::string&)>());
}

ZEVUD_API int ZEVUD_GetDocText(ZVDOC d, char* buf, int bufSize) {
    std::string text;
    {
        DocAccess L(d);
        if (Doc* doc = L.doc) text = SerializeDoc(*doc);
    }
    return CopyOut(text, buf, bufSize);
}

ZEVUD_API int ZEVUD_GetNumberError(ZVDOC d, char* buf, int bufSize) {
    DocAccess L(d);
    Doc* doc = L.doc;
    return CopyOut(doc ? doc->numberError : std::string(), buf, bufSize);
}

ZEVUD_API int ZEVUD_ClearNumberError(ZVDOC d) {
    DocAccess L(d);
    Doc* doc = L.doc;
    if (!doc) return 0;
    doc->numberError.clear();
    doc->numberFaults.clear();
    return 1;
}

ZEVUD_API int ZEVUD_GetNumberFaults(ZVDOC d, char* buf, int bufSize) {
    std::string text;
    {
        DocAccess L(d);
        if (Doc* doc = L.doc)
            for (const std::string& f : doc->numberFaults) text += f + "\n";
    }
    return CopyOut(text, buf, bufSize);
}

// ---- elements --------------------------------------------------------------------

ZEVUD_API ZVELEM ZEVUD_GetRootElement(ZVDOC d) {
    DocAccess L(d);
    Doc* doc = L.doc;
    return doc ? L.Handle(doc->root) : 0;
}

ZEVUD_API ZVELEM ZEVUD_AddChildElement(ZVELEM parent, const char* name) {
    if (!ValidName(name)) return 0;
    ElemAccess L(parent);
    Node* p = L.node;
    if (!p || p->Depth() >= kMaxDepth) return 0;
    Node* c = NewNode(name, p->doc);
    ZVELEM h = L.Handle(c);
    if (!h) {
        delete c;
        return 0;
    }
    p->AppendChild(c);
    return h;
}

ZEVUD_API int ZEVUD_DeleteElement(ZVELEM elem) {
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n || !n->parent) return 0;  // the root stays
    FreeSubtree(TheStore(), n);
    return 1;
}

ZEVUD_API ZVELEM ZEVUD_FindFirstChild(ZVELEM parent, const char* name) {
    if (!name) return 0;
    ElemAccess L(parent);
    Node* p = L.node;
    if (!p) return 0;
    for (Node* c = p->first; c; c = c->next)
        if (c->name == name) return L.Handle(c);
    return 0;
}

ZEVUD_API ZVELEM ZEVUD_FindNextChild(ZVELEM sibling, const char* name) {
    if (!name) return 0;
    ElemAccess L(sibling);
    Node* s = L.node;
    if (!s) return 0;
    for (Node* c = s->next; c; c = c->next)
        if (c->name == name) return L.Handle(c);
    return 0;
}

namespace {
bool HasAttrText(const Node* n, const char* attr, const char* value) {
    const Attr* a = n->FindAttr(attr);
    std::string scratch;
    return a && a->Text(scratch) == value;
}
}  // namespace

ZEVUD_API ZVELEM ZEVUD_FindFirstChildWithAttr(ZVELEM parent, const char* attr, const char* value) {
    if (!attr || !value) return 0;
    ElemAccess L(parent);
    Node* p = L.node;
    if (!p) return 0;
    for (Node* c = p->first; c; c = c->next)
        if (HasAttrText(c, attr, value)) return L.Handle(c);
    return 0;
}

ZEVUD_API ZVELEM ZEVUD_FindNextChildWithAttr(ZVELEM sibling, const char* attr, const char* value) {
    if (!attr || !value) return 0;
    ElemAccess L(sibling);
    Node* s = L.node;
    if (!s) return 0;
    for (Node* c = s->next; c; c = c->next)
        if (HasAttrText(c, attr, value)) return L.Handle(c);
    return 0;
}

ZEVUD_API ZVELEM ZEVUD_GetFirstChild(ZVELEM parent) {
    ElemAccess L(parent);
    Node* p = L.node;
    return p ? L.Handle(p->first) : 0;
}

ZEVUD_API ZVELEM ZEVUD_GetNextChild(ZVELEM sibling) {
    ElemAccess L(sibling);
    Node* s = L.node;
    return s ? L.Handle(s->next) : 0;
}

ZEVUD_API int ZEVUD_GetElementName(ZVELEM elem, char* buf, int bufSize) {
    ElemAccess L(elem);
    Node* n = L.node;
    return CopyOut(n ? n->name : std::string(), buf, bufSize);
}

ZEVUD_API ZVELEM ZEVUD_GetParentElement(ZVELEM elem) {
    ElemAccess L(elem);
    Node* n = L.node;
    return n ? L.Handle(n->parent) : 0;
}

ZEVUD_API int ZEVUD_CloneElementTree(ZVELEM dest, ZVELEM source) {
    HandleTable& table = Table();
    HandleTable::Candidate cd = table.Find(dest, Kind::Element);
    HandleTable::Candidate cs = table.Find(source, Kind::Element);
    if (!cd.doc || !cs.doc) return 0;
    // Two documents are always locked in the same order (by address; the
    // document objects never move or go away), so two calls copying between
    // the same two documents in opposite directions cannot deadlock.
    Doc* firstDoc = std::less<Doc*>()(cd.doc, cs.doc) ? cd.doc : cs.doc;
    Doc* secondDoc = firstDoc == cd.doc ? cs.doc : cd.doc;
    std::unique_lock<std::mutex> firstLock(firstDoc->mutex);
    std::unique_lock<std::mutex> secondLock;
    if (secondDoc != firstDoc) secondLock = std::unique_lock<std::mutex>(secondDoc->mutex);
    if (!HandleTable::IsLive(cd, dest) || !HandleTable::IsLive(cs, source)) return 0;
    Node* d = static_cast<Node*>(cd.ptr);
    Node* s = static_cast<Node*>(cs.ptr);
    if (d == s) return 1;
    if (d->Depth() - 1 + SubtreeHeight(s) > kMaxDepth) return 0;
    // Copy first: source and dest may lie inside each other.
    Node* copy = CopySubtree(s, d->doc);
    while (d->first) FreeSubtree(TheStore(), d->first);
    d->attrs = std::move(copy->attrs);
    d->text = std::move(copy->text);
    while (Node* c = copy->first) {
        c->Unlink();
        d->AppendChild(c);
    }
    delete copy;
    return 1;
}

ZEVUD_API int ZEVUD_MakeValidElementName(const char* text, char* buf, int bufSize) {
    return CopyOut(MakeValidName(text ? text : ""), buf, bufSize);
}

// ---- attributes --------------------------------------------------------------------

ZEVUD_API int32_t ZEVUD_GetInt(ZVELEM elem, const char* attr) {
    if (!attr) return 0;
    ElemAccess L(elem);
    Node* n = L.node;
    return n ? IntOf(n, n->FindAttr(attr)) : 0;
}

ZEVUD_API int ZEVUD_SetInt(ZVELEM elem, const char* attr, int32_t value) {
    return SetText(elem, attr, FormatInt(value));
}

ZEVUD_API int32_t ZEVUD_GetIntWithDefault(ZVELEM elem, const char* attr, int32_t def) {
    if (!attr) return def;
    ElemAccess L(elem);
    Node* n = L.node;
    const Attr* a = n ? n->FindAttr(attr) : nullptr;
    return a ? IntOf(n, a) : def;
}

ZEVUD_API int32_t ZEVUD_GetIntByPath(ZVDOC d, const char* path, const char* attr, int32_t def) {
    if (!path || !attr) return def;
    DocAccess L(d);
    Doc* doc = L.doc;
    if (!doc) return def;
    Node* cur = doc->root;
    std::string_view rest(path);
    while (cur && !rest.empty()) {
        std::size_t cut = rest.find('\\');
        std::string_view step = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (step.empty()) continue;
        Node* found = nullptr;
        for (Node* c = cur->first; c && !found; c = c->next)
            if (c->name == step) found = c;
        cur = found;
    }
    const Attr* a = cur ? cur->FindAttr(attr) : nullptr;
    return a ? IntOf(cur, a) : def;
}

ZEVUD_API int64_t ZEVUD_GetInt64(ZVELEM elem, const char* attr) {
    if (!attr) return 0;
    ElemAccess L(elem);
    Node* n = L.node;
    const Attr* a = n ? n->FindAttr(attr) : nullptr;
    if (!a) return 0;
    std::string scratch;
    const std::string_view text = a->Text(scratch);
    CheckNumber(n, a->name, text);
    auto v = ParseInt64(text);
    return v ? *v : 0;
}

ZEVUD_API int ZEVUD_SetInt64(ZVELEM elem, const char* attr, int64_t value) {
    return SetText(elem, attr, FormatInt(value));
}

ZEVUD_API double ZEVUD_GetDouble(ZVELEM elem, const char* attr) {
    if (!attr) return 0.0;
    ElemAccess L(elem);
    Node* n = L.node;
    const Attr* a = n ? n->FindAttr(attr) : nullptr;
    return a ? DoubleOf(n, *a) : 0.0;
}

ZEVUD_API int ZEVUD_SetDouble(ZVELEM elem, const char* attr, double value) {
    return SetText(elem, attr, FormatDouble(value));
}

ZEVUD_API double ZEVUD_GetDoubleWithDefault(ZVELEM elem, const char* attr, double def) {
    if (!attr) return def;
    ElemAccess L(elem);
    Node* n = L.node;
    const Attr* a = n ? n->FindAttr(attr) : nullptr;
    return a ? DoubleOf(n, *a) : def;
}

ZEVUD_API double ZEVUD_GetDoubleUnderNode(ZVELEM elem, const char* childName) {
    if (!childName) return 0.0;
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n) return 0.0;
    for (Node* c = n->first; c; c = c->next) {
        if (c->name != childName) continue;
        const Attr* a = c->FindAttr("value");
        return a ? DoubleOf(c, *a) : DoubleOf(c, "(Text)", c->text);
    }
    return 0.0;
}

ZEVUD_API int ZEVUD_GetString(ZVELEM elem, const char* attr, char* buf, int bufSize) {
    ElemAccess L(attr ? elem : 0);
    Node* n = L.node;
    const Attr* a = n ? n->FindAttr(attr) : nullptr;
    std::string scratch;
    return CopyOut(a ? a->Text(scratch) : std::string_view(), buf, bufSize);
}

ZEVUD_API int ZEVUD_SetString(ZVELEM elem, const char* attr, const char* value) {
    if (!value) return 0;
    return SetText(elem, attr, value);
}

ZEVUD_API int ZEVUD_HasAttr(ZVELEM elem, const char* attr) {
    if (!attr) return 0;
    ElemAccess L(elem);
    Node* n = L.node;
    return n && n->FindAttr(attr) ? 1 : 0;
}

ZEVUD_API int ZEVUD_DeleteAttr(ZVELEM elem, const char* attr) {
    if (!attr) return 0;
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n) return 0;
    auto it = std::find_if(n->attrs.begin(), n->attrs.end(), [&](const Attr& a) { return a.name == attr; });
    if (it == n->attrs.end()) return 0;
    n->attrs.erase(it);
    return 1;
}

ZEVUD_API int ZEVUD_GetAttrCount(ZVELEM elem) {
    ElemAccess L(elem);
    Node* n = L.node;
    return n ? ClampLength(n->attrs.size()) : 0;
}

ZEVUD_API int ZEVUD_GetAttrName(ZVELEM elem, int index, char* buf, int bufSize) {
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n || index < 0 || static_cast<std::size_t>(index) >= n->attrs.size()) {
        CopyOut({}, buf, bufSize);
        return -1;
    }
    return CopyOut(n->attrs[static_cast<std::size_t>(index)].name, buf, bufSize);
}

// ---- binary data and stored files --------------------------------------------------

namespace {

// A length of an attribute's binary text, measured while the element is
// held: 0 without the attribute, `unreadable` for a text the measure refuses.
template <class Measure>
int BinTextMeasure(ZVELEM elem, const char* attr, int unreadable, Measure measure) {
    if (!attr) return 0;
    ElemAccess L(elem);
    const Attr* a = L.node ? L.node->FindAttr(attr) : nullptr;
    if (!a) return 0;
    const std::optional<std::size_t> len = measure(a->held());
    return len ? ClampLength(*len) : unreadable;
}

}  // namespace

ZEVUD_API int ZEVUD_GetBinDataLength(ZVELEM elem, const char* attr) {
    return BinTextMeasure(elem, attr, 0, BinTextLength);
}

ZEVUD_API int ZEVUD_GetBinDataNamedLength(ZVELEM elem, const char* attr) {
    return BinTextMeasure(elem, attr, -1, BinTextNamedLength);
}

ZEVUD_API int ZEVUD_GetBinData(ZVELEM elem, const char* attr, void* buf, int bufSize) {
    if (!attr || !buf || bufSize <= 0) return 0;
    std::vector<unsigned char> bytes;
    {
        ElemAccess L(elem);
        Node* n = L.node;
        const Attr* a = n ? n->FindAttr(attr) : nullptr;
        if (!a || !BinTextDecode(a->held(), bytes)) return 0;
    }
    std::size_t m = std::min(bytes.size(), static_cast<std::size_t>(bufSize));
    if (m) std::memcpy(buf, bytes.data(), m);
    return static_cast<int>(m);
}

ZEVUD_API int ZEVUD_SetBinData(ZVELEM elem, const char* attr, int length, const void* data, int flag) {
    if (length < 0 || (length > 0 && !data) || static_cast<std::size_t>(length) > kMaxBinBytes) return 0;
    return SetHeld(elem, attr,
                   BinHeld(static_cast<const unsigned char*>(data), static_cast<std::size_t>(length),
                           flag == ZEVUD_BIN_PACKED, flag == ZEVUD_BIN_PACKED_ALWAYS));
}

ZEVUD_API int ZEVUD_StoreFileInAttr(ZVELEM elem, const char* attr, const char* fileName, int /*flag*/) {
    if (!ValidName(attr) || !fileName || !*fileName) return 0;
    {
        ElemAccess L(elem);
        if (!L.node) return 0;
    }
    fs::path p = ExistingFile(FilePath(fileName));
    std::string bytes, reason;
    if (!ReadWholeFile(p, kMaxBinBytes, bytes, reason)) {
        Report("Die Datei '" + p.string() + "' kann nicht in das Dokument übernommen werden: " + reason + ".");
        return 0;
    }
    return SetHeld(elem, attr, BinHeld(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), false));
}

ZEVUD_API int ZEVUD_LoadFileFromAttr(ZVELEM elem, const char* attr, const char* fileName) {
    if (!attr || !fileName || !*fileName) return 0;
    std::vector<unsigned char> bytes;
    bool damaged = false;
    {
        ElemAccess L(elem);
        Node* n = L.node;
        const Attr* a = n ? n->FindAttr(attr) : nullptr;
        if (!a) return 0;
        damaged = !BinTextDecode(a->held(), bytes);
    }
    std::string path = FilePath(fileName);
    if (damaged) {
        Report(std::string("Die im Dokument gespeicherte Datei \"") + attr + "\" ist beschädigt; '" + path +
               "' wurde nicht geschrieben.");
        return 0;
    }
    std::string reason;
    // The file is made again from the document whenever it is needed: it is
    // replaced whole, without waiting for the disk.
    if (!winsys::WriteFileReplacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    reason)) {
        Report("Die Datei '" + path + "' kann nicht geschrieben werden: " + reason + ".");
        return 0;
    }
    return 1;
}

// ---- fingerprints ------------------------------------------------------------------

ZEVUD_API int ZEVUD_GetFingerPrint(ZVELEM elem, unsigned char out[16]) {
    if (!out) return 0;
    std::memset(out, 0, 16);
    ElemAccess L(elem);
    Node* n = L.node;
    if (!n) return 0;
    FingerprintSubtree(n, out);
    return 1;
}

ZEVUD_API int ZEVUD_GetFingerPrintOfFile(const char* fileName, unsigned char out[16]) {
    if (!out) return 0;
    std::memset(out, 0, 16);
    if (!fileName || !*fileName) return 0;
    fs::path p = ExistingFile(FilePath(fileName));
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return 0;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return 0;
    XXH3_state_t* st = XXH3_createState();
    XXH3_128bits_reset(st);
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) XXH3_128bits_update(st, chunk, n);
    bool bad = std::ferror(f);
    std::fclose(f);
    XXH128_hash_t h = XXH3_128bits_digest(st);
    XXH3_freeState(st);
    if (bad) return 0;
    XXH128_canonical_t canon;
    XXH128_canonicalFromHash(&canon, h);
    std::memcpy(out, canon.digest, 16);
    return 1;
}

bool zevud::IsCompleteNumber(std::string_view text) { return impl::IsCompleteNumber(text); }
