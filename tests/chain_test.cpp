// -c end to end: the real program on exchange files of connected lines. The
// shapes themselves are checked against Shapely (chain_geometry_test.py);
// here, what the records of a run are made of.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/host_messages.h"
#include "support/program.h"
#include "support/run_case.h"

namespace {

using Options = std::vector<std::string>;

// A run as the host makes it, where a trace level keeps the host's file.
Outcome run(const std::string& exchange, const Options& args) {
  const bool traced = std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "-t1" || a == "-t2" || a == "-t3";
  });
  return run_for_result(exchange, args, traced);
}

std::string line(double x1, double y1, double x2, double y2) {
  char buf[200];
  std::snprintf(buf, sizeof buf, " %.6f %.6f %.6f %.6f\n", x1, y1, x2, y2);
  return buf;
}

const std::string kHead = "# drawn\nlg0\nly0\nlt1\nlc3\n";

// The records between the two "# " lines that frame the strokes.
std::string strokes_of(const std::string& result) { return framed_parts(result).strokes; }

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The records of `strokes`, one a line, without their line ends.
std::vector<std::string> records_of(const std::string& strokes) {
  std::vector<std::string> records;
  std::istringstream in(strokes);
  for (std::string r; std::getline(in, r);) {
    if (!r.empty() && r.back() == '\r') r.pop_back();
    records.push_back(r);
  }
  return records;
}

// Each record's kind: its first word, "line" for a line record (" x1 y1 x2 y2").
std::vector<std::string> kinds_of(const std::string& strokes) {
  std::vector<std::string> kinds;
  for (const std::string& r : records_of(strokes)) {
    kinds.push_back(r[0] == ' ' ? "line" : r.substr(0, r.find(' ')));
  }
  return kinds;
}

// The numbers of a record after its kind.
std::vector<double> numbers_of(const std::string& record) {
  std::istringstream in(record[0] == ' ' ? record : record.substr(record.find(' ')));
  std::vector<double> numbers;
  for (std::string w; in >> w;) numbers.push_back(std::strtod(w.c_str(), nullptr));
  return numbers;
}

// Lines that meet nowhere are each a chain of one line: -c draws exactly
// what -a draws, byte for byte, traces included. (A line too short for its
// tips is not here: -a knows it as it reads it and keeps it where it
// stands, -c only with its chain, after the strokes; the selection tests
// hold both.)
TEST(Chains, LinesThatMeetNowhereAreDrawnAsMinusADrawsThem) {
  std::mt19937 random(18);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::string host = kHead;
  for (int i = 0; i < 12; ++i) {
    host += line(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
  }
  host += line(10, 10, 10, 300);
  host += " 1 2 x 4\nhp1 0 0\nhp2 50 50\n";
  for (const char* shape : {"-m0", "-m1", "-m2", "-m3", "-m4"}) {
    for (const char* output : {"-l1", "-l2", "-l3"}) {
      for (const char* trace : {"-t0", "-t1", "-t2", "-t3"}) {
        SCOPED_TRACE(std::string(shape) + " " + output + " " + trace);
        const Options common{shape, output, trace, "-r30", "-g120", "-b200", "-s40", "-e10"};
        Options with_a = common, with_c = common, with_both = common;
        with_a.push_back("-a");
        with_c.push_back("-c");
        with_both.insert(with_both.end(), {"-a", "-c"});
        const Outcome a = run(host, with_a), c = run(host, with_c), both = run(host, with_both);
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.result, a.result);
        EXPECT_EQ(c.out, a.out);
        EXPECT_EQ(both.result, a.result);
      }
    }
  }
}

TEST(Chains, WithoutLineElementsTheReferencePointsDraw) {
  const std::string host = kHead + "hp1 0 0\nhp2 100 30\n";
  for (const char* shape : {"-m1", "-m2", "-m3"}) {
    const Outcome plain = run(host, {shape, "-l3"}), chained = run(host, {shape, "-l3", "-c"});
    EXPECT_EQ(chained.status, 0);
    EXPECT_EQ(chained.result, plain.result);
  }
}

// Three lines from (0, 0) by way of (30, 0) and (30, 40) to (0, 40), in
// mixed directions: one stroke, 100 long.
const std::string kThreeLines = line(30, 0, 0, 0) + line(30, 0, 30, 40) + line(0, 40, 30, 40);

