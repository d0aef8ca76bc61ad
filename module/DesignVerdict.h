// The verdict of a calculated position, read from its "result": per limit
// state the decisive utilisation with "erfüllt" or "nicht erfüllt", the
// ultimate combinations that could not be proven, and the overall verdict.
// The host prints these lines after a calculation and the reports write the
// same lines into their summaries, so the console and the page say the same.
// Header-only: the host uses it without linking the report writers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/SourceNotes.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/zevud.h"

namespace design_verdict {

// The attribute of the root's "info" in which a calculation keeps the
// free text's own checks (@checkmax, @checkmin) that are not fulfilled or
// have no value ("Zeile 3: 'eta = ... = 0.38 [<0.30 Nicht erfüllt!]'").
inline constexpr const char* kFailedTextChecks = "textChecksFailed";

// One line of the verdict, without its line feed.
struct Line {
    std::string text;
    bool fulfilled = true;
};

struct Verdict {
    std::vector<Line> lines;      // per limit state, in the console's order
    bool fulfilled = true;        // every limit state fulfilled
    std::string overall;          // "Ergebnis: ..."
    std::vector<int> unproven;    // 1-based ultimate combinations without a proof
    bool hasUltimate = false;     // the result holds an ultimate verdict
    double ultimateOthers = 0.0;  // with unproven combinations: the others' utilisation
    bool hasUltimateOthers = false;
    bool sectionUnproven = false;  // a class (or b/t ratio) the check does not allow
    std::string sectionReason;     // why, as the calculation stored it
};

// A utilisation at or below 1 fulfils its limit state.
inline Line UtilisationLine(const char* name, double utilisation) {
    Line l;
    l.fulfilled = utilisation <= 1.0;
    l.text = std::string(name) + ": max. Ausnutzung " + winsys::FormatDoubleC("%.3f", utilisation) + " - " +
             (l.fulfilled ? "erfüllt" : "nicht erfüllt");
    return l;
}

// The combination numbers of "tragSVFailedLK" (separated by blanks).
inline std::vector<int> ParseNumbers(const std::string& text) {
    std::vector<int> out;
    int value = 0;
    bool in = false;
    for (char c : text + " ") {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            in = true;
        } else if (in) {
            out.push_back(value);
            value = 0;
            in = false;
        }
    }
    return out;
}

// Whether an attribute holds a number that reads as a finite value, written
// in full (a text the reader would take as 0 is no stored result).
inline bool HasFiniteNumber(ZVELEM e, const char* attr) {
    if (!e || !ZEVUD_HasAttr(e, attr)) return false;
    const std::string text = zevud::GetString(e, attr);
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end && *end == '\0' && std::isfinite(value);
}

// Whether the document's "result" holds every value the verdict below rests
// on, each readable: a calculation stopped by the kernel or refused (its
// "abbruch" says so), or the limit states' utilisations: serviceability and
// ultimate limit state for a member ("dMaxAusGebr", and "dMaxAusTragSV" or
// the unproven combinations), the runway's largest utilisation for a crane
// runway ("dMaxAusKran"). A result emptied or cut by an outside edit is not
// complete, and its stored input fingerprint proves nothing: the position
// is calculated again.
inline bool ResultsComplete(ZVELEM root) {
    ZVELEM result = root ? ZEVUD_FindFirstChild(root, "result") : 0;
    if (!result) return false;
    if (ZEVUD_HasAttr(result, "abbruch")) {
        if (!HasFiniteNumber(result, "abbruch")) return false;
        if (ZEVUD_GetInt(result, "abbruch") != 0) return true;
    }
    const std::string prog = zevud::GetString(root, "progname");
    if (prog == "VADU") return HasFiniteNumber(result, "dMaxAusKran");
    // Only the member program's verdict is known here; the results of any
    // other program are taken as its kernel wrote them.
    if (prog != "RIGEL") return true;
    if (!HasFiniteNumber(result, "dMaxAusGebr")) return false;
    if (ZEVUD_HasAttr(result, "tragSVFailed")) {
        if (!HasFiniteNumber(result, "tragSVFailed")) return false;
        if (ZEVUD_GetInt(result, "tragSVFailed") != 0) return !ParseNumbers(zevud::GetString(result, "tragSVFailedLK")).empty();
    }
    return HasFiniteNumber(result, "dMaxAusTragSV");
}

// The keys of a crane runway's checks in its result, each with "_aus" (its
// governing utilisation) and "_name": the five limit-state checks, the rail
// weld and plate buckling, in the order the verdict prints them.
inline std::vector<std::string> RunwayCheckKeys() {
    std::vector<std::string> keys;
    for (int c = 0; c < 5; ++c) keys.push_back("kranNachweis_" + std::to_string(c));
    keys.push_back("kranNachweisSchweissnaht");
    keys.push_back("kranNachweisBeulen");
    return keys;
}

