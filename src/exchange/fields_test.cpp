#include "exchange/fields.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/number_reference.h"

namespace penstroke {

namespace {

// Each spelling read as the first field of a record, against strtod on the
// same text after the white space: the same value bit for bit and the same
// characters taken, or a refusal where strtod takes none. The fuzz target
// read_double compares any text; these are the spellings that choose
// between the two ways of reading.
TEST(Fields, DoublesReadAsStrtodReadsThem) {
  const char* spellings[] = {
      "0",
      "-0",
      "+0.0",
      "12.5",
      "-4999.999999999999",
      "+.5",
      "5.",
      ".",
      "-.e1",
      "1e",
      "1e+",
      "1.5e-3x",
      "1E5",
      "+-1",
      "- 1",
      "0x1p3",
      "-0x.8p1",
      "0x",
      "0X1G",
      "inf",
      "-Infinity",
      "nan",
      "-nan(12ab)",
      "nan(",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9e-324",
      "2.47e-324",
      "2.2250738585072011e-308",
      "1e-310",
      "9007199254740993",
      "179769313486231580793728971405301e276",
      "0.1e-2 7",
      "00012.50",
      "1,5",
      "1_000",
      "\t\v\f\r 3.25",
      // Where plain digits stop being read as an integer over a power of ten.
      "9007199254740992",
      "9007199254740993.0",
      "900719925474099.3",
      "1234567890123456789",
      "12345678901234567890",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "0.3e1",
      "7.25E",
  };
  for (const char* text : spellings) {
    const std::string line = std::string(" ") + text + "\n";
    FieldCursor c = fields_from(line, 0);
    FieldCursor reference = c;
    double value = -7, expected = -7;  // a refused field leaves its target
    read_double(c, value);
    strtod_field(reference, expected);
    EXPECT_EQ(c.ok, reference.ok) << text;
    EXPECT_EQ(c.p, reference.p) << text;
    EXPECT_EQ(bits_of(value), bits_of(expected)) << text << ": " << value;
  }
}

// Random plain decimals of 1 to 24 digits with the point anywhere or
// nowhere, against strtod: above all the spellings of 17 digits and fewer,
// which are read without from_chars.
TEST(Fields, PlainDecimalsReadAsStrtodReadsThem) {
  std::mt19937_64 random(28);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 24);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;
    std::string line = random() % 2 ? " -" : " ";
    for (int d = 0; d < digits; ++d) {
      if (d == point) line += '.';
      line += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) line += '.';
    line += '\n';
    FieldCursor c = fields_from(line, 0);
    FieldCursor reference = c;
    double value = -7, expected = -7;
    read_double(c, value);
    strtod_field(reference, expected);
    ASSERT_EQ(c.p, reference.p) << line;
    ASSERT_EQ(bits_of(value), bits_of(expected)) << line;
  }
}

}  // namespace

}  // namespace penstroke
