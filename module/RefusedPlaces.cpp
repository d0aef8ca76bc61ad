#include "module/RefusedPlaces.h"

#include <algorithm>

#include "module/CraneChoices.h"
#include "module/DocumentDefaults.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"

namespace {

// An element with its attributes and children as one text, to tell whether
// a write changed it.
std::string Text(ZVELEM e) {
    if (!e) return "\x01none";
    std::string out = zevud::GetElementName(e) + "{";
    for (int i = 0; i < ZEVUD_GetAttrCount(e); ++i) {
        const std::string name = zevud::GetAttrName(e, i);
        out += name + "=" + zevud::GetString(e, name) + ";";
    }
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) out += Text(c);
    return out + "}";
}

}  // namespace

CRefusedPlaces::~CRefusedPlaces() { Clear(); }

void CRefusedPlaces::Clear() {
    if (m_original) ZEVUD_CloseDoc(m_original);
    m_original = 0;
    m_standTaken = false;
    m_places.clear();
}

std::vector<std::pair<std::string, int>> CRefusedPlaces::ChainOf(ZVELEM element) {
    std::vector<std::pair<std::string, int>> chain;
    for (ZVELEM e = element; e && ZEVUD_GetParentElement(e); e = ZEVUD_GetParentElement(e)) {
        const std::string name = zevud::GetElementName(e);
        int which = 0;
        for (ZVELEM s = ZEVUD_FindFirstChild(ZEVUD_GetParentElement(e), name.c_str()); s && s != e;
             s = ZEVUD_FindNextChild(s, name.c_str()))
            ++which;
        chain.emplace_back(name, which);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<std::pair<std::string, int>> CRefusedPlaces::ChainOf(const std::string& path) {
    std::vector<std::pair<std::string, int>> chain;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) chain.emplace_back(part, 0);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return chain;
}

ZVELEM CRefusedPlaces::Find(ZVDOC doc, const std::vector<std::pair<std::string, int>>& chain) {
    ZVELEM e = doc ? ZEVUD_GetRootElement(doc) : 0;
    for (const auto& [name, which] : chain) {
        if (!e) return 0;
        ZVELEM c = ZEVUD_FindFirstChild(e, name.c_str());
        for (int k = 0; c && k < which; ++k) c = ZEVUD_FindNextChild(c, name.c_str());
        e = c;
    }
    return e;
}

std::string CRefusedPlaces::ValueAt(ZVDOC doc, const Place& place) {
    const ZVELEM e = Find(doc, place.chain);
    if (place.key.empty()) return Text(e);
    if (!e) return "\x01none";
    // A formula value keeps its formula in a child of the attribute's name.
    std::string out = ZEVUD_HasAttr(e, place.key.c_str()) ? "=" + zevud::GetString(e, place.key) : "\x01" "absent";
    for (ZVELEM c = ZEVUD_FindFirstChild(e, place.key.c_str()); c; c = ZEVUD_FindNextChild(c, place.key.c_str()))
        out += Text(c);
    return out;
}

void CRefusedPlaces::Take(ZVDOC doc, const std::vector<CCraneChoiceProblem>& problems,
                          const std::vector<CMissingValue>& missing) {
    Clear();
    if (!doc) return;
    auto add = [&](std::vector<std::pair<std::string, int>> chain, const std::string& key, const std::string& field,
                   const std::string& shown, const std::string& reason, bool missing) {
        if (chain.empty()) return;
        for (const Place& p : m_places)
            if (p.chain == chain && p.key == key) return;
        m_places.push_back({std::move(chain), key, field, shown, reason, {}, missing});
    };
    for (const CCraneChoiceProblem& p : problems)
        if (p.element && ZEVUD_GetDocument(p.element) == doc && !p.key.empty())
            add(ChainOf(p.element), p.key, p.field, p.value, p.reason, false);
    for (const CMissingValue& m : missing) {
        if (m.element && ZEVUD_GetDocument(m.element) == doc)
            add(ChainOf(m.element), m.key, m.field, "", CAssumedDefaults::MissingReason(m), true);
        else if (!m.element && !m.path.empty()) {
            std::vector<std::pair<std::string, int>> chain = ChainOf(m.path);
            add(chain, m.key, m.field, "", CAssumedDefaults::MissingReason(m), true);
            // A record the count names but the file lacks: the count is the
            // file's as well ("numOfGelenke" 1 stays 1 where the window
            // writes no hinge without a release).
            if (!m.key.empty() || chain.size() < 2) continue;
            chain.pop_back();
            const ZVELEM parent = Find(doc, chain);
            for (int i = 0; parent && i < ZEVUD_GetAttrCount(parent); ++i) {
                const std::string name = zevud::GetAttrName(parent, i);
                if (name.rfind("numOf", 0) == 0) add(chain, name, m.field, "", CAssumedDefaults::MissingReason(m), true);
            }
        }
    }
    if (m_places.empty()) return;
    m_original = ZEVUD_CreateDoc(nullptr);
    ZEVUD_CloneElementTree(ZEVUD_GetRootElement(m_original), ZEVUD_GetRootElement(doc));
}

void CRefusedPlaces::PutBack(ZVDOC doc, const Place& place) const {
    const ZVELEM from = Find(m_original, place.chain);
    ZVELEM to = Find(doc, place.chain);
    if (place.key.empty()) {
        // A whole element the document lacks (a counted crane or load).
        if (!from) {
            if (to) ZEVUD_DeleteElement(to);
            return;
        }
        if (!to) {
            std::vector<std::pair<std::string, int>> up(place.chain.begin(), place.chain.end() - 1);
            const ZVELEM parent = Find(doc, up);
            if (!parent) return;
            to = ZEVUD_AddChildElement(parent, place.chain.back().first.c_str());
        }
        if (to) ZEVUD_CloneElementTree(to, from);
        return;
    }
    if (!to) return;
    const char* key = place.key.c_str();
    if (from && ZEVUD_HasAttr(from, key))
        ZEVUD_SetString(to, key, zevud::GetString(from, place.key).c_str());
    else if (ZEVUD_HasAttr(to, key))
        ZEVUD_DeleteAttr(to, key);
    while (ZVELEM c = ZEVUD_FindFirstChild(to, key))
        if (!ZEVUD_DeleteElement(c)) break;
    for (ZVELEM c = from ? ZEVUD_FindFirstChild(from, key) : 0; c; c = ZEVUD_FindNextChild(c, key))
        ZEVUD_CloneElementTree(ZEVUD_AddChildElement(to, key), c);
}

void CRefusedPlaces::Keep(ZVDOC doc) {
    if (m_places.empty() || !doc) return;
    if (!m_standTaken) {
        for (Place& p : m_places) p.stand = ValueAt(doc, p);
        m_standTaken = true;
    }
    std::vector<Place> kept;
    for (Place& p : m_places) {
        if (ValueAt(doc, p) != p.stand) continue;  // entered by the user: the user's value now
        PutBack(doc, p);
        kept.push_back(std::move(p));
    }
    m_places = std::move(kept);
}

std::string CRefusedPlaces::RecordOf(const std::string& field) {
    const size_t comma = field.find(", ");
    return comma == std::string::npos ? field : field.substr(0, comma);
}

std::vector<CRefusedPlaces::Refusal> CRefusedPlaces::Pending(ZVDOC doc) const {
    std::vector<Refusal> out;
    for (const Place& p : m_places)
        if (!m_standTaken || ValueAt(doc, p) == p.stand)
            out.push_back({p.field, p.shown, p.reason, RecordOf(p.field), p.key, p.missing});
    return out;
}

std::string CRefusedPlaces::Refusal::Line() const {
    // As the window names it on opening: a missing value with its field
    // and why, a value outside its range as the document holds it.
    if (missing) return field + " - " + reason;
    return field + ": '" + winsys::ShortenForMessage(value) + "' - " + reason;
}

void CRefusedPlaces::Entered(const std::string& record, const std::string& key) {
    if (key.empty()) return;
    m_places.erase(std::remove_if(m_places.begin(), m_places.end(),
                                  [&](const Place& p) { return p.key == key && RecordOf(p.field) == record; }),
                   m_places.end());
}
