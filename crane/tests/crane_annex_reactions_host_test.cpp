// The support reactions of a runway under the German and the French
// national annex, calculated by the host program (velor2005 calc). The
// reduction of the dynamic factors phi1 to phi4 by 0.1 (not below 1.0) for
// the support reactions is a rule of the German annex (DIN EN 1993-6/NA,
// NCI zu 2.3.1, with DIN EN 1991-3/NA); under the French annex the
// reactions take the full factors, whatever the stored switch says.
#include <gtest/gtest.h>

#include <string>

#include "crane/tests/runway_host_fixture.h"

namespace {

using namespace runwayhost;

class CraneAnnexReactions : public RunwayHostTest {};

}  // namespace

// A single span of 6 m (HEB 300, g = 1.1704 kN/m), one crane of two axles
// 2.5 m apart, Qc = 10 and Qh = 25 kN per axle, phi1 = 1.1 and phi2 = 1.3
// (phi4 = 1.0), the switch "Auflagerreaktionen abmindern(phi-0.1)" set.
// The largest characteristic wheel load is that of group 1, phi1 Qc +
// phi2 Qh = 11 + 32.5 = 43.5 kN; with the factors reduced by 0.1, 1.0 x 10
// + 1.2 x 25 = 40 kN (EN 1991-3 Table 2.2). The crane at A (axles at 0 and
// 2.5 m, influence line (6 - x) / 6): A_max_Az = P (1 + 3.5 / 6) + g 6 / 2.
//   German annex: 40 x 1.58333 + 3.5113 = 66.845 kN
//   French annex: 43.5 x 1.58333 + 3.5113 = 72.386 kN (the full factors)
// The report of the French runway cites no German clause for its reactions.
TEST_F(CraneAnnexReactions, ReductionOfTheDynamicFactorsOnlyUnderTheGermanAnnex) {
    struct Case {
        int country;
        double P;
        bool reduced;
    } const cases[] = {{0, 40.0, true}, {1, 43.5, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.country);
        const Calculated c = CalculatePosition(dir_, "Land.vkx", [&](CModuleData& d) {
            MakePlainRunway(d, {6.0}, {0});
            d.m_info.m_nCountryCode = k.country;
            d.m_craneSettings.m_bDecReactions = 1;
            d.m_cranes[0].m_phi[0].SetValue(1.1);
            d.m_cranes[0].m_phi[1].SetValue(1.3);
        });
        ASSERT_TRUE(c.code == 0 || c.code == 4) << c.out;
        const double hand = k.P * (1.0 + 3.5 / 6.0) + kG * 6.0 / 2.0;
        ASSERT_TRUE(c.exports.count("A_max_Az")) << c.out;
        EXPECT_NEAR(c.exports.at("A_max_Az"), hand, 1e-3 * hand);
        EXPECT_EQ(c.report.find("NCI zu 2.3.1") != std::string::npos, k.reduced) << c.report;
        EXPECT_EQ(c.report.find("φ − 0,1") != std::string::npos, k.reduced);
    }
}
