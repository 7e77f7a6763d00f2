#include "exchange/restore.h"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_records.h"

namespace penstroke {

namespace {

// The restore block after scanning `input`.
std::string block_after(const std::string& input) {
  const Trace trace{0, stdout};
  ScanState st;
  std::string::size_type from = 0;
  const std::string copy = input;  // keeps a NUL after the last line
  while (from < copy.size()) {
    const auto nl = copy.find('\n', from);
    const auto to = nl == std::string::npos ? copy.size() : nl + 1;
    captured_records([&](RecordSink& f) {
      scan_record(std::string_view(copy).substr(from, to - from), trace, st, f, nullptr);
    });
    from = to;
  }
  return captured_records([&](RecordSink& f) { IniZokusei(f, st); });
}

TEST(Restore, NothingSeenRestoresTheOpenValues) {
  EXPECT_EQ(block_after(""), "lg14\nly14\nlt20\nlc20\n");
}

TEST(Restore, FirstSeenAttributesComeBack) {
  EXPECT_EQ(block_after("lgA\nly1f\nlt2\nlc3\nlc6\npn4\nlg2\n"), "lga\nly1f\nlt2\nlc3\npn4\n");
  // A negative hexadecimal value wraps modulo 2^32, as %x reads it.
  EXPECT_EQ(block_after("lg-1\nly-a\n"), "lgffffffff\nlyfffffff6\nlt20\nlc20\n");
}

TEST(Restore, TextKindOrFreeSize) {
  EXPECT_EQ(block_after("cn3\ncn5\n"), "cn3\nlg14\nly14\nlt20\nlc20\n");
  EXPECT_EQ(block_after("cn0 2.5 3 0.5 2\ncn4\n"),
            "cn0 2.50 3.00 0.50 2\nlg14\nly14\nlt20\nlc20\n");
  // A text kind above 10 is not one the host can restore; 10 is.
  EXPECT_EQ(block_after("cn11\n"), "lg14\nly14\nlt20\nlc20\n");
  EXPECT_EQ(block_after("cn10\n"), "cn10\nlg14\nly14\nlt20\nlc20\n");
  // Only a positive width is a size; the smallest one is restored.
  EXPECT_EQ(block_after("cn0 0 3 0.5 2\n"), "lg14\nly14\nlt20\nlc20\n");
  EXPECT_EQ(block_after("cn0 1e-300 3 0.5 2\n"), "cn0 0.00 3.00 0.50 2\nlg14\nly14\nlt20\nlc20\n");
}

TEST(Restore, NoTextSizeThatIsNotANumber) {
  for (const char* record :
       {"cn0 inf 3 0.5 2\n", "cn0 2.5 nan 0.5 2\n", "cn0 2.5 3 -inf 2\n", "cn0 1e999 3 0.5 2\n"}) {
    SCOPED_TRACE(record);
    EXPECT_EQ(block_after(record), "lg14\nly14\nlt20\nlc20\n");
  }
}

// The numbers are read as C's scanf reads "%x" and "%d": a "0x" or "0X" in
// front of hexadecimal digits, white space of every kind before the number.
TEST(Restore, AttributeNumbersAsCReadsThem) {
  const struct {
    const char* input;
    const char* block;
  } cases[] = {
      {"lg0X1F\n", "lg1f\nly14\nlt20\nlc20\n"},
      {"ly0x1f\n", "lg14\nly1f\nlt20\nlc20\n"},
      // No digit after the "x": the number is the 0 before it.
      {"pn0x\n", "lg14\nly14\nlt20\nlc20\npn0\n"},
      {"lc\v5\n", "lg14\nly14\nlt20\nlc5\n"},
      {"lt\f\r\t 7\n", "lg14\nly14\nlt7\nlc20\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(block_after(c.input), c.block) << c.input;
}

TEST(Restore, PointKindAboveNineIsNotRestored) {
  EXPECT_EQ(block_after("pna\n"), "lg14\nly14\nlt20\nlc20\n");
  EXPECT_EQ(block_after("pn9\n"), "lg14\nly14\nlt20\nlc20\npn9\n");
}

}  // namespace

}  // namespace penstroke
