#include "stroke/curve_stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stroke/outline.h"

namespace penstroke {

namespace {

// A stroke of even width along a circle, whose band lies between the
// circles of radii rho and big about its centre.
struct EvenCase {
  std::string name;
  Curve curve;
  double w;  // the half-width
};

std::vector<EvenCase> even_cases() {
  return {
      {"a whole circle about the origin", {{0, 0}, 20, 1, 0, 0, kTwoPi, true}, 2.5},
      // As the benchmark's circles: small, far from the origin, thin.
      {"a small circle far out", {{6225, 4975}, 5.5, 1, 0, 0, kTwoPi, true}, 0.5},
      {"a clockwise arc, tilted", {{-30, 40}, 30, -1, 0.5236, 0.3, 2.1, false}, 2.5},
      // The inner side a tenth of the outer's radius: its chords long.
      {"a circle nearly as wide as its stroke", {{1, 2}, 3, 1, 0, 0, kTwoPi, true}, 2.8},
  };
}

// The angle of p about c, unwound to lie within half a turn after `near`.
double angle_about(Point c, Point p, double near) {
  double a = std::atan2(p.y - c.y, p.x - c.x);
  while (a < near - PAI) a += 2 * PAI;
  while (a > near + PAI) a -= 2 * PAI;
  return a;
}

// The solids of a circle's band against the circle's own geometry (std
// trigonometry here): every quadrilateral stands on a chord of the inner
// side whose middle lies within 1e-4 of the outer radius of it, the chords
// run end to end over the whole sweep, and are no shorter than the search
// for the longest such chord leaves them (within 1/32 of the longest); every
// arc solid lies on the outer side, its chord clear of the inner side, and
// the arcs are about as long as that allows.
TEST(CurveStroke, ACirclesSolidsKeepToTheToleranceAndAreFew) {
  for (const EvenCase& c : even_cases()) {
    SCOPED_TRACE(c.name);
    const Curve& k = c.curve;
    const double rho = k.r - c.w, big = k.r + c.w, tol = kSideTolerance * big;
    const double scale = 1e-9 * (big + std::fabs(k.centre.x) + std::fabs(k.centre.y));
    const ChainStroke s = curve_stroke(k, 1, c.w, c.w, false, true);
    ASSERT_TRUE(s.drawn);
    std::vector<const Solid*> quads, arcs;
    for (const Solid& solid : s.solids) (solid.kind == Solid::arc ? arcs : quads).push_back(&solid);
    ASSERT_FALSE(quads.empty());
    ASSERT_FALSE(arcs.empty());

    // The chords of the inner side, end to end.
    double covered = 0;
    double at = angle_about(k.centre, quads[0]->corners[0], 0);
    for (std::size_t q = 0; q < quads.size(); ++q) {
      const Point a = quads[q]->corners[0], b = quads[q]->corners[1];
      EXPECT_NEAR(length(a - k.centre), rho, scale);
      EXPECT_NEAR(length(b - k.centre), rho, scale);
      if (q > 0) {
        EXPECT_EQ(a, quads[q - 1]->corners[1]);
      }
      EXPECT_GE(length(0.5 * (a + b) - k.centre), rho - tol) << "chord " << q;
      const double to = angle_about(k.centre, b, at);
      covered += std::fabs(to - at);
      at = to;
    }
    EXPECT_NEAR(covered, k.sweep, 1e-9);
    const double longest = 2 * std::acos(1 - tol / rho);
    EXPECT_LE(static_cast<double>(quads.size()), k.sweep / (longest / (1 + 1.0 / 32)) + 1);

    // The arcs on the outer side, their chords clear of the inner side.
    double swept = 0;
    for (const Solid* a : arcs) {
      EXPECT_NEAR(a->circle.x, k.centre.x, scale);
      EXPECT_NEAR(a->circle.y, k.centre.y, scale);
      EXPECT_NEAR(a->circle.r, big, scale);
      double span = a->end - a->start;
      if (span <= 0) span += 2 * PAI;
      EXPECT_GE(big * std::cos(span / 2), rho - tol) << "an arc cuts into the hole";
      swept += span;
    }
    EXPECT_NEAR(swept, k.sweep, 1e-9);
    // An arc ends where a chord does, at most a quarter turn on, its chord
    // clear of the inner side: no more than one chord short of the longest.
    const double widest = std::min(PAI / 2, 2 * std::acos(rho / big)) - longest;
    EXPECT_LE(static_cast<double>(arcs.size()), std::ceil(k.sweep / widest));
  }
}

// What curve_draws says, before anything is drawn, of strokes wider than
// the curve's radius: drawn (by the chain's union), but for a whole curve
// whose round ends do not fit in its length, as for any loop of the
// chain's builder; an arc whose ends nearly meet stays undrawn as before.
TEST(CurveStroke, WideStrokesAreDrawnWhereTheirTipsFit) {
  const Curve arc{{0, 0}, 3, 1, 0, 0, 1.5 * PAI, false};      // 14.1 long
  const Curve small{{0, 0}, 1, 1, 0, 0, kTwoPi, true};         // 6.28 round
  const Curve ellipse{{5, 5}, 20, 0.3, 0.5, 0, kTwoPi, true};  // tightest radius 1.8
  const Curve nearly_closed{{0, 0}, 30, 1, 0, 0, 350 * PAI / 180, false};
  struct Case {
    const char* name;
    Curve curve;
    int mode;
    double r0, r1;
    CurveDraws expected;
  };
  const Case cases[] = {
      {"an arc under twice its radius, round", arc, 2, 4, 1, CurveDraws::yes},
      {"an arc, its tips too long for it", arc, 2, 8, 1, CurveDraws::too_close},
      {"a small circle, square", small, 1, 4, 1, CurveDraws::yes},
      {"a small circle, round tips past half its length", small, 2, 4, 1, CurveDraws::too_close},
      {"a small circle of even width: a disc", small, 2, 4, 4, CurveDraws::yes},
      {"an ellipse past its tightest radius", ellipse, 3, 2.5, 2.5, CurveDraws::yes},
      {"an arc whose ends nearly meet: the union takes the overlap", nearly_closed, 2, 4, 1,
       CurveDraws::yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(curve_draws(c.curve, c.mode, c.r0, c.r1), c.expected);
    const ChainStroke s = curve_stroke(c.curve, c.mode, c.r0, c.r1, true);
    EXPECT_EQ(s.drawn, c.expected == CurveDraws::yes);
    EXPECT_EQ(s.too_close, c.expected == CurveDraws::too_close);
    if (s.drawn) {
      EXPECT_FALSE(s.outline.rings.empty());
    }
  }
}

}  // namespace

}  // namespace penstroke
