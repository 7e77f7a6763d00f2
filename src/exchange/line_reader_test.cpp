#include "exchange/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penstroke {

namespace {

struct Read {
  std::vector<std::string> lines;
  std::string stops;  // per line: its own '\n', or the byte in memory after it
  bool too_long = false;
};

Read read_all(const std::string& input, std::size_t max_line) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  LineReader r = make_line_reader(in, max_line);
  Read out;
  std::string_view line;
  while (read_line(r, line)) {
    out.lines.emplace_back(line);
    out.stops += line.back() == '\n' ? '\n' : line.data()[line.size()];
  }
  out.too_long = r.too_long;
  std::fclose(in);
  return out;
}

TEST(LineReader, LinesAcrossAndBeyondTheReadChunkComeWhole) {
  // Lines of every length from 1 to 700 cross the 64 KiB chunk boundaries;
  // the two long ones need the buffer to grow.
  std::vector<std::string> expected;
  for (std::size_t n = 1; n <= 700; ++n)
    expected.push_back(std::string(n - 1, 'a' + n % 26) + "\n");
  expected.push_back("#" + std::string(200000, 'x') + "\n");
  expected.push_back("# after the long one\n");
  expected.push_back("#" + std::string(300000, 'y'));  // no line end
  std::string input;
  for (const std::string& l : expected) input += l;

  const Read r = read_all(input, 1000000);
  EXPECT_EQ(r.lines, expected);
  EXPECT_FALSE(r.too_long);
  // C number parsing must stop at the end of each line.
  EXPECT_EQ(r.stops, std::string(expected.size() - 1, '\n') + '\0');
}

TEST(LineReader, ALineOverTheLimitStopsTheReading) {
  const std::string at_limit(99, 'a');
  EXPECT_EQ(read_all(at_limit + "\n# next\n", 100).lines,
            (std::vector<std::string>{at_limit + "\n", "# next\n"}));

  const Read over = read_all("# first\n" + at_limit + "a\n# next\n", 100);
  EXPECT_EQ(over.lines, std::vector<std::string>{"# first\n"});
  EXPECT_TRUE(over.too_long);

  // Without a line end the limit holds as well, even past the read chunk.
  const Read unended = read_all(std::string(70000, 'b'), 69999);
  EXPECT_TRUE(unended.lines.empty());
  EXPECT_TRUE(unended.too_long);
}

TEST(LineReader, EmptyInputHasNoLines) {
  const Read r = read_all("", 100);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_FALSE(r.too_long);
}

// Notepad's mark of a UTF-8 file goes only where Notepad puts it: first.
TEST(LineReader, AByteOrderMarkAtTheVeryStartIsNoPartOfTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string at_limit(99, 'a');
  // A first line that fills the first read but for four bytes: the mark
  // after it starts the buffer when it is read on.
  const std::string first_read(65530, 'a');
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
    std::size_t max_line = 100;
  };
  const Case cases[] = {
      {"before the first record", bom + "lg0\n# a\n", {"lg0\n", "# a\n"}},
      {"alone", bom, {}},
      {"before a last line without its end", bom + "lg0", {"lg0"}},
      {"twice: the second is data", bom + bom + "lg0\n", {bom + "lg0\n"}},
      {"on a later line: data", "# a\n" + bom + "lg0\n", {"# a\n", bom + "lg0\n"}},
      {"cut short: data", "\xEF\xBB\n", {"\xEF\xBB\n"}},
      {"not counted in the line's length", bom + at_limit + "\n", {at_limit + "\n"}},
      {"after a first line of 65531 bytes: data",
       first_read + "\n" + bom + "lg0\n",
       {first_read + "\n", bom + "lg0\n"},
       70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read_all(c.input, c.max_line);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_FALSE(r.too_long);
  }
}

}  // namespace

}  // namespace penstroke
