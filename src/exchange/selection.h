#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/attributes.h"
#include "stroke/curve.h"
#include "stroke/outline.h"

namespace penstroke {

// The kinds of element that -a and -c may draw.
enum class ElementKind : std::uint8_t { line, curve };

// What decides, as the file is read, that a line element is not drawn.
struct DrawRules {
  bool chains;    // -c: whether a line's tips fit is known only with its chain
  int Mode;       // the shape: only 1 to 3 draw, 2 and 3 with round tips
  double r0, r1;  // the radii at a stroke's start and end
};

// The host's selection as -a and -c take it from the scan: each element that
// may be drawn, in file order, with the attribute state it stood in and its
// record's bytes, to write it back as the host wrote it if it is not drawn.
// Elements that cannot be drawn, and every other record the host passed, the
// scan has copied where they stood. Element i is the i-th entry of each
// column: a column of 32 bytes an element and three small ones (a file of
// 50 000 lines may be all elements).
struct Selection {
  DrawRules rules;
  std::vector<ElementKind> kind;
  std::vector<StrokeEnds> ends;       // a line's numbers: from its first point to its second;
                                      // a curve's first and last points
  std::vector<unsigned> state;        // its attribute state: an index into `states`
  std::vector<std::uint32_t> record;  // where its record begins in `records`
  // The curve elements' curves, in file order: few files hold many, so they
  // take no column of every element.
  std::vector<Curve> curves;
  // The records of the elements, one after another, each with the line end
  // it was read with: one buffer, not a string each.
  std::string records;
  // After the scan: the distinct states of the elements, every attribute
  // that the file sets at all set in each (with_first_values).
  std::vector<AttributeState> states;
  unsigned line_records = 0;  // every line element record, drawn or not
  bool too_close = false;     // a line was kept for being too short for its tips
  // The state at the place the scan has reached; after the scan, the state
  // the copied records leave the host in.
  AttributeState current;
  AttributeState first;  // each attribute's first value in the file
  // While scanning: the states met so far, and the index of `current`
  // among them unless an attribute record has changed it since.
  StateTable table;
  bool current_known = false;
  std::uint32_t current_index = 0;
};

inline std::size_t size_of(const Selection& s) { return s.kind.size(); }

// The record of element `i` as it was read.
inline std::string_view record_of(const Selection& s, std::size_t i) {
  const std::size_t begin = s.record[i];
  const std::size_t end = i + 1 < s.record.size() ? s.record[i + 1] : s.records.size();
  return std::string_view(s.records).substr(begin, end - begin);
}

// An attribute record of the file has set `a` to `value`.
void note_attribute(Selection& s, Attribute a, int value);

// The line element read from `record`, standing in the current state.
void add_line(Selection& s, const StrokeEnds& ends, std::string_view record);

// The curve element read from `record`, standing in the current state.
void add_curve(Selection& s, const Curve& curve, std::string_view record);

// After the last record: the elements' states with their first values, each
// distinct state under one index.
void finish_selection(Selection& s);

}  // namespace penstroke
