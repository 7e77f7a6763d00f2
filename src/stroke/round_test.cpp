#include "stroke/round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/worked_examples.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Drawn {
  int status;
  std::string records;
};

Drawn round(int mode, int isLineOut, double x1, double y1, double x2, double y2, double r0,
            double r1, int isTest = 0) {
  RunSettings rs;
  rs.Mode = mode;
  rs.isLineOut = isLineOut;
  rs.isTest = isTest;
  rs.iBlue = 255;
  Drawn d{};
  d.records = captured([&](FILE* f) { d.status = Pen_Maru(f, rs, 5, x1, y1, x2, y2, r0, r1); });
  return d;
}

TEST(RoundStroke, ArcEndsAsSolidsAndLines) {
  const Drawn d = round(2, 3, 0, 0, 100, 0, 4, 1);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.records, kRoundStrokeBlue);
}

TEST(RoundStroke, PointedEndsAsLines) {
  const Drawn d = round(3, 1, 0, 0, 100, 0, 4, 1);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.records,
            "lc5 \n"
            " 4.126315789474 3.998005042684 0.000000000000 0.000000000000\n"
            " 0.000000000000 0.000000000000 4.126315789474 -3.998005042684\n"
            " 4.126315789474 -3.998005042684 99.031578947368 -0.999501260671\n"
            " 99.031578947368 -0.999501260671 100.000000000000 0.000000000000\n"
            " 100.000000000000 0.000000000000 99.031578947368 0.999501260671\n"
            " 99.031578947368 0.999501260671 4.126315789474 3.998005042684\n");
}

TEST(RoundStroke, PointedEndsAsSolids) {
  const Drawn d = round(3, 2, 0, 0, 100, 0, 4, 1);
  EXPECT_EQ(d.records,
            "lc10 #0000ff\n"
            "sl 4.126315789474 3.998005042684 4.126315789474 -3.998005042684 0.000000000000 "
            "0.000000000000\n"
            "sl 4.126315789474 3.998005042684 4.126315789474 -3.998005042684 99.031578947368 "
            "-0.999501260671 99.031578947368 0.999501260671\n"
            "sl 99.031578947368 0.999501260671 99.031578947368 -0.999501260671 100.000000000000 "
            "0.000000000000\n");
}

TEST(RoundStroke, TooCloseDrawsNothingButTheLevelOneCentres) {
  EXPECT_EQ(round(2, 3, 0, 0, 8, 0, 4, 1).status, 1);
  EXPECT_EQ(round(2, 3, 0, 0, 8, 0, 4, 1).records, "");
  EXPECT_EQ(round(3, 3, 0, 0, 8, 0, 1, 4).status, 1);  // the test is on each radius
  EXPECT_EQ(round(2, 3, 5, 5, 5, 5, 0, 0).status, 1);
  EXPECT_EQ(round(2, 3, 0, 0, 8.000001, 0, 4, 1).status, 0);
  const Drawn traced = round(2, 3, 0, 0, 8, 0, 4, 1, 1);
  EXPECT_EQ(traced.status, 1);
  EXPECT_EQ(traced.records, "pt 4.000000000000 0.000000000000\npt 7.000000000000 0.000000000000\n");
}

TEST(RoundStroke, ModeAboveThreeDrawsNoOutlineButTraces) {
  EXPECT_EQ(round(4, 3, 0, 0, 100, 0, 4, 1).records, "");
  EXPECT_EQ(round(4, 3, 0, 0, 8, 0, 4, 1).status, 1);
  const std::string level1 = round(4, 3, 0, 0, 100, 0, 4, 1, 1).records;
  EXPECT_EQ(level1,
            "pt 4.000000000000 0.000000000000\npt 99.000000000000 0.000000000000\n"
            "ci 4.000000000000 0.000000000000 4.000000000000\n"
            "ci 99.000000000000 0.000000000000 1.000000000000\n"
            "pt 4.126315789474 3.998005042684\npt 4.126315789474 -3.998005042684\n"
            "pt 99.031578947368 0.999501260671\npt 99.031578947368 -0.999501260671\n"
            "##----\n"
            "## x01,y01= (4.1 , 4.0)  x02,y02= (4.1 , -4.0)\n"
            "## x11,y11= (99.0 , 1.0)  x12,y12= (99.0 , -1.0)\n");
}

TEST(RoundStroke, NonFinitePointDrawsNothingAndIsNotTooClose) {
  const double inf = INFINITY, nan = NAN;
  const struct {
    double x1, y1, x2, y2;
  } points[] = {
      {nan, 0, 100, 0}, {0, 0, 100, nan}, {inf, 0, 100, 0}, {0, 0, 0, -inf}, {inf, inf, inf, inf}};
  for (const auto& p : points) {
    for (int mode : {2, 3}) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << ": " << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2);
      const Drawn d = round(mode, 3, p.x1, p.y1, p.x2, p.y2, 4, 1);
      EXPECT_EQ(d.status, 0);
      EXPECT_EQ(d.records, "");
    }
  }
}

// Geometry, checked from the records alone.
struct Arc {
  double x, y, r, start, end;  // degrees
};
struct Segment {
  double x1, y1, x2, y2;
};

