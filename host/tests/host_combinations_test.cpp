// The combinations of a member position through the host program: a load
// whose action does not exist refuses the calculation with its row named, and
// the serviceability combination chosen in the position ("gebrNachweis") is
// the one the deflections are checked with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "host/Host.h"
#include "host/tests/host_run.h"
#include "host/tests/host_scratch.h"
#include "testsupport/host_calc.h"
#include "platform/winsys/winsys.h"

namespace fs = std::filesystem;

namespace {

using host_test::HostRun;
using host_test::ReadAll;
using host_test::Replaced;
using host_test::RunHost;

class HostCombinations : public test_support::HostCalcTest {
protected:
    void SetUp() override {
        SetUpScratch("host_combinations", false);
        keepWhenFailed_ = false;
        example_ = ReadAll(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Einfeldtraeger.vkx");
        ASSERT_FALSE(example_.empty());
    }
    // Single span 6 m, IPE 300, S235; load 1 "Eigengewicht und Ausbau" g = 3 kN/m
    // in action 1 (permanent), load 2 "Nutzlast" q = 4 kN/m in action 2
    // (imposed load category A, DIN EN 1990/NA); deflection limit L/300.
    std::string example_;
};

TEST_F(HostCombinations, LoadOfAnUndefinedActionIsRefusedWithItsRow) {
    // The imposed load points to a third action of two: it would be left out
    // of every combination. The reader refuses it with its row and the action
    // before any other check, and never moves it into another action.
    winsys::ScopedRecordingSink sink;
    const fs::path file = dir_ / "Pos.vkx";
    const std::string before = Replaced(example_, "<load_1 lc=\"2\"", "<load_1 lc=\"3\"");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
    const HostRun r = RunHost({"calc", file.string()});
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    std::string all = r.out + r.err;
    for (const winsys::Message& m : sink.messages) all += m.caption + ": " + m.text + "\n";
    EXPECT_NE(all.find("Last 2, Einwirkung: '3' - Einwirkung 3 ist im Dokument nicht vorhanden; die Last wird "
                       "keiner anderen Einwirkung zugeordnet"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("alle Nachweise erfüllt"), std::string::npos) << all;
    EXPECT_EQ(ReadAll(file), before);
}

// The largest deflection utilisation of the calculated position.
double MaxDeflectionUtilisation(const fs::path& file) {
    const std::string text = ReadAll(file);
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("dMaxAusGebr=\"([^\"]*)\""))) return -1.0;
    return std::stod(m[1].str());
}

TEST_F(HostCombinations, DeflectionIsCheckedWithTheChosenServiceabilityCombination) {
    // Hand values: simply supported span, uniform load p:
    //   w = 5 p L^4 / (384 E I)
    //   IPE 300: I = 8356 cm^4; E = 210000 N/mm^2
    //   E I = 210000e3 kN/m^2 * 8356e-8 m^4 = 17547.6 kNm^2
    //   L = 6 m: L^4 = 1296 m^4; limit L/300 = 20 mm
    // DIN EN 1990 6.5.3 (2) with DIN EN 1990/NA Table NA.A.1.1, category A:
    // psi1 = 0.5, psi2 = 0.3.
    //   characteristic   a) g + q         = 3 + 4       = 7.0 kN/m
    //   frequent         b) g + psi1 q    = 3 + 0.5 * 4 = 5.0 kN/m
    //   quasi-permanent  c) g + psi2 q    = 3 + 0.3 * 4 = 4.2 kN/m
    const double EI = 210000e3 * 8356e-8;
    const double L = 6.0;
    auto utilisation = [&](double p) { return 5.0 * p * std::pow(L, 4) / (384.0 * EI) / (L / 300.0); };
    struct Case {
        int kind;
        double p;
    } cases[] = {{0, 7.0}, {1, 5.0}, {2, 4.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const fs::path file = dir_ / ("Pos" + std::to_string(c.kind) + ".vkx");
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << Replaced(example_, "gebrNachweis=\"0\"", "gebrNachweis=\"" + std::to_string(c.kind) + "\"");
        const HostRun r = RunHost({"calc", file.string()});
        ASSERT_EQ(r.code, host::ExitOk) << r.out << r.err;
        // 0.3366, 0.2404, 0.2020; the kernel's member of 10 elements gives
        // the midspan deflection of the beam theory within 0.5 %.
        const double expected = utilisation(c.p);
        EXPECT_NEAR(MaxDeflectionUtilisation(file), expected, 0.005 * expected);
        // Only the combinations of the chosen kind are made.
        const std::string text = ReadAll(file);
        const char* types[] = {"art=\"Ed,rare\"", "art=\"Ed,frequ\"", "art=\"Ed,perm\""};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(text.find(types[k]) != std::string::npos, k == c.kind) << types[k];
    }
}

}  // namespace
