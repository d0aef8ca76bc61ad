// What the reader refused in a document opened in the window: a value
// without a default that the document lacks, a value outside its range.
// The window shows the position with the reader's stand-in there, but the
// stand-in is no input of the user: every write of the window's data keeps
// the document's own text at those places (its value, or its lack of one)
// until the user enters a value there, so that a save without an entry
// leaves the refusal in the file and `calc` refuses it by name, as before.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/zevud/zevud.h"

struct CCraneChoiceProblem;
struct CMissingValue;

class CRefusedPlaces {
public:
    CRefusedPlaces() = default;
    ~CRefusedPlaces();
    CRefusedPlaces(const CRefusedPlaces&) = delete;
    CRefusedPlaces& operator=(const CRefusedPlaces&) = delete;

    // Takes the places from the reading of doc (the problems' and missing
    // values' elements lie in doc); a copy of doc keeps its own texts.
    void Take(ZVDOC doc, const std::vector<CCraneChoiceProblem>& problems, const std::vector<CMissingValue>& missing);
    void Clear();
    bool Empty() const { return m_places.empty(); }

    // After the window's data was written into doc. The first write after
    // Take shows what the window writes for each place without an entry;
    // every write keeps the document's own text where the window still
    // writes that, and a place where it writes something else is the
    // user's entry from then on.
    void Keep(ZVDOC doc);

    // The places where doc holds what the window writes without an entry:
    // still refused (field, the document's text, why).
    struct Refusal {
        std::string field, value, reason;
    };
    std::vector<Refusal> Pending(ZVDOC doc) const;

private:
    struct Place {
        std::vector<std::pair<std::string, int>> chain;  // names below the root, and which of the same name
        std::string key;                                 // the attribute; empty: the element itself
        std::string field;
        std::string shown;
        std::string reason;
        std::string stand;  // what the window wrote for it without an entry
    };
    static std::vector<std::pair<std::string, int>> ChainOf(ZVELEM element);
    static std::vector<std::pair<std::string, int>> ChainOf(const std::string& path);
    static ZVELEM Find(ZVDOC doc, const std::vector<std::pair<std::string, int>>& chain);
    static std::string ValueAt(ZVDOC doc, const Place& place);
    void PutBack(ZVDOC doc, const Place& place) const;

    ZVDOC m_original = 0;  // the document as read
    bool m_standTaken = false;
    std::vector<Place> m_places;
};
