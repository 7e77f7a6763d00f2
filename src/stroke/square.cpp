#include "stroke/square.h"

namespace penstroke {

Outline Pen_Kaku(Point p1, Point p2, double r0, double r1) {
  const double theta = direction(p2 - p1);
  // Through cos and sin of the turned angle, not by swapping components:
  // the host's files have always carried the tiny offsets this gives.
  const Point left = unit(theta + PAI * 0.5), right = unit(theta - PAI * 0.5);
  Outline o{};
  o.p1 = p1;
  o.p2 = p2;
  o.theta = theta;
  Corners& c = o.corners;
  const Point c01 = p1 + r0 * left, c02 = p1 + r0 * right;
  const Point c11 = p2 + r1 * left, c12 = p2 + r1 * right;
  c = {c01.x, c01.y, c02.x, c02.y, c11.x, c11.y, c12.x, c12.y};
  return o;
}

}  // namespace penstroke
