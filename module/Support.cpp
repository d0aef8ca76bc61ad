#include "module/Support.h"

#include <cmath>

#include "module/DocumentDefaults.h"
#include "platform/winsys/winsys.h"

namespace {

const char* const kKindKeys[7] = {"cxTyp", "cyTyp", "czTyp", "cmxTyp", "cmyTyp", "cmzTyp", "cwTyp"};
const char* const kSpringDataKeys[7] = {"SDcx", "SDcy", "SDcz", "SDcmx", "SDcmy", "SDcmz", "SDcw"};

void ReadText(ZVELEM e, const char* key, std::string& v)
{
    if (e && ZEVUD_HasAttr(e, key)) v = zevud::GetString(e, key);
}

// The values of the member connected above or below a support, as the
// spring data holds them side by side.
struct ConnectedMember {
    double& emod;
    double& grad;
    double& h;
    double& qkd;
    double& qrb;
    double& qrd;
    int& qtyp;
    int& lage;
    std::string& profFamily;
    std::string& profile;
    double& iy;
};

// One member's values, stored under its side's prefix ("o" above, "u"
// below); what the element lacks keeps its value (said in the reader's notes).
void ReadConnectedMember(CDefaultReader& r, ZVELEM e, const std::string& side, const ConnectedMember& m)
{
    auto key = [&](const char* name) { return side + name; };
    m.emod = r.Double(key("emod").c_str(), m.emod);
    m.grad = r.Double(key("grad").c_str(), m.grad);
    m.h = r.Double(key("h").c_str(), m.h);
    m.qkd = r.Double(key("qkd").c_str(), m.qkd);
    m.qrb = r.Double(key("qrb").c_str(), m.qrb);
    m.qrd = r.Double(key("qrd").c_str(), m.qrd);
    m.qtyp = r.Int(key("qtyp").c_str(), m.qtyp);
    m.lage = r.Int(key("lage").c_str(), m.lage);
    ReadText(e, key("ProfFamily").c_str(), m.profFamily);
    ReadText(e, key("Profile").c_str(), m.profile);
    m.iy = r.Double(key("Iy").c_str(), m.iy);
}

}  // namespace

// ---- CSpringData -------------------------------------------------------

void CSpringData::ReadData(ZVELEM e, CAssumedDefaults* notes, const std::string& path)
{
    // What the element lacks keeps the record's default (said in notes).
    CDefaultReader r(e, path, notes);
    m_bDrehfeder = r.Int("bDrehfeder", m_bDrehfeder);
    m_bEnableOben = r.Int("bEnableOben", m_bEnableOben);
    if (m_bEnableOben)
        ReadConnectedMember(r, e, "o", {m_oemod, m_ograd, m_oh, m_oqkd, m_oqrb, m_oqrd, m_oqtyp, m_olage, m_oProfFamily,
                                        m_oProfile, m_oIy});
    m_bEnableUnten = r.Int("bEnableUnten", m_bEnableUnten);
    if (m_bEnableUnten)
        ReadConnectedMember(r, e, "u", {m_uemod, m_ugrad, m_uh, m_uqkd, m_uqrb, m_uqrd, m_uqtyp, m_ulage, m_uProfFamily,
                                        m_uProfile, m_uIy});
}

void CSpringData::WriteData(ZVELEM e) const
{
    ZEVUD_SetInt(e, "bDrehfeder", m_bDrehfeder);
    ZEVUD_SetInt(e, "bEnableOben", m_bEnableOben);
    if (m_bEnableOben) {
        ZEVUD_SetDouble(e, "oemod", m_oemod);
        ZEVUD_SetDouble(e, "ograd", m_ograd);
        ZEVUD_SetDouble(e, "oh", m_oh);
        ZEVUD_SetDouble(e, "oqkd", m_oqkd);
        ZEVUD_SetDouble(e, "oqrb", m_oqrb);
        ZEVUD_SetDouble(e, "oqrd", m_oqrd);
        ZEVUD_SetInt(e, "oqtyp", m_oqtyp);
        ZEVUD_SetInt(e, "olage", m_olage);
        ZEVUD_SetString(e, "oProfFamily", m_oProfFamily.c_str());
        ZEVUD_SetString(e, "oProfile", m_oProfile.c_str());
        ZEVUD_SetDouble(e, "oIy", m_oIy);
    }
    ZEVUD_SetInt(e, "bEnableUnten", m_bEnableUnten);
    if (m_bEnableUnten) {
        ZEVUD_SetDouble(e, "uemod", m_uemod);
        ZEVUD_SetDouble(e, "ugrad", m_ugrad);
        ZEVUD_SetDouble(e, "uh", m_uh);
        ZEVUD_SetDouble(e, "uqkd", m_uqkd);
        ZEVUD_SetDouble(e, "uqrb", m_uqrb);
        ZEVUD_SetDouble(e, "uqrd", m_uqrd);
        ZEVUD_SetInt(e, "uqtyp", m_uqtyp);
        ZEVUD_SetInt(e, "ulage", m_ulage);
        ZEVUD_SetString(e, "uProfFamily", m_uProfFamily.c_str());
        ZEVUD_SetString(e, "uProfile", m_uProfile.c_str());
        ZEVUD_SetDouble(e, "uIy", m_uIy);
    }
}

// ---- CSupport ----------------------------------------------------------

CFormulaValue* CSupport::Value(int index)
{
    CFormulaValue* values[7] = {&m_cx, &m_cy, &m_cz, &m_cmx, &m_cmy, &m_cmz, &m_cwoelb};
    if (index < 0 || index >= 7) return nullptr;
    return values[index];
}

