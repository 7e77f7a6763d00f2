#include "stroke/curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace penstroke {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The perimeter of the ellipse of semi-axes 2 and 1: 4 a E(e), e^2 = 3/4,
// from tables of the complete elliptic integral of the second kind.
constexpr double kPerimeter21 = 9.688448220547675;

TEST(Curve, AnEllipsesLengthAndItsInverse) {
  for (const double tilt : {0.0, 0.7}) {
    for (const double flat : {0.5, -0.5}) {
      SCOPED_TRACE(flat);
      const Curve c{{3, -1}, 2, flat, tilt, 0, 2 * kPi, true};
      const ArcLength a = arc_length_of(c);
      EXPECT_NEAR(a.total, kPerimeter21, 1e-12);
      // A quarter is a quarter, by symmetry.
      EXPECT_NEAR(a.length_to(kPi / 2), kPerimeter21 / 4, 1e-12);
      for (const double s : {0.1, 2.0, 5.5, 9.6}) EXPECT_NEAR(a.length_to(a.parameter_at(s)), s, 1e-12);
    }
  }
}

TEST(Curve, PointTangentAndCurvature) {
  // First axis 2 along 90 degrees, second 1 along 180 degrees.
  const Curve c{{0, 0}, 2, 0.5, kPi / 2, 0, 2 * kPi, true};
  const Point p = curve_point(c, 0), q = curve_point(c, kPi / 2);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 2, 1e-15);
  EXPECT_NEAR(q.x, -1, 1e-15);
  EXPECT_NEAR(q.y, 0, 1e-15);
  const Point t = curve_tangent(c, 0);
  EXPECT_NEAR(t.x, -1, 1e-15);
  EXPECT_NEAR(t.y, 0, 1e-15);
  // a / b^2 at the ends of the long axis, b / a^2 at the short one's.
  EXPECT_NEAR(curve_curvature(c, 0), 2.0, 1e-14);
  EXPECT_NEAR(curve_curvature(c, kPi / 2), 0.25, 1e-14);
  EXPECT_NEAR(least_radius(c), 0.5, 1e-15);
  // Mirrored, it turns the other way.
  const Curve m{{0, 0}, 2, -0.5, 0, 0, 2 * kPi, true};
  EXPECT_NEAR(curve_curvature(m, 0), -2.0, 1e-14);
}

}  // namespace
}  // namespace penstroke
