#include "stroke/curve_sides.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "stroke/outline.h"
#include "stroke/side_fit.h"
#include "stroke/side_runs.h"

namespace penstroke {

namespace {

// An arc that strays less than this fraction of the tolerance from its
// chord is drawn as the chord, as along straight pieces.
constexpr double kStraight = 1e-3;

// Two ends of the outline this near, as a fraction of the radius, meet:
// a few roundings of a record's numbers.
constexpr double kCircleGap = 1e-11;

// A side is drawn again only where it runs at least this fast for the
// curve (1 along a straight piece): near 0 it has a cusp.
constexpr double kLeastSpeed = 0.05;

// The curve at parameter u: its point, unit tangent and signed curvature.
struct At {
  Point c, t;
  double k;
};

At at(const Curve& cv, double u) {
  const trig::SinCos p = trig::sin_cos(u), tl = trig::sin_cos(cv.tilt);
  const double r = cv.r, f = cv.flat;
  const double a = r * p.cos, b = r * f * p.sin, da = -r * p.sin, db = r * f * p.cos;
  const Point v{da * tl.cos - db * tl.sin, da * tl.sin + db * tl.cos};
  const double speed = length(v);
  return {{cv.centre.x + a * tl.cos - b * tl.sin, cv.centre.y + a * tl.sin + b * tl.cos},
          (1 / speed) * v,
          r * r * f / (speed * speed * speed)};
}

Point left_of(Point t) { return {-t.y, t.x}; }

// The law's rate of change, kept short of 1 (as along straight pieces).
double rate(const WidthLaw& law, double s) { return std::clamp(law.slope(s), -0.999, 0.999); }

// The true side `side` (+1 left) where the curve is `here`, at length s.
Point side_point(const At& here, const WidthLaw& law, bool discs, int side, double s) {
  const double r = law.at(s);
  const Point n = left_of(here.t);
  if (!discs) return here.c + (side * r) * n;
  const double k = rate(law, s);
  return here.c + r * ((-k) * here.t + (side * std::sqrt(1 - k * k)) * n);
}

// Its unit tangent, heading the way s grows: the side of a curve bends
// with it, and runs backwards where the stroke is wider than the curve's
// radius on its inner side.
Point side_tangent(const At& here, const WidthLaw& law, bool discs, int side, double s) {
  const double r = law.at(s), k = rate(law, s);
  const Point n = left_of(here.t);
  Point d;
  if (discs) {
    const double m = side * std::sqrt(1 - k * k);
    d = ((m - r * here.k) < 0 ? -1.0 : 1.0) * (m * here.t + k * n);
  } else {
    d = (1 - side * r * here.k) * here.t + (side * k) * n;
  }
  return (1 / length(d)) * d;
}

// A point sampled along a member: where, its parameter and length along.
struct Sample {
  Point c, t;
  double u, s;
  std::uint32_t member;
};

// A grid cell's key and an interval (a sample and the next) in it.
struct Entry {
  std::uint64_t key;
  std::uint32_t at;
};

std::uint64_t key_of(std::int64_t ix, std::int64_t iy) {
  return (static_cast<std::uint64_t>(ix) << 32) ^ (static_cast<std::uint64_t>(iy) & 0xffffffffu);
}

}  // namespace

Curve reversed(const Curve& c) {
  Curve r = c;
  r.flat = -c.flat;
  r.start = -(c.start + c.sweep);
  return r;
}

Point member_point(const MemberCurve& m, double s) {
  return at(m.curve, m.lengths.parameter_at(s - m.from)).c;
}

Point member_tangent(const MemberCurve& m, double s) {
  return at(m.curve, m.lengths.parameter_at(s - m.from)).t;
}

double sample_step(double least, double sag) {
  // A chord h of a circle of radius r strays r - sqrt(r^2 - h^2 / 4) from it;
  // no chord of at most a half turn strays more than r, so a sag past r
  // asks no more (else a stroke 10^5 times its curve's radius wide asked
  // for chords of no length, millions of them).
  const double s = std::min(sag, least);
  return std::min(2 * std::sqrt(std::max(0.0, s * (2 * least - s))), least / 20);
}

void fit_curve_sides(Boundary& outline, const std::vector<MemberCurve>& members, double lo,
                     double hi, const WidthLaw& law, bool discs, double tol, double near) {
  if (members.empty()) return;
  double step = 0;
  for (const MemberCurve& m : members) step = std::max(step, m.step);
  // The members sampled at most `step` apart, within the drawn spine.
  std::vector<Sample> samples;
  std::vector<std::uint32_t> first(members.size() + 1, 0);
  for (std::size_t m = 0; m < members.size(); ++m) {
    first[m] = static_cast<std::uint32_t>(samples.size());
    const MemberCurve& mc = members[m];
    const double a = std::max(mc.from, lo), b = std::min(mc.from + mc.lengths.total, hi);
    if (!(b > a)) continue;
    const double n = std::clamp(std::ceil((b - a) / mc.step), 1.0, 4e6);
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t j = 0; j <= count; ++j) {
      const double s = j == count ? b : a + (b - a) * (static_cast<double>(j) / n);
      const double u = mc.lengths.parameter_at(s - mc.from);
      const At here = at(mc.curve, u);
      samples.push_back({here.c, here.t, u, s, static_cast<std::uint32_t>(m)});
    }
  }
  first[members.size()] = static_cast<std::uint32_t>(samples.size());
  if (samples.size() < 2) return;
  // A grid of cells wide enough that a point within reach of an interval
  // lies in the cell of the interval's start or next to it.
  const double reach = std::max(std::fabs(law.r0), std::fabs(law.r1)) + near;
  const double cell = 2 * reach + step;
  const double slack = 1e-9 * cell;
  const auto index = [cell](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
  std::vector<Entry> grid;
  grid.reserve(samples.size());
  for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
    if (samples[j].member != samples[j + 1].member) continue;
    grid.push_back({key_of(index(samples[j].c.x), index(samples[j].c.y)), static_cast<std::uint32_t>(j)});
  }
  std::sort(grid.begin(), grid.end(),
            [](const Entry& x, const Entry& y) { return x.key < y.key || (x.key == y.key && x.at < y.at); });

