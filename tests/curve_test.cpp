// Curve elements end to end: the real program on exchange files of "ci"
// records. The shapes themselves are checked against Shapely
// (curve_geometry_test.py); here, which records a run keeps, draws and
// traces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/run_case.h"

namespace {

using Options = std::vector<std::string>;

Outcome run(const std::string& exchange, const Options& args) {
  const bool traced = std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "-t1" || a == "-t2" || a == "-t3";
  });
  return run_for_result(exchange, args, traced);
}

const std::string kHead = "# drawn\nlg0\nly0\nlt1\nlc3\n";

std::vector<std::string> records_of(const std::string& text) {
  std::vector<std::string> records;
  std::istringstream in(text);
  for (std::string r; std::getline(in, r);) {
    if (!r.empty() && r.back() == '\r') r.pop_back();
    records.push_back(r);
  }
  return records;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A curve that cannot be drawn stays as the host wrote it, where it stood
// among the records it came with; one that can is replaced by its stroke.
TEST(Curves, OneThatCannotBeDrawnStaysAsWritten) {
  const std::string kept =
      "ci 0 0 -5\nci 1 2 3 4\nci 0 0 5 0 90 0 0\nci nan 0 5\nci 2e15 0 5\n"
      "ci 0 0 5 10 10.0000000000001 1 0\n";
  for (const char* mode : {"-a", "-c"}) {
    SCOPED_TRACE(mode);
    const Outcome c = run(kHead + kept + "ci 100 100 20\n", {mode, "-m2", "-l3", "-s10", "-e10"});
    ASSERT_EQ(c.status, 0) << c.err;
    const ResultParts parts = split_result(c.result);
    EXPECT_EQ(parts.head, native_text(kHead + kept));
    EXPECT_EQ(count(parts.strokes, "ci 100 100 20"), 0u);
    EXPECT_GT(count(parts.strokes, "sl "), 0u);
    EXPECT_FALSE(parts.too_close);
  }
}

// A circle of even width under round ends is two circles about its centre,
// of its radius plus and less the half-width, and nothing else.
TEST(Curves, ACircleOfEvenWidthIsTwoConcentricCircles) {
  const Outcome c = run(kHead + "ci 10 -20 30\n", {"-a", "-m2", "-l1", "-s40", "-e40"});
  ASSERT_EQ(c.status, 0) << c.err;
  std::vector<std::string> records = records_of(split_result(c.result).strokes);
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<std::string>{"ci 10.000000000000 -20.000000000000 26.000000000000",
                                               "ci 10.000000000000 -20.000000000000 34.000000000000",
                                               "lc3 "}));
}

// An arc whose length is no more than twice a tip radius has no room for
// its round tips: it stays, as written, with the warning; so does one that
// its stroke would not clear (an arc of 350 degrees whose ends nearly
// meet). Under -a each stays where it stood; under -c, where an open arc
// is judged with its chain, each alone a chain is written back after the
// strokes, as an undrawn line is. An arc its stroke is wider than (radius
// 4.4 under 4) is drawn, its inner side cut off.
TEST(Curves, AnArcTooShortForItsTipsIsKeptWithTheWarning) {
  // A quarter of radius 5: 7.85 long, under twice the start radius of 4.
  const std::string arc = "ci 0 0 5 0 90 1 0\n";
  // Drawn: an arc wider than its radius, and one whose ends' discs overlap.
  const std::string nearly_closed = "ci 0 0 30 0 350 1 0\n", wide = "ci 0 0 4.4 0 180 1 0\n";
  const std::string others = wide + nearly_closed;
  for (const char* mode : {"-a", "-c"}) {
    SCOPED_TRACE(mode);
    const Outcome c =
        run(kHead + arc + others + "ci 50 50 20\n", {mode, "-m2", "-l3", "-s40", "-e10"});
    ASSERT_EQ(c.status, 0) << c.err;
    const ResultParts parts = split_result(c.result);
    EXPECT_TRUE(parts.too_close);
    const bool chains = std::string(mode) == "-c";
    EXPECT_EQ(parts.head, native_text(chains ? kHead : kHead + arc));
    EXPECT_EQ(count(parts.strokes, "ci 0 0 5 0 90 1 0"), chains ? 1u : 0u);
    for (const char* drawn : {"ci 0 0 4.4 0 180 1 0", "ci 0 0 30 0 350 1 0"}) {
      EXPECT_EQ(count(c.result, drawn), 0u) << drawn;
    }
    const Outcome wide = run(kHead + others + "ci 50 50 20\n", {mode, "-m2", "-l3", "-s40", "-e10"});
    EXPECT_FALSE(split_result(wide.result).too_close);
  }
  // Square ends need no room.
  const Outcome square = run(kHead + arc, {"-a", "-m1", "-l3", "-s40", "-e10"});
  EXPECT_FALSE(split_result(square.result).too_close);
  EXPECT_EQ(count(square.result, "ci 0 0 5 0 90 1 0"), 0u);
  EXPECT_GT(count(split_result(square.result).strokes, "sl "), 0u);
}

