// Hinges in the finite-element model: released field ends against statics
// (simple spans, a Gerber beam), and systems that a hinge makes movable,
// which the solver refuses instead of giving numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/KernelErrors.h"
#include "kernel/ModelRecord.h"
#include "kernel/fe/FeSolver.h"
#include "kernel/fe/Skyline.h"
#include "testsupport/member_builder.h"

using namespace tovik;
using namespace tovik::fe;
using test_member::Fixed;
using test_member::Fork;
using test_member::Member;

namespace {

// Releases: Vx, Vy, Vz, Mx, My, Mz, Mw (the hinge record's order).
HingeType Releases(std::initializer_list<int32_t> r) {
    std::vector<int32_t> v(r);
    v.resize(7, 0);
    return HingeType{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}
const HingeType kMy = Releases({0, 0, 0, 0, 1});

// A hinge at input node k (0-based), as the document reader places it: node 0
// releases the start of field 1, node k the end of field k.
Member& Hinge(Member& b, int32_t node, const HingeType& h) {
    b.m.OhneGelenke = 0;
    b.m.GelenkTyp[static_cast<size_t>(b.m.nGelenkTyp)] = h;
    const int32_t number = ++b.m.nGelenkTyp;
    if (node == 0)
        b.m.Feld_GelA[0] = number;
    else
        b.m.Feld_GelE[static_cast<size_t>(node - 1)] = number;
    return b;
}

struct HingeExpect {
    std::string what;
    double x;        // position along the member, m
    int32_t kind;    // 0 moment My (kNm, sagging positive), 1 vertical reaction (kN, upwards)
    double value;
};

double Get(Member& b, const HingeExpect& e) {
    return e.kind == 0 ? b.Force(b.Service(), e.x, kPhiY) : -b.Reaction(b.Service(), e.x, kW);
}

}  // namespace

// Two spans 2 x 5 m under q = 10 kN/m with a moment hinge over the inner
// support: two simply supported spans. Statics: M = qL²/8 = 31.25 kNm at each
// midspan, 0 over the support; reactions qL/2 = 25, qL = 50, qL/2 = 25 kN.
TEST(FeHinge, MomentHingeOverTheInnerSupportGivesTwoSimpleSpans) {
    Member b;
    b.Spans({5, 5}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Support(2, Fork(false));
    Hinge(b, 1, kMy);
    ASSERT_EQ(b.Line(0, 10, 0, 10).Analyse(0), 0);
    const std::vector<HingeExpect> rows = {
        {"midspan moment, span 1", 2.5, 0, 31.25}, {"midspan moment, span 2", 7.5, 0, 31.25},
        {"moment over the inner support", 5.0, 0, 0.0}, {"end reaction", 0.0, 1, 25.0},
        {"inner reaction", 5.0, 1, 50.0},            {"far reaction", 10.0, 1, 25.0},
    };
    for (const HingeExpect& e : rows) EXPECT_NEAR(Get(b, e), e.value, 1e-6 * 50.0) << e.what;
}

// Gerber beam: spans 5 m + 5 m, hinge in span 2 at a = 1 m from the inner
// support, q = 10 kN/m throughout. By statics: the suspended part (4 m)
// carries q·4/2 = 20 kN into the hinge and 20 kN to the end support, with
// max M = q·4²/8 = 20 kNm at x = 8 m. The part 0..6 m: M(5) = −(q·1²/2 + 20·1)
// = −25 kNm; R(5)·5 = q·6·3 + 20·6 → R(5) = 60 kN, R(0) = 80 − 60 = 20 kN;
// M(x) = 20x − 5x², so M(2) = 20 kNm; M(6) = 0 at the hinge.
TEST(FeHinge, GerberBeamMomentsByStatics) {
    Member b;
    b.Spans({5, 1, 4}, 10).Support(0, Fork(true)).Support(1, Fork(false)).Support(3, Fork(false));
    Hinge(b, 2, kMy);
    ASSERT_EQ(b.Line(0, 10, 0, 10).Analyse(0), 0);
    const std::vector<HingeExpect> rows = {
        {"span 1 at x = 2 m", 2.0, 0, 20.0},  {"over the inner support", 5.0, 0, -25.0},
        {"at the hinge", 6.0, 0, 0.0},        {"suspended span at x = 8 m", 8.0, 0, 20.0},
        {"end reaction", 0.0, 1, 20.0},       {"inner reaction", 5.0, 1, 60.0},
        {"far reaction", 10.0, 1, 20.0},
    };
    for (const HingeExpect& e : rows) EXPECT_NEAR(Get(b, e), e.value, 1e-6 * 60.0) << e.what;
}

// A hinge that makes the member movable leaves a singular stiffness: the
// analysis is refused with the unstable code and no numbers.
TEST(FeHinge, MechanismsAreRefused) {
    struct Row {
        std::string name;
        std::function<void(Member&)> build;
        std::string says;  // part of the error line that names the hinge
    };
    const std::vector<Row> rows = {
        // 6 m between forks, a free node at midspan with a moment hinge.
        {"moment hinge My at midspan",
         [](Member& b) {
             b.Spans({3, 3}, 6).Support(0, Fork(true)).Support(2, Fork(false));
             Hinge(b, 1, kMy).Line(0, 6, 0, 10);
         },
         "Gelenk 1 am Knoten 2 (x = 3.000 m, gelöst: My)"},
        {"moment hinge Mz at midspan",
         [](Member& b) {
             b.Spans({3, 3}, 6).Support(0, Fork(true)).Support(2, Fork(false));
             Hinge(b, 1, Releases({0, 0, 0, 0, 0, 1})).Line(0, 6, 10, 0);
         },
         "Gelenk 1 am Knoten 2 (x = 3.000 m, gelöst: Mz)"},
        {"shear hinge Vz at midspan",
         [](Member& b) {
             b.Spans({3, 3}, 6).Support(0, Fork(true)).Support(2, Fork(false));
             Hinge(b, 1, Releases({0, 0, 1})).Line(0, 6, 0, 10);
         },
         "Gelenk 1 am Knoten 2 (x = 3.000 m, gelöst: Vz)"},
        // Span 5 m and a 1.5 m cantilever: a moment hinge at the cantilever's
        // root leaves the cantilever free to turn about the support.
        {"moment hinge at the root of a cantilever",
         [](Member& b) {
             b.Spans({5, 1.5}, 6).Support(0, Fork(true)).Support(1, Fork(false));
             Hinge(b, 1, kMy).Line(0, 6.5, 0, 10);
         },
         "Gelenk 1 am Knoten 2 (x = 5.000 m, gelöst: My)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Member b;
        row.build(b);
        EXPECT_EQ(b.Analyse(0), codes::kUnstable);
        const std::vector<std::string>& lines = State(*b.run).errorLines;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Das System ist verschieblich: die Steifigkeitsmatrix ist singulär (kein positiver "
                                "Pivot in Gleichung "),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(row.says), std::string::npos) << lines[0];
    }
}

// A hinge 1 m into the span next to a cantilever, the member fixed at its
// start: the part from the hinge to the tip rests on the hinge and the
// support, the part before it is a cantilever from the fixed end. Statics with
// q = 10 kN/m, span 5 m, hinge at x = 1 m, cantilever 1.5 m: part 1..6.5 m:
// R(5)·4 = q·5.5·2.75 → R(5) = 37.8125 kN, hinge force 55 − 37.8125 =
// 17.1875 kN; M(5) = −q·1.5²/2 = −11.25 kNm; part 0..1 m: R(0) = 10 + 17.1875
// = 27.1875 kN, M(0) = −(q·1²/2 + 17.1875·1) = −22.1875 kNm, M(1) = 0.
TEST(FeHinge, HingeInTheSpanNextToACantileverIsNoMechanism) {
    Member b;
    b.Spans({1, 4, 1.5}, 10).Support(0, Fixed()).Support(2, Fork(false));
    Hinge(b, 1, kMy);
    ASSERT_EQ(b.Line(0, 6.5, 0, 10).Analyse(0), 0);
    const std::vector<HingeExpect> rows = {
        {"fixed end moment", 0.0, 0, -(10.0 * 0.5 + 17.1875 * 1.0)}, {"at the hinge", 1.0, 0, 0.0},
        {"over the support", 5.0, 0, -11.25},                        {"fixed end reaction", 0.0, 1, 27.1875},
        {"support reaction", 5.0, 1, 37.8125},
    };
    for (const HingeExpect& e : rows) EXPECT_NEAR(Get(b, e), e.value, 1e-6 * 40.0) << e.what;
}
