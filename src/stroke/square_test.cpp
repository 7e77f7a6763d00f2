#include "stroke/square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/worked_examples.h"

namespace {

std::string square(double x1, double y1, double x2, double y2, double r0, double r1, int isLineOut,
                   int isTest = 0) {
  RunSettings rs;
  rs.isLineOut = isLineOut;
  rs.isTest = isTest;
  rs.iRed = 255;
  rs.iGreen = 128;
  return captured([&](FILE* f) { EXPECT_EQ(Pen_Kaku(f, rs, 5, x1, y1, x2, y2, r0, r1), 0); });
}

TEST(SquareStroke, TaperedQuadrilateralSolidsBeforeLines) {
  EXPECT_EQ(square(0, 0, 10, 0, 4, 1, 3), kSquareStrokeOrange);
}

TEST(SquareStroke, OutputKindChoosesSolidsOrLines) {
  const std::string both = square(0, 0, 10, 0, 4, 1, 3);
  const std::string solids = both.substr(0, both.find("lc5"));
  const std::string lines = both.substr(both.find("lc5"));
  EXPECT_EQ(square(0, 0, 10, 0, 4, 1, 2), solids);
  for (int kind : {1, 0, -1}) EXPECT_EQ(square(0, 0, 10, 0, 4, 1, kind), lines);
  EXPECT_EQ(square(0, 0, 10, 0, 4, 1, 7), both);
}

// The eight corner coordinates of the "sl" record.
std::vector<double> corners(const std::string& records) {
  std::istringstream in(records.substr(records.find("sl ") + 3));
  std::vector<double> v(8);
  for (double& x : v) in >> x;
  return v;
}

TEST(SquareStroke, CornersSitAcrossTheStrokeAtEachRadius) {
  const struct {
    double x1, y1, x2, y2, r0, r1;
  } strokes[] = {{0, 0, 10, 0, 4, 1},
                 {3, 4, -5, 9, 2, 2},
                 {0, 0, 0, 7, 1, 0},
                 {5, 5, -5, -5, 0.5, 3},
                 {-2, 1, 6, -7, 10, 0.1}};
  for (const auto& s : strokes) {
    SCOPED_TRACE(s.x2);
    const std::vector<double> v = corners(square(s.x1, s.y1, s.x2, s.y2, s.r0, s.r1, 2));
    const double len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double ux = (s.x2 - s.x1) / len, uy = (s.y2 - s.y1) / len;
    // Order 01, 02, 12, 11; the left side is the direction turned counter-clockwise.
    const double expected[8] = {s.x1 - uy * s.r0, s.y1 + ux * s.r0, s.x1 + uy * s.r0,
                                s.y1 - ux * s.r0, s.x2 + uy * s.r1, s.y2 - ux * s.r1,
                                s.x2 - uy * s.r1, s.y2 + ux * s.r1};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], expected[i], 1e-9) << i;
  }
}

TEST(SquareStroke, CoincidentPointsGiveAVerticalDegenerateOutline) {
  const std::vector<double> v = corners(square(2, 3, 2, 3, 4, 1, 2));
  const double expected[8] = {2, 7, 2, -1, 2, 2, 2, 4};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], expected[i], 1e-12) << i;
}

TEST(SquareStroke, NonFinitePointDrawsNothing) {
  const double inf = INFINITY, nan = NAN;
  const struct {
    double x1, y1, x2, y2;
  } points[] = {{nan, 0, 10, 0},  {0, nan, 10, 0},  {0, 0, inf, 0},
                {0, 0, 10, -inf}, {inf, 0, inf, 0}, {-inf, -inf, inf, inf}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2);
    EXPECT_EQ(square(p.x1, p.y1, p.x2, p.y2, 4, 1, 3), "");
  }
}

TEST(SquareStroke, PointsAtTheEndsOfTheDoubleRangeStayFinite) {
  // x2 - x1 overflows to infinity; the direction and corners must not.
  const std::vector<double> v = corners(square(-1e308, 0, 1e308, 0, 4, 1, 2));
  const double expected[8] = {-1e308, 4, -1e308, -4, 1e308, -1, 1e308, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], expected[i]) << i;
}

TEST(SquareStroke, TraceLines) {
  RunSettings rs;
  rs.isTest = 2;
  testing::internal::CaptureStdout();
  captured([&](FILE* f) { Pen_Kaku(f, rs, 5, 0, 0, 10, 0, 4, 1); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "##---- Mode=1 r0=4.0 r1=1.0 \n"
            "## x01,y01= (0.0 , 4.0)  x02,y02= (0.0 , -4.0)\n"
            "## x11,y11= (10.0 , 1.0)  x12,y12= (10.0 , -1.0)\n");
  const std::string level1 = square(0, 0, 10, 0, 4, 1, 1, 1);
  EXPECT_EQ(level1.substr(level1.find("##")),
            "##----\n"
            "## x01,y01= (0.0 , 4.0)  x02,y02= (0.0 , -4.0)\n"
            "## x11,y11= (10.0 , 1.0)  x12,y12= (10.0 , -1.0)\n");
}

}  // namespace
