// Sections built on the fly: handles, the profile and the plate roles.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ferrum/ferrum.h"
#include "platform/zidezaz/zidezaz.h"

namespace {

// A welded I (cm): flanges 30 x 2.5 on their centre lines at z 0 and 62.5,
// web 1.2 thick between them.
struct WeldedI {
    // The handle is made in the member initialiser, so it is already open when the constructor
    // body adds the plates to it.
    int h = FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25);
    WeldedI() {
        // Plates take indices in the order they are added: this flange is plate 0, the next one
        // plate 1, the web plate 2. The role checks in the first test rely on that order.
        FER_hAddLine(h, 0, -15, 0, 15, 0, 2.5, 2.5, 0, 0, 0, 0);
        FER_hAddLine(h, 0, -15, 62.5, 15, 62.5, 2.5, 2.5, 0, 0, 0, 0);
        FER_hAddLine(h, 0, 0, 0, 0, 62.5, 1.2, 1.2, 0, 0, 0, 0);
    }
    // Closing in the destructor lets each test that builds a WeldedI give its handle back.
    ~WeldedI() { FER_hClose(h); }
};

TEST(OnTheFlySection, WeldedIGivesTheSectionLibrarysValuesAndRoles) {
    WeldedI s;
    ASSERT_GT(s.h, 0);
    // A profile exists only after a successful calculation; before that the getter returns 0.
    EXPECT_EQ(FER_hGetProfile(s.h), 0);  // nothing built before the calculation
    ASSERT_EQ(FER_hCalculate(s.h), 0);
    const int pro = FER_hGetProfile(s.h);
    ASSERT_GT(pro, 0);
    SektGqs g{};
    ASSERT_EQ(SEKT_PRO_GetResultGqs(pro, &g), 0);
    // The same plates straight into the section library.
    const int ref = SEKT_PRO_Create();
    SEKT_PRO_AddWLine(ref, zidezaz::MakeWLine(-15, 0, 15, 0, 2.5));
    SEKT_PRO_AddWLine(ref, zidezaz::MakeWLine(-15, 62.5, 15, 62.5, 2.5));
    SEKT_PRO_AddWLine(ref, zidezaz::MakeWLine(0, 0, 0, 62.5, 1.2));
    SektGqs r{};
    ASSERT_EQ(SEKT_PRO_GetResultGqs(ref, &r), 0);
    SEKT_PRO_Delete(ref);
    // DOUBLE_EQ requires the values to match almost exactly, so both paths must produce the same
    // section values from the same plates.
    EXPECT_DOUBLE_EQ(g.A, r.A);
    EXPECT_DOUBLE_EQ(g.Ayy, r.Ayy);
    EXPECT_DOUBLE_EQ(g.Bww, r.Bww);
    // By hand: A = 2 x 30 x 2.5 + 60 x 1.2 (web between the flange faces) = 222 cm².
    EXPECT_NEAR(g.A, 222.0, 0.5);
    // The roles follow the order in which the plates were added; index 3 is past the three plates
    // and gives 0.
    EXPECT_EQ(FER_hGetPlateRole(s.h, 0), 1);
    EXPECT_EQ(FER_hGetPlateRole(s.h, 1), 2);
    EXPECT_EQ(FER_hGetPlateRole(s.h, 2), 3);
    EXPECT_EQ(FER_hGetPlateRole(s.h, 3), 0);
}

