#pragma once

#include <cmath>

#include "stroke/point.h"

namespace penstroke {

// The double nearest pi ("PAI" in the program's own spelling); every angle
// of the program is in radians of it.
constexpr double PAI = 3.14159265358979323846;
constexpr double kTwoPi = 2 * PAI;  // a whole turn

// The largest magnitude of a number a drawn record carries. The longest
// record, a solid quadrilateral ("sl" and eight numbers, each a space, a
// sign, at most 16 digits, the point and 12 decimals), then takes 250
// characters and 252 with its CR LF: the host, and this program, read 254
// at a time. Near 1e15 doubles are 1/8 apart, so the twelve decimals printed
// there are noise already.
constexpr double kMaxDrawnMagnitude = 1e15;

// A unit of the host's last printed decimal (it writes twelve): the rounding
// of every coordinate it hands over, and the least that its records show.
constexpr double kHostUnit = 1e-12;

inline bool within_drawn_limit(Point p) {
  return std::fabs(p.x) <= kMaxDrawnMagnitude && std::fabs(p.y) <= kMaxDrawnMagnitude;
}

// Where a stroke runs: from p1, with the start radius, to p2.
struct StrokeEnds {
  Point p1, p2;
};

struct Circle {
  double x, y, r;
};

// The four corners of a stroke outline: the first digit is the end (0 at
// P1, 1 at P2), the second the side (1 left of the travel from P1 to P2).
struct Corners {
  double x01, y01, x02, y02;
  double x11, y11, x12, y12;
};

// A stroke outline with everything its records are made of. The tip
// circles and the two angles belong to round and pointed ends only.
struct Outline {
  Point p1, p2;  // the reference points, where pointed ends meet
  Corners corners;
  Circle tip1, tip2;  // the tip circles touching P1 and P2 from inside
  double theta;       // direction of travel from P1 to P2
  double phi;         // angle off theta at which the tangents touch the circles
};

}  // namespace penstroke
