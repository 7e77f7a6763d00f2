#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exchange/fields.h"

// What the program's own number formatting and reading are held against:
// the C library's, and the bits of a double. Shared by the fuzz targets, a
// unit test and the long check in bench/, header-only so that the check
// needs no test build.

inline double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

inline std::uint64_t bits_of(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// White space as isspace has it in the "C" locale.
inline bool is_c_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// A record's number field as the C library reads it: white space skipped,
// then strtod.
inline void strtod_field(penstroke::FieldCursor& c, double& target) {
  if (!c.ok) return;
  while (c.p < c.end && is_c_space(*c.p)) ++c.p;
  char* after = nullptr;
  const double value = c.p == c.end ? 0 : std::strtod(c.p, &after);
  if (c.p == c.end || after == c.p || after > c.end) {
    c.ok = false;
    return;
  }
  c.p = after;
  target = value;
}
