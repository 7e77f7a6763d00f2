#include "stroke/spine.h"

#include <algorithm>
#include <cmath>

#include "stroke/sleeve.h"

namespace penstroke {

namespace {

// v turned by the angle whose cosine and sine are c and s (times a length
// both share).
Point turned_by(Point v, double c, double s) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

// An arc's chord makes half its sweep with the tangent at either end: the
// start's is the chord turned back by it, the end's turned on. From the
// bulge b = tan(sweep / 4), that turn's cosine and sine are (1 - b^2) and
// 2b over (1 + b^2); the headings are not unit, so the divisor goes.
Point arc_heading(Point chord, double b, int way) {
  return turned_by(chord, 1 - b * b, way * 2 * b);
}

// The piece of the spine that holds length `at`.
std::size_t piece_at(const Spine& s, double at) {
  const std::vector<double>& a = s.along;
  const auto it = std::upper_bound(a.begin(), a.end(), at);
  const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it - a.begin() - 1));
  return std::min(i, pieces_of(s) - 1);
}

}  // namespace

Point heading_out(const Spine& s, std::size_t i) {
  const Point chord = s.points[i + 1] - s.points[i];
  return is_line(s, i) ? chord : arc_heading(chord, s.bulge[i], -1);
}

Point heading_in(const Spine& s, std::size_t i) {
  const Point chord = s.points[i + 1] - s.points[i];
  return is_line(s, i) ? chord : arc_heading(chord, s.bulge[i], 1);
}

double piece_length(Point p, Point q, double b) {
  const double chord = length(q - p);
  if (b == 0) return chord;
  // The chord is 2 r sin(half), the arc 2 r half.
  const double half = 2 * trig::atan2(b, 1);
  return chord * (half / trig::sin(half));
}

PieceArc arc_of(const Spine& s, std::size_t i) {
  const Point p = s.points[i], chord = s.points[i + 1] - p;
  const double b = s.bulge[i];
  // The centre lies off the chord's middle by half the chord over the
  // tangent of half the sweep, to the left for a counter-clockwise arc.
  const Point c = p + 0.5 * chord + ((1 - b * b) / (4 * b)) * Point{-chord.y, chord.x};
  return {c, length(chord) * (1 + b * b) / (4 * std::fabs(b)), direction(p - c),
          4 * trig::atan2(b, 1)};
}

Point point_at(const Spine& s, double at) {
  const std::vector<double>& a = s.along;
  const std::size_t i = piece_at(s, at);
  const Point p = s.points[i], q = s.points[i + 1];
  const double f = (at - a[i]) / (a[i + 1] - a[i]);
  if (is_line(s, i)) return p + f * (q - p);
  // The chord to the point a fraction f along the arc: sin(f half) over
  // sin(half) of the whole chord, turned back by the half of the rest.
  const double half = 2 * trig::atan2(s.bulge[i], 1), back = -(1 - f) * half;
  return p + (trig::sin(f * half) / trig::sin(half)) *
                 turned_by(q - p, trig::cos(back), trig::sin(back));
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

Spine spine_of(const std::vector<Point>& chain, bool closed, Point origin, double straight,
               const std::vector<double>& bulge) {
  Spine s{{}, {}, {}, closed};
  const std::size_t n = chain.size();
  std::vector<double> along(n, 0.0);
  const bool arcs = !bulge.empty();
  for (std::size_t i = 1; i < n; ++i) {
    along[i] = along[i - 1] + (arcs ? piece_length(chain[i - 1], chain[i], bulge[i - 1])
                                    : length(chain[i] - chain[i - 1]));
  }
  // Joint i, between pieces i - 1 and i, stays where either is an arc.
  const auto by_arc = [&](std::size_t i) { return arcs && (bulge[i - 1] != 0 || bulge[i] != 0); };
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
    if (!by_arc(i) && dot(before, next - joint) > 0 && narrower.add(joint) &&
        narrower.holds(next - s.points.back())) {
      sleeve = narrower;
      continue;
    }
    s.points.push_back(joint);
    s.along.push_back(along[i]);
    // A piece that ends at a joint kept is the chain's own, or lines merged.
    if (arcs) s.bulge.push_back(bulge[i - 1]);
    sleeve = Sleeve{joint, straight};
  }
  s.points.push_back(local(n - 1));
  s.along.push_back(along[n - 1]);
  if (arcs) s.bulge.push_back(bulge[n - 2]);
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
  if (!s.bulge.empty()) {
    // Each piece left keeps the share of its arc's sweep that it spans.
    for (std::size_t k = 0; k + 1 < t.points.size(); ++k) {
      const std::size_t i = piece_at(s, 0.5 * (t.along[k] + t.along[k + 1]));
      const double b = s.bulge[i];
      const double share = (t.along[k + 1] - t.along[k]) / (s.along[i + 1] - s.along[i]);
      const trig::SinCos quarter = trig::sin_cos(share * trig::atan2(b, 1));  // of the part's sweep
      t.bulge.push_back(b == 0 ? 0 : quarter.sin / quarter.cos);
    }
  }
  return t;
}

