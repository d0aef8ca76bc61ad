#include "module/Rail.h"

#include "module/DocumentDefaults.h"

#include <utility>

#include "input/MateHandler.h"
#include "platform/ferrum/rail_composite.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"

namespace {

const char* const kRailCategory = "Kranschienen";

double PlainNumber(const std::string& text)
{
    return winsys::ParseDouble(text).value_or(0.0);
}

}  // namespace

void CRail::Init()
{
    m_bCalculation = 0;
    m_bRigid = 1;
    m_connection = 2;
    m_sTyp.clear();
    m_sNorm.clear();
    m_sObj.clear();
    m_iTyp = 2;
    m_iNorm = 0;
    m_iObj = 0;
    m_b.SetValue(220.0);
    m_h.SetValue(12.0);
    m_d.SetValue(5.0);
    m_dBolt.SetValue(0.0);
    m_xpos = 0.0;
    m_SchweissnahtL.SetValue(0.0);
    m_SchweissnahtUnterbrochenL.SetValue(0.0);
    m_strSkwDir.clear();
}

void CRail::SetVariableTable(CVariableTable* table)
{
    for (CFormulaValue* v : {&m_b, &m_h, &m_d, &m_dBolt, &m_SchweissnahtL, &m_SchweissnahtUnterbrochenL})
        v->SetVariableTable(table);
}

void CRail::ReadData(ZVELEM e, CAssumedDefaults* notes)
{
    // What the element lacks keeps the record's default (Init), said in notes.
    CRail d;
    d.Init();
    CDefaultReader r(e, "input\\rail", notes);
    m_iTyp = r.Int("iTyp", d.m_iTyp);
    m_iNorm = r.Int("iNorm", d.m_iNorm);
    m_iObj = r.Int("iObj", d.m_iObj);
    // A catalogue rail is its material record in "Kranschienen", found by
    // series, norm and name: its area, worn moments of inertia and head
    // width come from there (the copy under "mate" is not read for them).
    // Without one of the three names there is no rail to take: refused by
    // the missing key, never taken as some other rail.
    const std::string place = e ? CDefaultReader::PathOf(e) : std::string("input\\rail");
    const std::string rail = lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", "Schiene");
    auto name = [&](const char* key, std::string& into) {
        into = zevud::GetString(e, key);
        if (m_iTyp >= 2 && e && !r.Has(key) && notes) notes->AddMissing({rail + ", " + key, place, key, e});
    };
    name("sTyp", m_sTyp);
    name("sNorm", m_sNorm);
    name("sObj", m_sObj);
    m_bCalculation = r.Int("bCalculation", d.m_bCalculation);
    m_bRigid = r.Int("bRigid", d.m_bRigid);
    // The fastening decides which checks the rail gets: welded (0, 1) the
    // weld's check under each wheel (EN 1993-6 Section 8, its fatigue
    // EN 1993-1-9 Table 8.10), bolted (2) none. A default would drop
    // or invent that check, so a rail in use without it is refused by name.
    if (m_iTyp >= 1 && e)
        r.RequiredInt("connection", m_connection, rail + ", connection");
    else
        m_connection = r.Int("connection", d.m_connection);
    r.Formula("b", m_b, d.m_b.GetValue());
    r.Formula("h", m_h, d.m_h.GetValue());
    r.Formula("d", m_d, d.m_d.GetValue());
    r.Formula("dBolt", m_dBolt, d.m_dBolt.GetValue());
    m_xpos = r.Double("xpos", d.m_xpos);
    r.Formula("SchweissnahtL", m_SchweissnahtL, d.m_SchweissnahtL.GetValue());
    r.Formula("SchweissnahtUnterbrochenL", m_SchweissnahtUnterbrochenL, d.m_SchweissnahtUnterbrochenL.GetValue());
    m_strSkwDir.clear();
    if (m_iTyp > 1) {
        ZVELEM mate = ZEVUD_FindFirstChild(e, "mate");
        ZVELEM obj = mate ? ZEVUD_FindFirstChild(mate, "Objekt") : 0;
        if (obj) m_strSkwDir = CMateList(obj, 0).GetValue("skwdir");
    }
}

