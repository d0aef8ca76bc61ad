#include "crane/CheckSummaryRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "module/ModuleData.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"

namespace {

std::string Tr(const char* text) { return lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", text); }

// Axle value kind of the test load QT ("Prüflast") and the index of the
// dynamic factor phi 6 among a crane's factors.
constexpr int kTestLoadKind = 12;
constexpr int kPhi6 = 5;
constexpr double kZero = 0.0001;

// Every set result of the table with its place, in the order of the table.
std::vector<CRailWeldRow> AllResults(const CModuleData& d) {
    std::vector<CRailWeldRow> rows;
    const CRailWeldTable& w = d.m_railWeld;
    const size_t stride = std::max<size_t>(1, d.m_cranes.size());
    for (int g = 0; g < w.m_numOfGroupe; ++g)
        for (int c = 0; c < w.m_numOfCranes; ++c)
            for (int p = 0; p < w.m_numOfxPos; ++p)
                for (int a = 0; a < w.m_numOfAxis; ++a) {
                    const long i = w.RailWeldIndex(g, c, p, a);
                    if (i < 0) continue;
                    const size_t entry = static_cast<size_t>(i) / CRailWeldTable::kRecordValues;
                    if (entry >= w.m_bUsed.size() || !w.m_bUsed[entry]) continue;
                    if (static_cast<size_t>(i) + CRailWeldTable::kRecordValues > w.m_val.size()) continue;
                    const double* v = w.m_val.data() + i;
                    // A record counts only under its own load group.
                    if (static_cast<int>(v[0]) != g) continue;
                    const size_t at = static_cast<size_t>(p) * stride + static_cast<size_t>(c);
                    if (at >= d.m_cranePositions.size()) continue;
                    CRailWeldRow r;
                    r.x = d.m_cranePositions[at];
                    r.wheelX = static_cast<size_t>(c) < d.m_cranes.size()
                                   ? r.x + d.m_cranes[static_cast<size_t>(c)].GetAxisOffset(a)
                                   : std::nan("");
                    r.position = p;
                    r.crane = c;
                    r.group = g;
                    r.axle = a;
                    std::copy(v, v + CRailWeldTable::kRecordValues, r.values.begin());
                    if (const double* detail = w.Detail(i))
                        std::copy(detail, detail + CRailWeldTable::kDetailValues, r.detail.begin());
                    rows.push_back(r);
                }
    return rows;
}

// Whether r governs over the earlier result s: a weld that cannot be shown
// to carry governs every utilisation (the first of them stays); else the
// larger utilisation (the first of equal ones).
bool Governs(const CRailWeldRow& r, const CRailWeldRow& s) {
    if (s.Unproven()) return false;
    if (r.Unproven()) return true;
    return r.Utilisation() > s.Utilisation();
}

}  // namespace

std::string TestLoadTooSmallReason(const CModuleData& d) {
    // A test load below the least the crane is tested with proves the
    // runway for a test that is not made: the first axle of each crane
    // below it is named.
    std::string why;
    for (const CCrane& crane : d.m_cranes) {
        const int a = crane.FirstShortTestLoadAxle();
        if (a < 0) continue;
        const double factor = crane.LeastTestLoadFactor();
        const char* f = factor > 1.2 ? "Kran \"%s\", Achse %d: Prüflast QT = %s kN kleiner als 1.25 x Qh = %s kN "
                                       "der statischen Prüfung (phi 6 = 1.0; EN 1991-3, 2.10 (4))"
                                     : "Kran \"%s\", Achse %d: Prüflast QT = %s kN kleiner als 1.1 x Qh = %s kN "
                                       "der dynamischen Prüfung (EN 1991-3, 2.10 (4))";
        const std::string line = lingo::FormatTranslated(
            f, Tr(f), crane.m_strDesc.c_str(), a + 1,
            winsys::FormatDoubleC("%.3f", crane.GetAxisValue(a, kTestLoadKind)).c_str(),
            winsys::FormatDoubleC("%.3f", factor * crane.GetAxisValue(a, 3)).c_str());
        why += (why.empty() ? "" : "; ") + line;
    }
    return why;
}

std::string TestLoadMissingReason(const CModuleData& d) {
    // EN 1991-3 2.10 (1), (2) and Table 2.2, group 8: the test load acts as
    // phi 6 times QT; without either the group holds the crane's own weight
    // only, which tests nothing.
    bool anyTestLoad = false;
    for (const CCrane& crane : d.m_cranes) {
        const double phi6 = crane.m_phi[kPhi6].GetValue();
        for (int a = 0; a < crane.m_numOfAxis; ++a) {
            const double qt = crane.GetAxisValue(a, kTestLoadKind);
            if (std::fabs(qt) <= kZero) continue;
            anyTestLoad = true;
            if (std::fabs(phi6 * qt) > kZero) return TestLoadTooSmallReason(d);
        }
    }
    return anyTestLoad ? Tr("Prüflast ohne Schwingbeiwert phi 6 angegeben") : Tr("keine Prüflast angegeben");
}

std::vector<CRailWeldRow> RailWeldRowsByX(const CModuleData& d) {
    std::vector<CRailWeldRow> all = AllResults(d);
    std::stable_sort(all.begin(), all.end(), [](const CRailWeldRow& a, const CRailWeldRow& b) { return a.x < b.x; });
    std::vector<CRailWeldRow> rows;
    double placeX = 0.0;
    for (const CRailWeldRow& r : all) {
        if (rows.empty() || std::fabs(r.x - placeX) >= 0.01) {
            placeX = r.x;
            rows.push_back(r);
        } else if (Governs(r, rows.back())) {
            rows.back() = r;
        }
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const CRailWeldRow& r) { return !r.Unproven() && !(r.Utilisation() > kZero); }),
               rows.end());
    return rows;
}

