#include "formula/ImportValue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

#include "formula/SourceStamps.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/results_tie.h"

namespace {

// Closes a document on every way out of a scope.
class CDocCloser {
public:
    explicit CDocCloser(ZVDOC doc) : m_doc(doc) {}
    ~CDocCloser()
    {
        if (m_doc) ZEVUD_CloseDoc(m_doc);
    }
    CDocCloser(const CDocCloser&) = delete;
    CDocCloser& operator=(const CDocCloser&) = delete;

private:
    ZVDOC m_doc;
};

// The first child of that element name whose "desc" is exactly the text.
ZVELEM FindChildByDesc(ZVELEM parent, const char* name, const std::string& desc)
{
    for (ZVELEM child = ZEVUD_FindFirstChildWithAttr(parent, "desc", desc.c_str()); child;
         child = ZEVUD_FindNextChildWithAttr(child, "desc", desc.c_str())) {
        if (zevud::GetElementName(child) == name) return child;
    }
    return 0;
}

// A value whose description has since gained a qualifier in brackets
// ("max Az" is now written "max Az (charakteristisch)"): positions that took
// the value over under its earlier description still find it. Only a single
// such value counts; two would make the old path ambiguous.
ZVELEM FindValueByQualifiedDesc(ZVELEM parent, const std::string& desc)
{
    const std::string prefix = desc + " (";
    ZVELEM found = 0;
    for (ZVELEM child = ZEVUD_FindFirstChild(parent, "value"); child; child = ZEVUD_FindNextChild(child, "value")) {
        const std::string text = zevud::GetString(child, "desc");
        if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 && text.back() == ')') {
            if (found) return 0;
            found = child;
        }
    }
    return found;
}

std::string TranslateImport(const char* text)
{
    return lingo::Translate("VKT Eingabe", "velor_i_common", "ImportData", text);
}

