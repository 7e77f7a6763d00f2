#include "stroke/orient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stroke/curve_sides.h"

namespace penstroke {

namespace {

std::vector<Point> points_of(const Chain& c) { return c.points; }

void expect_points(const std::vector<Point>& got, const std::vector<Point>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
  }
}

struct StrokeCase {
  const char* name;
  StrokeEnds in;
  Point ref;
  bool turned;
};

TEST(FromNearerEnd, AStrokeStartsAtTheEndNearerToPoint1AndATieKeepsItsOrder) {
  const StrokeCase cases[] = {
      {"near the second end", {{0, 0}, {10, 0}}, {9, 1}, true},
      {"near the first end", {{0, 0}, {10, 0}}, {1, 1}, false},
      {"on the bisector", {{0, 0}, {10, 0}}, {5, 3}, false},
      {"on the bisector, drawn the other way", {{10, 0}, {0, 0}}, {5, -2}, false},
      {"at the second end", {{-3, 4}, {7, -1}}, {7, -1}, true},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StrokeEnds s = from_nearer_end(c.in, c.ref);
    const StrokeEnds want = c.turned ? StrokeEnds{c.in.p2, c.in.p1} : c.in;
    EXPECT_EQ(s.p1, want.p1);
    EXPECT_EQ(s.p2, want.p2);
  }
}

TEST(FromNearerEnd, AnOpenChainIsReversedWholeOrKept) {
  const Chain hook{{{0, 0}, {10, 0}, {10, 10}}, false, 0, {}};
  expect_points(points_of(from_nearer_end(hook, {10, 11})), {{10, 10}, {10, 0}, {0, 0}});
  // Both ends 10 away: the chain keeps the direction of its earliest line.
  expect_points(points_of(from_nearer_end(hook, {0, 10})), hook.points);
  expect_points(points_of(from_nearer_end(hook, {-1, 0})), hook.points);
}

struct LoopCase {
  const char* name;
  Point ref;
  std::vector<Point> want;
};

TEST(FromNearerEnd, ALoopStartsAtItsPointNearestToPoint1InItsOwnDirection) {
  const Chain square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true, 0, {}};
  const LoopCase cases[] = {
      {"inside a line: the line is cut there", {3, -2},
       {{3, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 0}}},
      {"at a corner", {11, 11}, {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
      {"at its start already", {-1, -1}, square.points},
      // Every side's middle is 5 away: the first met from the loop's start.
      {"at the centre", {5, 5}, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}}},
      // Half a millionth short of a corner is that corner: no line of next
      // to no length.
      {"within the sameness of a corner", {10 - 5e-7, -3},
       {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}},
      {"inside the closing line", {-4, 6},
       {{0, 6}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Chain got = from_nearer_end(square, c.ref);
    EXPECT_TRUE(got.closed);
    expect_points(got.points, c.want);
  }
}

// A "D": up its back, along the top, round the bowl (written counter-
// clockwise from its bottom, so run backwards) and back along the bottom.
struct DLoop {
  Chain chain{{{0, 0}, {0, 40}, {15, 40}, {15, 0}, {0, 0}}, true, 0, {0, 1, 2, 3}};
  ChainCurves along{{-1, -1, 0, -1},
                    {reversed(Curve{{15, 20}, 20, 1, 0, 1.5 * PAI, PAI, false})}};
};

void expect_near(Point got, Point want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

TEST(LoopFromNearest, ALoopHoldingAnArcIsCutInsideTheArcNearestToPoint1) {
  DLoop d;
  // Point 1 beside the bowl's rightmost point: the loop starts there, the
  // bowl in two quarter turns at its two ends.
  loop_from_nearest(d.chain, d.along, {40, 20});
  ASSERT_EQ(d.chain.points.size(), 6u);
  const Point want[] = {{35, 20}, {15, 0}, {0, 0}, {0, 40}, {15, 40}, {35, 20}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    expect_near(d.chain.points[i], want[i]);
  }
  EXPECT_EQ(d.chain.points.front().x, d.chain.points.back().x);
  EXPECT_EQ(d.chain.points.front().y, d.chain.points.back().y);
  EXPECT_EQ(d.along.of_piece, (std::vector<int>{0, -1, -1, -1, 1}));
  EXPECT_EQ(d.chain.members, (std::vector<int>{2, 3, 0, 1, 2}));
  ASSERT_EQ(d.along.curves.size(), 2u);
  for (const Curve& half : d.along.curves) {
    EXPECT_FALSE(half.closed);
    EXPECT_NEAR(half.sweep, 0.5 * PAI, 1e-9);
  }
  // Each half runs the loop's way: the first from the cut to the bottom,
  // the last from the top to the cut.
  const Curve& first = d.along.curves[0];
  const Curve& last = d.along.curves[1];
  expect_near(curve_point(first, first.start + first.sweep), {15, 0});
  expect_near(curve_point(last, last.start), {15, 40});
  expect_near(curve_point(last, last.start + last.sweep), {35, 20});
}

TEST(LoopFromNearest, ACutWithinAMillionthOfANodeStartsAtTheNode) {
  DLoop d;
  // The bowl's point nearest to this lies 4e-7 along it from the top node.
  const double off = 4e-7 / 20;
  loop_from_nearest(d.chain, d.along, {15 + 30 * std::sin(off), 20 + 30 * std::cos(off)});
  const Point want[] = {{15, 40}, {15, 0}, {0, 0}, {0, 40}, {15, 40}};
  ASSERT_EQ(d.chain.points.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.chain.points[i].x, want[i].x);
    EXPECT_EQ(d.chain.points[i].y, want[i].y);
  }
  EXPECT_EQ(d.along.of_piece, (std::vector<int>{0, -1, -1, -1}));
  ASSERT_EQ(d.along.curves.size(), 1u);
  EXPECT_EQ(d.along.curves[0].sweep, PAI);
}

TEST(LoopFromNearest, ALoopNearestAtItsStartOrAnOpenChainIsLeftAsItIs) {
  DLoop d;
  const DLoop before;
  loop_from_nearest(d.chain, d.along, {-1, -1});
  expect_points(d.chain.points, before.chain.points);
  EXPECT_EQ(d.along.of_piece, before.along.of_piece);
  DLoop open;
  open.chain.closed = false;
  loop_from_nearest(open.chain, open.along, {40, 20});
  expect_points(open.chain.points, before.chain.points);
}

}  // namespace

}  // namespace penstroke
