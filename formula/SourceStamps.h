// Which calculation of another position a position took its values from.
// A position that takes loads or values over records, beside its results, each
// source it read and the stamp of that source's calculation (the source's
// stored input fingerprint). A later reader of the position (a third
// position taking over from it) compares the stamps with the sources as they
// are now: a source calculated anew, changed since, or gone means the
// position's own results rest on values that no longer hold, even though
// they belong to its own input.
#pragma once

#include <string>
#include <vector>

#include "platform/zevud/zevud.h"

namespace source_stamps {

// The element of a position's input that lists the values it took over that
// were not their sources' present results (the position's notes).
inline constexpr const char* kNotesElement = "uebernahmeHinweise";

// A source as it was read: its file (absolute) and the stamp of its
// calculation.
struct Source {
    std::string file;
    std::string stamp;
};

// The stamp of a source document's calculation: its stored input
// fingerprint in hex; "-" when its results belong to other input (zeros
// after a stopped calculation, or input changed since); empty when it keeps
// no fingerprint (a program that stores none: not judged).
std::string Stamp(ZVDOC doc);

// The file a document was read from, absolute, through its links.
std::string RealFile(ZVDOC doc);

// The list's element: a child of the document's root beside the results
// (not inside "result", whose children are all result series), deleted
// with them before a calculation.
inline constexpr const char* kListElement = "uebernahmeQuellen";

// Writes the list under the document's root (kListElement, one child
// "quelle" per source with "datei", the file relative to ownFile's folder,
// and "stempel"), replacing any list there; nothing when sources is empty.
void Write(ZVELEM root, const std::vector<Source>& sources, const std::string& ownFile);

// The first position, doc itself or one of its sources or theirs (up to 64
// positions deep), whose values doc's results no longer rest on: doc or a
// source calculated with values that were not current (their notes), or a
// source calculated anew, changed since, or gone: "A" (the file's name
// without its extension); empty when there is none, or when doc keeps no
// list (written before such lists, or taking nothing over).
std::string OutOfDate(ZVDOC doc);

// The reason a position taking over from source gives when OutOfDate(source)
// named label.
std::string Reason(const std::string& source, const std::string& label);

}  // namespace source_stamps
