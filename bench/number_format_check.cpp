// The long check of the program's number formatter: COUNT doubles from a
// fixed sequence, each written with "%.12f", "%.2f" and "%.1f" by the
// program's formatter and compared with the C library's snprintf. Not a
// test (it takes minutes); bench/check_number_format.sh runs it in parts.
//
//   penstroke_number_check COUNT [FIRST] [--no-reference]
//   penstroke_number_check --integers
//   penstroke_number_check --reading COUNT [FIRST] [--no-reference]
//
// Doubles FIRST to FIRST + COUNT - 1 of the sequence: random bits of every
// exponent; the doubles nearest to the ties k + 1/2 of each format's last
// decimal and their neighbours two bits either side; coordinates of every
// size; subnormals; the largest doubles; zeros, infinities and NaNs of both
// signs; short binary fractions. The digest (a sum over every text written,
// so the parts of a run add up) is the same on every build that writes the
// same bytes; --no-reference skips snprintf, for a build whose C library is
// not the reference (Windows), and prints the digest alone. --integers
// compares "%u" and "%d" instead, for every value below 10^8 (each of the
// eight-digit blocks that longer numbers are made of) and the ends of the
// int range. --reading reads COUNT texts of a fixed sequence of number
// spellings (decimal of every length and exponent, the host's coordinates,
// hexadecimal, the named values, stray characters) with the program's
// reading of a record's numbers, compared with strtod's on Linux, digested
// value bit for value bit and length for length for the builds to agree.

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/fields.h"
#include "exchange/number_format.h"
#include "support/number_reference.h"

namespace {

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

// Up to two bits either side of `v`, as `h` picks.
double neighbour(double v, std::uint64_t h) { return from_bits(bits_of(v) + h % 5 - 2); }

// The double nearest to (k + 1/2) / scale for a k of `h`'s choosing, of any
// size up to 52 bits so that 2k + 1 is exact, then a neighbour of it.
double near_tie(std::uint64_t h, double scale) {
  const std::uint64_t k = (h >> 12) >> (h % 52);
  return neighbour(static_cast<double>(2 * k + 1) / (2 * scale), h >> 8);
}

constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;

// The i-th double of the sequence.
double nth(std::uint64_t i) {
  const std::uint64_t h = mix(mix(i) ^ 0x70656e7374726f6b);  // "penstrok"
  const std::uint64_t r = mix(h);
  const std::uint64_t sign = r & kSign;
  switch (h % 16) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      return from_bits(r);
    case 5:
    case 6:
    case 7:
      return near_tie(r, 1e12);
    case 8:
      return near_tie(r, 1e2);
    case 9:
      return near_tie(r, 1e1);
    case 10:
    case 11: {
      // Uniform in (-10^j, 10^j), j from 0 to 9: the host's coordinates.
      double scale = 1;
      for (std::uint64_t j = (h >> 4) % 10; j > 0; --j) scale *= 10;
      const double unit = static_cast<double>(r >> 11) / 9007199254740992.0;
      return (2 * unit - 1) * scale;
    }
    case 12:
      return from_bits(sign | (r & kMantissa));  // subnormal (or zero)
    case 13:
      // The largest exponents.
      return from_bits(sign | (std::uint64_t{0x7fe - (h >> 4) % 4} << 52) | (r & kMantissa));
    case 14: {
      // Zeros, infinities and NaNs with any payload.
      const std::uint64_t kind = (h >> 4) % 4;
      if (kind == 0) return from_bits(sign);
      if (kind == 1) return from_bits(sign | (std::uint64_t{0x7ff} << 52));
      return from_bits(sign | (std::uint64_t{0x7ff} << 52) | (r & kMantissa) | 1);
    }
    default: {
      // k / 2^j: the exact ties of the short formats, and many more.
      const double k = static_cast<double>(r % (1u << 20));
      const double v = k / static_cast<double>(std::uint64_t{1} << ((r >> 20) % 24));
      return sign ? -v : v;
    }
  }
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t tag) {
  std::uint64_t h = 0xcbf29ce484222325 ^ tag;
  for (const char ch : text) h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001b3;
  return h;
}

struct Tally {
  std::uint64_t differing = 0;
  std::uint64_t digest = 0;
  bool reference = true;
};

