// The integer choices of a crane runway's input (classes, kinds, detail
// categories) and their ranges: one table, read by the document reader,
// which refuses a position holding a value outside them, and by the crane
// calculation, which calculates no crane runway with such a value.
#pragma once

#include <string>
#include <vector>

#include "platform/zevud/zevud.h"

class CModuleData;

// One integer choice: its document key, its caption in messages, the
// stored range lo..hi and how the range reads for the user.
struct CCraneChoice {
    const char* key;
    const char* caption;
    int lo;
    int hi;
    const char* shown;
};

namespace crane_choices {
// Hoisting classes HC1..HC4 (EN 1991-3 2.6, Table 2.5), stored 0..3.
inline constexpr CCraneChoice kHoistClass{"hubKlasse", "Hubklasse", 0, 3, "HC1 bis HC4"};
// Classes of fatigue actions S0..S9 (EN 1991-3 2.12.1, Table 2.11), stored as the number.
inline constexpr CCraneChoice kStressGroup{"BGruppe", "Beanspr.Gruppe", 0, 9, "S0 bis S9"};
// Kind of crane: 0 overhead-travelling crane, 1 underslung crane.
inline constexpr CCraneChoice kCraneType{"craneTyp", "Krantyp", 0, 1, "Laufkran, Unterflanschkran"};
// Results shown per crane position: 0 list only .. 3 only lateral-torsional buckling.
inline constexpr CCraneChoice kResultType{"resultType_", "Ergebnisse pro Kranstellung", 0, 3,
                                          "Nur Liste, Alle, Nur relevante, Nur Biegedrillkn."};
// Fastening of the rail: 0 continuous weld, 1 intermittent weld, 2 bolted.
inline constexpr CCraneChoice kRailConnection{"connection", "Befestigung", 0, 2,
                                              "Längsnaht, Unterbr. Längsnaht, Geschraubt"};
// Detail categories 36..160 (EN 1993-1-9 Tables 8.1 to 8.10), stored as
// the index 0..13 of that list.
inline constexpr CCraneChoice kDetailCategory{"iKerbGruppe", "Kerbfall", 0, 13, "Kerbfall 36 bis 160"};
inline constexpr CCraneChoice kWeldDetailCategory{"iKerbGruppeW", "Kerbfall(Naht)", 0, 13, "Kerbfall 36 bis 160"};
// Stress type: 0 direct, 1 shear, 2 principal stress.
inline constexpr CCraneChoice kStressType{"iSpTyp", "Spannungstyp", 0, 2,
                                          "Längsspannung, Schubspannung, Hauptspannung"};
// Geometry of a point: 0 continuous, 1 single point, 2 weld.
inline constexpr CCraneChoice kGeometry{"geomType", "Geometrie", 0, 2, "Durchgängig, Einzelpunkt, Schweißnaht"};
}  // namespace crane_choices

// A value outside its choice: the field ("Kran 1, Hubklasse"), the value
// as stored and why it cannot be used.
struct CCraneChoiceProblem {
    std::string field;
    std::string value;
    std::string reason;
};

// The choices of the crane runway's records (cranes, crane settings, rail,
// points of interest) outside their ranges. With the document's "input"
// element the values are echoed as the document holds them (a number too
// large for an int as written, not as read); without it as held in memory.
std::vector<CCraneChoiceProblem> FindCraneChoiceProblems(const CModuleData& data, ZVELEM input = 0);
// One line for the user: "Kran 1, Hubklasse: '99' - ...".
std::string CraneChoiceProblemText(const CCraneChoiceProblem& problem);
