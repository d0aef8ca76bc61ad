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
    // still refused (field, the document's text, why; the record the field
    // belongs to, "Last 2" of "Last 2, val0", and the attribute, empty for
    // a whole element the document lacks; missing: the document lacks it).
    struct Refusal {
        std::string field, value, reason;
        std::string record, key;
        bool missing = false;
        // The line that names it on opening the position.
        std::string Line() const;
    };
    std::vector<Refusal> Pending(ZVDOC doc) const;

    // The user entered a value at the attribute key of record in the
    // window (a grid cell that showed the place marked): the window's value
    // is the user's from then on, even where it equals the reader's
    // stand-in (an entered 0 for a load's missing value). A whole element
    // (key empty) is never taken as entered this way: its place follows
    // what the window writes for it.
    void Entered(const std::string& record, const std::string& key);

private:
    struct Place {
        std::vector<std::pair<std::string, int>> chain;  // names below the root, and which of the same name
        std::string key;                                 // the attribute; empty: the element itself
        std::string field;
        std::string shown;
        std::string reason;
        std::string stand;  // what the window wrote for it without an entry
        bool missing = false;
    };
    static std::string RecordOf(const std::string& field);
    static std::vector<std::pair<std::string, int>> ChainOf(ZVELEM element);
    static std::vector<std::pair<std::string, int>> ChainOf(const std::string& path);
    static ZVELEM Find(ZVDOC doc, const std::vector<std::pair<std::string, int>>& chain);
    static std::string ValueAt(ZVDOC doc, const Place& place);
    void PutBack(ZVDOC doc, const Place& place) const;

    ZVDOC m_original = 0;  // the document as read
    bool m_standTaken = false;
    std::vector<Place> m_places;
};
