#include "kernel_results/LoadTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "kernel/KernelUtil.h"
#include "kernel_results/ResultTree.h"
#include "platform/winsys/winsys.h"

namespace tovik::results {

namespace {

// Replaces every "{n}" by the number and every "{s}" by the suffix.
std::string Fill(const std::string& format, int32_t number, const std::string& suffix) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 3, "{n}") == 0) {
            out += std::to_string(number);
            i += 2;
        } else if (format.compare(i, 3, "{s}") == 0) {
            out += suffix;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

ZVELEM FindChildByDesc(ZVELEM parent, const std::string& desc) {
    for (ZVELEM c = ZEVUD_GetFirstChild(parent); c; c = ZEVUD_GetNextChild(c))
        if (ZEVUD_HasAttr(c, "desc") && zevud::GetString(c, "desc") == desc) return c;
    return 0;
}

// Number (from 1) of the last position within the tolerance of x, or 0.
int32_t LastMatch(const std::vector<float>& positions, float x) {
    int32_t found = 0;
    for (size_t i = 0; i < positions.size(); ++i)
        if (std::fabs(positions[i] - x) < kTransferTolerance) found = static_cast<int32_t>(i + 1);
    return found;
}

struct Quantity {
    const char* series;  // quantity in the series path
    const char* axis;    // axis folder
    const char* value;   // quantity in the value's path and variable name
};

constexpr Quantity kSupportQuantities[] = {{"Ax", "x-x", "Ax"},   {"Ay", "y-y", "Ay"},   {"Az", "z-z", "Az"},
                                           {"AMx", "x-x", "AMx"}, {"AMy", "y-y", "AMy"}, {"AMz", "z-z", "AMz"}};
constexpr Quantity kSpringQuantities[] = {{"Ay", "y-y", "Ay"}, {"Az", "z-z", "Az"}};
// The design spring values are imported by other positions as "AMy"/"AMz".
constexpr Quantity kDesignSpringQuantities[] = {{"Ay", "y-y", "AMy"}, {"Az", "z-z", "AMz"}};

}  // namespace

void LoadTransferTable::SetPositions(std::vector<float> supports, std::vector<float> springs) {
    supportPositions = std::move(supports);
    springPositions = std::move(springs);
}

void LoadTransferTable::SetPositions(const ModelRecord& m) {
    std::vector<float> supports, springs;
    const int32_t nFeld = std::clamp(m.nFeld, 0, limits::kMaxFields);
    for (int32_t i = 0; i <= nFeld; ++i) supports.push_back(static_cast<float>(m.KnotenPos[static_cast<size_t>(i)]));
    const int32_t nFeder = std::clamp(m.nFeder, 0, limits::kMaxSprings);
    for (int32_t i = 0; i < nFeder; ++i) {
        const Spring& s = m.Feder[static_cast<size_t>(i)];
        const double base = (s.node >= 0 && s.node <= nFeld) ? m.KnotenPos[static_cast<size_t>(s.node)] : 0.0;
        springs.push_back(static_cast<float>(base + s.posX));
    }
    SetPositions(std::move(supports), std::move(springs));
}

namespace {

// One reaction point of a series: its support or spring number and its two
// extremes (equal for a series of one value per point).
struct SeriesPoint {
    int32_t number;
    float a, b;
};

// The points of the series at seriesPath below "result" that are not zero,
// with the series' unit; false when the series is missing or empty. A point
// is numbered by the places of its own kind only (supports for a support
// series, springs for a spring series), 0 where none lies. A point at a
// place of the other kind only is left out: the reactions at the nodes hold
// a single spring's force too, which its spring's own series gives (numbered
// by the spring, it took the place of the support of that number).
bool ReadSeriesPoints(ZVDOC doc, const std::string& seriesPath, const std::vector<float>& supports,
                      const std::vector<float>& springs, bool springSeries, std::vector<SeriesPoint>& points,
                      std::string& unit) {
    const std::vector<float>& places = springSeries ? springs : supports;
    const std::vector<float>& others = springSeries ? supports : springs;
    ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "result");
    if (!result) return false;
    std::vector<std::string> parts;
    SplitString(seriesPath, '\\', parts);
    if (parts.empty()) return false;
    ZVELEM leaf = result;
    for (const std::string& p : parts) {
        leaf = FindTitledChild(leaf, p);
        if (!leaf) return false;
    }
    const std::vector<float> data = ReadSeriesData(leaf);
    if (data.empty()) return false;
    const int32_t s = ValuesPerPoint(ZEVUD_GetInt(leaf, "type"));
    unit = zevud::GetString(leaf, "unit");
    for (size_t i = 0; i + static_cast<size_t>(s) <= data.size(); i += static_cast<size_t>(s)) {
        const float x = data[i], a = data[i + 1], b = s == 3 ? data[i + 2] : a;
        const int32_t number = LastMatch(places, x);
        if (number == 0 && LastMatch(others, x) != 0) continue;
        if (std::fabs(a) <= kTransferTolerance && std::fabs(b) <= kTransferTolerance) continue;
        points.push_back({number, a, b});
    }
    return true;
}

