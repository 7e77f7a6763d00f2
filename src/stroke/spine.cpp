#include "stroke/spine.h"

#include <algorithm>
#include <cmath>

#include "stroke/sleeve.h"

namespace penstroke {

Point heading_out(const Spine& s, std::size_t i) { return s.points[i + 1] - s.points[i]; }
Point heading_in(const Spine& s, std::size_t i) { return s.points[i + 1] - s.points[i]; }

Point point_at(const Spine& s, double at) {
  const std::vector<double>& a = s.along;
  const auto it = std::upper_bound(a.begin(), a.end(), at);
  std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - a.begin() - 1));
  i = std::min(i, pieces_of(s) - 1);
  const Point p = s.points[i], q = s.points[i + 1];
  return p + ((at - a[i]) / (a[i + 1] - a[i])) * (q - p);
}

Point own_origin(const std::vector<Point>& chain, double reach) {
  const Point first = chain.front();
  double wide = 0, high = 0;
  for (const Point p : chain) {
    wide = std::max(wide, std::fabs(p.x - first.x));
    high = std::max(high, std::fabs(p.y - first.y));
  }
  // Every coordinate then lies within a 64th of the first one's: half of it
  // to twice it, where a difference of doubles is exact.
  return {std::fabs(first.x) > kOwnFrame * (wide + reach) ? first.x : 0,
          std::fabs(first.y) > kOwnFrame * (high + reach) ? first.y : 0};
}

Spine spine_of(const std::vector<Point>& chain, bool closed, Point origin, double straight) {
  Spine s{{}, {}, {}, closed};
  const std::size_t n = chain.size();
  std::vector<double> along(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + length(chain[i] - chain[i - 1]);
  const auto local = [&](std::size_t i) {
    const Point p = chain[i];
    return Point{origin.x == 0 ? p.x : p.x - origin.x, origin.y == 0 ? p.y : p.y - origin.y};
  };
  s.points.reserve(n);
  s.along.reserve(n);
  s.points.push_back(local(0));
  s.along.push_back(0);
  // The joints since the last point kept, each within `straight` of the
  // line from that point to the next: dropped while the line holds them.
  Sleeve sleeve{s.points.back(), straight};
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const Point joint = local(i), next = local(i + 1);
    const Point before = joint - (i == 1 ? s.points.back() : local(i - 1));
    Sleeve narrower = sleeve;
    if (dot(before, next - joint) > 0 && narrower.add(joint) &&
        narrower.holds(next - s.points.back())) {
      sleeve = narrower;
      continue;
    }
    s.points.push_back(joint);
    s.along.push_back(along[i]);
    sleeve = Sleeve{joint, straight};
  }
  s.points.push_back(local(n - 1));
  s.along.push_back(along[n - 1]);
  return s;
}

Spine between(const Spine& s, double from, double to, double step) {
  Spine t{{}, {}, {}, false};
  t.points.push_back(point_at(s, from));
  t.along.push_back(from);
  for (std::size_t j = 1; j < pieces_of(s); ++j) {
    if (s.along[j] <= from + step || s.along[j] >= to - step) continue;
    t.points.push_back(s.points[j]);
    t.along.push_back(s.along[j]);
  }
  t.points.push_back(point_at(s, to));
  t.along.push_back(to);
  return t;
}

}  // namespace penstroke
