#include "exchange/fields.h"

#include <cfloat>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace penstroke {

FieldCursor fields_from(std::string_view line, std::size_t offset) {
  if (offset >= line.size()) return {line.data() + line.size(), line.data() + line.size()};
  const char* begin = line.data() + offset;
  const char* stop = line.data() + line.size();
  const void* nul = std::memchr(begin, '\0', static_cast<std::size_t>(stop - begin));
  return {begin, nul ? static_cast<const char*>(nul) : stop};
}

namespace {

bool is_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Skips white space and an optional sign; false when no digit of `base` follows.
bool start_number(FieldCursor& c, int base, bool& negative) {
  if (!c.ok) return false;
  while (c.p < c.end && is_space(*c.p)) ++c.p;
  negative = false;
  if (c.p < c.end && (*c.p == '+' || *c.p == '-')) negative = (*c.p++ == '-');
  if (base == 16 && c.end - c.p >= 3 && c.p[0] == '0' && (c.p[1] == 'x' || c.p[1] == 'X') &&
      hex_digit(c.p[2]) >= 0) {
    c.p += 2;
  }
  const bool digit = c.p < c.end && hex_digit(*c.p) >= 0 && hex_digit(*c.p) < base;
  c.ok = digit;
  return digit;
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// 10^0 to 10^19, each exact as a double (up to 10^22 are).
struct ExactTens {
  double p[20];
  constexpr ExactTens() : p() {
    double t = 1;
    for (double& v : p) {
      v = t;
      t *= 10;
    }
  }
};
constexpr ExactTens kExactTens;

// Digits with at most one point and no exponent, as most coordinates are
// written: when all of them (at most 19) make an integer of at most 2^53,
// the integer and the power of ten of the decimals are both exact doubles,
// so their quotient is the decimal value correctly rounded, as from_chars
// gives it, at a fraction of the cost. False for every other spelling,
// which from_chars reads.
// The digits from `p` on appended to `digits` (wrapping round past 20 of
// them): the end of them. The field is followed by '\n' or '\0', where the
// loop stops.
inline const char* take_digits(const char* p, std::uint64_t& digits) {
  for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) {
    digits = digits * 10 + d;
  }
  return p;
}

bool read_short_decimal(const char* p, double& magnitude, const char*& after) {
  std::uint64_t digits = 0;
  const char* const first = p;
  p = take_digits(p, digits);
  std::ptrdiff_t count = p - first;
  int decimals = 0;
  if (*p == '.') {
    const char* const point = p++;
    p = take_digits(p, digits);
    decimals = static_cast<int>(std::min<std::ptrdiff_t>(p - point - 1, 20));
    count += decimals;
  }
  // Twenty digits may have wrapped round; an exponent changes the value.
  if (count == 0 || count > 19 || digits > (std::uint64_t{1} << 53)) return false;
  if (*p == 'e' || *p == 'E') return false;
  magnitude = static_cast<double>(digits) / kExactTens.p[decimals];
  after = p;
  return true;
}

// The spelling of nearly every number in an exchange file, [sign] digits
// [. digits] [e [sign] digits], read without the C library's strtod, which
// gives the same value for it: both round the decimal value correctly. False
// leaves the field to strtod: "inf", "nan", no digit at all, and every
// result that is out of range, zero or subnormal, where underflow or
// overflow decide. Hexadecimal goes there too: from_chars takes the "0"
// before the "x", a zero.
bool read_plain_decimal(FieldCursor& c, double& target) {
  const char* p = c.p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (p == c.end || !(is_digit(*p) || *p == '.')) return false;
  double magnitude;
  const char* after;
  if (!read_short_decimal(p, magnitude, after)) {
    const std::from_chars_result r = std::from_chars(p, c.end, magnitude);
    if (r.ec != std::errc()) return false;
    after = r.ptr;
  }
  if (!(magnitude >= DBL_MIN && magnitude <= DBL_MAX)) return false;
  c.p = after;
  target = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

void read_int(FieldCursor& c, int& target) {
  bool negative;
  if (!start_number(c, 10, negative)) return;
  long long magnitude = 0;
  for (; c.p < c.end && *c.p >= '0' && *c.p <= '9'; ++c.p) {
    magnitude = magnitude * 10 + (*c.p - '0');
    if (magnitude > INT_MAX + 1LL) magnitude = INT_MAX + 1LL;
  }
  if (negative) {
    target = static_cast<int>(-magnitude);
  } else {
    target = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  }
}

void read_hex(FieldCursor& c, int& target) {
  bool negative;
  if (!start_number(c, 16, negative)) return;
  std::uint64_t magnitude = 0;
  for (int d; c.p < c.end && (d = hex_digit(*c.p)) >= 0; ++c.p) {
    magnitude = magnitude * 16 + static_cast<std::uint64_t>(d);
    if (magnitude > UINT32_MAX) magnitude = UINT32_MAX;
  }
  auto bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  target = static_cast<int>(bits);
}

void read_double(FieldCursor& c, double& target) {
  if (!c.ok) return;
  while (c.p < c.end && is_space(*c.p)) ++c.p;
  if (c.p == c.end) {
    c.ok = false;
    return;
  }
  if (read_plain_decimal(c, target)) return;
  // No number spells '\n' or '\0', and one of them follows the field text,
  // so strtod cannot run past the field.
  char* after = nullptr;
  const double value = std::strtod(c.p, &after);
  if (after == c.p || after > c.end) {
    c.ok = false;
    return;
  }
  c.p = after;
  target = value;
}

}  // namespace penstroke
