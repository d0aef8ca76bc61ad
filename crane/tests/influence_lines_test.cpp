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

}  // namespace
