#include "stroke/chain_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace penstroke {

namespace {

struct Expected {
  std::vector<Point> points;
  bool closed;
  std::size_t first_line, lines;
};

void expect_chains(const std::vector<StrokeEnds>& lines, const std::vector<Expected>& expected) {
  const std::vector<Chain> got = form_chains(lines);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].closed, expected[i].closed);
    EXPECT_EQ(got[i].first_line, expected[i].first_line);
    EXPECT_EQ(lines_of(got[i]), expected[i].lines);
    ASSERT_EQ(got[i].points.size(), expected[i].points.size());
    for (std::size_t k = 0; k < got[i].points.size(); ++k) {
      EXPECT_EQ(got[i].points[k], expected[i].points[k]) << k;
    }
  }
}

TEST(ChainGraph, ChainsRunAsTheirEarliestLineAndComeInItsOrder) {
  // A path drawn out of order and in mixed directions, after a lone line.
  expect_chains({{{100, 0}, {100, 50}},
                 {{20, 0}, {10, 0}},
                 {{20, 0}, {30, 5}},
                 {{0, 0}, {10, 0}},
                 {{40, 0}, {30, 5}}},
                {{{{100, 0}, {100, 50}}, false, 0, 1},
                 {{{40, 0}, {30, 5}, {20, 0}, {10, 0}, {0, 0}}, false, 1, 4}});
}

TEST(ChainGraph, ALoopStartsAtItsEarliestLinesFirstPoint) {
  expect_chains({{{10, 10}, {0, 10}}, {{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}, {{0, 0}, {0, 10}}},
                {{{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}, true, 0, 4}});
}

// Ends within the tolerance of a node's first end meet there; measured from
// that first end, so that a run of ends each just within it of the one
// before cannot drag the node along.
TEST(ChainGraph, EndsMeetWithinTheToleranceOfTheNodesFirstEnd) {
  const double d = 0.8 * kSamePoint;
  expect_chains(
      {{{0, 0}, {10, 0}}, {{10 + d, d}, {20, 0}}, {{10 + 2 * d, 0}, {10, 30}}},
      {{{{0, 0}, {10, 0}, {20, 0}}, false, 0, 2}, {{{10 + 2 * d, 0}, {10, 30}}, false, 2, 1}});
  // Just past it in one coordinate is another point.
  expect_chains(
      {{{0, 0}, {10, 0}}, {{10, 1.01 * kSamePoint}, {20, 0}}},
      {{{{0, 0}, {10, 0}}, false, 0, 1}, {{{10, 1.01 * kSamePoint}, {20, 0}}, false, 1, 1}});
}

TEST(ChainGraph, RepeatsAndZeroLengthLinesAreDropped) {
  expect_chains({{{0, 0}, {10, 0}},
                 {{5, 5}, {5, 5}},
                 {{10, 0}, {0, 0}},
                 {{10, 0}, {10, 10}},
                 {{1e-7, 0}, {10, 3e-7}},
                 {{10, 10}, {10, 10 + 1e-7}}},
                {{{{0, 0}, {10, 0}, {10, 10}}, false, 0, 2}});
}

// A T: the bar goes straight through, the stem ends at it.
TEST(ChainGraph, AtAJunctionTheStraightestPairGoesOn) {
  expect_chains({{{30, 0}, {30, -40}}, {{0, 0}, {30, 0}}, {{30, 0}, {60, 0}}},
                {{{{30, 0}, {30, -40}}, false, 0, 1}, {{{0, 0}, {30, 0}, {60, 0}}, false, 1, 2}});
  // An X: two crossing strokes.
  expect_chains(
      {{{0, 0}, {20, 20}}, {{0, 40}, {20, 20}}, {{20, 20}, {40, 40}}, {{20, 20}, {40, 0}}},
      {{{{0, 0}, {20, 20}, {40, 40}}, false, 0, 2}, {{{0, 40}, {20, 20}, {40, 0}}, false, 1, 2}});
}

TEST(ChainGraph, LinesThatTurnByARightAngleOrMoreArePairedWithNothing) {
  // Three lines within a right angle of each other: none go on.
  expect_chains({{{0, 0}, {10, 0}}, {{0, 0}, {10, 10}}, {{0, 0}, {0, 10}}},
                {{{{0, 0}, {10, 0}}, false, 0, 1},
                 {{{0, 0}, {10, 10}}, false, 1, 1},
                 {{{0, 0}, {0, 10}}, false, 2, 1}});
  // Of a right angle and a line on through its corner, the straight pair
  // goes on and the other line stops: turning by exactly 90 degrees.
  expect_chains({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 0}, {10, -10}}},
                {{{{0, 0}, {10, 0}}, false, 0, 1}, {{{10, -10}, {10, 0}, {10, 10}}, false, 1, 2}});
  // Two lines alone at a node go on into each other however they turn.
  expect_chains({{{0, 0}, {10, 0}}, {{10, 0}, {1, 1}}}, {{{{0, 0}, {10, 0}, {1, 1}}, false, 0, 2}});
}

