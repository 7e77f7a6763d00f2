/*
 * Table-driven tests of parse_record, one line at a time. Accepted lines are checked for kind and
 * numbers, ignored ones for the skipped kind, and refused ones for the exact message. The loops
 * use a fresh Record and error for each case and print the line with a failure, so that the case
 * can be found.
 */
#include "record.h"

#include <gtest/gtest.h>

namespace {

// An accepted line with the kind and the numbers it must yield, in field order.
struct Good {
  const char* line;
  RecordKind kind;
  std::vector<double> numbers;
};

TEST(ParseRecord, ReadsEveryDrawnKindWithItsNumbers) {
  // Besides the plain forms, the table covers a leading tab, exponents, each mark allowed after a
  // point number and a carriage return left at the end.
  const Good cases[] = {
      {" 1.5 -2 3e1 0.000000000001", RecordKind::line, {1.5, -2, 30, 1e-12}},
      {"\t1 2 3 4", RecordKind::line, {1, 2, 3, 4}},
      {"ci 4 0 4", RecordKind::circle, {4, 0, 4}},
      {"ci 4 0 4 88.5 271.5 1 -30", RecordKind::circle, {4, 0, 4, 88.5, 271.5, 1, -30}},
      {"pt 7 8", RecordKind::point, {7, 8}},
      {"sl 0 4 0 -4 10 -1", RecordKind::solid, {0, 4, 0, -4, 10, -1}},
      {"sl 0 4 0 -4 10 -1 10 1", RecordKind::solid, {0, 4, 0, -4, 10, -1, 10, 1}},
      {"sc 99 0 1 1 0 4.74 3.07 5", RecordKind::solid_arc, {99, 0, 1, 1, 0, 4.74, 3.07, 5}},
      {"hp1 3 4", RecordKind::reference, {3, 4}},
      {"hp2+ 3 4", RecordKind::reference, {3, 4}},
      {"hp2- -3 4", RecordKind::reference, {-3, 4}},
      {"hp1/ 3 4", RecordKind::reference, {3, 4}},
      {"hp12 3 4", RecordKind::reference, {3, 4}},
      {"ci 1 2 3\r", RecordKind::circle, {1, 2, 3}},
  };
  for (const Good& c : cases) {
    Record r;
    std::string error;
    // Ends the test on a refusal, since the kind and numbers would mean nothing; the checks after
    // it let the other cases run.
    ASSERT_TRUE(parse_record(c.line, r, error)) << c.line << ": " << error;
    EXPECT_EQ(r.kind, c.kind) << c.line;
    // Compared exactly: both sides are decimals converted to double with no arithmetic in between.
    EXPECT_EQ(r.numbers, c.numbers) << c.line;
  }
}

TEST(ParseRecord, ReferenceKeepsItsPointNumberAsLabel) {
  Record r;
  std::string error;
  // The minus belongs to neither the label nor the first coordinate.
  ASSERT_TRUE(parse_record("hp12- 1 2", r, error));
  EXPECT_EQ(r.label, "12");
}

TEST(ParseRecord, TellsLinePensFromSolidColours) {
  // One Record serves all the lines below, so the test also depends on parse_record resetting it.
  Record r;
  std::string error;
  // The blank after the number must not count as a second field.
  ASSERT_TRUE(parse_record("lc5 ", r, error));
  EXPECT_EQ(r.kind, RecordKind::line_colour);
  EXPECT_EQ(r.pen, 5);
  ASSERT_TRUE(parse_record("lc10 #ff8000", r, error));
  EXPECT_EQ(r.kind, RecordKind::solid_colour);
  EXPECT_EQ(r.rgb, 0xff8000u);
  // Without a "#" field, 10 is an ordinary pen number.
  ASSERT_TRUE(parse_record("lc10", r, error));
  EXPECT_EQ(r.kind, RecordKind::line_colour);
  EXPECT_EQ(r.pen, 10);
  // A red of 256 from penstroke spills into a seventh digit.
  ASSERT_TRUE(parse_record("lc10 #1000000", r, error));
  // Only the low three bytes are kept: 0x1000000 & 0xffffff is 0.
  EXPECT_EQ(r.rgb, 0u);
}

TEST(ParseRecord, SkipsWhatIsNotDrawn) {
  // The line of blanks begins like a line record but has no fields. "h#" and "he" share only their
  // first letter with "hp", "LC3" has the wrong case, and the bytes above 0x7f must do no harm in
  // a skipped line.
  const char* cases[] = {"",
                         "   ",
                         "# comment",
                         "lg0",
                         "ly1",
                         "lt1",
                         "pn1",
                         "cn0 2.5 3 0.5 2",
                         "cc1",
                         "bz",
                         "h# 2\x93\x5F\x82\xAA\x8B\xDF",
                         "he  \x97\x76 MAX=50000",
                         "LC3",
                         "ch 1 2 3 4 text",
                         "zz"};
  for (const char* line : cases) {
    Record r;
    std::string error;
    ASSERT_TRUE(parse_record(line, r, error)) << line << ": " << error;
    EXPECT_EQ(r.kind, RecordKind::skipped) << line;
  }
}

// A refused line with the complete message expected for it.
struct Bad {
  const char* line;
  const char* message;
};

TEST(ParseRecord, RefusesMissingExtraAndBrokenFields) {
  // Some cases reach a later check than their neighbours: the sc line ending in 5.5 has eight
  // valid numbers and fails only as a whole number, "4.0.1" stops converting at its second point,
  // and 99999999999 is too large for an int.
  const Bad cases[] = {
      {" 1 2 3", "line record needs 4 numbers, found 3"},
      {" 1 2 3 4 5", "line record needs 4 numbers, found 5"},
      {"ci 1 2", "ci record needs 3 or 7 numbers, found 2"},
      {"ci 1 2 3 0 90", "ci record needs 3 or 7 numbers, found 5"},
      {"pt 1", "pt record needs 2 numbers, found 1"},
      {"sl 1 2 3 4 5 6 7", "sl record needs 6 or 8 numbers, found 7"},
      {"sc 1 2 3 1 0 0 1", "sc record needs 8 numbers, found 7"},
      {"sc 1 2 3 1 0 0 1 5.5", "\"5.5\" is not a whole number"},
      {"hp1 3", "hp record needs 2 numbers, found 1"},
      {"hp 3 4", "hp record has no point number"},
      {"hpx 3 4", "hp record has no point number"},
      {" 1 2 3 4.0.1", "\"4.0.1\" is not a number"},
      {"pt 1 2x", "\"2x\" is not a number"},
      {"pt nan 2", "\"nan\" is not a number"},
      {"ci 1 2 inf", "\"inf\" is not a number"},
      {"lc", "lc record has no colour number"},
      {"lcx", "\"x\" is not a whole number"},
      {"lc99999999999", "\"99999999999\" is not a whole number"},
      {"lc10 #ff80zz", "\"#ff80zz\" is not a colour #rrggbb"},
      {"lc10 #", "\"#\" is not a colour #rrggbb"},
      {"lc10 #-12", "\"#-12\" is not a colour #rrggbb"},
      {"lc3 4", "lc record has more fields than a colour"},
      // Only pen 10 takes a colour of its own.
      {"lc3 #ff8000", "lc record has more fields than a colour"},
      {"lc100 #ff8000", "lc record has more fields than a colour"},
  };
  for (const Bad& c : cases) {
    Record r;
    std::string error;
    // Does not stop the loop, so one line wrongly accepted leaves the remaining cases to run.
    EXPECT_FALSE(parse_record(c.line, r, error)) << c.line;
    EXPECT_EQ(error, c.message) << c.line;
  }
}

}  // namespace
