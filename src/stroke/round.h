#pragma once

#include "stroke/outline.h"

namespace penstroke {

// A round-end outline, or the finding that the points are too close for
// it; then only the points and the tip circles are set.
struct RoundOutline {
  bool too_close;
  Outline outline;
};

// Pen_Maru ("maru": round): tip circles of radius r0 and r1 touching P1 and
// P2 from inside, joined by their outer tangents. Too close when either
// circle's diameter is not less than the distance from P1 to P2.
RoundOutline Pen_Maru(Point p1, Point p2, double r0, double r1);

}  // namespace penstroke