void parse(const std::string& records, std::vector<Arc>& arcs, std::vector<Segment>& lines) {
  std::istringstream in(records);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    if (line.rfind("ci ", 0) == 0) {
      std::string kind;
      Arc a;
      double flat, tilt;
      fields >> kind >> a.x >> a.y >> a.r >> a.start >> a.end >> flat >> tilt;
      // The host measures the arc's angles from its tilt.
      a.start += tilt;
      a.end += tilt;
      arcs.push_back(a);
    } else if (line[0] == ' ') {
      Segment s;
      fields >> s.x1 >> s.y1 >> s.x2 >> s.y2;
      lines.push_back(s);
    }
  }
}

double distance_to_line(double px, double py, const Segment& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  return std::fabs(dy * (px - s.x1) - dx * (py - s.y1)) / std::hypot(dx, dy);
}

void arc_end(const Arc& a, double degrees, double& x, double& y) {
  x = a.x + a.r * std::cos(degrees * kPi / 180);
  y = a.y + a.r * std::sin(degrees * kPi / 180);
}

TEST(RoundStroke, ArcsAndTangentsCloseTheOutlineAroundTheTipCircles) {
  const struct {
    double x1, y1, x2, y2, r0, r1;
  } strokes[] = {
      {0, 0, 100, 0, 4, 1}, {0, 0, 30, 40, 4, 1}, {0, 0, 0, 20, 3, 2},   {10, 5, -20, -7, 2, 5},
      {0, 0, 50, 0, 3, 3},  {1, 1, 21, 1, 4, 0},  {0, 0, -8.1, 0, 4, 1}, {0, 0, 10, 10, 7, 0.5},
  };
  for (const auto& s : strokes) {
    SCOPED_TRACE(testing::Message() << s.x2 << "," << s.y2 << " r " << s.r0 << "," << s.r1);
    const Drawn d = round(2, 1, s.x1, s.y1, s.x2, s.y2, s.r0, s.r1);
    ASSERT_EQ(d.status, 0);
    std::vector<Arc> arcs;
    std::vector<Segment> lines;
    parse(d.records, arcs, lines);
    ASSERT_EQ(arcs.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    const Arc& c1 = arcs[0];
    const Arc& c2 = arcs[1];
    // The tip circles touch P1 and P2 from inside the stroke.
    EXPECT_NEAR(std::hypot(c1.x - s.x1, c1.y - s.y1), s.r0, 1e-9);
    EXPECT_NEAR(std::hypot(c2.x - s.x2, c2.y - s.y2), s.r1, 1e-9);
    EXPECT_NEAR(c1.r, s.r0, 1e-12);
    EXPECT_NEAR(c2.r, s.r1, 1e-12);
    // Each tangent touches both circles.
    for (const Segment& t : lines) {
      EXPECT_NEAR(distance_to_line(c1.x, c1.y, t), s.r0, 1e-9);
      EXPECT_NEAR(distance_to_line(c2.x, c2.y, t), s.r1, 1e-9);
    }
    // Arc 1, line 02-12, arc 2, line 11-01 run round the outline end to end.
    double ax, ay;
    arc_end(c1, c1.end, ax, ay);
    EXPECT_NEAR(ax, lines[0].x1, 1e-9);
    EXPECT_NEAR(ay, lines[0].y1, 1e-9);
    arc_end(c2, c2.start, ax, ay);
    EXPECT_NEAR(ax, lines[0].x2, 1e-9);
    EXPECT_NEAR(ay, lines[0].y2, 1e-9);
    arc_end(c2, c2.end, ax, ay);
    EXPECT_NEAR(ax, lines[1].x1, 1e-9);
    EXPECT_NEAR(ay, lines[1].y1, 1e-9);
    arc_end(c1, c1.start, ax, ay);
    EXPECT_NEAR(ax, lines[1].x2, 1e-9);
    EXPECT_NEAR(ay, lines[1].y2, 1e-9);
    // Arc 1 faces away from P2: its middle is P1.
    arc_end(c1, (c1.start + c1.end) / 2, ax, ay);
    EXPECT_NEAR(ax, s.x1, 1e-9);
    EXPECT_NEAR(ay, s.y1, 1e-9);
  }
}

TEST(RoundStroke, PointsAtTheEndsOfTheDoubleRangeStayFinite) {
  // The distance overflows to infinity: the tangents run parallel to the
  // stroke, touching each tip circle across its centre.
  const double big = 1.7976931348623157e308;
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    const Drawn d = round(mode, 3, -big, -big, big, big, 4, 1);
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.records.find("nan"), std::string::npos);
    EXPECT_EQ(d.records.find("inf"), std::string::npos);
    std::vector<Arc> arcs;
    std::vector<Segment> lines;
    parse(d.records, arcs, lines);
    ASSERT_FALSE(lines.empty());
    for (const Segment& s : lines) {
      for (double v : {s.x1, s.y1, s.x2, s.y2}) EXPECT_EQ(std::fabs(v), big);
    }
  }
}

TEST(RoundStroke, EqualRadiiGiveHalfCircles) {
  const Drawn d = round(2, 1, 0, 0, 50, 0, 3, 3);
  std::vector<Arc> arcs;
  std::vector<Segment> lines;
  parse(d.records, arcs, lines);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0].start, 90, 1e-9);
  EXPECT_NEAR(arcs[0].end, 270, 1e-9);
}

}  // namespace
