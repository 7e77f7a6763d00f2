#include "stroke/orient.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