namespace {

// How many pieces cuts_of cuts stretch p of the law into. A chord of a
// curve bent by at most k (here d2r/ds2) over a length h strays at most
// k h^2 / 8 from it.
double pieces_in(const WidthLaw& law, const ProfileStretch& p, double tol) {
  const double k = std::fabs(law.r1 - law.r0) * p.bend / (law.span * law.span);
  const double len = (p.to - p.from) * law.span;
  const double n = k > 0 && tol > 0 ? std::ceil(len * std::sqrt(k / (8 * tol))) : 1;
  return std::clamp(n, 1.0, 1e6);
}

// The j-th of n cuts of stretch p: one computation for cuts_of and for
// the lift, which knows a cut by its length alone.
double cut_at(const WidthLaw& law, const ProfileStretch& p, double j, double n) {
  return law.from + law.span * (p.from + (p.to - p.from) * (j / n));
}

// How far inside each end of the law cuts_of puts a cut of its own, so
// that the first and the last piece run as the law does at the ends,
// where tips take their tangents: a kEndCut-th of the shorter of the
// first and the last piece; 0 for a law of one piece. The chord of the
// law over that piece heads off its tangent by k h / (2 kEndCut): a
// pointed tip built on it turns by that, its sides by as much.
constexpr double kEndCut = 64;

// How far the points of a bent stretch stand above the law, in units of
// `follow`: past the most a chord falls short by, with room for the step
// by which with_points_at moves a cut onto a corner. A miter, or the
// crossing of two sides at a corner, carries it out by up to the miter
// limit.
constexpr double kLift = 1.1;

double end_cut(const WidthLaw& law, double tol) {
  const std::vector<ProfileStretch> parts = profile_stretches(law.profile);
  const double first = pieces_in(law, parts.front(), tol), last = pieces_in(law, parts.back(), tol);
  if (parts.size() == 1 && first == 1) return 0;
  const double front = (parts.front().to - parts.front().from) * law.span / first;
  const double back = (parts.back().to - parts.back().from) * law.span / last;
  return std::min(front, back) / kEndCut;
}

}  // namespace

