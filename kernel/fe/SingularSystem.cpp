// The text that names a singular stiffness matrix: the equation whose pivot
// vanished, its node and degree of freedom, and the hinges of the member,
// the usual cause of a movable system.
#include <cmath>
#include <set>
#include <string>

#include "kernel/ModelRecord.h"
#include "kernel/fe/FeSolver.h"
#include "kernel/fe/Skyline.h"
#include "platform/winsys/winsys.h"

namespace tovik::fe {

namespace {

const char* const kDofNames[kDofPerNode] = {"u (Verschiebung x)", "v (Verschiebung y)", "w (Verschiebung z)",
                                            "Verdrehung um x",    "Drehung um y",       "Drehung um z",
                                            "Verwölbung"};
const char* const kReleaseNames[7] = {"Vx", "Vy", "Vz", "Mx", "My", "Mz", "Mw"};

// Input node (1-based, the numbering of the hinge and support input) at x,
// or 0 when x lies inside a field.
int32_t InputNodeAt(const ModelRecord& m, double x) {
    double at = 0.0;
    for (int32_t f = 0; f <= m.nFeld; ++f) {
        if (f > 0) at += m.Feld_L[static_cast<size_t>(f - 1)];
        if (std::fabs(at - x) < 1e-3) return f + 1;
    }
    return 0;
}

}  // namespace

std::string SingularSystemText(const RunState& run, int32_t equation) {
    const ModelRecord& m = run.cdltr;
    const int32_t node = (equation - 1) / kDofPerNode;
    const int32_t dof = (equation - 1) % kDofPerNode;
    std::string text = std::string(kSingularSystemStart) + "die Steifigkeitsmatrix ist singulär";
    if (equation > 0 && node < m.fe.nKnoten) {
        const double x = m.fe.KnotenX[static_cast<size_t>(node)];
        text += winsys::FormatC(" (kein positiver Pivot in Gleichung %d: x = %.3f m, %s)", equation, x,
                                kDofNames[dof]);
    }
    // The hinges as the elements carry them: at an element's start or end.
    std::set<int32_t> said;
    std::string hinges;
    if (m.OhneGelenke == 0) {
        for (int32_t e = 0; e < m.fe.nStab; ++e) {
            for (int32_t end = 0; end < 2; ++end) {
                const int32_t h = end == 0 ? m.fe.StabGelA[static_cast<size_t>(e)]
                                           : m.fe.StabGelE[static_cast<size_t>(e)];
                if (h <= 0 || h > m.nGelenkTyp || !said.insert(h).second) continue;
                const double x = m.fe.KnotenX[static_cast<size_t>(e + end)];
                const HingeType& t = m.GelenkTyp[static_cast<size_t>(h - 1)];
                const int32_t r[7] = {t.Vx, t.Vy, t.Vz, t.Mx, t.My, t.Mz, t.Mw};
                std::string released;
                for (int32_t i = 0; i < 7; ++i)
                    if (r[i] != 0) released += (released.empty() ? "" : ", ") + std::string(kReleaseNames[i]);
                const int32_t inputNode = InputNodeAt(m, x);
                hinges += (hinges.empty() ? "" : "; ") +
                          (inputNode > 0 ? winsys::FormatC("Gelenk %d am Knoten %d (x = %.3f m", h, inputNode, x)
                                         : winsys::FormatC("Gelenk %d bei x = %.3f m", h, x)) +
                          (inputNode > 0 ? ", gelöst: " : " (gelöst: ") + released + ")";
            }
        }
    }
    if (!hinges.empty())
        text += ". Gelenke des Systems: " + hinges + ". Ein Gelenk, das das System verschieblich macht, ist zu "
                "entfernen oder durch ein Lager zu stützen";
    else
        text += ". Bitte die Lagerung prüfen";
    return text;
}

}  // namespace tovik::fe
