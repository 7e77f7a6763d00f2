#pragma once

#include "stroke/outline.h"

namespace penstroke {

// A round-end outline, or the finding that the points are too close for
// it; then only the points and the tip circles are set.
struct RoundOutline {
  bool too_close;
  Outline outline;
};

// Whether round tips of radius r0 and r1 do not fit between P1 and P2:
// either circle's diameter is not less than the distance between them.
inline bool tips_too_close(Point p1, Point p2, double r0, double r1) {
  const double d = length(p2 - p1);
  return 2 * r0 >= d || 2 * r1 >= d;
}

// Pen_Maru ("maru": round): tip circles of radius r0 and r1 touching P1 and
// P2 from inside, joined by their outer tangents. Too close as
// tips_too_close says.
RoundOutline Pen_Maru(Point p1, Point p2, double r0, double r1);

}  // namespace penstroke