// Between two points of the spine the radius is drawn straight; where the
// law bends, the chord over a piece strays inside it by up to the
// `follow` the cuts keep to (more by a part in 8000 where with_points_at
// moves a cut onto a corner). So every point of a bent stretch, a cut or
// one of the chain's own corners, stands kLift follow above the law: a
// piece between two such points is nowhere short of it. The ends, and the
// points up to twice cuts_of's own cut inside them, keep the law's radius:
// tips and loops are built from it, and the pointed tips' tangents are
// the law's own. The chord of the first piece, from an end to the cut
// just inside it, falls short of the law by at most 4 follow / kEndCut^2;
// the piece after it, up to cuts_of's cut halfway across the first
// spacing, is held by the lift at its far end alone (it bends by a
// quarter of what a whole spacing does). A held stretch needs no lift:
// its radius is straight.
namespace {

// Whether the law bends at length s along it, or within a cut's step of it.
// A corner that took the place of the cut where a bent stretch meets a held
// one (with_points_at moves a cut that near onto it) may lie a rounding
// into the held one: it is lifted all the same.
bool bends_near(const WidthLaw& law, double s, double near) {
  const double t = (s - law.from) / law.span, e = near / law.span;
  return std::max({profile_bend_at(law.profile, t - e), profile_bend_at(law.profile, t),
                   profile_bend_at(law.profile, t + e)}) > 0;
}

}  // namespace

double WidthLaw::lift(double s) const {
  if (profile == Profile::straight || !(span > 0)) return 0;
  const double near = end_cut(*this, follow);
  const double d = std::min(s - from, from + span - s);
  if (!bends_near(*this, s, near) || !(d > 2 * near)) return 0;
  return most_lift();
}

// The square of the distance lifts at least what a chord between two
// samples falls short by: one from the end at d has the last before it
// within d, short by at most k d^2 / 8 (k the law's bend), while the cut
// spacing h the lift is full at keeps k h^2 / 8 within `follow`, so that
// the lift there, 1.1 follow (d / (h / 2))^2, is 0.55 k d^2 or more.
double WidthLaw::sampled(double s) const {
  if (profile == Profile::straight || !(span > 0)) return radius(s);
  const double near = end_cut(*this, follow), half = 0.5 * kEndCut * near;
  const double d = std::min(s - from, from + span - s);
  if (!(d < half)) return at(s);
  if (!bends_near(*this, s, near) || !(d > 0)) return radius(s);
  const double f = d / half;
  return radius(s) + most_lift() * f * f;
}

double WidthLaw::most_lift() const { return profile == Profile::straight ? 0 : kLift * follow; }

std::vector<double> cuts_of(const WidthLaw& law, double tol) {
  std::vector<double> at;
  if (law.profile == Profile::straight || !(law.span > 0)) return at;
  for (const ProfileStretch& p : profile_stretches(law.profile)) {
    const double n = pieces_in(law, p, tol);
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < count; ++j) {
      at.push_back(cut_at(law, p, static_cast<double>(j), n));
    }
  }
  at.push_back(law.from + law.span);
  // A cut just inside each end (end_cut), and one halfway across the
  // first spacing, which lift() needs.
  if (at.size() > 2) {
    const double nearest = std::min(at[1] - at[0], at[at.size() - 1] - at[at.size() - 2]);
    at.insert(at.begin() + 1, {at[0] + nearest / kEndCut, at[0] + nearest / 2});
    at.insert(at.end() - 1, {at.back() - nearest / 2, at.back() - nearest / kEndCut});
  }
  return at;
}

Spine with_points_at(const Spine& s, const std::vector<double>& at, double step,
                     std::vector<bool>& added) {
  Spine t{{}, {}, {}, s.closed};
  added.clear();
  std::size_t k = 0;
  for (std::size_t i = 0; i < pieces_of(s); ++i) {
    t.points.push_back(s.points[i]);
    t.along.push_back(s.along[i]);
    added.push_back(false);
    const double a = s.along[i], b = s.along[i + 1];
    const Point p = s.points[i], q = s.points[i + 1];
    while (k < at.size() && at[k] <= a + step) ++k;
    for (; k < at.size() && at[k] < b - step; ++k) {
      t.points.push_back(p + ((at[k] - a) / (b - a)) * (q - p));
      t.along.push_back(at[k]);
      added.push_back(true);
    }
  }
  t.points.push_back(s.points.back());
  t.along.push_back(s.along.back());
  added.push_back(false);
  return t;
}

}  // namespace penstroke
