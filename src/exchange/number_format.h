#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace penstroke {

// The text of numbers in records and traces, written by the program itself
// so that the Linux and the Windows builds print the same bytes, and fast
// enough that a run's cost is the bytes it writes. Each function writes at
// `out` and returns the end of the number; nothing is terminated. Each may
// use up to kMaxNumberText bytes at `out`, whatever the number's length:
// the bytes after its end are the caller's to overwrite.

// Room for the longest number any of these writes: a sign, the 309 digits
// of the largest double's integer part, the point and twelve decimals.
constexpr std::size_t kMaxNumberText = 1 + 309 + 1 + 12;

// `value` as glibc's printf("%.<Decimals>f") writes it: the exact binary
// value rounded to `Decimals` decimals, ties to even; a '-' for every value
// with the sign bit set (so "-0.00" for -0 and for -0.001); "inf", "-inf",
// "nan" and "-nan" for the values that are not finite. Decimals 1, 2 and 12.
template <int Decimals>
char* put_fixed(char* out, double value);

char* put_int(char* out, int value);                           // "%d"
char* put_unsigned(char* out, unsigned value);                 // "%u"
char* put_hex(char* out, unsigned value, int min_digits = 1);  // "%x"; "%06x" with 6

inline char* put_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace penstroke
