#include "stroke/square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace penstroke {

namespace {

// The corners in the order the solid quadrilateral runs: 01, 02, 12, 11.
std::vector<double> corners(const Outline& o) {
  const Corners& c = o.corners;
  return {c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11};
}

bool all_finite(const Outline& o) {
  for (const double v : corners(o)) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

TEST(SquareOutline, CornersSitAcrossTheStrokeAtEachRadius) {
  const struct {
    double x1, y1, x2, y2, r0, r1;
  } strokes[] = {{0, 0, 10, 0, 4, 1},
                 {3, 4, -5, 9, 2, 2},
                 {0, 0, 0, 7, 1, 0},
                 {5, 5, -5, -5, 0.5, 3},
                 {-2, 1, 6, -7, 10, 0.1}};
  for (const auto& s : strokes) {
    SCOPED_TRACE(s.x2);
    const Outline o = Pen_Kaku({s.x1, s.y1}, {s.x2, s.y2}, s.r0, s.r1);
    const std::vector<double> v = corners(o);
    const double len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double ux = (s.x2 - s.x1) / len, uy = (s.y2 - s.y1) / len;
    // The left side is the direction turned counter-clockwise.
    const double expected[8] = {s.x1 - uy * s.r0, s.y1 + ux * s.r0, s.x1 + uy * s.r0,
                                s.y1 - ux * s.r0, s.x2 + uy * s.r1, s.y2 - ux * s.r1,
                                s.x2 - uy * s.r1, s.y2 + ux * s.r1};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], expected[i], 1e-9) << i;
    EXPECT_EQ(o.p1.x, s.x1);
    EXPECT_EQ(o.p2.y, s.y2);
  }
}

TEST(SquareOutline, CoincidentPointsGiveAVerticalDegenerateOutline) {
  const std::vector<double> v = corners(Pen_Kaku({2, 3}, {2, 3}, 4, 1));
  const double expected[8] = {2, 7, 2, -1, 2, 2, 2, 4};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], expected[i], 1e-12) << i;
}

// Across a stroke along the x axis the corners keep the tiny offsets of
// cos(pi/2): swapping components instead would give -0, which the host's
// files would show as "-0.000000000000".
TEST(SquareOutline, AcrossAnAxisThroughCosineAndSine) {
  const Corners c = Pen_Kaku({0, 0}, {10, 0}, 4, 1).corners;
  for (const double x : {c.x01, c.x02}) {
    EXPECT_GT(x, 0.0);
    EXPECT_LT(x, 1e-15);
  }
}

TEST(SquareOutline, NonFinitePointGivesCornersThatAreNotFinite) {
  const double inf = INFINITY, nan = NAN;
  const struct {
    double x1, y1, x2, y2;
  } points[] = {{nan, 0, 10, 0},  {0, nan, 10, 0},  {0, 0, inf, 0},
                {0, 0, 10, -inf}, {inf, 0, inf, 0}, {-inf, -inf, inf, inf}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2);
    EXPECT_FALSE(all_finite(Pen_Kaku({p.x1, p.y1}, {p.x2, p.y2}, 4, 1)));
  }
  EXPECT_TRUE(all_finite(Pen_Kaku({0, 0}, {10, 0}, 4, 1)));
}

TEST(SquareOutline, PointsAtTheEndsOfTheDoubleRangeStayFinite) {
  // x2 - x1 overflows to infinity; the direction and corners must not.
  const std::vector<double> v = corners(Pen_Kaku({-1e308, 0}, {1e308, 0}, 4, 1));
  const double expected[8] = {-1e308, 4, -1e308, -4, 1e308, -1, 1e308, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], expected[i]) << i;
}

}  // namespace

}  // namespace penstroke
