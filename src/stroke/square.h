#pragma once

#include "stroke/outline.h"

namespace penstroke {

// Pen_Kaku ("kaku": square): the square-end outline from P1 to P2,
// half-width r0 at P1 tapering to r1 at P2, cut straight across at both
// points. Only the points and the corners of the result are set.
Outline Pen_Kaku(Point p1, Point p2, double r0, double r1);

}  // namespace penstroke
