// -a and -c on a selection out of a finished drawing: lines on three layers
// in three colours, two line types and two pens, with arcs, circles, a
// point, a text, solids, a record of a kind the program does not know, and
// lines that cannot be drawn. The result is read as the host reads it
// (support/host_reading): each stroke must lie in its element's attribute
// state, each element that is not stroked must be there as the host wrote
// it, in the state it stood in, and -c must not join lines of two states.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_messages.h"
#include "support/host_reading.h"
#include "support/program.h"
#include "support/reasons.h"
#include "support/run_case.h"

namespace {

// What becomes of a record of the selection.
enum Role {
  copied,     // a comment, attribute or text-attribute record, copied as always
  kept,       // not drawn: stays where it stands
  dropped,    // a reference point: consumed
  stroked,    // a line that is drawn
  too_short,  // a line too short for round tips (of radius 4): drawn with square ends only
  repeat,     // a second copy of a line in the same state: stroked once, not kept
  curve,      // an arc or circle that is drawn: a stroke of its own
};

struct Rec {
  const char* text;
  Role role;
};

// The selection, in file order. Layer 1 is red (2), layer 5 magenta (6) in
// line type 2, layer 2 green (3) with pen 3.
const Rec kSelection[] = {
    {"# a selection on three layers", copied},
    {"lg0", copied},
    {"ly1", copied},
    {"lt1", copied},
    {"lc2", copied},
    {"pn1", copied},
    {" 0 0 0 60", stroked},
    {" 0 60 40 60", stroked},
    {"ci 20 30 8", curve},
    {"ci 20 30 12 0 90 1 0", curve},
    {"ly5", copied},
    {"lt2", copied},
    {"lc6", copied},
    // From where layer 1's path ends: a node of two states.
    {" 40 60 80 60", stroked},
    {" 80 60 80 0", stroked},
    {" 80 0 80 60", repeat},
    {"pt 60 30", kept},
    {"cn1", copied},
    {"ch 50 20 1 0 \"text", kept},
    {" 1 2 x 4", kept},
    {" 0 0 inf 5", kept},
    // Past the drawn limit, from the end of layer 5's path: kept apart.
    {" 80 0 2e15 0", kept},
    {"zz 1 2 3", kept},
    {"ly2", copied},
    {"lt1", copied},
    {"lc3", copied},
    {"pn3", copied},
    {" 120 0 160 0", stroked},
    {" 160 0 160 40", stroked},
    {" 200 0 206 0", too_short},
    {" 210 10 210 10", kept},
    {"sl 120 50 140 50 130 70", kept},
    {"sc 130 80 5 1 0 0 3.14 5", kept},
    // Layer 1's first line again, on layer 2: a line of layer 2.
    {" 0 0 0 60", stroked},
    {"hp1 0 0", dropped},
    {"hp2 100 0", dropped},
    {"ly1", copied},
    {"lc2", copied},
    {"pn1", copied},
    {" 0 -40 40 -40", stroked},
};

// Strokes drawn: every line but the repeat for -a; for -c, layer 1's path,
// layer 5's, layer 2's, the copy on layer 2 and the last line; square ends
// also stroke the short line; and the circle and the arc, each on its own.
int strokes_expected(bool chains, bool square) { return (chains ? 5 : 8) + (square ? 1 : 0) + 2; }

std::string selection_text() {
  std::string text;
  for (const Rec& r : kSelection) text += std::string(r.text) + "\n";
  return text;
}

struct Line {
  double x1, y1, x2, y2;
  HostState state;
};

std::vector<double> numbers_of(const std::string& record) {
  std::istringstream in(record.substr(record[0] == ' ' ? 0 : 2));
  std::vector<double> n;
  for (double v; in >> v;) n.push_back(v);
  return n;
}

double distance_to(const Line& l, double x, double y) {
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  const double t =
      std::fmax(0, std::fmin(1, ((x - l.x1) * dx + (y - l.y1) * dy) / (dx * dx + dy * dy)));
  return std::hypot(x - l.x1 - t * dx, y - l.y1 - t * dy);
}

// The points of a drawing record a stroke writes: a line's ends, an arc's
// or a circle's centre, a point, a solid's corners or its arc's centre.
std::vector<std::pair<double, double>> points_of(const std::string& record) {
  const std::vector<double> n = numbers_of(record);
  std::vector<std::pair<double, double>> p;
  const bool corners =
      record[0] == ' ' || record.compare(0, 2, "sl") == 0 || record.compare(0, 2, "pt") == 0;
  for (std::size_t i = 0; i + 1 < n.size() && (corners || i == 0); i += 2) {
    p.emplace_back(n[i], n[i + 1]);
  }
  return p;
}

// The radius of -s40 and the farthest a square end's miter at a right angle
// reaches from the lines, with room to spare.
constexpr double kReach = 6;

void check_run(const std::vector<std::string>& args, bool chains, int shape, int output,
               int level) {
  std::string description;
  for (const std::string& a : args) description += a + " ";
  SCOPED_TRACE(description);
  const std::string input = selection_text();
  const Outcome run = run_for_result(input, args, level > 0);
  ASSERT_EQ(run.status, 0) << run.err;
  const bool square = shape == 1;
  // The too-short line's stroke is left out, though the line is kept: the user is told.
  EXPECT_EQ(run.err, square ? "" : native_text(reason_line(penstroke::Failure::none)));

  // The input as the host reads it: the state of every record, the lines
  // drawn, and where each kept record must be.
  const std::vector<HostRecord> in = read_as_host(native_text(input));
  std::vector<Line> drawn;
  std::vector<Line> traced;      // level 1 also shows the tip points of a stroke too short
  std::string head;              // the copied records and those kept where they stand
  std::vector<HostRecord> late;  // those written after the strokes
  struct Round {
    double x, y, r;
    HostState state;
  };
  std::vector<Round> curves;  // the circles the drawn curves lie on
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Role role = kSelection[i].role;
    if (role == curve) {
      const std::vector<double> n = numbers_of(in[i].text);
      curves.push_back({n[0], n[1], n[2], in[i].state});
    }
    if (role == stroked || (role == too_short && square)) {
      const std::vector<double> n = numbers_of(in[i].text);
      drawn.push_back({n[0], n[1], n[2], n[3], in[i].state});
    } else if (role == copied || role == kept || (role == too_short && !chains)) {
      head += in[i].text;
    } else if (role == too_short) {
      late.push_back(in[i]);
    }
    if (role == too_short && !square) {
      const std::vector<double> n = numbers_of(in[i].text);
      traced.push_back({n[0], n[1], n[2], n[3], in[i].state});
    }
  }

