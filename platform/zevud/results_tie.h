// Whether the results a position document holds belong to the input it
// holds. A calculation stores the fingerprint of the root's "input" element
// as "input_fingerprint" (16 bytes) in the root's "info" element, and that of
// the results it wrote as "results_fingerprint"; an input changed
// afterwards, a calculation stopped before it ran (the fingerprint is then
// zeroed), results edited or damaged since, or a document without results
// no longer matches. Every reader that presents stored results (summaries,
// reports, result pages, values taken over by other positions) asks this
// first and shows nothing of results that belong to other input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/zevud/zevud.h"

namespace zevud {

// The attribute of "info" that holds the fingerprint of the results a
// calculation wrote (16 bytes), see ResultsFingerprint.
inline constexpr const char* kResultsFingerprint = "results_fingerprint";

// Bytes (a fingerprint) as lower-case hexadecimal text, two digits each.
inline std::string HexText(const unsigned char* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The fingerprint of what a calculation wrote below the root: the "result"
// (or "results") element and the exported values of its folders (the
// position's own variables, exported at the top of "exports", are written
// with its input and are not part of it; InputExportsFingerprint covers
// them). The parts are fingerprinted each by itself and the fingerprints
// joined, so that long results are not copied for it.
inline Fingerprint ResultsFingerprint(ZVELEM root) {
    Fingerprint joined;
    const ZVDOC scratch = ZEVUD_CreateDoc(nullptr);
    const ZVELEM parts = scratch ? ZEVUD_GetRootElement(scratch) : 0;
    if (!root || !parts) {
        if (scratch) ZEVUD_CloseDoc(scratch);
        return joined;
    }
    auto hex = [](const Fingerprint& f) { return HexText(f.bytes, sizeof f.bytes); };
    for (const char* name : {"result", "results"})
        if (const ZVELEM e = ZEVUD_FindFirstChild(root, name))
            ZEVUD_SetString(parts, name, hex(FingerPrint(e)).c_str());
    int n = 0;
    if (const ZVELEM exports = ZEVUD_FindFirstChild(root, "exports"))
        for (ZVELEM folder = ZEVUD_FindFirstChild(exports, "folder"); folder;
             folder = ZEVUD_FindNextChild(folder, "folder"))
            ZEVUD_SetString(parts, ("folder_" + std::to_string(n++)).c_str(), hex(FingerPrint(folder)).c_str());
    joined = FingerPrint(parts);
    ZEVUD_CloseDoc(scratch);
    return joined;
}

// The results are the ones their calculation wrote: the fingerprint stored
// beside them is theirs. Results kept without one (written by an earlier
// version) are taken as they are; a fingerprint that is damaged (not 16
// bytes) or belongs to other results (edited afterwards, damaged, or
// written by another program) is not.
inline bool ResultsMatchTheirFingerprint(ZVELEM root) {
    const ZVELEM info = root ? ZEVUD_FindFirstChild(root, "info") : 0;
    if (!info || !ZEVUD_HasAttr(info, kResultsFingerprint)) return true;
    const std::vector<unsigned char> stored = GetBinData(info, kResultsFingerprint);
    if (stored.size() != 16) return false;
    Fingerprint kept;
    for (size_t i = 0; i < 16; ++i) kept.bytes[i] = stored[i];
    return kept == ResultsFingerprint(root);
}

// The attribute of "info" that holds the fingerprint of the values a
// position exports from its input (16 bytes), see InputExportsFingerprint.
inline constexpr const char* kInputExportsFingerprint = "input_exports_fingerprint";

// The fingerprint of what stands at the top of the root's "exports" element:
// the exported rows of the position's variable table, the values of its
// free text, and the element's own attributes; everything but its folders,
// which are the calculation's results (ResultsFingerprint). These values are
// written with the input, outside the results fingerprint, so they carry a
// fingerprint of their own. A document without "exports" has the
// fingerprint of an empty one.
inline Fingerprint InputExportsFingerprint(ZVELEM root) {
    Fingerprint fp;
    const ZVDOC scratch = ZEVUD_CreateDoc(nullptr);
    const ZVELEM copy = scratch ? ZEVUD_GetRootElement(scratch) : 0;
    if (!root || !copy) {
        if (scratch) ZEVUD_CloseDoc(scratch);
        return fp;
    }
    if (const ZVELEM exports = ZEVUD_FindFirstChild(root, "exports")) {
        ZEVUD_CloneElementTree(copy, exports);
        std::vector<ZVELEM> folders;
        for (ZVELEM f = ZEVUD_FindFirstChild(copy, "folder"); f; f = ZEVUD_FindNextChild(f, "folder"))
            folders.push_back(f);
        for (const ZVELEM f : folders) ZEVUD_DeleteElement(f);
    }
    fp = FingerPrint(copy);
    ZEVUD_CloseDoc(scratch);
    return fp;
}

// Stores InputExportsFingerprint in the root's "info" (nothing without it).
// Every writer of the values at the top of "exports" calls it after writing
// them.
inline void StoreInputExportsFingerprint(ZVELEM root) {
    const ZVELEM info = root ? ZEVUD_FindFirstChild(root, "info") : 0;
    if (!info) return;
    const Fingerprint fp = InputExportsFingerprint(root);
    ZEVUD_SetBinData(info, kInputExportsFingerprint, 16, fp.bytes, 1);
}

// The values at the top of "exports" are the ones the program wrote there:
// the fingerprint stored beside them is theirs. A document that keeps none
// (written by an earlier version) is taken as it is; a fingerprint that is
// damaged (not 16 bytes) or belongs to other values (changed by hand or by
// another program since) is not.
inline bool InputExportsMatchTheirFingerprint(ZVELEM root) {
    const ZVELEM info = root ? ZEVUD_FindFirstChild(root, "info") : 0;
    if (!info || !ZEVUD_HasAttr(info, kInputExportsFingerprint)) return true;
    const std::vector<unsigned char> stored = GetBinData(info, kInputExportsFingerprint);
    if (stored.size() != 16) return false;
    Fingerprint kept;
    for (size_t i = 0; i < 16; ++i) kept.bytes[i] = stored[i];
    return kept == InputExportsFingerprint(root);
}

// The document's root has a "result" (or "results") element, the stored
// input fingerprint is that of its "input" element now, and the results are
// the ones their calculation wrote (ResultsMatchTheirFingerprint).
inline bool ResultsBelongToInput(ZVDOC doc) {
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    if (!root) return false;
    if (!ZEVUD_FindFirstChild(root, "result") && !ZEVUD_FindFirstChild(root, "results")) return false;
    const ZVELEM input = ZEVUD_FindFirstChild(root, "input");
    const ZVELEM info = ZEVUD_FindFirstChild(root, "info");
    if (!input || !info) return false;
    const std::vector<unsigned char> stored = GetBinData(info, "input_fingerprint");
    if (stored.size() != 16) return false;
    Fingerprint kept;
    bool zero = true;
    for (size_t i = 0; i < 16; ++i) {
        kept.bytes[i] = stored[i];
        zero = zero && stored[i] == 0;
    }
    // Zeros are written when a run ends without a calculation.
    return !zero && kept == FingerPrint(input) && ResultsMatchTheirFingerprint(root);
}

// The document's results were changed after their calculation while its
// input is still the one they were calculated from: the stored input
// fingerprint (not zeros) is that of its "input", but the results no longer
// match their own. Results that belong to other input (the input changed,
// or a run that ended without a calculation zeroed the fingerprint) are
// simply not current; they say nothing of being edited.
inline bool ResultsAlteredSinceCalculation(ZVDOC doc) {
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    if (!root) return false;
    if (!ZEVUD_FindFirstChild(root, "result") && !ZEVUD_FindFirstChild(root, "results")) return false;
    if (ResultsMatchTheirFingerprint(root)) return false;
    const ZVELEM input = ZEVUD_FindFirstChild(root, "input");
    const ZVELEM info = ZEVUD_FindFirstChild(root, "info");
    if (!input || !info) return true;
    const std::vector<unsigned char> stored = GetBinData(info, "input_fingerprint");
    // Without a readable input fingerprint nothing tells the results of
    // other input: results that do not match their own were changed.
    if (stored.size() != 16) return true;
    Fingerprint kept;
    bool zero = true;
    for (size_t i = 0; i < 16; ++i) {
        kept.bytes[i] = stored[i];
        zero = zero && stored[i] == 0;
    }
    return !zero && kept == FingerPrint(input);
}

// The document holds results and says that they were computed from other
// input: its stored input fingerprint (zeros after a stopped calculation)
// differs from that of its "input", or the results were changed after their
// calculation (ResultsMatchTheirFingerprint). A document that keeps no
// input fingerprint at all (written by a program that stores none) is not
// judged here; readers of other programs' positions (values and loads taken
// over) ask this.
inline bool ResultsOfOtherInput(ZVDOC doc) {
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    if (!root) return false;
    if (!ZEVUD_FindFirstChild(root, "result") && !ZEVUD_FindFirstChild(root, "results")) return false;
    const ZVELEM info = ZEVUD_FindFirstChild(root, "info");
    if (!info || GetBinData(info, "input_fingerprint").size() != 16) return false;
    return !ResultsBelongToInput(doc);
}

}  // namespace zevud
