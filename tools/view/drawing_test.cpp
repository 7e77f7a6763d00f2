/*
 * Feeds small exchange files through read_drawing and checks the resulting elements, colours, arcs
 * and reference points, or the error text. read_text supplies the stream, and drawing_of wraps it
 * for input that is expected to parse.
 */
#include "drawing.h"

#include <gtest/gtest.h>

#include "palette.h"

namespace {

// Reads `text` as a whole exchange file.
bool read_text(const std::string& text, Drawing& drawing, std::string& error) {
  // read_drawing takes a stream, so the text goes through a temporary file; without the rewind,
  // reading would begin after the last byte written.
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  const bool ok = read_drawing(f, drawing, error);
  std::fclose(f);
  return ok;
}

Drawing drawing_of(const std::string& text) {
  Drawing drawing;
  std::string error;
  // A failure is reported but does not stop the test, which then goes on with the elements read
  // before the bad line.
  EXPECT_TRUE(read_text(text, drawing, error)) << error;
  return drawing;
}

TEST(ReadDrawing, SolidsTakeTheLastRgbAndLinesTheLastPen) {
  // Each lc form changes one colour only: the sc after "lc3" is still ff8000, and the ci after
  // "lc10 #0000ff" still has pen 3. What comes before the first lc is black.
  const Drawing d = drawing_of(
      " 0 0 1 1\n"
      "lc10 #ff8000\n"
      "sl 0 0 1 0 1 1\n"
      "lc3 \n"
      " 0 0 1 1\n"
      "sc 0 0 1 1 0 0 3 5\n"
      "lc10 #0000ff\n"
      "ci 0 0 1\n"
      "sl 0 0 1 0 1 1 0 1\n"
      "pt 1 1\n");
  const std::uint32_t pen3 = pen_colour(3);
  const std::vector<std::pair<Shape, std::uint32_t>> expected = {
      {Shape::line, 0x000000},    {Shape::polygon, 0xff8000}, {Shape::line, pen3},
      {Shape::segment, 0xff8000}, {Shape::arc, pen3},         {Shape::polygon, 0x0000ff},
      {Shape::dot, pen3}};
  // Stops here on a mismatch, so that the loop cannot index past the shorter list.
  ASSERT_EQ(d.elements.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.elements[i].shape, expected[i].first) << i;
    EXPECT_EQ(d.elements[i].rgb, expected[i].second) << i;
  }
  EXPECT_EQ(d.elements[5].corners.size(), 4u);
}

TEST(ReadDrawing, ArcsRunCounterClockwiseFromStartToEnd) {
  const Drawing d = drawing_of(
      "ci 0 0 2\n"
      "ci 0 0 2 30 120 1 0\n"
      "ci 0 0 2 300 60 0.5 45\n"
      "ci 0 0 2 90 90 1 0\n");
  const double deg = kPi / 180;
  const double starts[] = {0, 30 * deg, 300 * deg, 90 * deg};
  // 300 to 60 passes through 0 and sweeps 120 degrees; equal angles sweep the full 360.
  const double sweeps[] = {360 * deg, 90 * deg, 120 * deg, 360 * deg};
  ASSERT_EQ(d.elements.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(d.elements[i].arc.start, starts[i], 1e-12) << i;
    EXPECT_NEAR(d.elements[i].arc.sweep, sweeps[i], 1e-12) << i;
  }
  EXPECT_EQ(d.elements[2].arc.flat, 0.5);
  EXPECT_NEAR(d.elements[2].arc.tilt, 45 * deg, 1e-12);
}

TEST(ReadDrawing, SolidArcsKeepTheirRadians) {
  // The values pass through without conversion, so they can be compared exactly.
  const Drawing d = drawing_of("sc 99 1 2 0.5 0.25 4.75 3.5 5\n");
  ASSERT_EQ(d.elements.size(), 1u);
  const Arc& a = d.elements[0].arc;
  EXPECT_EQ(a.centre.x, 99);
  EXPECT_EQ(a.centre.y, 1);
  EXPECT_EQ(a.r, 2);
  EXPECT_EQ(a.flat, 0.5);
  EXPECT_EQ(a.tilt, 0.25);
  EXPECT_EQ(a.start, 4.75);
  EXPECT_EQ(a.sweep, 3.5);
}

TEST(ReadDrawing, ALaterRecordMovesAReferencePoint) {
  // The "+" is not part of the label, so the third record moves point 1 instead of adding a third
  // one. It also lacks a line feed and must still be read.
  const Drawing d = drawing_of("hp1 0 0\nhp2 5 6\nhp1+ 1 2");
  ASSERT_EQ(d.references.size(), 2u);
  EXPECT_EQ(d.references[0].label, "1");
  EXPECT_EQ(d.references[0].at.x, 1);
  EXPECT_EQ(d.references[0].at.y, 2);
  EXPECT_EQ(d.references[1].label, "2");
  EXPECT_EQ(d.references[1].at.x, 5);
}

TEST(ReadDrawing, NamesTheLineAndQuotesTheRecordThatFails) {
  Drawing d;
  std::string error;
  EXPECT_FALSE(read_text("# c\r\nh# \x93\x5F\r\nlg0\r\nci 1 2\r\n pt 1 1\r\n", d, error));
  EXPECT_EQ(error, "line 4: ci record needs 3 or 7 numbers, found 2: \"ci 1 2\"");
  EXPECT_FALSE(read_text("\n\npt 1 \x93\n", d, error));
  EXPECT_EQ(error, "line 3: \"\\x93\" is not a number: \"pt 1 \\x93\"");
}

}  // namespace
