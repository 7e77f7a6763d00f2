#include "stroke/profile_sides.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "stroke/outline.h"
#include "stroke/profile.h"
#include "stroke/side_fit.h"
#include "stroke/side_runs.h"

namespace penstroke {

namespace {

// An arc that strays less than this fraction of the tolerance from its
// chord is drawn as the chord.
constexpr double kStraight = 1e-3;

// A straight piece of the spine along which points were added.
struct Stretchy {
  Point p, t, n;     // its start, its direction and the normal to its left
  double s0, s1;     // its lengths along the spine at both ends
  double lo_x, lo_y, hi_x, hi_y;  // a box round it, reach included
};

// The law's rate of change, kept short of 1: where it reaches 1 a disc
// holds its neighbours and no side touches it.
double rate(const WidthLaw& law, double s) { return std::clamp(law.slope(s), -0.999, 0.999); }

// The true side `side` (+1 left, -1 right) at length s along piece q.
Point side_point(const Stretchy& q, const WidthLaw& law, bool discs, int side, double s) {
  const Point c = q.p + (s - q.s0) * q.t;
  const double r = law.radius(s);
  if (!discs) return c + (side * r) * q.n;
  const double k = rate(law, s);
  return c + r * ((-k) * q.t + (side * std::sqrt(1 - k * k)) * q.n);
}

// Its unit tangent, heading the way s grows. Square ends' side c +- r N
// heads by the law's own rate however steep: kept short of 1 as the
// discs' is, it would turn a stroke much wider than its line into
// thousands of tiny arcs that zigzag about the true side.
Point side_tangent(const Stretchy& q, const WidthLaw& law, bool discs, int side, double s) {
  const double k = discs ? rate(law, s) : law.slope(s);
  const Point d = discs ? std::sqrt(1 - k * k) * q.t + (side * k) * q.n : q.t + (side * k) * q.n;
  return (1 / length(d)) * d;
}

// The same length found by halving sixty times.
double along_by_halving(const Stretchy& q, const WidthLaw& law, bool discs, int side, Point x) {
  const double u = dot(x - q.p, q.t) + q.s0;
  const auto ahead = [&](double at) {
    return dot(side_point(q, law, discs, side, at) - q.p, q.t) + q.s0;
  };
  double lo = q.s0, hi = q.s1;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (ahead(mid) < u ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Whether the discs' side point moves ahead along the spine wherever the
// length does, so that one length at most lies across from a point: the
// point's length along the spine less r k grows at the rate
// 1 - r'^2 - r r'', bounded here from the profile's slopes and bends.
bool steady_along(const WidthLaw& law) {
  const double change = std::fabs(law.r1 - law.r0) / law.span;
  const double wide = std::max(std::fabs(law.r0), std::fabs(law.r1));
  double slope = 0, bend = 0;
  for (const ProfileStretch& p : profile_stretches(law.profile)) {
    slope = std::max(slope, std::fabs(profile_slope(law.profile, p.from)) + p.bend * (p.to - p.from));
    bend = std::max(bend, p.bend);
  }
  const double k = change * slope;
  return k * k + wide * change * bend / law.span < 0.9;
}

// Where along q the side passes the point x across from it: the length s
// whose side point lies square across from x; false when none does.
// Square ends' side point stands square across from its own point of the
// spine. The discs' lies ahead or behind it by r k: where it moves
// steadily ahead (`steady`), found by false position (the end that stays
// has its gap halved, so that both ends close in), in a few steps where
// halving takes sixty; this is asked for every end and middle of every
// stretch of the union's rings. Elsewhere, where several lengths may lie
// across from x, halving finds the one it always has.
bool along_of(const Stretchy& q, const WidthLaw& law, bool discs, bool steady, int side, Point x,
              double& s) {
  const double u = dot(x - q.p, q.t) + q.s0;
  const auto gap = [&](double at) {
    return dot(side_point(q, law, discs, side, at) - q.p, q.t) + q.s0 - u;
  };
  double lo = q.s0, hi = q.s1, g_lo = gap(lo), g_hi = gap(hi);
  if (g_lo > 0 || g_hi < 0) return false;
  if (!discs) {
    s = u;
    return true;
  }
  if (!steady) {
    s = along_by_halving(q, law, discs, side, x);
    return true;
  }
  // Below this a gap is the rounding of its own sums.
  const double noise = 1e-15 * (std::fabs(q.s0) + std::fabs(q.s1) + std::fabs(u) +
                                std::max(std::fabs(law.r0), std::fabs(law.r1)));
  s = g_lo == 0 ? lo : hi;
  int moved = 0;  // which end the last step moved: -1 lo, 1 hi
  for (int i = 0; i < 200 && g_lo < 0 && g_hi > 0; ++i) {
    double at = lo - g_lo * (hi - lo) / (g_hi - g_lo);
    if (!(at > lo && at < hi)) at = 0.5 * (lo + hi);
    if (!(at > lo && at < hi)) break;
    const double g = gap(at);
    s = at;
    if (std::fabs(g) <= noise) break;
    if (g < 0) {
      lo = at;
      g_lo = g;
      if (moved == -1) g_hi *= 0.5;
      moved = -1;
    } else {
      hi = at;
      g_hi = g;
      if (moved == 1) g_lo *= 0.5;
      moved = 1;
    }
  }
  return true;
}

}  // namespace

void fit_profile_sides(Boundary& outline, const Spine& sp, const std::vector<bool>& added,
                       const WidthLaw& law, bool discs, double tol) {
  // The straight pieces with points added along them.
  std::vector<Stretchy> pieces;
  const double reach = 2 * std::max(std::fabs(law.r0), std::fabs(law.r1));
  for (std::size_t i = 0; i + 1 < sp.points.size();) {
    std::size_t j = i + 1;
    while (j + 1 < sp.points.size() && added[j]) ++j;
    if (j > i + 1) {
      const Point a = sp.points[i], b = sp.points[j], d = b - a;
      const double len = length(d);
      const Point t = (1 / len) * d;
      pieces.push_back({a, t, {-t.y, t.x}, sp.along[i], sp.along[j],
                        std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                        std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach});
    }
    i = j;
  }
  if (pieces.empty()) return;
  // A point this close to a true side is on it: the union's points stand
  // above it by the law's lift.
  const double near = tol + law.most_lift();
  const bool steady = steady_along(law);

  // Which piece and side a point lies on, -1 for none.
  const auto on_side = [&](Point x, int& side, double& s) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const Stretchy& q = pieces[k];
      if (x.x < q.lo_x || x.x > q.hi_x || x.y < q.lo_y || x.y > q.hi_y) continue;
      for (const int sd : {1, -1}) {
        double at = 0;
        if (!along_of(q, law, discs, steady, sd, x, at)) continue;
        if (length(side_point(q, law, discs, sd, at) - x) <= near) {
          side = sd;
          s = at;
          return static_cast<int>(k);
        }
      }
    }
    return -1;
  };

