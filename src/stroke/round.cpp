#include "stroke/round.h"

#include <cmath>

#include "exchange/writers.h"
#include "stroke/corners.h"

namespace {

struct Circle {
  double x, y, r;
};

// Where the outer tangents touch circle `c`: the left one, then the right one.
void touch_points(const Circle& c, double theta, double phi, double& left_x, double& left_y,
                  double& right_x, double& right_y) {
  left_x = c.x + c.r * std::cos(theta + phi);
  left_y = c.y + c.r * std::sin(theta + phi);
  right_x = c.x + c.r * std::cos(theta - phi);
  right_y = c.y + c.r * std::sin(theta - phi);
}

void draw_arc_ends(std::FILE* fpw, const RunSettings& rs, int COLORi, const Circle& c1,
                   const Circle& c2, const Corners& c, double theta, double phi) {
  if (rs.isLineOut > 1) {
    SRGBout(fpw, rs.iRed, rs.iGreen, rs.iBlue);
    SL4out(fpw, c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11);
    SCout(fpw, c1.x, c1.y, c1.r, 1, theta, phi, -phi, 5);
    SCout(fpw, c2.x, c2.y, c2.r, 1, theta, -phi, phi, 5);
  }
  if (rs.isLineOut != 2) {
    Lcout(fpw, COLORi);
    Kcir(fpw, c1.x, c1.y, c1.r, phi, -phi, 1, theta);
    Sen(fpw, c.x02, c.y02, c.x12, c.y12);
    Kcir(fpw, c2.x, c2.y, c2.r, -phi, phi, 1, theta);
    Sen(fpw, c.x11, c.y11, c.x01, c.y01);
  }
}

void draw_pointed_ends(std::FILE* fpw, const RunSettings& rs, int COLORi, double x1, double y1,
                       double x2, double y2, const Corners& c) {
  if (rs.isLineOut > 1) {
    SRGBout(fpw, rs.iRed, rs.iGreen, rs.iBlue);
    SL3out(fpw, c.x01, c.y01, c.x02, c.y02, x1, y1);
    SL4out(fpw, c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11);
    SL3out(fpw, c.x11, c.y11, c.x12, c.y12, x2, y2);
  }
  if (rs.isLineOut != 2) {
    Lcout(fpw, COLORi);
    Sen(fpw, c.x01, c.y01, x1, y1);
    Sen(fpw, x1, y1, c.x02, c.y02);
    Sen(fpw, c.x02, c.y02, c.x12, c.y12);
    Sen(fpw, c.x12, c.y12, x2, y2);
    Sen(fpw, x2, y2, c.x11, c.y11);
    Sen(fpw, c.x11, c.y11, c.x01, c.y01);
  }
}

}  // namespace

int Pen_Maru(std::FILE* fpw, const RunSettings& rs, int COLORi, double x1, double y1, double x2,
             double y2, double r0, double r1) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double theta = std::atan2(dy, dx);
  // Each centre sits its own radius inside the stroke, so the outline
  // begins exactly at P1 and ends exactly at P2.
  const Circle c1{x1 + r0 * std::cos(theta), y1 + r0 * std::sin(theta), r0};
  const Circle c2{x2 - r1 * std::cos(theta), y2 - r1 * std::sin(theta), r1};
  const bool construction = rs.isTest == 1;
  if (construction) {
    Ten(fpw, c1.x, c1.y);
    Ten(fpw, c2.x, c2.y);
  }
  const double d = std::sqrt(dx * dx + dy * dy);
  if (2 * r0 >= d || 2 * r1 >= d) return 1;

  // Angle of the outer tangents against the line of centres, and from it the
  // angle off the stroke's direction at which they touch the circles.
  const double alpha = std::asin((r0 - r1) / (d - r0 - r1));
  const double phi = PAI * 0.5 - alpha;
  if (construction) {
    Kci(fpw, c1.x, c1.y, c1.r);
    Kci(fpw, c2.x, c2.y, c2.r);
  }
  Corners c;
  touch_points(c1, theta, phi, c.x01, c.y01, c.x02, c.y02);
  touch_points(c2, theta, phi, c.x11, c.y11, c.x12, c.y12);
  if (construction) {
    Ten(fpw, c.x01, c.y01);
    Ten(fpw, c.x02, c.y02);
    Ten(fpw, c.x11, c.y11);
    Ten(fpw, c.x12, c.y12);
  }

  // The corners carry every non-finite centre, angle or point into the check.
  const bool drawable = corners_finite(c);
  if (drawable && rs.Mode == 2) draw_arc_ends(fpw, rs, COLORi, c1, c2, c, theta, phi);
  if (drawable && rs.Mode == 3) draw_pointed_ends(fpw, rs, COLORi, x1, y1, x2, y2, c);
  trace_corners(fpw, rs, r0, r1, c);
  return 0;
}