template <int Decimals>
void check(double v, const char* format, Tally& t) {
  char mine[penstroke::kMaxNumberText];
  const char* end = penstroke::put_fixed<Decimals>(mine, v);
  const std::string_view text(mine, static_cast<std::size_t>(end - mine));
  t.digest += fnv1a(text, Decimals);
  if (!t.reference) return;
  char theirs[penstroke::kMaxNumberText + 1];
  const int n = std::snprintf(theirs, sizeof theirs, format, v);
  if (n >= 0 && text == std::string_view(theirs, static_cast<std::size_t>(n))) return;
  if (++t.differing <= 10) {
    std::printf("differs: %a in %s: snprintf \"%s\", the program \"%.*s\"\n", v, format, theirs,
                static_cast<int>(text.size()), text.data());
  }
}

int check_integers() {
  std::uint64_t compared = 0, differing = 0;
  const auto same = [&](const char* mine_end, const char* mine, const char* format, long long v) {
    char theirs[32];
    const int n = std::snprintf(theirs, sizeof theirs, format, v);
    ++compared;
    if (std::string_view(mine, static_cast<std::size_t>(mine_end - mine)) ==
        std::string_view(theirs, static_cast<std::size_t>(n))) {
      return;
    }
    if (++differing <= 10) std::printf("differs: %lld in %s\n", v, format);
  };
  char mine[32];
  for (std::uint32_t v = 0; v < 100000000; ++v) {
    same(penstroke::put_unsigned(mine, v), mine, "%lld", v);
  }
  for (const long long v :
       {0LL, 1LL, -1LL, 99999999LL, 100000000LL, -100000000LL, 2147483647LL, -2147483647LL - 1}) {
    same(penstroke::put_int(mine, static_cast<int>(v)), mine, "%lld", v);
  }
  for (const long long v : {4294967295LL, 4000000000LL, 123456789LL}) {
    same(penstroke::put_unsigned(mine, static_cast<unsigned>(v)), mine, "%lld", v);
  }
  std::printf("compared %" PRIu64 " integers: %" PRIu64 " differing\n", compared, differing);
  return differing == 0 ? 0 : 1;
}

// The i-th text of the reading sequence: every spelling strtod knows, and
// many it refuses, from the generator alone (not the C library's printf,
// whose spellings differ between builds).
std::string nth_text(std::uint64_t i) {
  std::uint64_t h = mix(mix(i) ^ 0x7265616469676e73);  // "readigns"
  const auto next = [&h](std::uint64_t n) {
    h = mix(h);
    return h % n;
  };
  const auto digits = [&](std::string& t, std::uint64_t count, const char* set, std::uint64_t n) {
    for (std::uint64_t k = 0; k < count; ++k) t += set[next(n)];
  };
  static const char* const kNamed[] = {"inf",
                                       "INF",
                                       "infinity",
                                       "Infinity",
                                       "infinit",
                                       "nan",
                                       "NaN",
                                       "nan(12ab)",
                                       "nan()",
                                       "nan(",
                                       "nan(a-b)",
                                       "1e",
                                       "1e+",
                                       "0x",
                                       "0x.p1",
                                       ".",
                                       "-",
                                       "+",
                                       "e5",
                                       "1e400",
                                       "1e-400",
                                       "4.9e-324",
                                       "2.4703282292062328e-324",
                                       "2.2250738585072011e-308",
                                       "1.7976931348623158e308",
                                       "1.7976931348623159e308",
                                       "0.0",
                                       "-0",
                                       "+-1",
                                       "--1"};
  std::string t;
  const std::uint64_t sign = next(4);
  if (sign == 1) t += '-';
  if (sign == 2) t += '+';
  switch (next(8)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      // Decimal: up to 40 digits, a point anywhere or none, any exponent.
      const std::uint64_t n = 1 + next(40);
      const std::uint64_t point = next(n + 2);
      for (std::uint64_t k = 0; k < n; ++k) {
        if (k == point) t += '.';
        digits(t, 1, "0123456789", 10);
      }
      if (next(2)) {
        t += "eE"[next(2)];
        t += "+-\0"[next(3)];
        if (t.back() == '\0') t.pop_back();
        digits(t, next(4), "0123456789", 10);
      }
      break;
    }
    case 4: {
      // The host's coordinates: up to four integer digits, 3, 6 or 12 decimals.
      digits(t, 1 + next(4), "0123456789", 10);
      t += '.';
      static const std::uint64_t kDecimals[] = {3, 6, 12};
      digits(t, kDecimals[next(3)], "0123456789", 10);
      break;
    }
    case 5: {
      t += next(2) ? "0x" : "0X";
      digits(t, next(16), "0123456789abcdefABCDEF", 22);
      if (next(2)) t += '.';
      digits(t, next(8), "0123456789abcdef", 16);
      if (next(2)) {
        t += "pP"[next(2)];
        if (next(2)) t += "+-"[next(2)];
        digits(t, next(5), "0123456789", 10);
      }
      break;
    }
    case 6:
      t += kNamed[next(sizeof kNamed / sizeof *kNamed)];
      break;
    default:
      digits(t, 1 + next(12), "0123456789.eE+-xXpPni a(", 24);
      break;
  }
  if (next(2)) digits(t, 1, " x.e,\t", 6);  // what follows the field
  return t;
}

