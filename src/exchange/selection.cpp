#include "exchange/selection.h"

namespace penstroke {

void note_attribute(Selection& s, Attribute a, int value) {
  if (!(s.first.set & bit(a))) set_attribute(s.first, a, value);
  if ((s.current.set & bit(a)) && s.current.value[a] == value) return;
  set_attribute(s.current, a, value);
  s.current_known = false;
}

void add_element(Selection& s, const Element& e, std::string_view record) {
  // Attribute records come in runs between many elements: the state is
  // looked up once for each run.
  if (!s.current_known) {
    s.current_index = state_index(s.table, s.current);
    s.current_known = true;
  }
  Element added = e;
  added.state = s.current_index;
  added.record = static_cast<std::uint32_t>(s.records.size());
  s.elements.push_back(added);
  s.records.append(record);
}

void finish_selection(Selection& s) {
  // States that differ only before an attribute's first record become one.
  StateTable distinct;
  std::vector<std::uint32_t> to(s.table.states.size());
  for (std::size_t i = 0; i < to.size(); ++i) {
    to[i] = state_index(distinct, with_first_values(s.table.states[i], s.first));
  }
  for (Element& e : s.elements) e.state = to[e.state];
  s.states = std::move(distinct.states);
  s.table = StateTable{};
  s.current_known = false;
}

}  // namespace penstroke
