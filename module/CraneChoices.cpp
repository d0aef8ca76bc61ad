#include "module/CraneChoices.h"

#include "module/ModuleData.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"

namespace {

std::string Tr(const std::string& text) { return lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", text); }

// Collects the values outside their choices; the stored text comes from the
// element when there is one.
class ChoiceCheck {
public:
    explicit ChoiceCheck(std::vector<CCraneChoiceProblem>& out) : out_(out) {}
    // key overrides the choice's key (numbered keys such as "resultType_2").
    void Check(const CCraneChoice& c, int value, const std::string& where, ZVELEM e, const char* key = nullptr) {
        if (value >= c.lo && value <= c.hi) return;
        const char* k = key ? key : c.key;
        std::string stored = e && ZEVUD_HasAttr(e, k) ? zevud::GetString(e, k) : std::to_string(value);
        const char* fmt = "liegt außerhalb des zulässigen Bereichs %d bis %d (%s)";
        out_.push_back({where + ", " + Tr(c.caption), stored,
                        lingo::FormatTranslated(fmt, Tr(fmt), c.lo, c.hi, Tr(c.shown))});
    }

private:
    std::vector<CCraneChoiceProblem>& out_;
};

ZVELEM Child(ZVELEM parent, const std::string& name) {
    return parent ? ZEVUD_FindFirstChild(parent, name.c_str()) : 0;
}

}  // namespace

std::vector<CCraneChoiceProblem> FindCraneChoiceProblems(const CModuleData& data, ZVELEM input) {
    using namespace crane_choices;
    std::vector<CCraneChoiceProblem> out;
    ChoiceCheck check(out);

    ZVELEM cranes = Child(input, "cranes");
    for (size_t i = 0; i < data.m_cranes.size(); ++i) {
        const CCrane& c = data.m_cranes[i];
        ZVELEM e = Child(cranes, "crane_" + std::to_string(i));
        const std::string where = winsys::FormatC("Kran %d", static_cast<int>(i + 1));
        check.Check(kHoistClass, c.m_hubKlasse, where, e);
        check.Check(kStressGroup, c.m_BGruppe, where, e);
    }

    const CCraneSettings& s = data.m_craneSettings;
    ZVELEM settings = Child(input, "craneSettings");
    const std::string control = Tr("Steuerung");
    check.Check(kCraneType, s.m_craneTyp, control, settings);
    for (int k = 0; k < CCraneSettings::kChecks; ++k) {
        const std::string key = kResultType.key + std::to_string(k);
        check.Check(kResultType, s.m_resultType[k], control + winsys::FormatC(" (Nachweis %d)", k + 1), settings,
                    key.c_str());
    }

    check.Check(kRailConnection, data.m_rail.m_connection, Tr("Schiene"), Child(input, "rail"));

    // The points of interest are read from the "POI" children in their order.
    std::vector<ZVELEM> points;
    if (ZVELEM system = Child(input, "system"))
        for (ZVELEM p : zevud::Children(system, "POI")) points.push_back(p);
    for (size_t i = 0; i < data.m_notchCases.size(); ++i) {
        const CNotchCase& n = data.m_notchCases[i];
        ZVELEM e = i < points.size() ? points[i] : 0;
        const std::string where = winsys::FormatC("Einzelpunkt %d", static_cast<int>(i + 1)) +
                                  (n.m_strName.empty() ? std::string() : " \"" + n.m_strName + "\"");
        check.Check(kDetailCategory, n.m_iKerbGruppe, where, e);
        check.Check(kWeldDetailCategory, n.m_iKerbGruppeW, where, e);
        check.Check(kStressType, n.m_iSpTyp, where, e);
        check.Check(kGeometry, n.m_geomType, where, e);
    }
    return out;
}

std::string CraneChoiceProblemText(const CCraneChoiceProblem& p) {
    return p.field + ": '" + winsys::ShortenForMessage(p.value) + "' - " + p.reason;
}
