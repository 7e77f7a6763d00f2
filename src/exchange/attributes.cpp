/*
 * Gives equal attribute states one shared index and writes the records that take the host from one
 * state to another. The writer updates the caller's `host` as it goes, so successive calls write
 * only changes.
 */
#include "exchange/attributes.h"

#include "exchange/writers.h"

namespace penstroke {

std::size_t StateTable::Hash::operator()(const AttributeState& s) const {
  std::uint64_t h = s.set;
  for (const int v : s.value) h = h * 0x100000001b3u ^ static_cast<std::uint32_t>(v);
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::uint32_t state_index(StateTable& table, const AttributeState& s) {
  // Taken before the insertion, so a new state's index is its position in `states`; a known state
  // keeps its old one.
  const auto next = static_cast<std::uint32_t>(table.states.size());
  const auto [at, added] = table.index.emplace(s, next);
  if (added) table.states.push_back(s);
  return at->second;
}

AttributeState with_first_values(AttributeState s, const AttributeState& first) {
  for (int a = 0; a < kAttributes; ++a) {
    const auto which = static_cast<Attribute>(a);
    if (!(s.set & bit(which)) && (first.set & bit(which))) set_attribute(s, which, first.value[a]);
  }
  return s;
}

void write_attributes(RecordSink& fpw, AttributeState& host, const AttributeState& wanted,
                      unsigned mask) {
  static constexpr const char* kHead[kAttributes] = {"lg", "ly", "lt", "lc", "pn"};
  static constexpr bool kHex[kAttributes] = {true, true, false, false, true};
  const unsigned needed = mask & wanted.set;
  if (!needed) return;
  // The longest record, "lt-2147483648" with its line end, takes 14 characters, within the 16
  // allowed for each.
  char* p = room(fpw, kAttributes * 16);
  for (int a = 0; a < kAttributes; ++a) {
    const auto which = static_cast<Attribute>(a);
    if (!(needed & bit(which))) continue;
    // An unset attribute also holds 0, so the bit must be tested before a wanted 0 is skipped.
    if ((host.set & bit(which)) && host.value[a] == wanted.value[a]) continue;
    p = put_text(p, kHead[a]);
    p = kHex[a] ? put_hex(p, static_cast<unsigned>(wanted.value[a])) : put_int(p, wanted.value[a]);
    *p++ = '\n';
    set_attribute(host, which, wanted.value[a]);
  }
  commit(fpw, p);
}

}  // namespace penstroke
