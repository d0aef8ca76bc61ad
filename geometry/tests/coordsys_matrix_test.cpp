// 4x4 matrices and coordinate systems (planes) with their transformations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/Geometry.h"
#include "geometry/tests/geometry_expect.h"

using geometry_test::ExpectPoint;
using geometry_test::kPi;

namespace {
// Copies a row-major 4x4 array into a matrix entry by entry. All sixteen entries are written, so
// the identity that a default CMatrix4x4 starts as does not leak through.
CMatrix4x4 FromRows(const double (&v)[4][4])
{
    CMatrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = v[r][c];
    return m;
}

// Checks every entry against the identity. A tol of 0.0 demands exact ones and zeros.
void ExpectIdentity(const CMatrix4x4& m, double tol)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

TEST(Matrix, IdentityProductAndTransform)
{
    // A default-constructed matrix is expected to be exactly the identity.
    const CMatrix4x4 id;
    ExpectIdentity(id, 0.0);
    const CMatrix4x4 a = FromRows({{1, 2, 0, 1}, {0, 1, 3, 2}, {4, 0, 1, 3}, {0, 0, 0, 1}});
    const CMatrix4x4 b = FromRows({{2, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 5}, {0, 0, 0, 1}});
    const CMatrix4x4 ab = a * b;
    // Row 0 of a times b: (1*2 + 2*1, 2*1, 0, 0*5 + 1) = (4, 2, 0, 1)
    EXPECT_EQ(ab(0, 0), 4.0);
    EXPECT_EQ(ab(0, 1), 2.0);
    EXPECT_EQ(ab(0, 3), 1.0);
    EXPECT_EQ(ab(1, 3), 17.0);  // 3*5 + 2
    EXPECT_TRUE((a * id).IsEqual(a));
    // Transform treats the point as (x, y, z, 1). Row 0 gives 1 + 2 + 0 + 1 = 4, row 1 gives 0 + 1
    // + 3 + 2 = 6 and row 2 gives 4 + 0 + 1 + 3 = 8.
    ExpectPoint(a.Transform(CPoint3D(1, 1, 1)), 4, 6, 8, 0.0);
}

TEST(Matrix, TransformSetsTinyResultsToZero)
{
    CMatrix4x4 r;
    r.SetRotationZ(kPi / 2);
    const CPoint3D p = r.Transform(CPoint3D(1, 0, 0));
    EXPECT_EQ(p.x, 0.0);  // cos(pi/2) = 6e-17 becomes exactly 0
    EXPECT_EQ(p.y, 1.0);
    // Rotate multiplies onto the Z rotation already set. The origin has no translation to pick up,
    // so each coordinate must still come out as exactly zero.
    r.Rotate(0.3, -1.2, 2.0);
    const CPoint3D o = r.Transform(CPoint3D(0, 0, 0));
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    EXPECT_EQ(o.z, 0.0);
}

TEST(Matrix, ElementaryMatrices)
{
    CMatrix4x4 m;
    m.SetTranslation(1, 2, 3);
    ExpectPoint(m.Transform(CPoint3D(1, 1, 1)), 2, 3, 4, 0.0);
    // Set methods replace the whole matrix rather than accumulate. The earlier translation by (1,
    // 2, 3) leaves no trace, so (1, 1, 1) lands on (0, 1, 1).
    m.SetTranslation(CVector3D(-1, 0, 0));
    ExpectPoint(m.Transform(CPoint3D(1, 1, 1)), 0, 1, 1, 0.0);
    m.SetScale(2, 1e-7, -3);
    ExpectPoint(m.Transform(CPoint3D(1, 1, 1)), 2, 1, -3, 0.0);  // the tiny factor is left at 1
    struct Rot {
        int axis;
        CPoint3D in, out;
    };
    // Each positive quarter turn carries one axis onto the next in the cycle x, y, z: about x, y
    // goes to z; about y, z goes to x; about z, x goes to y.
    const Rot rots[] = {
        {0, CPoint3D(0, 1, 0), CPoint3D(0, 0, 1)},
        {1, CPoint3D(0, 0, 1), CPoint3D(1, 0, 0)},
        {2, CPoint3D(1, 0, 0), CPoint3D(0, 1, 0)},
    };
    for (const Rot& r : rots) {
        if (r.axis == 0)
            m.SetRotationX(kPi / 2);
        else if (r.axis == 1)
            m.SetRotationY(kPi / 2);
        else
            m.SetRotationZ(kPi / 2);
        ExpectPoint(m.Transform(r.in), r.out.x, r.out.y, r.out.z, 1e-15);
    }
}

TEST(Matrix, AccumulatingOperationsMultiplyOnTheRight)
{
    CMatrix4x4 m;
    m.Translate(10, 0, 0);
    m.Scale(2, 2, 2);
    // this * T * S: scale first, then translate.
    ExpectPoint(m.Transform(CPoint3D(1, 1, 1)), 12, 2, 2, 0.0);
    CMatrix4x4 r;
    r.Rotate(kPi / 2, 0, kPi / 2);  // Rx * Rz: Rz first
    // Rz carries (1, 0, 0) to (0, 1, 0), then Rx carries that to (0, 0, 1).
    ExpectPoint(r.Transform(CPoint3D(1, 0, 0)), 0, 0, 1, 1e-15);
    CMatrix4x4 skip;
    // Angles of 1e-7 are skipped altogether, so the matrix stays exactly the identity.
    skip.Rotate(1e-7, -1e-7, 0);
    ExpectIdentity(skip, 0.0);
    CMatrix4x4 t;
    t.Translate(CVector3D(0, 0, 4));
    ExpectPoint(t.Transform(CPoint3D(0, 0, 0)), 0, 0, 4, 0.0);
}

TEST(Matrix, InvertTable)
{
    struct Case {
        const char* name;
        double m[4][4];
    };
    // The permutation and the 1e-20 case have 0 or 1e-20 in the top-left corner, so the first
    // pivot has to come from another row. The large spread mixes entries from 0.001 to 1600.
    const Case cases[] = {
        {"identity", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"permutation (zero diagonal)", {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
        {"general", {{2, -1, 0, 3}, {1, 4, 2, -1}, {0, 1, 5, 2}, {3, 0, 1, 1}}},
        {"needs pivoting", {{1e-20, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 3, 1}, {0, 0, 1, 2}}},
        {"rigid motion", {{0, -1, 0, 5}, {1, 0, 0, -2}, {0, 0, 1, 7}, {0, 0, 0, 1}}},
        {"large spread", {{1000, 2, 3, 4}, {5, 0.001, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 1600}}},
    };
    for (const Case& c : cases) {
        const CMatrix4x4 m = FromRows(c.m);
        CMatrix4x4 inv;
        // The assert comes before the trace so the case name is in the message. A failed inversion
        // stops the test, since the products below would mean nothing.
        ASSERT_EQ(m.Invert(inv), 1) << c.name;
        SCOPED_TRACE(c.name);
        ExpectIdentity(m * inv, 1e-12);
        ExpectIdentity(inv * m, 1e-12);
    }
    // A hand-computed inverse: the rigid motion R, t has R^T, -R^T t.
    CMatrix4x4 inv;
    // cases[4] has R with rows (0, -1, 0), (1, 0, 0), (0, 0, 1) and t = (5, -2, 7). R^T t = (-2,
    // -5, 7), so the inverse translation is (2, 5, -7).
    ASSERT_EQ(FromRows(cases[4].m).Invert(inv), 1);
    EXPECT_NEAR(inv(0, 1), 1.0, 1e-15);
    EXPECT_NEAR(inv(1, 0), -1.0, 1e-15);
    EXPECT_NEAR(inv(0, 3), 2.0, 1e-15);
    EXPECT_NEAR(inv(1, 3), 5.0, 1e-15);
    EXPECT_NEAR(inv(2, 3), -7.0, 1e-15);
}

TEST(Matrix, SingularMatricesAreRefused)
{
    // Each matrix has rank below four: one has a zero row, one has a row twice another, and one is
    // all zeros.
    const double zeroRow[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {0, 0, 0, 1}};
    const double dependent[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    const double zero[4][4] = {};
    for (const auto* m : {&zeroRow, &dependent, &zero}) {
        CMatrix4x4 out;
        // This sentinel only survives if Invert leaves its output untouched when it refuses.
        out(0, 0) = 42.0;
        EXPECT_EQ(FromRows(*m).Invert(out), 0);
        EXPECT_EQ(out(0, 0), 42.0);  // the output is left alone
    }
}

// ---------------------------------------------------------------- systems

TEST(CoordSystem, SelectorPlanes)
{
    struct Case {
        int selector;
        CVector3D axis1, axis2, normal;
        CPoint3D localX;  // global position of local (1, 0, 0)
    };
    // Selector 0 gives the XY plane and 1 the ZX plane with z as first axis. Selector 2 gives the
    // YZ plane, and 7, outside 0 to 2, gives the same plane as 2.
    const Case cases[] = {
        {0, CVector3D(1, 0, 0), CVector3D(0, 1, 0), CVector3D(0, 0, 1), CPoint3D(1, 0, 0)},
        {1, CVector3D(0, 0, 1), CVector3D(1, 0, 0), CVector3D(0, 1, 0), CPoint3D(0, 0, 1)},
        {2, CVector3D(0, 1, 0), CVector3D(0, 0, 1), CVector3D(1, 0, 0), CPoint3D(0, 1, 0)},
        {7, CVector3D(0, 1, 0), CVector3D(0, 0, 1), CVector3D(1, 0, 0), CPoint3D(0, 1, 0)},
    };
    for (const Case& c : cases) {
        const CCoordSystem3D s(c.selector, CPoint3D(0, 0, 0));
        EXPECT_TRUE(s.GetAxis1() == c.axis1);
        EXPECT_TRUE(s.GetAxis2() == c.axis2);
        EXPECT_TRUE(s.GetNormal() == c.normal);
        CPoint3D g;
        ASSERT_EQ(s.LocalToGlobal(CPoint3D(1, 0, 0), g), 1);
        ExpectPoint(g, c.localX.x, c.localX.y, c.localX.z, 0.0);
    }
    EXPECT_EQ(g_GeoPlaneXY.GetType(), static_cast<uint32_t>(GEO_COORDSYSTEM3D));
    EXPECT_TRUE(g_GeoPlaneZX.GetNormal() == CVector3D(0, 1, 0));
    EXPECT_TRUE(g_GeoPlaneYZ.GetNormal() == CVector3D(1, 0, 0));
    // The global null system and a default-constructed one are both degenerate.
    EXPECT_TRUE(g_GeoNullSystem.IsDegenerate());
    EXPECT_TRUE(g_GeoOrigin == CPoint3D(0, 0, 0));
    EXPECT_TRUE(CCoordSystem3D().IsDegenerate());
}

TEST(CoordSystem, MatricesMapLocalAndGlobalBothWays)
{
    // Origin (1, 2, 3), first axis along (1, 1, 0), second axis (0, 2, 1):
    // local y is the part of axis2 across axis1, local z the normal.
    const CCoordSystem3D s(CVector3D(1, 2, 3), CVector3D(1, 1, 0), CVector3D(0, 2, 1));
    const double r2 = std::sqrt(2.0);
    const CVector3D n = CVector3D(1, 1, 0).Cross(CVector3D(0, 2, 1));  // (1, -1, 2)
    const double nl = n.Length();
    // b is the direction of local y, n x axis1, before normalising.
    const CVector3D b = n.Cross(CVector3D(1, 1, 0));  // (-2, 2, 2)
    const double bl = b.Length();
    struct Case {
        CPoint3D local, global;
    };
    // The matrices use unit axes. Local (sqrt 2, 0, 0) moves sqrt 2 along (1, 1, 0) / sqrt 2,
    // landing at origin + (1, 1, 0) = (2, 3, 3).
    const Case cases[] = {
        {CPoint3D(0, 0, 0), CPoint3D(1, 2, 3)},
        {CPoint3D(r2, 0, 0), CPoint3D(2, 3, 3)},
        {CPoint3D(0, 1, 0), CPoint3D(1 + b.x / bl, 2 + b.y / bl, 3 + b.z / bl)},
        {CPoint3D(0, 0, 2), CPoint3D(1 + 2 * n.x / nl, 2 + 2 * n.y / nl, 3 + 2 * n.z / nl)},
    };
    for (const Case& c : cases) {
        CPoint3D g, l;
        ASSERT_EQ(s.LocalToGlobal(c.local, g), 1);
        ExpectPoint(g, c.global.x, c.global.y, c.global.z, 1e-12);
        ASSERT_EQ(s.GlobalToLocal(c.global, l), 1);
        ExpectPoint(l, c.local.x, c.local.y, c.local.z, 1e-12);
    }
    // The one-argument overloads overwrite their argument in place. A round trip must give (4, -1,
    // 2) back.
    CPoint3D p(4, -1, 2);
    ASSERT_EQ(s.GlobalToLocal(p), 1);
    ASSERT_EQ(s.LocalToGlobal(p), 1);
    ExpectPoint(p, 4, -1, 2, 1e-12);
    double d;
    // Origin + n lies on the normal side at distance |n| = sqrt 6, so the signed distance comes
    // out positive.
    ASSERT_EQ(s.SignedDistance(CPoint3D(1 + n.x, 2 + n.y, 3 + n.z), d), 1);
    EXPECT_NEAR(d, nl, 1e-12);
}

TEST(CoordSystem, DegenerateSystemsRefuseTransformations)
{
    // The cases are a zero first axis, a zero second axis, and parallel axes, since (-2, -4, -6)
    // is -2 times (1, 2, 3). They also include three collinear points and the null system.
    const CCoordSystem3D cases[] = {
        CCoordSystem3D(CVector3D(0, 0, 0), CVector3D(0, 0, 0), CVector3D(0, 1, 0)),
        CCoordSystem3D(CVector3D(0, 0, 0), CVector3D(1, 0, 0), CVector3D(0, 0, 0)),
        CCoordSystem3D(CVector3D(0, 0, 0), CVector3D(1, 2, 3), CVector3D(-2, -4, -6)),
        CCoordSystem3D(CPoint3D(0, 0, 0), CPoint3D(1, 1, 1), CPoint3D(2, 2, 2)),
        g_GeoNullSystem,
    };
    for (const CCoordSystem3D& s : cases) {
        EXPECT_TRUE(s.IsDegenerate());
        // Every refused call must leave out, u and v as they were. The values 5, 5, 5 and u = 3
        // are sentinels.
        CPoint3D out(5, 5, 5);
        EXPECT_EQ(s.LocalToGlobal(CPoint3D(1, 0, 0), out), 0);
        EXPECT_EQ(s.GlobalToLocal(CPoint3D(1, 0, 0), out), 0);
        ExpectPoint(out, 5, 5, 5, 0.0);
        double u = 3, v = 4;
        EXPECT_EQ(s.PlaneCoordinates(CPoint3D(1, 0, 0), u, v), 0);
        EXPECT_EQ(s.IntersectLine(GeoLine(CPoint3D(0, 0, 1), CVector3D(0, 0, 1)), out), 0);
        EXPECT_EQ(u, 3);
        GeoLine seg;
        EXPECT_EQ(s.PerpendicularFrom(CPoint3D(0, 0, 1), seg), 0);
    }
}

TEST(CoordSystem, PointAtAndPlaneCoordinatesWithSkewAxes)
{
    // The axes (2, 0, 0) and (1, 1, 0) are neither unit nor perpendicular, and PointAt adds them
    // as given: (1, 1, 0) + 0.5 (2, 0, 0) + 2 (1, 1, 0) = (4, 3, 0).
    const CCoordSystem3D s(CVector3D(1, 1, 0), CVector3D(2, 0, 0), CVector3D(1, 1, 0));
    ExpectPoint(s.PointAt(0.5, 2), 1 + 1 + 2, 1 + 2, 0);
    struct Case {
        double u, v;
    };
    for (const Case& c : {Case{0.5, 2}, Case{-1, 0.25}, Case{0, 0}, Case{3, -2}}) {
        double u = 99, v = 99;
        // PlaneCoordinates must undo PointAt even in these skew axes.
        ASSERT_EQ(s.PlaneCoordinates(s.PointAt(c.u, c.v), u, v), 1);
        EXPECT_NEAR(u, c.u, 1e-12);
        EXPECT_NEAR(v, c.v, 1e-12);
    }
    double u, v;
    EXPECT_EQ(s.PlaneCoordinates(CPoint3D(2, 2, 1), u, v), 0);  // off the plane
}

TEST(CoordSystem, LinesAndThePlane)
{
    const CCoordSystem3D xy(0, CPoint3D(0, 0, 2));  // the plane z = 2
    struct Case {
        const char* name;
        GeoLine line;
        int ok;
        CPoint3D point;
    };
    // The line through (0, 0, 0) and (1, 2, 1) is taken as unbounded: it meets z = 2 at twice its
    // second point, (2, 4, 2). Lines that are parallel, lie in the plane or have no direction all
    // give 0.
    const Case cases[] = {
        {"vertical", GeoLine(CPoint3D(1, 1, 0), CVector3D(0, 0, 1)), 1, CPoint3D(1, 1, 2)},
        {"oblique", GeoLine(CPoint3D(0, 0, 0), CPoint3D(1, 2, 1)), 1, CPoint3D(2, 4, 2)},
        {"parallel above", GeoLine(CPoint3D(0, 0, 5), CVector3D(1, 1, 0)), 0, CPoint3D()},
        {"in the plane", GeoLine(CPoint3D(0, 0, 2), CVector3D(1, 0, 0)), 0, CPoint3D()},
        {"degenerate", GeoLine(CPoint3D(0, 0, 0), CVector3D(0, 0, 0)), 0, CPoint3D()},
    };
    for (const Case& c : cases) {
        CPoint3D p(-1, -1, -1);
        EXPECT_EQ(xy.IntersectLine(c.line, p), c.ok) << c.name;
        if (c.ok)
            ExpectPoint(p, c.point.x, c.point.y, c.point.z);
    }
    double d;
    // The parallel line at z = 5 is 3 from the plane z = 2. A crossing line has distance 0.
    ASSERT_EQ(xy.LineDistance(cases[2].line, d), 1);
    EXPECT_NEAR(d, 3.0, 1e-12);
    ASSERT_EQ(xy.LineDistance(cases[0].line, d), 1);
    EXPECT_EQ(d, 0.0);
    double a;
    // The angle is between line and plane: (1, 0, 1) rises at pi/4, the vertical line gives pi/2
    // and the parallel one gives 0.
    ASSERT_EQ(xy.AngleWithLine(GeoLine(CPoint3D(0, 0, 0), CVector3D(1, 0, 1)), a), 1);
    EXPECT_NEAR(a, kPi / 4, 1e-12);
    ASSERT_EQ(xy.AngleWithLine(cases[0].line, a), 1);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
    ASSERT_EQ(xy.AngleWithLine(cases[2].line, a), 1);
    EXPECT_EQ(a, 0.0);

    GeoLine seg;
    // The segment runs from the given point to its foot on the plane.
    ASSERT_EQ(xy.PerpendicularFrom(CPoint3D(3, 4, 7), seg), 1);
    ExpectPoint(seg.GetPoint(), 3, 4, 7);
    ExpectPoint(seg.GetEndPoint(), 3, 4, 2);
    // NormalLineAt takes plane coordinates (1, 2). It starts at origin + (1, 2, 0) and points
    // along the unit normal.
    const GeoLine normal = xy.NormalLineAt(1, 2);
    ExpectPoint(normal.GetPoint(), 1, 2, 2);
    ExpectPoint(normal.GetDirection(), 0, 0, 1);
}

TEST(CoordSystem, ProjectLinesMergesOverlapsAndDropsPoints)
{
    GeoLine p;
    // Projection drops z, so (0, 0, 5) and (1, 2, -3) map to (0, 0, 0) and (1, 2, 0). The vertical
    // segment collapses to a point and returns 0.
    ASSERT_EQ(g_GeoPlaneXY.ProjectLine(GeoLine(CPoint3D(0, 0, 5), CPoint3D(1, 2, -3)), p), 1);
    ExpectPoint(p.GetPoint(), 0, 0, 0);
    ExpectPoint(p.GetEndPoint(), 1, 2, 0);
    EXPECT_EQ(g_GeoPlaneXY.ProjectLine(GeoLine(CPoint3D(1, 1, 0), CPoint3D(1, 1, 4)), p), 0);

    std::vector<GeoLine> lines = {
        GeoLine(CPoint3D(0, 0, 1), CPoint3D(2, 0, 1)),
        GeoLine(CPoint3D(1, 1, 0), CPoint3D(1, 1, 9)),   // projects to a point: dropped
        GeoLine(CPoint3D(1, 0, -4), CPoint3D(3, 0, 2)),  // overlaps the first
        GeoLine(CPoint3D(3, 0, 0), CPoint3D(4, 0, 0)),   // touches the merged one
        GeoLine(CPoint3D(6, 0, 0), CPoint3D(7, 0, 0)),   // collinear, with a gap
        GeoLine(CPoint3D(0, 1, 0), CPoint3D(0, 2, 0)),
    };
    // Segments 0 and 2 overlap, 0..2 and 1..3, merging to 0..3, and 3..4 touches that, giving
    // 0..4. The gap keeps 6..7 separate and the point is dropped, leaving the results in the order
    // they first appear.
    g_GeoPlaneXY.ProjectLines(lines);
    ASSERT_EQ(lines.size(), 3u);
    ExpectPoint(lines[0].GetPoint(), 0, 0, 0);
    ExpectPoint(lines[0].GetEndPoint(), 4, 0, 0);
    ExpectPoint(lines[1].GetPoint(), 6, 0, 0);
    ExpectPoint(lines[2].GetEndPoint(), 0, 2, 0);
}

TEST(CoordSystem, MovingTheSystem)
{
    CCoordSystem3D s(0, CPoint3D(1, 0, 0));
    s.Translate(0, 2, 3);
    ExpectPoint(s.GetOrigin(), 1, 2, 3);
    ExpectPoint(s.GetAxis1(), 1, 0, 0);
    s.Translate(CVector3D(-1, -2, -3));
    ExpectPoint(s.GetOrigin(), 0, 0, 0);
    // Scale multiplies the axis lengths. Rotate then turns both axes a quarter turn about z.
    s.Scale(2, 3, 1);
    ExpectPoint(s.GetAxis1(), 2, 0, 0);
    ExpectPoint(s.GetAxis2(), 0, 3, 0);
    s.Rotate(0, 0, kPi / 2);
    ExpectPoint(s.GetAxis1(), 0, 2, 0);
    ExpectPoint(s.GetAxis2(), -3, 0, 0);
    CPoint3D g;
    // Axis1 now has length 2, yet the matrices use its unit direction, so local (1, 0, 0) lands at
    // (0, 1, 0).
    ASSERT_EQ(s.LocalToGlobal(CPoint3D(1, 0, 0), g), 1);  // matrices follow
    ExpectPoint(g, 0, 1, 0);
    CMatrix4x4 m;
    m.SetTranslation(0, 0, 5);
    // Transform applies a matrix to the whole system, so the translation moves the origin from (0,
    // 0, 0) to (0, 0, 5).
    s.Transform(m);
    ExpectPoint(s.GetOrigin(), 0, 0, 5);

    std::vector<GeoLine> outline;
    // Axes (2, 0, 0) and (0, 1, 0) give a four-edge outline, and edges 2 and 3 both end at the far
    // corner (2, 1, 0).
    CCoordSystem3D(CVector3D(0, 0, 0), CVector3D(2, 0, 0), CVector3D(0, 1, 0)).Outline(outline);
    ASSERT_EQ(outline.size(), 4u);
    ExpectPoint(outline[2].GetPoint(), 2, 0, 0);
    ExpectPoint(outline[2].GetEndPoint(), 2, 1, 0);
    ExpectPoint(outline[3].GetPoint(), 0, 1, 0);
    ExpectPoint(outline[3].GetEndPoint(), 2, 1, 0);
}

TEST(CoordSystem, CopyKeepsTypeAndMatrices)
{
    const CCoordSystem3D a(CVector3D(1, 2, 3), CVector3D(0, 1, 0), CVector3D(0, 0, 1));
    CCoordSystem3D b = a;
    // The copy carries both matrices as well as the axes.
    EXPECT_TRUE(b.GetLocalToGlobal().IsEqual(a.GetLocalToGlobal()));
    EXPECT_TRUE(b.GetGlobalToLocal().IsEqual(a.GetGlobalToLocal()));
    CPlanarPolyline poly;
    // Set takes the system's origin into the polyline, while GetType still reports the polyline
    // type.
    poly.Set(a);
    EXPECT_EQ(poly.GetType(), static_cast<uint32_t>(GEO_PLANARPOLYLINE));
    EXPECT_TRUE(poly.GetOrigin() == a.GetOrigin());
}
}  // namespace
