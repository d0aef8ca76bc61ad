// For tests: a document from XML text, header-only.
#pragma once

#include <fstream>
#include <string>

#include "platform/zevud/zevud.h"

// For tests: the size of the pieces a save writes its text in and of the
// largest element text it makes and reads back whole (bytes; 0 for either
// restores its default).
ZEVUD_API void ZEVUD_SetSavePiecesForTesting(int pieceBytes, int wholeBytes);
// For tests: a function that changes the text of each unit a save makes
// (an element written whole, or the start tag and text of one whose
// children follow) before it is read back and written; null for none.
ZEVUD_API void ZEVUD_SetSaveTamperForTesting(void (*tamper)(std::string& unit));

// For tests: the bytes of binary values a document holds in memory before
// its further packed values go to the spill file (0: from the first value;
// negative restores the default), and the spill file's chunks in use.
ZEVUD_API void ZEVUD_SetSpillAfterForTesting(long long bytes);
ZEVUD_API long long ZEVUD_SpillChunksInUseForTesting();

namespace zevud {

// Stores the text under fileName and opens it (the document takes that
// name); 0 when the file cannot be written or the text is no document.
inline ZVDOC DocumentFromXml(const std::string& xml, const std::string& fileName) {
    {
        std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
        if (!out) return 0;
        out << xml;
        if (!out) return 0;
    }
    return ZEVUD_OpenDocQuiet(fileName.c_str());
}

}  // namespace zevud
