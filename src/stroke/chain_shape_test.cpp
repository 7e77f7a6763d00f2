#include "stroke/chain_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "stroke/outline.h"

namespace penstroke {

namespace {

constexpr int kLines = 2000;

// A random walk of 0.05 steps that turns by up to a right angle at every
// step, kept inside a disc of radius 4: the stroke covers the disc many
// times over, and every piece overlaps hundreds of others.
Chain scribble(Point offset) {
  std::mt19937 random(24);
  std::uniform_real_distribution<double> turn(-PAI / 2, PAI / 2), back(-PAI / 3, PAI / 3);
  Chain c{{offset}, false, 0, {}};
  Point here{0, 0};
  double heading = 0;
  for (int i = 0; i < kLines; ++i) {
    heading += turn(random);
    Point next = here + 0.05 * Point{std::cos(heading), std::sin(heading)};
    if (length(next) > 4) {
      heading = std::atan2(-here.y, -here.x) + back(random);
      next = here + 0.05 * Point{std::cos(heading), std::sin(heading)};
    }
    here = next;
    c.points.push_back(offset + here);
  }
  return c;
}

// Round a circle of radius 80 ten times, each round a little behind the last.
Chain retrace() {
  Chain c{{}, false, 0, {}};
  const double step = 2 * PAI * 10 / (kLines + 0.5);
  for (int i = 0; i <= kLines; ++i) {
    c.points.push_back({80 * std::cos(i * step), 80 * std::sin(i * step)});
  }
  return c;
}

// A tall wavy line far up: 2 000 lines of about 1 going up from y = 1e6.
Chain tall() {
  Chain c{{}, false, 0, {}};
  for (int i = 0; i <= kLines; ++i) c.points.push_back({3 * std::sin(i * 0.1), 1e6 + i});
  return c;
}

// Where pieces overlap heavily, or the chain stands tall far from the
// origin, the union looks at a bounded number of pieces for each line:
// weighing each candidate against every piece its box meets, as a search by
// boxes alone does, takes hundreds for each line of the first two; holder
// cells that mix up x and y find no holder far from the origin, and a
// piece grid that does puts the tall chain in one row, where the search
// misses pieces and the outline falls apart. The rings: a tall wave that
// never comes back on itself has one; a circle drawn round ten times, as
// narrow as its width, two.
TEST(ChainShape, TheUnionLooksAtABoundedNumberOfPiecesForEachLine) {
  const struct {
    const char* name;
    Chain chain;
    std::size_t rings;  // 0: any number
  } cases[] = {
      {"scribble", scribble({0, 0}), 0},
      {"scribble far up and left", scribble({-3e6, 7e6}), 0},
      {"retracing circle", retrace(), 2},
      {"tall chain far up", tall(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnionStats stats;
    const ChainStroke s = chain_stroke(c.chain, 2, 4, 1, true, Profile::straight, &stats);
    ASSERT_TRUE(s.drawn);
    ASSERT_FALSE(s.outline.rings.empty());
    if (c.rings) {
      EXPECT_EQ(s.outline.rings.size(), c.rings);
    }
    EXPECT_LE(stats.pieces_looked_at, 40u * kLines);
    EXPECT_LE(stats.pieces_weighed, 10u * kLines);
  }
}

// A wave of `lines` lines of about 1 along x from `from`.
Chain wave(Point from, int lines = kLines) {
  Chain c{{}, false, 0, {}};
  for (int i = 0; i <= lines; ++i) c.points.push_back(from + Point{1.0 * i, 3 * std::sin(i * 0.1)});
  return c;
}

// From just inside the edge of the range the host takes out past it, and
// back in 50 higher for the rest of kLines lines.
Chain out_and_back() {
  Chain c{{}, false, 0, {}};
  const Point turn{kMaxDrawnMagnitude + 100, 0};
  for (int i = -200; i <= 0; ++i) c.points.push_back(turn + Point{1.0 * i, 3 * std::sin(i * 0.1)});
  for (int i = 0; i < kLines - 200; ++i) c.points.push_back(turn + Point{-1.0 * i, 50 + 3 * std::sin(i * 0.1)});
  return c;
}

// Whether every number of every solid lies within what the host takes.
bool solids_in_range(const ChainStroke& s) {
  const auto within = [](double v) { return std::fabs(v) <= kMaxDrawnMagnitude; };
  for (const Solid& solid : s.solids) {
    if (!within(solid.circle.x) || !within(solid.circle.y) || !within(solid.circle.r)) return false;
    for (const Point p : solid.corners) {
      if (!within(p.x) || !within(p.y)) return false;
    }
  }
  return true;
}

// Built for its lines alone, a chain keeps few of its solids, and is drawn,
// with its solids in range, exactly when it is with all of them: a wave,
// square and round; one too thin for any solid to show in the host's
// digits, which is not drawn; one growing from nothing, whose first solid
// is too thin to show (short ones too, where it may stand among few); and
// one that goes out past the edge of the range the host takes and back,
// whose solids out there are out of range.
TEST(ChainShape, WithoutItsSolidsAChainIsDrawnExactlyWhenItIsWithThem) {
  struct Case {
    std::string name;
    Chain chain;
    int mode;
    double r0, r1;
    bool drawn, in_range;
  };
  std::vector<Case> cases = {
      {"wave, square ends", wave({0, 0}), 1, 2, 2, true, true},
      {"wave, round ends", wave({-5e5, 3e5}), 2, 2, 2, true, true},
      {"wave, pointed ends", wave({0, 0}), 3, 0.5, 0.5, true, true},
      {"hairline", wave({0, 0}), 2, 1e-13, 1e-13, false, true},
      {"growing from nothing", wave({0, 0}), 2, 0, 2, true, true},
      {"out of range and back", out_and_back(), 2, 2, 2, true, false},
  };
  for (int lines = 20; lines <= 60; ++lines) {
    cases.push_back({"growing from nothing, " + std::to_string(lines) + " lines",
                     wave({0, 0}, lines), 2, 0, 2, true, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainStroke with = chain_stroke(c.chain, c.mode, c.r0, c.r1, true);
    const ChainStroke without =
        chain_stroke(c.chain, c.mode, c.r0, c.r1, true, Profile::straight, nullptr, false);
    EXPECT_EQ(with.drawn, c.drawn);
    EXPECT_EQ(without.drawn, c.drawn);
    EXPECT_EQ(solids_in_range(with), c.in_range);
    EXPECT_EQ(solids_in_range(without), c.in_range);
    EXPECT_EQ(without.outline.stretches.size(), with.outline.stretches.size());
    if (c.drawn && c.chain.points.size() > static_cast<std::size_t>(kLines)) {
      // Far out, rounding straightens the wave into a hundred or so pieces.
      EXPECT_GT(with.solids.size(), 100u);
      EXPECT_LT(10 * without.solids.size(), with.solids.size());
    }
  }
}

}  // namespace

}  // namespace penstroke
