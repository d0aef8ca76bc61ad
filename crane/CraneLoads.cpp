// The load records that follow a crane along the runway: per axle one load per
// wheel-load component of every load group a check takes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "crane/CraneOperations.h"
#include "module/Crane.h"
#include "module/ModuleData.h"
#include "platform/winsys/winsys.h"

namespace {

constexpr double kNoLoad = 0.0001;

// Whether some axle of the crane carries a wheel-load component k of group g,
// first <= k < last (0 along, 1 across, 2 vertical).
bool GroupHasLoad(const CCrane& crane, int g, int first, int last) {
    for (int a = 0; a < crane.m_numOfAxis; ++a)
        for (int k = first; k < last; ++k)
            if (std::fabs(crane.GetWheelLoad(a, g, k)) > kNoLoad) return true;
    return false;
}

}  // namespace

int AccidentalActionCount(int cranes) { return 2 * std::clamp(cranes, 0, 3); }

int AccidentalAction(int crane, int group) {
    if (crane < 0 || crane >= 3 || (group != 8 && group != 9)) return -1;
    const int index = 2 * crane + (group - 8);
    return index == 0 ? 2 : 5 + index;
}

int MirroredAccidentalAction(int crane, int group, int cranes) {
    const int n = std::clamp(cranes, 0, 3);
    if (crane < 0 || crane >= n || (group != 8 && group != 9)) return -1;
    return 5 + AccidentalActionCount(n) + 2 * crane + (group - 8);
}

bool HasAccidentalForceAcross(const CCrane& crane, int group) {
    return (group == 8 || group == 9) && GroupHasLoad(crane, group, 1, 2);
}

bool BufferMeetsBothStops(const CModuleData& d, int c) {
    const size_t n = d.m_cranes.size();
    if (c < 0 || static_cast<size_t>(c) >= n) return false;
    if (!GroupHasLoad(d.m_cranes[static_cast<size_t>(c)], static_cast<int>(CCrane::kBufferGroup), 0, 1))
        return false;
    double left = 0.0, right = 0.0;
    d.GetCraneTravelRange(left, right);
    for (size_t p = static_cast<size_t>(c); p < d.m_cranePositions.size(); p += n)
        if (IsTravelMiddle(d.m_cranePositions[p], left, right)) return true;
    return false;
}

bool HasAccidentalTwin(const CModuleData& d, int c, int g) {
    if (c < 0 || static_cast<size_t>(c) >= d.m_cranes.size()) return false;
    return HasAccidentalForceAcross(d.m_cranes[static_cast<size_t>(c)], g) ||
           (g == static_cast<int>(CCrane::kBufferGroup) && BufferMeetsBothStops(d, c));
}

bool CranesAccompanyTheCollision(const CModuleData& d) {
    if (d.m_cranes.size() < 2) return false;
    for (size_t c = 0; c < d.m_cranes.size() && c < 3; ++c)
        for (int g = 8; g <= 9; ++g)
            if (GroupHasLoad(d.m_cranes[c], g, 0, 3)) return true;
    return false;
}

