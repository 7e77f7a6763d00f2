#include "exchange/selection_records.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "exchange/chain_records.h"
#include "stroke/chain_graph.h"
#include "stroke/orient.h"

namespace penstroke {

namespace {

// The run's style in the element's line colour; the file's first where the
// file sets none.
StrokeStyle in_colour_of(StrokeStyle style, const AttributeState& state) {
  if (state.set & bit(kColour)) style.COLORi = state.value[kColour];
  return style;
}

// The same points, either way round, in the same state.
bool same_line(const Selection& s, std::size_t i, std::size_t j) {
  const StrokeEnds &a = s.ends[i], &b = s.ends[j];
  return s.state[i] == s.state[j] &&
         ((a.p1 == b.p1 && a.p2 == b.p2) || (a.p1 == b.p2 && a.p2 == b.p1));
}

std::uint64_t mixed(std::uint64_t h) {
  h ^= h >> 31;
  h *= 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

// Equal for points that compare equal: -0 is taken as 0.
std::uint64_t point_hash(Point p) {
  double x = p.x + 0.0, y = p.y + 0.0;
  std::uint64_t bx, by;
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  return mixed(bx * 0x100000001B3u ^ by);
}

// The -a lines seen so far, to know a second copy of one (same_line): an
// open-addressed table of element indices, a few bytes a line.
struct SeenLines {
  explicit SeenLines(const Selection& s) : sel(s) {
    std::size_t size = 16;
    while (size < 2 * size_of(s)) size *= 2;
    slots.assign(size, 0);
  }

  // False when element `i` is a copy of one added before.
  bool add(std::size_t i) {
    const std::uint64_t a = point_hash(sel.ends[i].p1), b = point_hash(sel.ends[i].p2);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = mixed((a < b ? a : b) * 31 + (a < b ? b : a) + sel.state[i]) & mask;;
         at = (at + 1) & mask) {
      if (slots[at] == 0) {
        slots[at] = static_cast<std::uint32_t>(i + 1);
        return true;
      }
      if (same_line(sel, slots[at] - 1, i)) return false;
    }
  }

  const Selection& sel;
  std::vector<std::uint32_t> slots;  // an element's index + 1; 0 is free
};

// -o: a curve whose last point is nearer point 1 than its first takes -s
// there and -e at its first; its path is not reversed (a whole one's points
// are one).
bool turned(const Selection& sel, std::size_t i, const Point* start_near) {
  return start_near && from_nearer_end(sel.ends[i], *start_near).p1 != sel.ends[i].p1;
}

// -a: each line is a stroke; false where it drew nothing, too close where
// its tips did not fit.
void stroke_each_line(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                      const Selection& sel, double r0, double r1, const Point* start_near,
                      AttributeState& host, std::vector<char>& undrawn, bool& too_close) {
  SeenLines seen(sel);
  std::size_t curve = 0;
  for (std::size_t i = 0; i < size_of(sel); ++i) {
    const bool is_curve = sel.kind[i] == ElementKind::curve;
    if (!is_curve && !seen.add(i)) continue;
    const AttributeState& state = sel.states[sel.state[i]];
    StrokePlace place{host, state};
    const bool turn = is_curve && turned(sel, i, start_near);
    const StrokeEnds e = start_near ? from_nearer_end(sel.ends[i], *start_near) : sel.ends[i];
    const Drawn d = is_curve ? write_curve(fpw, trace, in_colour_of(style, state), sel.curves[curve++],
                                           turn ? r1 : r0, turn ? r0 : r1, &place)
                             : write_stroke(fpw, trace, in_colour_of(style, state), e.p1, e.p2, r0,
                                            r1, &place);
    if (d == Drawn::stroke) continue;
    undrawn[i] = 1;
    if (d == Drawn::too_close) too_close = true;
  }
}

// -c: each chain is a stroke; the lines of one that drew nothing, and the
// lines of no length at their nodes, are undrawn.
void stroke_each_chain(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                       const Selection& sel, double r0, double r1, const Point* start_near,
                       AttributeState& host, std::vector<char>& undrawn, bool& too_close) {
  // The line elements among the curves: the chains are formed of them.
  const bool curves = !sel.curves.empty();
  std::vector<StrokeEnds> line_ends;
  std::vector<unsigned> line_states;
  std::vector<std::size_t> element_of;  // by line, where curves are mixed in
  if (curves) {
    for (std::size_t i = 0; i < size_of(sel); ++i) {
      if (sel.kind[i] != ElementKind::line) continue;
      line_ends.push_back(sel.ends[i]);
      line_states.push_back(sel.state[i]);
      element_of.push_back(i);
    }
  }
  const auto element = [&](std::size_t line) { return curves ? element_of[line] : line; };
  std::vector<int> chain_of;
  std::vector<Chain> chains = curves ? form_chains(line_ends, line_states, &chain_of)
                                     : form_chains(sel.ends, sel.state, &chain_of);
  if (start_near) {
    for (Chain& c : chains) c = from_nearer_end(std::move(c), *start_near);
  }
  std::vector<char> drew(chains.size(), 0);
  // A curve is a chain of its own, in the order of its element among the
  // chains' first lines.
  std::size_t next = 0, curve = 0;
  const auto curves_before = [&](std::size_t at) {
    for (; next < at; ++next) {
      if (sel.kind[next] != ElementKind::curve) continue;
      const AttributeState& state = sel.states[sel.state[next]];
      StrokePlace place{host, state};
      const bool turn = turned(sel, next, start_near);
      const Drawn d = write_curve(fpw, trace, in_colour_of(style, state), sel.curves[curve++],
                                  turn ? r1 : r0, turn ? r0 : r1, &place);
      undrawn[next] = d != Drawn::stroke;
      if (d == Drawn::too_close) too_close = true;
    }
  };
  for (std::size_t k = 0; k < chains.size(); ++k) {
    const Chain& c = chains[k];
    if (curves) curves_before(element(c.first_line));
    const AttributeState& state = sel.states[sel.state[element(c.first_line)]];
    const StrokeStyle in_colour = in_colour_of(style, state);
    StrokePlace place{host, state};
    const Drawn d = lines_of(c) == 1 ? write_stroke(fpw, trace, in_colour, c.points[0], c.points[1],
                                                    r0, r1, &place)
                                     : write_chain(fpw, trace, in_colour, c, r0, r1, &place);
    drew[k] = d == Drawn::stroke;
    if (d == Drawn::too_close) too_close = true;
  }
  if (curves) curves_before(size_of(sel));
  for (std::size_t i = 0; i < chain_of.size(); ++i) {
    const int k = chain_of[i];
    undrawn[element(i)] = k == kZeroLength || (k >= 0 && !drew[static_cast<std::size_t>(k)]);
  }
}

}  // namespace

bool write_selection_section(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                             const Selection& selection, double r0, double r1,
                             const Point* start_near) {
  put_bytes(fpw, "# \n");
  AttributeState host = selection.current;
  std::vector<char> undrawn(size_of(selection), 0);
  bool too_close = selection.too_close;
  if (selection.rules.chains) {
    stroke_each_chain(fpw, trace, style, selection, r0, r1, start_near, host, undrawn, too_close);
  } else {
    stroke_each_line(fpw, trace, style, selection, r0, r1, start_near, host, undrawn, too_close);
  }
  // Known only now, these can no longer stand where they stood.
  for (std::size_t i = 0; i < undrawn.size(); ++i) {
    if (!undrawn[i]) continue;
    write_attributes(fpw, host, selection.states[selection.state[i]], kAllAttributes);
    put_record(fpw, record_of(selection, i));
  }
  put_bytes(fpw, "# \n");
  if (too_close) put_bytes(fpw, kTooCloseRecord);
  return too_close;
}

}  // namespace penstroke