TEST(ChainGraph, EquallyStraightPairsGoByFileOrder) {
  // From the west, two lines equally far off straight: the earlier one goes on.
  expect_chains({{{-10, 0}, {0, 0}}, {{0, 0}, {10, -3}}, {{0, 0}, {10, 3}}},
                {{{{-10, 0}, {0, 0}, {10, -3}}, false, 0, 2}, {{{0, 0}, {10, 3}}, false, 2, 1}});
}

// The rules of a node at their edges: the tolerance holds exactly, a node
// keeps its first point, equal turns go by file order, each end goes on
// into one other end at most, and a line that goes on into none keeps the
// points it was given.
TEST(ChainGraph, TheRulesOfANodeAtTheirEdges) {
  const struct {
    const char* name;
    std::vector<StrokeEnds> lines;
    std::vector<Expected> chains;
  } cases[] = {
      {"an end exactly the tolerance away meets",
       {{{0, 0}, {-10, 0}}, {{0.000001, 0}, {10, 5}}},
       {{{{10, 5}, {0, 0}, {-10, 0}}, false, 0, 2}}},
      // 0.00000075 is within the tolerance of both nodes, each 0.00000075
      // away: it meets the earlier one.
      {"an end near two nodes meets the earliest",
       {{{-10, 0}, {0, 0}}, {{0.0000015, 0}, {10, 0}}, {{0.00000075, 0}, {5, 5}}},
       {{{{-10, 0}, {0, 0}, {5, 5}}, false, 0, 2}, {{{0.0000015, 0}, {10, 0}}, false, 1, 1}}},
      // North-east and south-east each turn 45 degrees off west.
      {"of two equal turns the earlier line's goes on",
       {{{0, 0}, {10, 10}}, {{0, 0}, {10, -10}}, {{0, 0}, {-10, 0}}},
       {{{{-10, 0}, {0, 0}, {10, 10}}, false, 0, 2}, {{{0, 0}, {10, -10}}, false, 1, 1}}},
      // West and east go straight on; south-west would turn 45 degrees into
      // east, the later end of a pair already made.
      {"an end paired already is not paired again, as the second of a pair",
       {{{0, 0}, {-10, -10}}, {{0, 0}, {-10, 0}}, {{0, 0}, {10, 0}}},
       {{{{0, 0}, {-10, -10}}, false, 0, 1}, {{{10, 0}, {0, 0}, {-10, 0}}, false, 1, 2}}},
      {"an end paired already is not paired again, as the first of a pair",
       {{{0, 0}, {-10, 0}}, {{0, 0}, {10, 0}}, {{0, 0}, {10, -10}}},
       {{{{10, 0}, {0, 0}, {-10, 0}}, false, 0, 2}, {{{0, 0}, {10, -10}}, false, 2, 1}}},
      // The second line meets the node at (0, 0) at a right angle to both
      // others, and goes on into neither.
      {"a line of its own keeps its points, not its node's",
       {{{0, 0}, {10, 0}}, {{0.0000005, 0.0000005}, {0, 10}}, {{0, 0}, {-10, 10}}},
       {{{{-10, 10}, {0, 0}, {10, 0}}, false, 0, 2},
        {{{0.0000005, 0.0000005}, {0, 10}}, false, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_chains(c.lines, c.chains);
  }
}

TEST(ChainGraph, ALineThatIsNotFiniteMeetsNothing) {
  const double inf = INFINITY;
  const std::vector<Chain> got =
      form_chains({{{0, 0}, {10, 0}}, {{10, 0}, {inf, 0}}, {{10, 0}, {20, 0}}});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(lines_of(got[0]), 2u);
  EXPECT_EQ(lines_of(got[1]), 1u);
  EXPECT_EQ(got[1].first_line, 1u);
  EXPECT_EQ(got[1].points[1].x, inf);
}

// Ends far past any integer range still find their nodes.
TEST(ChainGraph, HugeCoordinates) {
  expect_chains({{{-1e300, 1e300}, {0, 0}}, {{0, 0}, {1e300, 1e300}}},
                {{{{-1e300, 1e300}, {0, 0}, {1e300, 1e300}}, false, 0, 2}});
  // So far out that the grid's cell numbers overflow.
  expect_chains({{{1e308, -1e308}, {0, 0}}, {{0, 0}, {-1e308, 1e308}}},
                {{{{1e308, -1e308}, {0, 0}, {-1e308, 1e308}}, false, 0, 2}});
}

}  // namespace

}  // namespace penstroke
