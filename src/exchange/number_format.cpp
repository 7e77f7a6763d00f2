#include "exchange/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace penstroke {

namespace {

// GCC and MinGW GCC both have it; the marker keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t power(std::uint64_t base, int exponent) {
  std::uint64_t p = 1;
  for (int i = 0; i < exponent; ++i) p *= base;
  return p;
}

// "00" to "99": digits are written two at a time.
struct DigitPairs {
  char d[200];
  constexpr DigitPairs() : d() {
    for (int i = 0; i < 100; ++i) {
      d[2 * i] = static_cast<char>('0' + i / 10);
      d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kPairs;

void put_pair(char* out, unsigned v) { std::memcpy(out, kPairs.d + 2 * v, 2); }

// `v` (below 10^6) as six digits, zeros in front. The pairs come from the
// top of v / 10^4 in 32-bit fixed point, without a division; the scale
// (2^32 / 10^4, rounded up) is exact for every such v.
inline char* put_six(char* out, std::uint32_t v) {
  constexpr std::uint64_t kScale = (std::uint64_t{1} << 32) / 10000 + 1;
  std::uint64_t f = v * kScale;
  put_pair(out, static_cast<unsigned>(f >> 32));
  f = (f & 0xffffffff) * 100;
  put_pair(out + 2, static_cast<unsigned>(f >> 32));
  f = (f & 0xffffffff) * 100;
  put_pair(out + 4, static_cast<unsigned>(f >> 32));
  return out + 6;
}

// `v` (below 10^(6N)) as exactly 6N digits, zeros in front.
template <int N>
char* put_sixes(char* out, std::uint64_t v) {
  if constexpr (N == 1) {
    return put_six(out, static_cast<std::uint32_t>(v));
  } else {
    constexpr std::uint64_t kLow = power(10, 6 * (N - 1));
    out = put_six(out, static_cast<std::uint32_t>(v / kLow));
    return put_sixes<N - 1>(out, v % kLow);
  }
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "eight_digits puts the first digit in the lowest byte");

// The eight decimal digits of `v` (below 10^8) as the values 0 to 9 of the
// result's bytes, the first digit in the lowest byte, all in a register:
// halves, quarters and digits are split in parallel lanes, each lane's
// division by 100 and by 10 a multiplication and a shift (exact for every
// such v: bench/check_number_format.sh tries them all). Digits assembled in
// memory and read back as one word would wait for their stores.
std::uint64_t eight_digits(std::uint32_t v) {
  const std::uint64_t halves = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
  return tens | ((pairs - tens * 10) << 8);
}

// The `n` digits of `v` (below 10^8, with exactly n digits) in one
// eight-byte store; the bytes after the digits are for the caller to
// overwrite.
inline void put_below_10e8(char* out, std::uint32_t v, int n) {
  const std::uint64_t text = (eight_digits(v) + 0x3030303030303030) >> (8 * (8 - n));
  std::memcpy(out, &text, 8);
}

struct PowersOfTen {
  std::uint64_t p[20];
  constexpr PowersOfTen() : p() {
    for (int i = 0; i < 20; ++i) p[i] = power(10, i);
  }
};
constexpr PowersOfTen kPowersOfTen;

// The number of digits of the integer part of scaled / 10^Decimals, from
// `scaled` alone: the place of what follows is known before the digits.
template <int Decimals>
int whole_digits(std::uint64_t scaled) {
  // floor(log10(scaled)), from its bits: 1233 / 4096 is just above log10(2).
  const std::uint64_t v = scaled | 1;
  const int bits = 64 - __builtin_clzll(v);
  int log = (bits * 1233) >> 12;
  log -= v < kPowersOfTen.p[log];
  return log < Decimals ? 1 : log - Decimals + 1;
}

// `v` without zeros in front.
char* put_u64(char* out, std::uint64_t v) {
  if (v < 100000000) {
    const int n = whole_digits<0>(v);
    put_below_10e8(out, static_cast<std::uint32_t>(v), n);
    return out + n;
  }
  out = put_u64(out, v / 100000000);
  const auto low = static_cast<std::uint32_t>(v % 100000000);
  put_pair(out, low / 1000000);
  return put_six(out + 2, low % 1000000);
}

// Integer parts beyond 2^64 (values from about 1.8e7 at twelve decimals).
char* put_u128(char* out, u128 v) {
  constexpr std::uint64_t kChunk = power(10, 18);
  if (v >> 64 == 0) return put_u64(out, static_cast<std::uint64_t>(v));
  out = put_u128(out, v / kChunk);
  return put_sixes<3>(out, static_cast<std::uint64_t>(v % kChunk));
}

// round(m * 2^-drop) in 64 bits, ties to even, for m * 5^Decimals of up
// to 81 bits: the case of every value from about 10^-7 to 10^7. False when
// the rounded value or the shift needs the general case.
template <int Decimals>
inline bool scaled_in_64_bits(std::uint64_t m, int e, std::uint64_t& scaled) {
  const int drop = -(e + Decimals);
  if (drop < 1 || drop > 63) return false;
  const u128 product = static_cast<u128>(m) * power(5, Decimals);
  const auto lo = static_cast<std::uint64_t>(product);
  const auto hi = static_cast<std::uint64_t>(product >> 64);
  if (hi >> drop != 0) return false;
  const std::uint64_t kept = (lo >> drop) | (hi << (64 - drop));
  const std::uint64_t rest = lo & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  scaled = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
  return true;
}

// The largest shift left that keeps m * 5^12 (below 2^81) within 128 bits.
constexpr int kMaxExactShift = 128 - 81;

// round(m * 2^e * 10^Decimals), ties to even, computed exactly as
// m * 5^Decimals * 2^(e + Decimals); false when it would not fit in 128 bits.
template <int Decimals>
bool scaled_and_rounded(std::uint64_t m, int e, u128& scaled) {
  static_assert(Decimals <= 12, "m * 5^Decimals must stay below 2^81");
  const u128 product = static_cast<u128>(m) * power(5, Decimals);
  const int shift = e + Decimals;
  if (shift >= 0) {
    if (shift > kMaxExactShift) return false;
    scaled = product << shift;
    return true;
  }
  const int drop = -shift;
  // Below 2^81, the product is under half of 2^drop: it rounds to zero.
  if (drop > 81) {
    scaled = 0;
    return true;
  }
  const u128 kept = product >> drop;
  const u128 rest = product - (kept << drop);
  const u128 half = static_cast<u128>(1) << (drop - 1);
  scaled = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
  return true;
}

// The decimals: `fraction` below 10^Decimals, zeros in front.
template <int Decimals>
char* put_fraction(char* out, std::uint64_t fraction) {
  if constexpr (Decimals == 12) {
    return put_sixes<2>(out, fraction);
  } else if constexpr (Decimals == 2) {
    put_pair(out, static_cast<unsigned>(fraction));
    return out + 2;
  } else {
    static_assert(Decimals == 1, "the formats in use: 1, 2 and 12 decimals");
    *out = static_cast<char>('0' + fraction);
    return out + 1;
  }
}

#if defined(__SSE2__)

// A value below 10^4 with twelve decimals, from `scaled` (the value times
// 10^12, below 10^16): its sixteen digits as four groups of four, each
// group split into two pairs and each pair into two digits in the sixteen
// lanes of one SSE2 register, all at once. The divisions are high halves
// of products: (v * 5243) >> 19 is v / 100 for every v below 43 699, and
// (p * 6554) >> 16 is p / 10 for every p below 16 389. The integer part's
// length is where its first digit that is not a zero lies.
char* put_below_10e4_12(char* out, std::uint64_t scaled) {
  const auto high = static_cast<std::uint32_t>(scaled / 100000000);
  const auto low = static_cast<std::uint32_t>(scaled % 100000000);
  // Four values below 10^4, one in each 32-bit lane, the first in the lowest.
  const __m128i fours = _mm_set_epi32(static_cast<int>(low % 10000), static_cast<int>(low / 10000),
                                      static_cast<int>(high % 10000),
                                      static_cast<int>(high / 10000));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5243)), 3);
  const __m128i rest = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, _mm_set1_epi32(100)));
  // Eight values below 100 in the 16-bit lanes, in the digits' order.
  const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(rest, 16));
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i ones = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(ones, 8));
  char text[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm_add_epi8(digits, _mm_set1_epi8('0')));
  const auto whole = static_cast<std::uint32_t>(_mm_cvtsi128_si32(digits));
  const int n = whole ? 4 - static_cast<int>(static_cast<unsigned>(__builtin_ctz(whole)) / 8) : 1;
  std::memcpy(out, text + 4 - n, 4);
  out[n] = '.';
  std::memcpy(out + n + 1, text + 4, 12);
  return out + n + 13;
}

