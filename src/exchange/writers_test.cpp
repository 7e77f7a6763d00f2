#include "exchange/writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "stroke/outline.h"
#include "support/captured_records.h"

namespace penstroke {

namespace {

// The tangent angle of the default radii (4 and 1) on points 100 apart.
const double kPhi = PAI / 2 - std::asin(3.0 / 95.0);

TEST(Writers, SolidColourPacksComponentsUnclamped) {
  struct Case {
    int r, g, b;
    const char* record;
  } cases[] = {
      {255, 128, 0, "lc10 #ff8000\n"},  {0, 0, 255, "lc10 #0000ff\n"},
      {0, 0, 0, "lc10 #000000\n"},      {256, 0, 0, "lc10 #1000000\n"},
      {0, 256, 0, "lc10 #010000\n"},    {0, 0, -1, "lc10 #ffffffff\n"},
      {255, 256, 0, "lc10 #1000000\n"}, {0, 255, 256, "lc10 #010000\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(captured_records([&](RecordSink& f) { SRGBout(f, c.r, c.g, c.b); }), c.record);
  }
}

TEST(Writers, LineColourEndsWithASpace) {
  EXPECT_EQ(captured_records([](RecordSink& f) { Lcout(f, 5); }), "lc5 \n");
}

TEST(Writers, PlainRecordsPrintTwelveDecimals) {
  EXPECT_EQ(captured_records([](RecordSink& f) { Ten(f, 1.5, -2); }),
            "pt 1.500000000000 -2.000000000000\n");
  EXPECT_EQ(captured_records([](RecordSink& f) { Kci(f, 0, 0, 0.25); }),
            "ci 0.000000000000 0.000000000000 0.250000000000\n");
  EXPECT_EQ(captured_records([](RecordSink& f) { Sen(f, 1, 2, 3, 4); }),
            " 1.000000000000 2.000000000000 3.000000000000 4.000000000000\n");
  EXPECT_EQ(captured_records([](RecordSink& f) { SL3out(f, 0, 1, 2, 3, 4, 5); }),
            "sl 0.000000000000 1.000000000000 2.000000000000 3.000000000000 4.000000000000 "
            "5.000000000000\n");
  EXPECT_EQ(captured_records([](RecordSink& f) { SL4out(f, 0, 1, 2, 3, 4, 5, 6, 7); }),
            "sl 0.000000000000 1.000000000000 2.000000000000 3.000000000000 4.000000000000 "
            "5.000000000000 6.000000000000 7.000000000000\n");
}

TEST(Writers, ArcAnglesAreUnwoundAndInDegrees) {
  EXPECT_EQ(captured_records([](RecordSink& f) { Kcir(f, 4, 0, 4, kPhi, -kPhi, 1, 0); }),
            "ci 4.000000000000 0.000000000000 4.000000000000 88.190358737897 271.809641262103 "
            "1.000000000000 0.000000000000\n");
  // Zero is not unwound; a negative tilt stays negative.
  EXPECT_EQ(captured_records([](RecordSink& f) { Kcir(f, 0, 0, 1, 0, PAI / 2, 1, -PAI / 4); }),
            "ci 0.000000000000 0.000000000000 1.000000000000 0.000000000000 90.000000000000 "
            "1.000000000000 -45.000000000000\n");
  // A tilt of -0 keeps its sign, as printf writes it; a flattening other
  // than 1 is written as it is.
  EXPECT_EQ(captured_records([](RecordSink& f) { Kcir(f, 0, 0, 1, 0, PAI / 2, 1, -0.0); }),
            "ci 0.000000000000 0.000000000000 1.000000000000 0.000000000000 90.000000000000 "
            "1.000000000000 -0.000000000000\n");
  EXPECT_EQ(captured_records([](RecordSink& f) { Kcir(f, 0, 0, 1, 0, PAI / 2, 0.5, 0); }),
            "ci 0.000000000000 0.000000000000 1.000000000000 0.000000000000 90.000000000000 "
            "0.500000000000 0.000000000000\n");
}

// Degrees are the radians times 180, then divided by pi: divided first, the
// twelfth decimal of these three differs (one stroke direction in a hundred
// or so). The digits were worked out with Python's fractions, rounding each
// double operation in this order and then the exact value to 12 places;
// the end angle is unwound first (plus 2 pi, rounded).
TEST(Writers, ArcDegreesAreMultipliedFirst) {
  EXPECT_EQ(captured_records([](RecordSink& f) {
              Kcir(f, 0, 0, 1, 1.3439974787410107, -1.3258176636680326, 1, 1.0121970114513341);
            }),
            "ci 0.000000000000 0.000000000000 1.000000000000 77.005383208083 284.036243467926 "
            "1.000000000000 57.994616791916\n");
}

TEST(Writers, SolidArcIsStartAndSweepInRadians) {
  EXPECT_EQ(captured_records([](RecordSink& f) { SCout(f, 99, 0, 1, 1, 0, -kPhi, kPhi, 5); }),
            "sc 99.000000000000 0.000000000000 1.000000000000 1.000000000000 0.000000000000 "
            "4.743973178688 3.078424256982 5\n");
  EXPECT_EQ(captured_records([](RecordSink& f) { SCout(f, 4, 0, 4, 1, 0, kPhi, -kPhi, 5); }),
            "sc 4.000000000000 0.000000000000 4.000000000000 1.000000000000 0.000000000000 "
            "1.539212128491 3.204761050197 5\n");
  // From 0 to 0 is no sweep at all, not a full turn.
  EXPECT_EQ(captured_records([](RecordSink& f) { SCout(f, 0, 0, 1, 1, -1, 0, 0, 5); }),
            "sc 0.000000000000 0.000000000000 1.000000000000 1.000000000000 -1.000000000000 "
            "0.000000000000 0.000000000000 5\n");
}

// "%.12f" of each value, after a space: glibc's text for the fields.
std::string fields_of(std::initializer_list<double> values) {
  std::string text;
  for (const double v : values) {
    char field[400];
    std::snprintf(field, sizeof field, " %.12f", v);
    text += field;
  }
  return text;
}

// Lines that begin where the one before ended copy that point's text: the
// records are those written one by one. A point that differs from the last
// end only in its sign of zero, or in its last bit, is a point of its own.
TEST(Writers, LinesFromTheLastEndWriteTheSameRecords) {
  const double next = std::nextafter(3.0, 4.0);
  const std::vector<std::pair<Point, Point>> lines = {
      {{1, 2}, {3, 4}},       {{3, 4}, {5, -6}},  {{5, -6}, {0, 7}},    {{-0.0, 7}, {8, 9}},
      {{8, 9}, {-1e9, 0.5}},  {{-1e9, 0.5}, {3, 4}}, {{next, 4}, {3, 4}}, {{3, 4}, {3, 4}},
  };
  std::string expected;
  for (const auto& l : lines) {
    expected += fields_of({l.first.x, l.first.y, l.second.x, l.second.y}) + "\n";
  }
  EXPECT_EQ(captured_records([&](RecordSink& f) {
              LineEnd last;
              for (const auto& l : lines) Sen(f, l.first, l.second, last);
            }),
            expected);
}

// Arcs that share a radius copy its text; one of another radius, or of
// the same radius's other zero, writes its own.
TEST(Writers, ArcsKeepTheirRadiusText) {
  const std::vector<double> radii = {4, 4, 0.25, 0.0, -0.0, -0.0, 4, 123456.75};
  std::string expected;
  for (const double r : radii) {
    expected += "ci" + fields_of({1, 2, r, 0, 90, 1, 0}) + "\n";
  }
  EXPECT_EQ(captured_records([&](RecordSink& f) {
              KeptNumber radius;
              for (const double r : radii) Kcir(f, 1, 2, r, 0, PAI / 2, 1, 0, &radius);
            }),
            expected);
}

// Solid arcs copy each field after the centre that the last one had; a
// field that differs, if only in its sign of zero, is written anew. Start
// and sweep are the unwound angles (whole turns and a quarter are exact
// enough here to print as snprintf prints them).
TEST(Writers, SolidArcsKeepTheFieldsTheyShare) {
  struct Arc {
    double x, y, r, flat, tilt, s, e;
    double start, sweep;  // as written
  };
  const std::vector<Arc> arcs = {
      {1, 2, 4, 1, 0, 0, 0, 0, 0},
      {3, 2, 4, 1, 0, 0, 0, 0, 0},
      {3, 2, 4, 1, 0.5, 0, PAI / 2, 0, PAI / 2},
      {3, 2, 0.25, 1, 0.5, 0, PAI / 2, 0, PAI / 2},
      {3, 2, 0.25, 0.5, -0.0, 0, PAI / 2, 0, PAI / 2},
      {3, 2, 0.25, 0.5, 0.0, 0, PAI / 2, 0, PAI / 2},
      {3, 2, 0.25, 0.5, 0.0, -PAI / 2, 0, 3 * PAI / 2, PAI / 2},
  };
  std::string expected;
  for (const Arc& a : arcs) {
    expected += "sc" + fields_of({a.x, a.y, a.r, a.flat, a.tilt, a.start, a.sweep}) + " 5\n";
  }
  EXPECT_EQ(captured_records([&](RecordSink& f) {
              SolidArcFields kept;
              for (const Arc& a : arcs) SCout(f, a.x, a.y, a.r, a.flat, a.tilt, a.s, a.e, 5, &kept);
            }),
            expected);
}

}  // namespace

}  // namespace penstroke
