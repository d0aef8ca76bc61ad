#include "module/Hinge.h"

#include <cmath>

#include "module/DocumentDefaults.h"

std::string GetHingeReleaseName(int index)
{
    static const char* const names[7] = {"Vx", "Vy", "Vz", "Mx", "My", "Mz", "Mw"};
    if (index < 0 || index >= 7) return {};
    return names[index];
}

void CHinge::ReadData(ZVELEM element, CAssumedDefaults* notes, const std::string& field)
{
    // A hinge's node and its releases place it and say what it releases:
    // none has a default (node 0 and a fixed release made a hinge nobody
    // entered, 0.527 where the hinge gives 0.765): a hinge lacking one is
    // refused by that key. Its distance from the node defaults to 0, at the
    // node (said).
    CDefaultReader r(element, std::string(), notes);
    m_strDesc = r.String("desc");
    const std::string caption = field.empty() ? std::string("Gelenk") : field;
    r.RequiredInt("node", m_iNode, caption + ", node");
    r.Formula("offset", m_offset, 0.0);
    for (int i = 0; i < 7; ++i) {
        const std::string key = GetHingeReleaseName(i);
        r.RequiredInt(key.c_str(), m_release[i], caption + ", " + key);
    }
}

void CHinge::WriteData(ZVELEM element) const
{
    ZEVUD_SetString(element, "desc", m_strDesc.c_str());
    ZEVUD_SetInt(element, "node", m_iNode);
    m_offset.WriteToDom(element, "offset");
    for (int i = 0; i < 7; ++i) ZEVUD_SetInt(element, GetHingeReleaseName(i).c_str(), m_release[i]);
}

bool CHinge::LiesAwayFromItsNode() const
{
    const double offset = m_offset.GetValue();
    return !std::isfinite(offset) || std::fabs(offset) >= 1e-4;
}
