#include "stroke/orient.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "stroke/curve.h"

namespace penstroke {

namespace {

double squared(Point v) { return dot(v, v); }

// The point of the line from p to q nearest to r, as a fraction along it.
double nearest_along(Point p, Point q, Point r) {
  const Point d = q - p;
  const double dd = dot(d, d);
  if (!(dd > 0)) return 0;
  return std::clamp(dot(r - p, d) / dd, 0.0, 1.0);
}

// The parameter of curve c nearest to r within its run: the nearest of
// samples a small part of a turn apart, then narrowed between its two
// neighbours (the distance has one minimum there).
double nearest_parameter(const Curve& c, Point r) {
  const double n = std::max(16.0, std::ceil(c.sweep / (kTwoPi / 256)));
  const auto count = static_cast<std::size_t>(n);
  const auto at = [&](double u) { return squared(curve_point(c, u) - r); };
  std::size_t best = 0;
  double best_d = at(c.start);
  for (std::size_t k = 1; k <= count; ++k) {
    const double d = at(c.start + c.sweep * (static_cast<double>(k) / n));
    if (d < best_d) {
      best = k;
      best_d = d;
    }
  }
  const double step = c.sweep / n;
  double lo = c.start + step * (static_cast<double>(best) - 1),
         hi = c.start + step * (static_cast<double>(best) + 1);
  lo = std::max(lo, c.start);
  hi = std::min(hi, c.start + c.sweep);
  // Bisection on the sign of the distance's rate along the curve: below 0
  // while the nearest point lies ahead.
  const auto rate = [&](double u) { return dot(curve_point(c, u) - r, curve_tangent(c, u)); };
  double u = lo;
  if (rate(lo) < 0 && rate(hi) > 0) {
    for (int i = 0; i < 200 && lo < hi; ++i) {
      const double mid = lo + 0.5 * (hi - lo);
      if (!(mid > lo && mid < hi)) break;
      (rate(mid) < 0 ? lo : hi) = mid;
    }
    u = lo + 0.5 * (hi - lo);
  } else if (!(rate(lo) >= 0)) {
    u = hi;
  }
  // The run's own ends where they are as near: a sample there won.
  if (best == 0 && !(at(u) < best_d)) return c.start;
  if (best == count && !(at(u) < best_d)) return c.start + c.sweep;
  return u;
}

}  // namespace

StrokeEnds from_nearer_end(StrokeEnds s, Point ref) {
  if (squared(s.p2 - ref) < squared(s.p1 - ref)) std::swap(s.p1, s.p2);
  return s;
}

Chain from_nearer_end(Chain c, Point ref) {
  std::vector<Point>& v = c.points;
  if (!c.closed) {
    if (squared(v.back() - ref) < squared(v.front() - ref)) std::reverse(v.begin(), v.end());
    return c;
  }
  // The loop's nearest point: line i at fraction `best_t`.
  std::size_t best = 0;
  double best_t = 0, best_d = squared(v[0] - ref);
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const double t = nearest_along(v[i], v[i + 1], ref);
    const Point p = t == 1 ? v[i + 1] : v[i] + t * (v[i + 1] - v[i]);
    const double d = squared(p - ref);
    if (d < best_d) {
      best = i;
      best_t = t;
      best_d = d;
    }
  }
  if (best_t == 1) {
    best += 1;
    best_t = 0;
  }
  if (best == 0 && best_t == 0) return c;
  std::vector<Point> ring(v.begin(), v.end() - 1);  // each point once
  const Point a = ring[best], b = ring[(best + 1) % ring.size()];
  const Point cut = a + best_t * (b - a);
  // A cut within the points' own sameness of a line's end is that end.
  const auto same = [](Point p, Point q) {
    return std::fabs(p.x - q.x) <= kSamePoint && std::fabs(p.y - q.y) <= kSamePoint;
  };
  const bool at_a = best_t == 0 || same(cut, a);
  const bool at_b = !at_a && same(cut, b);
  std::vector<Point> out;
  out.reserve(ring.size() + 2);
  const std::size_t start = at_b ? best + 1 : best + (at_a ? 0 : 1);
  if (!at_a && !at_b) out.push_back(cut);
  for (std::size_t k = 0; k < ring.size(); ++k) out.push_back(ring[(start + k) % ring.size()]);
  out.push_back(out.front());
  v = std::move(out);
  return c;
}

}  // namespace penstroke

