#include "module/Hinge.h"

#include <cmath>

#include "module/DocumentDefaults.h"

std::string GetHingeReleaseName(int index)
{
    static const char* const names[7] = {"Vx", "Vy", "Vz", "Mx", "My", "Mz", "Mw"};
    if (index < 0 || index >= 7) return {};
    return names[index];
}

void CHinge::ReadData(ZVELEM element, CAssumedDefaults* notes)
{
    // A hinge lacking a value takes the record's: node 0, no offset, the
    // release fixed (0).
    CDefaultReader r(element, std::string(), notes);
    m_strDesc = r.String("desc");
    m_iNode = r.Int("node", 0);
    r.Formula("offset", m_offset, 0.0);
    for (int i = 0; i < 7; ++i) m_release[i] = r.Int(GetHingeReleaseName(i).c_str(), 0);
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
