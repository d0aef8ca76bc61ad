#include "input/SpringValues.h"

#include <cmath>
#include <cctype>
#include <cstdio>
#include <numbers>

namespace springs {

namespace {
constexpr double F = -1.0;  // fixed
struct Preset {
    const char* name;
    bool keeps;
    std::array<double, kDirections> values;
};
const Preset kPresets[kPresetCount] = {
    {"--------------------------------------", true, {}},
    {"freie Lagerung", false, {0, 0, 0, 0, 0, 0, 0}},
    {"Gelenkig", false, {F, F, F, 0, 0, 0, 0}},
    {"Gelenkig + Torsion", false, {F, F, F, F, 0, 0, 0}},
    {"Gelenkig + Torsion mit Wölbbehinderung", false, {F, F, F, F, 0, 0, F}},
    {"Volleinspannung", false, {F, F, F, F, F, F, F}},
};
}  // namespace

std::string PresetName(int index) { return index >= 0 && index < kPresetCount ? kPresets[index].name : ""; }

std::optional<std::array<double, kDirections>> PresetValues(int index) {
    if (index <= 0 || index >= kPresetCount) return std::nullopt;
    return kPresets[index].values;
}

int DetectPreset(const std::array<double, kDirections>& values) {
    for (int i = 1; i < kPresetCount; ++i)
        if (kPresets[i].values == values) return i;
    return 0;
}

std::string StiffnessText(double value, const std::string& unit) {
    const std::string tail = unit.empty() ? std::string() : " " + unit;
    if (std::isnan(value)) return "?" + tail;
    if (value < 0.0) return "fest";
    char buf[64];
    if (value == 0.0 || (value >= 0.01 && value <= 1000.0)) {
        std::snprintf(buf, sizeof buf, "%.4g", value);
        return buf + tail;
    }
    if (std::isinf(value)) return "∞" + tail;
    int e = static_cast<int>(std::floor(std::log10(value)));
    double mantissa = value / std::pow(10.0, e);
    // 99999 has the mantissa 9.9999, written 10.000: one power higher.
    if (std::round(mantissa * 1000.0) >= 10000.0) {
        ++e;
        mantissa = value / std::pow(10.0, e);
    }
    std::snprintf(buf, sizeof buf, "%.3f", mantissa);
    static const char* const kSuper[10] = {"⁰", "¹", "²", "³", "⁴",
                                           "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string power;
    for (char c : std::to_string(e < 0 ? -e : e)) power += kSuper[c - '0'];
    return std::string(buf) + "·10" + (e < 0 ? "⁻" : "") + power + tail;
}

bool IsRigidWord(const std::string& text) {
    size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    if (a == std::string::npos) return false;
    std::string word = text.substr(a, b - a + 1);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "starr" || word == "fest";
}

SectionValues RectangleSection(double widthCm, double depthCm) {
    const double b = widthCm * 0.01;
    const double d = depthCm * 0.01;
    return {b * d, b * d * d * d / 12.0};
}

SectionValues CircleSection(double diameterCm) {
    const double r = diameterCm * 0.005;
    return {std::numbers::pi * r * r, std::numbers::pi / 4.0 * r * r * r * r};
}

SectionValues CatalogueSection(double areaCm2, double inertiaCm4) {
    // The catalogue's area is in cm² like its second moment in cm⁴: both to m.
    return {areaCm2 * 1e-4, inertiaCm4 * 1e-8};
}

namespace {
std::string HeightMessage(const char* which, double h) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "Die Höhe des Bauteils %s (%g m) muss größer als 0 sein.", which, h);
    return buffer;
}
}  // namespace

SpringResult ComputeSpring(bool rotational, const Member& below, const Member& above) {
    SpringResult r;
    if (!rotational) {
        if (!below.enabled) {
            r.ok = true;
            return r;
        }
        if (!(below.height > 0.0) || !std::isfinite(below.height)) {
            r.message = HeightMessage("unten", below.height);
            return r;
        }
        r.value = below.section.area * below.eModulus * 1000.0 / below.height;
        r.ok = true;
        return r;
    }
    double c = 0.0;
    const std::pair<const Member*, const char*> members[] = {{&below, "unten"}, {&above, "oben"}};
    for (const auto& [m, which] : members) {
        if (!m->enabled) continue;
        if (!(m->height > 0.0) || !std::isfinite(m->height)) {
            r.message = HeightMessage(which, m->height);
            return r;
        }
        c += (3.0 + m->fixity * 0.01) * m->eModulus * m->section.inertia * 1000.0 / m->height;
    }
    r.value = c;
    r.ok = true;
    return r;
}

}  // namespace springs
