#include "stroke/side_fit.h"

#include <algorithm>
#include <cmath>

#include "stroke/outline.h"

namespace penstroke {

namespace {

// The curve's points weighed against a biarc: enough that a biarc's
// distance, a smooth function with a few bumps, peaks between two of them
// by far less than the margin below.
constexpr int kSamples = 32;

// Aim below the tolerance by this factor: the peak between samples.
constexpr double kMargin = 0.9;

// Steps of the search for the farthest reach of one biarc.
constexpr int kReachSteps = 6;

FitPiece reversed(const FitPiece& p) {
  return {p.b, p.a, p.c, p.r, is_line(p) ? 0 : p.start + p.sweep, -p.sweep};
}

Point left_of(Point t) { return {-t.y, t.x}; }

// The biarc from a heading ta to b heading tb whose two arcs have tangent
// lines of one length at the ends: the joint lies halfway between the
// points that length out along ta from a and back along tb from b.
bool biarc(Point a, Point ta, Point b, Point tb, FitPiece& first, FitPiece& second) {
  const Point v = b - a, t = ta + tb;
  const double vv = dot(v, v), vt = dot(v, t), k = 2 * (dot(ta, tb) - 1);
  const double den = vt + std::sqrt(std::max(0.0, vt * vt - k * vv));
  if (!(vv > 0) || !(den > 0)) return false;
  const double d = vv / den;
  const Point joint = 0.5 * ((a + d * ta) + (b - d * tb));
  first = arc_through(a, ta, joint);
  // Built back from b, so that it leaves b's tangent exact.
  second = reversed(arc_through(b, Point{-tb.x, -tb.y}, joint));
  return std::fabs(first.sweep) <= PAI && std::fabs(second.sweep) <= PAI;
}

}  // namespace

Point start_tangent(const FitPiece& p) {
  if (is_line(p)) {
    const Point d = p.b - p.a;
    return (1 / length(d)) * d;
  }
  const Point u = unit(p.start);
  return p.sweep > 0 ? left_of(u) : Point{u.y, -u.x};
}

Point end_tangent(const FitPiece& p) {
  if (is_line(p)) return start_tangent(p);
  const Point u = unit(p.start + p.sweep);
  return p.sweep > 0 ? left_of(u) : Point{u.y, -u.x};
}

double distance_to(const FitPiece& p, Point q) {
  if (is_line(p)) {
    const Point d = p.b - p.a;
    const double len2 = dot(d, d);
    const double s = len2 > 0 ? std::clamp(dot(q - p.a, d) / len2, 0.0, 1.0) : 0;
    return length(q - (p.a + s * d));
  }
  double u = (direction(q - p.c) - p.start) * (p.sweep > 0 ? 1 : -1);
  u = std::fmod(u, kTwoPi);
  if (u < 0) u += kTwoPi;
  if (u <= std::fabs(p.sweep)) return std::fabs(length(q - p.c) - p.r);
  return std::min(length(q - p.a), length(q - p.b));
}

FitPiece arc_through(Point a, Point t, Point b) {
  const Point w = b - a;
  const double chord = length(w);
  const double s = cross(t, w) / chord, c = dot(t, w) / chord;  // of the tangent-chord angle
  if (!(std::fabs(s) > 1e-12) && c > 0) return {a, b, a, 0, 0, 0};
  // The chord subtends twice the angle it makes with the tangent.
  const double sweep = 2 * direction(Point{c, s});
  const double r = chord / (2 * std::fabs(s));
  const Point centre = a + (s > 0 ? r : -r) * left_of(t);
  return {a, b, centre, r, direction(a - centre), sweep};
}

std::vector<FitPiece> fit_side(const SmoothCurve& curve, double tol) {
  std::vector<FitPiece> out;
  const double span = curve.t1 - curve.t0;
  // The biarc over [from, to], when the curve between lies within tol of it.
  const auto fits = [&](double from, double to, FitPiece& p, FitPiece& q) {
    if (!biarc(curve.point(from), curve.tangent(from), curve.point(to), curve.tangent(to), p, q))
      return false;
    for (int i = 1; i < kSamples; ++i) {
      const Point x = curve.point(from + (to - from) * i / kSamples);
      if (std::min(distance_to(p, x), distance_to(q, x)) > kMargin * tol) return false;
    }
    return true;
  };
  // Below this a stretch is taken as it comes: the curve is next to a point.
  const double least = 1e-9 * span;
  // The last biarc's reach: the next one is tried as long first, as a
  // curve's biarcs change length slowly.
  double guess = span;
  double from = curve.t0;
  // Stretches in a row where nothing fit: each such stretch is twice the
  // one before, so that a curve no biarc can follow (a side of a stroke
  // many orders wider than its spine, down in the rounding) ends after a
  // few dozen of them rather than a billion.
  int stuck = 0;
  while (from < curve.t1) {
    FitPiece p{}, q{};
    double good = from, bad = curve.t1;
    bool failed = false;  // whether `bad` is known not to fit
    FitPiece gp{}, gq{};
    // Out from the guess, doubling while it fits, halving while it does not.
    for (double to = std::min(curve.t1, from + guess);;) {
      if (fits(from, to, p, q)) {
        good = to;
        gp = p;
        gq = q;
        if (to >= curve.t1 || failed) break;
        to = std::min(curve.t1, from + 2 * (to - from));
      } else {
        bad = to;
        failed = true;
        if (good > from) break;
        to = from + 0.5 * (to - from);
        if (!(to - from > least)) break;
      }
    }
    if (!(good > from)) {
      // Nothing fits: the curve is next to a point here.
      const double to = std::min(curve.t1, from + std::ldexp(least, std::min(stuck, 64)));
      ++stuck;
      const Point a = curve.point(from), b = curve.point(to);
      out.push_back(a == b ? FitPiece{a, b, a, 0, 0, 0} : arc_through(a, curve.tangent(from), b));
      from = to;
      continue;
    }
    stuck = 0;
    // Then between what fits and what does not, to a part in 2^kReachSteps.
    for (int k = 0; k < kReachSteps && good < curve.t1 && bad > good; ++k) {
      const double mid = 0.5 * (good + bad);
      if (fits(from, mid, p, q)) {
        good = mid;
        gp = p;
        gq = q;
      } else {
        bad = mid;
      }
    }
    p = gp;
    q = gq;
    guess = good - from;
    from = good;
    if (is_line(p) && is_line(q)) {
      out.push_back({p.a, q.b, p.a, 0, 0, 0});  // a straight stretch is one line
    } else {
      out.push_back(p);
      out.push_back(q);
    }
  }
  return out;
}

}  // namespace penstroke
