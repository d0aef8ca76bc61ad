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