bool RailWeldGoverning(const CModuleData& d, CRailWeldRow& out) {
    bool found = false;
    for (const CRailWeldRow& r : AllResults(d)) {
        if (!r.Unproven() && !(r.Utilisation() > kZero)) continue;
        if (!found || Governs(r, out)) {
            out = r;
            found = true;
        }
    }
    return found;
}

std::string BelowLimitText(double value, double limit) {
    std::string text;
    for (int decimals = 1; decimals <= 9; ++decimals) {
        text = winsys::FormatDoubleC(("%." + std::to_string(decimals) + "f").c_str(), value);
        if (std::strtod(text.c_str(), nullptr) < limit) return text;
    }
    return text;
}

std::string RailWeldNotCarriedReason(const double* detail) {
    if (!detail) return {};
    using D = CRailWeldTable;
    const int status = static_cast<int>(detail[D::kStatus]);
    switch (status) {
    case 1: {
        const char* f = "Lastausbreitung l = leff - 2·tf = %.1f mm ohne Länge, DIN EN 1993-6 Tabelle 5.1";
        return lingo::FormatTranslated(f, Tr(f), detail[D::kSpread]);
    }
    case 2: {
        const char* f = "Nahtabschnitt %.0f mm - 2·a = %.0f mm < max(30 mm; 6·a) = %.0f mm, DIN EN 1993-1-8 4.5.1(2)";
        return lingo::FormatTranslated(f, Tr(f), detail[D::kLength], detail[D::kSegment], detail[D::kSegmentMin]);
    }
    case 3: {
        const char* f = "keine Naht innerhalb der Lastausbreitung l = %.1f mm (Nahtabschnitte %.0f mm, "
                        "Unterbrechungen %.0f mm), DIN EN 1993-1-8 4.5.1";
        return lingo::FormatTranslated(f, Tr(f), detail[D::kSpread], detail[D::kLength], detail[D::kGap]);
    }
    case 4:
        return Tr("geschweißte Schiene ohne Nahtdicke a (Nachweispunkt am Schienenanschluss mit Schweißnaht), "
                  "DIN EN 1993-1-8 4.5.2");
    case 5:
        return Tr("Nachweis nicht möglich: Querschnitt, Schiene oder Werkstoff ohne die nötigen Werte");
    case 6: {
        // The throat and its least value stand where a segment's stand.
        const char* f = "Nahtdicke a = %s mm < %.0f mm, DIN EN 1993-1-8 4.5.2(2)";
        return lingo::FormatTranslated(f, Tr(f), BelowLimitText(detail[D::kSegment], detail[D::kSegmentMin]),
                                       detail[D::kSegmentMin]);
    }
    default:
        return status > 0 ? Tr("Schweißnaht nicht nachgewiesen") : std::string();
    }
}