  Boundary out;
  out.arcs = outline.arcs;
  for (const Ring& ring : outline.rings) {
    const std::size_t n = ring.count;
    const Stretch* e = outline.stretches.data() + ring.first;
    // Each stretch's piece and side, when its ends and its middle lie on one.
    std::vector<int> on(n, -1), side(n, 0);
    // The last stretch's end, which the next one mostly starts at: its
    // answer is taken again rather than sought twice.
    int k_end = -1, s_end = 0;
    for (std::size_t i = 0; i < n; ++i) {
      Point mid = 0.5 * (e[i].a + e[i].b);
      if (e[i].arc >= 0) {
        const Arc& a = outline.arcs[static_cast<std::size_t>(e[i].arc)];
        mid = offset(a.c, a.start + 0.5 * a.sweep, a.r);
      }
      int s1 = 0, s2 = 0, s3 = 0;
      double m = 0;  // a length along: only the runs' ends need one, found again there
      int k1 = -1;
      if (i > 0 && e[i].a == e[i - 1].b) {
        k1 = k_end;
        s1 = s_end;
      } else {
        k1 = on_side(e[i].a, s1, m);
      }
      const int k2 = on_side(e[i].b, s2, m), k3 = on_side(mid, s3, m);
      k_end = k2;
      s_end = s2;
      if (k1 >= 0 && k1 == k2 && k2 == k3 && s1 == s2 && s2 == s3) {
        on[i] = k1;
        side[i] = s1;
      }
    }
    // Runs of two or more stretches on one side, from a stretch that starts one.
    const std::size_t start = first_run_start(on, side, ring.closed);
    const std::size_t first = out.stretches.size();
    for (std::size_t c = 0; c < n;) {
      const std::size_t i = (start + c) % n;
      const std::size_t len = run_length(on, side, i, c);
      if (on[i] < 0 || len < 2) {
        out.stretches.push_back(e[i]);
        ++c;
        continue;
      }
      const std::size_t last = (i + len - 1) % n;
      const Stretchy& q = pieces[static_cast<std::size_t>(on[i])];
      const int sd = side[i];
      const Point a = e[i].a, b = e[last].b;
      // Its ends' lengths by halving, as they have always been found: the
      // arcs of a side pinned there keep their digits.
      const double s_a = along_by_halving(q, law, discs, sd, a),
                   s_b = along_by_halving(q, law, discs, sd, b);
      const Point da = a - side_point(q, law, discs, sd, s_a), db = b - side_point(q, law, discs, sd, s_b);
      // The run's ends stand off the true side by up to the law's lift:
      // the offsets are carried along the run, their blend straight where
      // the side is (a held width's side stays a line).
      const double way = s_b > s_a ? 1 : -1;
      const SmoothCurve curve{
          [&, s_a, s_b, da, db](double t) {
            return side_point(q, law, discs, sd, s_a + t * (s_b - s_a)) + (1 - t) * da + t * db;
          },
          [&, s_a, s_b, way, da, db](double t) {
            // The side's own (it runs at close to unit speed along the
            // spine) and the blend's, which tilts a held width's line.
            const Point d = way * side_tangent(q, law, discs, sd, s_a + t * (s_b - s_a)) +
                            (1 / std::fabs(s_b - s_a)) * (db - da);
            return (1 / length(d)) * d;
          },
          0, 1};
      const std::size_t from_here = out.stretches.size();
      for (const FitPiece& f : fit_side(curve, tol)) {
        // An arc that strays from its chord by next to nothing is that
        // chord: a held width's side is straight, and an arc of a vast
        // circle would carry a centre far out, its digits rounded.
        const double sagitta = f.r * (1 - unit(0.5 * f.sweep).x);
        if (is_line(f) || !(sagitta > kStraight * tol)) {
          out.stretches.push_back({f.a, f.b, -1});
          continue;
        }
        // Arcs run counter-clockwise: one the side turns clockwise along
        // goes from its end.
        const double from = f.sweep > 0 ? f.start : f.start + f.sweep;
        out.stretches.push_back({f.a, f.b, static_cast<int>(out.arcs.size())});
        out.arcs.push_back({f.c, f.r, from, std::fabs(f.sweep)});
      }
      out.stretches[from_here].a = a;
      out.stretches.back().b = b;
      c += len;
    }
    out.rings.push_back({first, out.stretches.size() - first, ring.closed});
  }
  outline = std::move(out);
}

}  // namespace penstroke