// Length of the UTF-8 sequence that starts at s[i] (1 for a byte that starts
// no valid sequence).
size_t Utf8Length(const std::string& s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    if (n == 1 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

}  // namespace

CImportValue& CImportValue::operator=(const CImportValue& other)
{
    if (this == &other) return *this;
    m_strSourcePath = other.m_strSourcePath;
    m_strDescription = other.m_strDescription;
    m_strVarName = other.m_strVarName;
    m_dValue = other.m_dValue;
    m_strUnit = other.m_strUnit;
    return *this;
}

void CImportValue::ReadData(ZVELEM element)
{
    m_strSourcePath = zevud::GetString(element, "varPath");
    m_strDescription = zevud::GetString(element, "desc");
    m_strVarName = zevud::GetString(element, "varName");
    m_dValue = ZEVUD_GetDouble(element, "value");
    m_strUnit = zevud::GetString(element, "unit");
}

void CImportValue::WriteData(ZVELEM element) const
{
    ZEVUD_SetString(element, "varPath", m_strSourcePath.c_str());
    ZEVUD_SetString(element, "desc", m_strDescription.c_str());
    ZEVUD_SetString(element, "varName", m_strVarName.c_str());
    ZEVUD_SetDouble(element, "value", m_dValue);
    ZEVUD_SetString(element, "unit", m_strUnit.c_str());
}

CImportPath SplitImportPath(const std::string& sourcePath)
{
    CImportPath result;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = sourcePath.find('\\', start);
        parts.push_back(sourcePath.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    if (!parts.front().empty()) result.fileName = parts.front() + ".vkx";
    result.descriptions.assign(parts.begin() + 1, parts.end());
    return result;
}

namespace {

// The document holds results, and they were not computed from its input.
bool StaleResults(ZVDOC doc) { return zevud::ResultsOfOtherInput(doc); }

}  // namespace

int CImportValue::ImportData()
{
    m_strMessage.clear();
    m_nSourceState = 0;
    m_bNotANumber = false;
    m_strUnprovenCombinations.clear();
    m_strOutOfDate.clear();
    m_strReadFile.clear();
    m_strReadStamp.clear();
    const CImportPath path = SplitImportPath(m_strSourcePath);
    if (path.fileName.empty()) return 0;
    bool stale = false, notANumber = false;

    int result = 0;
    {
        // The refresh says nothing itself: its caller lists what failed.
        ZVDOC doc = ZEVUD_OpenDocQuiet(path.fileName.c_str());
        CDocCloser closer(doc);
        if (!doc) {
            result = 1;
        } else {
            // Folders lead the way, the last step is the value itself; a path
            // of only the file name reads the "exports" element's own value.
            ZVELEM current = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "exports");
            // Every exported value is as current as the source's last
            // calculation: those in folders are its results, and those at
            // the top (rows of its variable table, values of its free text)
            // are what that calculation worked out of its input; once the
            // input has changed, nothing says they are what it gives now. So
            // values of a source whose results belong to other input than it
            // holds are its last values: they are taken, and said to be old;
            // so are those of a source whose results rest on values taken
            // over that no longer hold. The source and the stamp of its
            // calculation are kept for a position taking over from this one,
            // which follows the chain through them.
            // Values at the top of "exports" changed since the program
            // wrote them (by hand, by another program) no longer match the
            // fingerprint stored with them: the source is taken as changed
            // since its calculation, as results edited afterwards are.
            stale = StaleResults(doc) || !zevud::InputExportsMatchTheirFingerprint(ZEVUD_GetRootElement(doc));
            m_strOutOfDate = source_stamps::OutOfDate(doc);
            m_strReadFile = source_stamps::RealFile(doc);
            m_strReadStamp = source_stamps::Stamp(doc);
            // Combinations without a proof are missing from the results
            // only; the values the input exports do not depend on them.
            if (path.descriptions.size() > 1) m_strUnprovenCombinations = SourceUnprovenCombinations(doc);
            for (size_t i = 0; current && i < path.descriptions.size(); ++i) {
                const bool last = i + 1 == path.descriptions.size();
                ZVELEM next = FindChildByDesc(current, last ? "value" : "folder", path.descriptions[i]);
                if (!next && last) next = FindValueByQualifiedDesc(current, path.descriptions[i]);
                current = next;
            }
            // The value must be a number: a damaged or missing one (or the
            // "exports" element itself, for a path of only the file name)
            // gives none, and the value keeps its last one, said as a value
            // that is not there.
            std::optional<double> number;
            if (current && ZEVUD_HasAttr(current, "val") && zevud::IsCompleteNumber(zevud::GetString(current, "val")))
                number = ZEVUD_GetDouble(current, "val");
            if (!number) {
                result = 2;
                notANumber = current != 0;
            } else {
                m_dValue = *number;
                m_strUnit = zevud::GetString(current, "unit");
            }
        }
    }
    m_bNotANumber = result == 2 && notANumber;
    m_nSourceState = result != 0                         ? result
                      : stale                             ? 3
                      : !m_strUnprovenCombinations.empty() ? 4
                      : !m_strOutOfDate.empty()           ? 5
                                                          : 0;

    if (result == 1) {
        const char* format = "Datei '%s' nicht gefunden (alter Wert %s=%.2lf %s).";
        m_strMessage = lingo::FormatTranslated(format, TranslateImport(format), path.fileName, m_strVarName,
                                               m_dValue, m_strUnit);
    } else if (result == 2 && notANumber) {
        const char* format = "Datei '%s': Wert '%s' ist keine Zahl (alter Wert:%.2lf %s).";
        const std::string lastDesc = path.descriptions.empty() ? std::string() : path.descriptions.back();
        m_strMessage = lingo::FormatTranslated(format, TranslateImport(format), path.fileName, lastDesc, m_dValue,
                                               m_strUnit);
    } else if (result == 2) {
        const char* format = "Datei '%s': Variable '%s' nicht gefunden (alter Wert:%.2lf %s).";
        const std::string lastDesc = path.descriptions.empty() ? std::string() : path.descriptions.back();
        m_strMessage = lingo::FormatTranslated(format, TranslateImport(format), path.fileName, lastDesc, m_dValue,
                                               m_strUnit);
    }
    return result;
}

std::string SourceUnprovenCombinations(ZVDOC doc)
{
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    const ZVELEM result = root ? ZEVUD_FindFirstChild(root, "result") : 0;
    if (!result || ZEVUD_GetInt(result, "tragSVFailed") == 0) return {};
    std::string numbers = zevud::GetString(result, "tragSVFailedLK");
    while (!numbers.empty() && numbers.back() == ' ') numbers.pop_back();
    return numbers.empty() ? "?" : numbers;
}

std::string UnprovenSourceReason(const std::string& combinations)
{
    const char* format = "LK %s ohne Nachweis: ihre Werte fehlen in den Ergebnissen der Quelle";
    return lingo::FormatTranslated(format, TranslateImport(format), combinations);
}

std::string FormatSourceNote(const CSourceNote& note)
{
    std::string text = "Pos. '" + note.source + "': " + note.reason;
    if (!note.values.empty()) text += " - " + note.values;
    return text;
}

bool ImportSourceNote(const CImportValue& value, CSourceNote& note)
{
    if (value.m_nSourceState == 0) return false;
    const CImportPath path = SplitImportPath(value.m_strSourcePath);
    note.source = path.fileName.size() > 4 ? path.fileName.substr(0, path.fileName.size() - 4) : path.fileName;
    if (value.m_nSourceState == 1) {
        note.reason = TranslateImport(kSourceMissing);
    } else if (value.m_nSourceState == 2) {
        const char* format = value.m_bNotANumber ? "Wert '%s' ist keine Zahl" : "Wert '%s' nicht mehr verfügbar";
        note.reason = lingo::FormatTranslated(format, TranslateImport(format),
                                              path.descriptions.empty() ? std::string() : path.descriptions.back());
    } else if (value.m_nSourceState == 4) {
        note.reason = UnprovenSourceReason(value.m_strUnprovenCombinations);
    } else if (value.m_nSourceState == 5) {
        note.reason = source_stamps::Reason(note.source, value.m_strOutOfDate);
    } else {
        note.reason = TranslateImport(kSourceChanged);
    }
    note.values = winsys::FormatC("%s = %.2lf %s", value.m_strVarName.c_str(), value.m_dValue, value.m_strUnit.c_str());
    while (!note.values.empty() && note.values.back() == ' ') note.values.pop_back();
    return true;
}

std::string MakeImportVariableName(const std::string& sourceFileName, const std::string& sourceVarName)
{
    std::string name = sourceFileName;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() >= 4 && winsys::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".vkx")) {
        name.resize(name.size() - 4);
    }
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name = "P_" + name;
    const std::string raw = name + "_" + sourceVarName;

    std::string out;
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        out += keep ? c : '_';
        i += Utf8Length(raw, i);  // one '_' for a whole character
    }
    return out;
}