std::string LastComponent(const std::string& path) {
    const size_t p = path.rfind('\\');
    return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

void LoadTransferTable::AddSeries(ZVDOC doc, const std::string& seriesPath, const std::string& pathFormat,
                                  const std::string& nameFormat, bool springs) {
    std::vector<SeriesPoint> points;
    std::string unit;
    if (!ReadSeriesPoints(doc, seriesPath, supportPositions, springPositions, springs, points, unit)) return;
    const std::string quantity = LastComponent(seriesPath);
    for (const SeriesPoint& p : points) {
        auto add = [&](const std::string& suffix, const std::string& label, float v) {
            paths.push_back(Fill(pathFormat, p.number, suffix));
            varNames.push_back(Fill(nameFormat, p.number, suffix));
            descriptions.push_back(label + " " + quantity);
            units.push_back(unit);
            values.push_back(v);
        };
        if (std::fabs(p.a - p.b) > kTransferTolerance) {
            add("min", "Min", p.b);
            add("max", "Max", p.a);
        } else {
            add("", "", p.b);
        }
    }
}

void LoadTransferTable::AddPermanentParts(ZVDOC doc, const std::string& envelopeSeries,
                                          const std::vector<std::string>& actionSeries, const std::string& pathFormat,
                                          const std::string& nameFormat, bool springs) {
    std::vector<SeriesPoint> envelope;
    std::string unit;
    if (!ReadSeriesPoints(doc, envelopeSeries, supportPositions, springPositions, springs, envelope, unit)) return;
    // Per support (or spring) number: the extremes of the envelope (the last
    // point of a number wins, as it does among the exported values) and the
    // permanent part, unknown (NaN) once one permanent action's reaction
    // there is not one value.
    std::map<int32_t, std::pair<float, float>> extremes;
    for (const SeriesPoint& p : envelope) extremes[p.number] = {p.a, p.b};
    std::map<int32_t, double> g;
    for (const auto& [number, ab] : extremes) g[number] = 0.0;
    for (const std::string& series : actionSeries) {
        std::vector<SeriesPoint> points;
        std::string actionUnit;
        ReadSeriesPoints(doc, series, supportPositions, springPositions, springs, points, actionUnit);
        std::map<int32_t, std::pair<float, float>> last;
        for (const SeriesPoint& p : points) last[p.number] = {p.a, p.b};
        for (const auto& [number, ab] : last) {
            auto it = g.find(number);
            if (it == g.end()) continue;
            if (std::fabs(ab.first - ab.second) > kTransferTolerance)
                it->second = std::numeric_limits<double>::quiet_NaN();
            else
                it->second += static_cast<double>(ab.second);
        }
    }
    const std::string quantity = LastComponent(envelopeSeries);
    for (const auto& [number, ab] : extremes) {
        const double part = g[number];
        if (!std::isfinite(part)) continue;
        const struct {
            const char* suffix;
            const char* label;
            double value;
        } rows[] = {{"g", "(g)", part},
                    {"maxg", "(max-g)", static_cast<double>(ab.first) - part},
                    {"ming", "(min-g)", static_cast<double>(ab.second) - part}};
        for (const auto& r : rows) {
            paths.push_back(Fill(pathFormat, number, r.suffix));
            varNames.push_back(Fill(nameFormat, number, r.suffix));
            descriptions.push_back(std::string(r.label) + " " + quantity);
            units.push_back(unit);
            values.push_back(static_cast<float>(r.value));
        }
    }
}

void LoadTransferTable::AddAllSeries(ZVDOC doc, const std::vector<int32_t>& actionsWithResults, int32_t nEd,
                                     const std::vector<int32_t>* permanentActions) {
    struct Group {
        std::string seriesBase;  // series path without the quantity
        std::string folder;      // folder between axis and value
        std::string tail;        // end of the variable name
        bool spring;
        bool design;
        bool envelope = false;  // the characteristic envelope
    };
    std::vector<Group> groups;
    groups.push_back({"Gebrauchstauglichkeit\\Char. Auflagerkraft\\Extremal\\", "Extremal(Char.)", "_extr_c", false, false, true});
    groups.push_back({"Gebrauchstauglichkeit\\Char. Federkräfte\\Extremal\\", "Extremal(Char.)", "_extr_c", true, false, true});
    for (int32_t i : actionsWithResults) {
        const std::string ew = "EW " + std::to_string(i);
        groups.push_back({"Gebrauchstauglichkeit\\Char. Auflagerkraft\\" + ew + "\\", ew,
                          "_EW" + std::to_string(i) + "_c", false, false});
        groups.push_back({"Gebrauchstauglichkeit\\Char. Federkräfte\\" + ew + "\\", ew,
                          "_EW" + std::to_string(i) + "_c", true, false});
    }
    for (int32_t n = 1; n <= nEd; ++n) {
        const std::string lk = CaseComponent(n);
        const std::string tail = "_LK" + std::to_string(n) + "_d";
        groups.push_back({"Tragsicherheit\\" + lk + "\\Auflagerkraft (design)\\", "design\\" + lk, tail, false, true});
        groups.push_back({"Tragsicherheit\\" + lk + "\\Federkräfte (design)\\", "design\\" + lk, tail, true, true});
    }
    groups.push_back({"Tragsicherheit\\Extremal\\Auflagerkraft (design)\\", "design\\Extremal", "_extr_d", false, true});
    groups.push_back({"Tragsicherheit\\Extremal\\Federkräfte (design)\\", "design\\Extremal", "_extr_d", true, true});

    for (const Group& g : groups) {
        const Quantity* begin = g.spring ? (g.design ? kDesignSpringQuantities : kSpringQuantities) : kSupportQuantities;
        const size_t count = g.spring ? 2 : 6;
        for (size_t q = 0; q < count; ++q) {
            const Quantity& qu = begin[q];
            const std::string head = g.spring ? "Feder {n}\\" : "Auflager {n}\\";
            const std::string letter = g.spring ? "F" : "A";
            // The permanent part stands before the envelope's extremes in
            // their folder: a reader that takes each value of a member-design
            // source first as the maximum then ends with the true maximum.
            if (permanentActions && g.envelope) {
                std::vector<std::string> actionSeries;
                const std::string kind = g.spring ? "Char. Federkräfte" : "Char. Auflagerkraft";
                for (int32_t i : *permanentActions)
                    actionSeries.push_back("Gebrauchstauglichkeit\\" + kind + "\\EW " + std::to_string(i) + "\\" +
                                           qu.series);
                AddPermanentParts(doc, g.seriesBase + qu.series, actionSeries,
                                  head + qu.axis + "\\" + g.folder + "\\{s}" + qu.value, letter + "{n}_{s}" + qu.value + g.tail,
                                  g.spring);
            }
            AddSeries(doc, g.seriesBase + qu.series, head + qu.axis + "\\" + g.folder + "\\{s}" + qu.value,
                      letter + "{n}_{s}" + qu.value + g.tail, g.spring);
        }
    }
}

void LoadTransferTable::WriteExports(ZVDOC doc) const {
    ZVELEM root = ZEVUD_GetRootElement(doc);
    if (!root) return;
    if (ZVELEM old = ZEVUD_FindFirstChild(root, "exports")) ZEVUD_DeleteElement(old);
    ZVELEM exports = ZEVUD_AddChildElement(root, "exports");
    for (size_t i = 0; i < paths.size(); ++i)
        results::WriteExports(exports, paths[i], descriptions[i], varNames[i], static_cast<double>(values[i]),
                              units[i]);
}

void WriteExports(ZVELEM parent, const std::string& path, const std::string& description,
                  const std::string& varName, double value, const std::string& unit) {
    ZVELEM cur = parent;
    std::string rest = path;
    size_t p;
    while (cur && (p = rest.find('\\')) != std::string::npos) {
        const std::string head = rest.substr(0, p);
        rest = rest.substr(p + 1);
        ZVELEM folder = FindChildByDesc(cur, head);
        if (!folder) {
            folder = ZEVUD_AddChildElement(cur, "folder");
            ZEVUD_SetString(folder, "desc", head.c_str());
        }
        cur = folder;
    }
    if (!cur) return;
    ZVELEM v = FindChildByDesc(cur, description);
    if (!v) v = ZEVUD_AddChildElement(cur, "value");
    ZEVUD_SetString(v, "desc", description.c_str());
    ZEVUD_SetString(v, "varName", varName.c_str());
    ZEVUD_SetDouble(v, "val", value);
    ZEVUD_SetString(v, "unit", unit.c_str());
}

}  // namespace tovik::results
