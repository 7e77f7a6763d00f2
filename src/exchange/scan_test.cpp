#include "exchange/scan.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/selection.h"
#include "exchange/size_limit.h"
#include "support/capture.h"
#include "support/captured_records.h"

namespace penstroke {

namespace {

struct Scanned {
  std::string copied;  // what reached the work file
  std::string traced;  // what reached standard output
  ScanState st;
  ScanResult result;
};

// `gathered`, when not null, receives the selection.
Scanned scan(const std::string& input, int level = 0, Selection* gathered = nullptr) {
  Scanned s;
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  s.traced = captured([&](FILE* trace_out) {
    s.copied = captured_records([&](RecordSink& out) {
      s.result = JW_PATTERN(in, out, Trace{level, trace_out}, s.st, 7, gathered);
    });
  });
  std::fclose(in);
  return s;
}

TEST(Scan, CopiesCommentAttributeAndTextRecordsOnly) {
  const std::string input =
      "# host comment\n"
      "lg1\nly2\nlt3\nlc4\nlw7\n"
      "pn1\npt 1 2\n"
      "cn1\ncc2\nch 0 0 1 0 \"abc\n"
      " 0 0 10 10\n"
      "ci 0 0 5\n"
      "hp1 0 0\nhq\n"
      "bz 1 2\nbx\n"
      "zz\nLC3\nx\n";
  const Scanned s = scan(input);
  EXPECT_EQ(s.copied,
            "# host comment\n"
            "lg1\nly2\nlt3\nlc4\nlw7\n"
            "pn1\n"
            "cn1\ncc2\n"
            "bz\n");
  EXPECT_EQ(s.result.end, ScanEnd::complete);
  EXPECT_EQ(s.result.jd_xmax, 20u);
  EXPECT_EQ(s.st.COLORi, 4);  // LC3 is not a colour record
}

TEST(Scan, FirstSeenRule) {
  struct Case {
    const char* input;
    int ScanState::*field;
    int expected;
  } cases[] = {
      {"lc3\nlc6\n", &ScanState::COLORi, 3}, {"lc20\nlc6\n", &ScanState::COLORi, 6},
      {"lc\nlc6\n", &ScanState::COLORi, 1},  // the initial current value
      {"lcx\n", &ScanState::COLOR, 1},       {"lg1f\n", &ScanState::GROUPi, 0x1f},
      {"ly 0xA\n", &ScanState::LAYERi, 10},  {"lt-2\n", &ScanState::TYPEi, -2},
      {"pnb\n", &ScanState::TENSi, 11},      {"lt99999999999\n", &ScanState::TYPEi, 2147483647},
      {"", &ScanState::COLORi, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(scan(c.input).st.*c.field, c.expected);
  }
}

TEST(Scan, TextRecords) {
  const Scanned free_size = scan("cn0 2.5 3 0.5 2\ncn4\n");
  EXPECT_EQ(free_size.st.MOJISi, 0);
  EXPECT_EQ(free_size.st.MOJIWi, 2.5);
  EXPECT_EQ(free_size.st.MOJIHi, 3.0);
  EXPECT_EQ(free_size.st.MOJIDi, 0.5);
  EXPECT_EQ(free_size.st.MOJICi, 2);
  EXPECT_EQ(free_size.st.MOJIS, 4);
  EXPECT_EQ(free_size.copied, "cn0 2.5 3 0.5 2\ncn4\n");

  const Scanned kind = scan("cn\"x\ncn3\ncn0 1 1 1 1\n");
  EXPECT_EQ(kind.st.MOJISi, 3);
  EXPECT_EQ(kind.st.MOJIWi, -20.0);  // the free size came after the kind
  EXPECT_EQ(kind.st.MOJI_W, 1.0);
}

TEST(Scan, ReferencePointForms) {
  struct Case {
    const char* input;
    double x1, y1, x2, y2;
    const char* traced;  // the level-3 point lines
  } cases[] = {
      {"hp1 3 4\n", 3, 4, 0, 0, "####  hp1   3.00 4.00 \n"},
      {"hp1+ 3 4\n", 3, 4, 0, 0, ""},
      {"hp1/ 3 4\n", 3, 4, 0, 0, "####  hp1/  3.00 4.00 \n"},
      {"hp2- 7 8\n", 0, 0, 7, 8, "####  hp2-  7.00 8.00 \n"},
      {"hp10 5 5\n", 0, 0, 0, 0, ""},
      {"hp1x 5 5\n", 0, 0, 0, 0, ""},
      {"hp1 1 2\nhp1 5\n", 5, 2, 0, 0, "####  hp1   1.00 2.00 \n####  hp1   5.00 2.00 \n"},
      {"hp2 -1.5e1 +2\n", 0, 0, -15, 2, "####  hp2   -15.00 2.00 \n"},
      // Other numbers are traced but never reach points 1 and 2.
      {"hp3 9 9\n", 0, 0, 0, 0, "####  hp3   9.00 9.00 \n"},
      {"hp\t 123 4 5\nhp\t-7 1 2\n", 0, 0, 0, 0,
       "####  hp123   123.00 4.00 \n####  hp-7-  7.00 1.00 \n"},
      // A number that does not parse keeps the last one read.
      {"hp2 1 1\nhpx 6 6\n", 0, 0, 6, 6, "####  hp2   1.00 1.00 \n####  hp2   6.00 6.00 \n"},
      {"hp1 1 1\nhp- 6 6\n", 6, 6, 0, 0, "####  hp1   1.00 1.00 \n####  hp1   6.00 6.00 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Scanned s = scan(c.input, 3);
    EXPECT_EQ(s.st.PX[1], c.x1);
    EXPECT_EQ(s.st.PY[1], c.y1);
    EXPECT_EQ(s.st.PX[2], c.x2);
    EXPECT_EQ(s.st.PY[2], c.y2);
    EXPECT_EQ(s.copied, "");
    std::string points;
    for (std::size_t at = 0; (at = s.traced.find("####", at)) != std::string::npos;) {
      const auto nl = s.traced.find('\n', at);
      points += s.traced.substr(at, nl + 1 - at);
      at = nl;
    }
    EXPECT_EQ(points, c.traced);
  }
}

TEST(Scan, LevelThreeShowsEveryLineWithItsNumber) {
  const Scanned s = scan("# a\nzz", 3);
  EXPECT_EQ(s.traced,
            "## jd_limit=50000  jd_x=0/7\n## buf=# a\n"
            "## jd_limit=50000  jd_x=1/7\n## buf=zz\n");
}

TEST(Scan, LineElementIsTracedAtLevelOne) {
  const Scanned s = scan(" 1 2 3 4\n lc3\n", 1);
  EXPECT_EQ(
      s.copied,
      "#    ILINE(x1y1,x2y2)= 1.000000000000 2.000000000000 3.000000000000 4.000000000000 \n"
      "#    ILINE(x1y1,x2y2)= 1.000000000000 2.000000000000 3.000000000000 4.000000000000 \n");
  EXPECT_EQ(scan(" 1 2 3 4\n").copied, "");
}

Selection selection_for(bool chains, int Mode = 2, double r0 = 4, double r1 = 1) {
  Selection s;
  s.rules = {chains, Mode, r0, r1};
  return s;
}

// For -a each line element that may be drawn is gathered with the four
// numbers it starts with and its record as read; one that cannot give all
// four stays where it stands, and so does every record of a kind that is
// not drawn.
TEST(Scan, GathersTheLineElementsThatParse) {
  const std::string input =
      " 1 2 3 4\n"
      " lc3\n"
      "lc7\n"
      " 5 6 7\n"
      "\t8 9 1 2\n"
      " -1.5e1 +2 .5 1e1 extra\n"
      " \n"
      " 1 2 3 4";
  Selection lines = selection_for(false, 1);
  EXPECT_EQ(scan(input, 0, &lines).copied, " lc3\nlc7\n 5 6 7\n\t8 9 1 2\n \n");
  ASSERT_EQ(size_of(lines), 3u);
  const double expected[3][4] = {{1, 2, 3, 4}, {-15, 2, 0.5, 10}, {1, 2, 3, 4}};
  const char* records[3] = {" 1 2 3 4\n", " -1.5e1 +2 .5 1e1 extra\n", " 1 2 3 4"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const StrokeEnds& e = lines.ends[i];
    EXPECT_EQ(lines.kind[i], ElementKind::line);
    EXPECT_EQ(e.p1.x, expected[i][0]);
    EXPECT_EQ(e.p1.y, expected[i][1]);
    EXPECT_EQ(e.p2.x, expected[i][2]);
    EXPECT_EQ(e.p2.y, expected[i][3]);
    EXPECT_EQ(record_of(lines, i), records[i]);
  }
  EXPECT_EQ(lines.line_records, 6u);
}

// What stays where it stood with a selection, by record, under -a with
// round tips of radius 4 and 1 and under -c; the rest is gathered (line
// elements that may be drawn) or consumed (the host's "h" records).
TEST(Scan, WhatASelectionKeepsInPlace) {
  const struct {
    std::string record;
    bool kept_a, kept_c;  // written where it stands, under -a and under -c
  } cases[] = {
      {" 0 0 100 0\n", false, false},
      {" 0 0 8 0\n", true, false},  // 2 r0 is its length: too short for -a's tips
      {" 0 0 8.01 0\n", false, false},
      {" 0 0 0 -2\n", true, false},  // too short for the end tip
      {" 5 5 5 5\n", true, true},    // no length
      {" -0 0 0 0\n", true, true},
      {" 1 2 inf 4\n", true, true},
      {" nan 2 3 4\n", true, true},
      {" 1e15 0 -1e15 0\n", false, false},  // the drawn limit itself
      {" 1.0000000000000002e15 0 0 0\n", true, true},
      {" 1 2 x 4\n", true, true},
      // A curve is drawn, narrower than its stroke too (its inner side cut
      // off); one too short for its tips, or that cannot be drawn, stays.
      // Under -c an open one is a chain's member, judged with its chain.
      {"ci 5 5 20\n", false, false},
      {"ci 5 5 20 0 90 0.5 30\n", false, false},
      {"ci 5 5 2\n", false, false},
      {"ci 5 5 1\n", true, true},  // 6.28 round, under twice the start radius: a loop too short
      {"ci 5 5 5 0 90 1 0\n", true, false},  // 7.85 long: too short for its tips alone
      {"ci 5 5 20 0 90 0 0\n", true, true},
      {"ci 5 5 20 0 90 1\n", true, true},
      {"pt 1 2\n", true, true},
      {"ch 0 0 1 0 \"text\n", true, true},
      {"sl 0 0 1 0 1 1\n", true, true},
      {"sc 0 0 1 1 0 0 1 5\n", true, true},
      {"zz 1 2\n", true, true},
      {"bx\n", true, true},
      {"\t3 3 9 9\n", true, true},
      {"\n", true, true},
      {"hp1 0 0\n", false, false},
      {"hq\n", false, false},
      {"h# message\n", false, false},
  };
  for (const auto& c : cases) {
    for (const bool chains : {false, true}) {
      SCOPED_TRACE(c.record + (chains ? " -c" : " -a"));
      Selection sel = selection_for(chains);
      const Scanned s = scan(c.record, 0, &sel);
      const bool kept = chains ? c.kept_c : c.kept_a;
      EXPECT_EQ(s.copied, kept ? c.record : "");
      const bool line = c.record[0] == ' ', curve = c.record.compare(0, 3, "ci ") == 0;
      EXPECT_EQ(size_of(sel), (line || curve) && !kept ? 1u : 0u);
      EXPECT_EQ(sel.line_records, line ? 1u : 0u);
      // Only -a knows a line's or an arc's tips do not fit before the
      // strokes: under -c either may be one member of a longer chain. A
      // whole curve is a chain of its own under both.
      const bool too_short = c.record == " 0 0 8 0\n" || c.record == " 0 0 0 -2\n" ||
                             c.record == "ci 5 5 5 0 90 1 0\n";
      EXPECT_EQ(sel.too_close, (too_short && !chains) || c.record == "ci 5 5 1\n");
    }
  }
  // Square ends have no tips to fit: the lines too short for round ones are drawn.
  for (const char* record : {" 0 0 8 0\n", " 0 0 0 -2\n"}) {
    Selection square = selection_for(false, 1);
    EXPECT_EQ(scan(record, 0, &square).copied, "");
    EXPECT_EQ(size_of(square), 1u);
    EXPECT_FALSE(square.too_close);
  }
  // A shape that draws no outline (0 and below, 4 and above) strokes no
  // line: every line stays where it stands; the shapes 1 to 3 gather it.
  for (const int Mode : {-1, 0, 1, 3, 4, 7}) {
    for (const bool chains : {false, true}) {
      SCOPED_TRACE(testing::Message() << "-m" << Mode << (chains ? " -c" : " -a"));
      Selection lines = selection_for(chains, Mode);
      const bool draws = Mode >= 1 && Mode <= 3;
      EXPECT_EQ(scan(" 0 0 100 0\n", 0, &lines).copied, draws ? "" : " 0 0 100 0\n");
      EXPECT_EQ(size_of(lines), draws ? 1u : 0u);
    }
  }
  // "bz" is written back alone, with a selection as without.
  Selection sel = selection_for(false);
  EXPECT_EQ(scan("bz 1 2\n", 0, &sel).copied, "bz\n");
}

AttributeState state(std::initializer_list<std::pair<Attribute, int>> values) {
  AttributeState s;
  for (const auto& [a, v] : values) set_attribute(s, a, v);
  return s;
}

// Each element stands in the state the records before it set; one before an
// attribute's first record in the state that record declares; an attribute
// the file never sets stays the host's own. A record without its number
// changes nothing.
TEST(Scan, EachElementStandsInItsAttributeState) {
  const std::string input =
      " 0 0 10 0\n"
      "lg2\nly1a\nlt3\nlc5\n"
      " 0 0 20 0\n"
      "lc\nlcx\n"
      " 0 0 30 0\n"
      "ly7\nlc10 #ff0000\n"
      " 0 0 40 0\n"
      "ly1a\nlc5\n"
      " 0 0 50 0\n"
      "ly-1\n";
  Selection sel = selection_for(false, 1);
  scan(input, 0, &sel);
  ASSERT_EQ(size_of(sel), 5u);
  const AttributeState first = state({{kGroup, 2}, {kLayer, 0x1a}, {kType, 3}, {kColour, 5}});
  const AttributeState later = state({{kGroup, 2}, {kLayer, 7}, {kType, 3}, {kColour, 10}});
  const AttributeState expected[] = {first, first, first, later, first};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(sel.states[sel.state[i]], expected[i]) << i;
  }
  EXPECT_EQ(sel.states.size(), 2u);
  EXPECT_EQ(sel.current, state({{kGroup, 2}, {kLayer, -1}, {kType, 3}, {kColour, 5}}));
  EXPECT_EQ(sel.current.set & bit(kPen), 0u);
}

TEST(Scan, LongLinesAreCopiedWholeButCountedInPieces) {
  // A tail that looks like a reference point must stay part of its comment.
  const std::string comment = "#" + std::string(300, 'c') + "hp1 5 5 " + std::string(300, 'c');
  const Scanned s = scan(comment + "\n");
  EXPECT_EQ(s.copied, comment + "\n");
  EXPECT_EQ(s.st.PX[1], 0.0);
  EXPECT_EQ(s.result.jd_xmax, 3u);  // 611 characters with the line end: 254 + 254 + 103

  const struct {
    std::size_t before_line_end;
    unsigned pieces;
  } lengths[] = {{252, 1}, {253, 1}, {254, 2}, {507, 2}, {508, 3}};
  for (const auto& l : lengths) {
    SCOPED_TRACE(l.before_line_end);
    EXPECT_EQ(scan("#" + std::string(l.before_line_end - 1, 'x') + "\n").result.jd_xmax, l.pieces);
  }
}

TEST(Scan, NulBytesAndAMissingLastLineEnd) {
  const std::string with_nul("# a\0b\n", 6);
  EXPECT_EQ(scan(with_nul).copied, with_nul);
  EXPECT_EQ(scan("# last").copied, "# last\n");
  EXPECT_EQ(scan("l").copied, "l\n");
  // A field stops at a NUL, as in a C string; the number after it is not read.
  EXPECT_EQ(scan(std::string("lc\0 5\n", 6)).st.COLORi, 1);
}

TEST(Scan, OverflowStopsAtTheLimit) {
  std::string at_limit;
  for (unsigned i = 0; i < kMaxLines; ++i) at_limit += "#\n";
  EXPECT_EQ(scan(at_limit).result.end, ScanEnd::complete);
  EXPECT_EQ(scan(at_limit).result.jd_xmax, kMaxLines);
  const Scanned over = scan(at_limit + "#\n");
  EXPECT_EQ(over.result.end, ScanEnd::overflow);
  EXPECT_EQ(over.result.jd_xmax, kMaxLines + 1);
}

TEST(Scan, CountLinesRewindsForTheScan) {
  std::FILE* in = std::tmpfile();
  std::fputs("#1\n#2\n#3", in);
  std::rewind(in);
  unsigned n = 0;
  ASSERT_TRUE(count_lines(in, n));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::fgetc(in), '#');
  std::fclose(in);
}

// The count before a level-3 scan is in reads of 254 characters, as the
// limit counts: a file of short lines but one long one can be over it.
TEST(Scan, CountLinesCountsReads) {
  const struct {
    std::string text;
    unsigned reads;
  } cases[] = {
      {"#" + std::string(252, 'x') + "\n#2\n", 2},
      {"#" + std::string(253, 'x') + "\n#2\n", 3},
      {"#" + std::string(600, 'x'), 3},
      {std::string(kMaxLines - 1, '\n') + std::string(254, '#') + "\n", kMaxLines + 1},
  };
  for (const auto& c : cases) {
    std::FILE* in = std::tmpfile();
    std::fwrite(c.text.data(), 1, c.text.size(), in);
    std::rewind(in);
    unsigned n = 0;
    EXPECT_TRUE(count_lines(in, n));
    EXPECT_EQ(n, c.reads) << c.text.size() << " bytes";
    std::fclose(in);
  }
}

}  // namespace

}  // namespace penstroke