TEST(OnTheFlySection, HandleZeroAndClosedHandlesDoNothing) {
    // The array is filled with ones so that the check below can show that a failing get still
    // zeroes the whole buffer.
    double v[FER_H_MAX_ADDITIONAL] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(FER_hAddLine(0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0), -1);
    EXPECT_EQ(FER_hCalculate(0), -1);
    EXPECT_EQ(FER_hSetAdditionalValues(0, v, 3), -1);
    EXPECT_EQ(FER_hGetAdditionalValues(0, v), -1);
    for (double x : v) EXPECT_EQ(x, 0.0);
    EXPECT_EQ(FER_hGetProfile(0), 0);
    FER_VaduLocalInput in{};
    in.F = 100;
    FER_VaduLocalSection out{};
    // It is preset to 5 to show that the refused call still clears its output.
    out.sigmaOz = 5;
    EXPECT_EQ(FER_hCalcVaduLocal(0, &in, &out, 0), -1);
    EXPECT_EQ(out.sigmaOz, 0.0);
    EXPECT_EQ(FER_hClose(0), -1);

    // The count is taken relative to this baseline, so handles still open elsewhere do not matter.
    const int open = FER_hOpenCount();
    int h = FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25);
    EXPECT_EQ(FER_hClose(h), 0);
    EXPECT_EQ(FER_hClose(h), -1);  // twice: harmless
    EXPECT_EQ(FER_hAddLine(h, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0), -1);
    EXPECT_EQ(FER_hOpenCount(), open);
    // The slot used again: the old handle still names nothing.
    const int h2 = FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25);
    EXPECT_NE(h2, h);
    EXPECT_EQ(FER_hClose(h), -1);
    EXPECT_EQ(FER_hOpenCount(), open + 1);
    FER_hClose(h2);
}

TEST(OnTheFlySection, ClosingNeverTouchesACtCheckHandleOfTheSameNumber) {
    const int pro = SEKT_PRO_Create();
    SEKT_PRO_AddWLine(pro, zidezaz::MakeWLine(-15, 0, 15, 0, 2.5));
    SEKT_PRO_AddWLine(pro, zidezaz::MakeWLine(-15, 62.5, 15, 62.5, 2.5));
    SEKT_PRO_AddWLine(pro, zidezaz::MakeWLine(0, 0, 0, 62.5, 1.2));
    const int ct = FER_iStart(pro, "EC", 0, 1.0, 1.0, 1.0);
    ASSERT_GT(ct, 0);
    // The check-handle family has its own numbers, so this close is refused and ct stays open; the
    // elastic calculation below confirms that.
    EXPECT_EQ(FER_hClose(ct), -1);  // not a section of this family
    auto r = std::make_unique<FER_CtResult>();
    const double forces[8] = {0, 0, 0, 0, 100.0, 0, 0, 0};
    EXPECT_GE(FER_iCalcElastic(ct, 235.0, forces, 0, r.get()), 1);  // still open
    EXPECT_EQ(FER_iClose(ct), 0);
    SEKT_PRO_Delete(pro);
}

TEST(OnTheFlySection, AdditionalValuesKeptUntilSetAgain) {
    WeldedI s;
    double v[FER_H_MAX_ADDITIONAL];
    // A new section starts with E 210000, G 81000 and length 0.
    ASSERT_EQ(FER_hGetAdditionalValues(s.h, v), 0);
    EXPECT_EQ(v[0], 210000.0);  // E
    EXPECT_EQ(v[1], 81000.0);   // G
    EXPECT_EQ(v[2], 0.0);       // length
    const double twelve[12] = {200000, 80000, 2.5, 1, 3, 4, 5, 6, 7, 8, 9, 10};
    // The setter returns how many values it stored: eleven of the twelve.
    EXPECT_EQ(FER_hSetAdditionalValues(s.h, twelve, 12), 11);  // at most eleven
    // The calculation in between must leave the stored values unchanged.
    FER_hCalculate(s.h);
    ASSERT_EQ(FER_hGetAdditionalValues(s.h, v), 0);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(v[i], twelve[i]);
    const double three[3] = {210000, 81000, 1.5};
    // A shorter set replaces the whole array, so the values after the third read 0 again.
    EXPECT_EQ(FER_hSetAdditionalValues(s.h, three, 3), 3);
    ASSERT_EQ(FER_hGetAdditionalValues(s.h, v), 0);
    EXPECT_EQ(v[2], 1.5);
    EXPECT_EQ(v[3], 0.0);
}

TEST(OnTheFlySection, SectionWithoutAreaIsNotCalculated) {
    // No plates are added, so there is no area: the calculation fails and no profile is made.
    const int h = FER_hStartOnTheFly("EC", 2, 1.0, 1.1, 1.25);
    EXPECT_EQ(FER_hCalculate(h), -1);
    EXPECT_EQ(FER_hGetProfile(h), 0);
    FER_hClose(h);
}

}  // namespace
