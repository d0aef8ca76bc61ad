#include "module/NotchCase.h"

#include "module/DocumentDefaults.h"

void CNotchCase::ReadData(ZVELEM e, CAssumedDefaults* notes, const std::string& field)
{
    // Fatigue details after EN 1993-1-9: the stress range is taken at the
    // point's plate and place; without them there is no point to check, so
    // they are never guessed. Nor are the plate's thickness (the point's
    // stresses take it), the weld's throat, and whether the system placed
    // the point on the rail weld ("bSystem", "geomType"): the rail-weld
    // check (EN 1993-6 Section 8, its fatigue EN 1993-1-9 Table 8.10) takes
    // its throat from that point, so a default would drop the check or
    // lower the utilisation. Everything else keeps what Reset gave.
    CDefaultReader r(e, std::string(), notes);
    const std::string where = field.empty() ? std::string() : field + ", ";
    m_strName = r.String("name", m_strName);
    // A point without a name is calculated and listed without one: said.
    if (e && !r.Has("name")) r.Assume("name", "\"\" (ohne Namen)");
    r.RequiredInt("tqe", m_tqe, where + "Blech");
    r.RequiredFormula("idx", m_idx, where + "Idx");
    r.RequiredFormula("xPos", m_xPos, where + "x");
    r.RequiredFormula("tWeld", m_tWeld, where + "Nahtdicke");
    r.RequiredFormula("thickness", m_thickness, where + "Blechdicke");
    r.RequiredInt("iPlace", m_iPlace, where + "Lage");
    m_iKerbGruppe = r.Int("iKerbGruppe", m_iKerbGruppe);
    m_iKerbGruppeW = r.Int("iKerbGruppeW", m_iKerbGruppeW);
    m_iSpTyp = r.Int("iSpTyp", m_iSpTyp);
    m_bActiv = r.Int("bActiv", m_bActiv);
    r.RequiredInt("bSystem", m_bSystem, where + "bSystem");
    r.RequiredInt("geomType", m_geomType, where + "geomType");
}

void CNotchCase::WriteData(ZVELEM e) const
{
    ZEVUD_SetString(e, "name", m_strName.c_str());
    ZEVUD_SetInt(e, "tqe", m_tqe);
    m_idx.WriteToDom(e, "idx");
    m_xPos.WriteToDom(e, "xPos");
    m_tWeld.WriteToDom(e, "tWeld");
    m_thickness.WriteToDom(e, "thickness");
    ZEVUD_SetInt(e, "iPlace", m_iPlace);
    ZEVUD_SetInt(e, "iKerbGruppe", m_iKerbGruppe);
    ZEVUD_SetInt(e, "iKerbGruppeW", m_iKerbGruppeW);
    ZEVUD_SetInt(e, "iSpTyp", m_iSpTyp);
    ZEVUD_SetInt(e, "bActiv", m_bActiv);
    ZEVUD_SetInt(e, "bSystem", m_bSystem);
    ZEVUD_SetInt(e, "geomType", m_geomType);
}

void CNotchCase::Reset()
{
    m_tqe = -1;
    m_idx.SetValue(0.0);
    m_xPos.SetValue(0.0);
    m_iPlace = 0;
    m_iKerbGruppe = 0;
    m_iKerbGruppeW = 0;
    m_iSpTyp = 0;
    m_bActiv = 1;
    m_bSystem = 0;
    m_geomType = 0;
}

void CNotchCase::SetVariableTable(CVariableTable* table)
{
    for (CFormulaValue* v : {&m_idx, &m_xPos, &m_tWeld, &m_thickness}) v->SetVariableTable(table);
}
