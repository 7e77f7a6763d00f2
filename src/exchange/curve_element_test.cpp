#include "exchange/curve_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace penstroke {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// The record as the reader receives it: its line end, then the NUL the
// line reader puts after it.
bool read(const std::string& record, Curve& c) {
  const std::string line = record + "\n";
  return read_curve_element(std::string_view(line.c_str(), line.size()), c);
}

// What the preview draws for each record: the curve's own numbers, in
// radians, the sweep counter-clockwise from the start to the end.
TEST(CurveElement, ReadsAsThePreviewDrawsIt) {
  const struct {
    const char* record;
    double x, y, r, flat, tilt_deg, start_deg, sweep_deg;
    bool closed;
  } rows[] = {
      {"ci 1 2 3", 1, 2, 3, 1, 0, 0, 360, true},
      {"ci 1 2 3 10 100 1 0", 1, 2, 3, 1, 0, 10, 90, false},
      // An end below the start goes on through 0.
      {"ci 0 0 5 350 10 0.5 30", 0, 0, 5, 0.5, 30, 350, 20, false},
      {"ci 0 0 5 90 -90 1 0", 0, 0, 5, 1, 0, 90, 180, false},
      // Equal angles, and a whole turn, are the whole ellipse from its angle 0.
      {"ci 0 0 5 45 45 0.25 -20", 0, 0, 5, 0.25, -20, 0, 360, true},
      {"ci 0 0 5 30 390 1 0", 0, 0, 5, 1, 0, 0, 360, true},
      // A negative flatness mirrors the second axis: read as written.
      {"ci 4 4 2 0 90 -1 0", 4, 4, 2, -1, 0, 0, 90, false},
      {"ci  1e3\t-2.5e1 7 0 180 2 0 \r", 1000, -25, 7, 2, 0, 0, 180, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.record);
    Curve c{};
    ASSERT_TRUE(read(row.record, c));
    EXPECT_EQ(c.centre.x, row.x);
    EXPECT_EQ(c.centre.y, row.y);
    EXPECT_EQ(c.r, row.r);
    EXPECT_EQ(c.flat, row.flat);
    EXPECT_NEAR(c.tilt, row.tilt_deg * kDegree, 1e-15);
    EXPECT_NEAR(c.start, row.start_deg * kDegree, 1e-14);
    EXPECT_NEAR(c.sweep, row.sweep_deg * kDegree, 1e-14);
    EXPECT_EQ(c.closed, row.closed);
  }
}

TEST(CurveElement, OneThatCannotBeDrawnIsNotRead) {
  for (const char* record :
       {"ci 1 2", "ci 1 2 3 4", "ci 1 2 3 0 90 1", "ci 1 2 3 0 90 1 0 5", "ci 1 2 0",
        "ci 1 2 -3", "ci 1 2 3 0 90 0 0", "ci nan 2 3", "ci 1 inf 3", "ci 1 2 3 0 90 1 nan",
        "ci 2e15 0 3", "ci 0 0 3 0 90 1 1e16", "ci 1 2 x", "ci 1 2 3 0 90 1 0 x",
        // An arc shorter than the host's last decimal.
        "ci 0 0 1 10 10.0000000000001 1 0", "ci"}) {
    SCOPED_TRACE(record);
    Curve c{};
    EXPECT_FALSE(read(record, c));
  }
}

}  // namespace
}  // namespace penstroke