int check_reading(std::uint64_t count, std::uint64_t first, bool reference) {
  std::uint64_t differing = 0, digest = 0, left_out = 0;
  for (std::uint64_t i = first; i < first + count; ++i) {
    // Two fields, as a record holds them, after the line reader's line end.
    const std::string line = " " + nth_text(i) + " " + nth_text(i + (1ULL << 40)) + "\n";
    // "nan(...)" is strtod's on both builds, and the two C libraries read
    // it each in its own way (MinGW's takes any characters up to the ')',
    // and the payload in hexadecimal into a signalling NaN): such texts are
    // compared with strtod but left out of the digest.
    std::string lower = line;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool own_nan_reading = lower.find("nan(") != std::string::npos;
    left_out += own_nan_reading;
    penstroke::FieldCursor mine = penstroke::fields_from(line, 0);
    penstroke::FieldCursor theirs = mine;
    for (int field = 0; field < 2; ++field) {
      double a = 7, b = 7;
      penstroke::read_double(mine, a);
      const std::uint64_t taken = static_cast<std::uint64_t>(mine.p - line.data());
      if (!own_nan_reading) digest += mix(bits_of(a) ^ mix(taken * 2 + mine.ok));
      if (!reference) continue;
      strtod_field(theirs, b);
      if (mine.ok == theirs.ok && mine.p == theirs.p && bits_of(a) == bits_of(b)) continue;
      if (++differing <= 10) {
        std::printf("differs: field %d of \"%.*s\": strtod %a, the program %a\n", field,
                    static_cast<int>(line.size() - 1), line.c_str(), b, a);
      }
      break;
    }
  }
  std::printf("compared %" PRIu64 " texts from %" PRIu64 ", %s, %" PRIu64
              " with nan( left out of the digest: %" PRIu64 " differing; digest %016" PRIx64 "\n",
              count, first, reference ? "read with strtod too" : "no reference", left_out,
              differing, digest);
  return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--integers") == 0) return check_integers();
  const bool reading = argc > 1 && std::strcmp(argv[1], "--reading") == 0;
  if (reading) {
    --argc;
    ++argv;
  }
  Tally t;
  std::uint64_t numbers[2] = {0, 0};
  int given = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-reference") == 0) {
      t.reference = false;
    } else if (given < 2) {
      numbers[given++] = std::strtoull(argv[i], nullptr, 10);
    }
  }
  if (given == 0) {
    std::fprintf(stderr, "usage: %s [--integers | [--reading] COUNT [FIRST] [--no-reference]]\n",
                 argv[0]);
    return 2;
  }
  const std::uint64_t count = numbers[0], first = numbers[1];
  if (reading) return check_reading(count, first, t.reference);
  for (std::uint64_t i = first; i < first + count; ++i) {
    const double v = nth(i);
    check<12>(v, "%.12f", t);
    check<2>(v, "%.2f", t);
    check<1>(v, "%.1f", t);
  }
  std::printf("compared %" PRIu64 " doubles from %" PRIu64 ", %s: %" PRIu64
              " differing; digest %016" PRIx64 "\n",
              count, first, t.reference ? "each in 3 formats" : "no reference", t.differing,
              t.digest);
  return t.differing == 0 ? 0 : 1;
}