bool ImportVariableNameTaken(const std::string& name, const std::string& sourcePath,
                             const std::vector<CImportValue>& others)
{
    for (const CImportValue& o : others) {
        if (winsys::EqualsNoCase(o.m_strSourcePath, sourcePath)) continue;
        if (winsys::EqualsNoCase(o.m_strVarName, name)) return true;
    }
    return false;
}

std::string UniqueImportVariableName(const std::string& sourceFileName, const CImportValue& record,
                                     const std::vector<CImportValue>& others)
{
    const std::string plain = MakeImportVariableName(sourceFileName, record.m_strVarName);
    if (!ImportVariableNameTaken(plain, record.m_strSourcePath, others)) return plain;
    // The folders between the file and the value tell the values apart.
    const CImportPath path = SplitImportPath(record.m_strSourcePath);
    std::string folders;
    for (size_t i = 0; i + 1 < path.descriptions.size(); ++i) folders += path.descriptions[i] + "_";
    const std::string qualified = MakeImportVariableName(sourceFileName, folders + record.m_strVarName);
    if (qualified != plain && !ImportVariableNameTaken(qualified, record.m_strSourcePath, others)) return qualified;
    return {};
}

std::string UniqueGeneratedImportName(const CImportValue& generated, const std::vector<CImportValue>& others)
{
    if (!ImportVariableNameTaken(generated.m_strVarName, generated.m_strSourcePath, others))
        return generated.m_strVarName;
    // The source's own variable name: the generated name less its file part.
    const CImportPath path = SplitImportPath(generated.m_strSourcePath);
    const std::string prefix = MakeImportVariableName(path.fileName, "");
    CImportValue source = generated;
    if (generated.m_strVarName.rfind(prefix, 0) == 0) source.m_strVarName = generated.m_strVarName.substr(prefix.size());
    return UniqueImportVariableName(path.fileName, source, others);
}

// ---- chains of values taken over ------------------------------------------------

