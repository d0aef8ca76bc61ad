// Section database of the run, grade tables, design strengths, profile keys
// and the profile per element end.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/section/SectionCache.h"
#include "kernel/tests/section_fixture.h"
#include "platform/winsys/winsys.h"

namespace {

using namespace tovik::section;
using section_test::MakeRun;
using section_test::PlateI;
using section_test::SectionFile;
using section_test::SetSection;

struct StrengthCase {
    double f, gamma, fd, fw;
};
class DesignStrengths : public ::testing::TestWithParam<StrengthCase> {};
TEST_P(DesignStrengths, WeldStrengthSwitchesAboveThirty) {
    const auto c = GetParam();
    double fd = 0, taud = 0, fw = 0;
    EXPECT_EQ(CalcDesignStrengths(c.f, c.gamma, fd, taud, fw), 0);
    EXPECT_NEAR(fd, c.fd, 1e-12);
    EXPECT_NEAR(taud, c.fd / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(fw, c.fw, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(Boundaries, DesignStrengths,
                         ::testing::Values(StrengthCase{30.0, 1.0, 30.0, 28.5}, StrengthCase{30.01, 1.0, 30.01, 24.008},
                                           StrengthCase{33.0, 1.1, 30.0, 28.5}, StrengthCase{23.5, 1.1, 23.5 / 1.1, 0.95 * 23.5 / 1.1}));

TEST(SteelGrades, TablesAndSelectors) {
    SteelRecord a, b;
    GetSteelGradeValues(a, 3, 2);
    GetSteelGradeValues(b, 4, 2);
    EXPECT_EQ(a.name, "FeE460");
    EXPECT_EQ(b.name, "FeE460");
    EXPECT_DOUBLE_EQ(a.fyk, b.fyk);
    EXPECT_DOUBLE_EQ(a.fuk, b.fuk);
    EXPECT_DOUBLE_EQ(a.fykt, 21.5);
    EXPECT_DOUBLE_EQ(b.fykt, 32.5);
    SteelRecord c;
    GetSteelGradeValues(c, 4, 0);
    EXPECT_EQ(c.name, "St52-3");
    EXPECT_DOUBLE_EQ(c.fyk, 36.0);
    EXPECT_DOUBLE_EQ(c.E, 21000.0);
    EXPECT_DOUBLE_EQ(c.G, 8100.0);
    SteelRecord d;
    d.fyk = 99;
    GetSteelGradeValues(d, 2, 7);  // unknown table: only the index changes
    EXPECT_EQ(d.index, 2);
    EXPECT_DOUBLE_EQ(d.fyk, 99);
}

TEST(ProfileKeys, PrismaticAndTapered) {
    EXPECT_EQ(MakeProfileKey("IPE 300", "ipe 300", 0.37, 0.0, 0), "IPE 300_0.00_0");
    EXPECT_EQ(MakeProfileKey("IPE 300", "IPE 300", 0.0, 30.0, 2), "IPE 300_30.00_2");
    EXPECT_EQ(MakeProfileKey("PS1A", "PS1E", 0.004, 12.3456, 1), "PS1A_PS1E_0.00_12.346_1");
    EXPECT_EQ(MakeProfileKey("PS1A", "PS1E", 0.996, 0.0, 0), "PS1A_PS1E_1.00_0.000_0");
}

class SectionRun : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = std::make_unique<SectionFile>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        file_->Add("I400", PlateI(20, 1.5, 20, 1.5, 40, 0.8));
        file_->Add("I600", PlateI(20, 1.5, 20, 1.5, 60, 0.8));
        file_->Add("T", {zidezaz::MakeWLine(-10, 0, 10, 0, 1.0), zidezaz::MakeWLine(0, 0, 0, 10, 1.0)});
        // A channel opening to +y (web at y = 0, flanges towards +y).
        file_->Add("U", {zidezaz::MakeWLine(0, -10, 0, 10, 0.8), zidezaz::MakeWLine(0, -10, 7, -10, 1.0),
                         zidezaz::MakeWLine(0, 10, 7, 10, 1.0)});
        file_->Save();
        run_ = MakeRun({4.0, 6.0}, 4);
        run_->cdltr.QsDatei = file_->path();
        SetSection(*run_, 1, "I400");
    }
    std::unique_ptr<SectionFile> file_;
    std::unique_ptr<tovik::RunState> run_;
};

TEST_F(SectionRun, OpeningTwiceClosesTheFirstAndClosingTwiceIsHarmless) {
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    const int first = run_->cdltr.m_IndDBS;
    ASSERT_GE(first, 0);
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    EXPECT_GE(run_->cdltr.m_IndDBS, 0);
    EXPECT_NE(run_->cdltr.m_IndDBS, first);
    EXPECT_EQ(SEKT_DB_Close(first), -1);  // already closed
    EXPECT_EQ(OpenSectionDatabase(*run_, -1), 0);
    EXPECT_EQ(run_->cdltr.m_IndDBS, -1);
    EXPECT_EQ(OpenSectionDatabase(*run_, -1), 0);
    EXPECT_EQ(OpenSectionDatabase(*run_, 7), 0);
    EXPECT_EQ(run_->cdltr.m_IndDBS, -1);
}

TEST_F(SectionRun, EmptyFileNameIsRefusedWithAMessage) {
    winsys::ScopedRecordingSink sink;
    run_->cdltr.QsDatei.clear();
    EXPECT_EQ(OpenSectionDatabase(*run_, 1), -1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "NAME nicht zulässig-><-");
    EXPECT_EQ(run_->cdltr.m_IndDBS, -1);
}

TEST_F(SectionRun, PrismaticFieldsShareOneProfile) {
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    EXPECT_EQ(c.SetzeQuer(), 0);
    const int32_t h = c.ElementEndProfile(0);
    ASSERT_GT(h, 0);
    for (const auto& [key, handle] : c.ElementEndMap()) EXPECT_EQ(handle, h) << key;
    EXPECT_EQ(c.ElementEndMap().size(), 16u);
    EXPECT_EQ(c.ProfileCount(), 1u);
    int32_t again = 0;
    EXPECT_EQ(c.GetOrCreateProfile(run_->cdltr.m_IndDBS, "I400", "i400", 0.3, 0.0, 0, again), 0);
    EXPECT_EQ(again, h);
    int32_t found = 0;
    EXPECT_NE(c.FindProfile(found, "I400", "I400", 0.0, 0.0, 0), 0);
    EXPECT_EQ(found, h);
    // After the database is closed, the element ends still answer.
    OpenSectionDatabase(*run_, -1);
    EXPECT_EQ(c.ElementEndProfile(5), h);
    EXPECT_GT(c.AtElementEnd(3, 1).A, 0.0);
    EXPECT_EQ(c.ElementEndProfile(999), -1);
    EXPECT_EQ(c.FindProfile(found, "I600", "I600", 0.0, 0.0, 0), 0);
    EXPECT_EQ(found, -1);
}

TEST_F(SectionRun, TaperedFieldInterpolatesWallLines) {
    SetSection(*run_, 2, "I400");
    SetSection(*run_, 3, "I600");
    run_->cdltr.Feld_QsA[1] = 2;
    run_->cdltr.Feld_QsE[1] = 3;
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    EXPECT_EQ(c.SetzeQuer(), 0);
    // Field 2 (6 m, 4 elements): start section of its first element at t
    // just above 0, end section of its last element just below 1.
    const int32_t first = c.ElementEndProfile(2 * 4), last = c.ElementEndProfile(2 * 7 + 1);
    SektTqs a{}, b{};
    SEKT_PRO_GetResultTqs(first, 0, &a);
    SEKT_PRO_GetResultTqs(last, 0, &b);
    EXPECT_NEAR(a.zma - a.zmi, 40 + 1.5, 1e-9);
    EXPECT_NEAR(b.zma - b.zmi, 60 + 1.5, 1e-9);
    // Element ends that meet share the profile.
    EXPECT_EQ(c.ElementEndProfile(2 * 4 + 1), c.ElementEndProfile(2 * 5));
    // Half way: height 50.
    const int32_t mid = c.ElementEndProfile(2 * 6);
    SektTqs m{};
    SEKT_PRO_GetResultTqs(mid, 0, &m);
    EXPECT_NEAR(m.zma - m.zmi, 50 + 1.5, 1e-6);
    // Centroid at the origin.
    EXPECT_NEAR(m.y0, 0.0, 1e-9);
    EXPECT_NEAR(m.z0, 0.0, 1e-9);
    // Different sections meet at the field boundary: each element sees its own.
    EXPECT_NEAR(c.AtElementEnd(3, 1).hz, 0.415, 1e-9);
    EXPECT_NEAR(c.AtElementEnd(4, 0).hz, 0.415, 1e-4);
}

TEST_F(SectionRun, RotationAndMirrorApplyToPrismaticProfiles) {
    // A tee mirrored about y (z negated) and turned by 90 degrees.
    SetSection(*run_, 1, "T", 90.0f, 1);
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    const int32_t h = c.GetSectionAtX(1, 0.5);
    ASSERT_GT(h, 0);
    SektWLine w{};
    SEKT_PRO_GetWLine(h, 1, &w);  // the stem, (0,0)-(0,10) before
    // Mirrored: (0,0)-(0,-10); turned by 90 degrees: (0,0)-(10,0); then
    // centred: the stem lies along y.
    EXPECT_NEAR(std::fabs(w.za - w.ze), 0.0, 1e-9);
    EXPECT_NEAR(w.ye - w.ya, 10.0, 1e-9);
    int32_t plain = 0;
    c.GetOrCreateProfile(run_->cdltr.m_IndDBS, "T", "T", 0.0, 0.0, 0, plain);
    EXPECT_NE(plain, h);
    SektGqs gr{}, gp{};
    SEKT_PRO_GetResultGqs(h, &gr);
    SEKT_PRO_GetResultGqs(plain, &gp);
    EXPECT_NEAR(gr.Ayy, gp.Azz, 1e-9 * gp.Azz);
    EXPECT_NEAR(gr.Azz, gp.Ayy, 1e-9 * gp.Ayy);
}

// The mirror codes as the position's flags give them: 1 ("bMirrorY") mirrors
// at the y axis (z negated), 2 ("bMirrorZ") at the z axis (y negated), 3 both
// (a half turn). A channel opening to +y keeps its picture under code 1 (it is
// symmetric about y) and opens to -y under 2 and 3; its shear centre lies
// behind the web, on the side away from the flanges, and its flange tips on
// the side it opens to.
TEST_F(SectionRun, MirrorCodesOfAChannel) {
    const struct {
        int32_t code;
        double opens;  // +1: flanges towards +y
    } cases[] = {{0, 1}, {1, 1}, {2, -1}, {3, -1}};
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        int32_t h = -1;
        ASSERT_EQ(c.GetOrCreateProfile(run_->cdltr.m_IndDBS, "U", "U", 0.0, 0.0, k.code, h), 0);
        SektGqs g{};
        ASSERT_EQ(SEKT_PRO_GetResultGqs(h, &g), 0);
        // Centred on its centroid: the web lies at -y0 of the stored channel,
        // the flange tips 7 cm from it towards the side it opens to.
        SektWLine top{};
        SEKT_PRO_GetWLine(h, 1, &top);
        EXPECT_NEAR((top.ye - top.ya) * k.opens, 7.0, 1e-9);
        EXPECT_LT(g.ym * k.opens, 0.0);
        // Iyz stays 0 and the flange that was at the top stays at the top
        // unless z is negated.
        EXPECT_NEAR(g.Ayz, 0.0, 1e-9 * g.Ayy);
        EXPECT_NEAR(top.za, (k.code == 1 || k.code == 3) ? 10.0 : -10.0, 1e-9);
    }
}

TEST_F(SectionRun, UnknownSectionIsReportedNotUsed) {
    SetSection(*run_, 1, "XYZ");
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    EXPECT_EQ(c.GetSectionAtX(1, 0.0), -1);
    EXPECT_NE(c.SetzeQuer(), 0);
    EXPECT_TRUE(run_->stopped);
    EXPECT_EQ(c.ElementEndProfile(0), -1);
    EXPECT_EQ(c.AtElementEnd(0, 0).A, 0.0);
    EXPECT_GE(run_->ErrorCount, 1);
}

TEST_F(SectionRun, ScratchProfileOfTheReportIsNotSaved) {
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    const auto before = std::filesystem::last_write_time(file_->path());
    const auto size = std::filesystem::file_size(file_->path());
    SectionCache& c = Sections(*run_);
    int32_t h = -1;
    EXPECT_EQ(c.CheckSectionSimilarity(run_->cdltr.m_IndDBS, "I400", "I400", 0.0, 30.0, 2, h), 0);
    EXPECT_GT(h, 0);
    const int probe = SEKT_PRO_Create();
    EXPECT_GE(SEKT_DB_GetProject(run_->cdltr.m_IndDBS, "\\YYY", probe), 0);
    SEKT_PRO_Delete(probe);
    EXPECT_EQ(std::filesystem::last_write_time(file_->path()), before);
    EXPECT_EQ(std::filesystem::file_size(file_->path()), size);
    winsys::ScopedRecordingSink sink;
    EXPECT_EQ(c.CheckSectionSimilarity(run_->cdltr.m_IndDBS, "I400", "T", 0.0, 0.0, 0, h), -1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Querschnitte I400 und T sind nicht aehnlich !");
}

}  // namespace

namespace {

TEST_F(SectionRun, FieldBoundaryBelongsToTheEarlierField) {
    SetSection(*run_, 2, "I600");
    run_->cdltr.Feld_QsA[1] = 2;
    run_->cdltr.Feld_QsE[1] = 2;
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    const int32_t atBoundary = c.GetSectionAtX(1, 4.0);
    const int32_t inFirst = c.GetSectionAtX(1, 1.0);
    const int32_t inSecond = c.GetSectionAtX(2, 0.5);  // 0.5 m behind input node 1
    EXPECT_EQ(atBoundary, inFirst);
    EXPECT_NE(inSecond, inFirst);
    // Beyond the end: the last field.
    EXPECT_EQ(c.GetSectionAtX(1, 99.0), inSecond);
    EXPECT_NEAR(c.AtInputNode(2, 0.5).hz, 0.615, 1e-9);
    EXPECT_NEAR(c.AtInputNode(1, 4.0).hz, 0.415, 1e-9);
}

TEST_F(SectionRun, AfterClosingNewKeysFailCleanly) {
    SetSection(*run_, 2, "I600");
    run_->cdltr.Feld_QsE[1] = 2;  // tapered second field
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    ASSERT_EQ(c.SetzeQuer(), 0);
    const int32_t known = c.ElementEndProfile(9);
    OpenSectionDatabase(*run_, -1);
    // A position whose key was never built: no profile, no stale handle.
    EXPECT_EQ(c.GetSectionAtX(2, 0.123), -1);
    EXPECT_EQ(c.ElementEndProfile(9), known);
    EXPECT_GT(c.AtElementEnd(4, 1).A, 0.0);
}

TEST_F(SectionRun, SolverSeesEachElementsOwnSection) {
    SetSection(*run_, 2, "I600");
    run_->cdltr.Feld_QsA[1] = 2;
    run_->cdltr.Feld_QsE[1] = 2;
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    ASSERT_EQ(c.SetzeQuer(), 0);
    EXPECT_FALSE(c.Constant());
    // Element 3 ends at the boundary in field 1, element 4 starts there in field 2.
    EXPECT_NEAR(c.AtElementEnd(3, 1).hz, 0.415, 1e-9);
    EXPECT_NEAR(c.AtElementEnd(4, 0).hz, 0.615, 1e-9);
    EXPECT_NEAR(c.AtElementEnd(4, 0).E, 21000.0 * 10000.0, 1e-6);
    EXPECT_EQ(c.StressPoints(4).size(), 90u);
    SetSection(*run_, 2, "I400");
    EXPECT_TRUE(c.Constant());
}

}  // namespace

namespace {

// A haunch runs plate by plate from its start to its end section: sections
// of other plate counts or other plate kinds have nothing between them, and
// the field is refused by name instead of being calculated with its start
// section over the whole length.
TEST_F(SectionRun, HaunchOfSectionsThatDoNotMatchIsRefusedByName) {
    struct Case {
        const char* end;
        const char* says;
    } cases[] = {
        {"T", "Feld 2: Vouten-Profile passen nicht zusammen: 'I400' hat 3 Bleche, 'T' 2"},
        {"I400 Verbindung", "Feld 2: Vouten-Profile passen nicht zusammen: 'I400' und 'I400 Verbindung' haben je 3 "
                            "Bleche, aber nicht von gleicher Art"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        auto file = std::make_unique<SectionFile>(std::string("mismatch_") + (c.end[0] == 'T' ? "t" : "kind"));
        std::vector<SektWLine> linked = PlateI(20, 1.5, 20, 1.5, 40, 0.8);
        linked[2].type = SEKT_WLINE_CONNECTOR;
        file->Add("I400", PlateI(20, 1.5, 20, 1.5, 40, 0.8));
        file->Add("I400 Verbindung", linked);
        file->Add("T", {zidezaz::MakeWLine(-10, 0, 10, 0, 1.0), zidezaz::MakeWLine(0, 0, 0, 10, 1.0)});
        file->Save();
        auto run = MakeRun({4.0, 6.0}, 4);
        run->cdltr.QsDatei = file->path();
        SetSection(*run, 1, "I400");
        SetSection(*run, 2, "I400");
        SetSection(*run, 3, c.end);
        run->cdltr.Feld_QsA[1] = 2;
        run->cdltr.Feld_QsE[1] = 3;
        ASSERT_EQ(OpenSectionDatabase(*run, 1), 0);
        SectionCache& cache = Sections(*run);
        int32_t h = 7;
        EXPECT_EQ(cache.GetOrCreateProfile(run->cdltr.m_IndDBS, "I400", c.end, 0.5, 0.0, 0, h), -3);
        EXPECT_EQ(h, -1);
        // The run stops: no element of the field gets the start section.
        EXPECT_NE(cache.SetzeQuer(), 0);
        EXPECT_TRUE(run->stopped);
        EXPECT_EQ(cache.ElementEndProfile(2 * 4), -1);
        EXPECT_EQ(cache.ElementEndProfile(2 * 7 + 1), -1);
        EXPECT_GT(cache.ElementEndProfile(0), 0);  // the first field is fine
        const std::string err = run->ErrorLines;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Named once, not once per element.
        EXPECT_EQ(err.find("Vouten-Profile"), err.rfind("Vouten-Profile")) << err;
        OpenSectionDatabase(*run, -1);
    }
}

}  // namespace

namespace {

// Along a haunch an element's two ends have different sections; each end's
// stresses are formed with the stress points of its own section.
TEST_F(SectionRun, EachElementEndHasTheStressPointsOfItsOwnSection) {
    SetSection(*run_, 2, "I400");
    SetSection(*run_, 3, "I600");
    run_->cdltr.Feld_QsA[1] = 2;
    run_->cdltr.Feld_QsE[1] = 3;
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    ASSERT_EQ(c.SetzeQuer(), 0);
    // The largest unit stress for My of a list of stress points.
    auto most = [](const std::vector<tovik::fe::FeStressPoint>& pts) {
        double m = 0;
        for (const auto& p : pts) m = std::max(m, std::fabs(p.sMy));
        return m;
    };
    auto prismatic = [&](const char* name) {
        int32_t h = -1;
        EXPECT_EQ(c.GetOrCreateProfile(run_->cdltr.m_IndDBS, name, name, 0.0, 0.0, 0, h), 0);
        return most(c.Values(h).points);
    };
    // The haunch's first element starts with the I400, its last (element 7)
    // ends with the I600: there the stresses are those of the prismatic
    // sections, and the start of element 7 (height 55) lies between them.
    const double i400 = prismatic("I400"), i600 = prismatic("I600");
    EXPECT_NEAR(most(c.StressPointsAtEnd(4, 0)), i400, 1e-9 * i400);
    EXPECT_NEAR(most(c.StressPointsAtEnd(7, 1)), i600, 1e-9 * i600);
    EXPECT_GT(most(c.StressPointsAtEnd(7, 0)), i600 * 1.05);
    EXPECT_LT(most(c.StressPointsAtEnd(7, 0)), i400);
    // A prismatic element has one section at both ends.
    EXPECT_EQ(c.StressPointsAtEnd(1, 0).size(), c.StressPointsAtEnd(1, 1).size());
    EXPECT_DOUBLE_EQ(c.StressPointsAtEnd(1, 0)[0].sMy, c.StressPointsAtEnd(1, 1)[0].sMy);
}

}  // namespace

namespace {

// The angle L 150x75x10 on its centre lines (heel at the origin, long leg
// along z, short leg along y). By hand: A = 21.5 cm², centroid 1.1395 /
// 4.8895 cm from the heel, Iy = 502.78, Iz = 87.62, Iyz = -119.79 cm4 (each
// leg's own t³/12 included). Under bending in any direction the largest
// normal stress lies at a corner of the section's outline: the heel's outer
// corner (-0.5, -0.5) or a leg's tip corners (±0.5, 14.5), (7, ±0.5). The
// check's stress points must reach it; on the plates' faces alone they
// stayed up to 6 % below where the heel governs.
TEST_F(SectionRun, TheLargestNormalStressOfAnAngleIsTakenAtItsCorners) {
    SectionFile file("angle");
    file.Add("L150", {zidezaz::MakeWLine(0, 0, 0, 14.5, 1.0), zidezaz::MakeWLine(0, 0, 7.0, 0, 1.0)});
    file.Save();
    run_->cdltr.QsDatei = file.path();
    SetSection(*run_, 1, "L150");
    ASSERT_EQ(OpenSectionDatabase(*run_, 1), 0);
    SectionCache& c = Sections(*run_);
    int32_t h = -1;
    ASSERT_EQ(c.GetOrCreateProfile(run_->cdltr.m_IndDBS, "L150", "L150", 0.0, 0.0, 0, h), 0);
    const ProfileValues& v = c.Values(h);

    const double A = 21.5, y0 = 7.0 * 3.5 / A, z0 = 14.5 * 7.25 / A;
    const double Iy = 14.5 * 14.5 * 14.5 / 12 + 14.5 * (7.25 - z0) * (7.25 - z0) + 7.0 * z0 * z0 + 7.0 / 12;
    const double Iz = 14.5 * y0 * y0 + 7.0 * 7.0 * 7.0 / 12 + 7.0 * (3.5 - y0) * (3.5 - y0) + 14.5 / 12;
    const double Iyz = 14.5 * (-y0) * (7.25 - z0) + 7.0 * (3.5 - y0) * (-z0);
    ASSERT_NEAR(Iy, 502.78, 0.01);
    ASSERT_NEAR(Iz, 87.62, 0.01);
    ASSERT_NEAR(Iyz, -119.79, 0.01);
    const double det = Iy * Iz - Iyz * Iyz;
    // sigma of unsymmetric bending in the section's own axes.
    auto sigma = [&](double My, double Mz, double y, double z) {
        const double yc = y - y0, zc = z - z0;
        return (My * (zc * Iz - yc * Iyz) + Mz * (zc * Iyz - yc * Iy)) / det;
    };
    const double outline[][2] = {{-0.5, -0.5}, {-0.5, 14.5}, {0.5, 14.5}, {7.0, -0.5}, {7.0, 0.5}};
    double worstBefore = 1.0;
    for (int deg = 0; deg < 360; deg += 5) {
        SCOPED_TRACE(deg);
        const double My = std::cos(deg * M_PI / 180), Mz = std::sin(deg * M_PI / 180);
        double hand = 0;
        for (const auto& p : outline) hand = std::max(hand, std::fabs(sigma(My, Mz, p[0], p[1])));
        double program = 0, faces = 0;
        for (size_t i = 0; i < v.points.size(); ++i) {
            const double s = std::fabs(My * v.points[i].sMy + Mz * v.points[i].sMz);
            program = std::max(program, s);
            if (i < static_cast<size_t>(3 * v.positions)) faces = std::max(faces, s);
        }
        EXPECT_NEAR(program, hand, 1e-6 * hand);
        worstBefore = std::min(worstBefore, faces / hand);
    }
    // The face points alone fall short where the heel governs (the case
    // this guards).
    EXPECT_LT(worstBefore, 0.95);
    // The heel is one point more, of the normal stress only: no shear.
    ASSERT_EQ(v.points.size(), static_cast<size_t>(3 * v.positions) + 1);
    const auto& heel = v.points.back();
    EXPECT_EQ(heel.tMx, 0.0);
    EXPECT_EQ(heel.tVy, 0.0);
    EXPECT_EQ(heel.tVz, 0.0);
    EXPECT_EQ(v.line.back(), -1);
}

}  // namespace
