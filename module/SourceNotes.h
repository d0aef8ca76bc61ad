// The notes a calculation leaves about values it took over from other
// positions that did not give their present values (a source missing, or
// changed since its calculation): stored in the position's input, element
// "uebernahmeHinweise", one child "hinweis" a note. The host prints them
// after a calculation, the reports write them above the verdict.
// Header-only: the host reads them without linking the module.
#pragma once

#include <string>
#include <vector>

#include "formula/SourceStamps.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/zevud.h"

namespace source_notes {

inline constexpr const char* kElement = source_stamps::kNotesElement;
inline constexpr const char* kNote = "hinweis";
// The heading above the notes. What was calculated with is, value by value,
// the last one taken over (a source missing) or the one the source gives now
// (a source changed since its calculation, whose export may have been
// edited): in no case its present results.
inline constexpr const char* kHeading =
    "Übernommene Werte nicht aktuell (gerechnet mit Werten, die nicht die aktuellen Ergebnisse der Quellen sind):";

// The notes' texts of a position document (root: the document's root).
inline std::vector<std::string> Read(ZVELEM root) {
    std::vector<std::string> lines;
    ZVELEM input = root ? ZEVUD_FindFirstChild(root, "input") : 0;
    ZVELEM notes = input ? ZEVUD_FindFirstChild(input, kElement) : 0;
    for (ZVELEM n = notes ? ZEVUD_FindFirstChild(notes, kNote) : 0; n; n = ZEVUD_FindNextChild(n, kNote))
        lines.push_back(zevud::GetString(n, "text"));
    return lines;
}

}  // namespace source_notes
