#pragma once

#include <vector>

namespace penstroke {

// How the half-width runs along a stroke (-pN): from r0 at its start to r1
// at its end, r0 + (r1 - r0) * g(t) at the fraction t of its spine, each
// profile its own g.
enum class Profile {
  straight = 0,  // g = t: the taper of every stroke without -p
  smooth = 1,    // g = 3t^2 - 2t^3: holds at both ends, turns in the middle
  sweep = 2,     // g = 0 to t = 1/2, then u^2, u = 2t - 1: thins ever faster
  swell = 3,     // g = 1 - sin(pi t): r1 at both ends, r0 in the middle
  brush = 4,     // r1 at both ends: up to r0 by t = 0.15, down from t = 0.6
};

// Whether -pN names a profile.
bool known_profile(int n);

// The profile's name in traces and documents.
const char* profile_name(Profile p);

// g(t) and its derivative dg/dt, for t in [0, 1]; g(0) and g(1) exact.
double profile_g(Profile p, double t);
double profile_slope(Profile p, double t);

// A stretch of t over which g is one smooth formula, and a bound on |g''|
// there: where a width law is cut finer to follow it.
struct ProfileStretch {
  double from, to, bend;
};
std::vector<ProfileStretch> profile_stretches(Profile p);

// The bound on |g''| of the stretch at t (the larger of two where they meet).
double profile_bend_at(Profile p, double t);

}  // namespace penstroke
