// Crane positions along the runway: candidate points, their enumeration, the
// moves that keep cranes apart and on the runway, the crane train and the
// position list of the module.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "crane/CraneOperations.h"
#include "crane/CranePositions.h"
#include "module/CraneRoad.h"
#include "crane_fixture.h"

namespace {

void ExpectList(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}

TEST(CranePositions, TuplesAreEveryNonDecreasingIndexTupleInOrder) {
    // Points 0, 1, 2, 3 (P = 4): P, P(P+1)/2, P(P+1)(P+2)/6 tuples.
    for (int n = 1; n <= 3; ++n) {
        CEvalPoints e;
        e.Build({0.0, 1.0, 2.0, 3.0}, n, 0.0);
        std::vector<std::vector<double>> got;
        double x[3];
        while (e.Next(x)) got.emplace_back(x, x + n);
        std::vector<std::vector<double>> want;
        for (int i = 0; i < 4; ++i)
            for (int j = (n > 1 ? i : 3); j < 4; ++j)
                for (int k = (n > 2 ? j : 3); k < 4; ++k) {
                    std::vector<double> t{double(i), double(j), double(k)};
                    want.emplace_back(t.begin(), t.begin() + n);
                }
        EXPECT_EQ(got.size(), (std::vector<size_t>{4, 10, 20})[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(got, want) << n << " cranes";
        EXPECT_EQ(e.Next(x), 0);
    }
}

TEST(CranePositions, CandidatePointsAreSortedAndRefined) {
    struct Case {
        const char* name;
        double start, end;
        std::vector<double> inner;
        double d;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"unrefined, sorted, near points dropped", 0.0, 10.0, {5.0, 2.0, 5.00005}, 0.0, {0.0, 2.0, 5.0, 10.0}},
        {"point beyond the end appended", 0.0, 10.0, {12.0}, 0.0, {0.0, 10.0, 12.0}},
        {"d = 1.5 on [0, 5]", 0.0, 5.0, {}, 1.5, {0.0, 1.25, 2.5, 3.75, 5.0}},
        {"d = 2 on [0, 5]", 0.0, 5.0, {}, 2.0, {0.0, 5.0 / 3.0, 10.0 / 3.0, 5.0}},
        {"gap within 1.001 d stays", 0.0, 2.0, {}, 1.9985, {0.0, 2.0}},
        {"2.001 d: two parts of 1.0005 d", 0.0, 2.001, {}, 1.0, {0.0, 1.0005, 2.001}},
        {"negative d: no refinement", 0.0, 5.0, {2.0}, -1.0, {0.0, 2.0, 5.0}},
        {"d = 0.0001: no refinement", 0.0, 1.0, {}, 0.0001, {0.0, 1.0}},
    };
    for (const Case& k : cases) ExpectList(RefinePoints(k.start, k.end, k.inner, k.d), k.want, k.name);
}

TEST(CranePositions, RefinementOfASlightlyLongGapEnds) {
    // trunc(gap/d + 0.99) gives one part for 1.005 d and two parts of
    // 1.0025 d for 2.005 d; both are divided until no part exceeds 1.001 d.
    for (double gap : {1.005, 2.005, 7.009}) {
        const std::vector<double> p = RefinePoints(0.0, gap, {}, 1.0);
        ASSERT_GE(p.size(), 3u) << gap;
        for (size_t i = 1; i < p.size(); ++i) EXPECT_LE(p[i] - p[i - 1], 1.001) << gap;
        EXPECT_DOUBLE_EQ(p.back(), gap);
    }
}

TEST(CranePositions, PositionKeysCutToFiveCentimetres) {
    const double a[] = {7.23, 9.98}, b[] = {12.37, 18.61}, c[] = {12.349}, d[] = {12.301};
    EXPECT_EQ(MakePositionKey(a, 2), "7.20|9.95");
    EXPECT_EQ(MakePositionKey(b, 2), "12.35|18.60");
    EXPECT_EQ(MakePositionKey(c, 1), MakePositionKey(d, 1));
    EXPECT_EQ(MakePositionKey(c, 1), "12.30");
}

TEST(CranePositions, SeparationSharesTheMoveByWeights) {
    struct Case {
        const char* name;
        std::vector<double> x, s, g, want;
    };
    // Two cranes: needed = (s0 + s1)/2 + g1, o = needed - (x1 - x0); crane 0
    // moves left by w1/(w0+w1) o, crane 1 right by w0/(w0+w1) o.
    // Three cranes: the closer pair first, then the pair as one crane at its
    // first crane's x with span s_k + s_k+1 + g_k+1 and the summed weight.
    const Case cases[] = {
        // needed 3, o 1.5: 3 - 1.5/4 and 4.5 + 1.5 x 3/4.
        {"two cranes", {3.0, 4.5}, {3.0, 1.0}, {0.0, 1.0}, {2.625, 5.625}},
        // needed 3.5, o 2.5: shares 2/6 and 4/6.
        {"two cranes 1.0 apart", {0.0, 1.0}, {4.0, 2.0}, {0.0, 0.5}, {-2.5 * 2 / 6, 1.0 + 2.5 * 4 / 6}},
        {"two cranes far enough", {0.0, 9.0}, {4.0, 2.0}, {0.0, 0.5}, {0.0, 9.0}},
        // Single-axle cranes weigh nothing: each moves by half (no 0/0).
        {"two cranes without span", {0.0, 0.5}, {0.0, 0.0}, {0.0, 1.0}, {-0.25, 0.75}},
        // Front pair: (0, 1) -> (-1, 2); merged at -1, span 5, weight 4; to
        // crane 2 at 3 needed 4.5, o 0.5: merged -1/6, crane 2 +1/3.
        {"three cranes, front pair closer", {0.0, 1.0, 3.0}, {2.0, 2.0, 2.0}, {0.0, 1.0, 1.0},
         {-1.0 - 1.0 / 6, 2.0 - 1.0 / 6, 3.0 + 1.0 / 3}},
        // Back pair: (3, 3.5) -> (1.75, 4.75); merged at 1.75, span 5,
        // weight 4, from crane 0 by g1 = 0.5: needed 4, o 2.25: crane 0
        // -1.5, merged +0.75.
        {"three cranes, back pair closer", {0.0, 3.0, 3.5}, {2.0, 2.0, 2.0}, {0.0, 0.5, 1.0}, {-1.5, 2.5, 5.5}},
    };
    for (const Case& k : cases) {
        std::vector<double> x = k.x;
        SeparateCranes(x.data(), k.s.data(), k.g.data(), k.s.data(), static_cast<int>(x.size()));
        ExpectList(x, k.want, k.name);
    }
}

// The travel range bounds the axles: a position pushed to an end stands with
// its outer axle on that end (EN 1991-3 2.2.2), the cranes behind it closed
// up to their distance (s_c + s_c+1) / 2 + g_c+1 where they stood closer.
TEST(CranePositions, ShiftIntoRangePutsTheOuterAxleOnTheEnd) {
    struct Case {
        const char* name;
        std::vector<double> x, s, g, want;
        double minimum, maximum;
    } cases[] = {
        // Spans 2 and 2, gap 1: centre distance 3. Left end 0: the first
        // axle of crane 0 at 0, so its centre at 1; crane 1 pushed to 4.
        {"two cranes, left end", {-1.0, 0.5}, {2.0, 2.0}, {0.0, 1.0}, {1.0, 4.0}, 0.0, 10.0},
        // Right end 10: the last axle of crane 1 at 10, its centre at 9;
        // crane 0 pushed to 6.
        {"two cranes, right end", {8.0, 11.0}, {2.0, 2.0}, {0.0, 1.0}, {6.0, 9.0}, 0.0, 10.0},
        // A crane far enough from the end keeps its place.
        {"two cranes apart", {-1.0, 7.0}, {2.0, 2.0}, {0.0, 1.0}, {1.0, 7.0}, 0.0, 10.0},
        // Buffer 0.4 m at the right end of a 7.5 m runway: range end 7.1;
        // a crane of 2.5 m stands with its centre at 7.1 - 1.25 = 5.85.
        {"one crane, right buffer", {7.1}, {2.5}, {0.0}, {5.85}, 0.0, 7.1},
        // Buffer 0.4 m at the left end: the first axle at 0.4, centre 1.65.
        {"one crane, left buffer", {0.4}, {2.5}, {0.0}, {1.65}, 0.4, 6.0},
        // Spans 2.5 and 4, the second crane 1 m behind: centres (2.5 + 4) / 2
        // + 1 = 4.25 apart. Crane 1's last axle on 10: centre 8, first axle
        // 6; crane 0 at 8 - 4.25 = 3.75, its last axle at 5, 1 m in front.
        {"cranes of unequal spans, right end", {9.0, 9.5}, {2.5, 4.0}, {0.0, 1.0}, {3.75, 8.0}, 0.0, 10.0},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShiftIntoRange(k.x.data(), k.s.data(), k.g.data(), k.minimum, k.maximum, static_cast<int>(k.x.size()));
        ExpectList(k.x, k.want, k.name);
    }
}

TEST(CranePositions, CoordinateSetBounds) {
    CCoordSet c;
    double a, b, e, f;
    c.GetBounds(a, b, e, f);
    EXPECT_EQ(std::vector<double>({a, b, e, f}), std::vector<double>(4, 0.0));
    c.Add(3.0, -1.0);
    c.Add(-2.0, 5.0);
    c.Add(1.0, 0.0);
    c.GetBounds(a, b, e, f);
    EXPECT_EQ(std::vector<double>({a, b, e, f}), std::vector<double>({-2.0, -1.0, 3.0, 5.0}));
}

// One field of `span` with one crane of the given axle spacings (axle 0's
// value is the gap to the crane in front) and equal wheel loads.
void OneField(CModuleData& d, double span, const std::vector<double>& axles) {
    cranetest::MakeGirder(d, span);
    CCrane& c = d.m_cranes[0];
    c.m_numOfAxis = static_cast<int>(axles.size());
    c.SetAxisCount();
    for (size_t a = 0; a < axles.size(); ++a) {
        c.AxisValue(static_cast<int>(a), 0)->SetValue(axles[a]);
        c.AxisValue(static_cast<int>(a), 1)->SetValue(100.0);
        c.AxisValue(static_cast<int>(a), 3)->SetValue(50.0);
    }
}

TEST(CranePositions, OneCraneOnOneField) {
    CModuleData d;
    // One axle on 8 m: candidate points 0, 4, 8; the train puts the axle on
    // -0.15, 0, 0.15, 4 (middle), 7.85, 8, 8.15 and the quarter points 2 and
    // 6; -0.15 and 8.15 leave the runway, 0, 4 and 8 come twice. Then,
    // without refinement ("craneMaxDist" 0), the axle over every node of
    // the girder: the field in (10 & ~1) + 2 = 12 elements of 2/3 m; the
    // nodes 0, 2, 4, 6, 8 are there already.
    OneField(d, 8.0, {0.0});
    GenerateCranePositions(d);
    const double t = 2.0 / 3.0;
    // Last, for the shear beside each support, the axle 0.01 m beside each
    // field end that lies on the runway: 0.01 and 7.99.
    ExpectList(d.m_cranePositions,
               {0.0, 4.0, 8.0, 0.15, 7.85, 2.0, 6.0, t, 2 * t, 4 * t, 5 * t, 7 * t, 8 * t, 10 * t, 11 * t, 0.01, 7.99},
               "one axle");
    // Two axles 2 m apart, equal wheel loads (no move to the resultant):
    // from the points 0, 4 and 8 the centres 1 (first axle on the left end),
    // 4 and 7 (last axle on the right end); the train puts either axle on
    // each target (centre target + 1 or target - 1); quarter points 2 + 1,
    // 6 - 1. Then either axle over each node (centre node + 1, node - 1),
    // where the crane stays on the runway and the position is new.
    OneField(d, 8.0, {0.0, 2.0});
    GenerateCranePositions(d);
    // Beside the supports: the first axle at 0.01 (centre 1.01), the last
    // at 7.99 (centre 6.99).
    ExpectList(d.m_cranePositions,
               {1.0, 4.0, 7.0, 1.15, 5.0, 3.0, 6.85, t + 1, 2 * t + 1, 4 * t + 1, 5 * t + 1, 7 * t + 1, 8 * t + 1,
                1.01, 6.99},
               "two axles");
    // A check point adds its place: the axle over 4.4.
    OneField(d, 8.0, {0.0});
    CNotchCase p;
    p.m_xPos.SetValue(4.4);
    d.m_notchCases = {p};
    GenerateCranePositions(d);
    ASSERT_EQ(d.m_cranePositions.size(), 18u);
    EXPECT_NEAR(d.m_cranePositions[11], 4.4, 1e-9);
    // With refinement the refined points serve: no positions over nodes,
    // but those beside the supports, whatever the step.
    OneField(d, 8.0, {0.0});
    d.m_craneSettings.m_craneMaxDist.SetValue(4.0);
    GenerateCranePositions(d);
    ExpectList(d.m_cranePositions, {0.0, 4.0, 8.0, 0.15, 7.85, 2.0, 6.0, 0.01, 7.99}, "refined");
}

// Two cranes of spans 4 and 2 m, the second 0.5 m behind the first: closed
// up, their centres stand (4 + 2) / 2 + 0.5 = 3.5 m apart, less than the
// first span plus the gap (4.5 m). Such positions of the closed train are
// kept, and no position puts the cranes closer.
TEST(CranePositions, ClosedUpCranesOfUnequalSpansAreKept) {
    CModuleData d;
    OneField(d, 20.0, {1.0, 4.0});
    d.m_cranes.resize(2, d.m_cranes[0]);
    d.m_cranes[1].AxisValue(0, 0)->SetValue(0.5);
    d.m_cranes[1].AxisValue(1, 0)->SetValue(2.0);
    for (double maxDist : {0.0, 2.0}) {
        SCOPED_TRACE(maxDist);
        d.m_craneSettings.m_craneMaxDist.SetValue(maxDist);
        GenerateCranePositions(d);
        ASSERT_FALSE(d.m_cranePositions.empty());
        int closed = 0;
        for (size_t i = 0; i + 1 < d.m_cranePositions.size(); i += 2) {
            const double gap = d.m_cranePositions[i + 1] - d.m_cranePositions[i];
            EXPECT_GE(gap, 3.5 - 1e-9) << i;
            if (std::fabs(gap - 3.5) < 1e-9) ++closed;
        }
        // The train on every target (field ends and middle, the ends
        // +-0.15, the quarter points) that leaves it on the runway.
        EXPECT_GE(closed, 5);
    }
}

// Each crane in its most unfavourable position within its travel (EN 1991-3
// 2.2.2): at either end of the travel range the crane stands with its outer
// axle on the end, and two cranes stand closed up to it (the second crane's
// first axle its gap g behind the first crane's last axle). For a single
// span, a span with a cantilever at its end or at its start, with a buffer
// distance of 0.4 m at the left or the right end or none, one crane and two,
// with equal and with unequal wheel loads (which move a crane's x towards
// the resultant first), candidate points refined or not. No position puts
// an axle outside the travel range.
TEST(CranePositions, EndsOfTheTravelRangeAreKept) {
    struct Runway {
        const char* name;
        std::vector<double> fields;
    } runways[] = {{"single span", {6.0}}, {"cantilever at the end", {6.0, 1.5}}, {"cantilever at the start", {1.5, 6.0}}};
    struct Buffers {
        double left, right;
    } buffers[] = {{0.0, 0.0}, {0.4, 0.0}, {0.0, 0.4}, {0.4, 0.4}};
    for (const Runway& runway : runways)
        for (const Buffers& b : buffers)
            for (int cranes : {1, 2})
                for (double secondAxle : {50.0, 20.0})
                    for (double maxDist : {0.0, 0.5}) {
                        SCOPED_TRACE(testing::Message() << runway.name << ", buffers " << b.left << "/" << b.right << ", "
                                                        << cranes << " crane(s), second axle " << secondAxle
                                                        << ", refined " << maxDist);
                        CModuleData d;
                        OneField(d, runway.fields[0], {0.0, 2.5});
                        for (size_t f = 1; f < runway.fields.size(); ++f) d.m_fieldLengths.emplace_back(runway.fields[f]);
                        d.m_cranes[0].AxisValue(1, 3)->SetValue(secondAxle);
                        if (cranes == 2) {
                            // The second crane: axles 2 m apart, 1 m behind the first crane.
                            d.m_cranes.resize(2, d.m_cranes[0]);
                            d.m_cranes[1].AxisValue(0, 0)->SetValue(1.0);
                            d.m_cranes[1].AxisValue(1, 0)->SetValue(2.0);
                        }
                        d.m_craneSettings.m_craneLeftOffset.SetValue(b.left);
                        d.m_craneSettings.m_craneRightOffset.SetValue(b.right);
                        d.m_craneSettings.m_craneMaxDist.SetValue(maxDist);
                        GenerateCranePositions(d);
                        double total = 0.0;
                        for (double f : runway.fields) total += f;
                        const double L = b.left, R = total - b.right;
                        // Spans 2.5 and 2; closed up, the centres stand
                        // (2.5 + 2) / 2 + 1 = 3.25 apart.
                        const double s0 = 2.5, s1 = 2.0, closed = 3.25;
                        const std::vector<double>& p = d.m_cranePositions;
                        // The closed-up train of two cranes, 2.5 + 1 + 2 =
                        // 5.5 m, does not fit between two buffers on 6 m.
                        if (cranes == 2 && R - L < s0 + 1.0 + s1) {
                            EXPECT_TRUE(p.empty());
                            continue;
                        }
                        ASSERT_FALSE(p.empty());
                        bool atLeft = false, atRight = false;
                        for (size_t i = 0; i + cranes <= p.size(); i += cranes) {
                            const double first = p[i] - s0 / 2;
                            const double last = cranes == 1 ? p[i] + s0 / 2 : p[i + 1] + s1 / 2;
                            EXPECT_GE(first, L - 1e-6) << i;
                            EXPECT_LE(last, R + 1e-6) << i;
                            const bool closedUp = cranes == 1 || std::fabs(p[i + 1] - p[i] - closed) < 1e-9;
                            atLeft = atLeft || (std::fabs(first - L) < 1e-9 && closedUp);
                            atRight = atRight || (std::fabs(last - R) < 1e-9 && closedUp);
                        }
                        EXPECT_TRUE(atLeft) << "no position at the left end " << L;
                        EXPECT_TRUE(atRight) << "no position at the right end " << R;
                    }
}

TEST(CranePositions, MoveTowardsTheResultantOfTheWheelLoads) {
    // Two axles 4 m apart, R1 = 100 + 50, R2 = 30 + 20: the crane's x moves
    // by (a/2 - a/2 R2/R1) f = 4/3 f, f = 1 for one field, 1/3 for two. The
    // first point, 0, moves to 4/3 or 4/9, where the first axle would stand
    // before the runway: the crane stands with it on the left end (centre
    // 2); the second point gives the second position.
    struct Case {
        const char* name;
        std::vector<double> fields;
        double r1a, r1b;
        double second;
    };
    const Case cases[] = {
        // Points 0, 6, 12: 6 moves to 7.33.
        {"one field", {12.0}, 100.0, 50.0, 6.0 + 4.0 / 3.0},
        // Points 0, 3, 6, 9, 12: 3 moves to 3.44.
        {"two fields", {6.0, 6.0}, 100.0, 50.0, 3.0 + 4.0 / 9.0},
        // No load on the first axle: no move.
        {"first axle without load", {12.0}, 0.0, 0.0, 6.0},
    };
    for (const Case& k : cases) {
        CModuleData d;
        OneField(d, k.fields[0], {1.0, 4.0});
        for (size_t f = 1; f < k.fields.size(); ++f) d.m_fieldLengths.emplace_back(k.fields[f]);
        CCrane& c = d.m_cranes[0];
        c.AxisValue(0, 1)->SetValue(k.r1a);
        c.AxisValue(0, 3)->SetValue(k.r1b);
        c.AxisValue(1, 1)->SetValue(30.0);
        c.AxisValue(1, 3)->SetValue(20.0);
        GenerateCranePositions(d);
        ASSERT_GE(d.m_cranePositions.size(), 2u) << k.name;
        EXPECT_NEAR(d.m_cranePositions[0], 2.0, 1e-9) << k.name;
        EXPECT_NEAR(d.m_cranePositions[1], k.second, 1e-9) << k.name;
    }
}

TEST(CranePositions, RunwaysWithoutRoomOrWithUnsupportedCranesGiveNoPositions) {
    CModuleData d;
    OneField(d, 8.0, {0.0, 2.0});
    struct Case {
        const char* name;
        void (*change)(CModuleData&);
    };
    const Case cases[] = {
        {"no crane", [](CModuleData& m) { m.m_cranes.clear(); }},
        {"four cranes", [](CModuleData& m) { m.m_cranes.resize(4, m.m_cranes[0]); }},
        {"offsets leave no room",
         [](CModuleData& m) {
             m.m_craneSettings.m_craneLeftOffset.SetValue(5.0);
             m.m_craneSettings.m_craneRightOffset.SetValue(5.0);
         }},
        {"axles longer than the range", [](CModuleData& m) { m.m_cranes[0].AxisValue(1, 0)->SetValue(9.0); }},
        {"no field", [](CModuleData& m) { m.m_fieldLengths.resize(1); }},
    };
    for (const Case& k : cases) {
        OneField(d, 8.0, {0.0, 2.0});
        d.m_cranePositions = {1.0, 2.0, 3.0};  // a stale list
        k.change(d);
        GenerateCranePositions(d);
        EXPECT_TRUE(d.m_cranePositions.empty()) << k.name;
    }
}

TEST(CranePositions, CurrentPositionPastTheEndSelectsTheLast) {
    CModuleData d;
    OneField(d, 8.0, {0.0});
    d.m_nCurCranePos = 50;
    GenerateCranePositions(d);
    // The 17 positions of one axle on 8 m (OneCraneOnOneField).
    ASSERT_EQ(d.m_cranePositions.size(), 17u);
    EXPECT_EQ(d.m_nCurCranePos, 16);
    double x = 0.0;
    ASSERT_TRUE(d.m_varTable.Evaluate("pos0", x));
    EXPECT_DOUBLE_EQ(x, 7.99);
}

// The whole work list first (every tuple, then the train), then the filters
// and the first of every key: the positions the generator keeps while
// enumerating must be exactly these.
std::vector<double> ReferencePositions(CModuleData& d) {
    const int n = static_cast<int>(d.m_cranes.size());
    std::vector<double> fields;
    for (const CFormulaValue& f : d.m_fieldLengths) fields.push_back(f.GetValue());
    const double L = d.m_craneSettings.m_craneLeftOffset.GetValue();
    const double R = d.GetFieldStart(static_cast<int>(fields.size()) - 1) - d.m_craneSettings.m_craneRightOffset.GetValue();
    std::vector<double> inner;
    double x = 0.0;
    for (size_t k = 0; k < fields.size(); ++k) {
        x += fields[k];
        if (L < x && x < R) inner.push_back(x);
        if (k >= 1 && L < x - fields[k] / 2 && x - fields[k] / 2 < R) inner.push_back(x - fields[k] / 2);
    }
    const std::vector<double> p = RefinePoints(L, R, inner, d.m_craneSettings.m_craneMaxDist.GetValue());
    const int P = static_cast<int>(p.size());
    std::vector<double> s(3), g(3);
    for (int c = 0; c < n; ++c) {
        s[c] = d.m_cranes[c].GetAxisSpan();
        g[c] = d.m_cranes[c].GetAxisValue(0, 0);
    }
    std::vector<double> work;
    for (int i = 0; i < P; ++i)
        for (int j = i; j < P; ++j)
            for (int k = j; k < P; ++k) {
                double X[3] = {p[i], p[j], p[k]};
                for (int c = 0; c < n; ++c) X[c] = d.m_cranes[c].ShiftToResultant(X[c], static_cast<int>(fields.size()) - 1);
                SeparateCranes(X, s.data(), g.data(), s.data(), n);
                ShiftIntoRange(X, s.data(), g.data(), L, R, n);
                work.insert(work.end(), X, X + n);
            }
    EXPECT_EQ(work.size(), static_cast<size_t>(P * (P + 1) * (P + 2) / 6 * n));
    AddTrainPositions(work, fields, d.m_cranes);
    std::map<std::string, size_t> first;
    std::vector<size_t> kept;
    for (size_t i = 0; i < work.size(); i += n) {
        bool ok = true;
        for (int c = 0; c < n; ++c)
            if (work[i + c] - s[c] / 2 < L - 1e-6 || work[i + c] + s[c] / 2 > R + 1e-6) ok = false;
        for (int c = 0; c + 1 < n; ++c)
            if (std::fabs(work[i + c] - work[i + c + 1]) < (s[c] + s[c + 1]) / 2 + g[c + 1] - 1e-6) ok = false;
        if (ok && first.emplace(MakePositionKey(&work[i], n), i).second) kept.push_back(i);
    }
    std::vector<double> out;
    for (size_t i : kept) out.insert(out.end(), work.begin() + i, work.begin() + i + n);
    return out;
}

TEST(CranePositions, ThreeCranesOnSixtyPointsKeepOnlyTheDistinctPositions) {
    CModuleData d;
    OneField(d, 59.0, {1.0, 2.0});
    d.m_cranes.resize(3, d.m_cranes[0]);
    d.m_cranes[1].AxisValue(1, 0)->SetValue(3.0);
    d.m_cranes[2].AxisValue(0, 0)->SetValue(0.5);
    // Range [0.5, 59], refined to 1 m: 29 + 30 parts of [0.5, 29.5, 59].
    d.m_craneSettings.m_craneLeftOffset.SetValue(0.5);
    d.m_craneSettings.m_craneMaxDist.SetValue(1.0);
    EXPECT_EQ(RefinePoints(0.5, 59.0, {29.5}, 1.0).size(), 60u);
    GenerateCranePositions(d);
    const std::vector<double> want = ReferencePositions(d);
    ASSERT_GT(want.size(), 300u);
    // Then the positions with an axle 0.01 m beside a support (0.5 is the
    // left end of the range: only 59 - 0.01 on the runway).
    ASSERT_GT(d.m_cranePositions.size(), want.size());
    EXPECT_EQ(std::vector<double>(d.m_cranePositions.begin(), d.m_cranePositions.begin() + long(want.size())), want);
    for (size_t i = want.size(); i + 3 <= d.m_cranePositions.size(); i += 3) {
        bool beside = false;
        for (size_t c = 0; c < 3; ++c)
            for (int a = 0; a < d.m_cranes[c].m_numOfAxis; ++a) {
                const double x = d.m_cranePositions[i + c] + d.m_cranes[c].GetAxisOffset(a);
                beside = beside || std::fabs(x - 58.99) < 1e-9;
            }
        EXPECT_TRUE(beside) << i;
    }
}

}  // namespace

// Every program that links the crane folder has its crane road registered
// with the position data: the data's own positions are the crane folder's.
TEST(CraneRoad, RegisteredWhereverTheCraneFolderIsLinked) {
    ASSERT_NE(GetCraneRoad(), nullptr);
    CModuleData viaData, direct;
    for (CModuleData* d : {&viaData, &direct}) OneField(*d, 6.0, {1.0, 4.0});
    viaData.GenerateCranePositions();
    GenerateCranePositions(direct);
    EXPECT_FALSE(viaData.m_cranePositions.empty());
    EXPECT_EQ(viaData.m_cranePositions, direct.m_cranePositions);
}

namespace {

// The count of the refinement is known without making the points: never
// fewer than RefinePoints makes (the bound before the enumeration rests on it).
TEST(CranePositions, RefinedPointCountIsAtLeastThePointsMade) {
    struct Case {
        std::vector<double> raw;
        double maxDist;
    } cases[] = {
        {{0.0, 3.0, 6.0}, 0.5},  {{0.0, 3.0, 6.0}, 0.0},      {{0.5, 29.5, 59.0}, 1.0},
        {{0.0, 1.7, 10.0}, 0.3}, {{0.0, 0.00005, 5.0}, 0.7}, {{2.0, 1.0, 3.0, 2.0, 9.0}, 1.1},
    };
    for (const Case& c : cases) {
        const std::vector<double> inner(c.raw.begin() + 1, c.raw.end() - 1);
        const size_t made = RefinePoints(c.raw.front(), c.raw.back(), inner, c.maxDist).size();
        const double counted = RefinedPointCount(c.raw, c.maxDist);
        EXPECT_GE(counted, static_cast<double>(made)) << c.maxDist;
        EXPECT_LE(counted, static_cast<double>(made) + c.raw.size()) << c.maxDist;
    }
}

// A runway of 1000 km at 0.5 m would give two million candidate points (four
// million million pairs for two cranes): they are counted, not made, and the
// runway keeps no positions, so that the calculation refuses it.
TEST(CranePositions, AHugeRunwayIsCountedNotEnumerated) {
    for (int cranes : {1, 2}) {
        CModuleData d;
        OneField(d, 1.0e6, {1.0, 2.0});
        if (cranes == 2) d.m_cranes.resize(2, d.m_cranes[0]);
        d.m_craneSettings.m_craneMaxDist.SetValue(0.5);
        GenerateCranePositions(d);
        EXPECT_TRUE(d.m_cranePositions.empty());
        // 1e6 / 0.5 = 2e6 points; for two cranes 2e6 * (2e6 + 1) / 2 pairs.
        EXPECT_GE(static_cast<double>(d.m_craneTooMany), cranes == 1 ? 2.0e6 : 2.0e12) << cranes;
    }
    // Within the bound nothing is said.
    CModuleData d;
    OneField(d, 6.0, {1.0, 2.0});
    d.m_craneSettings.m_craneMaxDist.SetValue(0.5);
    GenerateCranePositions(d);
    EXPECT_FALSE(d.m_cranePositions.empty());
    EXPECT_EQ(d.m_craneTooMany, 0);
}

}  // namespace

namespace {

// More fields than the kernel calculates: no positions (the calculation
// refuses the runway by its field count), and no search over them (a
// thousand fields took minutes before the refusal). The largest count the
// kernel takes still gets its positions.
TEST(CranePositions, NoneForMoreFieldsThanTheKernelCalculates) {
    for (const int fields : {CModuleData::kMaxFields, CModuleData::kMaxFields + 1}) {
        SCOPED_TRACE(fields);
        CModuleData d;
        OneField(d, 6.0, {0.0});
        while (static_cast<int>(d.m_fieldLengths.size()) - 1 < fields) {
            d.m_fieldLengths.push_back(d.m_fieldLengths.back());
            d.m_sections.push_back(d.m_sections.back());
            d.m_supports.push_back(d.m_supports.back());
        }
        GenerateCranePositions(d);
        EXPECT_EQ(d.m_cranePositions.empty(), fields > CModuleData::kMaxFields);
    }
}

}  // namespace