namespace {

struct FileId {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileId{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// A position named by a document that lies in `from`: beside that document
// first (positions of one project lie side by side), else as named (the
// current folder, as the refresh opens it).
std::string PositionFile(const std::string& name, const std::string& from)
{
    namespace fs = std::filesystem;
    const fs::path p(winsys::ToSlashPath(name));
    if (p.is_absolute() || from.empty()) return p.string();
    std::error_code ec;
    const fs::path beside = winsys::ResolveCaseInsensitive(fs::path(winsys::ToSlashPath(from)).parent_path() / p);
    if (fs::is_regular_file(beside, ec)) return beside.string();
    return p.string();
}

struct Link {
    std::string name;  // the position as named
    std::string file;
};

// The positions a document takes values or loads over from.
std::vector<Link> LinksOf(const std::string& file)
{
    std::vector<Link> links;
    ZVDOC doc = ZEVUD_OpenDocQuiet(file.c_str());
    if (!doc) return links;
    CDocCloser closer(doc);
    ZVELEM input = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input");
    if (!input) return links;
    auto addImport = [&](ZVELEM e) {
        const CImportPath path = SplitImportPath(zevud::GetString(e, "varPath"));
        if (path.fileName.empty()) return;
        links.push_back({path.fileName.substr(0, path.fileName.size() - 4), PositionFile(path.fileName, file)});
    };
    for (ZVELEM vardef = ZEVUD_FindFirstChild(input, "vardef"); vardef; vardef = ZEVUD_FindNextChild(vardef, "vardef"))
        for (ZVELEM e = ZEVUD_FindFirstChild(vardef, "entry"); e; e = ZEVUD_FindNextChild(e, "entry"))
            if (ZEVUD_GetInt(e, "type") == 6) addImport(e);
    if (ZVELEM quill = ZEVUD_FindFirstChild(input, "Quill"))
        if (ZVELEM values = ZEVUD_FindFirstChild(quill, "importValues"))
            for (ZVELEM e = ZEVUD_FindFirstChild(values, "importValue"); e; e = ZEVUD_FindNextChild(e, "importValue"))
                addImport(e);
    // Load take-overs: their loads are the source's reactions.
    if (ZVELEM list = ZEVUD_FindFirstChild(input, "lastUebernahme"))
        for (ZVELEM lu = ZEVUD_FindFirstChild(list, "lu"); lu; lu = ZEVUD_FindNextChild(lu, "lu")) {
            if (ZEVUD_GetIntWithDefault(lu, "aktiv", 1) == 0) continue;
            const std::string position = zevud::GetString(lu, "position");
            if (!position.empty()) links.push_back({position, PositionFile(position + ".vkx", file)});
        }
    return links;
}

constexpr size_t kMaxImportChain = 64;

// Depth first from `file` (in the chain as `names`): true when a link leads
// back into the chain (names then end with it) or the chain grows too long
// (names end with "…"). done: files from which no way back was found.
bool LeadsBack(const std::string& file, std::vector<FileId>& chain, std::vector<std::string>& names,
               std::vector<FileId>& done)
{
    for (const Link& link : LinksOf(file)) {
        const std::optional<FileId> id = IdOf(link.file);
        if (!id) continue;  // a missing source feeds nothing; its own note tells
        names.push_back(link.name);
        if (std::find(chain.begin(), chain.end(), *id) != chain.end()) return true;
        if (std::find(done.begin(), done.end(), *id) == done.end()) {
            if (chain.size() >= kMaxImportChain) {
                names.push_back("…");
                return true;
            }
            chain.push_back(*id);
            if (LeadsBack(link.file, chain, names, done)) return true;
            chain.pop_back();
            done.push_back(*id);
        }
        names.pop_back();
    }
    return false;
}

}  // namespace

bool SameImportSource(const std::string& a, const std::string& b)
{
    if (winsys::EqualsNoCase(a, b)) return true;
    const CImportPath pa = SplitImportPath(a), pb = SplitImportPath(b);
    if (pa.descriptions != pb.descriptions || pa.fileName.empty() || pb.fileName.empty()) return false;
    const std::optional<FileId> ia = IdOf(pa.fileName), ib = IdOf(pb.fileName);
    return ia && ib && *ia == *ib;
}

std::string ImportCycle(const std::string& ownFile, const CImportValue& value)
{
    const CImportPath path = SplitImportPath(value.m_strSourcePath);
    if (path.fileName.empty() || ownFile.empty()) return {};
    const std::optional<FileId> own = IdOf(ownFile);
    if (!own) return {};
    std::string ownName = std::filesystem::path(winsys::ToSlashPath(ownFile)).stem().string();
    std::vector<std::string> names{ownName, path.fileName.substr(0, path.fileName.size() - 4)};
    // The refresh opens the source as named (the project folder); beside the
    // position when it is not there.
    std::string source = path.fileName;
    if (!IdOf(source)) source = PositionFile(path.fileName, ownFile);
    const std::optional<FileId> id = IdOf(source);
    if (!id) return {};
    std::vector<FileId> chain{*own};
    std::vector<FileId> done;
    bool back = *id == *own;
    if (!back) {
        chain.push_back(*id);
        back = LeadsBack(source, chain, names, done);
    }
    if (!back) return {};
    std::string text = "Pos. ";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? " → " : "") + names[i];
    return text;
}
