// Constants and point checks shared by the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <numbers>

#include "geometry/Geometry.h"

namespace geometry_test {

inline constexpr double kPi = std::numbers::pi;

inline void ExpectPoint(const CPoint3D& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

inline void ExpectPoint(const CPoint3D& p, const CPoint3D& q, double tol = 1e-9) { ExpectPoint(p, q.x, q.y, q.z, tol); }

}  // namespace geometry_test
