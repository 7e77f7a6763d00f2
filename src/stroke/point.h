#pragma once

#include <cmath>

#include "stroke/trig.h"

namespace penstroke {

// A point or a vector of the drawing, in its units. The operations are the
// few the stroke geometry needs, each spelled so that it rounds exactly as
// the expression it stands for: outlines keep their printed digits.
struct Point {
  double x, y;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(double k, Point v) { return {k * v.x, k * v.y}; }
inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Point a, Point b) { return !(a == b); }

// Not hypot: the square root of the sum is what every stroke has measured.
inline double length(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The direction of `v` against the x axis, in radians. The angles and the
// unit vectors come from trig.h, the same bits on every build.
inline double direction(Point v) { return trig::atan2(v.y, v.x); }

// The unit vector at `angle`, through its cosine and sine.
inline Point unit(double angle) {
  const trig::SinCos v = trig::sin_cos(angle);
  return {v.cos, v.sin};
}

// `p` moved `r` along the direction `angle`.
inline Point offset(Point p, double angle, double r) { return p + r * unit(angle); }

// The dot and cross products of two vectors: the cosine and the sine of the
// angle between them, times both lengths.
inline double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

inline bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace penstroke
