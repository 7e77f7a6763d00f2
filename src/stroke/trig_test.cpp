#include "stroke/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace penstroke {
namespace {

// One row of the reference table (tools/trig-reference, from mpmath): a
// function, its arguments and the exact value as hi + lo.
struct Row {
  std::string fn;
  std::vector<double> args;
  double hi, lo;
};

std::vector<Row> reference() {
  std::ifstream in(std::string(PENSTROKE_SOURCE_DIR) + "/tests/fixtures/trig/reference.txt");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Row r;
    fields >> r.fn;
    std::vector<double> numbers;
    for (std::string f; fields >> f;) numbers.push_back(std::strtod(f.c_str(), nullptr));
    r.lo = numbers.back();
    numbers.pop_back();
    r.hi = numbers.back();
    numbers.pop_back();
    r.args = numbers;
    rows.push_back(r);
  }
  return rows;
}

double evaluate(const Row& r) {
  if (r.fn == "sin") return trig::sin(r.args[0]);
  if (r.fn == "cos") return trig::cos(r.args[0]);
  if (r.fn == "atan2") return trig::atan2(r.args[0], r.args[1]);
  if (r.fn == "asin") return trig::asin(r.args[0]);
  if (r.fn == "acos") return trig::acos(r.args[0]);
  ADD_FAILURE() << "unknown function " << r.fn;
  return NAN;
}

// The distance of `v` from hi + lo in units in the last place of hi (the
// spacing of the doubles at it, subnormals included).
double ulps(double v, double hi, double lo) {
  const double ulp = std::nextafter(std::fabs(hi), INFINITY) - std::fabs(hi);
  return ((v - hi) - lo) / ulp;
}

// Every result is the double nearest the exact value: within half a unit
// in the last place (the bound the module states, and what makes it agree
// with any other correctly rounding build).
TEST(Trig, WithinHalfAnUlpOfTheExactValue) {
  const std::vector<Row> rows = reference();
  ASSERT_GT(rows.size(), 4000u) << "reference table missing or cut short";
  std::map<std::string, double> worst;
  std::map<std::string, int> count;
  for (const Row& r : rows) {
    const double v = evaluate(r), e = std::fabs(ulps(v, r.hi, r.lo));
    ++count[r.fn];
    if (e > worst[r.fn]) worst[r.fn] = e;
    EXPECT_LE(e, 0.5) << r.fn << "(" << std::hexfloat << r.args[0]
                      << (r.args.size() > 1 ? ", " + std::to_string(r.args[1]) : "")
                      << ") = " << v << ", exact " << r.hi << " + " << r.lo;
  }
  for (const char* fn : {"sin", "cos", "atan2", "asin", "acos"})
    EXPECT_GT(count[fn], 500) << fn << ": too few rows";
  for (const auto& [fn, e] : worst) RecordProperty("worst_ulps_" + fn, std::to_string(e));
}

// Both at once are the two alone, bit for bit.
TEST(Trig, SinCosIsSinAndCos) {
  for (const Row& r : reference()) {
    if (r.fn != "sin") continue;
    const trig::SinCos both = trig::sin_cos(r.args[0]);
    EXPECT_EQ(both.sin, trig::sin(r.args[0])) << std::hexfloat << r.args[0];
    EXPECT_EQ(both.cos, trig::cos(r.args[0])) << std::hexfloat << r.args[0];
  }
}

// Zeros, infinities and arguments out of the domain, as C's functions have
// them (pi and its fractions as the doubles nearest them).
TEST(Trig, EdgesOfTheDomain) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double pi = 0x1.921fb54442d18p+1, half = 0x1.921fb54442d18p+0, quarter = 0x1.921fb54442d18p-1,
               three_quarters = 0x1.2d97c7f3321d2p+1;
  struct Case {
    double y, x, want;
  };
  const Case atan2_cases[] = {
      {0.0, 0.0, 0.0},      {-0.0, 0.0, -0.0},        {0.0, -0.0, pi},          {-0.0, -0.0, -pi},
      {0.0, -1.0, pi},      {-0.0, -1.0, -pi},        {0.0, 1.0, 0.0},          {-0.0, 5.0, -0.0},
      {1.0, 0.0, half},     {-1.0, -0.0, -half},      {inf, 1.0, half},         {-inf, -1.0, -half},
      {1.0, inf, 0.0},      {-1.0, inf, -0.0},        {1.0, -inf, pi},          {-1.0, -inf, -pi},
      {inf, inf, quarter},  {-inf, inf, -quarter},    {inf, -inf, three_quarters}, {-inf, -inf, -three_quarters},
      {1.0, 1.0, quarter},  {-1e300, -1e300, -three_quarters}, {4.9e-324, 1e308, 0.0}, {1e308, 4.9e-324, half},
  };
  for (const Case& c : atan2_cases) {
    const double got = trig::atan2(c.y, c.x);
    EXPECT_EQ(got, c.want) << c.y << ", " << c.x;
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.y << ", " << c.x;
  }
  EXPECT_TRUE(std::isnan(trig::atan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(trig::atan2(1.0, nan)));

  EXPECT_EQ(trig::asin(1.0), half);
  EXPECT_EQ(trig::asin(-1.0), -half);
  EXPECT_EQ(trig::acos(1.0), 0.0);
  EXPECT_EQ(trig::acos(-1.0), pi);
  EXPECT_EQ(trig::acos(0.0), half);
  EXPECT_EQ(trig::acos(-0.0), half);
  EXPECT_TRUE(std::signbit(trig::asin(-0.0)));
  EXPECT_EQ(trig::asin(5e-324), 5e-324);
  for (const double out : {1.0000000000000002, -1.0000000000000002, inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(trig::asin(out))) << out;
    EXPECT_TRUE(std::isnan(trig::acos(out))) << out;
  }

  EXPECT_EQ(trig::sin(0.0), 0.0);
  EXPECT_TRUE(std::signbit(trig::sin(-0.0)));
  EXPECT_EQ(trig::cos(-0.0), 1.0);
  EXPECT_EQ(trig::sin(5e-324), 5e-324);
  // Past a million radians, where no stroke's angle goes: NaN, not a guess.
  for (const double out : {0x1.0000000000001p20, -0x1p21, 1e300, inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(trig::sin(out))) << out;
    EXPECT_TRUE(std::isnan(trig::cos(out))) << out;
  }
  EXPECT_FALSE(std::isnan(trig::sin(0x1p20)));
}

}  // namespace
}  // namespace penstroke
