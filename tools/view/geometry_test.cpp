#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTolerance = 1e-12;

double deg(double d) { return d * kPi / 180; }

TEST(ArcPoint, FlatnessShortensTheSecondAxisAndTiltTurnsBoth) {
  // First axis of 4 pointing up (tilt 90 degrees), second axis 2 pointing left.
  const Arc arc{{1, 2}, 4, 0.5, deg(90), 0, deg(90)};
  const Point along_first = arc_point(arc, 0);
  EXPECT_NEAR(along_first.x, 1, kTolerance);
  EXPECT_NEAR(along_first.y, 6, kTolerance);
  const Point along_second = arc_end(arc);
  EXPECT_NEAR(along_second.x, -1, kTolerance);
  EXPECT_NEAR(along_second.y, 2, kTolerance);
}

TEST(ArcPoint, TurnsLeftUnlessSweepOrSecondAxisIsMirrored) {
  EXPECT_TRUE(turns_left({{0, 0}, 1, 1, 0, 0, 1}));
  EXPECT_FALSE(turns_left({{0, 0}, 1, 1, 0, 0, -1}));
  EXPECT_FALSE(turns_left({{0, 0}, 1, -1, 0, 0, 1}));
  EXPECT_TRUE(turns_left({{0, 0}, 1, -1, 0, 0, -1}));
}

TEST(Bounds, HoldTheWholeSweptArcAndOnlyIt) {
  // A quarter circle from 45 to 135 degrees: its top is at the circle's
  // top, below it lie only the ends.
  Bounds b;
  include(b, Arc{{0, 0}, 10, 1, 0, deg(45), deg(90)});
  const double end = 10 / std::sqrt(2.0);
  EXPECT_NEAR(b.min_x, -end, kTolerance);
  EXPECT_NEAR(b.max_x, end, kTolerance);
  EXPECT_NEAR(b.min_y, end, kTolerance);
  EXPECT_NEAR(b.max_y, 10, kTolerance);
}

}  // namespace
