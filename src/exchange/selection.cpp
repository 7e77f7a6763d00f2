#include "exchange/selection.h"

#include "exchange/size_limit.h"

namespace penstroke {

void note_attribute(Selection& s, Attribute a, int value) {
  if (!(s.first.set & bit(a))) set_attribute(s.first, a, value);
  if ((s.current.set & bit(a)) && s.current.value[a] == value) return;
  set_attribute(s.current, a, value);
  s.current_known = false;
}

namespace {

// Room for the most a file within the size limit can give, taken once: the
// columns never move (growing by doubling, they would hold two copies at
// once and up to twice what they need), and the system backs only the
// pages they fill.
void reserve_columns(Selection& s) {
  s.kind.reserve(kMaxLines);
  s.ends.reserve(kMaxLines);
  s.state.reserve(kMaxLines);
  s.record.reserve(kMaxLines);
  s.records.reserve(std::size_t{kMaxLines} * kReadLength);
}

}  // namespace

namespace {

void add_element(Selection& s, ElementKind kind, const StrokeEnds& ends, std::string_view record) {
  if (s.kind.capacity() == 0) reserve_columns(s);
  // Attribute records come in runs between many elements: the state is
  // looked up once for each run.
  if (!s.current_known) {
    s.current_index = state_index(s.table, s.current);
    s.current_known = true;
  }
  s.kind.push_back(kind);
  s.ends.push_back(ends);
  s.state.push_back(s.current_index);
  s.record.push_back(static_cast<std::uint32_t>(s.records.size()));
  s.records.append(record);
}

}  // namespace

void add_line(Selection& s, const StrokeEnds& ends, std::string_view record) {
  add_element(s, ElementKind::line, ends, record);
}

void add_curve(Selection& s, const Curve& curve, std::string_view record) {
  const Point first = curve_point(curve, curve.start);
  const Point last = curve.closed ? first : curve_point(curve, curve.start + curve.sweep);
  add_element(s, ElementKind::curve, {first, last}, record);
  s.curves.push_back(curve);
}

void finish_selection(Selection& s) {
  // States that differ only before an attribute's first record become one.
  StateTable distinct;
  std::vector<std::uint32_t> to(s.table.states.size());
  for (std::size_t i = 0; i < to.size(); ++i) {
    to[i] = state_index(distinct, with_first_values(s.table.states[i], s.first));
  }
  for (unsigned& k : s.state) k = to[k];
  s.states = std::move(distinct.states);
  s.table = StateTable{};
  s.current_known = false;
}

}  // namespace penstroke
