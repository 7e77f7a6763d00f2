#include "stroke/chain_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace penstroke {

namespace {

struct Expected {
  std::vector<Point> points;
  bool closed;
  std::size_t first_line, lines;
};

void expect_chains(const std::vector<StrokeEnds>& lines, const std::vector<Expected>& expected,
                   const std::vector<unsigned>& keys = {}) {
  const std::vector<Chain> got = form_chains(lines, keys);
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

// Hundreds of lone lines, then a hundred that go on from the first of them:
// the early ends are still found once the nodes outnumber the lines, and
// each of those lone lines' chains takes its second line.
TEST(ChainGraph, EndsMeetNodesSeenLongBefore) {
  constexpr int kLone = 300, kJoined = 100;
  std::vector<StrokeEnds> lines;
  std::vector<Expected> expected;
  for (int k = 0; k < kLone; ++k) lines.push_back({{10.0 * k, 0}, {10.0 * k, 5}});
  for (int k = 0; k < kJoined; ++k) lines.push_back({{10.0 * k, 5}, {10.0 * k + 3, 8}});
  for (int k = 0; k < kLone; ++k) {
    Expected e{{{10.0 * k, 0}, {10.0 * k, 5}}, false, static_cast<std::size_t>(k), 1};
    if (k < kJoined) {
      e.points.push_back({10.0 * k + 3, 8});
      e.lines = 2;
    }
    expected.push_back(e);
  }
  expect_chains(lines, expected);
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

// A line that cannot be drawn, with a number that is not finite or past
// the drawn limit, is kept apart: its neighbours join as if it were not there.
TEST(ChainGraph, ALineThatCannotBeDrawnMeetsNothing) {
  for (const Point far : {Point{INFINITY, 0}, Point{NAN, 5}, Point{1e16, 10}, Point{50, -2e15}}) {
    SCOPED_TRACE(far.x);
    const std::vector<Chain> got =
        form_chains({{{0, 0}, {10, 0}}, {{10, 0}, far}, {{10, 0}, {20, 0}}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(lines_of(got[0]), 2u);
    EXPECT_EQ(lines_of(got[1]), 1u);
    EXPECT_EQ(got[1].first_line, 1u);
    EXPECT_EQ(got[1].points[1].y, far.y);
  }
  // Alone at a node with one other line, where two ends always go on into
  // each other, it still meets nothing; at the limit a line still joins.
  EXPECT_EQ(form_chains({{{0, 0}, {10, 0}}, {{10, 0}, {1e15 * 1.0001, 0}}}).size(), 2u);
  EXPECT_EQ(form_chains({{{0, 0}, {10, 0}}, {{10, 0}, {1e15, -1e15}}}).size(), 1u);
}

// Lines go on only into lines of their own key; at a node each key's ends
// meet as if the others were not there.
TEST(ChainGraph, KeysKeepChainsApart) {
  // End to end in two keys: two strokes.
  expect_chains({{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}},
                {{{{0, 0}, {10, 0}}, false, 0, 1}, {{{10, 0}, {20, 0}}, false, 1, 1}}, {0, 1});
  // Without keys the straight pair goes on and the line turning back stops;
  // with the straight one in another key, the two of one key are alone at
  // their node and go on into each other however sharply they turn.
  const std::vector<StrokeEnds> node = {{{0, 0}, {10, 0}}, {{10, 0}, {1, 1}}, {{10, 0}, {20, 0}}};
  expect_chains(node,
                {{{{0, 0}, {10, 0}, {20, 0}}, false, 0, 2}, {{{10, 0}, {1, 1}}, false, 1, 1}});
  expect_chains(node, {{{{0, 0}, {10, 0}, {1, 1}}, false, 0, 2}, {{{10, 0}, {20, 0}}, false, 2, 1}},
                {4, 4, 9});
  // A closed square of one key with a line of another through a corner.
  expect_chains({{{0, 0}, {10, 0}},
                 {{10, 0}, {10, 10}},
                 {{10, 10}, {0, 10}},
                 {{0, 10}, {0, 0}},
                 {{-10, -10}, {0, 0}},
                 {{0, 0}, {10, -10}}},
                {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true, 0, 4},
                 {{{-10, -10}, {0, 0}, {10, -10}}, false, 4, 2}},
                {1, 1, 1, 1, 2, 2});
}

// A repeat is one within its key: the same line in another key is drawn
// there too. Each line's chain, or why it is in none.
TEST(ChainGraph, WhatBecameOfEachLine) {
  const std::vector<StrokeEnds> lines = {{{0, 0}, {10, 0}},   {{10, 0}, {0, 0}},
                                         {{10, 0}, {0, 0}},   {{5, 5}, {5, 5 + 1e-7}},
                                         {{10, 0}, {10, 10}}, {{30, 0}, {40, 0}}};
  std::vector<int> chain_of;
  const std::vector<Chain> chains = form_chains(lines, {0, 0, 1, 0, 0, 1}, &chain_of);
  ASSERT_EQ(chains.size(), 3u);
  EXPECT_EQ(lines_of(chains[0]), 2u);  // lines 0 and 4
  EXPECT_EQ(chains[1].first_line, 2u);
  EXPECT_EQ(chains[2].first_line, 5u);
  EXPECT_EQ(chain_of, (std::vector<int>{0, kRepeat, 1, kZeroLength, 0, 2}));
}

// The pairing as it was first written, weighing every pair of ends and
// sorting them all: the straightest first, ties by the earlier first end,
// then the earlier second. `straighter` orders two pairs of vectors.
template <typename Straighter>
std::vector<int> pairs_by_sorting_all(const std::vector<Point>& away, Straighter straighter) {
  struct Through {
    Point a, b;
    int first, second;
  };
  std::vector<Through> pairs;
  for (int i = 0; i < static_cast<int>(away.size()); ++i) {
    for (int j = i + 1; j < static_cast<int>(away.size()); ++j) {
      const Point ua = away[static_cast<std::size_t>(i)], ub = away[static_cast<std::size_t>(j)];
      if (!(dot(ua, ub) < 0)) continue;
      pairs.push_back({ua, ub, i, j});
    }
  }
  std::sort(pairs.begin(), pairs.end(), [&](const Through& p, const Through& q) {
    if (straighter(p.a, p.b, q.a, q.b)) return true;
    if (straighter(q.a, q.b, p.a, p.b)) return false;
    if (p.first != q.first) return p.first < q.first;
    return p.second < q.second;
  });
  std::vector<int> partner(away.size(), -1);
  for (const Through& p : pairs) {
    if (partner[static_cast<std::size_t>(p.first)] >= 0 ||
        partner[static_cast<std::size_t>(p.second)] >= 0)
      continue;
    partner[static_cast<std::size_t>(p.first)] = p.second;
    partner[static_cast<std::size_t>(p.second)] = p.first;
  }
  return partner;
}

// Directions of any angle: by the rounded angle between the lines, as the
// first pairing had it (random directions are never as straight as each
// other to the last bit).
bool straighter_by_angle(Point a, Point b, Point c, Point d) {
  return std::atan2(std::fabs(cross(a, b)), dot(a, b)) > std::atan2(std::fabs(cross(c, d)), dot(c, d));
}

// Directions with whole-number components: exactly, in integers, as
// |cross(a, b)| / -dot(a, b) < |cross(c, d)| / -dot(c, d).
bool straighter_in_integers(Point a, Point b, Point c, Point d) {
  const auto whole = [](double v) { return static_cast<long long>(v); };
  const long long c1 = std::llabs(whole(cross(a, b))), d1 = -whole(dot(a, b));
  const long long c2 = std::llabs(whole(cross(c, d))), d2 = -whole(dot(c, d));
  return c1 * d2 < c2 * d1;
}

// Small nodes at random, of two kinds. Lattice directions at lengths of 1
// to 3: many of them the same direction, or exactly as straight a way as
// another, so that every tie is there for the rule to break by file order.
// And directions of any angle.
TEST(ChainGraph, PairingAsByWeighingEveryPair) {
  std::mt19937 random(24);
  std::uniform_int_distribution<int> lattice(-4, 4), size(3, 9), length(1, 3);
  std::uniform_real_distribution<double> angle(-PAI, PAI);
  for (int node = 0; node < 40000; ++node) {
    std::vector<Point> away;
    const int k = size(random);
    const bool on_lattice = node % 2 == 0;
    while (static_cast<int>(away.size()) < k) {
      if (!on_lattice) {
        const double a = angle(random);
        away.push_back({std::cos(a), std::sin(a)});
        continue;
      }
      const Point p{static_cast<double>(lattice(random)), static_cast<double>(lattice(random))};
      if (p == Point{0, 0}) continue;
      away.push_back(static_cast<double>(length(random)) * p);
    }
    const std::vector<int> expected =
        on_lattice ? pairs_by_sorting_all(away, straighter_in_integers)
                   : pairs_by_sorting_all(away, straighter_by_angle);
    ASSERT_EQ(pair_ends(away), expected) << "node " << node;
  }
}

// A star: every line meets the others at one node, and each goes on into
// the one opposite, weighing a few pairs per end rather than every pair.
TEST(ChainGraph, AStarPairsOppositeLinesWithoutWeighingEveryPair) {
  constexpr int kLines = 2000;
  std::vector<StrokeEnds> lines;
  for (int i = 0; i < kLines; ++i) {
    const double a = 2 * PAI * i / kLines;
    // Six decimals, as a drawing's file holds them.
    lines.push_back({{0, 0}, {std::round(50e6 * std::cos(a)) / 1e6, std::round(50e6 * std::sin(a)) / 1e6}});
  }
  ChainStats stats;
  const std::vector<Chain> chains = form_chains(lines, {}, nullptr, &stats);
  ASSERT_EQ(chains.size(), static_cast<std::size_t>(kLines / 2));
  for (std::size_t i = 0; i < chains.size(); ++i) {
    ASSERT_EQ(chains[i].points.size(), 3u);
    // From the far end of the opposite line, through the node, as the earlier line runs.
    EXPECT_EQ(chains[i].points[0], lines[i + kLines / 2].p2);
    EXPECT_EQ(chains[i].points[2], lines[i].p2);
  }
  EXPECT_LE(stats.ways_weighed, 4u * kLines);
}

// Ends at the drawn limit, where the node grid's cell numbers are far past
// any integer range, still find their nodes.
// Within one key, equal turns still go by file order, however many ends of
// other keys stand before and among them at the node (few ends and many).
TEST(ChainGraph, EqualTurnsGoByFileOrderWithinAKey) {
  for (const int others : {1, 15}) {
    SCOPED_TRACE(others);
    std::vector<StrokeEnds> lines;
    std::vector<unsigned> keys;
    // Lines of key 1 leaving the node, the first of them before all of key 0.
    const auto other = [&](int k) {
      const double a = 0.3 + 0.1 * k;
      lines.push_back({{0, 0}, {10 * std::cos(a), 10 * std::sin(a)}});
      keys.push_back(1);
    };
    other(0);
    lines.push_back({{-10, 0}, {0, 0}});
    keys.push_back(0);
    for (int k = 1; k < others; ++k) other(k);
    const std::size_t down = lines.size();
    lines.push_back({{0, 0}, {10, -3}});
    keys.push_back(0);
    lines.push_back({{0, 0}, {10, 3}});
    keys.push_back(0);
    const std::vector<Chain> got = form_chains(lines, keys);
    const auto of_line = [&](std::size_t line) {
      return std::find_if(got.begin(), got.end(),
                          [&](const Chain& c) { return c.first_line == line; });
    };
    ASSERT_NE(of_line(1), got.end());
    EXPECT_EQ(of_line(1)->points, (std::vector<Point>{{-10, 0}, {0, 0}, {10, -3}}));
    ASSERT_NE(of_line(down + 1), got.end());
    EXPECT_EQ(lines_of(*of_line(down + 1)), 1u);
  }
}

// Ends within the tolerance meet wherever the node lies: on either side of
// zero, across the grid's cell borders (cells are 2e-6 wide), and where the
// cell numbers pass 2^31 and 2^32.
TEST(ChainGraph, EndsMeetWithinTheToleranceAnywhere) {
  const double d = 0.9 * kSamePoint;
  for (const double x0 : {-4e-6, -3e-6, -1e-6, 0.0, 1e-6, 2e-6, -0.7, 4294.967296, -4294.967296,
                          8589.934592, -8589.934592, 8589.934593}) {
    for (const Point off : {Point{d, d}, Point{-d, d}, Point{d, -d}, Point{-d, -d}}) {
      SCOPED_TRACE(testing::Message() << x0 << " " << off.x << " " << off.y);
      const double y0 = -x0;
      expect_chains({{{x0 + 10, y0 + 5}, {x0, y0}}, {{x0 + off.x, y0 + off.y}, {x0 - 10, y0 + 5}}},
                    {{{{x0 + 10, y0 + 5}, {x0, y0}, {x0 - 10, y0 + 5}}, false, 0, 2}});
    }
  }
}

TEST(ChainGraph, HugeCoordinates) {
  expect_chains({{{-1e15, 1e15}, {1e15, 1e15}}, {{1e15, 1e15}, {1e15, -1e15}}},
                {{{{-1e15, 1e15}, {1e15, 1e15}, {1e15, -1e15}}, false, 0, 2}});
  expect_chains({{{-1e15, 1e15}, {1e15 - 0.25, 1e15}}, {{1e15 - 0.25, 1e15}, {1e15 - 0.25, 0}}},
                {{{{-1e15, 1e15}, {1e15 - 0.25, 1e15}, {1e15 - 0.25, 0}}, false, 0, 2}});
}

}  // namespace

}  // namespace penstroke

namespace penstroke {
namespace {

// Curves meet by their tangents. At the node (0, 0): a line in from the
// west; a quarter circle about (0, 10) leaving due east (its chord runs
// north-east); a line leaving east by south, 11 degrees off. By chords the
// line south of east goes on straightest; by tangents the arc does.
TEST(ChainGraph, CurvesMeetByTheirTangents) {
  const std::vector<StrokeEnds> ends = {{{-10, 0}, {0, 0}}, {{0, 0}, {10, 10}}, {{0, 0}, {10, -2}}};
  // The arc's tangents: at its start square to the radius from (0, 10),
  // at its end (10, 10) straight up, so back along it is straight down.
  const std::vector<Point> headings = {{0, 0}, {0, 0}, {1, 0}, {0, -1}, {0, 0}, {0, 0}};
  const std::vector<Chain> by_chords = form_chains(ends);
  ASSERT_EQ(by_chords.size(), 2u);
  EXPECT_EQ(by_chords[0].points.back(), (Point{10, -2}));
  const std::vector<Chain> by_tangents = form_chains(ends, {}, nullptr, nullptr, headings);
  ASSERT_EQ(by_tangents.size(), 2u);
  EXPECT_EQ(by_tangents[0].points, (std::vector<Point>{{-10, 0}, {0, 0}, {10, 10}}));
  EXPECT_EQ(by_tangents[0].members, (std::vector<int>{0, 1}));
  EXPECT_EQ(by_tangents[1].members, (std::vector<int>{2}));
  // The arc first and the line in from the west drawn the other way: the
  // chain runs the arc's way, the line from its second point to its first.
  const std::vector<Chain> arc_first =
      form_chains({{{0, 0}, {10, 10}}, {{0, 0}, {-10, 0}}, {{0, 0}, {10, -2}}}, {}, nullptr, nullptr,
                  {{1, 0}, {0, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  ASSERT_EQ(arc_first.size(), 2u);
  EXPECT_EQ(arc_first[0].points, (std::vector<Point>{{-10, 0}, {0, 0}, {10, 10}}));
  EXPECT_EQ(arc_first[0].members, (std::vector<int>{~1, 0}));
}

// Two half circles between the same two points are a circle, not a line
// and its repeat; a half circle drawn back over itself is its repeat.
TEST(ChainGraph, ArcsOfTheSameEndsAreRepeatsOnlyWhenTheyLeaveTheSameWay) {
  const std::vector<StrokeEnds> ends = {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}};
  // Over the top clockwise, under it counter-clockwise, and the first drawn
  // back from (10, 0): each end's way out of its node, from the circle
  // about (5, 0).
  const std::vector<Point> headings = {{0, 1}, {0, 1}, {0, -1}, {0, -1}, {0, 1}, {0, 1}};
  std::vector<int> chain_of;
  const std::vector<Chain> chains = form_chains(ends, {}, &chain_of, nullptr, headings);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_TRUE(chains[0].closed);
  EXPECT_EQ(chains[0].points, (std::vector<Point>{{0, 0}, {10, 0}, {0, 0}}));
  // The lower half is run from (10, 0) back to its first point.
  EXPECT_EQ(chains[0].members, (std::vector<int>{0, ~1}));
  EXPECT_EQ(chain_of, (std::vector<int>{0, 0, kRepeat}));
}

}  // namespace
}  // namespace penstroke
