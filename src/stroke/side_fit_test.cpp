#include "stroke/side_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace penstroke {
namespace {

constexpr double kPi = 3.14159265358979323846;

Point along(Point v) { return (1 / std::sqrt(v.x * v.x + v.y * v.y)) * v; }

// The side of a disc swept along a circle of radius R about 0 from angle
// 0 to `turn`, its radius falling linearly in arc length from w0 to w1:
// the envelope of the discs, off the spine by w along the normal leaned
// back by the taper (w' = dw/ds).
SmoothCurve tapered_arc_side(double R, double turn, double w0, double w1, int side) {
  const double slope = (w1 - w0) / (R * turn);
  const double lean = std::sqrt(1 - slope * slope);
  const auto at = [=](double t) {
    const Point spine{R * std::cos(t), R * std::sin(t)};
    const Point tangent{-std::sin(t), std::cos(t)}, left{-std::cos(t), -std::sin(t)};
    const double w = w0 + slope * R * t;
    return spine + w * ((-slope) * tangent + (side * lean) * left);
  };
  // Tangent by a difference: the fit must not need a formula for it.
  const auto tangent = [=](double t) {
    const double h = 1e-6;
    return along(at(t + h) - at(t - h));
  };
  return {at, tangent, 0, turn};
}

SmoothCurve ellipse(double a, double b, double tilt, double from, double to) {
  const double c = std::cos(tilt), s = std::sin(tilt);
  return {[=](double t) {
            const double u = a * std::cos(t), v = b * std::sin(t);
            return Point{u * c - v * s, u * s + v * c};
          },
          [=](double t) {
            const double u = -a * std::sin(t), v = b * std::cos(t);
            return along(Point{u * c - v * s, u * s + v * c});
          },
          from, to};
}

SmoothCurve spiral(double from, double to) {
  return {[](double t) { return Point{t * std::cos(t), t * std::sin(t)}; },
          [](double t) {
            return along(Point{std::cos(t) - t * std::sin(t), std::sin(t) + t * std::cos(t)});
          },
          from, to};
}

SmoothCurve segment(Point a, Point b) {
  return {[=](double t) { return a + t * (b - a); }, [=](double) { return along(b - a); }, 0, 1};
}

double to_segment(Point q, Point a, Point b) {
  const Point d = b - a;
  const double len2 = d.x * d.x + d.y * d.y;
  const double s = len2 > 0 ? std::clamp(((q.x - a.x) * d.x + (q.y - a.y) * d.y) / len2, 0.0, 1.0) : 0;
  const Point e = q - (a + s * d);
  return std::sqrt(e.x * e.x + e.y * e.y);
}

// A piece's point a fraction f along it, from its own circle.
Point piece_point(const FitPiece& p, double f) {
  if (p.r == 0) return p.a + f * (p.b - p.a);
  const double angle = p.start + f * p.sweep;
  return {p.c.x + p.r * std::cos(angle), p.c.y + p.r * std::sin(angle)};
}

struct FitCase {
  std::string name;
  SmoothCurve curve;
  double tol;
  std::size_t most;  // pieces at most: the fit does not cut more than it must
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class SideFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SideFit, StaysWithinTheToleranceBothWaysWithoutAKink) {
  const FitCase& k = GetParam();
  const std::vector<FitPiece> fit = fit_side(k.curve, k.tol);
  ASSERT_FALSE(fit.empty());
  EXPECT_LE(fit.size(), k.most);

  // The curve, densely: its polyline lies within 1e-9 of it here.
  constexpr int kDense = 20000;
  std::vector<Point> dense;
  for (int i = 0; i <= kDense; ++i) {
    dense.push_back(k.curve.point(k.curve.t0 + (k.curve.t1 - k.curve.t0) * i / kDense));
  }
  // Every point of the curve near some piece, measured on the pieces' own
  // circles sampled as densely (not through distance_to).
  std::vector<Point> fitted;
  for (const FitPiece& p : fit) {
    for (int i = 0; i <= 400; ++i) fitted.push_back(piece_point(p, i / 400.0));
  }
  double worst_in = 0, worst_out = 0;
  for (std::size_t i = 0; i < dense.size(); i += 7) {
    double best = 1e300;
    for (std::size_t j = 0; j + 1 < fitted.size(); ++j) {
      best = std::min(best, to_segment(dense[i], fitted[j], fitted[j + 1]));
    }
    worst_in = std::max(worst_in, best);
  }
  for (std::size_t j = 0; j < fitted.size(); j += 7) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < dense.size(); ++i) {
      best = std::min(best, to_segment(fitted[j], dense[i], dense[i + 1]));
    }
    worst_out = std::max(worst_out, best);
  }
  EXPECT_LE(worst_in, k.tol);
  EXPECT_LE(worst_out, k.tol);

  // End to end, from the curve's first point to its last, each piece
  // leaving the way the one before arrives, and the ends heading as the
  // curve does.
  EXPECT_EQ(fit.front().a, k.curve.point(k.curve.t0));
  EXPECT_EQ(fit.back().b, k.curve.point(k.curve.t1));
  for (std::size_t i = 0; i < fit.size(); ++i) {
    // A piece's ends are on its circle.
    EXPECT_LE(std::fabs(length(piece_point(fit[i], 0) - fit[i].a)), 1e-9 * (1 + fit[i].r));
    EXPECT_LE(std::fabs(length(piece_point(fit[i], 1) - fit[i].b)), 1e-9 * (1 + fit[i].r));
    if (i + 1 == fit.size()) break;
    EXPECT_EQ(fit[i].b, fit[i + 1].a) << i;
    EXPECT_LE(length(end_tangent(fit[i]) - start_tangent(fit[i + 1])), 1e-9) << i;
  }
  EXPECT_LE(length(start_tangent(fit.front()) - k.curve.tangent(k.curve.t0)), 1e-6);
  EXPECT_LE(length(end_tangent(fit.back()) - k.curve.tangent(k.curve.t1)), 1e-6);
}

