// The integer choices of a crane runway's input (classes, kinds, detail
// categories) and their ranges: one table, read by the document reader,
// which refuses a position holding a value outside them, and by the crane
// calculation, which calculates no crane runway with such a value.
#pragma once

#include <string>
#include <vector>

#include "input/LKData.h"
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
    // A choice of codes: only these values of lo..hi are taken.
    const int* codes = nullptr;
    int codeCount = 0;
};

namespace crane_choices {
// The check points (fatigue details, "POI") of one crane runway, the user's
// and the system's together: each is evaluated at every node for every
// crane position and check, and its rows go into every check's result
// sets, so time and memory grow with them. The crane example (Release
// build, wall time and peak memory of `velor2005 calc`): 0 points 0.8 s and
// 33 MB, its 5 points 0.9 s and 44 MB, 10 points 0.9 s and 56 MB, 20 points
// 1.3 s and 80 MB, 50 points 4.1 s and 143 MB, 100 points 6.1 s and 249 MB,
// 200 points 11.7 s and 459 MB (the time goes into copying and writing
// result sets; the fatigue check itself takes well under 1 %). The sanitizer
// build takes about 15 to 25 times as long (5 points 13 s, 20 points 30 s).
// The check points' result codes (crane/CraneResults.h) allow at most 126.
inline constexpr int kMostCheckPoints = 20;
// The places along one plate the active check points of a runway may take
// between its start and its end: the kernel gives a plate's stresses at six
// places, its start, its end and four between.
inline constexpr int kMostPlacesBetween = 4;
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
// Kind of rail: 0 none (the wheels run on the top flange), 1 flat bar given
// by its dimensions, 2 and above the rail series of the catalogue
// "Kranschienen" in its order; the upper bound follows the catalogue.
inline constexpr CCraneChoice kRailType{"iTyp", "Schienentyp", 0, 2,
                                        "keine Schiene, Flachstahl, Schienenreihen des Katalogs"};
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

namespace member_choices {
// The imperfection aid's buckling curve: the combo "KSL a" .. "KSL d"
// (EN 1993-1-1 6.3.1.2, Table 6.1; DIN 18800-2 Table 3), stored 0..3.
inline constexpr CCraneChoice kBucklingCurve{"vw_ksl", "Berechnungshilfe, Knickspannungslinie", 0, 3,
                                             "KSL a bis KSL d"};
// The kind of imperfection (the radio buttons of "Ansatz von Vorverformungen"):
// 0 global sway, 1 global bow, 2 eccentricity affine to the first buckling
// mode. Any other kind is given no imperfection at all by the kernel.
inline constexpr CCraneChoice kImperfectionKind{"vorvType", "Ansatz von Vorverformungen", 0, 2,
                                                "Globale Schiefstellung, Globale Vorkrümmung, Ausmitte affin zur "
                                                "Knickfigur"};
// The aid's switches: bow or sway, lateral-torsional buckling, 0.7 <= lambda_LT <= 1.3.
inline constexpr CCraneChoice kAidKind{"vw_typ", "Berechnungshilfe, Art", 0, 1, "Schiefstellung, Vorkrümmung"};
inline constexpr CCraneChoice kAidLtb{"vw_bdk", "Berechnungshilfe, Biegedrillknick-Problem", 0, 1, "nein, ja"};
inline constexpr CCraneChoice kAidLambda{"vw_lambda", "Berechnungshilfe, 0.7<= lambda_LT <= 1.3", 0, 1, "nein, ja"};

// Kind of a load (the load grid's "Typ"): the load types 0 "Gleichlast" ..
// 13 "Linienlast/Moment".
inline constexpr CCraneChoice kLoadType{"ltype", "Typ", 0, 13, "Gleichlast bis Linienlast/Moment"};
// Direction of a load (the load grid's "Richtung"): 0 x, 1 y, 2 z; -1 none
// chosen (a load without direction).
inline constexpr CCraneChoice kLoadDirection{"direction", "Richtung", -1, 2, "keine, X-, Y-, Z-Richtung"};
// Kind of a support's or spring's value in each of its seven directions:
// -1 none given (a fresh record), 0 the value itself (-1 fixed, 0 free,
// else a stiffness), 1 degree of fixity in per cent, 2 from the member
// connected above and below. The key is the direction's ("cxTyp" .. "cwTyp").
inline constexpr CCraneChoice kSpringKind{"cxTyp", "Art", -1, 2,
                                          "keine Angabe, Federwert, Einspanngrad, Stützeinspannung"};
// Serviceability combination (the control page's combo): 0 characteristic,
// 1 frequent, 2 quasi-permanent; 3 rare, which older files hold and which is
// read as characteristic.
inline constexpr CCraneChoice kServiceabilityKind{"gebrNachweis", "Nachweis Gebrauchstauglichkeit", 0, 3,
                                                  "Charakteristisch, Häufig, Quasi-ständig, Selten"};
// Load cases given with the results (the control page's combo): 0 the one
// of the largest utilisation, 1 every decisive one, 2 all.
inline constexpr CCraneChoice kResultsServiceability{"resultGebrLK", "Ergebnisse für LKs(Gebrauchstaugl.)", 0, 2,
                                                     "Nur Maximales, Alle Relevanten, Alle"};
inline constexpr CCraneChoice kResultsUltimate{"resultTragSVLK", "Ergebnisse für LKs(Tragsicherheit.)", 0, 2,
                                               "Nur Maximales, Alle Relevanten, Alle"};
// Deflection limits l / value: a value below 1 is no limit.
inline constexpr CCraneChoice kDeflectionField{"zulDefField", "Zulässige Durchbiegung im Feld", 1, 2147483647,
                                               "l/1 und darüber"};
inline constexpr CCraneChoice kDeflectionCantilever{"zulDefKrag", "Zulässige Durchbiegung am Kragarm", 1, 2147483647,
                                                    "l/1 und darüber"};
// The load-combination settings: mode 1, 2 or 3; an action's load-duration
// class "ständig" .. "sehr kurz" (0..4) and its alternative group (0 none,
// 1..9; -1 is the list's "no selection", which the writer stores as none).
inline constexpr CCraneChoice kCombinationMode{"modus", "Lastkombination, Modus", 1, 3, "1, 2, 3"};
inline constexpr CCraneChoice kDurationClass{"indexKLED", "KLED", 0, 4, "ständig, lang, mittel, kurz, sehr kurz"};
inline constexpr CCraneChoice kAlternativeGroup{"alternativgruppe", "Alternativgruppe", -1, 9, "keine, 1 bis 9"};
// Action numbers: a number of 0 or less is no action (the writer and the
// generator leave it out); above CLKData::kMaxActionNumber there is none.
inline constexpr CCraneChoice kActionNumber{"einw", "Nummer", -2147483647 - 1, CLKData::kMaxActionNumber,
                                            "Einwirkungsnummer"};
inline constexpr CCraneChoice kLoadCaseAction{"einw", "Einwirkung", -2147483647 - 1, CLKData::kMaxActionNumber,
                                              "Einwirkungsnummer"};
// The design code of the information block: 7 DIN 18800, 8 DIN EN 1993-1-1,
// 31 DIN EN 1993-1-1 with the national annex, 34 DIN EN 1999-1-1
// (aluminium); 1, which older files hold, is read as 7.
inline constexpr int kDesignCodes[] = {1, 7, 8, 31, 34};
inline constexpr CCraneChoice kDesignCode{"norm", "Vorschrift", 1, 34,
                                          "7 DIN 18800, 8 DIN EN 1993, 31 DIN EN 1993 / NA, 34 DIN EN 1999 (Alu)",
                                          kDesignCodes, 5};
// The code of the load combinations (information block and settings):
// 0 DIN 1055-100, 1 DIN 18800, 2 SIA 260:2003, 3 DIN EN 1990, 4 DIN EN 1990
// with the German, 5 with the French national annex.
inline constexpr CCraneChoice kCombinationCode{"lknorm", "Lastüberlagerung", 0, 5,
                                               "DIN 1055-100, DIN 18800, SIA 260:2003, DIN EN 1990, "
                                               "DIN EN 1990 / NA (D), DIN EN 1990 / NA (F)"};
// The national annex of the information block ("laendercode"): 0 the German,
// 1 the French annex; no other annex is known to either program.
inline constexpr CCraneChoice kCountryCode{"laendercode", "Nationaler Anhang", 0, 1, "0 Deutschland, 1 Frankreich"};
// The report's load combinations per limit state (the output page's combos
// "Ergebnisse Lastkollektive"): 0 none, 1 the one of the largest
// utilisation, 2 the relevant ones, 3 all of the limit state. For any other
// value the report wrote no combination at all.
inline constexpr CCraneChoice kReportCombinationsServiceability{
    "rtfLKgebr", "Ergebnisse Lastkollektive, Gebrauchstauglichkeit", 0, 3, "Keine, Maximales, Relevante, Alle"};
inline constexpr CCraneChoice kReportCombinationsUltimate{
    "rtfLKTragSV", "Ergebnisse Lastkollektive, Tragsicherheit", 0, 3, "Keine, Maximales, Relevante, Alle"};
// The layout of the report's detailed single-point check (the output
// assistant's "Layout groß" 0, "Layout klein" 1): the report appends the
// check the calculation stored in that layout, and it stores no other.
inline constexpr CCraneChoice kSinglePointLayout{"bRtfSinglePointLayout", "Einzelpunktnachweis, Layout", 0, 1,
                                                 "Layout groß, Layout klein"};
}  // namespace member_choices

namespace crane_choices {
// The least utilisation in per cent for a crane position to enter the
// lateral-torsional buckling loop.
inline constexpr CCraneChoice kMinUtilForLtb{"iMinUtilForLTB", "Min. Ausnutzung für Biegedrillknicken", 0, 100,
                                             "0 bis 100 %"};
// A point's place in the section: 0 a point of the user, 1 rail weld, 2 web
// top, 3 to 5 the bottom flange of an underslung crane's runway.
inline constexpr CCraneChoice kPointPlace{"iPlace", "Lage", 0, 5, "0 bis 5"};
inline constexpr CCraneChoice kPointActive{"bActiv", "Aktiv", 0, 1, "nein, ja"};
inline constexpr CCraneChoice kPointBySystem{"bSystem", "Vom System gesetzt", 0, 1, "nein, ja"};
// A point's plate ("Bl", -1 none) and its place along the plate from its
// start (0) to its end (1); the plates are those of the girder's section.
inline constexpr CCraneChoice kPointPlate{"tqe", "Blech", -1, -1, "Bleche des Querschnitts"};
}  // namespace crane_choices

// A value outside its choice: the field ("Kran 1, Hubklasse"), the value
// as stored and why it cannot be used.
struct CCraneChoiceProblem {
    std::string field;
    std::string value;
    std::string reason;
    // The page of the main dialog that shows the field (-1: none named).
    int page = -1;
    // The document's element and attribute the value stands in (0 and empty
    // when it is judged as held in memory); the window's save keeps the
    // document's own text there until the user enters a value.
    ZVELEM element = 0;
    std::string key;
};

// The choices of the crane runway's records (cranes, crane settings, rail,
// points of interest) outside their ranges. With the document's "input"
// element the values are echoed as the document holds them (a number too
// large for an int as written, not as read); without it as held in memory.
std::vector<CCraneChoiceProblem> FindCraneChoiceProblems(const CModuleData& data, ZVELEM input = 0);
// One line for the user: "Kran 1, Hubklasse: '99' - ...".
std::string CraneChoiceProblemText(const CCraneChoiceProblem& problem);

// The number of plate-buckling panels of each span ("numOfBucklField" of
// "field_%ld") that cannot be calculated: below 1, or so many that a panel
// is shorter than half the depth of the span's web (EN 1993-1-5 5.3 and
// A.3: the shear buckling coefficient k_tau = 4.00 + 5.34 / alpha^2 grows
// without bound as the panel's aspect ratio alpha = a / h_w falls; panels
// of alpha < 0.5 are no girder's stiffener spacing, and a count taken as it
// stands would lower the web's utilisation without a word). input as for
// FindCraneChoiceProblems.
std::vector<CCraneChoiceProblem> FindPanelCountProblems(CModuleData& data, ZVELEM input = 0);

// The points of interest of a crane runway whose plate is none of the
// section's plates ("tqe"), whose place along it lies outside 0..1 ("idx")
// or whose place in the section ("iPlace") or flags are none of theirs.
// input as for FindCraneChoiceProblems.
std::vector<CCraneChoiceProblem> FindNotchPointProblems(CModuleData& data, ZVELEM input = 0);

// The integer choices of a member design's records outside their ranges:
// the loads' kinds and directions, the kinds of the supports' and springs'
// values, the calculation settings, the load-combination settings, the
// imperfection aid's settings "vorvSettings" and the report's settings
// ("output": the load combinations reported, the single-point check's layout). Loads and actions that a
// take-over or the span shares make are made anew on every reading and are
// not judged.
std::vector<CCraneChoiceProblem> FindMemberChoiceProblems(const CModuleData& data, ZVELEM input = 0);

// The kinds of the supports' and springs' values outside their range (both
// programs have supports and springs).
std::vector<CCraneChoiceProblem> FindSupportChoiceProblems(const CModuleData& data, ZVELEM input = 0);

// The steel grade of every span that cannot be calculated: one the code's
// list of the material database (for an existing structure, the code's
// assessment list) does not hold, a value the calculation takes from the
// grade's description that is missing or no number, or a value of the
// user's own grade out of range. Never replaced: refused by name.
std::vector<CCraneChoiceProblem> FindMaterialProblems(const CModuleData& data);

// The report's appendix list of a crane runway (the output's "dorIzi", the
// crane positions whose single results each get an appendix file, counted
// from 1) against the runway's positions: an entry that is no whole number
// ("abc", "1-3") or a number outside 1..positions. One problem naming every
// such entry, or none. An empty list, and an empty entry between commas,
// name no position.
std::vector<CCraneChoiceProblem> FindAppendixListProblems(const std::string& list, int positions);

// Every value of a position outside its range, as the reader judges them:
// the choices of a crane runway and its panel counts, or the choices of a
// member design. input as for FindCraneChoiceProblems.
std::vector<CCraneChoiceProblem> FindRangeProblems(CModuleData& data, ZVELEM input);
// The switches a reader takes as "not 0" (the existing-building materials,
// the actions' take-over numbers, the 0/1 switches of loads, hinges,
// springs, cranes and the rail, the member report's single-point check),
// judged as the document holds them.
std::vector<CCraneChoiceProblem> FindSwitchProblems(const CModuleData& data, ZVELEM input);

// The window's notice on opening a position with such values: empty when
// there are none.
std::string RangeProblemNotice(const std::vector<CCraneChoiceProblem>& problems);
