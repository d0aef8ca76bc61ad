// The title of a result diagram as a person reads it, made from the result
// series' path in the result tree.
#include <cstdio>
#include <string>
#include <vector>

#include "reports/MemberReport.h"

namespace report_text {

namespace {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t cut = path.find('\\', start);
        std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!part.empty()) parts.push_back(part);
        if (cut == std::string::npos) return parts;
        start = cut + 1;
    }
}

// "LK   2" -> "LK 2", "EW 1" -> "EW 1": a word and a number, nothing more.
bool Numbered(const std::string& part, const char* word, std::string& out) {
    long n = 0;
    int used = 0;
    const std::string format = std::string(word) + " %ld%n";
    if (std::sscanf(part.c_str(), format.c_str(), &n, &used) != 1 || static_cast<size_t>(used) != part.size())
        return false;
    out = std::string(word) + " " + std::to_string(n);
    return true;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The crane results' short series names in words.
std::string SeriesInWords(const std::string& name) {
    struct Word {
        const char* name;
        const char* words;
    };
    static const Word kWords[] = {
        {"SigmaX(delta)", "Spannungsschwingbreite \xCE\x94\xCF\x83x"},
        {"TauXZ(delta)", "Schubspannungsschwingbreite \xCE\x94\xCF\x84xz"},
        {"SigmaX", "Normalspannung \xCF\x83x"},
        {"Min SigmaX", "min. Normalspannung \xCF\x83x"},
        {"Max SigmaX", "max. Normalspannung \xCF\x83x"},
        {"TauXZ", "Schubspannung \xCF\x84xz"},
        {"SigmaV", "Vergleichsspannung \xCF\x83v"},
        {"SigmaZ(Rad)", "Spannung \xCF\x83z aus Radlast"},
        {"SigmaX(Rad)", "Spannung \xCF\x83x aus Radlast"},
        {"SigmaY(Rad)", "Spannung \xCF\x83y aus Radlast"},
        {"TauXZ(Rad)", "Schubspannung \xCF\x84xz aus Radlast"},
    };
    for (const Word& w : kWords)
        if (name == w.name) return w.words;
    return name;
}

}  // namespace

std::string DiagramTitle(const std::string& path, const std::string& unit) {
    const std::vector<std::string> parts = SplitPath(path);
    if (parts.size() < 2) return path + (unit.empty() ? "" : " [" + unit + "]");
    const std::string& chapter = parts.front();
    std::string series = SeriesInWords(parts.back());
    std::string what;                   // the kind of force before the series name
    std::vector<std::string> cases;     // combination, action, envelope, crane position
    std::vector<std::string> qualifiers;
    std::vector<std::string> places;    // check points and other levels
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        const std::string& p = parts[i];
        std::string numbered;
        if (Numbered(p, "LK", numbered) || Numbered(p, "EW", numbered)) {
            cases.push_back(numbered);
        } else if (p == "Extremal") {
            cases.push_back("Extremalwerte");
        } else if (p == "Kranstellung" && i + 2 < parts.size()) {
            // "Kranstellung\3 @" or "Kranstellung\3 (81 %)": the position's number and rating.
            std::string n = parts[++i];
            const size_t at = n.find(" @");
            if (at != std::string::npos) n.erase(at);
            cases.push_back("Kranstellung " + n);
        } else if (p.find("Auflagerkraft") != std::string::npos || p == "Auflagerreaktion") {
            what = "Auflagerkraft";
            if (StartsWith(p, "Char.")) qualifiers.push_back("charakteristisch");
        } else if (p.find("Federkräfte") != std::string::npos || p == "Einzelfederreaktion") {
            what = "Federkraft";
            if (StartsWith(p, "Char.")) qualifiers.push_back("charakteristisch");
        } else if (p.find("Bettungskräfte") != std::string::npos || p == "Bettungsreaktion") {
            what = "Bettungskraft";
            if (StartsWith(p, "Char.")) qualifiers.push_back("charakteristisch");
        } else if (p == "Knickfigur") {
            what = "Knickfigur";
        } else if (p == "Schnittgrößen" || p == "Verformungen" || p == "Verformung" || p == "Spannungen" ||
                   p == "Vorverformungen") {
            // The member's series say what they are ("Querkraft Vz"); the
            // crane runway's short names ("My", "wy") get the kind before them.
            if (p == "Schnittgrößen" && series.find(' ') == std::string::npos) what = "Schnittgröße";
            if (p == "Verformung" && series.find("Ausnutzung") == std::string::npos) what = "Verformung";
        } else {
            places.push_back(p);
        }
    }
    std::string title = what.empty() ? series : what + " " + series;
    for (const std::string& p : places) title += ", " + p;
    for (const std::string& c : cases) title += ", " + c;
    std::string context = chapter;
    for (const std::string& q : qualifiers) context += ", " + q;
    title += " (" + context + ")";
    if (!unit.empty()) title += " [" + unit + "]";
    return title;
}

}  // namespace report_text
