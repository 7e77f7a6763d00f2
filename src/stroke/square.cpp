#include "stroke/square.h"

#include <cmath>

Outline Pen_Kaku(Point p1, Point p2, double r0, double r1) {
  const double theta = std::atan2(p2.y - p1.y, p2.x - p1.x);
  // Through cos and sin of the turned angle, not by swapping components:
  // the host's files have always carried the tiny offsets this gives.
  const double left_x = std::cos(theta + PAI * 0.5), left_y = std::sin(theta + PAI * 0.5);
  const double right_x = std::cos(theta - PAI * 0.5), right_y = std::sin(theta - PAI * 0.5);
  Outline o{};
  o.p1 = p1;
  o.p2 = p2;
  o.theta = theta;
  Corners& c = o.corners;
  c.x01 = p1.x + r0 * left_x;
  c.y01 = p1.y + r0 * left_y;
  c.x02 = p1.x + r0 * right_x;
  c.y02 = p1.y + r0 * right_y;
  c.x11 = p2.x + r1 * left_x;
  c.y11 = p2.y + r1 * left_y;
  c.x12 = p2.x + r1 * right_x;
  c.y12 = p2.y + r1 * right_y;
  return o;
}
