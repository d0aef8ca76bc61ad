// Influence lines of the girder against textbook values (continuous beams of
// equal spans, cantilevers by statics) and the crane positions placed at
// their extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crane/InfluenceLines.h"

namespace {

struct Values {
    std::vector<double> m, vl, vr, r;
};

Values At(const CGirderInfluence& g, double xi, const std::vector<double>& sections) {
    Values v;
    g.Evaluate(xi, sections, v.m, v.vl, v.vr, v.r);
    return v;
}

// Continuous beams of equal spans L under P = 1 at the middle of the first
// span (Clapeyron; tables of continuous beams):
//   two spans:   M_B = -3 L / 32, reactions 13/32, 22/32, -3/32;
//   three spans: M_B = -0.100 L, M_C = +0.025 L.
TEST(GirderInfluence, EqualSpansUnderALoadInTheFirstSpan) {
    const double L = 6.0;
    {
        const CGirderInfluence g({0.0, L, 2 * L}, 2 * L);
        const Values v = At(g, L / 2, {L / 2, L});
        EXPECT_NEAR(v.m[1], -3.0 * L / 32.0, 1e-9);
        // Under the load: R_A L / 2.
        EXPECT_NEAR(v.m[0], 13.0 / 32.0 * L / 2, 1e-9);
        ASSERT_EQ(v.r.size(), 3u);
        EXPECT_NEAR(v.r[0], 13.0 / 32.0, 1e-9);
        EXPECT_NEAR(v.r[1], 22.0 / 32.0, 1e-9);
        EXPECT_NEAR(v.r[2], -3.0 / 32.0, 1e-9);
        // The shear jumps by the reaction at B and by the load under it.
        EXPECT_NEAR(v.vr[1] - v.vl[1], 22.0 / 32.0, 1e-9);
        EXPECT_NEAR(v.vl[0] - v.vr[0], 1.0, 1e-9);
    }
    {
        const CGirderInfluence g({0.0, L, 2 * L, 3 * L}, 3 * L);
        const Values v = At(g, L / 2, {L, 2 * L});
        EXPECT_NEAR(v.m[0], -0.100 * L, 1e-9);
        EXPECT_NEAR(v.m[1], 0.025 * L, 1e-9);
    }
}

// A span L = 6 with cantilevers of 1.2 (left) and 1.5 (right): a load on a
// cantilever hangs on it by statics, M at its root -P a; the span's
// reactions follow from the lever rule.
TEST(GirderInfluence, Cantilevers) {
    const CGirderInfluence g({1.2, 7.2}, 8.7);
    const std::vector<double> sections{0.6, 1.2, 4.2, 7.2, 8.0};
    Values v = At(g, 0.3, sections);
    EXPECT_NEAR(v.m[0], -0.3, 1e-9);
    EXPECT_NEAR(v.m[1], -0.9, 1e-9);
    EXPECT_NEAR(v.m[2], -0.45, 1e-9);  // the span's moment runs linearly to 0 at the far support
    EXPECT_NEAR(v.m[3], 0.0, 1e-9);
    EXPECT_NEAR(v.r[0], 1.0 + 0.9 / 6.0, 1e-9);
    EXPECT_NEAR(v.r[1], -0.9 / 6.0, 1e-9);
    v = At(g, 8.3, sections);
    EXPECT_NEAR(v.m[3], -1.1, 1e-9);
    EXPECT_NEAR(v.m[4], -0.3, 1e-9);
    EXPECT_NEAR(v.r[1], 1.0 + 1.1 / 6.0, 1e-9);
    // Beyond the girder's ends a load acts on nothing.
    v = At(g, -0.5, sections);
    EXPECT_NEAR(v.m[1], 0.0, 1e-12);
    EXPECT_NEAR(v.r[0], 0.0, 1e-12);
    v = At(g, 9.0, sections);
    EXPECT_NEAR(v.r[1], 0.0, 1e-12);
}

// A load right on a support goes into it whole.
TEST(GirderInfluence, LoadOnASupport) {
    const CGirderInfluence g({0.0, 5.0, 10.0}, 10.0);
    const Values v = At(g, 5.0, {5.0});
    EXPECT_NEAR(v.r[0], 0.0, 1e-6);
    EXPECT_NEAR(v.r[1], 1.0, 1e-6);
    EXPECT_NEAR(v.m[0], 0.0, 1e-6);
}

// A Gerber girder: a span 0 - 6 with a cantilever to the hinge at 7.5, the
// suspended span 7.5 - 12 on the support at 12. By statics, a unit load at
// the suspended span's middle (9.75): its moment 4.5 / 4 = 1.125, the hinge
// carries 0.5 onto the cantilever (moment at 6: -0.5 x 1.5 = -0.75), the
// reactions 0.5 at 12, 0.5 x 7.5 / 6 = 0.625 at 6, -0.125 at 0; a load in
// the first span stays in it (the suspended span takes nothing).
TEST(GirderInfluence, GerberGirderBySolvingItsHinge) {
    const CGirderInfluence g({0.0, 6.0, 12.0}, 12.0, {7.5});
    const std::vector<double> sections{3.0, 6.0, 7.5, 9.75};
    Values v = At(g, 9.75, sections);
    EXPECT_NEAR(v.m[3], 1.125, 1e-9);
    EXPECT_NEAR(v.m[2], 0.0, 1e-9);
    EXPECT_NEAR(v.m[1], -0.75, 1e-9);
    EXPECT_NEAR(v.m[0], -0.375, 1e-9);
    ASSERT_EQ(v.r.size(), 3u);
    EXPECT_NEAR(v.r[0], -0.125, 1e-9);
    EXPECT_NEAR(v.r[1], 0.625, 1e-9);
    EXPECT_NEAR(v.r[2], 0.5, 1e-9);
    EXPECT_NEAR(v.vl[3] - v.vr[3], 1.0, 1e-9);
    v = At(g, 3.0, sections);
    EXPECT_NEAR(v.m[0], 1.5, 1e-9);
    EXPECT_NEAR(v.m[1], 0.0, 1e-9);
    EXPECT_NEAR(v.m[3], 0.0, 1e-9);
    EXPECT_NEAR(v.r[2], 0.0, 1e-9);
    // A span's absolute maximum under two wheels 2.5 apart (Barré): the
    // suspended span L = 4.5 carries them as a simple span, one wheel at
    // L/2 - a/4 from its middle: M = (L - a/2)^2 / (2 L) = 1.1736 per unit
    // wheel load; the continuous model without the hinge gave less there.
    const double wheel = 7.5 + 4.5 / 2 - 2.5 / 4;
    std::vector<double> m1, m2;
    g.Moments(wheel, {wheel}, m1);
    g.Moments(wheel + 2.5, {wheel}, m2);
    EXPECT_NEAR(m1[0] + m2[0], 3.25 * 3.25 / 9.0, 1e-9);
    // Hinges that make a mechanism (two in one span) leave the continuous
    // model: the values are the girder's without them.
    const CGirderInfluence loose({0.0, 6.0}, 6.0, {2.0, 4.0}), plain({0.0, 6.0}, 6.0);
    EXPECT_NEAR(At(loose, 3.0, {3.0}).m[0], At(plain, 3.0, {3.0}).m[0], 1e-12);
}

// The stiffness solution of a girder that holds a hinge reproduces the
// continuous girder's three-moment values beside it: a hinge over a support
// changes nothing that the support's moment does not, so a two-span girder
// with its hinge at the inner support is two simple spans.
TEST(GirderInfluence, HingeOverASupportMakesSimpleSpans) {
    const CGirderInfluence g({0.0, 6.0, 12.0}, 12.0, {6.0});
    const Values v = At(g, 3.0, {3.0, 6.0, 9.0});
    EXPECT_NEAR(v.m[0], 1.5, 1e-9);
    EXPECT_NEAR(v.m[1], 0.0, 1e-9);
    EXPECT_NEAR(v.m[2], 0.0, 1e-9);
    EXPECT_NEAR(v.r[0], 0.5, 1e-9);
    EXPECT_NEAR(v.r[1], 0.5, 1e-9);
    EXPECT_NEAR(v.r[2], 0.0, 1e-9);
}

}  // namespace
