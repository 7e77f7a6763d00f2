/*
 * Replays the attribute records of a text over one running state and gives each line a copy of it.
 * For each line, read_as_host has attribute_of pick the slot and number_of read the value in that
 * slot's base; other lines leave the state alone.
 */
#include "support/host_reading.h"

#include <climits>
#include <cstdlib>

namespace {

// One index serves both tables, HostState::value and the HostAttribute enum, so their orders must
// agree.
const char* const kHeads[5] = {"lg", "ly", "lt", "lc", "pn"};
const int kBases[5] = {16, 16, 10, 10, 16};

// The attribute `text` sets, or -1.
int attribute_of(const std::string& text) {
  for (int a = 0; a < 5; ++a) {
    if (text.compare(0, 2, kHeads[a]) == 0) return a;
  }
  return -1;
}

// The number after the record's two letters, as C's strtol reads it; false
// when there is none. Hexadecimal numbers wrap at 32 bits, decimal ones
// stop at the int range.
bool number_of(const std::string& text, int base, int& value) {
  const char* start = text.c_str() + 2;
  char* end = nullptr;
  const long long v = std::strtoll(start, &end, base);
  if (end == start) return false;
  if (base == 16) {
    // Keeps the low 32 bits: 100000001 reads as 1, FFFFFFFF as -1.
    value = static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(v)));
  } else {
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  }
  return true;
}

}  // namespace

std::string described(const HostState& s) {
  std::string d;
  for (int a = 0; a < 5; ++a) {
    if (!(s.set & (1u << a))) continue;
    if (!d.empty()) d += ' ';
    d += kHeads[a] + std::to_string(s.value[a]);
  }
  return d.empty() ? "(the host's own)" : d;
}

bool is_attribute_record(const std::string& text) { return attribute_of(text) >= 0; }

std::vector<HostRecord> read_as_host(const std::string& file) {
  std::vector<HostRecord> records;
  HostState state;
  for (std::size_t from = 0; from < file.size();) {
    const std::size_t nl = file.find('\n', from);
    const std::size_t to = nl == std::string::npos ? file.size() : nl + 1;
    HostRecord r{file.substr(from, to - from), state, false};
    const int a = attribute_of(r.text);
    int value = 0;
    if (a >= 0 && number_of(r.text, kBases[a], value)) {
      // Must be compared before the state is updated. A first "lg0" counts as a change although
      // the value is already 0, because its bit is still clear.
      r.attribute = !(state.set & (1u << a)) || state.value[a] != value;
      state.value[a] = value;
      state.set |= 1u << a;
    }
    records.push_back(std::move(r));
    from = to;
  }
  return records;
}
