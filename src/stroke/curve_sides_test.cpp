#include "stroke/curve_sides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "stroke/outline.h"

namespace penstroke {
namespace {

// A curve turned round passes through the same points the other way.
TEST(CurveSides, AReversedCurveRunsBackThroughTheSamePoints) {
  const std::vector<Curve> curves = {
      {{1, 2}, 10, 1, 0, 0.3, 2.0, false},      // a circular arc, counter-clockwise
      {{-4, 5}, 20, 0.4, 0.5, 1.0, 3.0, false},  // an elliptic arc, tilted
      {{0, 0}, 7, -1, 0.2, 0.1, 1.5, false},     // clockwise
  };
  for (const Curve& c : curves) {
    const Curve r = reversed(c);
    EXPECT_EQ(r.sweep, c.sweep);
    for (int k = 0; k <= 8; ++k) {
      const double t = c.sweep * k / 8;
      const Point p = curve_point(r, r.start + t), q = curve_point(c, c.start + c.sweep - t);
      EXPECT_NEAR(p.x, q.x, 1e-12);
      EXPECT_NEAR(p.y, q.y, 1e-12);
      const Point tp = curve_tangent(r, r.start + t), tq = curve_tangent(c, c.start + c.sweep - t);
      EXPECT_NEAR(tp.x, -tq.x, 1e-12);
      EXPECT_NEAR(tp.y, -tq.y, 1e-12);
    }
  }
}

// A chord of the step strays from a circle of the radius by no more than
// asked, and turns by at most a twentieth of a radian.
TEST(CurveSides, TheSampleStepKeepsTheChordsNearTheCurve) {
  for (const double radius : {0.01, 1.0, 60.0, 1e4}) {
    for (const double sag : {1e-9, 1e-5, 1e-2}) {
      const double h = sample_step(radius, sag);
      // r - sqrt(r^2 - h^2 / 4), without the cancellation.
      const double away = 0.25 * h * h / (radius + std::sqrt(radius * radius - 0.25 * h * h));
      EXPECT_LE(away, sag * (1 + 1e-9)) << radius << " " << sag;
      EXPECT_LE(h / radius, 0.05 + 1e-15);
      EXPECT_GT(h, 0);
    }
  }
}

// A band of even width along a quarter circle, drawn as chords: its two
// sides come back as the exact arcs about the circle's centre, the ends
// across it as they were.
TEST(CurveSides, AnEvenWidthAlongACircleIsTwoConcentricArcs) {
  const double R = 10, w = 1, quarter = PAI / 2;
  const Curve c{{0, 0}, R, 1, 0, 0, quarter, false};
  const MemberCurve m{c, arc_length_of(c), 0, 0.01};
  const double L = m.lengths.total;
  const WidthLaw law{w, w, 0, L, 0, Profile::straight};
  Boundary b;
  const int n = 400;
  const auto at = [](double r, double a) { return Point{r * std::cos(a), r * std::sin(a)}; };
  // Counter-clockwise along the outer side (the right of the travel), in
  // across the end, back along the inner side and out across the start.
  for (int k = 0; k < n; ++k) b.stretches.push_back({at(R + w, quarter * k / n), at(R + w, quarter * (k + 1) / n), -1});
  b.stretches.push_back({at(R + w, quarter), at(R - w, quarter), -1});
  for (int k = n; k > 0; --k) b.stretches.push_back({at(R - w, quarter * k / n), at(R - w, quarter * (k - 1) / n), -1});
  b.stretches.push_back({at(R - w, 0), at(R + w, 0), -1});
  b.rings.push_back({0, b.stretches.size(), true});
  fit_curve_sides(b, {m}, 0, L, law, true, 1e-4, 1e-4);
  ASSERT_EQ(b.rings.size(), 1u);
  std::vector<double> radii;
  int caps = 0;
  for (const Stretch& e : b.stretches) {
    if (e.arc >= 0) {
      const Arc& a = b.arcs[static_cast<std::size_t>(e.arc)];
      EXPECT_EQ(a.c.x, 0);
      EXPECT_EQ(a.c.y, 0);
      EXPECT_NEAR(a.sweep, quarter, 1e-9);
      radii.push_back(a.r);
      continue;
    }
    const double len = length(e.b - e.a);
    if (std::fabs(len - 2 * w) < 1e-9) {
      ++caps;
    } else {
      EXPECT_LT(len, 1e-9);  // no more than a join to an arc's end
    }
  }
  std::sort(radii.begin(), radii.end());
  ASSERT_EQ(radii.size(), 2u);
  EXPECT_DOUBLE_EQ(radii[0], R - w);
  EXPECT_DOUBLE_EQ(radii[1], R + w);
  EXPECT_EQ(caps, 2);
  // The ring still meets end to end.
  const Ring& ring = b.rings[0];
  for (std::size_t i = 0; i < ring.count; ++i) {
    const Stretch& e = b.stretches[ring.first + i];
    const Stretch& next = b.stretches[ring.first + (i + 1) % ring.count];
    EXPECT_NEAR(length(next.a - e.b), 0, 1e-12);
  }
}

// A tapered band along an elliptic arc, its sides drawn as chords and the
// outer one broken by a notch: each run of the sides comes back as arcs
// that begin and end where the ring's stretches say, the notch's too, so
// that the records written from the arcs' circles meet end to end.
TEST(CurveSides, ATaperedSideAlongAnEllipseEndsWhereItsRunEnds) {
  const Curve c{{3, -2}, 20, 0.3, 0.4, 0.8, 1.5, false};
  const MemberCurve m{c, arc_length_of(c), 0, 0.5};
  const double L = m.lengths.total;
  const WidthLaw law{2, 0.5, 0, L, 0, Profile::straight};
  const auto side = [&](double u, int sd) {
    const double s = m.lengths.length_to(u);
    const Point t = curve_tangent(c, u);
    return curve_point(c, u) + (sd * law.at(s)) * Point{-t.y, t.x};
  };
  const int n = 300, notch = 137;
  std::vector<Point> ring;
  for (int k = 0; k <= n; ++k) {
    const double u = c.start + c.sweep * k / n;
    ring.push_back(side(u, -1));
    // Out from the right side and back, between two of its points.
    if (k == notch) ring.push_back(side(c.start + c.sweep * (k + 0.5) / n, -1) +
                                   0.3 * (side(u, -1) - side(u, 1)));
  }
  for (int k = n; k >= 0; --k) ring.push_back(side(c.start + c.sweep * k / n, 1));
  Boundary b;
  for (std::size_t k = 0; k < ring.size(); ++k) b.stretches.push_back({ring[k], ring[(k + 1) % ring.size()], -1});
  b.rings.push_back({0, b.stretches.size(), true});
  fit_curve_sides(b, {m}, 0, L, law, false, 1e-4, 1e-3);
  ASSERT_EQ(b.rings.size(), 1u);
  int arcs = 0;
  for (std::size_t i = 0; i < b.rings[0].count; ++i) {
    const Stretch& e = b.stretches[i];
    const Stretch& next = b.stretches[(i + 1) % b.rings[0].count];
    EXPECT_EQ(next.a.x, e.b.x);
    EXPECT_EQ(next.a.y, e.b.y);
    if (e.arc < 0) continue;
    ++arcs;
    const Arc& a = b.arcs[static_cast<std::size_t>(e.arc)];
    const Point from = offset(a.c, a.start, a.r), to = offset(a.c, a.start + a.sweep, a.r);
    // Counter-clockwise, so either way round the ring.
    const double off = std::min(std::max(length(from - e.a), length(to - e.b)),
                                std::max(length(from - e.b), length(to - e.a)));
    EXPECT_LT(off, 1e-10) << "arc " << i;
  }
  EXPECT_GT(arcs, 4);
}

}  // namespace
}  // namespace penstroke