  const ResultParts parts = framed_parts(run.result);
  std::string head_without_traces;
  for (const HostRecord& r : read_as_host(parts.head)) {
    if (r.text.compare(0, 10, "#    ILINE") != 0) head_without_traces += r.text;
  }
  EXPECT_EQ(head_without_traces, head);
  EXPECT_EQ(parts.too_close, !square);
  EXPECT_EQ(parts.restore, native_text("cn1\nlg0\nly1\nlt1\nlc2\npn1\n"));

  // The strokes section, in the state the records before it leave.
  const std::vector<HostRecord> result = read_as_host(run.result);
  const std::size_t first = read_as_host(parts.head).size() + 1;
  const std::size_t last = first + read_as_host(parts.strokes).size();
  std::size_t next_late = 0;
  int solids = 0, line_colours = 0;
  for (std::size_t i = first; i < last; ++i) {
    const HostRecord& r = result[i];
    SCOPED_TRACE("record " + std::to_string(i) + ": " + r.text + " in " + described(r.state));
    if (next_late < late.size() && r.text == late[next_late].text) {
      EXPECT_EQ(r.state, late[next_late].state) << "kept in " << described(late[next_late].state);
      ++next_late;
      continue;
    }
    // A stroke's own colour records: the solid colour and "lc%d " before its lines.
    if (r.text.compare(0, 6, "lc10 #") == 0) {
      ++solids;
      continue;
    }
    if (r.text.compare(0, 2, "lc") == 0 &&
        r.text[r.text.find_first_not_of("lc0123456789")] == ' ') {
      ++line_colours;
      continue;
    }
    if (is_attribute_record(r.text)) {
      EXPECT_TRUE(r.attribute) << "an attribute record that changes nothing";
      continue;
    }
    if (r.text[0] == '#') continue;  // a level-1 trace
    // A record of a stroke: near a line drawn in the state it stands in.
    const std::string kind = r.text.substr(0, 2);
    const HostState& wanted = r.state;
    const bool solid = kind == "sl" || kind == "sc";
    if (solid) {
      EXPECT_EQ(r.state.value[kHostColour], 10) << "a solid not in the solid colour";
    }
    // Solids stand in the solid colour; level 1's construction points and
    // circles in the colour of the stroke before.
    const bool any_colour = solid || (level == 1 && (kind == "ci" || kind == "pt"));
    for (const auto& [x, y] : points_of(r.text)) {
      bool near = false;
      for (const std::vector<Line>* lines : {&drawn, &traced}) {
        if (lines == &traced && !(level == 1 && kind == "pt")) continue;
        for (const Line& l : *lines) {
          // A stroke that drew nothing has no state of its own.
          HostState s = lines == &traced ? wanted : l.state;
          if (any_colour) s.value[kHostColour] = wanted.value[kHostColour];
          if (s == wanted && distance_to(l, x, y) <= kReach) near = true;
        }
      }
      // Near a curve: a point by its circle, an arc's centre within it
      // (a fitted side's centre lies off the curve's own).
      for (const Round& c : curves) {
        HostState s = c.state;
        if (any_colour) s.value[kHostColour] = wanted.value[kHostColour];
        const double d = std::hypot(x - c.x, y - c.y);
        const bool centre = kind == "ci" || kind == "sc";
        if (s == wanted && (std::fabs(d - c.r) <= kReach || (centre && d <= c.r + kReach))) {
          near = true;
        }
      }
      EXPECT_TRUE(near) << "(" << x << ", " << y << ") is near no line drawn in its state";
    }
  }
  EXPECT_EQ(next_late, late.size()) << "a record not drawn is missing after the strokes";
  const int strokes = strokes_expected(chains, square);
  EXPECT_EQ(solids, output >= 2 ? strokes : 0);
  EXPECT_EQ(line_colours, output != 2 ? strokes : 0);
  // Nothing of the selection comes twice, nor the repeat at all.
  for (const Rec& r : kSelection) {
    if (r.role != kept && !(r.role == too_short && !square)) continue;
    const std::string record = native_text(std::string(r.text) + "\n");
    std::size_t count = 0;
    for (const HostRecord& h : result) count += h.text == record;
    EXPECT_EQ(count, 1u) << r.text;
  }
  EXPECT_EQ(run.result.find(native_text(" 80 0 80 60\n")), std::string::npos);
}

TEST(Selection, EachStrokeInItsElementsStateAndNothingLost) {
  for (const bool chains : {false, true}) {
    for (int shape = 1; shape <= 3; ++shape) {
      for (int output = 1; output <= 3; ++output) {
        for (int level = 0; level <= 3; ++level) {
          if (level > 0 && output != 3) continue;
          std::vector<std::string> args = {chains ? "-c" : "-a",
                                           "-m" + std::to_string(shape),
                                           "-l" + std::to_string(output),
                                           "-s40",
                                           "-e10",
                                           "-r30",
                                           "-g120",
                                           "-b200"};
          if (level > 0) args.push_back("-t" + std::to_string(level));
          check_run(args, chains, shape, output, level);
        }
      }
    }
  }
}

// The fixture of the same selection, which the build comparison and the
// fuzzers also run.
TEST(Selection, TheFixtureIsThisSelection) {
  EXPECT_EQ(fixture("selection.txt"), selection_text());
}

}  // namespace
