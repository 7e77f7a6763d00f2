#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "exchange/record_sink.h"

namespace penstroke {

// The attributes that place an element in the host's drawing, in the order
// the restore block writes them: layer group "lg", layer "ly", line type
// "lt", line colour "lc" and pen "pn".
enum Attribute { kGroup, kLayer, kType, kColour, kPen };
constexpr int kAttributes = 5;

// The bit of attribute `a` in a mask of attributes.
constexpr unsigned bit(Attribute a) { return 1u << a; }
constexpr unsigned kAllAttributes = (1u << kAttributes) - 1;

// The line colour that the solid colour record "lc10 #rrggbb" sets as well,
// as the host reads the number after "lc".
constexpr int kSolidColourNumber = 10;

// The attributes in force at a place of the exchange file, as the host's
// records set them there. An attribute that no record has set is the host's
// own at the start, which no record names: its bit in `set` is clear and
// its value 0.
struct AttributeState {
  std::array<int, kAttributes> value{};
  unsigned set = 0;
};

inline bool operator==(const AttributeState& a, const AttributeState& b) {
  return a.set == b.set && a.value == b.value;
}
inline bool operator!=(const AttributeState& a, const AttributeState& b) { return !(a == b); }

inline void set_attribute(AttributeState& s, Attribute a, int value) {
  s.value[a] = value;
  s.set |= bit(a);
}

// The distinct states of a file's elements, each under one index: a
// selection of 50 000 lines stands in a few states.
struct StateTable {
  struct Hash {
    std::size_t operator()(const AttributeState& s) const;
  };
  std::vector<AttributeState> states;
  std::unordered_map<AttributeState, std::uint32_t, Hash> index;
};

// The index of `s` in `table`, added when it is new.
std::uint32_t state_index(StateTable& table, const AttributeState& s);

// `s` with every attribute it leaves unset taken from `first`, the first
// value of each attribute in the file: an element before an attribute's
// first record stands in the state the host was in at the start, which the
// host's own first record of it declares (the restore block holds the same
// view). An attribute the file never sets stays unset.
AttributeState with_first_values(AttributeState s, const AttributeState& first);

// Writes the records that put the host from `host` into `wanted`, for the
// attributes of `mask` that `wanted` sets and `host` does not hold, in the
// order and formats of the restore block ("lg%x", "ly%x", "lt%d", "lc%d";
// "pn" in hexadecimal as the host reads it, which is "pn%d" for 0 to 9), and
// nothing else; `host` follows.
void write_attributes(RecordSink& fpw, AttributeState& host, const AttributeState& wanted,
                      unsigned mask);

}  // namespace penstroke
