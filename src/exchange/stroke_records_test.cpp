/*
 * Runs strokes through the writers and checks the text that comes out against worked examples,
 * trace lines and geometry. Apart from the first test, which hands ready outlines to
 * write_outline, the tests go through section() or section_of(). These capture the work-file
 * records and the trace stream apart, take off the "# " frame and the message, and return what is
 * left as a Section. Where exact text would say little, parse() turns arc and line records back
 * into numbers, and the tests check that the outline closes and where its arcs lie.
 */
#include "exchange/stroke_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "stroke/round.h"
#include "stroke/square.h"
#include "support/capture.h"
#include "support/captured_records.h"
#include "support/host_messages.h"
#include "support/result_parts.h"
#include "support/worked_examples.h"

namespace penstroke {

namespace {

// A refused stroke and a too-close one can both leave `records` empty, so tests look at
// `too_close` as well to tell them apart.
struct Section {
  std::string records;  // between the two "# " lines
  bool too_close;       // the message followed them
  std::string traced;   // what reached the trace stream
};

// The stroke section for strokes in `mode`, line colour 5 and the solid
// colour of the worked examples: orange for square ends, blue for the others.
Section section_of(int mode, int isLineOut, const std::vector<StrokeEnds>& strokes, double r0,
                   double r1, int level = 0) {
  const StrokeStyle style = mode == 1 ? StrokeStyle{mode, isLineOut, 5, 255, 128, 0, Profile::straight}
                                      : StrokeStyle{mode, isLineOut, 5, 0, 0, 255, Profile::straight};
  Section s{};
  std::string all;
  // The record capture runs inside the trace capture because one call to the writer feeds both:
  // records go to `f`, level 2 text to `trace_out`.
  s.traced = captured([&](FILE* trace_out) {
    all = captured_records([&](RecordSink& f) {
      write_stroke_section(f, Trace{level, trace_out}, style, strokes, r0, r1);
    });
  });
  const ResultParts parts = split_result(all);
  // EXPECT, not ASSERT: a fatal assertion cannot stand in a function that returns a value. The
  // test goes on with whatever was split, and the whole output is shown.
  EXPECT_TRUE(parts.framed && parts.head.empty() && parts.restore.empty()) << all;
  s.records = parts.strokes;
  s.too_close = parts.too_close;
  return s;
}

// The section for one stroke from (x1, y1) to (x2, y2).
Section section(int mode, int isLineOut, double x1, double y1, double x2, double y2, double r0,
                double r1, int level = 0) {
  // From the outside in, the braces make the vector, its one StrokeEnds, and the two points of
  // that.
  return section_of(mode, isLineOut, {{{x1, y1}, {x2, y2}}}, r0, r1, level);
}

// The writer alone, on outlines made by the geometry.
TEST(OutlineRecords, ShapeOfTheStyleChoosesTheRecords) {
  // The same points and radii as the full sections below, so the writer alone must give the same
  // text as they do.
  const Outline square = Pen_Kaku({0, 0}, {10, 0}, 4, 1);
  const Outline round = Pen_Maru({0, 0}, {100, 0}, 4, 1).outline;
  const auto written = [](const StrokeStyle& style, const Outline& o) {
    return captured_records([&](RecordSink& f) { write_outline(f, style, o); });
  };
  EXPECT_EQ(written({1, 3, 5, 255, 128, 0, Profile::straight}, square), kSquareStrokeOrange);
  EXPECT_EQ(written({2, 3, 5, 0, 0, 255, Profile::straight}, round), kRoundStrokeBlue);
  for (int mode : {0, 4, -1}) EXPECT_EQ(written({mode, 3, 5, 0, 0, 255, Profile::straight}, round), "") << mode;
  // The outline itself is refused here: write_outline asks whether it is drawable, whoever calls
  // it.
  const Outline nowhere = Pen_Kaku({NAN, 0}, {10, 0}, 4, 1);
  EXPECT_EQ(written({1, 3, 5, 0, 0, 255, Profile::straight}, nowhere), "");
}

TEST(SquareRecords, TaperedQuadrilateralSolidsBeforeLines) {
  const Section s = section(1, 3, 0, 0, 10, 0, 4, 1);
  EXPECT_EQ(s.records, kSquareStrokeOrange);
  EXPECT_FALSE(s.too_close);
}

TEST(SquareRecords, OutputKindChoosesSolidsOrLines) {
  const std::string both = section(1, 3, 0, 0, 10, 0, 4, 1).records;
  // The line colour record opens the lines. The solids' own "lc10" does not contain "lc5", so the
  // first match is the border between the two halves.
  const std::string solids = both.substr(0, both.find("lc5"));
  const std::string lines = both.substr(both.find("lc5"));
  EXPECT_EQ(section(1, 2, 0, 0, 10, 0, 4, 1).records, solids);
  // 1 and below are not > 1, so there are no solids, and not 2, so there are lines. 7 passes both
  // conditions and gives both halves; 2 gives solids alone.
  for (int kind : {1, 0, -1}) EXPECT_EQ(section(1, kind, 0, 0, 10, 0, 4, 1).records, lines);
  EXPECT_EQ(section(1, 7, 0, 0, 10, 0, 4, 1).records, both);
}

TEST(SquareRecords, NonFinitePointDrawsNothing) {
  for (const double bad : {double(NAN), double(INFINITY), -double(INFINITY)}) {
    SCOPED_TRACE(bad);
    const Section s = section(1, 3, 0, 0, bad, 0, 4, 1);
    EXPECT_EQ(s.records, "");
    EXPECT_FALSE(s.too_close);
  }
}

TEST(SquareRecords, TraceLines) {
  // The stroke runs along the x axis, so its corners lie r0 = 4 above and below P1 and r1 = 1
  // above and below P2.
  const std::string corners =
      "## x01,y01= (0.0 , 4.0)  x02,y02= (0.0 , -4.0)\n"
      "## x11,y11= (10.0 , 1.0)  x12,y12= (10.0 , -1.0)\n";
  EXPECT_EQ(section(1, 1, 0, 0, 10, 0, 4, 1, 2).traced,
            "## P1= (0.00 , 0.00)  P2= (10.00 , 0.00) \n##---- Mode=1 r0=4.0 r1=1.0 \n" + corners);
  const Section level1 = section(1, 1, 0, 0, 10, 0, 4, 1, 1);
  EXPECT_EQ(level1.traced, "");
  // The search skips the outline and construction records before the first "##". The comparison
  // runs to the end of the records, so the corners must come last.
  EXPECT_EQ(level1.records.substr(level1.records.find("##")), "##----\n" + corners);
  // Level 3 prints on the trace stream too, but a stroke adds nothing to it.
  EXPECT_EQ(section(1, 1, 0, 0, 10, 0, 4, 1, 3).traced, "");
}

TEST(StrokeSection, ShapeBelowOneDrawsNothingAndIsNeverTooClose) {
  for (int mode : {0, -1}) {
    for (int level : {0, 1, 2}) {
      // Both points coincide, which is too close for round tips. A shape below 1 must stop before
      // that is judged, yet after level 2 has printed the points.
      const Section s = section(mode, 3, 0, 0, 0, 0, 4, 1, level);
      EXPECT_EQ(s.records, "");
      EXPECT_EQ(s.traced, level == 2 ? "## P1= (0.00 , 0.00)  P2= (0.00 , 0.00) \n" : "");
      EXPECT_FALSE(s.too_close);
    }
  }
}

TEST(RoundRecords, ArcEndsAsSolidsAndLines) {
  const Section s = section(2, 3, 0, 0, 100, 0, 4, 1);
  EXPECT_FALSE(s.too_close);
  EXPECT_EQ(s.records, kRoundStrokeBlue);
}

TEST(RoundRecords, PointedEndsAsLines) {
  const Section s = section(3, 1, 0, 0, 100, 0, 4, 1);
  EXPECT_FALSE(s.too_close);
  // The tip circles have their centres at 4 and 99, 95 apart. A tangent touches them at an angle
  // whose cosine is (4 - 1) / 95 = 0.0316, so x is 4 + 4 * 0.0316 = 4.126 and 99 + 1 * 0.0316 =
  // 99.032. The points themselves replace the arcs.
  EXPECT_EQ(s.records,
            "lc5 \n"
            " 4.126315789474 3.998005042684 0.000000000000 0.000000000000\n"
            " 0.000000000000 0.000000000000 4.126315789474 -3.998005042684\n"
            " 4.126315789474 -3.998005042684 99.031578947368 -0.999501260671\n"
            " 99.031578947368 -0.999501260671 100.000000000000 0.000000000000\n"
            " 100.000000000000 0.000000000000 99.031578947368 0.999501260671\n"
            " 99.031578947368 0.999501260671 4.126315789474 3.998005042684\n");
}

TEST(RoundRecords, PointedEndsAsSolids) {
  // A triangle with its tip at P1, the quadrilateral between the tangent points, and a triangle
  // with its tip at P2.
  EXPECT_EQ(section(3, 2, 0, 0, 100, 0, 4, 1).records,
            "lc10 #0000ff\n"
            "sl 4.126315789474 3.998005042684 4.126315789474 -3.998005042684 0.000000000000 "
            "0.000000000000\n"
            "sl 4.126315789474 3.998005042684 4.126315789474 -3.998005042684 99.031578947368 "
            "-0.999501260671 99.031578947368 0.999501260671\n"
            "sl 99.031578947368 0.999501260671 99.031578947368 -0.999501260671 100.000000000000 "
            "0.000000000000\n");
}

TEST(RoundRecords, TooCloseDrawsNothingButTheLevelOneCentres) {
  // Shape 4 draws no outline, but its tips are still tested for fit.
  for (int mode : {2, 3, 4}) {
    SCOPED_TRACE(mode);
    // Length 8 puts the centres at 4 and 7. They are 3 apart, exactly r0 - r1, so one circle
    // touches the other from inside and no pair of tangents exists: the limit itself counts as too
    // close.
    const Section s = section(mode, 3, 0, 0, 8, 0, 4, 1, 2);
    EXPECT_TRUE(s.too_close);
    EXPECT_EQ(s.records, "");
    EXPECT_EQ(s.traced, "## P1= (0.00 , 0.00)  P2= (8.00 , 0.00) \n");
  }
  const Section traced = section(2, 3, 0, 0, 8, 0, 4, 1, 1);
  EXPECT_TRUE(traced.too_close);
  // The two centres are written before the fit is judged, so they remain although the stroke draws
  // nothing.
  EXPECT_EQ(traced.records, "pt 4.000000000000 0.000000000000\npt 7.000000000000 0.000000000000\n");
}

TEST(RoundRecords, ModeAboveThreeDrawsNoOutlineButTraces) {
  EXPECT_EQ(section(4, 3, 0, 0, 100, 0, 4, 1).records, "");
  EXPECT_EQ(section(4, 3, 0, 0, 100, 0, 4, 1, 2).traced,
            "## P1= (0.00 , 0.00)  P2= (100.00 , 0.00) \n##---- Mode=4 r0=4.0 r1=1.0 \n" +
                kRoundStrokeCornerTrace);
  // Construction and corners follow each other directly, with no outline records between them.
  EXPECT_EQ(section(4, 3, 0, 0, 100, 0, 4, 1, 1).records,
            kRoundStrokeConstruction + "##----\n" + kRoundStrokeCornerTrace);
}

TEST(RoundRecords, NonFinitePointDrawsNothingAndIsNotTooClose) {
  const double inf = INFINITY, nan = NAN;
  const struct {
    double x1, y1, x2, y2;
  } points[] = {
      {nan, 0, 100, 0}, {0, 0, 100, nan}, {inf, 0, 100, 0}, {0, 0, 0, -inf}, {inf, inf, inf, inf}};
  // In the last row the points are equal, but their difference is nan, not 0; it must not pass for
  // a distance that is too short.
  for (const auto& p : points) {
    for (int mode : {2, 3}) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << ": " << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2);
      const Section s = section(mode, 3, p.x1, p.y1, p.x2, p.y2, 4, 1);
      EXPECT_FALSE(s.too_close);
      EXPECT_EQ(s.records, "");
    }
  }
}