// A circle is its own biarc, a straight line one line; the others have no
// count known but from the fit itself, so none is held to one.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);
INSTANTIATE_TEST_SUITE_P(
    Curves, SideFit,
    ::testing::Values(
        FitCase{"circle_arc", ellipse(5, 5, 0, 0.3, 2.9), 5e-4, 2},
        FitCase{"clockwise_circle", ellipse(5, -5, 0, 0.3, 2.9), 5e-4, 2},
        FitCase{"straight", segment({1, 2}, {4, 6}), 1e-4, 1},
        FitCase{"tapered_outer", tapered_arc_side(10, kPi / 2, 2, 0.5, 1), 1.2e-3, kAny},
        FitCase{"tapered_inner", tapered_arc_side(10, kPi / 2, 2, 0.5, -1), 1.2e-3, kAny},
        FitCase{"tapered_full_turn", tapered_arc_side(3, 2 * kPi, 1, 0.1, 1), 4e-4, kAny},
        FitCase{"ellipse_tilted", ellipse(4, 1.5, kPi / 6, 0, 2 * kPi), 4e-4, kAny},
        FitCase{"spiral", spiral(1, 12), 1.2e-3, kAny}),
    [](const ::testing::TestParamInfo<FitCase>& i) { return i.param.name; });

// The arc through two points from a tangent: its centre is as far from
// both, on the tangent's normal.
TEST(ArcThrough, CentreOnTheNormalEquallyFarFromBoth) {
  const Point a{1, 1}, t{0, 1}, b{-1, 3};
  const FitPiece p = arc_through(a, t, b);
  EXPECT_NEAR(p.c.x, -1, 1e-12);
  EXPECT_NEAR(p.c.y, 1, 1e-12);
  EXPECT_NEAR(p.r, 2, 1e-12);
  EXPECT_NEAR(p.sweep, kPi / 2, 1e-12);
  EXPECT_TRUE(arc_through(a, t, {1, 5}).r == 0);
}

// A curve no biarc follows anywhere (its tangent points across its
// travel, as a side lost in the rounding may): the fit still ends, in a
// few pieces for each halving down to its smallest stretch, and its pieces
// run end to end from the curve's start to its end.
TEST(FitSide, EndsWhereNothingFits) {
  SmoothCurve curve;
  curve.point = [](double t) { return Point{t, 0}; };
  curve.tangent = [](double) { return Point{0, 1}; };
  curve.t0 = 0;
  curve.t1 = 1;
  const std::vector<FitPiece> pieces = fit_side(curve, 1e-9);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LT(pieces.size(), 200u);
  EXPECT_EQ(pieces.front().a.x, 0);
  EXPECT_EQ(pieces.back().b.x, 1);
  for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].a.x, pieces[i - 1].b.x);
}

}  // namespace
}  // namespace penstroke
