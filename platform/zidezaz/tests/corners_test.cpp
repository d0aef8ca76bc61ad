// Outer corners of thin-walled sections: where two plates end at one joint,
// the point where their outer faces meet, by hand for each shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/zidezaz/zidezaz.h"

namespace {

SektTqe Plate(double ya, double za, double ye, double ze, double t) {
    SektTqe e{};
    e.ya = ya;
    e.za = za;
    e.ye = ye;
    e.ze = ze;
    e.ta = t;
    e.te = t;
    e.L = std::hypot(ye - ya, ze - za);
    return e;
}

struct Point {
    double y, z;
};

struct CornerCase {
    const char* name;
    std::vector<SektTqe> plates;
    std::vector<Point> corners;  // by hand, in any order
};

TEST(OuterCorners, OfEachShapeByHand) {
    const double s = std::sin(M_PI / 3);  // a leg turned by 120 degrees: (-0.5, s)
    const CornerCase cases[] = {
        // The angle L 150x75x10 on its centre lines, heel at the origin: the
        // heel's outer corner lies t/2 off both legs.
        {"angle", {Plate(0, 0, 0, 14.5, 1.0), Plate(0, 0, 7.0, 0, 1.0)}, {{-0.5, -0.5}}},
        // Legs of 12 and 8 mm: each face lies half its own plate's thickness
        // off the centre line, so the corner is (-0.6, -0.4).
        {"angle of two thicknesses", {Plate(0, 0, 0, 14.5, 1.2), Plate(7.0, 0, 0, 0, 0.8)}, {{-0.6, -0.4}}},
        // A channel (web at y = 0 from z = -10 to 10, flanges to y = 5, web
        // 10 mm, flanges 16 mm): two corners behind the web.
        {"channel",
         {Plate(0, -10, 0, 10, 1.0), Plate(0, -10, 5, -10, 1.6), Plate(0, 10, 5, 10, 1.6)},
         {{-0.5, -10.8}, {-0.5, 10.8}}},
        // A box 20 x 10 of 1 cm walls: four corners.
        {"box",
         {Plate(0, 0, 20, 0, 1), Plate(20, 0, 20, 10, 1), Plate(20, 10, 0, 10, 1), Plate(0, 10, 0, 0, 1)},
         {{-0.5, -0.5}, {20.5, -0.5}, {20.5, 10.5}, {-0.5, 10.5}}},
        // Two legs at 120 degrees, 1 cm each: the face below the first leg is
        // z = -0.5, the second leg's outer face is -s y - 0.5 z = 0.5, which
        // meet at y = -(0.5 - 0.25) / s.
        {"legs at 120 degrees", {Plate(0, 0, 10, 0, 1.0), Plate(0, 0, -5, 10 * s, 1.0)}, {{-0.25 / s, -0.5}}},
        // A web meeting a flange that is one element, or the two halves of a
        // split flange: no corner (the joint lies inside a plate, or three
        // plates meet). Nor a T, a single plate, or two plates in line.
        {"I of three plates", {Plate(-7.5, 0, 7.5, 0, 1), Plate(-7.5, 30, 7.5, 30, 1), Plate(0, 0, 0, 30, 0.7)}, {}},
        {"I with split flanges",
         {Plate(-7.5, 0, 0, 0, 1), Plate(0, 0, 7.5, 0, 1), Plate(-7.5, 30, 0, 30, 1), Plate(0, 30, 7.5, 30, 1),
          Plate(0, 0, 0, 30, 0.7)},
         {}},
        {"T", {Plate(-10, 0, 0, 0, 1), Plate(0, 0, 10, 0, 1), Plate(0, 0, 0, 15, 1)}, {}},
        {"flat bar", {Plate(0, 0, 0, 20, 1)}, {}},
        {"plate in two pieces", {Plate(0, 0, 0, 10, 1), Plate(0, 10, 0, 20, 1)}, {}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<zidezaz::OuterCorner> got = zidezaz::OuterCorners(c.plates);
        ASSERT_EQ(got.size(), c.corners.size());
        for (const Point& p : c.corners) {
            bool found = false;
            for (const zidezaz::OuterCorner& g : got)
                found = found || (std::fabs(g.y - p.y) < 1e-9 && std::fabs(g.z - p.z) < 1e-9);
            EXPECT_TRUE(found) << "(" << p.y << ", " << p.z << ")";
        }
    }
}

TEST(OuterCorners, NameTheTwoPlatesAndTheEndAtTheJoint) {
    // The heel joins the long leg's end and the short leg's start.
    const std::vector<SektTqe> angle = {Plate(0, 14.5, 0, 0, 1.0), Plate(0, 0, 7.0, 0, 1.0)};
    const auto c = zidezaz::OuterCorners(angle);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].first, 0);
    EXPECT_EQ(c[0].second, 1);
    EXPECT_EQ(c[0].end, 1);
    // An excluded plate, or one thinner than the bound, takes no part.
    std::vector<SektTqe> excluded = angle;
    excluded[1].exclude = 1;
    EXPECT_TRUE(zidezaz::OuterCorners(excluded).empty());
    std::vector<SektTqe> thin = angle;
    thin[1].ta = thin[1].te = 0.01;
    EXPECT_TRUE(zidezaz::OuterCorners(thin).empty());
    EXPECT_TRUE(zidezaz::OuterCorners({}).empty());
}

}  // namespace
