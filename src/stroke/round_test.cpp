/*
 * Checks Pen_Maru against hand-worked corners, against the geometry that tangents and tip circles
 * must satisfy, and at its limits. The geometric test measures distances from the returned circles
 * and corners, so it needs no expected coordinates. Corners are examined only after `too_close` is
 * found false, since otherwise they stay zero.
 */
#include "stroke/round.h"

#include <gtest/gtest.h>

#include <cmath>

namespace penstroke {

namespace {

double distance(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }

// Distance of (px, py) from the line through a and b.
double distance_to_line(double px, double py, double ax, double ay, double bx, double by) {
  // The cross product over the base length gives the height of the point above the line. It has no
  // sign, so sides need their own check, and a and b must differ or this divides zero by zero.
  const double dx = bx - ax, dy = by - ay;
  return std::fabs(dy * (px - ax) - dx * (py - ay)) / std::hypot(dx, dy);
}

TEST(RoundOutline, TheWorkedStroke) {
  const RoundOutline round = Pen_Maru({0, 0}, {100, 0}, 4, 1);
  ASSERT_FALSE(round.too_close);
  const Outline& o = round.outline;
  EXPECT_NEAR(o.tip1.x, 4, 1e-12);
  EXPECT_NEAR(o.tip2.x, 99, 1e-12);
  EXPECT_EQ(o.tip1.r, 4);
  EXPECT_EQ(o.tip2.r, 1);
  const Corners& c = o.corners;
  const double expected[8] = {4.126315789474,  3.998005042684, 4.126315789474,  -3.998005042684,
                              99.031578947368, 0.999501260671, 99.031578947368, -0.999501260671};
  const double got[8] = {c.x01, c.y01, c.x02, c.y02, c.x11, c.y11, c.x12, c.y12};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], expected[i], 5e-13) << i;
}

TEST(RoundOutline, TangentsTouchBothTipCirclesWhichTouchThePoints) {
  const struct {
    double x1, y1, x2, y2, r0, r1;
  } strokes[] = {
      {0, 0, 100, 0, 4, 1}, {0, 0, 30, 40, 4, 1}, {0, 0, 0, 20, 3, 2},   {10, 5, -20, -7, 2, 5},
      {0, 0, 50, 0, 3, 3},  {1, 1, 21, 1, 4, 0},  {0, 0, -8.1, 0, 4, 1}, {0, 0, 10, 10, 7, 0.5},
  };
  for (const auto& s : strokes) {
    SCOPED_TRACE(testing::Message() << s.x2 << "," << s.y2 << " r " << s.r0 << "," << s.r1);
    const RoundOutline round = Pen_Maru({s.x1, s.y1}, {s.x2, s.y2}, s.r0, s.r1);
    ASSERT_FALSE(round.too_close);
    const Outline& o = round.outline;
    const Corners& c = o.corners;
    // Each circle touches its point from inside, on the line of the stroke.
    EXPECT_NEAR(distance(o.tip1.x, o.tip1.y, s.x1, s.y1), s.r0, 1e-9);
    EXPECT_NEAR(distance(o.tip2.x, o.tip2.y, s.x2, s.y2), s.r1, 1e-9);
    EXPECT_NEAR(distance_to_line(o.tip1.x, o.tip1.y, s.x1, s.y1, s.x2, s.y2), 0, 1e-9);
    // Distance from P1 and from the line would also fit a centre behind P1; this sum reaches the
    // full length only when the centre lies towards P2.
    EXPECT_NEAR(distance(o.tip1.x, o.tip1.y, s.x2, s.y2) + s.r0,
                std::hypot(s.x2 - s.x1, s.y2 - s.y1), 1e-9);
    // The touch points lie on their circles...
    EXPECT_NEAR(distance(o.tip1.x, o.tip1.y, c.x01, c.y01), s.r0, 1e-9);
    EXPECT_NEAR(distance(o.tip1.x, o.tip1.y, c.x02, c.y02), s.r0, 1e-9);
    EXPECT_NEAR(distance(o.tip2.x, o.tip2.y, c.x11, c.y11), s.r1, 1e-9);
    EXPECT_NEAR(distance(o.tip2.x, o.tip2.y, c.x12, c.y12), s.r1, 1e-9);
    // ...and each tangent, left 01-11 and right 02-12, touches both circles.
    EXPECT_NEAR(distance_to_line(o.tip1.x, o.tip1.y, c.x01, c.y01, c.x11, c.y11), s.r0, 1e-9);
    EXPECT_NEAR(distance_to_line(o.tip2.x, o.tip2.y, c.x01, c.y01, c.x11, c.y11), s.r1, 1e-9);
    EXPECT_NEAR(distance_to_line(o.tip1.x, o.tip1.y, c.x02, c.y02, c.x12, c.y12), s.r0, 1e-9);
    EXPECT_NEAR(distance_to_line(o.tip2.x, o.tip2.y, c.x02, c.y02, c.x12, c.y12), s.r1, 1e-9);
    // The left corners lie left of the travel from P1 to P2.
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    // The cross product of the travel and the corner's offset from P1 is positive on the left.
    // Strict signs hold because r0 is above zero in every row.
    EXPECT_GT(dx * (c.y01 - s.y1) - dy * (c.x01 - s.x1), 0);
    EXPECT_LT(dx * (c.y02 - s.y1) - dy * (c.x02 - s.x1), 0);
  }
}

