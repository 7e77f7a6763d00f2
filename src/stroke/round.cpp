#include "stroke/round.h"

#include <cmath>

namespace penstroke {

RoundOutline Pen_Maru(Point p1, Point p2, double r0, double r1) {
  const Point d12 = p2 - p1;
  RoundOutline round{};
  Outline& o = round.outline;
  o.p1 = p1;
  o.p2 = p2;
  o.theta = direction(d12);
  // Each centre sits its own radius inside the stroke, so the outline
  // begins exactly at P1 and ends exactly at P2.
  const Point c1 = offset(p1, o.theta, r0), c2 = offset(p2, o.theta, -r1);
  o.tip1 = {c1.x, c1.y, r0};
  o.tip2 = {c2.x, c2.y, r1};
  round.too_close = tips_too_close(p1, p2, r0, r1);
  if (round.too_close) return round;
  const double d = length(d12);

  // Angle of the outer tangents against the line of centres, and from it the
  // angle off the stroke's direction at which they touch the circles.
  const double alpha = std::asin((r0 - r1) / (d - r0 - r1));
  o.phi = PAI * 0.5 - alpha;
  // Where the outer tangents touch each circle: the left one, then the right.
  const Point c01 = offset(c1, o.theta + o.phi, r0), c02 = offset(c1, o.theta - o.phi, r0);
  const Point c11 = offset(c2, o.theta + o.phi, r1), c12 = offset(c2, o.theta - o.phi, r1);
  o.corners = {c01.x, c01.y, c02.x, c02.y, c11.x, c11.y, c12.x, c12.y};
  return round;
}

}  // namespace penstroke