TEST(Chains, ConnectedLinesAreOneStroke) {
  for (const char* shape : {"-m1", "-m2", "-m3"}) {
    SCOPED_TRACE(shape);
    const Outcome c = run(kHead + kThreeLines, {shape, "-l3", "-c", "-b255"});
    ASSERT_EQ(c.status, 0) << c.err;
    const std::string strokes = strokes_of(c.result);
    // One stroke: one solid colour and one line colour, solids first.
    EXPECT_EQ(count(strokes, "lc10 #0000ff"), 1u) << strokes;
    EXPECT_EQ(count(strokes, "lc3 "), 1u) << strokes;
    EXPECT_LT(strokes.find("sl "), strokes.find("lc3 "));
    EXPECT_EQ(strokes.find("sl ", strokes.find("lc3 ")), std::string::npos);
    EXPECT_EQ(c.result.find(kTooCloseRecord), std::string::npos);
    // The solid arcs of the round corners end with the last field a single
    // stroke's end with.
    std::size_t arcs = 0;
    for (const std::string& r : records_of(strokes)) {
      if (r.rfind("sc ", 0) != 0) continue;
      ++arcs;
      EXPECT_EQ(r.substr(r.rfind(' ')), " 5") << r;
    }
    EXPECT_EQ(arcs > 0, std::string(shape) != "-m1") << strokes;
  }
}

