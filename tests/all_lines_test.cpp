// -a draws every line element of the exchange file as the stroke a run
// without it draws between that line's two points, in the attribute state
// the line stood in, and keeps where it stood every record it does not draw.
// Held as a property of the program against itself: one -a run, one run
// without it, and one run per line with the line's points as reference
// points 1 and 2 and its attribute records, on generated files.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/host_messages.h"
#include "support/host_reading.h"
#include "support/program.h"
#include "support/reasons.h"
#include "support/run_case.h"
#include "support/worked_examples.h"

using penstroke::Failure;

namespace {

using Options = std::vector<std::string>;

// An exchange file, and whether it holds line elements.
struct Exchange {
  std::string text;
  bool has_line_elements = false;
};

void add(Exchange& ex, const std::string& record) { ex.text += record + "\n"; }

void add_line(Exchange& ex, const std::array<std::string, 4>& n) {
  add(ex, " " + n[0] + " " + n[1] + " " + n[2] + " " + n[3]);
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

std::vector<std::string> records_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t nl = text.find('\n', from);
    const std::size_t to = nl == std::string::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(from, to - from));
    from = to;
  }
  return lines;
}

// The last of the options that start with `flag`, as a number; `otherwise`
// when there is none.
int option(const Options& args, const std::string& flag, int otherwise) {
  for (const std::string& a : args) {
    if (a.compare(0, flag.size(), flag) == 0) otherwise = std::atoi(a.c_str() + flag.size());
  }
  return otherwise;
}

// A line element that -a strokes: its numbers, its record, and the records
// that put a file into its attribute state: of each attribute, the last
// record before it, or else the file's first (which declares the state the
// host was in before it).
struct Candidate {
  std::array<std::string, 4> n;
  std::array<double, 4> v;
  std::string record;
  std::string state_records;
  HostState state;
};

std::string state_records_at(const std::vector<std::string>& lines, std::size_t at) {
  std::string records;
  for (const char* head : {"lg", "ly", "lt", "lc", "pn"}) {
    std::string last, first;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A record whose number does not parse sets nothing.
      const std::string record = lines[i].back() == '\n' ? lines[i] : lines[i] + "\n";
      const bool sets = record.compare(0, 2, head) == 0 &&
                        read_as_host(record + "#\n").back().state != HostState{};
      if (!sets) continue;
      if (first.empty()) first = lines[i];
      if (i < at) last = lines[i];
    }
    const std::string chosen = last.empty() ? first : last;
    if (!chosen.empty()) records += chosen.back() == '\n' ? chosen : chosen + "\n";
  }
  return records;
}

// What -a makes of `text`, by the record kinds users are told about: the
// records it keeps where they stand (as selection_head), the lines it
// strokes, and whether one was too short for round tips.
struct AllLinesModel {
  std::string head;
  std::vector<Candidate> candidates;
  bool too_close = false;
};

AllLinesModel model_of(const std::string& text, int Mode, double r0, double r1) {
  AllLinesModel m;
  const std::vector<std::string> lines = records_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string whole = line.back() == '\n' ? line : line + "\n";
    if (line[0] == 'h') continue;
    if (line.compare(0, 2, "bz") == 0) {
      m.head += "bz\n";
      continue;
    }
    if (line[0] != ' ') {
      m.head += whole;
      continue;
    }
    Candidate c;
    const LineFate fate = line_fate(line, false, Mode, r0, r1, c.v);
    if (fate != LineFate::stroke) {
      m.head += whole;
      m.too_close = m.too_close || fate == LineFate::too_short;
      continue;
    }
    std::istringstream fields(line);
    for (std::string& n : c.n) fields >> n;
    c.record = whole;
    c.state_records = state_records_at(lines, i);
    c.state = read_as_host(c.state_records + "#\n").back().state;
    bool copy = false;
    for (const Candidate& o : m.candidates) {
      const bool same = o.v == c.v || (o.v[0] == c.v[2] && o.v[1] == c.v[3] && o.v[2] == c.v[0] &&
                                       o.v[3] == c.v[1]);
      copy = copy || (same && o.state == c.state);
    }
    if (!copy) m.candidates.push_back(c);
  }
  return m;
}

