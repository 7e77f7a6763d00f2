// -a draws every line element of the exchange file as the stroke a run
// without it draws between that line's two points. Held as a property of the
// program against itself: one -a run, one run without it, and one run per
// line with the line's points as reference points 1 and 2, on generated files.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/host_messages.h"
#include "support/program.h"
#include "support/reasons.h"
#include "support/run_case.h"
#include "support/worked_examples.h"

using penstroke::Failure;

namespace {

using Options = std::vector<std::string>;

// An exchange file together with what a reader of the format expects -a to
// draw from it: the four numbers of each line element that parses, in order.
struct Exchange {
  std::string text;
  std::vector<std::array<std::string, 4>> drawn;
  bool has_line_elements = false;
};

void add(Exchange& ex, const std::string& record) { ex.text += record + "\n"; }

void add_line(Exchange& ex, const std::array<std::string, 4>& n) {
  add(ex, " " + n[0] + " " + n[1] + " " + n[2] + " " + n[3]);
  ex.drawn.push_back(n);
  ex.has_line_elements = true;
}

// A line element with a field that does not parse: counted, never drawn.
void add_broken_line(Exchange& ex, const std::string& record) {
  add(ex, record);
  ex.has_line_elements = true;
}

// `text` without its first `n` lines.
std::string after_lines(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? "" : text.substr(at);
}

// Reference points 1 and 2 at the ends of a line element.
std::string points_of(const std::array<std::string, 4>& n) {
  return "hp1 " + n[0] + " " + n[1] + "\nhp2 " + n[2] + " " + n[3] + "\n";
}

std::string description(const Options& args) {
  std::string d;
  for (const std::string& a : args) d += a + " ";
  return d;
}

void expect_property(const Exchange& ex, const Options& options, int level) {
  Options args = options;
  if (level > 0) args.push_back("-t" + std::to_string(level));
  SCOPED_TRACE(description(args) + "on\n" + ex.text);
  Options with_a = args;
  with_a.push_back("-a");
  const Outcome all = run_for_result(ex.text, with_a, level > 0);
  const Outcome one = run_for_result(ex.text, args, level > 0);
  ASSERT_EQ(all.status, 0) << all.err;
  ASSERT_EQ(one.status, 0) << one.err;
  if (!ex.has_line_elements) {
    EXPECT_EQ(all.err, one.err);
    EXPECT_EQ(all.result, one.result);
    EXPECT_EQ(all.out, one.out);
    return;
  }
  const ResultParts a = framed_parts(all.result);
  const ResultParts o = framed_parts(one.result);
  EXPECT_EQ(a.head, o.head);
  // Below level 1 the head is the copied records alone, by their kinds.
  if (level != 1) {
    EXPECT_EQ(a.head, copied_records(native_text(ex.text)));
  }
  EXPECT_EQ(a.restore, o.restore);

  std::string strokes, traced;
  bool too_close = false;
  for (const auto& n : ex.drawn) {
    const Outcome line = run_for_result(ex.text + points_of(n), args, level > 0);
    ASSERT_EQ(line.status, 0) << line.err;
    const ResultParts p = framed_parts(line.result);
    EXPECT_EQ(p.head, o.head);
    EXPECT_EQ(p.restore, o.restore);
    strokes += p.strokes;
    too_close = too_close || p.too_close;
    // Level 2 starts with two lines about the whole run, then traces the stroke.
    traced += after_lines(line.out, 2);
  }
  EXPECT_EQ(a.strokes, strokes);
  EXPECT_EQ(a.too_close, too_close);
  // The user is warned once when any line's stroke was left out.
  EXPECT_EQ(all.err, too_close ? native_text(reason_line(Failure::none)) : "");
  if (level == 2) {
    EXPECT_EQ(all.out, one.out.substr(0, one.out.size() - after_lines(one.out, 2).size()) + traced);
  } else if (level == 3) {
    EXPECT_EQ(all.out, one.out);  // every line read and every point, nothing per stroke
  } else {
    EXPECT_EQ(all.out, "");
  }
}

// Every kind of line element among the host's other records: strokes in
// both directions, one of zero length, one too short for round tips of
// radius 4 and 1, a point that is not a number, and three records that are
// not line elements that parse.
Exchange sketch() {
  Exchange ex;
  add(ex, "# a sketch");
  add(ex, "lg0");
  add(ex, "ly2");
  add(ex, "lt1");
  add(ex, "lc5");
  add(ex, "# ");
  add_line(ex, {"0", "0", "100", "30"});
  add_line(ex, {"80.5", "-10", "-20", "40.25"});
  add(ex, "lc3");
  add_line(ex, {"10", "10", "10", "10"});
  add_line(ex, {"0", "0", "6", "0"});
  add_broken_line(ex, " 1 2 x 4");
  add_broken_line(ex, " 1 2 3");
  add(ex, "ci 5 5 2");
  add_line(ex, {"-1e1", "5", "20", "nan"});
  add(ex, "\t3 3 9 9");
  add(ex, "hp1 0 0");
  add(ex, "hp2 50 50");
  return ex;
}

const Options kColours = {"-r30", "-g120", "-b200"};

class Shape : public testing::TestWithParam<int> {};

TEST_P(Shape, EachLineIsTheStrokeOfItsOwnRun) {
  const Exchange ex = sketch();
  for (int kind = 1; kind <= 3; ++kind) {
    for (int level = 0; level <= 3; ++level) {
      Options options = kColours;
      options.push_back("-m" + std::to_string(GetParam()));
      options.push_back("-l" + std::to_string(kind));
      expect_property(ex, options, level);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllLines, Shape, testing::Values(1, 2, 3));

TEST(AllLines, EdgeCases) {
  Exchange none;
  add(none, "lc2");
  add(none, "hp1 0 0");
  add(none, "hp2 100 0");
  Exchange broken_only = none;
  add_broken_line(broken_only, " 1 2 3 x");
  add_broken_line(broken_only, " ");
  Exchange zero;
  add_line(zero, {"5", "5", "5", "5"});
  Exchange some_too_short;
  add_line(some_too_short, {"0", "0", "100", "0"});
  add_line(some_too_short, {"0", "0", "7.9", "0"});
  add_line(some_too_short, {"0", "0", "0", "-100"});
  add_line(some_too_short, {"3", "3", "3", "1"});
  Exchange unparsed_among_good;
  add_line(unparsed_among_good, {"0", "0", "100", "0"});
  add_broken_line(unparsed_among_good, " 0 0 100 zero");
  add_line(unparsed_among_good, {"0", "0", "-50", "50"});
  const Exchange cases[] = {none, broken_only, zero, some_too_short, unparsed_among_good};
  for (const Exchange& ex : cases) {
    for (const char* shape : {"-m1", "-m2", "-m3"}) expect_property(ex, {shape, "-l3"}, 0);
  }
}

std::string random_number(std::mt19937& random) {
  std::uniform_int_distribution<int> value(-2000, 2000), form(0, 9);
  const int v = value(random);
  switch (form(random)) {
    case 0:
      return std::to_string(v % 10);  // short strokes, some too short for their tips
    case 1:
      return std::to_string(v) + "e-2";
    default:
      return std::to_string(v / 10) + "." + std::to_string(std::abs(v % 10));
  }
}

// Line elements, broken ones, attribute and other records in random order.
Exchange random_exchange(std::mt19937& random) {
  Exchange ex;
  std::uniform_int_distribution<int> kind(0, 9), count(0, 12), small(0, 30);
  const int records = count(random);
  for (int i = 0; i < records; ++i) {
    const int k = kind(random);
    if (k < 5) {
      const std::string x = random_number(random), y = random_number(random);
      // A repeated point now and then: a stroke of zero length.
      const bool same = kind(random) == 0;
      add_line(ex, {x, y, same ? x : random_number(random), same ? y : random_number(random)});
    } else if (k == 5) {
      add_broken_line(ex, " " + random_number(random) + " " + random_number(random) + " -");
    } else if (k == 6) {
      add(ex, "lc" + std::to_string(small(random)));
    } else if (k == 7) {
      add(ex, kind(random) < 5 ? "# " : "# note " + std::to_string(small(random)));
    } else if (k == 8) {
      add(ex, "hp" + std::to_string(1 + small(random) % 2) + " " + random_number(random) + " " +
                  random_number(random));
    } else {
      add(ex, kind(random) < 5 ? "ly" + std::to_string(small(random)) : "ci 1 2 3");
    }
  }
  return ex;
}

Options random_options(std::mt19937& random) {
  std::uniform_int_distribution<int> mode(0, 4), output(0, 3), radius(0, 80), colour(0, 300);
  return {"-m" + std::to_string(mode(random)),   "-l" + std::to_string(output(random)),
          "-s" + std::to_string(radius(random)), "-e" + std::to_string(radius(random)),
          "-r" + std::to_string(colour(random)), "-g" + std::to_string(colour(random)),
          "-b" + std::to_string(colour(random))};
}

TEST(AllLines, RandomFiles) {
  // Fewer under Wine, where every run costs a process of its own.
  const int files = testing_windows_build() ? 12 : 40;
  std::mt19937 random(14);
  for (int i = 0; i < files; ++i) {
    const Exchange ex = random_exchange(random);
    const Options options = random_options(random);
    expect_property(ex, options, std::uniform_int_distribution<int>(0, 3)(random));
  }
}

// Anchored to a stroke worked out by hand, not to the program itself: each
// line element draws it, and the reference points then draw nothing.
TEST(AllLines, TheWorkedStrokeAlongEachLine) {
  const std::string host = "lc5\n 0 0 100 0\nhp1 5 5\nhp2 6 6\n 0 0 100 0\n";
  const Outcome all = run_for_result(host, {"-m2", "-l3", "-b255", "-a"}, false);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.result, native_text("lc5\n# \n" + kRoundStrokeBlue + kRoundStrokeBlue +
                                    "# \nlg14\nly14\nlt20\nlc5\n"));
}

// A file at the size limit may be all line elements; a line more is refused
// with -a as without it.
TEST(AllLines, FiftyThousandLines) {
  const std::array<std::string, 4> lines[] = {
      {"0", "0", "100", "30"}, {"0", "0", "5", "0"}, {"-3.5", "7", "12", "-40"}};
  Exchange full;
  const unsigned line_count = 49998;
  for (unsigned i = 0; i < line_count; ++i) add_line(full, lines[i % 3]);
  add(full, "hp1 0 0");
  add(full, "hp2 9 9");
  const Options options = {"-m2", "-l1"};
  Options with_a = options;
  with_a.push_back("-a");
  const Outcome all = run_for_result(full.text, with_a, false);
  ASSERT_EQ(all.status, 0) << all.err;
  std::string each[3];
  bool too_close = false;
  for (int i = 0; i < 3; ++i) {
    const ResultParts p = framed_parts(run_for_result(points_of(lines[i]), options, false).result);
    each[i] = p.strokes;
    too_close = too_close || p.too_close;
  }
  std::string strokes;
  for (unsigned i = 0; i < line_count; ++i) strokes += each[i % 3];
  const ResultParts a = framed_parts(all.result);
  EXPECT_TRUE(a.strokes == strokes) << "the strokes of 49998 lines differ";
  EXPECT_TRUE(too_close);
  EXPECT_EQ(a.too_close, too_close);

  const std::string over = full.text + " 1 1 2 2\n";
  const Outcome refused = run_for_result(over, {"-m2", "-a"}, true);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.result, native_text(kOverflowRecord));
}

}  // namespace
