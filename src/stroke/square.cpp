#include "stroke/square.h"

#include <cmath>

#include "exchange/writers.h"
#include "stroke/corners.h"

int Pen_Kaku(std::FILE* fpw, const RunSettings& rs, int COLORi, double x1, double y1, double x2,
             double y2, double r0, double r1) {
  const double theta = std::atan2(y2 - y1, x2 - x1);
  // Through cos and sin of the turned angle, not by swapping components:
  // the host's files have always carried the tiny offsets this gives.
  const double left_x = std::cos(theta + PAI * 0.5), left_y = std::sin(theta + PAI * 0.5);
  const double right_x = std::cos(theta - PAI * 0.5), right_y = std::sin(theta - PAI * 0.5);
  Corners c;
  c.x01 = x1 + r0 * left_x;
  c.y01 = y1 + r0 * left_y;
  c.x02 = x1 + r0 * right_x;
  c.y02 = y1 + r0 * right_y;
  c.x11 = x2 + r1 * left_x;
  c.y11 = y2 + r1 * left_y;
  c.x12 = x2 + r1 * right_x;
  c.y12 = y2 + r1 * right_y;

  const bool drawable = corners_finite(c);
  if (drawable && rs.isLineOut > 1) {
    SRGBout(fpw, rs.iRed, rs.iGreen, rs.iBlue);
    SL4out(fpw, c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11);
  }
  if (drawable && rs.isLineOut != 2) {
    Lcout(fpw, COLORi);
    Sen(fpw, c.x01, c.y01, c.x02, c.y02);
    Sen(fpw, c.x02, c.y02, c.x12, c.y12);
    Sen(fpw, c.x12, c.y12, c.x11, c.y11);
    Sen(fpw, c.x11, c.y11, c.x01, c.y01);
  }
  trace_corners(fpw, rs, r0, r1, c);
  return 0;
}