  // How far ahead of x the side passes at interval j's sample k: above 0
  // while the side's point there lies behind x.
  const auto ahead_of = [&](Point x, const Sample& q) {
    const double extra = discs ? law.at(q.s) * rate(law, q.s) : 0;
    return dot(x - q.c, q.t) + extra;
  };
  // Which member and side x lies on, and its length there; -1 for none.
  // Of several, the earliest interval.
  const auto on_side = [&](Point x, int& side, double& s) {
    const std::int64_t ix = index(x.x), iy = index(x.y);
    std::uint32_t best = UINT32_MAX;
    int best_side = 0;
    double best_s = 0;
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const std::uint64_t key = key_of(ix + dx, iy + dy);
        auto it = std::lower_bound(grid.begin(), grid.end(), key,
                                   [](const Entry& e, std::uint64_t k) { return e.key < k; });
        for (; it != grid.end() && it->key == key; ++it) {
          const std::uint32_t j = it->at;
          if (j >= best) continue;
          const Sample &p = samples[j], &q = samples[j + 1];
          const double hp = ahead_of(x, p), hq = ahead_of(x, q);
          // A point at a member's very end is across from it to the rounding.
          if (!(hp >= -slack && hq <= slack)) continue;
          // Regula falsi on the exact curve between the two samples.
          const MemberCurve& mc = members[p.member];
          double f0 = 0, f1 = 1, h0 = hp, h1 = hq,
                 f = hp == hq ? 0 : std::clamp(hp / (hp - hq), 0.0, 1.0);
          At here = at(mc.curve, p.u + f * (q.u - p.u));
          for (int k = 0; k < 3 && h0 != h1; ++k) {
            const double sf = p.s + f * (q.s - p.s);
            const double hf = dot(x - here.c, here.t) + (discs ? law.at(sf) * rate(law, sf) : 0);
            if (hf >= 0) {
              f0 = f;
              h0 = hf;
            } else {
              f1 = f;
              h1 = hf;
            }
            if (h0 == h1) break;
            f = std::clamp(f0 + (f1 - f0) * (h0 / (h0 - h1)), 0.0, 1.0);
            here = at(mc.curve, p.u + f * (q.u - p.u));
          }
          const double sf = p.s + f * (q.s - p.s);
          for (const int sd : {1, -1}) {
            if (length(side_point(here, law, discs, sd, sf) - x) <= near) {
              best = j;
              best_side = sd;
              best_s = sf;
              break;
            }
          }
        }
      }
    }
    if (best == UINT32_MAX) return -1;
    side = best_side;
    s = best_s;
    return static_cast<int>(samples[best].member);
  };

  Boundary out;
  out.arcs = outline.arcs;
  for (const Ring& ring : outline.rings) {
    const std::size_t n = ring.count;
    const Stretch* e = outline.stretches.data() + ring.first;
    std::vector<int> on(n, -1), side(n, 0);
    std::vector<double> sa(n), sb(n);
    for (std::size_t i = 0; i < n; ++i) {
      Point mid = 0.5 * (e[i].a + e[i].b);
      if (e[i].arc >= 0) {
        const Arc& a = outline.arcs[static_cast<std::size_t>(e[i].arc)];
        mid = offset(a.c, a.start + 0.5 * a.sweep, a.r);
      }
      int s1 = 0, s2 = 0, s3 = 0;
      double sm = 0;
      const int k1 = on_side(e[i].a, s1, sa[i]);
      if (k1 < 0) continue;
      const int k2 = on_side(e[i].b, s2, sb[i]);
      if (k2 != k1 || s2 != s1) continue;
      const int k3 = on_side(mid, s3, sm);
      // A stretch across a whole curve's seam (its angle 0, where a loop
      // joins) lies on its side at both ends of the curve's run: it stays
      // as it is, and no run goes round through the seam.
      const MemberCurve& m = members[static_cast<std::size_t>(k1)];
      const bool across = m.curve.closed && std::fabs(sb[i] - sa[i]) > 0.5 * m.lengths.total;
      if (k3 == k1 && s3 == s1 && !across) {
        on[i] = k1;
        side[i] = s1;
      }
    }
    const std::size_t start = first_run_start(on, side, ring.closed);
    const std::size_t first_stretch = out.stretches.size();
    for (std::size_t c = 0; c < n;) {
      const std::size_t i = (start + c) % n;
      const std::size_t len = run_length(on, side, i, c);
      if (on[i] < 0 || len < 2) {
        out.stretches.push_back(e[i]);
        ++c;
        continue;
      }
      const std::size_t last = (i + len - 1) % n;
      const MemberCurve& mc = members[static_cast<std::size_t>(on[i])];
      const int sd = side[i];
      const Point a = e[i].a, b = e[last].b;
      const double s_a = sa[i], s_b = sb[last];
      c += len;
      // A circle's side at an even width is a circle about its centre.
      if (is_circle(mc.curve) && law.profile == Profile::straight && law.r0 == law.r1) {
        const double turn = mc.curve.flat > 0 ? 1 : -1;  // +1 where it runs counter-clockwise
        const double radius = std::fabs(mc.curve.r) - sd * turn * law.r0;
        const Point o = mc.curve.centre;
        // The union's ends lie off the circle by the sagitta of its chords
        // at most. A line beside the run is written to the arc's end as it
        // is; an arc beside it must end within kCircleGap of the radius of
        // where the circle passes, or the side is fitted, ends and all.
        const Point on_a = radius > 0 ? offset(o, direction(a - o), radius) : a;
        const Point on_b = radius > 0 ? offset(o, direction(b - o), radius) : b;
        const double gap = kCircleGap * std::max(1.0, radius);
        const bool line_before = out.stretches.size() > first_stretch
                                     ? out.stretches.back().arc < 0
                                     : e[(i + n - 1) % n].arc < 0;
        const bool line_after = e[(last + 1) % n].arc < 0;
        if (radius > 0 && length(on_a - a) <= near && length(on_b - b) <= near &&
            (line_before || length(on_a - a) <= gap) && (line_after || length(on_b - b) <= gap)) {
          const bool ccw = (turn > 0) == (s_b > s_a);
          const double angle_a = direction(a - o), angle_b = direction(b - o);
          double from = ccw ? angle_a : angle_b, sweep = (ccw ? angle_b : angle_a) - from;
          if (sweep <= 0) sweep += kTwoPi;
          from = std::fmod(from, kTwoPi);
          if (from < 0) from += kTwoPi;
          if (line_before && out.stretches.size() > first_stretch) out.stretches.back().b = on_a;
          out.stretches.push_back({on_a, on_b, static_cast<int>(out.arcs.size())});
          out.arcs.push_back({o, radius, from, sweep});
          continue;
        }
      }
      // Where the stroke is about as wide as the curve's radius, or wider,
      // on the side the curve turns to, that side shrinks to a point or
      // runs backwards: the union's own stretches stay there.
      bool fits = true;
      for (int k = 0; k <= 8 && fits; ++k) {
        const double s = s_a + (s_b - s_a) * (k / 8.0);
        const At here = at(mc.curve, mc.lengths.parameter_at(s - mc.from));
        const double rk = rate(law, s), forward = discs ? std::sqrt(1 - rk * rk) : 1.0;
        fits = forward - sd * law.at(s) * here.k > kLeastSpeed;
      }
      if (!fits) {
        for (std::size_t k = 0; k < len; ++k) out.stretches.push_back(e[(i + k) % n]);
        continue;
      }
      // The side's ends where the fit's curve begins and ends, each at its
      // length's own parameter: the run's ends then are the fit's, exactly
      // (an ellipse's parameter is no multiple of its length).
      const At at_a = at(mc.curve, mc.lengths.parameter_at(s_a - mc.from)),
               at_b = at(mc.curve, mc.lengths.parameter_at(s_b - mc.from));
      const Point da = a - side_point(at_a, law, discs, sd, s_a),
                  db = b - side_point(at_b, law, discs, sd, s_b);
      const double way = s_b > s_a ? 1 : -1;
      const SmoothCurve curve{
          [&, s_a, s_b, da, db](double t) {
            const double s = s_a + t * (s_b - s_a);
            return side_point(at(mc.curve, mc.lengths.parameter_at(s - mc.from)), law, discs, sd, s) +
                   (1 - t) * da + t * db;
          },
          [&, s_a, s_b, way](double t) {
            const double s = s_a + t * (s_b - s_a);
            return way * side_tangent(at(mc.curve, mc.lengths.parameter_at(s - mc.from)), law, discs,
                                      sd, s);
          },
          0, 1};
      const std::size_t from_here = out.stretches.size();
      for (const FitPiece& f : fit_side(curve, tol)) {
        const double sagitta = f.r * (1 - unit(0.5 * f.sweep).x);
        if (is_line(f) || !(sagitta > kStraight * tol)) {
          out.stretches.push_back({f.a, f.b, -1});
          continue;
        }
        const double from = f.sweep > 0 ? f.start : f.start + f.sweep;
        out.stretches.push_back({f.a, f.b, static_cast<int>(out.arcs.size())});
        out.arcs.push_back({f.c, f.r, from, std::fabs(f.sweep)});
      }
      out.stretches[from_here].a = a;
      out.stretches.back().b = b;
    }
    out.rings.push_back({first_stretch, out.stretches.size() - first_stretch, ring.closed});
  }
  outline = std::move(out);
}

}  // namespace penstroke
