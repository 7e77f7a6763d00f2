#include "exchange/fields.h"

#include <gtest/gtest.h>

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

}  // namespace

}  // namespace penstroke
