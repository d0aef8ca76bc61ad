// What a position document does not hold is not 0: an element or attribute
// that the document lacks takes its record's default, and the default taken
// is noted, so that the console and the report's input chapter can say it
// once ("... nicht angegeben, angenommen: ...", with the key). Values the
// document does hold are read as they stand (and judged by the range checks).
// Header-only part: the host reads the stored notes without linking the module.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/zevud/conveniences.h"
#include "platform/zevud/zevud.h"

class CFormulaValue;

namespace assumed_defaults {

// The notes are kept in the position's input, one child a note.
inline constexpr const char* kElement = "angenommeneWerte";
inline constexpr const char* kNote = "hinweis";
// The heading above the notes (console and report).
inline constexpr const char* kHeading = "Nicht angegebene Werte (mit der Voreinstellung gerechnet):";

// The notes' texts of a position document (root: the document's root).
inline std::vector<std::string> Read(ZVELEM root) {
    std::vector<std::string> lines;
    ZVELEM input = root ? ZEVUD_FindFirstChild(root, "input") : 0;
    ZVELEM notes = input ? ZEVUD_FindFirstChild(input, kElement) : 0;
    for (ZVELEM n = notes ? ZEVUD_FindFirstChild(notes, kNote) : 0; n; n = ZEVUD_FindNextChild(n, kNote))
        lines.push_back(zevud::GetString(n, "text"));
    return lines;
}

}  // namespace assumed_defaults

// A value the document lacks that has no meaningful default (a load's
// value, a check point's plate, a crane's wheel load): the record is refused,
// naming the field, the element and the attribute.
struct CMissingValue {
    std::string field;  // e.g. "Last 2, val0"
    std::string path;   // the element, e.g. "input\\loads\\load_1"
    std::string key;    // the attribute, or empty for a missing element
    // The element that lacks the attribute (0 for a missing element: path
    // names it); the window's save keeps the attribute missing there until
    // the user enters a value.
    ZVELEM element = 0;
};

// The defaults one reading took, one line each, in reading order.
class CAssumedDefaults {
public:
    void Clear() {
        m_lines.clear();
        m_missing.clear();
    }
    // Adds a line once.
    void Add(const std::string& line);
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Empty() const { return m_lines.empty(); }
    // Replaces the notes element of input by the lines (none: removed).
    void Write(ZVELEM input) const;

    // The values without a default that the reading found missing.
    void AddMissing(const CMissingValue& m) { m_missing.push_back(m); }
    const std::vector<CMissingValue>& Missing() const { return m_missing; }
    // "fehlt; ohne diesen Wert wird nicht gerechnet (Element ..., Attribut ...)"
    static std::string MissingReason(const CMissingValue& m);

private:
    std::vector<std::string> m_lines;
    std::vector<CMissingValue> m_missing;
};

// Reads the attributes of one element of a record. An attribute the element
// lacks takes the default given with it; when the element itself is missing
// (handle 0) every value takes its default. One note per element (when the
// reader ends) names the element, the keys and the defaults taken.
class CDefaultReader {
public:
    // path: the element's place, e.g. "input\\calcSettings" (taken from the
    // element itself when empty and the element exists). notes may be null.
    CDefaultReader(ZVELEM element, std::string path, CAssumedDefaults* notes);
    ~CDefaultReader();
    CDefaultReader(const CDefaultReader&) = delete;
    CDefaultReader& operator=(const CDefaultReader&) = delete;

    bool Has(const char* key) const;
    int Int(const char* key, int def);
    double Double(const char* key, double def);
    std::string String(const char* key, const std::string& def = {});
    // A formula value (value attribute, and a child "exp" for a formula);
    // a missing one becomes the plain value def.
    void Formula(const char* key, CFormulaValue& value, double def);

    // A value without a meaningful default: when the element lacks it the
    // record is refused (the missing value is recorded with field, element
    // and key) and false is returned; value then holds 0.
    bool RequiredFormula(const char* key, CFormulaValue& value, const std::string& field);
    bool RequiredInt(const char* key, int& value, const std::string& field);

    // A default that is no plain number (a formula), taken for key.
    void Assume(const char* key, const std::string& shown) { Note(key, shown); }

    // The element's place as the notes and the range messages write it.
    static std::string PathOf(ZVELEM element);
    // " (Element "input\\rail", Attribut "connection")"
    static std::string Where(const std::string& path, const std::string& key);

private:
    void Note(const char* key, const std::string& value);

    ZVELEM m_element;
    std::string m_path;
    CAssumedDefaults* m_notes;
    std::vector<std::pair<std::string, std::string>> m_missing;  // key and default taken
};
