// The code a crane runway is calculated with, and the note when the position
// names another. A crane runway is always designed after EN 1993-6 with the
// national annex of its country (the check routines take the annex from the
// country code); the member code stored in the position's "info" ("norm")
// does not choose its rules. Header-only: the host names the code after a
// calculation and the crane report names it on its page.
#pragma once

#include <cstdio>
#include <string>

#include "platform/common/norm_codes.h"

namespace crane_code {

// The runway's code by the position's country code ("laendercode"): 0
// Germany, any other France (as the check routines choose the annex).
inline std::string Name(int countryCode) {
    return countryCode == 0 ? "Kranbahn nach DIN EN 1993-6 mit NA (DE)" : "Kranbahn nach NF EN 1993-6 mit NA (F)";
}

// The member code a position names by its "norm".
inline std::string StoredCodeName(int norm) {
    switch (norm) {
        case kNormDin18800Old:
        case kNormDin18800: return "DIN 18800";
        case kNormEc3: return "DIN EN 1993-1-1 ohne Nationalen Anhang";
        case kNormEc3Na: return "DIN EN 1993-1-1 mit NA (DE)";
        case kNormEc9: return "Aluminium (DIN EN 1999-1-1)";
        case kNormSia: return "SIA";
        default: break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "den Bemessungscode %d", norm);
    return text;
}

// Empty when the stored code is the one the runway is calculated with
// (EC3 NA (DE) for a German runway); else the sentence that says which code
// the position names and which is calculated.
inline std::string Note(int norm, int countryCode) {
    if (norm == kNormEc3Na && countryCode == 0) return {};
    return "Die Position nennt " + StoredCodeName(norm) + "; berechnet wird " + Name(countryCode) + ".";
}

}  // namespace crane_code
