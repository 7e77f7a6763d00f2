// libFuzzer target: the program's reading of a record's numbers against
// strtod, the C library's reading, on any text: the same fields accepted,
// the same characters taken and the same value, bit for bit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/fields.h"
#include "support/number_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A record as the line reader hands it out: its line end, then a NUL.
  std::string line(reinterpret_cast<const char*>(data), size);
  line += '\n';
  const std::string_view record(line.c_str(), line.size());
  penstroke::FieldCursor mine = penstroke::fields_from(record, 0);
  penstroke::FieldCursor theirs = mine;
  double a = 7, b = 7;  // a field that does not parse leaves its target
  for (int field = 0; field < 8; ++field) {
    penstroke::read_double(mine, a);
    strtod_field(theirs, b);
    if (mine.ok != theirs.ok || mine.p != theirs.p || std::memcmp(&a, &b, sizeof a) != 0) {
      std::fprintf(stderr,
                   "field %d of \"%s\": strtod %s %a after %td, the program %s %a after %td\n",
                   field, line.c_str(), theirs.ok ? "read" : "refused", b, theirs.p - record.data(),
                   mine.ok ? "read" : "refused", a, mine.p - record.data());
      std::abort();
    }
  }
  return 0;
}
