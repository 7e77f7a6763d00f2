#include "stroke/round.h"

#include <cmath>

namespace {

// Where the outer tangents touch circle `c`: the left one, then the right one.
void touch_points(const Circle& c, double theta, double phi, double& left_x, double& left_y,
                  double& right_x, double& right_y) {
  left_x = c.x + c.r * std::cos(theta + phi);
  left_y = c.y + c.r * std::sin(theta + phi);
  right_x = c.x + c.r * std::cos(theta - phi);
  right_y = c.y + c.r * std::sin(theta - phi);
}

}  // namespace

RoundOutline Pen_Maru(Point p1, Point p2, double r0, double r1) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  RoundOutline round{};
  Outline& o = round.outline;
  o.p1 = p1;
  o.p2 = p2;
  o.theta = std::atan2(dy, dx);
  // Each centre sits its own radius inside the stroke, so the outline
  // begins exactly at P1 and ends exactly at P2.
  o.tip1 = {p1.x + r0 * std::cos(o.theta), p1.y + r0 * std::sin(o.theta), r0};
  o.tip2 = {p2.x - r1 * std::cos(o.theta), p2.y - r1 * std::sin(o.theta), r1};
  const double d = std::sqrt(dx * dx + dy * dy);
  round.too_close = 2 * r0 >= d || 2 * r1 >= d;
  if (round.too_close) return round;

  // Angle of the outer tangents against the line of centres, and from it the
  // angle off the stroke's direction at which they touch the circles.
  const double alpha = std::asin((r0 - r1) / (d - r0 - r1));
  o.phi = PAI * 0.5 - alpha;
  Corners& c = o.corners;
  touch_points(o.tip1, o.theta, o.phi, c.x01, c.y01, c.x02, c.y02);
  touch_points(o.tip2, o.theta, o.phi, c.x11, c.y11, c.x12, c.y12);
  return round;
}
