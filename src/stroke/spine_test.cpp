#include "stroke/spine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace penstroke {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The circle every arc below lies on, and its point at angle a (radians).
constexpr Point kCentre{3, -2};
constexpr double kRadius = 5;
Point on_circle(double a) { return {kCentre.x + kRadius * std::cos(a), kCentre.y + kRadius * std::sin(a)}; }

Point unit_of(Point v) { return (1 / length(v)) * v; }

// Arcs from angle 20 degrees by a signed sweep, measured against the circle
// they were cut from: lengths r |sweep|, points by angle, tangents square
// to the radius in the direction of travel.
TEST(Spine, AnArcPieceIsItsCircle) {
  const double from = 20 * kPi / 180;
  for (const double degrees : {90.0, -90.0, 180.0, -300.0, 1e-3, 359.0}) {
    SCOPED_TRACE(degrees);
    const double sweep = degrees * kPi / 180;
    const Point p = on_circle(from), q = on_circle(from + sweep);
    const double b = std::tan(sweep / 4);
    const double total = kRadius * std::fabs(sweep);
    EXPECT_NEAR(piece_length(p, q, b), total, 1e-12 * total + 1e-13);
    const Spine s{{p, q}, {0, piece_length(p, q, b)}, {b}, false};

    // A short arc's chord turns with the rounding of its ends' points.
    const double turn = 1e-12 * std::max(1.0, 1 / std::fabs(sweep));
    const PieceArc arc = arc_of(s, 0);
    EXPECT_NEAR(arc.c.x, kCentre.x, 1e-9);
    EXPECT_NEAR(arc.c.y, kCentre.y, 1e-9);
    EXPECT_NEAR(arc.r, kRadius, 1e-9);
    EXPECT_NEAR(std::remainder(arc.start - from, 2 * kPi), 0, turn);
    EXPECT_NEAR(arc.sweep, sweep, 1e-12);

    const double way = sweep > 0 ? 1 : -1;
    const Point t0 = unit_of(heading_out(s, 0)), t1 = unit_of(heading_in(s, 0));
    EXPECT_NEAR(t0.x, -way * std::sin(from), turn);
    EXPECT_NEAR(t0.y, way * std::cos(from), turn);
    EXPECT_NEAR(t1.x, -way * std::sin(from + sweep), turn);
    EXPECT_NEAR(t1.y, way * std::cos(from + sweep), turn);

    for (const double f : {0.0, 0.125, 0.5, 0.9, 1.0}) {
      const Point m = point_at(s, f * s.along[1]), e = on_circle(from + f * sweep);
      EXPECT_NEAR(m.x, e.x, 1e-12 * kRadius);
      EXPECT_NEAR(m.y, e.y, 1e-12 * kRadius);
    }
  }
}

// A line going on along an arc's tangent is no straight joint to drop: the
// arc keeps both its ends, its length counts as the arc's, and a spine of
// lines alone keeps no bulges (its pieces read as before).
TEST(Spine, ArcsKeepTheirJointsAndLengths) {
  const Point a = on_circle(0), b = on_circle(kPi / 2);
  // In along the tangent at a (straight up there), out along b's (to -x).
  const Point before{a.x, a.y - 4}, after{b.x - 3, b.y};
  const std::vector<Point> chain{before, a, b, after};
  const Spine s = spine_of(chain, false, {0, 0}, 1e-9, {0, std::tan(kPi / 8), 0});
  ASSERT_EQ(s.points.size(), 4u);
  ASSERT_EQ(s.bulge.size(), 3u);
  EXPECT_EQ(s.bulge[0], 0);
  EXPECT_EQ(s.bulge[2], 0);
  EXPECT_NEAR(s.along[3], 4 + kRadius * kPi / 2 + 3, 1e-12);
  // An arc whose chord runs on along its lines is no straight line either.
  const Spine bump = spine_of({{0, 0}, {4, 0}, {8, 0}, {12, 0}}, false, {0, 0}, 1e-9, {0, 0.5, 0});
  ASSERT_EQ(bump.points.size(), 4u);
  EXPECT_NEAR(bump.along[3], 8 + piece_length({4, 0}, {8, 0}, 0.5), 1e-12);
  const Spine lines = spine_of({before, a, {a.x, a.y + 1}}, false, {0, 0}, 1e-9);
  EXPECT_EQ(lines.points.size(), 2u);
  EXPECT_TRUE(lines.bulge.empty());
}

// Cut into by tips, an arc keeps the part of its sweep that is left: the
// new ends lie on the circle, and so does every point between.
TEST(Spine, AnArcCutAtBothEndsStaysOnItsCircle) {
  const double sweep = 3 * kPi / 2;
  const Point p = on_circle(0), q = on_circle(sweep);
  const double total = kRadius * sweep;
  const Spine s{{p, q}, {0, total}, {std::tan(sweep / 4)}, false};
  const double from = 1.5, to = total - 2.5;
  const Spine t = between(s, from, to, 1e-9 * total);
  ASSERT_EQ(t.bulge.size(), 1u);
  EXPECT_NEAR(4 * std::atan(t.bulge[0]), (to - from) / kRadius, 1e-12);
  for (const double f : {0.0, 0.3, 1.0}) {
    const Point m = point_at(t, from + f * (to - from)), e = on_circle((from + f * (to - from)) / kRadius);
    EXPECT_NEAR(m.x, e.x, 1e-11);
    EXPECT_NEAR(m.y, e.y, 1e-11);
  }
}

}  // namespace
}  // namespace penstroke
