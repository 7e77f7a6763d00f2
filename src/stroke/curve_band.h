#pragma once

#include <utility>
#include <vector>

#include "stroke/chain_shape.h"
#include "stroke/curve.h"
#include "stroke/side_fit.h"
#include "stroke/trig.h"

namespace penstroke {

inline Point left_normal(Point t) { return {-t.y, t.x}; }

// The stroke's geometry: the curve, its lengths, and the width law along it.
struct Band {
  Curve curve;
  ArcLength lengths;
  int mode;
  double sa, sb;     // the spine: lengths from the curve's start
  double r0, slope;  // the half-width at sa, and its change by length
  double lean, cosine;  // round shapes lean their sides back by the taper

  double ct, st;  // the tilt's cosine and sine, once

  double width(double s) const { return r0 + slope * (s - sa); }
  // The half-width at parameter u. An even width needs no arc length (an
  // ellipse's is an integral): r0 + 0 (s - sa) is r0 for any finite s.
  double width_at(double u) const { return slope == 0 ? r0 : width(lengths.length_to(u)); }

  // The curve at parameter u: its point, unit tangent and curvature, as
  // curve_point, curve_tangent and curve_curvature have them, from one
  // sine and cosine.
  struct At {
    Point c, t;
    double k;
  };
  At at(double u) const {
    // One reduction for both: the same bits as trig::cos and trig::sin.
    const trig::SinCos sc = trig::sin_cos(u);
    const double cu = sc.cos, su = sc.sin, f = curve.flat, r = curve.r;
    const double a = r * cu, b = r * f * su, da = -r * su, db = r * f * cu;
    const Point c{curve.centre.x + a * ct - b * st, curve.centre.y + a * st + b * ct};
    const Point v{da * ct - db * st, da * st + db * ct};
    const double speed = length(v);
    return {c, (1 / speed) * v, r * r * f / (speed * speed * speed)};
  }

  // The curve and the half-width at one parameter: what both sides' points
  // there are made of.
  struct Sample {
    At here;
    double w;
  };
  Sample sample(double u) const { return {at(u), width_at(u)}; }

  // The side's point and unit tangent at parameter u; side +1 is the left.
  Point point(const Sample& s, int side) const {
    const Point t = s.here.t, n = left_normal(t);
    return s.here.c + s.w * ((side * cosine) * n - lean * t);
  }
  Point point(double u, int side) const { return point(sample(u), side); }
  Point tangent(double u, int side) const {
    const At here = at(u);
    const Point t = here.t, n = left_normal(t);
    const double w = width_at(u), k = here.k;
    const double b = side * cosine;
    const Point d = mode == 1 ? (1 - b * w * k) * t + (b * slope) * n
                              : ((b - w * k) < 0 ? -1.0 : 1.0) * (b * t + slope * n);
    return (1 / length(d)) * d;
  }
  SmoothCurve side(int s, double u0, double u1) const {
    return {[this, s](double u) { return point(u, s); },
            [this, s](double u) { return tangent(u, s); }, u0, u1};
  }
};

// The solids of the band between parameters u0 and u1: a quadrilateral from
// each chord of the inner side (within tol of it) out to the chord of a
// solid arc laid on the outer side, which covers what lies beyond. Where
// exact_outer, the outer side is a circle about the curve's centre.
void band_solids(const Band& band, double u0, double u1, bool exact_outer, double tol,
                 std::vector<Solid>& solids);

// What band_solids works in, kept by a caller that makes many bands (a
// chain of short arcs, one an arc) so that their room is made once.
struct BandScratch {
  std::vector<Band::Sample> at_u;                     // the samples at the chords' ends
  std::vector<std::pair<double, Band::Sample>> asked;  // those of the search for one chord
  std::vector<double> u;                               // the chords' ends
  std::vector<Point> in, out;                          // the inner and outer sides there
};
void band_solids(const Band& band, double u0, double u1, bool exact_outer, double tol,
                 std::vector<Solid>& solids, BandScratch& scratch);

}  // namespace penstroke
