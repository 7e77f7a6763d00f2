#pragma once

#include <cstddef>
#include <string_view>

namespace penstroke {

// Reading the numeric fields of one exchange record the way C's formatted
// input reads a string: leading white space is skipped, a sign is taken, and
// a field that does not parse leaves its target (and every later one)
// unchanged. Like sscanf on `line + offset`, a field ends at the line's end
// or at the first NUL byte from the offset on.
struct FieldCursor {
  const char* p;
  const char* end;
  bool ok = true;  // false once a field failed; later reads do nothing
};

// The cursor for reading fields from character `offset` of `line`.
// `line` must be followed in memory by '\n' or '\0' (see LineReader).
FieldCursor fields_from(std::string_view line, std::size_t offset);

// Decimal integer; saturates at the int range.
void read_int(FieldCursor& c, int& target);
// Hexadecimal integer, "0x" prefix allowed; wraps modulo 2^32 as %x does.
void read_hex(FieldCursor& c, int& target);
// Floating-point number as strtod reads it.
void read_double(FieldCursor& c, double& target);

}  // namespace penstroke
