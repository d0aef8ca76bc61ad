#include "formula/SourceStamps.h"

#include <filesystem>
#include <set>

#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/results_tie.h"

namespace fs = std::filesystem;

namespace source_stamps {

namespace {

constexpr const char* kEntry = "quelle";
constexpr int kDepth = 64;

struct Closer {
    ZVDOC doc;
    ~Closer() {
        if (doc) ZEVUD_CloseDoc(doc);
    }
};

std::string Hex(const std::vector<unsigned char>& bytes) { return zevud::HexText(bytes.data(), bytes.size()); }

fs::path Real(const std::string& file) {
    std::error_code ec;
    const fs::path p(file);
    const fs::path real = fs::weakly_canonical(p, ec);
    return ec || real.empty() ? fs::absolute(p, ec) : real;
}

// The document's input lists values it took over that were not current.
bool HasNotes(ZVDOC doc) {
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    const ZVELEM input = root ? ZEVUD_FindFirstChild(root, "input") : 0;
    const ZVELEM notes = input ? ZEVUD_FindFirstChild(input, kNotesElement) : 0;
    return notes && ZEVUD_GetFirstChild(notes) != 0;
}

// Walks doc's list; visited holds the files already judged.
std::string Walk(ZVDOC doc, int depth, std::set<std::string>& visited) {
    if (!doc || depth >= kDepth) return {};
    const ZVELEM root = ZEVUD_GetRootElement(doc);
    const ZVELEM list = root ? ZEVUD_FindFirstChild(root, kListElement) : 0;
    if (!list) return {};
    const fs::path folder = Real(zevud::GetCompleteFileName(doc)).parent_path();
    for (ZVELEM e : zevud::Children(list, kEntry)) {
        const std::string name = zevud::GetString(e, "datei");
        if (name.empty()) continue;
        fs::path file(name);
        if (file.is_relative()) file = folder / file;
        const std::string key = Real(file.string()).string();
        const std::string label = fs::path(name).stem().string();
        if (!visited.insert(key).second) continue;
        Closer source{ZEVUD_OpenDocQuiet(key.c_str())};
        if (!source.doc) return label;
        if (Stamp(source.doc) != zevud::GetString(e, "stempel") || HasNotes(source.doc)) return label;
        const std::string deeper = Walk(source.doc, depth + 1, visited);
        if (!deeper.empty()) return deeper;
    }
    return {};
}

}  // namespace

std::string Stamp(ZVDOC doc) {
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    const ZVELEM info = root ? ZEVUD_FindFirstChild(root, "info") : 0;
    const std::vector<unsigned char> stored = info ? zevud::GetBinData(info, "input_fingerprint") : std::vector<unsigned char>();
    // A position of a program that keeps no fingerprint is not judged.
    if (stored.size() != 16) return {};
    return zevud::ResultsBelongToInput(doc) ? Hex(stored) : "-";
}

std::string RealFile(ZVDOC doc) { return doc ? Real(zevud::GetCompleteFileName(doc)).string() : std::string(); }

void Write(ZVELEM root, const std::vector<Source>& sources, const std::string& ownFile) {
    if (!root) return;
    while (ZVELEM old = ZEVUD_FindFirstChild(root, kListElement))
        if (!ZEVUD_DeleteElement(old)) break;
    if (sources.empty()) return;
    const fs::path folder = Real(ownFile).parent_path();
    ZVELEM list = ZEVUD_AddChildElement(root, kListElement);
    std::set<std::string> written;
    for (const Source& s : sources) {
        if (s.file.empty() || !written.insert(s.file).second) continue;
        std::error_code ec;
        fs::path name = fs::relative(fs::path(s.file), folder, ec);
        if (ec || name.empty()) name = s.file;
        ZVELEM e = ZEVUD_AddChildElement(list, kEntry);
        ZEVUD_SetString(e, "datei", name.generic_string().c_str());
        ZEVUD_SetString(e, "stempel", s.stamp.c_str());
    }
}

std::string OutOfDate(ZVDOC doc) {
    if (!doc) return {};
    if (HasNotes(doc)) return fs::path(zevud::GetCompleteFileName(doc)).stem().string();
    std::set<std::string> visited{RealFile(doc)};
    return Walk(doc, 0, visited);
}

std::string Reason(const std::string& source, const std::string& label) {
    // The source as a take-over names it may carry a folder ("../Q/A").
    if (label == fs::path(winsys::ToSlashPath(source)).filename().string() || label == source) {
        const char* text = "selbst mit nicht aktuellen übernommenen Werten berechnet: neu berechnen";
        return lingo::Translate("VKT Eingabe", "velor_i_common", "ImportData", text);
    }
    const char* format = "übernimmt Werte von Pos. '%s', die seither neu berechnet, geändert oder entfernt wurde: "
                         "neu berechnen";
    return lingo::FormatTranslated(format, lingo::Translate("VKT Eingabe", "velor_i_common", "ImportData", format),
                                   label);
}

}  // namespace source_stamps
