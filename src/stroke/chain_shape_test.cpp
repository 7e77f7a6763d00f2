#include "stroke/chain_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

}  // namespace

}  // namespace penstroke