// `text` without the level-1 trace of each line element, and that trace alone.
std::string without_line_traces(const std::string& text, bool traces) {
  std::string kept;
  for (const std::string& line : records_of(text)) {
    if ((line.compare(0, 10, "#    ILINE") == 0) == traces) kept += line;
  }
  return kept;
}

// A stroke's own colour records, the solid colour and "lc%d " before its
// lines, rather than a record that puts the host into a state.
bool stroke_colour_record(const std::string& r) {
  if (r.compare(0, 6, "lc10 #") == 0) return true;
  return r.compare(0, 2, "lc") == 0 && r[r.find_first_not_of("lc-0123456789")] == ' ';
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
  const int Mode = option(args, "-m", 1);
  const AllLinesModel m =
      model_of(ex.text, Mode, option(args, "-s", 40) / 10.0, option(args, "-e", 10) / 10.0);
  const ResultParts a = framed_parts(all.result);
  const ResultParts o = framed_parts(one.result);
  // The copied records and those -a does not draw, where they stand; the
  // traces of line elements at level 1 as without -a.
  EXPECT_EQ(without_line_traces(a.head, false), native_text(m.head));
  EXPECT_EQ(without_line_traces(a.head, true), without_line_traces(o.head, true));
  EXPECT_EQ(a.restore, o.restore);
  if (!ex.has_line_elements) {
    EXPECT_EQ(all.err, one.err);
    EXPECT_EQ(a.strokes, o.strokes);
    EXPECT_EQ(a.too_close, o.too_close);
    EXPECT_EQ(all.out, one.out);
    return;
  }

  // The strokes section, record by record as the host reads it: each line's
  // stroke as its own run draws it, after the records that put the host into
  // the line's state; then the lines that drew nothing, as written.
  const std::vector<HostRecord> result = read_as_host(all.result);
  std::size_t at = read_as_host(a.head).size() + 1;
  const std::size_t end = at + read_as_host(a.strokes).size();
  const auto skip_attributes = [&] {
    for (;
         at < end && is_attribute_record(result[at].text) && !stroke_colour_record(result[at].text);
         ++at) {
      EXPECT_TRUE(result[at].attribute)
          << "an attribute record that changes nothing: " << result[at].text;
    }
  };
  std::string traced;
  std::vector<const Candidate*> undrawn;
  bool too_close = m.too_close;
  for (const Candidate& c : m.candidates) {
    SCOPED_TRACE(c.record);
    const Outcome line = run_for_result(c.state_records + points_of(c.n), args, level > 0);
    ASSERT_EQ(line.status, 0) << line.err;
    const ResultParts p = framed_parts(line.result);
    too_close = too_close || p.too_close;
    traced += after_lines(line.out, 2);
    const std::vector<HostRecord> stroke = read_as_host(p.strokes);
    bool draws = false;
    for (const HostRecord& r : stroke) draws = draws || stroke_colour_record(r.text);
    if (draws) {
      skip_attributes();
      HostState here = at < end ? result[at].state : HostState{};
      HostState wanted = c.state;
      // The stroke's own records set its line colour.
      here.value[kHostColour] = wanted.value[kHostColour];
      here.set = (here.set & ~(1u << kHostColour)) | (wanted.set & (1u << kHostColour));
      EXPECT_EQ(described(here), described(wanted));
    } else {
      undrawn.push_back(&c);
    }
    for (const HostRecord& r : stroke) {
      ASSERT_LT(at, end);
      EXPECT_EQ(result[at].text, r.text);
      ++at;
    }
  }
  for (const Candidate* c : undrawn) {
    skip_attributes();
    ASSERT_LT(at, end);
    EXPECT_EQ(result[at].text, native_text(c->record));
    EXPECT_EQ(described(result[at].state), described(c->state));
    ++at;
  }
  EXPECT_EQ(at, end) << "records after the strokes";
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
// radius 4 and 1, a point that is not a number, three records that are not
// line elements that parse; a second layer, where a pen is set for the first
// time, holds copies of two lines of the first (stroked there too) and a copy
// of one of its own (stroked once); then the first layer again.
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
  add(ex, "ci 5 5 0");  // a curve that cannot be drawn: kept where it stands
  add_line(ex, {"-1e1", "5", "20", "nan"});
  add(ex, "\t3 3 9 9");
  add(ex, "ly1a");
  add(ex, "pn3");
  add_line(ex, {"-20", "40.25", "80.5", "-10"});
  add_line(ex, {"0", "0", "100", "30"});
  add_line(ex, {"100", "30", "0", "0"});
  add(ex, "pt 3 4");
  add(ex, "ly2");
  add_line(ex, {"50", "50", "60", "70"});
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
      const char* heads[] = {"lc", "lc", "lt", "pn", "lg"};
      add(ex, heads[small(random) % 5] + std::to_string(small(random)));
    } else if (k == 7) {
      add(ex, kind(random) < 5 ? "# " : "# note " + std::to_string(small(random)));
    } else if (k == 8) {
      add(ex, "hp" + std::to_string(1 + small(random) % 2) + " " + random_number(random) + " " +
                  random_number(random));
    } else {
      // A curve of radius 0 stays where it stands, as a record of another
      // kind does (the curves -a draws: curve_test, curve_geometry_test).
      add(ex, kind(random) < 5 ? "ly" + std::to_string(small(random)) : "ci 1 2 0");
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

// Anchored to a stroke worked out by hand, not to the program itself: the
// line element draws it, its second copy is the same line, and the
// reference points then draw nothing.
TEST(AllLines, TheWorkedStrokeAlongEachLine) {
  const std::string host = "lc5\n 0 0 100 0\nhp1 5 5\nhp2 6 6\n 0 0 100 0\n";
  const Outcome all = run_for_result(host, {"-m2", "-l3", "-b255", "-a"}, false);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.result,
            native_text("lc5\n# \n" + kRoundStrokeBlue + "# \nlg14\nly14\nlt20\nlc5\n"));
}

