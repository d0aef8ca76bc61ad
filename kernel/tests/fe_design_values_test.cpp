// The design values the analyses and the stress check take: each element's
// stresses against the yield strength and partial factor of its own
// section, and under DIN 18800 the design stiffness E·I/γM in the buckling
// and second-order analyses (the serviceability analysis and EC3 keep the
// characteristic stiffness). Checked against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/ModelRecord.h"
#include "kernel/fe/FeSolver.h"
#include "testsupport/ipe300.h"
#include "testsupport/member_builder.h"

using namespace tovik;
using namespace tovik::fe;

namespace {

using ipe300::EIw;
using ipe300::EIy;
using ipe300::EIz;
using ipe300::GIT;
using test_member::Fork;
using test_member::Member;

constexpr double kPi = 3.14159265358979323846;
constexpr double kWy = 8356.0 / 15.0;  // IPE 300, cm³

// An IPE 300 with one stress point at the top fibre (σ = My / Wy) whose
// elements from `split` on are of another grade.
class GradedSections : public ipe300::Sections {
public:
    int32_t split = 0;
    FeMaterial first, second;
    std::vector<FeStressPoint> StressPoints(int32_t) const override {
        FeStressPoint p;
        p.sMy = 1.0 / kWy;
        return {p};
    }
    FeMaterial Material() const override { return first; }
    FeMaterial MaterialAt(int32_t e) const override { return e < split ? first : second; }
};

FeMaterial Grade(double fyKnCm2) {
    FeMaterial m;
    m.fy = fyKnCm2;
    m.gammaM = 1.1;
    m.sigmaVLimit = fyKnCm2;
    return m;
}

// Two spans of 5 m under q = 10 kN/m: the support moment is qL²/8 =
// 31.25 kNm, σ = 3125 / 557.07 = 5.610 kN/cm² on either side of the middle
// support. Field 1 in S355, field 2 in S235 (DIN EN 1993-1-1 6.2.1(5) with
// each element's own fy and γM0 = 1.1): the end of field 1 is utilised
// σ / (35.5 / 1.1) = 0.1738, the start of field 2 σ / (23.5 / 1.1) = 0.2626.
TEST(FeDesignValues, EachElementIsCheckedWithTheGradeOfItsOwnSection) {
    struct Case {
        const char* name;
        double fy1, fy2;  // kN/cm²
    } cases[] = {{"S355 | S235", 35.5, 23.5}, {"S235 | S355", 23.5, 35.5}, {"S235 | S235", 23.5, 23.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Member b;
        b.Spans({5, 5}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Support(2, Fork(false)).Line(0, 10, 0, 10);
        ASSERT_EQ(b.Prepare(), 0);
        GradedSections graded;
        graded.split = b.Node(5.0);  // the first element of field 2
        graded.first = Grade(c.fy1);
        graded.second = Grade(c.fy2);
        State(*b.run).sections = &graded;
        State(*b.run).ModelChanged();
        ASSERT_EQ(RechneDltr3D(*b.run, kFirstOrder, 0), 0);
        const std::vector<double>& s = b.Service().stresses;
        const size_t before = static_cast<size_t>(10 * (graded.split - 1) + 5 + 4);  // end of field 1
        const size_t after = static_cast<size_t>(10 * graded.split + 4);            // start of field 2
        const double sigma = 10.0 * 25.0 / 8.0 * 100.0 / kWy;
        EXPECT_NEAR(s.at(before), sigma / (c.fy1 / 1.1), 1e-4 * sigma);
        EXPECT_NEAR(s.at(after), sigma / (c.fy2 / 1.1), 1e-4 * sigma);
    }
}

// Critical factors under a unit load: the closed forms with the
// characteristic stiffness for EC3, divided by γM = 1.1 for DIN 18800
// (DIN 18800-2 El. 117: bending, torsion and warping stiffness alike, so
// the critical factor of every mode falls by the same 1.1), code 1 of older
// files as DIN; a crane runway keeps the characteristic stiffness.
TEST(FeDesignValues, DinTakesTheDesignStiffnessInTheBucklingAnalysis) {
    const double NcrZ = kPi * kPi * EIz / 36.0;
    const double Mcr = kPi / 6 * std::sqrt(EIz * GIT * (1 + kPi * kPi * EIw / (36 * GIT)));
    struct Code {
        const char* name;
        int32_t norm, vadu;
        double divisor;
    } codes[] = {{"EC3 NA (DE)", 31, 0, 1.0}, {"EC3", 8, 0, 1.0},       {"DIN 18800", 7, 0, 1.1},
                 {"DIN 18800, older file", 1, 0, 1.1}, {"crane runway", 7, 1, 1.0}};
    for (const Code& code : codes) {
        SCOPED_TRACE(code.name);
        Member column;
        column.run->reader.NormNr = code.norm;
        column.run->reader.bVadu = code.vadu;
        column.Spans({6}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Point(6, -1, 0, 0);
        ASSERT_EQ(column.Analyse(kBuckling), 0);
        EXPECT_NEAR(column.Ult().eigenValues[0], NcrZ / code.divisor, 1e-4 * NcrZ);

        Member beam;
        beam.run->reader.NormNr = code.norm;
        beam.run->reader.bVadu = code.vadu;
        beam.Spans({6}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Moment(0, 0, 1, 0).Moment(6, 0, -1, 0);
        ASSERT_EQ(beam.Analyse(kBuckling), 0);
        EXPECT_NEAR(std::fabs(beam.Ult().eigenValues[0]), Mcr / code.divisor, 5e-4 * Mcr);
    }
}

// Under DIN 18800 the design stiffness takes the γM the member's sections
// are checked with (the material store's gamma_m1 of the grade): a grade of
// the user's own with γM = 1.25 gives the pinned column (6 m, N = 1 kN)
// alpha_cr = pi² E·Iz / (L² N) / 1.25, not / 1.1; of two fields' grades the
// larger governs, and never less than the 1.1 of DIN 18800-1 El. 720. EC3
// and the crane runway keep the characteristic stiffness whatever the grade.
TEST(FeDesignValues, DinDesignStiffnessTakesTheGradesPartialFactor) {
    const double NcrZ = kPi * kPi * EIz / 36.0;
    struct Case {
        const char* name;
        int32_t norm, vadu;
        std::vector<double> gammaM;  // per field's section (the store's gamma_m1)
        double divisor;
    } cases[] = {
        {"DIN, user grade 1.25", 7, 0, {1.25}, 1.25},
        {"DIN, older file, user grade 1.25", 1, 0, {1.25}, 1.25},
        {"DIN, grades 1.1 and 1.3", 7, 0, {1.1, 1.3}, 1.3},
        {"DIN, grade 1.0: not below 1.1", 7, 0, {1.0}, 1.1},
        {"EC3 NA (DE), grade 1.25", 31, 0, {1.25}, 1.0},
        {"crane runway, grade 1.25", 7, 1, {1.25}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Member column;
        column.run->reader.NormNr = c.norm;
        column.run->reader.bVadu = c.vadu;
        std::vector<double> lengths(c.gammaM.size(), 6.0 / static_cast<double>(c.gammaM.size()));
        column.Spans(lengths, 10).Support(0, Fork(true));
        for (size_t f = 0; f < c.gammaM.size(); ++f) {
            column.m.Feld_QsA[f] = column.m.Feld_QsE[f] = static_cast<int32_t>(f + 1);
            column.run->materials.fyk.push_back(235.0);
            column.run->materials.gamma_m1.push_back(c.gammaM[f]);
        }
        column.m.nQs = static_cast<int32_t>(c.gammaM.size());
        column.Support(static_cast<int32_t>(c.gammaM.size()), Fork(false)).Point(6, -1, 0, 0);
        ASSERT_EQ(column.Analyse(kBuckling), 0);
        EXPECT_NEAR(column.Ult().eigenValues[0], NcrZ / c.divisor, 1e-4 * NcrZ);
    }
}

// The serviceability analysis of a DIN member keeps E·I: 5qL⁴/(384 E·I).
// The second-order analysis of the same member with E·I/1.1: a column
// under N = NcrZ,d / 2 with a lateral line load amplifies the first-order
// deflection by 1 / (1 - N/Ncr,d) = 2 against the first-order deflection
// with E·I/1.1, i.e. 2.2 times that with E·I.
TEST(FeDesignValues, DinKeepsTheCharacteristicStiffnessForServiceability) {
    Member b;
    b.run->reader.NormNr = 7;
    b.Spans({6}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Line(0, 6, 0, 10);
    ASSERT_EQ(b.Analyse(kFirstOrder), 0);
    const double w = 5 * 10 * std::pow(6.0, 4) / (384 * EIy);
    EXPECT_NEAR(b.Disp(b.Service(), 3, kW), w, 1e-4 * w);

    // N = NcrZ / 2.2 = half the design critical load NcrZ / 1.1.
    const double NcrZ = kPi * kPi * EIz / 36.0;
    Member c;
    c.run->reader.NormNr = 7;
    c.m.vorvType = 1;  // bow with zero amplitude: no imperfection
    c.Spans({6}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Point(6, -NcrZ / 2.2, 0, 0).Line(0, 6, 1, 0);
    ASSERT_EQ(c.Ultimate(), 0);
    EXPECT_NEAR(c.Ult().eigenValues[0], 2.0, 2e-3);
    // Lateral first-order deflection 5 py L⁴ / (384 E·Iz / 1.1), times about
    // 1 / (1 - 1/2) (the sine series' first term; 0.2 % off for a uniform load).
    const double v1 = 5 * 1.0 * std::pow(6.0, 4) / (384 * EIz / 1.1);
    EXPECT_NEAR(std::fabs(c.Disp(c.Ult(), 3, kV)), 2.0 * v1, 0.005 * 2.0 * v1);
}

}  // namespace
