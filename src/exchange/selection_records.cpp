#include "exchange/selection_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "exchange/chain_records.h"
#include "stroke/chain_graph.h"
#include "stroke/curve_sides.h"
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
                                           turn ? r1 : r0, turn ? r0 : r1, &place, turn)
                             : write_stroke(fpw, trace, in_colour_of(style, state), e.p1, e.p2, r0,
                                            r1, &place);
    if (d == Drawn::stroke) continue;
    undrawn[i] = 1;
    if (d == Drawn::too_close) too_close = true;
  }
}

double squared(Point v) { return v.x * v.x + v.y * v.y; }

// -o for a chain holding curves: an open one from its end nearer to
// `ref`, its members turned round with it (a loop is turned once its
// curves are known: loop_from_nearest).
void from_nearer_end_with_members(Chain& c, Point ref) {
  std::vector<Point>& v = c.points;
  if (c.closed || !(squared(v.back() - ref) < squared(v.front() - ref))) return;
  std::reverse(v.begin(), v.end());
  std::reverse(c.members.begin(), c.members.end());
  for (int& m : c.members) m = ~m;
}

// -c: each chain is a stroke; the elements of one that drew nothing, and the
// lines of no length at their nodes, are undrawn. Open curves are members
// of chains as lines are; a whole circle or ellipse is a chain of its own.
void stroke_each_chain(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                       Selection& sel, double r0, double r1, const Point* start_near,
                       AttributeState& host, std::vector<char>& undrawn, bool& too_close) {
  // The elements chained: the lines and the open curves.
  const bool curves = !sel.curves.empty();
  std::vector<StrokeEnds> member_ends;
  std::vector<unsigned> member_states;
  std::vector<std::size_t> element_of;  // by member, where curves are mixed in
  std::vector<std::size_t> curve_of;    // by element: its index among the curves
  std::vector<Point> headings;          // by member end: a curve's tangent leaving it
  if (curves) {
    curve_of.assign(size_of(sel), 0);
    std::size_t next_curve = 0;
    for (std::size_t i = 0; i < size_of(sel); ++i) {
      if (sel.kind[i] == ElementKind::curve) {
        curve_of[i] = next_curve++;
        const Curve& c = sel.curves[curve_of[i]];
        if (c.closed) continue;
        const Point out = curve_tangent(c, c.start), back = curve_tangent(c, c.start + c.sweep);
        headings.push_back(out);
        headings.push_back({-back.x, -back.y});
      } else {
        headings.push_back({0, 0});
        headings.push_back({0, 0});
      }
      member_ends.push_back(sel.ends[i]);
      member_states.push_back(sel.state[i]);
      element_of.push_back(i);
    }
  }
  const auto element = [&](std::size_t member) { return curves ? element_of[member] : member; };
  const auto is_curve = [&](std::size_t member) {
    return curves && sel.kind[element_of[member]] == ElementKind::curve;
  };
  std::vector<int> chain_of;
  std::vector<Chain> chains = curves ? form_chains(member_ends, member_states, &chain_of, nullptr,
                                                   headings)
                                     : form_chains(sel.ends, sel.state, &chain_of);
  // Without curves, the lines' numbers are the chains' points now: they go
  // before the strokes, when the run holds the most.
  if (!curves) std::vector<StrokeEnds>().swap(sel.ends);
  // Whether each chain holds a curve, and the curves by piece when so.
  std::vector<char> curved(chains.size(), 0);
  for (std::size_t k = 0; k < chains.size() && curves; ++k) {
    for (const int m : chains[k].members) {
      curved[k] = curved[k] || is_curve(static_cast<std::size_t>(m < 0 ? ~m : m));
    }
  }
  if (start_near) {
    for (std::size_t k = 0; k < chains.size(); ++k) {
      Chain& c = chains[k];
      if (curved[k]) {
        // A chain of one curve turns as the curve alone does, by its radii.
        if (lines_of(c) > 1) from_nearer_end_with_members(c, *start_near);
      } else {
        c = from_nearer_end(std::move(c), *start_near);
      }
    }
  }
  std::vector<char> drew(chains.size(), 0);
  // A whole curve is a chain of its own, in the order of its element among
  // the chains' first members.
  std::size_t next = 0;
  const auto write_one_curve = [&](std::size_t e) {
    const AttributeState& state = sel.states[sel.state[e]];
    StrokePlace place{host, state};
    const bool turn = turned(sel, e, start_near);
    return write_curve(fpw, trace, in_colour_of(style, state), sel.curves[curve_of[e]],
                       turn ? r1 : r0, turn ? r0 : r1, &place, turn);
  };
  const auto curves_before = [&](std::size_t at) {
    for (; next < at; ++next) {
      if (sel.kind[next] != ElementKind::curve || !sel.curves[curve_of[next]].closed) continue;
      const Drawn d = write_one_curve(next);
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
    Drawn d;
    if (curved[k] && lines_of(c) == 1) {
      // A chain of one curve is that curve's stroke, as under -a.
      d = write_one_curve(element(c.first_line));
    } else if (curved[k]) {
      ChainCurves along;
      for (const int m : c.members) {
        const std::size_t member = static_cast<std::size_t>(m < 0 ? ~m : m);
        if (!is_curve(member)) {
          along.of_piece.push_back(-1);
          continue;
        }
        const Curve& curve = sel.curves[curve_of[element(member)]];
        along.of_piece.push_back(static_cast<int>(along.curves.size()));
        along.curves.push_back(m < 0 ? reversed(curve) : curve);
      }
      if (start_near && c.closed) {
        Chain from_near = c;
        loop_from_nearest(from_near, along, *start_near);
        d = write_chain(fpw, trace, in_colour, from_near, r0, r1, &place, &along);
      } else {
        d = write_chain(fpw, trace, in_colour, c, r0, r1, &place, &along);
      }
    } else {
      d = lines_of(c) == 1
              ? write_stroke(fpw, trace, in_colour, c.points[0], c.points[1], r0, r1, &place)
              : write_chain(fpw, trace, in_colour, c, r0, r1, &place);
    }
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
                             Selection& selection, double r0, double r1,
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
