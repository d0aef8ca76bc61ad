// The internal-force table of a position calculated by the host program and
// the kernel, against the hand values of the single-span beam.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "module/ModuleData.h"
#include "module/tests/moddata_fixture.h"
#include "support/report_capture.h"

namespace {

namespace fs = std::filesystem;

// The position calculated by the host program in its folder; the test fails
// with its log when the run does not end with 0.
void CalculateByTheHost(const fs::path& file) {
    const fs::path log = file.parent_path() / "host.log";
    const std::string cmd = "'" + (fs::path(RIGEL_BUILD_ROOT) / "bin" / "velor2005").string() + "' calc '" +
                            file.string() + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rtftest::ReadFile(log);
}

// The tables the writer makes of the calculated position, every report
// option on.
template <class Write>
void WriteTablesOf(const fs::path& file, Write write) {
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        d.m_hDoc = doc;
        d.ReadData(doc);
        d.m_rtfOptions.assign(CModuleData::kReportOptions, 1);
        write(d);
        d.RemoveTempSectionFile();
    }
    ZEVUD_CloseDoc(doc);
}

// The column titled `title` in the table's first row, -1 without one.
int Column(const std::vector<rtftest::Row>& rows, const std::string& title) {
    for (size_t c = 0; c < rows[0].cells.size(); ++c)
        if (rows[0].cells[c] == title) return static_cast<int>(c);
    return -1;
}

TEST(MemberResultTables, SingleSpanBeamCalculatedByTheKernel) {
    moddatatest::UseBuildRoot();
    const fs::path dir = moddatatest::Scratch("report_forces");
    const fs::path file = dir / "Einfeldtraeger.vkx";
    fs::copy_file(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Einfeldtraeger.vkx", file);
    ASSERT_NO_FATAL_FAILURE(CalculateByTheHost(file));

    rtftest::Document rtf, stresses;
    int maxCollective = -1;
    ASSERT_NO_FATAL_FAILURE(WriteTablesOf(file, [&](CModuleData& d) {
        rtf = report_test::WriteAndRead(
            [&] { d.WriteRtfInternalForceTable("Gebrauchstauglichkeit\\Extremal\\Schnittgrößen", 70, {-1}); });
        stresses = report_test::WriteAndRead(
            [&] { d.WriteRtfStressTable("Tragsicherheit\\Extremal\\Spannungen", 290, {-1}); });
        maxCollective = d.m_tragSVMaxLK + 1;
    }));
    ASSERT_TRUE(rtf.ok) << rtf.error;
    ASSERT_EQ(rtf.tables.size(), 1u);
    const auto& rows = rtf.tables[0];
    // g = 3 kN/m, q = 4 kN/m over L = 6 m: rows at the supports and at the
    // largest moment in the middle, My = (g + q) L^2 / 8 = 31.5 kNm there;
    // the shear (g + q) L / 2 = 21 kN at the supports.
    ASSERT_EQ(rows.size(), 5u);
    const int my = Column(rows, "My"), vz = Column(rows, "Vz");
    ASSERT_GE(my, 0);
    ASSERT_GE(vz, 0);
    EXPECT_EQ(rows[2].cells[0], "0.00");
    EXPECT_EQ(rows[3].cells[0], "3.00");
    EXPECT_EQ(rows[4].cells[0], "6.00");
    EXPECT_EQ(rows[3].cells[static_cast<size_t>(my)], "31.50");
    EXPECT_TRUE(rows[3].bold[static_cast<size_t>(my)]);
    EXPECT_NEAR(std::fabs(std::stod(rows[2].cells[static_cast<size_t>(vz)])), 21.0, 0.01);

    // The stress table names at its largest utilisation the collective of
    // the largest utilisation of the whole member.
    ASSERT_TRUE(stresses.ok) << stresses.error;
    ASSERT_EQ(stresses.tables.size(), 1u);
    const auto& st = stresses.tables[0];
    ASSERT_GE(st.size(), 3u);
    ASSERT_EQ(st[0].cells.back(), "Aus LK");
    const size_t util = st[0].cells.size() - 2, lk = st[0].cells.size() - 1;
    ASSERT_EQ(st[0].cells[util], "Ausn.");
    size_t best = 2;
    for (size_t r = 2; r < st.size(); ++r)
        if (std::stod(st[r].cells[util]) > std::stod(st[best].cells[util])) best = r;
    EXPECT_EQ(st[best].cells[0], "3.00");
    EXPECT_EQ(st[best].cells[lk], std::to_string(maxCollective));
    EXPECT_TRUE(st[best].bold[lk]);
    fs::remove_all(dir);
}

// An envelope whose maximum and minimum lie close (a permanent load with a
// small variable one, q = 0.03 kN/m beside g = 3 kN/m) is shown with its
// maximum: My = (g + q) L^2 / 8 = 3.03 x 36 / 8 = 13.635 kNm at midspan in
// the serviceability envelope (the table said 13.50, the value of g alone).
TEST(MemberResultTables, AnEnvelopeOfNearlyEqualRowsShowsItsLargerValue) {
    moddatatest::UseBuildRoot();
    const fs::path dir = moddatatest::Scratch("report_close_envelope");
    const fs::path file = dir / "Einfeldtraeger.vkx";
    std::string text = rtftest::ReadFile(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Einfeldtraeger.vkx");
    const std::string q = "desc=\"Nutzlast\" ltype=\"0\" node=\"0\" direction=\"2\" bHasDirection=\"0\" offset=\"0\" "
                          "length=\"6\" ey=\"0\" ez=\"0\" val0=\"4\"";
    const size_t at = text.find(q);
    ASSERT_NE(at, std::string::npos);
    text.replace(at + q.size() - 3, 3, "\"0.03\"");
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    ASSERT_NO_FATAL_FAILURE(CalculateByTheHost(file));
    rtftest::Document rtf;
    ASSERT_NO_FATAL_FAILURE(WriteTablesOf(file, [&](CModuleData& d) {
        rtf = report_test::WriteAndRead(
            [&] { d.WriteRtfInternalForceTable("Gebrauchstauglichkeit\\Extremal\\Schnittgrößen", 70, {-1}); });
    }));
    ASSERT_TRUE(rtf.ok) << rtf.error;
    ASSERT_EQ(rtf.tables.size(), 1u);
    const auto& rows = rtf.tables[0];
    const int my = Column(rows, "My");
    ASSERT_GE(my, 0);
    bool found = false;
    for (const auto& row : rows)
        if (row.cells[0] == "3.00") {
            found = true;
            EXPECT_EQ(row.cells[static_cast<size_t>(my)], "13.64");
        }
    EXPECT_TRUE(found);
    fs::remove_all(dir);
}

}  // namespace