#else

// A value below 10^4 with twelve decimals, from `scaled` (the value times
// 10^12, below 10^16): its sixteen digits in two words, the integer part
// and four decimals in the first, eight decimals in the second, each
// converted at once; the integer part's length is where its first digit
// that is not a zero lies.
char* put_below_10e4_12(char* out, std::uint64_t scaled) {
  const std::uint64_t first = eight_digits(static_cast<std::uint32_t>(scaled / 100000000));
  const std::uint64_t second = eight_digits(static_cast<std::uint32_t>(scaled % 100000000));
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  const auto whole = static_cast<std::uint32_t>(first);
  const int n = whole ? 4 - static_cast<int>(static_cast<unsigned>(__builtin_ctz(whole)) / 8) : 1;
  const std::uint64_t whole_text = (first + kZeros) >> (8 * (4 - n));
  const auto decimals_text = static_cast<std::uint32_t>((first + kZeros) >> 32);
  const std::uint64_t rest_text = second + kZeros;
  std::memcpy(out, &whole_text, 8);
  out[n] = '.';
  std::memcpy(out + n + 1, &decimals_text, 4);
  std::memcpy(out + n + 5, &rest_text, 8);
  return out + n + 13;
}


#endif

}  // namespace

template <int Decimals>
char* put_fixed(char* out, double value) {
  char* const room_end = out + kMaxNumberText;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits >> 63) *out++ = '-';
  const int biased = static_cast<int>(bits >> 52) & 0x7ff;
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return put_text(out, m ? "nan" : "inf");
  int e = -1074;  // subnormal
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  constexpr std::uint64_t kUnit = power(10, Decimals);
  std::uint64_t small;
  if (scaled_in_64_bits<Decimals>(m, e, small)) {
    if constexpr (Decimals == 12) {
      if (small < power(10, 16)) return put_below_10e4_12(out, small);
    }
    const int n = whole_digits<Decimals>(small);
    const std::uint64_t whole = small / kUnit;
    if (whole < 100000000) {
      put_below_10e8(out, static_cast<std::uint32_t>(whole), n);
    } else {
      put_u64(out, whole);
    }
    out[n] = '.';
    return put_fraction<Decimals>(out + n + 1, small - whole * kUnit);
  }
  u128 scaled;
  if (!scaled_and_rounded<Decimals>(m, e, scaled)) {
    // Integer parts of 27 digits and more: rare, and exact in the library too.
    return std::to_chars(out, room_end, std::fabs(value), std::chars_format::fixed, Decimals).ptr;
  }
  std::uint64_t fraction;
  if (scaled >> 64 == 0) {
    const auto small = static_cast<std::uint64_t>(scaled);
    out = put_u64(out, small / kUnit);
    fraction = small % kUnit;
  } else {
    out = put_u128(out, scaled / kUnit);
    fraction = static_cast<std::uint64_t>(scaled % kUnit);
  }
  return put_fraction<Decimals>(put_text(out, "."), fraction);
}

template char* put_fixed<1>(char*, double);
template char* put_fixed<2>(char*, double);
template char* put_fixed<12>(char*, double);

char* put_unsigned(char* out, unsigned value) { return put_u64(out, value); }

char* put_int(char* out, int value) {
  if (value >= 0) return put_u64(out, static_cast<unsigned>(value));
  *out++ = '-';
  return put_u64(out, 0u - static_cast<unsigned>(value));
}

char* put_hex(char* out, unsigned value, int min_digits) {
  int n = 1;
  while (n < 8 && (value >> (4 * n)) != 0) ++n;
  if (n < min_digits) n = min_digits;
  for (int i = n - 1; i >= 0; --i) {
    const unsigned d = i < 8 ? (value >> (4 * i)) & 0xf : 0;
    *out++ = "0123456789abcdef"[d];
  }
  return out;
}

}  // namespace penstroke
