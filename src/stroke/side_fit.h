#pragma once

#include <functional>
#include <vector>

#include "stroke/point.h"

namespace penstroke {

// A smooth curve to be drawn with arcs: its point and its unit tangent (the
// direction of travel) at each parameter from t0 to t1. The side of a
// tapered arc, of an ellipse's stroke, of a brush's profile: what is known
// of it is where it is and where it heads, not a formula of circles.
struct SmoothCurve {
  std::function<Point(double)> point;
  std::function<Point(double)> tangent;
  double t0, t1;
};

// A piece of a fit, from a to b: an arc of the circle (c, r), from the
// angle `start` of a about c, turning by `sweep` radians (positive
// counter-clockwise, as the curve runs); or, where the curve runs straight
// to within the rounding, a line (r == 0, c and start unused, sweep 0).
struct FitPiece {
  Point a, b, c;
  double r, start, sweep;
};

inline bool is_line(const FitPiece& p) { return p.r == 0; }

// The direction of travel at the start and at the end of a piece (unit).
Point start_tangent(const FitPiece& p);
Point end_tangent(const FitPiece& p);

// How far `q` lies from the piece.
double distance_to(const FitPiece& p, Point q);

// Pieces end to end from point(t0) to point(t1), each leaving in the
// direction the one before arrives (no kink), the curve within `tol` of
// them: biarcs, each the pair of arcs through two of the curve's points
// with its tangents there, and as few as a greedy reach allows (each biarc
// stretched as far along the curve as it stays within tol). The curve must
// not turn by a half turn or more between t0 and t1 within a stretch a
// biarc can hold; a curve that does is cut finer until it fits.
std::vector<FitPiece> fit_side(const SmoothCurve& curve, double tol);

// The arc from `a`, heading `t` (unit), through `b`: a line where b lies
// on t's line to within a part in 1e12 of the chord.
FitPiece arc_through(Point a, Point t, Point b);

}  // namespace penstroke
