#include "stroke/chain_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The half-width of each profile at the fraction t of the spine, from the
// README's formulas: r0 + (r1 - r0) g(t).
double profile_radius(int profile, double r0, double r1, double t) {
  double g = t;
  if (profile == 1) g = t * t * (3 - 2 * t);
  if (profile == 2) g = t <= 0.5 ? 0 : (2 * t - 1) * (2 * t - 1);
  if (profile == 3) g = 1 - std::sin(PAI * t);
  if (profile == 4) {
    if (t < 0.15) {
      g = (1 - t / 0.15) * (1 - t / 0.15);
    } else {
      g = t <= 0.6 ? 0 : ((t - 0.6) / 0.4) * ((t - 0.6) / 0.4);
    }
  }
  return r0 + (r1 - r0) * g;
}

// A square-ended stroke of a profile on a line an eighth as long as the
// stroke is wide: its radius changes up to forty times faster than the
// length along, and its sides, y = +-r(x), climb as steeply. Each side is a
// few dozen pieces end to end without a kink, every end and every arc's
// middle on the true side, every piece heading nearly as the side does
// (its slope r'(x), from the formula) where it starts and ends: the arcs
// follow the side, rather than a tangent that stops short of its
// steepness and makes them zigzag about it in thousands of tiny pieces.
TEST(ChainShape, AProfilesSquareSidesMuchWiderThanTheLineFollowTheTrueSides) {
  const double span = 1, r0 = 4, r1 = 1;
  const Chain line{{{0, 0}, {span, 0}}, false, 0, {}};
  for (const int profile : {1, 2, 3, 4}) {
    SCOPED_TRACE("profile " + std::to_string(profile));
    const ChainStroke s = chain_stroke(line, 1, r0, r1, true, static_cast<Profile>(profile));
    ASSERT_TRUE(s.drawn);
    ASSERT_EQ(s.outline.rings.size(), 1u);
    const auto r = [&](double x) { return profile_radius(profile, r0, r1, x / span); };
    const auto slope = [&](double x) {
      const double h = 1e-7, lo = std::max(0.0, x - h), hi = std::min(span, x + h);
      return (r(hi) - r(lo)) / (hi - lo);
    };
    // The direction of a piece at its point p (either way along it).
    const auto heading = [&](const Stretch& e, Point p) {
      if (e.arc < 0) return e.b - e.a;
      const Point out = p - s.outline.arcs[static_cast<std::size_t>(e.arc)].c;
      return Point{-out.y, out.x};
    };
    // The sine of the angle between two directions.
    const auto turn = [](Point u, Point v) {
      return std::fabs(cross(u, v)) / (length(u) * length(v));
    };
    const auto cap = [&](const Stretch& e) {
      return (std::fabs(e.a.x) < 1e-9 && std::fabs(e.b.x) < 1e-9) ||
             (std::fabs(e.a.x - span) < 1e-9 && std::fabs(e.b.x - span) < 1e-9);
    };
    const std::vector<Stretch>& ring = s.outline.stretches;
    int left = 0, right = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Stretch& e = ring[i];
      if (cap(e)) continue;
      ++(e.a.y + e.b.y > 0 ? left : right);
      std::vector<Point> on = {e.a, e.b};
      if (e.arc >= 0) {
        const Arc& a = s.outline.arcs[static_cast<std::size_t>(e.arc)];
        on.push_back(a.c +
                     a.r * Point{std::cos(a.start + a.sweep / 2), std::sin(a.start + a.sweep / 2)});
      }
      for (const Point p : on) {
        const double k = p.y > 0 ? slope(p.x) : -slope(p.x);
        // Off the side, measured square to it.
        const double off = (std::fabs(p.y) - r(p.x)) / std::sqrt(1 + k * k);
        EXPECT_LT(std::fabs(off), 1e-4 * r0) << p.x << " " << p.y;
      }
      for (const Point p : {e.a, e.b}) {
        const double k = p.y > 0 ? slope(p.x) : -slope(p.x);
        EXPECT_LT(turn(heading(e, p), Point{1, k}), 0.1) << p.x << " " << p.y;
      }
      const Stretch& next = ring[(i + 1) % ring.size()];
      if (!cap(next)) {
        EXPECT_LT(turn(heading(e, e.b), heading(next, next.a)), 1e-6) << e.b.x;
      }
    }
    EXPECT_GT(left, 2);
    EXPECT_GT(right, 2);
    EXPECT_LT(left, 100);
    EXPECT_LT(right, 100);
  }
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