// Levels 2 and 3 trace on standard output only: the work file holds the
// records a run without a trace writes.
TEST(Chains, TraceLevelsTwoAndThreeWriteTheRecordsOfNoTrace) {
  for (const char* shape : {"-m1", "-m2", "-m3"}) {
    SCOPED_TRACE(shape);
    const std::string host = kHead + kThreeLines;
    const Outcome plain = run(host, {shape, "-l3", "-c"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const char* level : {"-t2", "-t3"}) {
      const Outcome traced = run(host, {shape, "-l3", "-c", level});
      EXPECT_EQ(traced.status, 0);
      EXPECT_EQ(traced.result, plain.result) << level;
    }
  }
}

TEST(Chains, TraceLevelTwoTellsEachChain) {
  const Outcome c = run(kHead + kThreeLines + line(100, 0, 200, 0), {"-m2", "-c", "-t2"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find(native_text("## chain lines=3  L= 100.00  r0=4.0 r1=1.0 \n")),
            std::string::npos)
      << c.out;
  // A chain of one line traces as a single stroke does.
  EXPECT_NE(c.out.find(native_text("## P1= (100.00 , 0.00)  P2= (200.00 , 0.00) \n")),
            std::string::npos)
      << c.out;
  const Outcome loop = run(kHead + kThreeLines + line(0, 0, 0, 40), {"-m2", "-c", "-t2"});
  EXPECT_NE(loop.out.find(native_text("## chain lines=4  L= 140.00  r0=4.0 r1=1.0  closed \n")),
            std::string::npos)
      << loop.out;
}

// Level 1: a circle record for each vertex circle, ahead of the stroke.
TEST(Chains, TraceLevelOneDrawsTheVertexCircles) {
  for (const char* shape : {"-m1", "-m2"}) {
    const Outcome c = run(kHead + kThreeLines, {shape, "-l1", "-c", "-t1"});
    ASSERT_EQ(c.status, 0) << c.err;
    const std::string strokes = strokes_of(c.result);
    // The chain runs from (0, 40), so that its earliest line runs its own
    // way. Square ends: a circle at each of its points; round ends: at the
    // tip circles' centres, moved in along it, and the two vertices between;
    // radii 4 - 3 s / S (S = 100, or 95 between the tip circles' centres).
    const bool square = std::string(shape) == "-m1";
    const std::string circles =
        std::string(square ? "ci 0.000000000000 40.000000000000 4.000000000000\n"
                           : "ci 4.000000000000 40.000000000000 4.000000000000\n") +
        (square ? "ci 30.000000000000 40.000000000000 3.100000000000\n"
                : "ci 30.000000000000 40.000000000000 3.178947368421\n") +
        (square ? "ci 30.000000000000 0.000000000000 1.900000000000\n"
                : "ci 30.000000000000 0.000000000000 1.915789473684\n") +
        (square ? "ci 0.000000000000 0.000000000000 1.000000000000\n"
                : "ci 1.000000000000 0.000000000000 1.000000000000\n");
    EXPECT_EQ(strokes.substr(0, native_text(circles).size()), native_text(circles));
  }
}

// Too short for round tips: 2 r0 at least the whole length. The message is
// written once however many chains are too short, and the rest are drawn.
TEST(Chains, TooCloseOncePerRun) {
  const std::string host = kHead + line(0, 0, 3, 0) + line(3, 0, 3, 4) + line(50, 0, 53, 0) +
                           line(53, 0, 53, 4) + line(100, 0, 100, 50) + line(100, 50, 150, 50);
  for (const char* shape : {"-m2", "-m3"}) {
    const Outcome c = run(host, {shape, "-l1", "-c"});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(count(c.result, native_text(kTooCloseRecord)), 1u);
    EXPECT_EQ(count(strokes_of(c.result), "lc3 "), 1u);
  }
  // Square ends have no tips: all three are drawn, and no message.
  const Outcome square = run(host, {"-m1", "-l1", "-c"});
  EXPECT_EQ(count(strokes_of(square.result), "lc3 "), 3u);
  EXPECT_EQ(square.result.find(kTooCloseRecord), std::string::npos);
}

// A chain the host cannot be given: lines with numbers past the host's
// 10^15 (or overflowing on the way to an outline) draw nothing and stay
// where they stand; the other chains draw. A chain with a radius below zero
// draws nothing either: its lines follow the strokes, as written.
TEST(Chains, ChainsThatCannotBeDrawnDrawNothing) {
  // Overflowing, and past the host's 10^15 without overflowing.
  const std::string huge = " 1e308 0 -1e308 0\n -1e308 0 -1e308 1e308\n" +
                           line(1e16, 0, 1e16, 100) + line(1e16, 100, 1e16 + 100, 100);
  const std::string host = kHead + huge + kThreeLines + " nan 0 5 5\n 5 5 29 29\n";
  for (const char* shape : {"-m1", "-m2", "-m3"}) {
    SCOPED_TRACE(shape);
    const Outcome c = run(host, {shape, "-l3", "-c"});
    ASSERT_EQ(c.status, 0) << c.err;
    const ResultParts parts = framed_parts(c.result);
    // The three lines, and the lone line from (5, 5): two strokes.
    EXPECT_EQ(count(parts.strokes, "lc3 "), 2u) << parts.strokes;
    EXPECT_EQ(parts.strokes.find("nan"), std::string::npos);
    EXPECT_EQ(parts.strokes.find("inf"), std::string::npos);
    EXPECT_EQ(parts.head, native_text(kHead + huge + " nan 0 5 5\n"));
  }
  const Outcome negative = run(kHead + kThreeLines, {"-m1", "-l3", "-c", "-e-10"});
  EXPECT_EQ(strokes_of(negative.result), native_text(kThreeLines));
}

// No stroke to draw: not even the colour records a stroke starts with. A
// shape past the pointed one draws nothing, and its lines stay where they
// stood; radii both zero draw nothing either, known only once the chain is
// made, and the lines come back after the strokes.
TEST(Chains, OptionsThatDrawNoStroke) {
  const std::vector<Options> nothing = {
      {"-m4"}, {"-m1", "-s0", "-e0"}, {"-m2", "-s0", "-e0"}, {"-m3", "-s0", "-e0"}};
  for (const Options& options : nothing) {
    for (const char* output : {"-l1", "-l2", "-l3"}) {
      Options args = options;
      args.insert(args.end(), {output, "-c"});
      SCOPED_TRACE(testing::PrintToString(args));
      const Outcome c = run(kHead + kThreeLines, args);
      ASSERT_EQ(c.status, 0) << c.err;
      const ResultParts parts = framed_parts(c.result);
      const bool shape_draws_nothing = options[0] == "-m4";
      EXPECT_EQ(parts.head, native_text(kHead + (shape_draws_nothing ? kThreeLines : "")));
      EXPECT_EQ(parts.strokes, shape_draws_nothing ? "" : native_text(kThreeLines));
      EXPECT_FALSE(parts.too_close);
    }
  }
}

// A vertex that is the centre of a tip circle but for the last bit of its
// coordinate is that centre: it adds no record (a solid of no area, a
// disc on the tip circle's) to the chain that runs through the centre.
TEST(Chains, AVertexAtATipCircleCentreButForRoundingAddsNoRecord) {
  // With -s40 the tip circle's centre is 4 along the chain, at (4, 0).
  const std::string at_centre = kHead + " 0 0 4 0\n 4 0 4 50\n";
  const std::string an_ulp_past =  // 4 + 2^-50, the next double above 4
      kHead + " 0 0 4.000000000000001 0\n 4.000000000000001 0 4.000000000000001 50\n";
  for (const char* shape : {"-m2", "-m3"}) {
    SCOPED_TRACE(shape);
    const Options args = {shape, "-l3", "-c", "-s40", "-e10"};
    const Outcome exact = run(at_centre, args), rounded = run(an_ulp_past, args);
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(rounded.status, 0);
    EXPECT_EQ(kinds_of(strokes_of(rounded.result)), kinds_of(strokes_of(exact.result)));
  }
}

// A loop of even width with square ends is a frame: its outline is the
// frame's eight sides, each one line record, however the rings were
// traced (here the outer ring begins mid-side).
TEST(Chains, ALoopsSidesAreOneRecordEach) {
  const Outcome c =
      run(kHead + kThreeLines + line(0, 0, 0, 40), {"-m1", "-l1", "-c", "-s40", "-e40"});
  ASSERT_EQ(c.status, 0) << c.err;
  // A side as its two ends, the lesser first: records may run either way.
  using End = std::pair<double, double>;
  using Side = std::pair<End, End>;
  const auto side = [](double x1, double y1, double x2, double y2) {
    const End a{x1, y1}, b{x2, y2};
    return a < b ? Side{a, b} : Side{b, a};
  };
  // The centre line's square (0, 0) to (30, 40), 4 out and 4 in.
  std::vector<Side> expected = {side(-4, -4, 34, -4), side(34, -4, 34, 44), side(34, 44, -4, 44),
                                side(-4, 44, -4, -4), side(4, 4, 26, 4),    side(26, 4, 26, 36),
                                side(26, 36, 4, 36),  side(4, 36, 4, 4)};
  std::vector<Side> drawn;
  for (const std::string& r : records_of(strokes_of(c.result))) {
    if (r[0] != ' ') continue;
    const std::vector<double> n = numbers_of(r);
    ASSERT_EQ(n.size(), 4u) << r;
    drawn.push_back(side(n[0], n[1], n[2], n[3]));
  }
  std::sort(expected.begin(), expected.end());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, expected);
}

// A chain a million units up, however far its x from its y, is drawn as
// it is at the origin: the same records, each number the same but for the
// million and the rounding there.
TEST(Chains, FarUpAsAtTheOrigin) {
  const double up = 1e6;
  std::string at_origin = kHead, far_up = kHead;
  for (int i = 0; i < 119; ++i) {
    const double x0 = 2.0 * i, x1 = x0 + 2, y0 = 3 * std::sin(0.3 * i),
                 y1 = 3 * std::sin(0.3 * (i + 1));
    at_origin += line(x0, y0, x1, y1);
    far_up += line(x0, y0 + up, x1, y1 + up);
  }
  for (const char* shape : {"-m2", "-m3"}) {
    SCOPED_TRACE(shape);
    const Options args = {shape, "-l3", "-c"};
    const Outcome near = run(at_origin, args), far = run(far_up, args);
    ASSERT_EQ(near.status, 0) << near.err;
    ASSERT_EQ(far.status, 0) << far.err;
    const std::vector<std::string> expected = records_of(strokes_of(near.result));
    const std::vector<std::string> drawn = records_of(strokes_of(far.result));
    ASSERT_EQ(kinds_of(strokes_of(far.result)), kinds_of(strokes_of(near.result)));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      std::vector<double> moved = numbers_of(drawn[i]);
      const std::vector<double> there = numbers_of(expected[i]);
      ASSERT_EQ(moved.size(), there.size()) << drawn[i];
      // The y of each point: every second number of a line or a solid
      // polygon, the second of a circle, an arc or a solid arc.
      const bool polygon = drawn[i][0] == ' ' || drawn[i].rfind("sl ", 0) == 0;
      for (std::size_t k = 1; k < moved.size(); k += 2) {
        moved[k] -= up;
        if (!polygon) break;
      }
      for (std::size_t k = 0; k < moved.size(); ++k) {
        EXPECT_NEAR(moved[k], there[k], 1e-6) << drawn[i] << "\nat the origin: " << expected[i];
      }
    }
  }
}

}  // namespace
