// What the crane calculation makes of a runway's input before it runs, as
// `velor2005 calc` meets it: an underslung crane's wheel outside its
// flange is refused by name; a runway without the system's check points
// gets them, said once, as the window places them; and the runway's
// headline names the largest value the run prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crane/CraneOperations.h"
#include "crane/tests/runway_host_fixture.h"
#include "module/DesignVerdict.h"

namespace {

using namespace runwayhost;

class CraneInputRules : public RunwayHostTest {};

// The number of times text occurs in s.
size_t Count(const std::string& s, const std::string& text) {
    size_t n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) ++n;
    return n;
}

}  // namespace

// An underslung crane on HEB 300 (b 300, tw 11 mm): its wheels stand on the
// bottom flange at n from the tip, within the outstand (300 - 11) / 2 =
// 144.5 mm (EN 1993-6 5.8, Table 5.2: mu = 2 n / (b - tw) <= 1). n = 20 cm,
// -2 cm and 0 are refused by name, the file unchanged; n = 4 cm is
// calculated.
TEST_F(CraneInputRules, UnderslungWheelOutsideTheFlangeIsRefusedByName) {
    struct Case {
        double n;
        bool refused;
    } const cases[] = {{20.0, true}, {-2.0, true}, {0.0, true}, {14.5, true}, {4.0, false}, {14.4, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        const fs::path file = dir_ / "Unterflansch.vkx";
        const Calculated c = CalculatePosition(dir_, "Unterflansch.vkx", [&](CModuleData& d) {
            MakePlainRunway(d, {4.0}, {0});
            d.m_craneSettings.m_craneTyp = 1;
            d.m_craneSettings.m_loadDistOnBottomFlange.SetValue(k.n);
        });
        const std::string why = "Der Abstand Lastangriff/Aussenkante n = " + winsys::FormatDoubleC("%.2f", k.n) +
                                " cm des Unterflanschkrans liegt nicht auf dem Unterflansch; er muss größer als 0 "
                                "und höchstens gleich dem Flanschüberstand (b - tw) / 2 = 14.45 cm sein";
        if (k.refused) {
            EXPECT_EQ(c.code, 1) << c.out;
            EXPECT_NE(c.out.find(why), std::string::npos) << c.out;
        } else {
            EXPECT_TRUE(c.code == 0 || c.code == 4) << c.out;
            EXPECT_EQ(c.out.find("Lastangriff/Aussenkante"), std::string::npos) << c.out;
        }
    }
}

// A runway with a bolted rail but none of the system's check points: calc
// places them as the window does on opening it (the web top "Stegansatz
// (Sx)" and "(Tau)", the rail connections), says so once among the values
// not given, in the console and in the report, and calculates with them:
// the same verdict as the position whose points were placed before (as the
// window saves it). A second calc of the saved position says nothing again.
// Before, calc checked no web-root stresses where the window did (the issue's
// S/V 0.695 "erfüllt" against 1.091 "nicht erfüllt").
TEST_F(CraneInputRules, RunwayWithoutCheckPointsGetsTheSystemsOnesOnce) {
    auto runway = [](CModuleData& d) {
        MakePlainRunway(d, {4.0}, {0, 4});
        AddWeldedFlatRail(d, 60.0, 40.0, -1, -1);
        d.m_rail.m_connection = 2;  // bolted: no weld to prove
        d.m_craneSettings.m_autoPOI = 1;
        d.m_notchCases.clear();
    };
    const std::string note = "Nachweispunkte des Systems (Kapitel 'Einzelpunkte'): keine angegeben; gesetzt, wie "
                             "die Eingabe sie setzt: Stegansatz (Sx), Stegansatz (Tau), Schienenanschluss rechts, "
                             "Schienenanschluss links";
    const Calculated bare = CalculatePosition(dir_, "ohne.vkx", runway);
    ASSERT_TRUE(bare.code == 0 || bare.code == 4) << bare.out;
    EXPECT_EQ(Count(bare.out, note), 1u) << bare.out;
    EXPECT_EQ(Count(bare.report, note), 1u) << bare.report;
    std::vector<std::string> names;
    for (const CNotchCase& p : bare.points)
        if (p.m_bSystem) names.push_back(p.m_strName);
    EXPECT_EQ(names, (std::vector<std::string>{"Stegansatz (Sx)", "Stegansatz (Tau)", "Schienenanschluss rechts",
                                               "Schienenanschluss links"}));

    const Calculated placed = CalculatePosition(dir_, "mit.vkx", [&](CModuleData& d) {
        runway(d);
        ASSERT_FALSE(PlaceMissingSystemPoints(d).empty());
        d.m_steelSections.Reset();
    });
    ASSERT_TRUE(placed.code == 0 || placed.code == 4) << placed.out;
    EXPECT_EQ(Count(placed.out, "Nachweispunkte des Systems"), 0u) << placed.out;
    // The verdict lines, up to the report's name.
    auto verdict = [](const std::string& out) {
        const size_t at = out.find("Kranbahn: max. Ausnutzung");
        return at == std::string::npos ? std::string() : out.substr(at, out.find("Bericht:", at) - at);
    };
    EXPECT_FALSE(verdict(bare.out).empty()) << bare.out;
    EXPECT_EQ(verdict(bare.out), verdict(placed.out));
    EXPECT_EQ(bare.code, placed.code);

    const test_support::HostProcessRun again = test_support::RunHostProcess({"calc", (dir_ / "ohne.vkx").string()});
    EXPECT_EQ(Count(again.out, "Nachweispunkte des Systems"), 0u) << again.out;
    EXPECT_EQ(verdict(again.out), verdict(bare.out));
}

// The headline "Kranbahn: max. Ausnutzung" is the largest value that the
// lines below it print: the checks' utilisations and the interaction of
// EN 1993-1-9 (8.3).
TEST(CraneHeadline, NamesTheLargestValuePrinted) {
    struct Case {
        double runway, check, inter;
        const char* headline;
    } const cases[] = {
        {1.212, 1.212, 1.779, "Kranbahn: max. Ausnutzung 1.779 - nicht erfüllt"},
        {0.4, 0.4, 0.6, "Kranbahn: max. Ausnutzung 0.600 - erfüllt"},
        {0.8, 0.8, 0.6, "Kranbahn: max. Ausnutzung 0.800 - erfüllt"},
        {0.5, 0.9, 0.0, "Kranbahn: max. Ausnutzung 0.900 - erfüllt"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.headline);
        const ZVDOC d = ZEVUD_CreateDoc(nullptr);
        const ZVELEM root = ZEVUD_GetRootElement(d);
        ZEVUD_SetString(root, "progname", "VADU");
        const ZVELEM r = ZEVUD_AddChildElement(root, "result");
        ZEVUD_SetInt(r, "abbruch", 0);
        ZEVUD_SetDouble(r, "dMaxAusKran", k.runway);
        ZEVUD_SetDouble(r, "dMaxInterKran", k.inter);
        ZEVUD_SetString(r, "kranNachweis_4_name", "Ermüdung");
        ZEVUD_SetDouble(r, "kranNachweis_4_aus", k.check);
        const design_verdict::Verdict v = design_verdict::Read(root);
        ASSERT_FALSE(v.lines.empty());
        EXPECT_EQ(v.lines.front().text, k.headline);
        ZEVUD_CloseDoc(d);
    }
}

// A kernel warning stops the crane run through calc with its reason: the
// imperfection's reference node at a support (the span's end, deflection 0) is
// replaced by the kernel. The console names why the run stopped and the
// warning once, and the run ends with exit 1 (nothing calculated).
TEST_F(CraneInputRules, KernelWarningStopsTheRunWithItsReason) {
    const Calculated c = CalculatePosition(dir_, "Warnung.vkx", [&](CModuleData& d) {
        MakePlainRunway(d, {4.0}, {0});
        d.m_craneSettings.m_LTBEnabled = 1;
        d.m_craneSettings.m_iMinUtilForLTB = 0;
        d.m_vorvSettings.m_vorvType = 2;
        d.m_vorvSettings.m_ausmitteDirekt = 1;
        d.m_vorvSettings.m_ausmitteKnoten = 1;
        d.m_vorvSettings.m_ausmitteGlobal = 1.0;
    });
    EXPECT_EQ(c.code, 1) << c.out;
    EXPECT_NE(c.out.find("Die Berechnung wurde angehalten (Tragsicherheit S/V (BDK) - Kranstellung "),
              std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("Der Rechenkern hat Warnungen gemeldet"), std::string::npos) << c.out;
    EXPECT_EQ(Count(c.out, "WARNUNG: im Bezugsknoten result. Verformung = 0!"), 1u) << c.out;
    EXPECT_EQ(c.out.find("Bei der Berechnung sind Fehler aufgetreten"), std::string::npos) << c.out;
}