void AppendCraneLoads(CModuleData& d, int c, std::vector<CLoadDef>& loads, int checkMask, int actionOrdinary,
                      int& nextLoadCase, std::vector<std::string>& names, std::vector<double>& ratios, double ey,
                      double ez) {
    if (c < 0 || c >= static_cast<int>(d.m_cranes.size())) return;
    CCrane& crane = d.m_cranes[static_cast<size_t>(c)];
    for (int g = 0; g < CCrane::kGroups; ++g)
        crane.m_loadCaseNr[g] = crane.m_mirrorLoadCaseNr[g] = crane.m_otherRailLoadCaseNr[g] =
            crane.m_otherRailMirrorLoadCaseNr[g] = -1;
    std::vector<std::string> groupNames, ids;
    GetCraneLoadGroupNames(groupNames, ids, c + 1);
    const std::string posVar = "pos" + std::to_string(c);
    const int cranes = static_cast<int>(d.m_cranes.size());
    // The group's loads, with the horizontal forces reversed when mirrored
    // (of an accidental group only the force across the girder: its buffer
    // force along the girder points toward the end stop the crane runs
    // into, SetCurrentCranePosition).
    auto append = [&](int g, const std::string& text, bool mirrored, bool otherRail = false) {
        const bool accidental = g == 8 || g == 9;
        bool any = false;
        for (int a = 0; a < crane.m_numOfAxis; ++a) {
            // Every group starts at the crane's first axle again.
            const std::string position = posVar + winsys::FormatDoubleC("+%.3lf", crane.GetAxisOffset(a));
            for (int k = 0; k < 3; ++k) {
                const bool reversed = mirrored && (accidental ? k == 1 : k < 2);
                const double value = (otherRail ? crane.GetOtherRailWheelLoad(a, g, k) : crane.GetWheelLoad(a, g, k)) *
                                     (reversed ? -1.0 : 1.0);
                if (std::fabs(value) <= kNoLoad) continue;
                CLoadDef load;
                load.SetVariableTable(&d.m_varTable);
                load.m_iLoadCase = !accidental ? actionOrdinary
                                   : mirrored  ? MirroredAccidentalAction(c, g, cranes)
                                               : AccidentalAction(c, g);
                load.m_iLoadType = LOAD_POINT_FORCE_MOMENT;
                load.m_iNode = 0;
                load.m_iDirection = k;
                load.m_bHasDirection = 1;
                load.m_offset.SetFromText(position.c_str());
                load.m_ey.SetValue(ey);
                load.m_ez.SetValue(ez);
                load.m_val[0].SetValue(value);
                load.m_LCGen.m_numbers = {nextLoadCase};
                load.m_LCGen.Format();
                load.m_strDesc = text;
                loads.push_back(load);
                any = true;
            }
        }
        if (!any) return -1;
        names.push_back(text);
        // Reaction factors of the load case: the ratios of the loads with
        // dynamic factors lowered by 0.1 when the reactions are to be reduced
        // (German annex only, ReactionsReduced).
        const bool reduce = ReactionsReduced(d);
        for (int r = 3; r <= 8; ++r) ratios.push_back(reduce ? crane.GetWheelLoad(0, g, r) : 1.0);
        return nextLoadCase++;
    };
    for (int g = 0; g < CCrane::kGroups; ++g) {
        if ((crane.m_groupClass[g] & checkMask) == 0) continue;
        const std::string& text = ids[static_cast<size_t>(g)];
        crane.m_loadCaseNr[g] = append(g, text, false);
        if (crane.m_loadCaseNr[g] < 0) continue;
        // A crane accelerates and brakes, and skews, either way (EN 1991-3
        // 2.7): a group with horizontal forces acts a second time with them
        // reversed, an alternative of the same crane action. The crab's
        // buffer force and the tilting force act either way across the
        // girder (2.11.2, 2.11.3): an accidental group with a force across
        // acts a second time with it reversed, an accidental action of its
        // own (an accidental action acts with all its load cases at once).
        // Not so the fatigue group (its passage is a load case of its own).
        if (g == 8 || g == 9) {
            if (HasAccidentalTwin(d, c, g) && MirroredAccidentalAction(c, g, cranes) > 0)
                crane.m_mirrorLoadCaseNr[g] = append(g, text + "-H", true);
            continue;
        }
        const bool mirrorable = g <= 7 || (g >= 10 && g <= 17);
        if (mirrorable && GroupHasLoad(crane, g, 0, 2)) crane.m_mirrorLoadCaseNr[g] = append(g, text + "-H", true);
        // The other rail's lateral forces (a runway of two girders): the
        // same group once more with them, either way, further alternatives
        // of the crane action.
        if (crane.HasOtherRailSet(g)) {
            crane.m_otherRailLoadCaseNr[g] = append(g, text + "-Z", false, true);
            if (crane.m_otherRailLoadCaseNr[g] >= 0)
                crane.m_otherRailMirrorLoadCaseNr[g] = append(g, text + "-Z-H", true, true);
        }
    }
}
