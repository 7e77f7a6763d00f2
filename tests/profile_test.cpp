// -pN end to end: what a profile changes in a run and what it leaves. The
// shapes themselves are checked against Shapely (chain_geometry_test.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/host_messages.h"
#include "support/program.h"
#include "support/run_case.h"

namespace {

using Options = std::vector<std::string>;

const std::string kHead = "# drawn\nlg0\nly0\nlt1\nlc3\n";
// A stroke between the reference points, two -a lines and a chain of two.
const std::string kFile = kHead + line_record(0, 0, 30, 0) + line_record(0, 10, 30, 40) +
                          line_record(30, 40, 60, 10) + "hp1 0 0\nhp2 100 20\n";

Options with(Options o, const Options& more) {
  o.insert(o.end(), more.begin(), more.end());
  return o;
}

// -p0 is no -p, and a number that names no profile draws as -p0 too, once
// said on standard error: every shape, output, and kind of stroke.
TEST(Profiles, ZeroAndUnknownNumbersDrawTheStraightTaper) {
  for (const char* shape : {"-m1", "-m2", "-m3"}) {
    for (const Options& kind : {Options{}, Options{"-a"}, Options{"-c"}}) {
      SCOPED_TRACE(std::string(shape) + (kind.empty() ? "" : " " + kind[0]));
      const Options common = with({shape, "-l3", "-s40", "-e10"}, kind);
      const Outcome plain = run_as_host(kFile, common);
      ASSERT_EQ(plain.status, 0) << plain.err;
      const Outcome zero = run_as_host(kFile, with(common, {"-p0"}));
      EXPECT_EQ(zero.result, plain.result);
      EXPECT_EQ(zero.err, "");
      for (const char* unknown : {"-p7", "/P-1", "-p5"}) {
        SCOPED_TRACE(unknown);
        const Outcome u = run_as_host(kFile, with(common, {unknown}));
        EXPECT_EQ(u.status, 0);
        EXPECT_EQ(u.result, plain.result);
        const std::string n = std::string(unknown).substr(2);
        EXPECT_EQ(u.err, native_text("\n unknown profile -p" + n +
                                     ": drawn as -p0 (the straight taper).\n"));
      }
      // A known profile draws something else.
      EXPECT_NE(run_as_host(kFile, with(common, {"-p3"})).result, plain.result);
    }
  }
}

TEST(Profiles, LevelTwoNamesTheProfile) {
  const std::string host = kHead + "hp1 0 0\nhp2 100 0\n";
  const char* names[] = {"smooth", "sweep", "swell", "brush"};
  for (int p = 1; p <= 4; ++p) {
    const Outcome o = run_as_host(host, {"-m2", "-t2", "-p" + std::to_string(p)});
    EXPECT_NE(
        o.out.find(native_text(std::string("## chain lines=1  L= 100.00  r0=4.0 r1=1.0  profile=") +
                               names[p - 1] + " \n")),
        std::string::npos)
        << o.out;
  }
  EXPECT_EQ(run_as_host(host, {"-m2", "-t2"}).out.find("profile="), std::string::npos);
}

// Tips and the too-close rule take the profile's end radii: the swell and
// the brush end at r1 at both ends, so a stroke 6 long with r0 4 and r1 1
// fits its round tips (2 r1 = 2 < 6) where the straight taper's 2 r0 = 8
// does not; 1.9 is too close for any.
struct TooClose {
  double length;
  const char* profile;
  bool too_close;
};

TEST(Profiles, TooCloseGoesByTheEndRadii) {
  const TooClose cases[] = {
      {6, "-p0", true},  {6, "-p1", true},   {6, "-p2", true},   {6, "-p3", false},
      {6, "-p4", false}, {1.9, "-p3", true}, {1.9, "-p4", true}, {8.5, "-p1", false},
  };
  for (const TooClose& c : cases) {
    for (const char* shape : {"-m2", "-m3"}) {
      SCOPED_TRACE(std::string(c.profile) + " " + shape + " " + std::to_string(c.length));
      char points[100];
      std::snprintf(points, sizeof points, "hp1 0 0\nhp2 %.1f 0\n", c.length);
      const Outcome o = run_as_host(kHead + points, {shape, "-l3", "-s40", "-e10", c.profile});
      ASSERT_EQ(o.status, 0) << o.err;
      const ResultParts parts = framed_parts(o.result);
      EXPECT_EQ(o.result.find(native_text(kTooCloseRecord)) != std::string::npos, c.too_close);
      EXPECT_EQ(parts.strokes.empty(), c.too_close);
      // The same rule for an -a line, which is then kept as the host wrote it.
      const std::string element = line_record(0, 0, c.length, 0);
      const Outcome a =
          run_as_host(kHead + element, {"-a", shape, "-l3", "-s40", "-e10", c.profile});
      ASSERT_EQ(a.status, 0) << a.err;
      EXPECT_EQ(a.result.find(native_text(kTooCloseRecord)) != std::string::npos, c.too_close);
      EXPECT_EQ(a.result.find(native_text(element)) != std::string::npos, c.too_close);
      EXPECT_EQ(framed_parts(a.result).strokes.find("sl ") == std::string::npos, c.too_close);
    }
  }
}

}  // namespace
