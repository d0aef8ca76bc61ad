// The serviceability limits of a crane runway: which of them a calculation
// checks, what the verdict says of those it does not, and the difference of
// the vertical deflections of the runway's two girders.
#include <algorithm>
#include <cmath>

#include "crane/CraneOperations.h"
#include "crane/CraneResults.h"
#include "crane/RunPreparation.h"
#include "module/CraneTables.h"
#include "module/ModuleData.h"
#include "platform/lingo/lingo.h"

namespace {

std::string Tr(const char* text) { return lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", text); }

// A limit below this is none (the utilisations treat it so, too).
constexpr double kNoLimit = 0.01;

bool IsLimit(const CFormulaValue& v) { return v.GetValue() > kNoLimit; }

// The value ids of the girders' difference and its two utilisations.
constexpr int32_t kDeltaWz = 7, kDeltaWzGirder = 8, kDeltaWzBridge = 9;

}  // namespace

namespace {

// A support that holds the girder in z (or y) at node k: the rule of the
// span between restraints (a spring constant of 0.1 or more).
bool Held(const CModuleData& d, int node, bool yDirection) {
    if (node < 0 || static_cast<size_t>(node) >= d.m_supports.size()) return false;
    const CSupport& s = d.m_supports[static_cast<size_t>(node)];
    return std::fabs(yDirection ? s.m_cy.GetValue() : s.m_cz.GetValue()) >= 0.1;
}

// Whether field f lies in a span between restraints that reaches a free end
// of the girder (the span's outer node is no support).
bool InCantilever(const CModuleData& d, int field, bool yDirection) {
    const int fields = static_cast<int>(d.m_fieldLengths.size()) - 1;
    if (field < 0 || field >= fields) return false;
    int first = field, last = field + 1;
    while (first > 0 && !Held(d, first, yDirection)) --first;
    while (last < fields && !Held(d, last, yDirection)) ++last;
    return (first == 0 && !Held(d, 0, yDirection)) || (last == fields && !Held(d, fields, yDirection));
}

}  // namespace

// A reduction factor: above 1 it would shorten the reference length and
// raise the cantilever's utilisation (2: half its length, twice the
// utilisation) instead of reducing it.
bool IsCantileverFactor(double factor) { return std::isfinite(factor) && factor > 0.0 && factor <= 1.0; }

bool HasCantilever(const CModuleData& d) {
    const int fields = static_cast<int>(d.m_fieldLengths.size()) - 1;
    for (bool y : {false, true})
        for (int f : {0, fields - 1})
            if (InCantilever(d, f, y)) return true;
    return false;
}

double DeflectionReferenceLength(const CModuleData& d, double x, bool yDirection) {
    const int field = d.FindFieldAtX(x);
    const double span = d.GetSpanBetweenRestraints(field, yDirection);
    if (!InCantilever(d, field, yDirection)) return span;
    // A cantilever's limit is formed on a reference length of its own length
    // over the factor; the calculation refuses a factor that is none.
    const double factor = d.m_craneSettings.m_decDefCantilever.GetValue();
    return IsCantileverFactor(factor) ? span / factor : 0.0;
}

CraneLimitState GetCraneLimitState(const CModuleData& d, CraneLimit limit) {
    const CCraneSettings& s = d.m_craneSettings;
    using S = CraneLimitState;
    // The switches of the control page ("Vertikale Verformungen",
    // "Horizontale Verformungen" and the three differences) leave a limit
    // out; the verdict names it as not investigated.
    switch (limit) {
    case CraneLimit::HorizontalRelative:
        if (s.m_SLSCheckEnabled[3] == 0) return S::SwitchedOff;
        return IsLimit(s.m_maxRelDefY) ? S::Checked : S::NoLimit;
    case CraneLimit::VerticalAbsolute:
        if (s.m_SLSCheckEnabled[0] == 0) return S::SwitchedOff;
        return IsLimit(s.m_maxAbsDefZ) ? S::Checked : S::NoLimit;
    case CraneLimit::VerticalRelative:
        if (s.m_SLSCheckEnabled[0] == 0) return S::SwitchedOff;
        return IsLimit(s.m_maxRelDefZ) ? S::Checked : S::NoLimit;
    default: break;
    }
    // The differences between the girders belong to a runway of two.
    if (s.m_bSecondBeam == 0) return S::NotApplicable;
    switch (limit) {
    case CraneLimit::HorizontalDelta:
        // The change of the rail distance needs the horizontal deflections
        // of both rails and of the supporting frames, which the girder's
        // calculation does not have.
        if (s.m_SLSCheckEnabled[4] == 0) return S::SwitchedOff;
        return IsLimit(s.m_maxAbsDeltaDefY) ? S::NotFormed : S::NoLimit;
    case CraneLimit::VerticalDeltaGirder:
        if (s.m_SLSCheckEnabled[1] == 0) return S::SwitchedOff;
        return IsLimit(s.m_maxRelDeltaDefZ) ? S::Checked : S::NoLimit;
    case CraneLimit::VerticalDeltaBridge:
        if (s.m_SLSCheckEnabled[2] == 0) return S::SwitchedOff;
        if (!IsLimit(s.m_maxRelDeltaDefS)) return S::NoLimit;
        return s.m_craneBeamDist.GetValue() > kNoLimit ? S::Checked : S::NoGirderDistance;
    default: return S::NotApplicable;
    }
}

std::string GetCraneLimitName(CraneLimit limit) {
    switch (limit) {
    case CraneLimit::HorizontalRelative: return Tr("Verformung Y-Richtung (l/n)");
    case CraneLimit::HorizontalDelta: return Tr("Deltaverformung Y-Richtung");
    case CraneLimit::VerticalAbsolute: return Tr("Verformung Z-Richtung (absolut)");
    case CraneLimit::VerticalRelative: return Tr("Verformung Z-Richtung (l/n)");
    case CraneLimit::VerticalDeltaGirder: return Tr("Deltaverformung Z-Richtung (Träger)");
    case CraneLimit::VerticalDeltaBridge: return Tr("Deltaverformung Z-Richtung (Kranbrücke)");
    }
    return {};
}

void GetCraneLimitVerdict(const CModuleData& d, std::vector<std::string>& unproven, std::string& switchedOff) {
    unproven.clear();
    switchedOff.clear();
    if (d.m_craneSettings.m_checkEnabled[3] == 0) return;
    std::string checkName;
    GetCheckName(3, checkName);
    struct Reason {
        CraneLimitState state;
        const char* why;
        std::string names;
    };
    Reason reasons[] = {{CraneLimitState::NoLimit, "kein Grenzwert", {}},
                        {CraneLimitState::NoGirderDistance, "kein Trägerabstand s", {}},
                        {CraneLimitState::NotFormed, "wird nicht berechnet", {}},
                        {CraneLimitState::SwitchedOff, nullptr, {}}};
    for (int k = 0; k < kCraneLimits; ++k) {
        const CraneLimit limit = static_cast<CraneLimit>(k);
        const CraneLimitState state = GetCraneLimitState(d, limit);
        for (Reason& r : reasons)
            if (r.state == state) r.names += (r.names.empty() ? "" : ", ") + GetCraneLimitName(limit);
    }
    for (const Reason& r : reasons) {
        if (r.names.empty()) continue;
        if (!r.why)
            switchedOff = checkName + ": " + Tr("nicht untersucht (abgeschaltet)") + ": " + r.names;
        else
            unproven.push_back(checkName + ": " + Tr("nicht erfüllt - nicht nachgewiesen") + ": " + Tr(r.why) + " (" +
                               r.names + ")");
    }
}

void StoreGirderDeflectionDifference(CModuleData& d, CResultTable& w, int loadCases, int minSlot, int maxSlot) {
    const bool girder = GetCraneLimitState(d, CraneLimit::VerticalDeltaGirder) == CraneLimitState::Checked;
    const bool bridge = GetCraneLimitState(d, CraneLimit::VerticalDeltaBridge) == CraneLimitState::Checked;
    if ((!girder && !bridge) || !w.HasValue(kDeltaWz) || !w.HasValue(crane_ids::kDisplacementY)) return;
    // The serviceability groups with the maximum wheel loads and their
    // partners with the accompanying ones (EN 1991-3 Table 2.2, group 11 by
    // hoisting and without payload, with acceleration and with skewing).
    static constexpr int kPairs[4][2] = {{10, 12}, {11, 13}, {14, 16}, {15, 17}};
    const CCraneSettings& s = d.m_craneSettings;
    const double ratioGirder = s.m_maxRelDeltaDefZ.GetValue(), ratioBridge = s.m_maxRelDeltaDefS.GetValue();
    const double distance = s.m_craneBeamDist.GetValue();
    const std::vector<double> x = w.GetXData();
    auto deflection = [&](int loadCase, int node) {
        return loadCase >= 1 && loadCase <= loadCases ? w.GetValue(loadCase - 1, node, crane_ids::kDisplacementY)
                                                      : 0.0;
    };
    for (int i = 0; i < w.GetNumNodes(); ++i) {
        double delta = 0.0;
        for (const auto& pair : kPairs) {
            double sum = 0.0;
            for (const CCrane& c : d.m_cranes)
                sum += std::fabs(deflection(c.m_loadCaseNr[pair[0]], i) - deflection(c.m_loadCaseNr[pair[1]], i));
            delta = std::max(delta, sum);
        }
        const double span = DeflectionReferenceLength(d, x[static_cast<size_t>(i)], false);
        for (int slot : {minSlot, maxSlot}) {
            w.SetValue(slot, i, kDeltaWz, delta);
            // EN 1993-6 Table 7.2 b: the difference against s / n; the
            // girder's row against its span l / n.
            if (girder && w.HasValue(kDeltaWzGirder))
                w.SetValue(slot, i, kDeltaWzGirder, CalcUtilisation(delta, ratioGirder, 0, 0, span));
            if (bridge && w.HasValue(kDeltaWzBridge))
                w.SetValue(slot, i, kDeltaWzBridge, CalcUtilisation(delta, ratioBridge, 0, 0, distance));
        }
    }
}