void CRail::WriteData(ZVELEM e)
{
    if (m_connection != 1) {
        m_SchweissnahtL.SetValue(0.0);
        m_SchweissnahtUnterbrochenL.SetValue(0.0);
    }
    ZEVUD_SetInt(e, "iTyp", m_iTyp);
    ZEVUD_SetInt(e, "iNorm", m_iNorm);
    ZEVUD_SetInt(e, "iObj", m_iObj);
    ZEVUD_SetString(e, "sTyp", m_sTyp.c_str());
    ZEVUD_SetString(e, "sNorm", m_sNorm.c_str());
    ZEVUD_SetString(e, "sObj", m_sObj.c_str());
    ZEVUD_SetInt(e, "bCalculation", m_bCalculation);
    ZEVUD_SetInt(e, "bRigid", m_bRigid);
    ZEVUD_SetInt(e, "connection", m_connection);
    m_b.WriteToDom(e, "b");
    m_h.WriteToDom(e, "h");
    m_d.WriteToDom(e, "d");
    m_dBolt.WriteToDom(e, "dBolt");
    ZEVUD_SetDouble(e, "xpos", m_xpos);
    m_SchweissnahtL.WriteToDom(e, "SchweissnahtL");
    m_SchweissnahtUnterbrochenL.WriteToDom(e, "SchweissnahtUnterbrochenL");
    for (const char* child : {"mate", "calcVals"})
        for (ZVELEM old = ZEVUD_FindFirstChild(e, child); old; old = ZEVUD_FindFirstChild(e, child))
            if (!ZEVUD_DeleteElement(old)) break;
    if (m_iTyp > 1) {
        CMateList rail;
        GetMateHandler().FindObject(rail, kRailCategory, m_sTyp, m_sNorm, m_sObj);
        if (!rail.IsEmpty()) {
            ZVELEM obj = ZEVUD_AddChildElement(ZEVUD_AddChildElement(e, "mate"), "Objekt");
            ZEVUD_SetString(obj, "Name", m_sObj.c_str());
            rail.WriteToDom(obj);
        }
    }
    CRailValues v;
    if (m_iTyp >= 1 && m_bCalculation && GetRailValues(v)) {
        ZVELEM c = ZEVUD_AddChildElement(e, "calcVals");
        ZEVUD_SetDouble(c, "A", v.A75);
        ZEVUD_SetDouble(c, "h", v.h75);
        ZEVUD_SetDouble(c, "b", v.b1);
        ZEVUD_SetDouble(c, "Iy", v.Iy75);
        ZEVUD_SetDouble(c, "Iz", v.Iz75);
        ZEVUD_SetDouble(c, "It", v.It75);
        ZEVUD_SetDouble(c, "e1", v.e175);
        // The kernel adds the worn rail to the girder's section in every
        // run only with these two (EN 1993-6 5.6.2).
        ZEVUD_SetInt(c, "iTyp", m_iTyp);
        ZEVUD_SetInt(c, "bCalculation", m_bCalculation);
    }
}

std::string CRail::DisplayName() const
{
    if (m_iTyp != 1) return m_sObj;
    return "Fl " + winsys::FormatDoubleC("%g", m_b.GetValue()) + "x" + winsys::FormatDoubleC("%g", m_h.GetValue());
}

bool CRail::GetRailValues(CRailValues& v) const
{
    if (m_iTyp > 1) {
        CMateList rail;
        GetMateHandler().FindObject(rail, kRailCategory, m_sTyp, m_sNorm, m_sObj);
        if (rail.IsEmpty()) return false;
        v.A = PlainNumber(rail.GetValue("A"));
        v.A75 = PlainNumber(rail.GetValue("A75"));
        v.h = PlainNumber(rail.GetValue("h"));
        v.h75 = PlainNumber(rail.GetValue("h75"));
        v.b1 = PlainNumber(rail.GetValue("b1"));
        v.k = PlainNumber(rail.GetValue("k"));
        v.Iy75 = PlainNumber(rail.GetValue("Iy75"));
        v.Iz75 = PlainNumber(rail.GetValue("Iz75"));
        v.It75 = PlainNumber(rail.GetValue("It75"));
        v.e175 = PlainNumber(rail.GetValue("e175"));
        return true;
    }
    if (m_iTyp != 1) return false;
    // Flat bar, dimensions in mm; worn to 75 % of its height.
    const double h = m_h.GetValue() / 10.0, b = m_b.GetValue() / 10.0;
    const double hw = 0.75 * h;
    v.A = b * h;
    v.h = h;
    v.b1 = v.k = b;
    v.h75 = hw;
    v.A75 = b * hw;
    v.Iy75 = b * hw * hw * hw / 12.0;
    v.Iz75 = hw * b * b * b / 12.0;
    // A flat rail is a solid rectangle: Saint-Venant's series, not the
    // thin-walled L t^3 / 3 (22 x 0.9 cm: 5.21 against 5.35 cm^4).
    v.It75 = zidezaz::RectangleTorsion(b, hw);
    v.e175 = hw / 2.0;
    return true;
}

bool CRail::AddRailToSection(SektTqs& t, double zTop) const
{
    CRailValues v;
    if (!GetRailValues(v)) return false;
    ferrum::SectionPart girder;
    girder.A = t.A;
    girder.y0 = t.y0;
    girder.z0 = t.z0;
    girder.Iyy = t.Ayy;
    girder.Izz = t.Azz;
    girder.Iyz = t.Ayz;
    ferrum::AddPartToSection(girder, ferrum::RailPart(v.A75, v.Iy75, v.Iz75, v.e175, zTop));
    t.A = girder.A;
    t.y0 = girder.y0;
    t.z0 = girder.z0;
    t.Ayy = girder.Iyy;
    t.Azz = girder.Izz;
    t.Ayz = girder.Iyz;
    // The closed cells keep their own part; the rail is an open part.
    t.Ito += v.It75;
    t.It = t.Ito + t.Itg;
    return true;
}