TEST(RoundOutline, TooCloseWhenEitherDiameterReachesTheDistance) {
  const struct {
    double x2, r0, r1;
    bool too_close;
  } cases[] = {
      {8, 4, 1, true},         {8, 1, 4, true},         {0, 0, 0, true},    {-8, 4, 1, true},
      {8.000001, 4, 1, false}, {8.000001, 1, 4, false}, {NAN, 4, 1, false},
  };
  // Equality counts as too close: 2 * 4 = 8 fails at distance 8 but passes at 8.000001. A NaN
  // distance makes both comparisons false, so it is not reported as too close.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x2 << " r " << c.r0 << "," << c.r1);
    EXPECT_EQ(Pen_Maru({0, 0}, {c.x2, 0}, c.r0, c.r1).too_close, c.too_close);
  }
  // Too close still places the tip circles.
  const Outline o = Pen_Maru({0, 0}, {8, 0}, 4, 1).outline;
  EXPECT_EQ(o.tip1.x, 4);
  EXPECT_EQ(o.tip2.x, 7);
}

TEST(RoundOutline, EqualRadiiTouchAtRightAngles) {
  const Outline o = Pen_Maru({0, 0}, {50, 0}, 3, 3).outline;
  // Equal radii make the asin term exactly zero, so phi can be compared without a tolerance.
  EXPECT_EQ(o.phi, PAI / 2);
  EXPECT_NEAR(o.corners.y01, 3, 1e-12);
  EXPECT_NEAR(o.corners.y12, -3, 1e-12);
}

TEST(RoundOutline, PointsAtTheEndsOfTheDoubleRangeStayFinite) {
  // The distance overflows to infinity: the tangents run parallel to the
  // stroke, touching each tip circle across its centre.
  const double big = 1.7976931348623157e308;
  // Both differences overflow to infinity, yet atan2 of two infinities is still a finite diagonal
  // angle.
  const RoundOutline round = Pen_Maru({-big, -big}, {big, big}, 4, 1);
  ASSERT_FALSE(round.too_close);
  const Corners& c = round.outline.corners;
  for (const double v : {c.x01, c.y01, c.x02, c.y02, c.x11, c.y11, c.x12, c.y12}) {
    EXPECT_TRUE(std::isfinite(v));
  }
  // A shift of a few units is far below the spacing of doubles this large, so the corner rounds
  // back to the end point itself.
  EXPECT_EQ(std::fabs(round.outline.corners.x01), big);
}

}  // namespace

}  // namespace penstroke