// Geometry, checked from the records alone: the arcs' degrees and tilt.
struct Arc {
  double x, y, r, start, end;  // degrees
};
struct Segment {
  double x1, y1, x2, y2;
};

// Sorts records by how they begin and passes over the others, such as colours. Give it no plain
// circles: they begin with "ci " too, but end after the radius.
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

// The point of arc `a` at `degrees` is (x, y).
void expect_on_arc_at(const Arc& a, double degrees, double x, double y) {
  // Records carry twelve decimals, so 1e-9 leaves ample room for their rounding at the small radii
  // used here.
  EXPECT_NEAR(a.x + a.r * std::cos(degrees * PAI / 180), x, 1e-9);
  EXPECT_NEAR(a.y + a.r * std::sin(degrees * PAI / 180), y, 1e-9);
}

TEST(RoundRecords, ArcsAndTangentsCloseTheOutline) {
  // Slanted, upright and reversed strokes, a larger second radius, equal radii and a zero one. The
  // stroke to -8.1 only just fits: its centres are 3.1 apart and the radii differ by 3.
  const struct {
    double x1, y1, x2, y2, r0, r1;
  } strokes[] = {
      {0, 0, 100, 0, 4, 1}, {0, 0, 30, 40, 4, 1}, {0, 0, 0, 20, 3, 2},   {10, 5, -20, -7, 2, 5},
      {0, 0, 50, 0, 3, 3},  {1, 1, 21, 1, 4, 0},  {0, 0, -8.1, 0, 4, 1}, {0, 0, 10, 10, 7, 0.5},
  };
  for (const auto& s : strokes) {
    SCOPED_TRACE(testing::Message() << s.x2 << "," << s.y2 << " r " << s.r0 << "," << s.r1);
    const Section d = section(2, 1, s.x1, s.y1, s.x2, s.y2, s.r0, s.r1);
    ASSERT_FALSE(d.too_close);
    std::vector<Arc> arcs;
    std::vector<Segment> lines;
    parse(d.records, arcs, lines);
    // Fatal, because the code below indexes both vectors.
    ASSERT_EQ(arcs.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    const Arc& c1 = arcs[0];
    const Arc& c2 = arcs[1];
    // Each tip circle passes through its end point, so the stroke reaches no further than P1 and
    // P2.
    EXPECT_NEAR(std::hypot(c1.x - s.x1, c1.y - s.y1), s.r0, 1e-9);
    EXPECT_NEAR(std::hypot(c2.x - s.x2, c2.y - s.y2), s.r1, 1e-9);
    // Arc 1, line 02-12, arc 2, line 11-01 run round the outline end to end.
    expect_on_arc_at(c1, c1.end, lines[0].x1, lines[0].y1);
    expect_on_arc_at(c2, c2.start, lines[0].x2, lines[0].y2);
    expect_on_arc_at(c2, c2.end, lines[1].x1, lines[1].y1);
    expect_on_arc_at(c1, c1.start, lines[1].x2, lines[1].y2);
    // Arc 1 faces away from P2: its middle is P1.
    expect_on_arc_at(c1, (c1.start + c1.end) / 2, s.x1, s.y1);
  }
}

// A stroke whose numbers would not fit a record the host can read back,
// or whose tips are turned inside out by a negative radius, draws nothing,
// and its points are not too close either. Every record of one that is
// drawn fits one read of 254 characters, CR LF included.
TEST(OutlineRecords, OnlyOutlinesWithinRangeAndWithTipsAreDrawn) {
  const double limit = kMaxDrawnMagnitude;
  // The next double above the limit, the smallest step that must be refused.
  const double past = std::nextafter(limit, INFINITY);
  // The largest finite double: the coordinates are finite, but the difference between the two
  // points overflows to infinity.
  const double big = 1.7976931348623157e308;
  // In the fourth row a square corner lies 4 * 0.707 = 2.83 from its point along each axis, more
  // than the 2 left below the limit. Round centres lie 2.83 further in, so their tangent points
  // come back to limit - 2 and fit.
  const struct {
    double x1, y1, x2, y2, r0, r1;
    bool square, tipped;  // drawn in square ends, in round and pointed ends
  } strokes[] = {
      {-limit + 4, 0, limit - 4, 0, 4, 4, true, true},
      {0, -limit + 1, 0, limit - 1, 1, 1, true, true},
      {-limit, 0, 0, 0, 0, 0, true, true},
      {-limit + 2, -limit + 2, limit - 2, limit - 2, 4, 4, false, true},  // square corners past it
      {0, 0, past, 0, 4, 1, false, false},
      {-big, -big, big, big, 4, 1, false, false},
      {0, 0, 100, 0, -4, -1, true, false},
      {0, 0, 100, 0, 4, -1, true, false},
      {0, 0, 100, 0, -0.1, 1, true, false},
      {0, 0, 5, 0, -4, 1, true, false},
      {0, 0, 100, 0, 0, 0, true, true},
  };
  for (const auto& s : strokes) {
    for (const int mode : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << s.x1 << " " << s.y1 << " "
                                      << s.x2 << " " << s.y2 << " r " << s.r0 << " " << s.r1);
      const Section d = section(mode, 3, s.x1, s.y1, s.x2, s.y2, s.r0, s.r1);
      EXPECT_FALSE(d.too_close);
      EXPECT_EQ(!d.records.empty(), mode == 1 ? s.square : s.tipped);
      std::istringstream records(d.records);
      for (std::string line; std::getline(records, line);) {
        // getline has dropped the line end, so the two characters of CR LF are added back.
        EXPECT_LE(line.size() + 2, 254u) << line;
      }
    }
  }
}

