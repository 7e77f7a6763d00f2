#pragma once

#include <vector>

#include "stroke/point.h"

namespace penstroke {

// A curve element: a piece of the ellipse about `centre` whose first axis,
// of length r, points at `tilt` and whose second is `flat` times as long,
// 90 degrees counter-clockwise of the first (a negative flatness mirrors
// it). The curve runs from parameter `start` by `sweep` (both radians, the
// sweep above 0): its point at parameter u is centre + r cos u along the
// first axis + r flat sin u along the second. A closed curve is the whole
// ellipse from parameter 0.
struct Curve {
  Point centre;
  double r, flat, tilt;
  double start, sweep;
  bool closed;
};

// A circle is an ellipse whose axes are equal: its arc length is r times
// its parameter, and its sides of constant width are circles too.
inline bool is_circle(const Curve& c) { return c.flat == 1 || c.flat == -1; }

// The point, the unit tangent (the direction of travel) and the signed
// curvature (above 0 where the curve turns counter-clockwise) at parameter u.
Point curve_point(const Curve& c, double u);
Point curve_tangent(const Curve& c, double u);
double curve_curvature(const Curve& c, double u);

// The smallest radius of curvature along the whole ellipse.
double least_radius(const Curve& c);

// Arc length along a curve from its start, both ways: exact for a circle,
// for an ellipse by Gauss-Legendre quadrature on a table of parameters.
struct ArcLength {
  Curve curve;
  std::vector<double> u, s;  // an ellipse's table: s[i] is the length to u[i]
  double total;

  double length_to(double u) const;  // from the start to parameter u
  double parameter_at(double s) const;  // the parameter at length s
};

ArcLength arc_length_of(const Curve& c);

}  // namespace penstroke
