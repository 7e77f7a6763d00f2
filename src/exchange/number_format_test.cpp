#include "exchange/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace penstroke {

namespace {

template <int Decimals>
std::string fixed(double value) {
  // The full kMaxNumberText is needed: put_fixed passes `out + kMaxNumberText` to std::to_chars as
  // its limit, and its eight-byte stores may run past the end of a short number.
  char text[kMaxNumberText];
  return std::string(text, put_fixed<Decimals>(text, value));
}

// The integer part of the largest double, (2^53 - 1) * 2^971.
const std::string kLargest =
    "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895"
    "5863276687817154045895351438246423432132688946418276846754670353751698604991057655128207"
    "6245490090389328944075868508455133942304583236903222948165808559332123348274797826204144"
    "723168738177180919299881250404026184124858368";

// The expected texts are the exact binary values rounded half to even by
// Python's decimal module (Decimal(x).quantize(..., ROUND_HALF_EVEN)), with
// the sign of every value whose sign bit is set; each value is spelled as
// the hexadecimal literal of its bits.
TEST(NumberFormat, TwelveDecimalsOfTheHardCases) {
  struct Case {
    const char* what;
    double value;
    const char* text;
  } cases[] = {
      {"zero", 0x0p+0, "0.000000000000"},
      {"negative zero", -0x0p+0, "-0.000000000000"},
      {"a negative rounding to zero", -0x1.c25c268497682p-44, "-0.000000000000"},
      {"a tie, kept even", 0x1.0000000000000p-13, "0.000122070312"},
      {"a tie, rounded up to even", 0x1.8000000000000p-12, "0.000366210938"},
      {"a tie above one", 0x1.0008000000000p+0, "1.000122070312"},
      {"below half a unit", 0x1.19799812dea10p-41, "0.000000000000"},
      {"5e-13, whose binary value is below half a unit", 0x1.19799812dea11p-41, "0.000000000000"},
      {"above half a unit", 0x1.19799812dea12p-41, "0.000000000001"},
      {"1 + 0.5e-12, one bit below", 0x1.00000000008cbp+0, "1.000000000000"},
      {"1 + 0.5e-12", 0x1.00000000008ccp+0, "1.000000000001"},
      {"a carry into the integer part", 0x1.fffffffffee69p-1, "1.000000000000"},
      {"a carry to one more digit", 0x1.3ffffffffff1fp+3, "10.000000000000"},
      {"just below a million", 0x1.e847fffffffffp+19, "999999.999999999884"},
      {"a million", 0x1.e848000000000p+19, "1000000.000000000000"},
      {"just below 2^64 units", 0x1.19799812dea10p+24, "18446744.073709547520"},
      {"just above 2^64 units", 0x1.19799812dea12p+24, "18446744.073709554970"},
      // 2^25 + 2^-13 and 2^25 + 3 * 2^-13: ties whose scaled value needs
      // more than 64 bits.
      {"a tie past 64 bits, kept even", 0x1.0000000004p+25, "33554432.000122070312"},
      {"a tie past 64 bits, rounded up to even", 0x1.000000000cp+25, "33554432.000366210938"},
      {"2^52 - 1/2", 0x1.fffffffffffffp+51, "4503599627370495.500000000000"},
      {"2^64", 0x1.0000000000000p+64, "18446744073709551616.000000000000"},
      {"just below 2^88", 0x1.fffffffffffffp+87, "309485009821345034365042688.000000000000"},
      {"2^88", 0x1.0000000000000p+88, "309485009821345068724781056.000000000000"},
      {"just below 2^89, the first beyond 128 bits", 0x1.fffffffffffffp+88,
       "618970019642690068730085376.000000000000"},
      {"the smallest subnormal", 0x0.0000000000001p-1022, "0.000000000000"},
      {"the smallest normal", 0x1.0000000000000p-1022, "0.000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed<12>(c.value), c.text) << c.what;
    const std::string negated = c.text[0] == '-' ? c.text + 1 : "-" + std::string(c.text);
    EXPECT_EQ(fixed<12>(-c.value), negated) << c.what << ", negated";
  }
}

TEST(NumberFormat, TwoAndOneDecimals) {
  struct Case {
    double value;
    const char* text;
  };
  // Both ties are exact in binary. 0.125 scales to 12.5 units, and the kept 12 is even, so it
  // stays; 0.375 scales to 37.5, and the odd 37 goes up to 38.
  const Case two[] = {
      {0x1.0000000000000p-3, "0.12"},        // 0.125: a tie, kept even
      {0x1.8000000000000p-2, "0.38"},        // 0.375: a tie, rounded up to even
      {0x1.5666666666666p+1, "2.67"},        // 2.675 is below in binary
      {0x1.0147ae147ae14p+0, "1.00"},        // 1.005 likewise
      {-0x1.0624dd2f1a9fcp-10, "-0.00"},     // -0.001
      {0x1.eb851eb851eb8p-7, "0.01"},        // 0.015 is below in binary
      {0x1.4000000000000p+1, "2.50"},        // 2.5
      {0x1.e847ffd70a3d7p+19, "999999.99"},  // 999999.995 is below in binary
  };
  for (const Case& c : two) EXPECT_EQ(fixed<2>(c.value), c.text) << c.value;
  const Case one[] = {
      {0x1.0000000000000p-2, "0.2"},           // 0.25: a tie, kept even
      {0x1.8000000000000p-1, "0.8"},           // 0.75: a tie, rounded up to even
      {0x1.6666666666666p-2, "0.3"},           // 0.35 is below in binary
      {0x1.ccccccccccccdp-2, "0.5"},           // 0.45 is above
      {0x1.3e66666666666p+3, "9.9"},           // 9.95 is below
      {-0x1.47ae147ae147bp-5, "-0.0"},         // -0.04
      {0x1.9999999666666p+27, "214748364.7"},  // the largest radius, INT_MAX / 10
  };
  for (const Case& c : one) EXPECT_EQ(fixed<1>(c.value), c.text) << c.value;
  // The shift here is far over the 128-bit limit, so this covers the std::to_chars fallback with
  // all 309 integer digits.
  EXPECT_EQ(fixed<2>(0x1.fffffffffffffp+1023), kLargest + ".00");
  EXPECT_EQ(fixed<1>(-0x1.fffffffffffffp+1023), "-" + kLargest + ".0");
}

// glibc's spellings; the sign of a NaN is its sign bit.
TEST(NumberFormat, ValuesThatAreNotFinite) {
  // std::copysign sets the sign bit explicitly, which is what put_fixed reads for the '-' before
  // it looks at the exponent.
  const double nan = std::nan("");
  for (const auto& put : {fixed<1>, fixed<2>, fixed<12>}) {
    EXPECT_EQ(put(HUGE_VAL), "inf");
    EXPECT_EQ(put(-HUGE_VAL), "-inf");
    EXPECT_EQ(put(std::copysign(nan, 1.0)), "nan");
    EXPECT_EQ(put(std::copysign(nan, -1.0)), "-nan");
  }
}

std::string int_text(int v) {
  char t[16];
  return std::string(t, put_int(t, v));
}

std::string unsigned_text(unsigned v) {
  char t[16];
  return std::string(t, put_unsigned(t, v));
}

std::string hex_text(unsigned v, int min_digits = 1) {
  char t[16];
  return std::string(t, put_hex(t, v, min_digits));
}

TEST(NumberFormat, Integers) {
  EXPECT_EQ(int_text(0), "0");
  EXPECT_EQ(int_text(5), "5");
  EXPECT_EQ(int_text(-45), "-45");
  EXPECT_EQ(int_text(1000000), "1000000");
  EXPECT_EQ(int_text(INT_MAX), "2147483647");
  // INT_MIN has no positive int counterpart, so put_int negates it as unsigned, giving 2147483648.
  // put_u64 then splits that at 10^8 into 21 and 47483648, whose zeros in front would have to be
  // kept.
  EXPECT_EQ(int_text(INT_MIN), "-2147483648");
  EXPECT_EQ(unsigned_text(50000), "50000");
  EXPECT_EQ(unsigned_text(UINT_MAX), "4294967295");
  // The digit count starts at one, so zero still prints a digit.
  EXPECT_EQ(hex_text(0), "0");
  EXPECT_EQ(hex_text(0xa), "a");
  EXPECT_EQ(hex_text(0xfffffff6u), "fffffff6");
  EXPECT_EQ(hex_text(0xff8000, 6), "ff8000");
  EXPECT_EQ(hex_text(0xff, 6), "0000ff");
  // `min_digits` only pads: a value with seven hex digits is not cut to six.
  EXPECT_EQ(hex_text(0x1000000, 6), "1000000");
}

}  // namespace

}  // namespace penstroke