TEST(RoundRecords, EqualRadiiGiveHalfCircles) {
  std::vector<Arc> arcs;
  std::vector<Segment> lines;
  parse(section(2, 1, 0, 0, 50, 0, 3, 3).records, arcs, lines);
  ASSERT_EQ(arcs.size(), 2u);
  // With equal radii the tangents run parallel to the stroke, so they touch at right angles to it:
  // 90 and 270 degrees, the half facing away from P2.
  EXPECT_NEAR(arcs[0].start, 90, 1e-9);
  EXPECT_NEAR(arcs[0].end, 270, 1e-9);
}

// Several strokes follow one another in one section; one whose tips do not
// fit draws nothing, and the message comes once however many do not.
TEST(StrokeSection, StrokesInTurnAndTheMessageOnce) {
  // The second and fourth strokes do not fit. The third repeats the first, to show that a miss
  // neither ends the section nor changes what follows.
  const std::vector<StrokeEnds> strokes = {
      {{0, 0}, {100, 0}}, {{0, 0}, {8, 0}}, {{0, 0}, {100, 0}}, {{5, 5}, {5, 5}}};
  const Section s = section_of(2, 3, strokes, 4, 1, 2);
  EXPECT_EQ(s.records, kRoundStrokeBlue + kRoundStrokeBlue);
  EXPECT_TRUE(s.too_close);
  // Corners are traced after the points of the strokes that draw; a too-close stroke leaves its
  // points line alone.
  const std::string corners = "##---- Mode=2 r0=4.0 r1=1.0 \n" + kRoundStrokeCornerTrace;
  EXPECT_EQ(s.traced, "## P1= (0.00 , 0.00)  P2= (100.00 , 0.00) \n" + corners +
                          "## P1= (0.00 , 0.00)  P2= (8.00 , 0.00) \n"
                          "## P1= (0.00 , 0.00)  P2= (100.00 , 0.00) \n" +
                          corners + "## P1= (5.00 , 5.00)  P2= (5.00 , 5.00) \n");
  // Without strokes the section still has its frame, which section_of checks, and no message.
  const Section none = section_of(2, 3, {}, 4, 1);
  EXPECT_EQ(none.records, "");
  EXPECT_FALSE(none.too_close);
}

}  // namespace

}  // namespace penstroke
