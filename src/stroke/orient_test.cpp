#include "stroke/orient.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace

}  // namespace penstroke