void CSupport::ReadData(ZVELEM e, CAssumedDefaults* notes)
{
    // A support lacking a value takes the record's: a spring 0 (free), no
    // offset, node 0, the kind -1 (none given).
    CDefaultReader r(e, std::string(), notes);
    m_nSpringsNotGiven = 0;
    static const char* const kSpringKeys[6] = {"cx", "cy", "cz", "cmx", "cmy", "cmz"};
    for (int i = 0; i < 6; ++i)
        if (!r.Has(kSpringKeys[i]) && !(e && ZEVUD_FindFirstChild(e, kSpringKeys[i]))) m_nSpringsNotGiven |= 1u << i;
    r.Formula("cx", m_cx, 0.0);
    r.Formula("cy", m_cy, 0.0);
    r.Formula("cz", m_cz, 0.0);
    r.Formula("cmx", m_cmx, 0.0);
    r.Formula("cmy", m_cmy, 0.0);
    r.Formula("cmz", m_cmz, 0.0);
    r.Formula("cwoelb", m_cwoelb, 0.0);
    m_iNode = r.Int("node", 0);
    r.Formula("posX", m_posX, 0.0);
    r.Formula("length", m_length, 0.0);
    r.Formula("ey", m_ey, 0.0);
    r.Formula("ez", m_ez, 0.0);
    for (int i = 0; i < 7; ++i) m_kind[i] = r.Int(kKindKeys[i], -1);
    // The spring data is used only by a spring computed from the members
    // (kind 2): only then is a default taken for it worth saying.
    const std::string path = e ? CDefaultReader::PathOf(e) : std::string();
    for (int i = 0; i < 7; ++i) {
        m_springData[i] = CSpringData();
        ZVELEM child = e ? ZEVUD_FindFirstChild(e, kSpringDataKeys[i]) : 0;
        m_springData[i].ReadData(child, m_kind[i] == 2 ? notes : nullptr,
                                 path.empty() ? std::string() : path + "\\" + kSpringDataKeys[i]);
    }
}

void CSupport::ConvertPercentSprings()
{
    if (m_dL == 0.0) return;
    struct Rot {
        int index;
        double I;
    } rots[3] = {{3, m_dI1}, {4, m_dI2}, {5, m_dI1}};
    for (const Rot& r : rots) {
        if (m_kind[r.index] != 1) continue;
        CFormulaValue* value = Value(r.index);
        const double v = value->GetValue();
        double c = kRigidSpring;
        if (v < 100.0) {
            c = v * m_dE * r.I * 0.03 / ((1.0 - v / 100.0) * m_dL * 100000.0);
            if (!std::isfinite(c)) c = kRigidSpring;
        }
        value->SetValue(c);
        m_kind[r.index] = 0;
    }
}

void CSupport::WriteData(ZVELEM e)
{
    ConvertPercentSprings();
    m_cx.WriteToDom(e, "cx");
    m_cy.WriteToDom(e, "cy");
    m_cz.WriteToDom(e, "cz");
    m_cmx.WriteToDom(e, "cmx");
    m_cmy.WriteToDom(e, "cmy");
    m_cmz.WriteToDom(e, "cmz");
    m_cwoelb.WriteToDom(e, "cwoelb");
    ZEVUD_SetInt(e, "node", m_iNode);
    m_posX.WriteToDom(e, "posX");
    m_length.WriteToDom(e, "length");
    m_ey.WriteToDom(e, "ey");
    m_ez.WriteToDom(e, "ez");
    for (int i = 0; i < 7; ++i) ZEVUD_SetInt(e, kKindKeys[i], m_kind[i]);
    for (int i = 0; i < 7; ++i) {
        // A fresh child each time: an element written before keeps one.
        for (ZVELEM old = ZEVUD_FindFirstChild(e, kSpringDataKeys[i]); old;
             old = ZEVUD_FindFirstChild(e, kSpringDataKeys[i]))
            if (!ZEVUD_DeleteElement(old)) break;
        m_springData[i].WriteData(ZEVUD_AddChildElement(e, kSpringDataKeys[i]));
    }
}

void CSupport::SetVariableTable(CVariableTable* table)
{
    for (CFormulaValue* v : {&m_cx, &m_cy, &m_cz, &m_cmx, &m_cmy, &m_cmz, &m_cwoelb, &m_posX, &m_length, &m_ey, &m_ez})
        v->SetVariableTable(table);
}

void CSupport::ClearPercentKinds()
{
    for (int& k : m_kind)
        if (k == 1) k = 0;
}

void CSupport::GetValueByIdx(int index, CFormulaValue& value, int& kind) const
{
    if (index < 0 || index >= 7) {
        winsys::MessageBox("CSupport::GetValueByIdx: Wrong idx!");
        return;
    }
    value = *const_cast<CSupport*>(this)->Value(index);
    kind = m_kind[index];
}

void CSupport::SetValueByIdx(int index, const CFormulaValue& value, int kind)
{
    if (index < 0 || index >= 7) {
        winsys::MessageBox("CSupport::SetValueByIdx: Wrong idx!");
        return;
    }
    *Value(index) = value;
    m_kind[index] = kind;
}

CSpringData CSupport::GetSpringDataByIdx(int index) const
{
    if (index < 0 || index >= 7) {
        winsys::MessageBox("CSupport::GetSpringDataByIdx: Wrong idx!");
        return CSpringData();
    }
    return m_springData[index];
}

void CSupport::SetSpringDataByIdx(int index, const CSpringData& data)
{
    if (index < 0 || index >= 7) {
        winsys::MessageBox("CSupport::SetSpringDataByIdx: Wrong idx!");
        return;
    }
    m_springData[index] = data;
}
