#pragma once

#include <array>
#include <string>
#include <vector>

// A result read as the host reads it, record by record, keeping the
// attribute state in force: the layer group ("lg", hexadecimal), layer
// ("ly", hexadecimal), line type ("lt", decimal), line colour ("lc",
// decimal; the solid colour record "lc10 #rrggbb" sets 10) and pen ("pn",
// hexadecimal). A record whose number does not parse changes nothing.
// Written from the record formats the host knows, not from the program.

enum HostAttribute { kHostGroup, kHostLayer, kHostType, kHostColour, kHostPen };

struct HostState {
  std::array<int, 5> value{};  // 0 where not set
  unsigned set = 0;            // bit a: value[a] has been set by a record
  bool operator==(const HostState& o) const { return set == o.set && value == o.value; }
  bool operator!=(const HostState& o) const { return !(*this == o); }
};

// "lg0 ly1 lt1 lc2 pn1", unset attributes left out.
std::string described(const HostState& s);

struct HostRecord {
  std::string text;  // the record as it stands in the file, its line end included
  HostState state;   // the state in force where it stands (before it, for an attribute record)
  bool attribute;    // an attribute record that changed the state
};

// Every record of `file`, in order. A record is a line of it.
std::vector<HostRecord> read_as_host(const std::string& file);

// Whether `text` is an attribute record of the five kinds.
bool is_attribute_record(const std::string& text);