// A crane runway's largest utilisation as its result prints it: the stored
// largest rating ("dMaxAusKran"), every check's governing utilisation
// ("kranNachweis_<c>_aus", the rail weld's, plate buckling's) and the
// interaction of EN 1993-1-9 (8.3) ("dMaxInterKran"). The headline
// "Kranbahn: max. Ausnutzung" states it, and the calculation stores it as
// "dMaxAusKran", so that every reader of that value gets the same number.
inline double RunwayHeadline(ZVELEM result) {
    double top = 0.0;
    auto take = [&](const std::string& key) {
        if (!ZEVUD_HasAttr(result, key.c_str())) return;
        const double u = ZEVUD_GetDouble(result, key.c_str());
        if (std::isfinite(u)) top = std::max(top, u);
    };
    take("dMaxAusKran");
    for (const std::string& check : RunwayCheckKeys()) take(check + "_aus");
    take("dMaxInterKran");
    return top;
}

// The verdict of the "result" element of a calculated position (root is the
// document's root; crane runways are told by the program name "VADU"). A
// position without a result, or whose calculation was cancelled or refused,
// has no limit-state lines and is not fulfilled.
inline Verdict Read(ZVELEM root) {
    Verdict v;
    ZVELEM result = root ? ZEVUD_FindFirstChild(root, "result") : 0;
    if (!result || ZEVUD_GetInt(result, "abbruch") != 0) {
        v.fulfilled = false;
        v.overall = "Ergebnis: nicht berechnet - Nachweis nicht erbracht";
        return v;
    }
    auto add = [&v](Line l) {
        v.fulfilled = v.fulfilled && l.fulfilled;
        v.lines.push_back(std::move(l));
    };
    if (zevud::GetString(root, "progname") == "VADU") {
        // What could not be proven, one line each, comes first; then each
        // limit state's check with its governing utilisation and what
        // governs it; then the checks switched off, once each. The runway's
        // line before them all says "erfüllt" only when every check was made
        // and fulfilled.
        std::vector<Line> unprovenLines, checkLines, offLines;
        auto split = [](const std::string& text, std::vector<Line>& into, bool fulfilled) {
            size_t from = 0;
            while (from < text.size()) {
                size_t end = text.find('\n', from);
                if (end == std::string::npos) end = text.size();
                if (end > from) into.push_back({text.substr(from, end - from), fulfilled});
                from = end + 1;
            }
        };
        if (ZEVUD_GetInt(result, "kranErmNichtNachgewiesen") != 0) {
            // The calculation stores why the fatigue check could not be made.
            std::string why = zevud::GetString(result, "kranErmGrund");
            if (why.empty()) why = "für Nachweispunkte fehlen die Spannungen aus der Berechnung";
            unprovenLines.push_back({"Ermüdung: nicht erfüllt - nicht nachgewiesen (" + why + ")", false});
        }
        // An enabled check that rated nothing, and the serviceability limits
        // the calculation could not check.
        split(zevud::GetString(result, "kranNichtNachgewiesen"), unprovenLines, false);
        if (ZEVUD_GetInt(result, "kranBeulNichtNachgewiesen") != 0) {
            // Plate buckling was switched on but could not check its plates.
            std::string why = zevud::GetString(result, "kranBeulGrund");
            if (why.empty()) why = "keine Blechspannungen aus der Berechnung";
            unprovenLines.push_back({"Beulen: nicht erfüllt - nicht nachgewiesen (" + why + ")", false});
        }
        // The runway's headline names the largest value the lines below
        // print: every check's utilisation and the interaction.
        const double headline = RunwayHeadline(result);
        auto checkLine = [&](const std::string& key) {
            if (!ZEVUD_HasAttr(result, (key + "_aus").c_str())) return;
            const std::string name = zevud::GetString(result, (key + "_name").c_str());
            const double u = ZEVUD_GetDouble(result, (key + "_aus").c_str());
            // A check that is not proven has its line above; its utilisation
            // is named besides only where it fails too.
            for (const Line& l : unprovenLines)
                if (u <= 1.0 && l.text.rfind(name + ":", 0) == 0) return;
            const std::string what = zevud::GetString(result, (key + "_was").c_str());
            Line l;
            l.fulfilled = u <= 1.0;
            l.text = name + ": max. Ausnutzung " +
                     winsys::FormatDoubleC("%.3f", u) + (what.empty() ? "" : " (" + what + ")") + " - " +
                     (l.fulfilled ? "erfüllt" : "nicht erfüllt");
            checkLines.push_back(l);
        };
        for (const std::string& check : RunwayCheckKeys()) checkLine(check);
        // An interaction of EN 1993-1-9 (8.3) is a sum of powers of
        // utilisations, named as such: above 1 it fails the design.
        if (ZEVUD_HasAttr(result, "dMaxInterKran")) {
            const double inter = ZEVUD_GetDouble(result, "dMaxInterKran");
            if (inter > 1.0)
                checkLines.push_back({"Kranbahn: Interaktion " + winsys::FormatDoubleC("%.3f", inter) +
                                          " > 1 (DIN EN 1993-1-9 (8.3)) - nicht erfüllt",
                                      false});
        }
        // The limits the user switched off are named without failing the design.
        split(zevud::GetString(result, "kranNichtUntersucht"), offLines, true);
        if (ZEVUD_HasAttr(result, "dMaxAusKran")) {
            Line runway = UtilisationLine("Kranbahn", headline);
            bool others = true;
            for (const Line& l : unprovenLines) others = others && l.fulfilled;
            for (const Line& l : checkLines) others = others && l.fulfilled;
            if (runway.fulfilled && !others) {
                runway.fulfilled = false;
                runway.text = "Kranbahn: max. Ausnutzung " + winsys::FormatDoubleC("%.3f", headline) +
                              (unprovenLines.empty() ? "" : " der geführten Nachweise") + " - nicht erfüllt";
            }
            add(runway);
        }
        for (std::vector<Line>* group : {&unprovenLines, &checkLines, &offLines})
            for (Line& l : *group) add(std::move(l));
    }
    if (ZEVUD_HasAttr(result, "dMaxAusGebr"))
        add(UtilisationLine("Gebrauchstauglichkeit", ZEVUD_GetDouble(result, "dMaxAusGebr")));
    // A cross-section whose class (or b/t ratio) the chosen check does not
    // allow: its stresses on the gross section prove nothing (EN 1993-1-1
    // 5.5.2, DIN 18800-1 Tables 12 and 13), so the ultimate limit state is
    // not proven whatever its utilisation.
    if (ZEVUD_GetInt(result, "ctNichtNachgewiesen") != 0) {
        v.sectionUnproven = true;
        v.sectionReason = zevud::GetString(result, "ctGrund");
        if (v.sectionReason.empty()) v.sectionReason = "Querschnittsklasse oder b/t-Verhältnis nicht zulässig";
    }
    // "nicht nachgewiesen: Vorverformung 1.50 cm < 2.40 cm (rule)" when the
    // entered bow lies below the demanded one; empty otherwise.
    std::string bow;
    if (ZEVUD_GetInt(result, "vorvNichtNachgewiesen") != 0) {
        // A sway's angle in per cent ("vorvEinheit" "%"), a bow in cm.
        const bool sway = ZEVUD_HasAttr(result, "vorvEinheit") && zevud::GetString(result, "vorvEinheit") == "%";
        const char* unit = sway ? " %" : " cm";
        bow = std::string("nicht nachgewiesen: ") + (sway ? "Schiefstellung " : "Vorverformung ") +
              winsys::FormatDoubleC("%.2f", ZEVUD_GetDouble(result, "vorvAngesetzt")) + unit + " < " +
              winsys::FormatDoubleC("%.2f", ZEVUD_GetDouble(result, "vorvGefordert")) + unit;
        const std::string rule = zevud::GetString(result, "vorvRegel");
        if (!rule.empty()) bow += " (" + rule + ")";
    }
    // Collectives formed with gamma = psi = 1.0 (the switch "Kollektive mit
    // gamma=psi=1.0 ermitteln"): stresses of characteristic loads prove no
    // ultimate limit state, whatever their utilisation.
    std::string notProven = bow;
    if (ZEVUD_GetInt(result, "gammaPsiEins") != 0) {
        const std::string unfactored =
            "nicht nachgewiesen: Kollektive mit gamma = psi = 1.0 (ohne Teilsicherheits- und Kombinationsbeiwerte)";
        notProven = notProven.empty() ? unfactored : notProven + "; " + unfactored;
    }
    if (ZEVUD_GetInt(result, "tragSVFailed") != 0) {
        // A combination without a proof (unstable, not converged, critical
        // load factor at or below 1) fails the design whatever the others give.
        const std::string numbers = zevud::GetString(result, "tragSVFailedLK");
        v.unproven = ParseNumbers(numbers);
        v.hasUltimate = true;
        Line l{"Tragsicherheit: nicht erfüllt - nicht nachgewiesen in LK " + numbers, false};
        if (ZEVUD_HasAttr(result, "dMaxAusTragSVOhne")) {
            v.hasUltimateOthers = true;
            v.ultimateOthers = ZEVUD_GetDouble(result, "dMaxAusTragSVOhne");
            l.text += " (max. Ausnutzung der übrigen LK " + winsys::FormatDoubleC("%.3f", v.ultimateOthers) + ")";
        }
        add(l);
        if (v.sectionUnproven) add({"Tragsicherheit: nicht erfüllt - Querschnitt nicht nachgewiesen (" + v.sectionReason + ")", false});
    } else if (ZEVUD_HasAttr(result, "dMaxAusTragSV")) {
        v.hasUltimate = true;
        const double u = ZEVUD_GetDouble(result, "dMaxAusTragSV");
        if (v.sectionUnproven)
            add({"Tragsicherheit: nicht erfüllt - Querschnitt nicht nachgewiesen (" + v.sectionReason +
                     "; max. Ausnutzung aus Spannungen " + winsys::FormatDoubleC("%.3f", u) + ")",
                 false});
        else if (!notProven.empty())
            add({"Tragsicherheit: max. Ausnutzung " + winsys::FormatDoubleC("%.3f", u) + " - " +
                     (u <= 1.0 ? "" : "nicht erfüllt; ") + notProven,
                 false});
        else
            add(UtilisationLine("Tragsicherheit", u));
    } else if (v.sectionUnproven) {
        add({"Tragsicherheit: nicht erfüllt - Querschnitt nicht nachgewiesen (" + v.sectionReason + ")", false});
    }
    // The imperfection entered below the one the code demands (judged after
    // the calculation, EN 1993-1-1/NA NDP to 5.3.4 (3), EN 1993-1-1 5.3.4 (3),
    // DIN 18800-2 El. 202): the stresses rest on a bow the code does not
    // allow, so the ultimate limit state is not proven (its line above says
    // so); the reason follows in full.
    if (!notProven.empty() && (!ZEVUD_HasAttr(result, "dMaxAusTragSV") || v.sectionUnproven ||
                               ZEVUD_GetInt(result, "tragSVFailed") != 0))
        add({"Tragsicherheit: " + notProven, false});
    const std::string imperfection = zevud::GetString(result, "vorvHinweis");
    if (!imperfection.empty()) add({(bow.empty() ? "Warnung: " : "") + imperfection, bow.empty()});
    // The annex whose values a member under another annex is designed with.
    const std::string annex = zevud::GetString(result, "anhangHinweis");
    if (!annex.empty()) add({"Hinweis: " + annex, true});
    // Combinations without a positive eigenvalue: the member does not buckle
    // under them, their verdict is that of their stresses. Said once.
    const std::string noEigen = zevud::GetString(result, "keinEigenwertLK");
    if (!noEigen.empty())
        add({"Tragsicherheit: LK " + noEigen +
                 ": kein positiver Eigenwert: unter dieser Kombination kein Stabilitätsversagen (z. B. Zug)",
             true});
    // An analysis that reported an error ("FEHLER:" in the calculation's
    // message: a load its element cannot take, a system it cannot build ...)
    // proves nothing of its combinations, and the utilisations above come
    // from the others only. Said here unless a line above already fails.
    if (v.fulfilled && zevud::GetString(result, "errorMsg").find("FEHLER:") != std::string::npos)
        add({"Berechnung: nicht erfüllt - die Berechnung hat Fehler gemeldet", false});
    // Values taken over from other positions that were not their present
    // results (a source changed since its calculation, missing, without the
    // value): the position was calculated with values that are not the
    // sources' present results, as the notes above the verdict list them. Those results prove the position for
    // values that may no longer hold, so the design is not proven until the
    // sources give their present values.
    if (!v.lines.empty() && !source_notes::Read(root).empty())
        add({"Übernommene Werte: nicht erfüllt - nicht nachgewiesen: gerechnet mit Werten, die nicht die "
             "aktuellen Ergebnisse der Quellen sind (siehe Hinweise)",
             false});
    // The position's free text checks something of its own and says it is
    // not fulfilled (or its check has no value): the document says its
    // design fails there, so the verdict cannot be "erfüllt".
    if (ZVELEM info = root ? ZEVUD_FindFirstChild(root, "info") : 0; info && !v.lines.empty())
        if (const std::string failed = zevud::GetString(info, kFailedTextChecks); !failed.empty())
            add({"Freitext: nicht erfüllt - Nachweis im Freitext nicht erfüllt (" + failed + ")", false});
    // A result without any limit state's value proves nothing: "fulfilled"
    // never rests on results that are not there.
    if (v.lines.empty()) {
        v.fulfilled = false;
        v.overall = "Ergebnis: keine Nachweisergebnisse in der Position - Nachweis nicht erbracht";
        return v;
    }
    v.overall = v.fulfilled ? "Ergebnis: alle Nachweise erfüllt" : "Ergebnis: Nachweis nicht erfüllt";
    return v;
}

}  // namespace design_verdict