namespace penstroke {

void loop_from_nearest(Chain& c, ChainCurves& along, Point ref) {
  std::vector<Point>& v = c.points;
  if (!c.closed || v.size() < 2) return;
  const std::size_t pieces = v.size() - 1;
  const auto curve_of = [&](std::size_t i) {
    return i < along.of_piece.size() ? along.of_piece[i] : -1;
  };
  // The nearest point: piece i at `best_u` (a line's fraction, a curve's
  // parameter), the point itself `cut`.
  std::size_t best = 0;
  double best_u = 0, best_d = squared(v[0] - ref);
  Point cut = v[0];
  for (std::size_t i = 0; i < pieces; ++i) {
    const int k = curve_of(i);
    double u = 0;
    Point p;
    if (k < 0) {
      u = nearest_along(v[i], v[i + 1], ref);
      p = u == 1 ? v[i + 1] : v[i] + u * (v[i + 1] - v[i]);
    } else {
      const Curve& cv = along.curves[static_cast<std::size_t>(k)];
      u = nearest_parameter(cv, ref);
      p = curve_point(cv, u);
    }
    const double d = squared(p - ref);
    if (d < best_d) {
      best = i;
      best_u = u;
      best_d = d;
      cut = p;
    }
  }
  // A cut within the points' own sameness of a member's end is that end.
  const auto same = [](Point p, Point q) {
    return std::fabs(p.x - q.x) <= kSamePoint && std::fabs(p.y - q.y) <= kSamePoint;
  };
  const bool at_a = same(cut, v[best]);
  const bool at_b = !at_a && same(cut, v[best + 1]);
  const std::size_t start = at_b ? best + 1 : best;
  if (start % pieces == 0 && (at_a || at_b)) return;
  // The pieces from `start` on, round the loop; a cut piece in two halves,
  // its second first and its first last.
  std::vector<Point> points;
  std::vector<int> of_piece, members;
  std::vector<Curve> curves = along.curves;
  const bool split = !at_a && !at_b;
  const auto member = [&](std::size_t i) { return i < c.members.size() ? c.members[i] : 0; };
  const auto put = [&](std::size_t i, int curve) {
    points.push_back(v[i]);
    of_piece.push_back(curve);
    if (!c.members.empty()) members.push_back(member(i));
  };
  int first_half = -1;
  if (split) {
    const int k = curve_of(best);
    int second_half = -1;
    if (k >= 0) {
      const Curve whole = along.curves[static_cast<std::size_t>(k)];
      Curve before = whole, after = whole;
      before.closed = after.closed = false;
      before.sweep = best_u - whole.start;
      after.start = best_u;
      after.sweep = whole.start + whole.sweep - best_u;
      curves[static_cast<std::size_t>(k)] = after;
      second_half = k;
      first_half = static_cast<int>(curves.size());
      curves.push_back(before);
    }
    points.push_back(cut);
    of_piece.push_back(second_half);
    if (!c.members.empty()) members.push_back(member(best));
  }
  const std::size_t from = split ? best + 1 : start;
  for (std::size_t n = 0; n < pieces; ++n) {
    const std::size_t i = (from + n) % pieces;
    if (split && i == best) {
      put(i, first_half);
      break;
    }
    put(i, curve_of(i));
  }
  points.push_back(points.front());
  v = std::move(points);
  along.of_piece = std::move(of_piece);
  along.curves = std::move(curves);
  if (!c.members.empty()) c.members = std::move(members);
}

}  // namespace penstroke
