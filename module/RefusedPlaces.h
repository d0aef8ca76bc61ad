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
    using Chain = std::vector<std::pair<std::string, int>>;  // names below the root, and which of the same name

    // The records of the window's data (loads, hinges, cranes) that places
    // can belong to. A refused place of a record follows the record itself,
    // not its place in the file: a row deleted or inserted before it moves
    // its element (load_2 becomes load_1) and its name ("Last 3" becomes
    // "Last 2"); a record deleted takes its places with it.
    class IRecords {
    public:
        virtual ~IRecords() = default;
        // The record the reading made of the element record chain names in
        // doc (input\loads\load_1 ...), given an id once; 0: no record.
        virtual int IdOfReadRecord(ZVDOC doc, const Chain& record) = 0;
        // Where the window's write puts the record of id now: its element
        // and the name the reading gives it ("Last 2"); false: no longer there.
        virtual bool WhereIsRecord(int id, Chain& element, std::string& caption) const = 0;
        // What the reading refuses of the record of id were its element as
        // given: the attributes without a default that it lacks.
        virtual std::vector<CMissingValue> RefusedOfRecord(int id, ZVELEM element) const = 0;
    };

    CRefusedPlaces() = default;
    ~CRefusedPlaces();
    CRefusedPlaces(const CRefusedPlaces&) = delete;
    CRefusedPlaces& operator=(const CRefusedPlaces&) = delete;

    // Takes the places from the reading of doc (the problems' and missing
    // values' elements lie in doc); a copy of doc keeps its own texts.
    // Places of a load, hinge or crane are tied to its record in records.
    void Take(ZVDOC doc, const std::vector<CCraneChoiceProblem>& problems, const std::vector<CMissingValue>& missing,
              IRecords* records = nullptr);
    void Clear();
    bool Empty() const { return m_places.empty(); }

    // What the window writes for each place while nobody entered a value
    // there: taken from a write of the data as read, right after opening,
    // so that an entry made before the first save is known as the user's.
    void TakeStand(ZVDOC written, const IRecords* records = nullptr);

    // After the window's data was written into doc: every write keeps the
    // document's own text where the window still writes its stand-in, and
    // a place where it writes something else is the user's entry from then
    // on. A record the document lacked altogether is left out of doc until
    // the user entered something in it; then it is written as entered, and
    // its attributes without a default that are still not entered are left
    // out, so that `calc` names them.
    void Keep(ZVDOC doc, const IRecords* records = nullptr);

    // Whether places of the record of id are still held (a record the
    // document lacked is written even where it has nothing to write yet).
    bool Holds(int id) const;

    // The places where doc holds what the window writes without an entry:
    // still refused (field, the document's text, why; the record the field
    // belongs to, "Last 2" of "Last 2, val0", and the attribute, empty for
    // a whole element the document lacks; missing: the document lacks it;
    // id: the record's id, 0 for a place of no record).
    struct Refusal {
        std::string field, value, reason;
        std::string record, key;
        bool missing = false;
        int id = 0;
        // The line that names it on opening the position.
        std::string Line() const;
    };
    std::vector<Refusal> Pending(ZVDOC doc, const IRecords* records = nullptr) const;

    // The user entered a value at the attribute key of the record of id in
    // the window (a cell that showed the place marked): the window's value
    // is the user's from then on, even where it equals the reader's
    // stand-in (an entered 0 for a load's missing value).
    void Entered(int id, const std::string& key);

    // A copy of the record of id made by the user (a row copied) lacks or
    // holds what its original does: the places of id are held for the copy
    // as well, under the id to.
    void CopyRecord(int id, int to);

private:
    struct Place {
        Chain chain;  // the element in the document as read
        std::string key;  // the attribute; empty: the element itself
        std::string field;
        std::string shown;
        std::string reason;
        std::string stand;  // what the window wrote for it without an entry
        bool missing = false;
        // A place of a record: its id, the chain below the record's element
        // and the field's text behind the record's name (", val0").
        int record = 0;
        Chain tail;
        std::string sub;
        // A record the document lacked: its element at the stand's write,
        // and the attributes the user entered in it.
        Chain standChain;
        std::vector<std::string> entered;
    };
    static std::string RecordOf(const std::string& field);
    static Chain ChainOf(ZVELEM element);
    static Chain ChainOf(const std::string& path);
    static ZVELEM Find(ZVDOC doc, const Chain& chain);
    static std::string ValueAt(ZVDOC doc, const Chain& chain, const std::string& key);
    void PutBack(ZVDOC doc, const Place& place, const Chain& now) const;
    // Where the place lies in the window's write now, and its field; false:
    // its record is gone.
    bool Locate(const Place& place, const IRecords* records, Chain& now, std::string& field,
                std::string& caption) const;
    bool IsWhole(const Place& place) const { return place.record != 0 && place.key.empty() && place.tail.empty(); }
    // The attributes the user gave a record the document lacked (entered,
    // or written other than at the stand), and those still refused.
    std::vector<std::string> EnteredKeys(const Place& place, ZVDOC doc, const Chain& now) const;
    std::vector<CMissingValue> StillRefused(const Place& place, ZVDOC doc, const Chain& now,
                                            const std::vector<std::string>& entered,
                                            const IRecords* records) const;

    ZVDOC m_original = 0;  // the document as read
    ZVDOC m_stand = 0;     // the window's write of the data as read
    bool m_standTaken = false;
    std::vector<Place> m_places;
};
