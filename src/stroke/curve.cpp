#include "stroke/curve.h"

#include <algorithm>
#include <cmath>

namespace penstroke {

namespace {

// The tilt's sine and cosine, worked out once for a run of points.
trig::SinCos tilt_of(const Curve& c) { return trig::sin_cos(c.tilt); }

// The derivative of the point by the parameter. One reduction for both of
// an angle's sine and cosine: the same bits as trig::sin and trig::cos.
Point velocity(const Curve& c, const trig::SinCos& tilt, double u) {
  const trig::SinCos at = trig::sin_cos(u);
  const double du = -c.r * at.sin, dv = c.r * c.flat * at.cos;
  const double ct = tilt.cos, st = tilt.sin;
  return {du * ct - dv * st, du * st + dv * ct};
}

double speed(const Curve& c, const trig::SinCos& tilt, double u) {
  return length(velocity(c, tilt, u));
}

// Pieces of the ellipse's parameter each integrated with five Gauss points:
// the speed is smooth, so the length of a piece is exact to the rounding
// for any flatness short of a needle.
constexpr int kPieces = 256;

double gauss(const Curve& c, const trig::SinCos& tilt, double a, double b) {
  static const double x[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                              0.9061798459386640};
  static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                              0.2369268850561891, 0.2369268850561891};
  const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
  double sum = 0;
  for (int i = 0; i < 5; ++i) sum += w[i] * speed(c, tilt, mid + half * x[i]);
  return sum * half;
}

}  // namespace

Point curve_point(const Curve& c, double u) {
  const trig::SinCos at = trig::sin_cos(u), tilt = tilt_of(c);
  const double a = c.r * at.cos, b = c.r * c.flat * at.sin;
  const double ct = tilt.cos, st = tilt.sin;
  return {c.centre.x + a * ct - b * st, c.centre.y + a * st + b * ct};
}

Point curve_tangent(const Curve& c, double u) {
  const Point v = velocity(c, tilt_of(c), u);
  return (1 / length(v)) * v;
}

double curve_curvature(const Curve& c, double u) {
  // x'y'' - y'x'' over the speed cubed; rotation leaves it as in the
  // ellipse's own frame, where it is r^2 flat over the speed cubed.
  const double v = speed(c, tilt_of(c), u);
  return c.r * c.r * c.flat / (v * v * v);
}

double least_radius(const Curve& c) {
  const double a = std::fabs(c.r), b = std::fabs(c.r * c.flat);
  const double big = std::max(a, b), small = std::min(a, b);
  return small * small / big;
}

double ArcLength::length_to(double at) const {
  if (u.empty()) return std::fabs(curve.r) * (at - curve.start);
  const double step = curve.sweep / kPieces;
  const double k = std::clamp(std::floor((at - curve.start) / step), 0.0, kPieces - 1.0);
  const std::size_t i = static_cast<std::size_t>(k);
  return s[i] + gauss(curve, tilt_of(curve), u[i], at);
}

double ArcLength::parameter_at(double at) const {
  if (u.empty()) return curve.start + at / std::fabs(curve.r);
  const std::size_t i = static_cast<std::size_t>(
      std::clamp<std::ptrdiff_t>(std::upper_bound(s.begin(), s.end(), at) - s.begin() - 1, 0,
                                 kPieces - 1));
  // Newton's steps from the piece's linear guess: the speed is the
  // derivative of the length.
  double p = u[i] + (u[i + 1] - u[i]) * ((at - s[i]) / (s[i + 1] - s[i]));
  const trig::SinCos tilt = tilt_of(curve);
  for (int k = 0; k < 4; ++k) {
    p -= (s[i] + gauss(curve, tilt, u[i], p) - at) / speed(curve, tilt, p);
  }
  return p;
}

ArcLength arc_length_of(const Curve& c) {
  ArcLength a{c, {}, {}, 0};
  if (is_circle(c)) {
    a.total = std::fabs(c.r) * c.sweep;
    return a;
  }
  a.u.resize(kPieces + 1);
  a.s.resize(kPieces + 1);
  a.s[0] = 0;
  for (int i = 0; i <= kPieces; ++i) a.u[static_cast<std::size_t>(i)] = c.start + c.sweep * i / kPieces;
  const trig::SinCos tilt = tilt_of(c);
  for (std::size_t i = 1; i <= kPieces; ++i) {
    a.s[i] = a.s[i - 1] + gauss(c, tilt, a.u[i - 1], a.u[i]);
  }
  a.total = a.s[kPieces];
  return a;
}

}  // namespace penstroke