// A file at the size limit may be all line elements; a line more is refused
// with -a as without it. The lines too short for their tips stay where they
// stand; the strokes of the rest are those of the same lines in ten files.
TEST(AllLines, FiftyThousandLines) {
  const std::array<std::string, 4> lines[] = {
      {"0", "0", "100", "30"}, {"0", "0", "5", "0"}, {"-3.5", "7", "12", "-40"}};
  const unsigned line_count = 49998, parts = 10;
  Exchange full, part[parts];
  std::string too_short;
  for (unsigned i = 0; i < line_count; ++i) {
    // Moved along by whole units: every line is one of its own.
    const std::array<std::string, 4>& l = lines[i % 3];
    const std::array<std::string, 4> line = {std::to_string(std::stod(l[0]) + i), l[1],
                                             std::to_string(std::stod(l[2]) + i), l[3]};
    add_line(full, line);
    add_line(part[i * parts / line_count], line);
    if (i % 3 == 1) too_short += full.text.substr(full.text.rfind('\n', full.text.size() - 2) + 1);
  }
  const Options options = {"-m2", "-l1"};
  Options with_a = options;
  with_a.push_back("-a");
  std::string strokes;
  for (const Exchange& p : part) {
    const Outcome o = run_for_result(p.text, with_a, false);
    ASSERT_EQ(o.status, 0) << o.err;
    strokes += framed_parts(o.result).strokes;
  }
  add(full, "hp1 0 0");
  add(full, "hp2 9 9");
  const Outcome all = run_for_result(full.text, with_a, false);
  ASSERT_EQ(all.status, 0) << all.err;
  const ResultParts a = framed_parts(all.result);
  EXPECT_TRUE(a.strokes == strokes) << "the strokes of 49998 lines differ";
  EXPECT_TRUE(a.head == native_text(too_short)) << "the lines too short are not where they stood";
  EXPECT_TRUE(a.too_close);

  const std::string over = full.text + " 1 1 2 2\n";
  const Outcome refused = run_for_result(over, {"-m2", "-a"}, true);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.result, native_text(kOverflowRecord));
}

}  // namespace
