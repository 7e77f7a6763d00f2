#include "stroke/curve_stroke.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "stroke/curve_band.h"
#include "stroke/side_fit.h"

namespace penstroke {

namespace {

// An angle in [0, 2pi).
double turned(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// The counter-clockwise turn from angle a to angle b, in (0, 2pi].
double ccw_from(double a, double b) {
  const double d = turned(b - a);
  return d == 0 ? kTwoPi : d;
}

// Where a side is no circle the solids aim this far inside the tolerance:
// a chord's and an arc's distance are weighed at a few points, and peak a
// little off them on an ellipse.
constexpr double kSolidMargin = 0.8;

// The outline being built: stretches ring by ring.
struct Rings {
  Boundary b;
  std::size_t first = 0;

  void line(Point a, Point c) { b.stretches.push_back({a, c, -1}); }
  // An arc from a to c about `centre`, turning by `sweep` (signed).
  void arc(Point a, Point c, Point centre, double r, double start, double sweep) {
    const int at = static_cast<int>(b.arcs.size());
    b.arcs.push_back(sweep > 0 ? Arc{centre, r, turned(start), sweep}
                               : Arc{centre, r, turned(start + sweep), -sweep});
    b.stretches.push_back({a, c, at});
  }
  void piece(const FitPiece& p) {
    if (is_line(p)) {
      line(p.a, p.b);
    } else {
      arc(p.a, p.b, p.c, p.r, p.start, p.sweep);
    }
  }
  void close() {
    b.rings.push_back({first, b.stretches.size() - first, true});
    first = b.stretches.size();
  }
};

FitPiece reversed(const FitPiece& p) {
  return {p.b, p.a, p.c, p.r, is_line(p) ? 0 : p.start + p.sweep, -p.sweep};
}

// The side between parameters u0 and u1, as arcs: about the centre where
// a circle keeps its width, else fitted.
std::vector<FitPiece> side_arcs(const Band& band, int side, double u0, double u1, bool exact) {
  if (exact) {
    const Point a = band.point(u0, side), b = band.point(u1, side), c = band.curve.centre;
    const double turn = (u1 - u0) * (band.curve.flat > 0 ? 1 : -1);
    return {{a, b, c, length(a - c), direction(a - c), turn}};
  }
  double reach = 0;
  for (int i = 0; i <= 16; ++i) {
    reach = std::max(reach, length(band.point(u0 + (u1 - u0) * i / 16, side) - band.curve.centre));
  }
  return fit_side(band.side(side, u0, u1), kSideTolerance * reach);
}

// The arc of a tip or join circle from a to c, counter-clockwise.
void circle_arc(Rings& rings, Point centre, double r, Point a, Point c) {
  const double start = direction(a - centre);
  rings.arc(a, c, centre, r, start, ccw_from(start, direction(c - centre)));
}

// One side of the band between parameters u0 and u1 into the ring: the
// right side (-1) the way the curve runs, the left (+1) back against it,
// so that the ring goes counter-clockwise round the stroke.
void add_side(Rings& rings, const Band& band, int side, double u0, double u1, bool exact) {
  const std::vector<FitPiece> arcs = side_arcs(band, side, u0, u1, exact);
  if (side < 0) {
    for (const FitPiece& p : arcs) rings.piece(p);
  } else {
    for (auto it = arcs.rbegin(); it != arcs.rend(); ++it) rings.piece(reversed(*it));
  }
}

// An open band's side and the end it runs into, across to the other side:
// the right side on to the stroke's end, the left back to its start. The
// end is cut square, pointed to the curve's own end `tip`, or round on the
// tip circle.
void side_to_end(Rings& rings, const Band& band, int side, double ua, double ub, bool exact,
                 bool round, bool pointed, Point tip, const Circle& end) {
  add_side(rings, band, side, ua, ub, exact);
  const double u = side < 0 ? ub : ua;
  const Point a = band.point(u, side), c = band.point(u, -side);
  if (!round) {
    rings.line(a, c);
  } else if (pointed) {
    rings.line(a, tip);
    rings.line(tip, c);
  } else {
    circle_arc(rings, {end.x, end.y}, end.r, a, c);
  }
}

// Where a side, from parameter `in` (inside the disc about p of radius r)
// towards `out` (outside it), crosses the disc's circle.
double crossing(const Band& band, int side, Point p, double r, double in, double out) {
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (in + out);
    (length(band.point(mid, side) - p) < r ? in : out) = mid;
  }
  return 0.5 * (in + out);
}


// Whether the band alone draws the curve. Its sides must stay clear of the
// cusps they grow where the stroke is as wide as the curve's radius: a
// circle of even width keeps concentric sides while narrower than its
// radius (every disc along it touches the inner circle from outside), and
// a whole one wider than that is a disc; other sides are fitted, and kept
// a tenth inside the tightest radius. And an open arc of more than a half
// turn must keep its two ends' discs apart, for the band's sides do not
// cut each other where the ends overlap.
bool band_draws(const Curve& curve, double r0, double r1) {
  if (is_circle(curve) && r0 == r1) {
    if (!(curve.closed || r0 < std::fabs(curve.r))) return false;
  } else if (!(std::max(r0, r1) < 0.9 * least_radius(curve))) {
    return false;
  }
  if (curve.closed || !(curve.sweep > PAI)) return true;
  const Point first = curve_point(curve, curve.start);
  const Point last = curve_point(curve, curve.start + curve.sweep);
  return length(last - first) > 2 * (r0 + r1);
}

CurveDraws draws(const Curve& curve, double total, int mode, double r0, double r1) {
  if (!std::isfinite(total) || !(total > 0) || r0 < 0 || r1 < 0 || (r0 == 0 && r1 == 0) ||
      mode < 1) {
    return CurveDraws::no;
  }
  const bool tips_fit = mode == 1 || (2 * r0 < total && 2 * r1 < total);
  if (!curve.closed && !tips_fit) return CurveDraws::too_close;
  if (mode > 3) return CurveDraws::no;
  // Where the band alone cannot, the chain's union draws it (wide_stroke):
  // a whole curve as a loop, whose round ends need the same room as any.
  return tips_fit || band_draws(curve, r0, r1) ? CurveDraws::yes : CurveDraws::too_close;
}

// A stroke the band cannot draw (too wide, or an open arc whose ends'
// discs overlap): the union of the discs along the curve, its inner side
// cut off where they reach past it, as chain_stroke builds it. An open curve is a chain of one member; a whole one is a loop of its
// two halves from its start, for the sides are drawn again as arcs run by
// run between the loop's nodes, and a loop of one member has no node but
// its seam.
ChainStroke wide_stroke(const Curve& curve, int mode, double r0, double r1, bool outline,
                        bool solids) {
  const Point from = curve_point(curve, curve.start);
  if (!curve.closed) {
    const ChainCurves one{{0}, {curve}};
    return chain_stroke(Chain{{from, curve_point(curve, curve.start + curve.sweep)}, false, 0, {}},
                        mode, r0, r1, outline, Profile::straight, nullptr, solids, &one);
  }
  Curve first = curve, second = curve;
  first.closed = second.closed = false;
  first.sweep = 0.5 * curve.sweep;
  second.sweep = curve.sweep - first.sweep;
  second.start = curve.start + first.sweep;
  const ChainCurves halves{{0, 1}, {first, second}};
  return chain_stroke(Chain{{from, curve_point(curve, second.start), from}, true, 0, {}}, mode, r0,
                      r1, outline, Profile::straight, nullptr, solids, &halves);
}

}  // namespace

// The solids of the band between parameters u0 and u1: a quadrilateral from
// each chord of the inner side (within tol of it) out to the chord of a
// solid arc laid on the outer side, which covers what lies beyond.
void band_solids(const Band& band, double u0, double u1, bool exact_outer, double tol,
                 std::vector<Solid>& solids) {
  BandScratch scratch;
  band_solids(band, u0, u1, exact_outer, tol, solids, scratch);
}

void band_solids(const Band& band, double u0, double u1, bool exact_outer, double tol,
                 std::vector<Solid>& solids, BandScratch& scratch) {
  const int inner = band.curve.flat > 0 ? 1 : -1, outer = -inner;
  // Each chord of the inner side as long as keeps its middle within tol:
  // out from the last one's length, doubling while it holds, then halving
  // between what holds and what not.
  std::vector<Band::Sample>& at_u = scratch.at_u;  // the samples at u
  at_u.assign(1, band.sample(u0));
  // The search asks for the same parameters again and again (a doubled or
  // halved step, its middle, the next chord's start): each is sampled once.
  std::vector<std::pair<double, Band::Sample>>& asked = scratch.asked;
  asked.clear();
  const auto sampled = [&](double p) -> const Band::Sample& {
    for (const auto& [v, s] : asked) {
      if (v == p) return s;
    }
    asked.emplace_back(p, band.sample(p));
    return asked.back().second;
  };
  // Where the band is a circle's of even width, both sides are circles
  // about its centre, of radii rho (inner) and big: the tests below follow
  // from the turn between two points alone. They decide but where the
  // rounding of the points could tip the test on them, which then decides
  // as on any other side. That rounding is a few units in the last place of
  // the coordinates' size, and `unsure` is far past it; at sizes where
  // products of the points' differences could underflow or overflow the
  // points always decide.
  const Point about = band.curve.centre;
  const double rho = length(band.point(at_u[0], inner) - about);
  const double big = length(band.point(at_u[0], outer) - about);
  const bool circle = exact_outer && rho > 1e-30 && big < 1e30;
  const double unsure =
      1e-12 * (std::fabs(about.x) + std::fabs(about.y) + std::fabs(band.curve.r) + band.r0) +
      1e-9 * tol;
  // A chord over the step h has its middle rho (1 - cos(h/2)) from the
  // side, which grows with h: steps below `surely` are within tol by more
  // than `unsure`, those above `surely_not` beyond it (each moved out by
  // 1e-9 of itself for the rounding of the arc cosine). Past a quarter turn
  // the points decide.
  const auto step_to = [&](double sag) {
    return 2 * trig::acos(std::clamp(1 - sag / rho, -1.0, 1.0));
  };
  const double surely = circle ? (1 - 1e-9) * step_to(tol - unsure) : 0;
  const double surely_not = circle ? (1 + 1e-9) * step_to(tol + unsure) : PAI;
  // A chord of the outer side over the turn t lies big cos(t/2) from the
  // centre, which falls with t; the inner side's points lie rho from it,
  // and behind the chord by more than `unsure` for turns below `behind`
  // (the inner side's ends too, (big - rho) cos(t/2) behind it).
  const double behind = circle
                            ? (1 - 1e-9) * 2 *
                                  std::min(trig::acos(std::clamp((rho + unsure) / big, -1.0, 1.0)),
                                           trig::acos(std::clamp(unsure / (big - rho), -1.0, 1.0)))
                            : 0;
  const auto holds = [&](double from, double h) {
    if (h <= PAI / 2 && h < surely) return true;
    if (h <= PAI / 2 && h > surely_not) return false;
    const Point a = band.point(sampled(from), inner), c = band.point(sampled(from + h), inner);
    const Point m = band.point(sampled(from + 0.5 * h), inner);
    const Point d = c - a;
    return std::fabs(cross(d, m - a)) <= tol * length(d);
  };
  std::vector<double>& u = scratch.u;
  u.assign(1, u0);
  const double least = 1e-9 * (u1 - u0);
  double h = (u1 - u0) / 8;
  while (u.back() < u1) {
    const double from = u.back();
    asked.assign(1, {from, at_u.back()});
    double good = 0, bad = 0;
    for (double t = std::min(h, u1 - from);;) {
      if (holds(from, t)) {
        good = t;
        // Against the rest as computed: from + (u1 - from) may round below u1.
        if (t >= u1 - from || bad > 0) break;
        t = std::min(u1 - from, 2 * t);
      } else {
        bad = t;
        if (good > 0 || t < least) break;
        t *= 0.5;
      }
    }
    for (int k = 0; k < 5 && bad > 0 && good > 0; ++k) {
      const double mid = 0.5 * (good + bad);
      (holds(from, mid) ? good : bad) = mid;
    }
    if (!(good > 0)) good = std::max(least, bad);
    h = good;
    u.push_back(good >= u1 - from ? u1 : from + good);
    at_u.push_back(sampled(u.back()));
  }
  const std::size_t n = u.size();
  std::vector<Point>&in = scratch.in, &out = scratch.out;
  in.assign(n, Point{});
  out.assign(n, Point{});
  for (std::size_t k = 0; k < n; ++k) {
    in[k] = band.point(at_u[k], inner);
    out[k] = band.point(at_u[k], outer);
  }
  // The circle through three points.
  const auto circle_through = [](Point a, Point m, Point c, Point& centre) {
    const Point ab = m - a, ac = c - a;
    const double d = 2 * cross(ab, ac);
    if (d == 0) return false;
    const double b2 = dot(ab, ab), c2 = dot(ac, ac);
    centre = a + Point{(ac.y * b2 - ab.y * c2) / d, (ab.x * c2 - ac.x * b2) / d};
    return true;
  };
  std::size_t i = 0;
  while (i + 1 < n) {
    // The farthest j whose chord from out[i] keeps the inner points behind
    // it and whose arc through the middle keeps to the outer side.
    std::size_t best = i + 1;
    Point best_centre{};
    bool found = false;
    for (std::size_t j = i + 1; j < n; ++j) {
      const double um = 0.5 * (u[i] + u[j]);
      Point centre = band.curve.centre;
      if (!exact_outer && !circle_through(out[i], band.point(um, outer), out[j], centre)) break;
      const double r = length(out[i] - centre);
      bool holds = std::fabs(u[j] - u[i]) <= PAI / 2;
      // One interval's arc through its middle is always near enough: its
      // chord is within the inner side's tolerance, its arc far nearer.
      for (int q = 1; q < 4 && holds && !exact_outer && j > i + 1; ++q) {
        const Point p = band.point(u[i] + (u[j] - u[i]) * q / 4, outer);
        holds = std::fabs(length(p - centre) - r) <= tol;
      }
      const Point chord = out[j] - out[i];
      // The band lies on the inner points' side of the chord, which faces
      // away from the arc.
      const double facing = cross(chord, in[i] - out[i]);
      const double turn = std::fabs(u[j] - u[i]);
      const bool all_behind = holds && turn > 1e-30 && turn < behind;
      for (std::size_t k = i; k <= j && holds && !all_behind; ++k) {
        holds = cross(chord, in[k] - out[i]) * facing > 0;
      }
      if (!holds) break;
      best = j;
      best_centre = centre;
      found = true;
    }
    const std::size_t j = best;
    if (!found) {
      // Too short for a chord: the quadrilateral alone.
      solids.push_back({Solid::quadrilateral, {in[i], in[j], out[j], out[i]}, {}, 0, 0});
      i = j;
      continue;
    }
    const Point chord = out[j] - out[i];
    for (std::size_t k = i; k < j; ++k) {
      // Each cross-section line, from the inner point through the outer one,
      // meets the chord.
      const auto on_chord = [&](std::size_t m) {
        if (m == i || m == j) return out[m];
        const Point d = out[m] - in[m];
        const double t = cross(out[i] - in[m], chord) / cross(d, chord);
        return in[m] + t * d;
      };
      solids.push_back({Solid::quadrilateral, {in[k], in[k + 1], on_chord(k + 1), on_chord(k)}, {}, 0, 0});
    }
    const double r = length(out[i] - best_centre);
    const double a = direction(out[i] - best_centre), c = direction(out[j] - best_centre);
    // Counter-clockwise over the arc's middle, the side of the chord away
    // from the band: an arc counter-clockwise from a to c passes right of
    // the chord from a to c.
    const Point mid = band.point(0.5 * (u[i] + u[j]), outer);
    const bool forward = cross(chord, mid - out[i]) < 0;
    const double s = forward ? a : c, e = forward ? c : a;
    solids.push_back({Solid::arc, {}, Circle{best_centre.x, best_centre.y, r}, turned(s), turned(e)});
    i = j;
  }
}

CurveDraws curve_draws(const Curve& curve, int mode, double r0, double r1) {
  return draws(curve, arc_length_of(curve).total, mode, r0, r1);
}

ChainStroke curve_stroke(const Curve& curve, int mode, double r0, double r1, bool outline,
                         bool solids) {
  ChainStroke out{false, false, 0, {}, {}, {}};
  const ArcLength lengths = arc_length_of(curve);
  const double total = lengths.total;
  out.length = total;
  const CurveDraws d = draws(curve, total, mode, r0, r1);
  out.too_close = d == CurveDraws::too_close;
  if (d != CurveDraws::yes) return out;
  if (!band_draws(curve, r0, r1)) return wide_stroke(curve, mode, r0, r1, outline, solids);
  const bool closed = curve.closed;
  const double wide = std::max(r0, r1);
  const Point first = curve_point(curve, curve.start), last = curve_point(curve, curve.start + curve.sweep);

  const bool round = mode != 1;
  Band band{curve, lengths, mode, 0, total, r0, 0, 0, 1, trig::cos(curve.tilt), trig::sin(curve.tilt)};
  if (round && !closed) {
    band.sa = r0;
    band.sb = total - r1;
  }
  band.slope = (r1 - r0) / (band.sb - band.sa);
  if (round) {
    band.lean = band.slope;
    band.cosine = std::sqrt(1 - band.slope * band.slope);
  }
  const double ua = lengths.parameter_at(band.sa), ub = closed ? curve.start + curve.sweep
                                                              : lengths.parameter_at(band.sb);
  const bool exact = is_circle(curve) && r0 == r1;
  if (exact && closed && !(r0 < std::fabs(curve.r))) {
    // Wider than its radius: the whole disc the stroke sweeps.
    const Point c = curve.centre;
    const double big = std::fabs(curve.r) + r0;
    const Point east{c.x + big, c.y};
    out.circles.push_back({curve_point(curve, curve.start).x, curve_point(curve, curve.start).y, r0});
    if (outline) {
      out.outline.arcs.push_back({c, big, 0, kTwoPi});
      out.outline.stretches.push_back({east, east, 0});
      out.outline.rings.push_back({0, 1, true});
    }
    out.solids.push_back({Solid::arc, {}, {c.x, c.y, big}, 0, kTwoPi});
    out.drawn = true;
    return out;
  }
  double reach = 0;
  for (int i = 0; i <= 16; ++i) {
    const Band::Sample here = band.sample(ua + (ub - ua) * i / 16);  // for both sides
    reach = std::max(reach, length(band.point(here, -1) - curve.centre));
    reach = std::max(reach, length(band.point(here, 1) - curve.centre));
  }
  const double tol = kSideTolerance * reach;

  // Construction circles: the spine's end circles, a loop's join.
  const Point pa = curve_point(curve, ua), pb = curve_point(curve, ub);
  if (closed) {
    out.circles.push_back({pa.x, pa.y, wide});
  } else {
    out.circles.push_back({pa.x, pa.y, r0});
    out.circles.push_back({pb.x, pb.y, r1});
  }

  Rings rings;
  const Point ta = curve_tangent(curve, ua), tb = curve_tangent(curve, ub);
  // A pointed end draws to the curve's end while that lies ahead of its chord.
  const bool point_start = mode == 3 && !closed && dot(first - pa, ta) < 0;
  const bool point_end = mode == 3 && !closed && dot(last - pb, tb) > 0;
  if (!closed) {
    const Point la = band.point(ua, 1), ra = band.point(ua, -1);
    const Point lb = band.point(ub, 1), rb = band.point(ub, -1);
    if (outline) {
      side_to_end(rings, band, -1, ua, ub, exact, round, point_end, last, {pb.x, pb.y, r1});
      side_to_end(rings, band, 1, ua, ub, exact, round, point_start, first, {pa.x, pa.y, r0});
      rings.close();
    }
    if (point_start) {
      out.solids.push_back({Solid::triangle, {la, ra, first}, {}, 0, 0});
    } else if (round) {
      out.solids.push_back({Solid::arc, {}, {pa.x, pa.y, r0}, turned(direction(la - pa)),
                            turned(direction(ra - pa))});
    }
    if (solids) band_solids(band, ua, ub, exact, (exact ? 1 : kSolidMargin) * tol, out.solids);
    if (point_end) {
      out.solids.push_back({Solid::triangle, {lb, rb, last}, {}, 0, 0});
    } else if (round) {
      out.solids.push_back({Solid::arc, {}, {pb.x, pb.y, r1}, turned(direction(rb - pb)),
                            turned(direction(lb - pb))});
    }
  } else if (outline && (r0 == r1 || !round)) {
    // Square ends of a taper meet across the seam: a step from the thin
    // end to the thick.
    for (const int side : {-1, 1}) {
      add_side(rings, band, side, ua, ub, exact);
      const double from = side < 0 ? ub : ua, to = side < 0 ? ua : ub;
      if (r0 != r1) rings.line(band.point(from, side), band.point(to, side));
      rings.close();
    }
  } else if (outline) {
    // The thick end's disc takes in the thin end: each side runs from where
    // it leaves the disc round to where it enters it again.
    const bool thick_start = r0 > r1;
    const double step = lengths.parameter_at(std::min(total, 2 * wide)) - curve.start;
    for (const int side : {-1, 1}) {
      double from = ua, to = ub;
      if (thick_start) {
        double at = ub - step;
        while (at > ua && length(band.point(at, side) - pa) <= wide) at -= step;
        to = crossing(band, side, pa, wide, ub, std::max(at, ua));
      } else {
        double at = ua + step;
        while (at < ub && length(band.point(at, side) - pa) <= wide) at += step;
        from = crossing(band, side, pa, wide, ua, std::min(at, ub));
      }
      add_side(rings, band, side, from, to, false);
      if (side < 0) {
        circle_arc(rings, pa, wide, band.point(to, side), band.point(from, side));
      } else {
        circle_arc(rings, pa, wide, band.point(from, side), band.point(to, side));
      }
      rings.close();
    }
  }
  if (closed && solids) {
    band_solids(band, ua, ub, exact, (exact ? 1 : kSolidMargin) * tol, out.solids);
    if (round && r0 != r1) out.solids.push_back({Solid::arc, {}, {pa.x, pa.y, wide}, 0, kTwoPi});
  }
  out.outline = std::move(rings.b);
  out.drawn = (!solids || !out.solids.empty()) && (!outline || !out.outline.rings.empty());
  return out;
}

}  // namespace penstroke
