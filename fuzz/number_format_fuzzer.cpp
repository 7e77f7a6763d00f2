// libFuzzer target: the program's own text of doubles against the C
// library's printf, byte for byte, in "%.12f", "%.2f" and "%.1f". Each 8
// bytes of the input are a double's bits; that double, and the double
// nearest to the tie k + 1/2 (in units of each format's last decimal) that
// the same bits pick, are checked with their neighbours one bit either side.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "exchange/number_format.h"
#include "support/number_reference.h"

namespace {

template <int Decimals>
void compare(double v, const char* format) {
  char mine[penstroke::kMaxNumberText];
  const char* end = penstroke::put_fixed<Decimals>(mine, v);
  char theirs[penstroke::kMaxNumberText + 1];
  const int n = std::snprintf(theirs, sizeof theirs, format, v);
  const std::string_view a(mine, static_cast<std::size_t>(end - mine));
  if (n < 0 || a != std::string_view(theirs, static_cast<std::size_t>(n))) {
    std::fprintf(stderr, "%a in %s: printf \"%s\", the program \"%.*s\"\n", v, format, theirs,
                 static_cast<int>(a.size()), a.data());
    std::abort();
  }
}

void compare_around(double v) {
  for (const std::uint64_t bits : {bits_of(v) - 1, bits_of(v), bits_of(v) + 1}) {
    const double w = from_bits(bits);
    compare<12>(w, "%.12f");
    compare<2>(w, "%.2f");
    compare<1>(w, "%.1f");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t bits;
    std::memcpy(&bits, data + i, sizeof bits);
    compare_around(from_bits(bits));
    // k + 1/2 units, with k of up to 52 bits so that 2k + 1 is exact.
    const double odd = static_cast<double>(2 * (bits >> 12) + 1);
    for (const double unit : {1e12, 1e2, 1e1}) compare_around(odd / (2 * unit));
  }
  return 0;
}
