// What the crane calculation makes of a runway's input before it runs, as
// `velor2005 calc` meets it: an underslung crane's wheel outside its
// flange is refused by name; and the runway's headline names the largest
// value the run prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crane/tests/runway_host_fixture.h"
#include "module/DesignVerdict.h"

namespace {

using namespace runwayhost;

class CraneInputRules : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override { dir_ = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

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
