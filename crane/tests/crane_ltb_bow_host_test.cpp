// The bow of a crane runway's lateral-torsional buckling run against the one
// DIN EN 1993-1-1/NA demands (NDP to 5.3.4 (3), Table NA.2), as `velor2005
// calc` judges it: a run on a smaller bow proves nothing, whatever its
// utilisation, and the verdict says which bow the code asks for and why.
#include <gtest/gtest.h>

#include <string>

#include "crane/tests/runway_host_fixture.h"

namespace {

using namespace runwayhost;

class CraneLtbBow : public RunwayHostTest {
protected:
    // A single span of HEB 300 under the plain crane, the S/V check with its
    // buckling run at every crane position, a bow of `bow` cm affine to the
    // buckling mode.
    Calculated Run(const std::string& name, double span, double bow, bool plastic = false) {
        return CalculatePosition(dir_, name, [&](CModuleData& d) {
            MakePlainRunway(d, {span}, {0});
            d.m_craneSettings.m_LTBEnabled = 1;
            d.m_craneSettings.m_iMinUtilForLTB = 0;
            d.m_craneSettings.m_plasticLTB = plastic ? 1 : 0;
            d.m_vorvSettings.m_vorvType = 2;
            d.m_vorvSettings.m_ausmitteDirekt = 0;
            d.m_vorvSettings.m_ausmitte = bow;
        });
    }
};

const char* const kShort = "Biegedrillknicken: nicht erfüllt - nicht nachgewiesen: die angesetzte Vorverformung von ";

}  // namespace

// HEB 300 (h/b = 1, rolled) over 6 m: Mcr of the wheel loads on the top
// flange is about 900 kNm (uniform moment at the shear centre: 1104 kNm), so
// lambda_LT = sqrt(Wel,y fy / Mcr) = sqrt(1678 cm3 x 23.5 kN/cm2 / 900 kNm)
// = 0.66 lies below 0.7: the annex's bow for the elastic check is L/500 =
// 1.20 cm, not doubled. 1.10 cm is too small, and so is -1.50 cm; 1.20 cm
// suffices.
TEST_F(CraneLtbBow, ABowBelowLOver500IsNoProofOfTheRunway) {
    const Calculated small = Run("klein.vkx", 6.0, 1.1);
    EXPECT_NE(small.out.find(std::string(kShort) + "1.10 cm ist kleiner als 1.20 cm, die EC3 NA (DE), NDP zu 5.3.4 (3), "
                                                   "lambda_LT außerhalb 0.7 .. 1.3 für das längste Feld (L = 6.00 m) "
                                                   "fordert (lambda_LT = 0.6"),
              std::string::npos)
        << small.out;
    EXPECT_NE(small.out.find("Ergebnis: Nachweis nicht erfüllt"), std::string::npos) << small.out;
    EXPECT_NE(small.code, 0) << small.out;

    // A negative amplitude bows the girder against its first-order
    // deflection and relieves it: it is no bow of the code's at all.
    const Calculated negative = Run("negativ.vkx", 6.0, -1.5);
    EXPECT_NE(negative.out.find(std::string(kShort) + "-1.50 cm ist kleiner als 1.20 cm"), std::string::npos)
        << negative.out;
    EXPECT_NE(negative.out.find("Ergebnis: Nachweis nicht erfüllt"), std::string::npos) << negative.out;

    const Calculated enough = Run("genug.vkx", 6.0, 1.2);
    EXPECT_EQ(enough.out.find("Biegedrillknicken: nicht erfüllt"), std::string::npos) << enough.out;
    EXPECT_NE(enough.out.find("Ergebnis: alle Nachweise erfüllt"), std::string::npos) << enough.out;
    EXPECT_EQ(enough.code, 0) << enough.out;
}

// Over 10 m the same girder is slender: Mcr (uniform moment) = pi2 E Iz / L2
// sqrt(Iw / Iz + L2 G It / (pi2 E Iz)) = 1775 kN x 32.3 cm = 573 kNm; the
// wheel loads' moment (C1 up to 1.35) raises it, their place on the top
// flange lowers it again: Mcr between about 570 and 770 kNm, lambda_LT =
// sqrt(394 / Mcr) between 0.72 and 0.83. Inside 0.7 .. 1.3 the annex doubles
// the bow, 2 x L/500 = 4.00 cm: 3.00 cm, more than the single L/500, is not
// enough.
TEST_F(CraneLtbBow, ASlenderGirderNeedsTheDoubledBow) {
    const Calculated c = Run("schlank.vkx", 10.0, 3.0);
    EXPECT_NE(c.out.find(std::string(kShort) + "3.00 cm ist kleiner als 4.00 cm, die EC3 NA (DE), NDP zu 5.3.4 (3), "
                                               "verdoppelt für 0.7 <= lambda_LT <= 1.3 für das längste Feld "
                                               "(L = 10.00 m) fordert (lambda_LT = "),
              std::string::npos)
        << c.out;
    const double lambda = NumberAfter(c.out, "(lambda_LT = ");
    EXPECT_GT(lambda, 0.72) << c.out;
    EXPECT_LT(lambda, 0.83) << c.out;
    EXPECT_NE(c.out.find("Ergebnis: Nachweis nicht erfüllt"), std::string::npos) << c.out;
}

// The elastic-plastic buckling check takes the annex's bows of that method:
// a rolled I-section with h/b <= 2 L/400, 1.00 cm over 4 m (lambda_LT with
// Wpl,y far below 0.7 on so short a span), where the elastic check asks for
// L/500 = 0.80 cm.
TEST_F(CraneLtbBow, TheElasticPlasticCheckTakesItsOwnBow) {
    const Calculated c = Run("plastisch.vkx", 4.0, 0.9, true);
    EXPECT_NE(c.out.find(std::string(kShort) + "0.90 cm ist kleiner als 1.00 cm"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("Ergebnis: Nachweis nicht erfüllt"), std::string::npos) << c.out;
}
