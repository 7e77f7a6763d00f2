// -c end to end: the real program on exchange files of connected lines. The
// shapes themselves are checked against Shapely (chain_geometry_test.py);
// here, what the records of a run are made of.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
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

}  // namespace
