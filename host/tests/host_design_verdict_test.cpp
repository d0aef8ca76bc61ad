// The verdict read from a position's "result", and whether that result is
// complete enough for its input fingerprint to count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "module/DesignVerdict.h"
#include "platform/zevud/zevud.h"

namespace {

// A member position's result as a calculation writes its summary.
ZVDOC MemberResult(const std::function<void(ZVELEM root, ZVELEM result)>& edit) {
    const ZVDOC d = ZEVUD_CreateDoc(nullptr);
    const ZVELEM root = ZEVUD_GetRootElement(d);
    ZEVUD_SetString(root, "progname", "RIGEL");
    const ZVELEM result = ZEVUD_AddChildElement(root, "result");
    ZEVUD_SetInt(result, "abbruch", 0);
    ZEVUD_SetDouble(result, "dMaxAusGebr", 0.337);
    ZEVUD_SetDouble(result, "dMaxAusTragSV", 0.565);
    edit(root, result);
    return d;
}

}  // namespace

TEST(DesignVerdict, OnlyCompleteResultsCountAndNoneIsNeverFulfilled) {
    struct Case {
        const char* name;
        std::function<void(ZVELEM root, ZVELEM result)> edit;
        bool complete;
        bool fulfilled;
        const char* overall;
    } cases[] = {
        {"complete", [](ZVELEM, ZVELEM) {}, true, true, "Ergebnis: alle Nachweise erfüllt"},
        {"emptied",
         [](ZVELEM, ZVELEM r) {
             ZEVUD_DeleteAttr(r, "abbruch");
             ZEVUD_DeleteAttr(r, "dMaxAusGebr");
             ZEVUD_DeleteAttr(r, "dMaxAusTragSV");
         },
         false, false, "Ergebnis: keine Nachweisergebnisse in der Position - Nachweis nicht erbracht"},
        {"no ultimate value", [](ZVELEM, ZVELEM r) { ZEVUD_DeleteAttr(r, "dMaxAusTragSV"); }, false, true,
         "Ergebnis: alle Nachweise erfüllt"},
        {"no serviceability value", [](ZVELEM, ZVELEM r) { ZEVUD_DeleteAttr(r, "dMaxAusGebr"); }, false, true,
         "Ergebnis: alle Nachweise erfüllt"},
        {"unreadable value", [](ZVELEM, ZVELEM r) { ZEVUD_SetString(r, "dMaxAusGebr", "0,3x"); }, false, true,
         "Ergebnis: alle Nachweise erfüllt"},
        {"unproven combinations named",
         [](ZVELEM, ZVELEM r) {
             ZEVUD_SetInt(r, "tragSVFailed", 1);
             ZEVUD_SetString(r, "tragSVFailedLK", "2");
         },
         true, false, "Ergebnis: Nachweis nicht erfüllt"},
        {"unproven combinations not named",
         [](ZVELEM, ZVELEM r) {
             ZEVUD_SetInt(r, "tragSVFailed", 1);
             ZEVUD_SetString(r, "tragSVFailedLK", "");
         },
         false, false, "Ergebnis: Nachweis nicht erfüllt"},
        {"stopped by the kernel", [](ZVELEM, ZVELEM r) { ZEVUD_SetInt(r, "abbruch", 1); }, true, false,
         "Ergebnis: nicht berechnet - Nachweis nicht erbracht"},
        {"crane runway without its utilisation", [](ZVELEM root, ZVELEM) { ZEVUD_SetString(root, "progname", "VADU"); },
         false, true, "Ergebnis: alle Nachweise erfüllt"},
        {"crane runway",
         [](ZVELEM root, ZVELEM r) {
             ZEVUD_SetString(root, "progname", "VADU");
             ZEVUD_SetDouble(r, "dMaxAusKran", 0.66);
         },
         true, true, "Ergebnis: alle Nachweise erfüllt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZVDOC d = MemberResult(c.edit);
        const ZVELEM root = ZEVUD_GetRootElement(d);
        EXPECT_EQ(design_verdict::ResultsComplete(root), c.complete);
        const design_verdict::Verdict v = design_verdict::Read(root);
        EXPECT_EQ(v.fulfilled, c.fulfilled);
        EXPECT_EQ(v.overall, c.overall);
        ZEVUD_CloseDoc(d);
    }
}

// A bow below the one the code demands (EC3 NA (DE) NDP to 5.3.4 (3)): the
// ultimate limit state is not proven whatever its utilisation; its line
// names both bows and the rule, and the overall verdict fails.
TEST(DesignVerdict, BowBelowTheDemandIsNoProof) {
    struct Case {
        const char* name;
        double utilisation;
        bool sectionUnproven;
        const char* line;
    } cases[] = {
        {"below 1", 0.873, false,
         "Tragsicherheit: max. Ausnutzung 0.873 - nicht nachgewiesen: Vorverformung 1.50 cm < 2.40 cm (EC3 NA (DE), "
         "NDP zu 5.3.4 (3))"},
        {"above 1", 1.088, false,
         "Tragsicherheit: max. Ausnutzung 1.088 - nicht erfüllt; nicht nachgewiesen: Vorverformung 1.50 cm < 2.40 cm "
         "(EC3 NA (DE), NDP zu 5.3.4 (3))"},
        {"with a section not allowed", 0.5, true,
         "Tragsicherheit: nicht nachgewiesen: Vorverformung 1.50 cm < 2.40 cm (EC3 NA (DE), NDP zu 5.3.4 (3))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZVDOC d = MemberResult([&c](ZVELEM, ZVELEM r) {
            ZEVUD_SetDouble(r, "dMaxAusTragSV", c.utilisation);
            ZEVUD_SetInt(r, "vorvNichtNachgewiesen", 1);
            ZEVUD_SetDouble(r, "vorvAngesetzt", 1.5);
            ZEVUD_SetDouble(r, "vorvGefordert", 2.4);
            ZEVUD_SetString(r, "vorvRegel", "EC3 NA (DE), NDP zu 5.3.4 (3)");
            ZEVUD_SetString(r, "vorvHinweis", "Die angesetzte Vorverformung ...");
            if (c.sectionUnproven) {
                ZEVUD_SetInt(r, "ctNichtNachgewiesen", 1);
                ZEVUD_SetString(r, "ctGrund", "Klasse 4");
            }
        });
        const design_verdict::Verdict v = design_verdict::Read(ZEVUD_GetRootElement(d));
        EXPECT_FALSE(v.fulfilled);
        EXPECT_EQ(v.overall, "Ergebnis: Nachweis nicht erfüllt");
        bool found = false;
        for (const design_verdict::Line& l : v.lines) {
            if (l.text == c.line) found = !l.fulfilled;
            EXPECT_EQ(l.text.find("Warnung"), std::string::npos) << l.text;
        }
        EXPECT_TRUE(found) << c.line;
        ZEVUD_CloseDoc(d);
    }
}
