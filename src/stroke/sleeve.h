#pragma once

#include <cmath>

#include "stroke/point.h"

namespace penstroke {

// The directions from a point `from` along which a line passes within
// `tol` of every point added: whether a run of nearly straight stretches
// may be one, checked against every joint of the run, not the last alone.
struct Sleeve {
  Point from;
  double tol;
  bool open = true;  // no point added yet: every direction holds
  Point low{}, high{};  // the bounds, clockwise and counter-clockwise

  // Whether a line from `from` along d passes within tol of every point
  // added (each lying ahead, within a right angle of d).
  bool holds(Point d) const { return open || (cross(low, d) >= 0 && cross(d, high) >= 0); }

  // Narrows to the directions that pass within tol of p too; false when
  // none is left.
  bool add(Point p) {
    const Point v = p - from;
    const double d = length(v);
    if (d <= tol) return true;
    const double s = tol / d, c = std::sqrt(1 - s * s);
    const Point u = (1 / d) * v;
    const Point lo{u.x * c + u.y * s, u.y * c - u.x * s}, hi{u.x * c - u.y * s, u.y * c + u.x * s};
    if (open) {
      open = false;
      low = lo;
      high = hi;
      return true;
    }
    if (cross(low, lo) > 0) low = lo;
    if (cross(hi, high) > 0) high = hi;
    return cross(low, high) >= 0 && dot(low, high) > 0;
  }
};

}  // namespace penstroke
