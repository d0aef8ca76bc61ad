/*
 * Reads a record's attributes where an absent one takes a given default and is noted, while an
 * absent value that has no default is recorded as missing so the record can be refused. Each
 * CDefaultReader collects key and default pairs as its Int, Double, Formula and Assume calls find
 * attributes absent. Its destructor turns them into one translated line in the shared
 * CAssumedDefaults. Write then stores those lines as notes under the input element. The required
 * reads add a CMissingValue instead, which MissingReason turns into text.
 */
#include "module/DocumentDefaults.h"

#include <algorithm>

#include "formula/FormulaValue.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"

namespace {

std::string Tr(const std::string& text) { return lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", text); }

// "%g" keeps a noted default short, so a default of 2.0 is written as "2".
std::string Number(double v) { return winsys::FormatDoubleC("%g", v); }

}  // namespace

void CAssumedDefaults::Add(const std::string& line) {
    // A line already present is dropped, so an element read twice is noted once, and the first
    // occurrence keeps its place in reading order.
    if (std::find(m_lines.begin(), m_lines.end(), line) == m_lines.end()) m_lines.push_back(line);
}

void CAssumedDefaults::Write(ZVELEM input) const {
    if (!input) return;
    while (ZVELEM e = ZEVUD_FindFirstChild(input, assumed_defaults::kElement)) ZEVUD_DeleteElement(e);
    if (m_lines.empty()) return;
    ZVELEM element = ZEVUD_AddChildElement(input, assumed_defaults::kElement);
    for (const std::string& line : m_lines)
        ZEVUD_SetString(ZEVUD_AddChildElement(element, assumed_defaults::kNote), "text", line.c_str());
}

std::string CAssumedDefaults::MissingReason(const CMissingValue& m) {
    const char* text = "fehlt; ohne diesen Wert wird nicht gerechnet";
    // A missing element has no key, so only its path can name it.
    if (m.key.empty()) return Tr(text) + " (Element \"" + m.path + "\")";
    return Tr(text) + CDefaultReader::Where(m.path, m.key);
}

CDefaultReader::CDefaultReader(ZVELEM element, std::string path, CAssumedDefaults* notes)
    : m_element(element), m_path(std::move(path)), m_notes(notes) {
    // The path is derived only when the caller gave none and the element exists; for a missing
    // element the caller's path is all there is.
    if (m_path.empty() && element) m_path = PathOf(element);
}

CDefaultReader::~CDefaultReader() {
    // Said once per element: the element, or its attributes, and the values taken.
    if (!m_notes || m_missing.empty()) return;
    std::string values;
    for (const auto& [key, value] : m_missing) values += (values.empty() ? "" : ", ") + key + " = " + value;
    // A missing element means every value was defaulted, so the line names the element alone
    // rather than listing keys.
    if (!m_element) {
        const char* fmt = "Element \"%s\" nicht angegeben, angenommen: %s";
        m_notes->Add(lingo::FormatTranslated(fmt, Tr(fmt), m_path, values));
    } else if (m_missing.size() == 1) {
        const char* fmt = "Element \"%s\", Attribut \"%s\" nicht angegeben, angenommen: %s";
        m_notes->Add(lingo::FormatTranslated(fmt, Tr(fmt), m_path, m_missing[0].first, m_missing[0].second));
    } else {
        std::string keys;
        for (const auto& m : m_missing) keys += (keys.empty() ? "\"" : ", \"") + m.first + "\"";
        const char* fmt = "Element \"%s\", Attribute %s nicht angegeben, angenommen: %s";
        m_notes->Add(lingo::FormatTranslated(fmt, Tr(fmt), m_path, keys, values));
    }
}

std::string CDefaultReader::PathOf(ZVELEM element) {
    std::string path;
    // The loop stops at the element without a parent, so the root's name is left out: load_1 under
    // loads under input gives "input\loads\load_1".
    for (ZVELEM p = element; p && ZEVUD_GetParentElement(p); p = ZEVUD_GetParentElement(p))
        path = path.empty() ? zevud::GetElementName(p) : zevud::GetElementName(p) + "\\" + path;
    return path;
}

std::string CDefaultReader::Where(const std::string& path, const std::string& key) {
    return path.empty() ? " (Attribut \"" + key + "\")" : " (Element \"" + path + "\", Attribut \"" + key + "\")";
}

bool CDefaultReader::Has(const char* key) const { return m_element && ZEVUD_HasAttr(m_element, key); }

void CDefaultReader::Note(const char* key, const std::string& value) { m_missing.emplace_back(key, value); }

int CDefaultReader::Int(const char* key, int def) {
    if (Has(key)) return ZEVUD_GetInt(m_element, key);
    Note(key, std::to_string(def));
    return def;
}

double CDefaultReader::Double(const char* key, double def) {
    if (Has(key)) return ZEVUD_GetDouble(m_element, key);
    Note(key, Number(def));
    return def;
}

std::string CDefaultReader::String(const char* key, const std::string& def) {
    if (Has(key)) return zevud::GetString(m_element, key);
    return def;  // an empty text is the default of every text attribute: nothing to say
}

void CDefaultReader::Formula(const char* key, CFormulaValue& value, double def) {
    // A formula stored without its value attribute is still a formula.
    if (Has(key) || (m_element && ZEVUD_FindFirstChild(m_element, key))) {
        value.ReadFromDom(m_element, key);
        return;
    }
    // The variable table is taken before the assignment and set again afterwards, so the plain
    // default keeps the table the caller attached.
    CVariableTable* table = value.GetVariableTable();
    value = CFormulaValue(def);
    value.SetVariableTable(table);
    Note(key, Number(def));
}

bool CDefaultReader::RequiredFormula(const char* key, CFormulaValue& value, const std::string& field) {
    if (Has(key) || (m_element && ZEVUD_FindFirstChild(m_element, key))) {
        value.ReadFromDom(m_element, key);
        return true;
    }
    CVariableTable* table = value.GetVariableTable();
    value = CFormulaValue(0.0);
    value.SetVariableTable(table);
    // No default is noted here: the value is listed as missing instead, and the 0 left in value is
    // only a placeholder behind the false result.
    if (m_notes) m_notes->AddMissing({field, m_path, key, m_element});
    return false;
}

bool CDefaultReader::RequiredInt(const char* key, int& value, const std::string& field) {
    if (Has(key)) {
        value = ZEVUD_GetInt(m_element, key);
        return true;
    }
    value = 0;
    if (m_notes) m_notes->AddMissing({field, m_path, key, m_element});
    return false;
}
