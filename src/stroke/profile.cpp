/*
 * Evaluates five curves g over t from 0 to 1, along with their names, slopes and bounds on the
 * second derivative. The value, slope and stretch functions each spell out the same formulas
 * separately, so a change to one curve must be carried through all three. A value outside the
 * enumerators is treated as straight throughout.
 */
#include "stroke/profile.h"

#include <algorithm>

#include "stroke/outline.h"

namespace penstroke {

namespace {

// Profile 4's stretches: the rise ends at kRiseEnd, the fall starts at kFallStart.
constexpr double kRiseEnd = 0.15, kFallStart = 0.6;

}  // namespace

bool known_profile(int n) { return n >= 0 && n <= 4; }

const char* profile_name(Profile p) {
  switch (p) {
    case Profile::straight:
      return "straight";
    case Profile::smooth:
      return "smooth";
    case Profile::sweep:
      return "sweep";
    case Profile::swell:
      return "swell";
    case Profile::brush:
      return "brush";
  }
  return "straight";
}

// Beyond 0 and 1, g holds its end value. Every profile ends at 1; swell and brush also start at 1,
// the others at 0.
double profile_g(Profile p, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (p) {
    case Profile::straight:
      return t;
    case Profile::smooth:
      return t * t * (3 - 2 * t);
    case Profile::sweep: {
      if (t <= 0.5) return 0;
      const double u = 2 * t - 1;
      return u * u;
    }
    case Profile::swell:
      // Measured from the nearer end, so that both ends are exactly 1; the
      // sine is unit()'s, where the geometry takes all of its sines.
      return 1 - unit(PAI * std::min(t, 1 - t)).y;
    case Profile::brush: {
      if (t < kRiseEnd) {
        const double v = 1 - t / kRiseEnd;  // ease out: 1 - (1 - u)^2 rises, g falls as v^2
        return v * v;
      }
      if (t <= kFallStart) return 0;
      const double u = (t - kFallStart) / (1 - kFallStart);  // ease in
      return u * u;
    }
  }
  return t;
}

double profile_slope(Profile p, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (p) {
    case Profile::straight:
      return 1;
    case Profile::smooth:
      return 6 * t * (1 - t);
    case Profile::sweep:
      return t <= 0.5 ? 0 : 4 * (2 * t - 1);
    case Profile::swell:
      return -PAI * unit(PAI * t).x;
    case Profile::brush:
      // Runs from about -13.3 at t = 0 up to 0 at kRiseEnd, so the slope meets the flat stretch
      // without a jump.
      if (t < kRiseEnd) return -2 * (1 - t / kRiseEnd) / kRiseEnd;
      if (t <= kFallStart) return 0;
      return 2 * ((t - kFallStart) / (1 - kFallStart)) / (1 - kFallStart);
  }
  return 1;
}

double profile_bend_at(Profile p, double t) {
  double bend = 0;
  for (const ProfileStretch& q : profile_stretches(p)) {
    // Both ends count, so at a join the larger bend wins: sweep at 0.5 gives 8, not 0.
    if (t >= q.from && t <= q.to) bend = std::max(bend, q.bend);
  }
  return bend;
}

// Stretches split where the second derivative jumps; bend is its largest magnitude there. For
// smooth, 6 - 12t peaks at 6 at both ends.
std::vector<ProfileStretch> profile_stretches(Profile p) {
  switch (p) {
    case Profile::straight:
      return {{0, 1, 0}};
    case Profile::smooth:
      return {{0, 1, 6}};
    case Profile::sweep:
      return {{0, 0.5, 0}, {0.5, 1, 8}};
    case Profile::swell:
      return {{0, 1, PAI * PAI}};
    case Profile::brush:
      return {{0, kRiseEnd, 2 / (kRiseEnd * kRiseEnd)},
              {kRiseEnd, kFallStart, 0},
              {kFallStart, 1, 2 / ((1 - kFallStart) * (1 - kFallStart))}};
  }
  return {{0, 1, 0}};
}

}  // namespace penstroke