// A curve meets no line yet: under -c it is a chain of its own, drawn as
// -a draws it, byte for byte, among lines that are chains of their own too.
TEST(Curves, UnderMinusCACurveIsDrawnAsMinusADrawsIt) {
  // Among them, curves their stroke is wider than: an arc of radius 3, a
  // whole ellipse whose tightest radius is 1.8.
  const std::string host = kHead + " 200 0 260 0\nci 0 0 30 20 200 0.5 30\nlc5\nci 100 0 20\n"
                                   " 200 50 260 80\nci 0 100 40 300 10 -1 0\nci 300 0 3 0 270 1 0\n"
                                   "ci 300 100 20 0 0 0.3 30\nhp1 0 0\nhp2 5 5\n";
  for (const char* shape : {"-m1", "-m2", "-m3"}) {
    for (const char* output : {"-l1", "-l2", "-l3"}) {
      for (const char* trace : {"-t0", "-t1", "-t2"}) {
        SCOPED_TRACE(std::string(shape) + " " + output + " " + trace);
        const Options common{shape, output, trace, "-s40", "-e10"};
        Options with_a = common, with_c = common;
        with_a.push_back("-a");
        with_c.push_back("-c");
        const Outcome a = run(host, with_a), c = run(host, with_c);
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.result, a.result);
        EXPECT_EQ(c.out, a.out);
        // Stroked, not kept as written.
        EXPECT_EQ(count(a.result, "ci 300 0 3 0 270 1 0"), 0u);
        EXPECT_EQ(count(a.result, "ci 300 100 20 0 0 0.3 30"), 0u);
      }
    }
  }
}

// -o: a curve whose last point is nearer point 1 takes -s there and -e at
// its first, as the same curve does with the radii given the other way
// round, under -a and -c.
TEST(Curves, FromPoint1ACurveTakesTheStartRadiusAtItsNearerEnd) {
  // From 20 to 200 degrees: its last point (-28.2, -10.3) is 2.0 from point
  // 1, its first (28.2, 10.3) 60.6.
  const std::string host = kHead + "ci 0 0 30 20 200 1 0\nhp1 -30 -12\n";
  for (const char* mode : {"-a", "-c"}) {
    for (const char* shape : {"-m1", "-m2", "-m3"}) {
      SCOPED_TRACE(std::string(mode) + " " + shape);
      const Outcome got = run(host, {mode, shape, "-l3", "-s40", "-e10", "-o"});
      ASSERT_EQ(got.status, 0) << got.err;
      const std::vector<std::string> records = records_of(got.result);
      EXPECT_EQ(records, records_of(run(host, {mode, shape, "-l3", "-s10", "-e40"}).result));
      EXPECT_NE(records, records_of(run(host, {mode, shape, "-l3", "-s40", "-e10"}).result));
      // Drawn, not kept as written.
      EXPECT_EQ(std::count(records.begin(), records.end(), "ci 0 0 30 20 200 1 0"), 0);
    }
  }
}

// Level 1 writes a curve's construction circles: its spine's end circles,
// a loop's join circle; level 2 prints a line for it as for a chain.
TEST(Curves, Traces) {
  const std::string host = kHead + "ci 0 0 30 0 90 1 0\nci 100 0 20\n";
  const Outcome one = run(host, {"-a", "-m2", "-l2", "-t1", "-s40", "-e10"});
  ASSERT_EQ(one.status, 0) << one.err;
  const std::string strokes = split_result(one.result).strokes;
  // The quarter's tips are moved in by their radii along it: at 4 and 1.
  char first[100], last[100];
  std::snprintf(first, sizeof first, "ci %.12f %.12f 4.000000000000", 30 * std::cos(4.0 / 30),
                30 * std::sin(4.0 / 30));
  const double at = 3.14159265358979323846 / 2 - 1.0 / 30;
  std::snprintf(last, sizeof last, "ci %.12f %.12f 1.000000000000", 30 * std::cos(at), 30 * std::sin(at));
  EXPECT_EQ(count(strokes, first), 1u) << strokes;
  EXPECT_EQ(count(strokes, last), 1u) << strokes;
  EXPECT_EQ(count(strokes, "ci 120.000000000000 0.000000000000 4.000000000000"), 1u);
  const Outcome two = run(host, {"-a", "-m2", "-l2", "-t2", "-s40", "-e10"});
  EXPECT_EQ(count(two.out, native_text("## chain lines=0 arcs=1  L= 47.12  r0=4.0 r1=1.0 \n")), 1u)
      << two.out;
  EXPECT_EQ(count(two.out, native_text("## chain lines=0 arcs=1  L= 125.66  r0=4.0 r1=1.0  closed \n")),
            1u);
}

}  // namespace

namespace {

// A short arc far out on a large circle, whose end parameter less a start
// plus the rest rounds below the end: its solids still come to an end (a
// spiral of 50 000 such arcs once ran without end).
TEST(Curves, AShortArcOnALargeCircleEnds) {
  const Outcome c = run(kHead + "ci 0 0 226.000281439094 0.050659037031 0.557700702186 1 0\n",
                        {"-a", "-m2", "-l3", "-s5", "-e5"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_GT(count(split_result(c.result).strokes, "sl "), 0u);
}

}  // namespace
