// Exchange files and options no host should send, run end to end: each gets
// a defined status and result, nothing of the host's is lost, and nothing
// but the documented messages reaches standard error (so no sanitizer report).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/host_messages.h"
#include "support/program.h"
#include "support/reasons.h"
#include "support/result_parts.h"
#include "support/run_case.h"
#include "support/worked_examples.h"

using penstroke::Failure;

namespace {

// The lines of the square stroke from (x, 0) to (x_end, 0), radii 4 and 1.
std::string square_lines(const std::string& x, const std::string& x_end) {
  // The four line records run round the outline, each starting where the one before ends and the
  // last closing on (x, 4). The x values are spliced in as text, so callers must spell them with
  // the twelve decimals of the expected output.
  return "lc5 \n"
         " " +
         x + " 4.000000000000 " + x +
         " -4.000000000000\n"
         " " +
         x + " -4.000000000000 " + x_end +
         " -1.000000000000\n"
         " " +
         x_end + " -1.000000000000 " + x_end +
         " 1.000000000000\n"
         " " +
         x_end + " 1.000000000000 " + x + " 4.000000000000\n";
}

// A comment record of `length` bytes, its line end included when `ended`.
std::string comment(std::size_t length, bool ended = true) {
  // The # and the line end count towards `length`: comment(253) is a #, 251 x's and a line end,
  // comment(254, false) a # and 253 x's. The subtraction is unsigned, so an ended comment needs a
  // length of at least 2 and an unended one at least 1.
  return ended ? "#" + std::string(length - 2, 'x') + "\n" : "#" + std::string(length - 1, 'x');
}

// What the directory holds after a refusal: the host's file byte for byte as it was, and beside it
// a work file holding the overflow record. A case that expects this also expects status 1.
Files refused(const std::string& input) {
  return {{"JWC_TEMP.TXT", input}, {"JWC_TEMP.$$$", kOverflowRecord}};
}

TEST(BadInput, StrangeBytes) {
  const std::string crlf = fixture("crlf.txt");
  // The length has to be given, because a string built from the bare literal would stop at its
  // first NUL. The 16 bytes are a line of two NULs (3 with its line end), a comment with a NUL
  // inside (6) and an lc record with a NUL after its number (7).
  const std::string nul_lines = std::string("\0\0\n# a\0b\nlc7\0 9\n", 16);
  // A file without points still ends with status 0 under -m2, with the too-close record in its
  // result. In the NUL case the first 3 of the 16 bytes are dropped and the other 13 copied; the
  // NUL after lc7 ends the number, so lc7 is restored and the 9 plays no part. In the CR LF case
  // only the copied records keep their CR; the frame, the strokes and the restore block are
  // written with plain line ends here, and cn0 comes back with two decimals.
  const Case cases[] = {
      {"empty file",
       exchange_file(""),
       {"-m2"},
       exchange_file(kNoStroke + kTooCloseRecord + kOpenRestore),
       0,
       reason_line(Failure::none)},
      {"only NUL bytes",
       exchange_file(std::string(4096, '\0')),
       {"-m2"},
       exchange_file(kNoStroke + kTooCloseRecord + kOpenRestore),
       0,
       reason_line(Failure::none)},
      {"NUL bytes inside lines are copied, and end a number",
       exchange_file(nul_lines),
       {"-m0"},
       exchange_file(std::string("# a\0b\nlc7\0 9\n", 13) + kNoStroke + "lg14\nly14\nlt20\nlc7\n"),
       0},
      {"CR LF line ends are copied as they are and do not disturb numbers",
       exchange_file(crlf),
       {},
       exchange_file("# from a host on Windows\r\nlc5\r\ncn0 2.5 3 0.5 2\r\n# \n" +
                     square_lines("0.000000000000", "10.000000000000") +
                     "# \ncn0 2.50 3.00 0.50 2\nlg14\nly14\nlt20\nlc5\n"),
       0},
  };
  for (const Case& c : cases) run_case(c);
}

// The limit counts reads, not lines: a read takes at most 254 bytes, 50000 reads are accepted and
// 50001 refused. Hence 5 MB in one line passes with 5242880 / 254, rounded up to 20642 reads,
// while 20 MB needs 82566.
TEST(BadInput, LongLinesAndTheLineLimit) {
  const std::string twenty_mb = comment(20u << 20);
  const std::string five_mb = comment(5u << 20);
  const std::string five_mb_unended = comment(5u << 20, false);
  // The leading space makes this a line element, but it holds one number instead of four. The
  // space and the line end make up the 2 bytes taken off, so it is 5 MB long like the comments.
  const std::string element = " " + std::string((5u << 20) - 2, '1') + "\n";
  // These lines take one read each, which leaves exactly one for whatever a case appends: a last
  // line that needs two goes over the limit.
  const std::string rest = repeated(49999, "#\n");
  // Holds only for -m0 on input without attribute records, since the restore block here is the one
  // an empty file gets.
  const auto accepted = [](const std::string& copy) {
    return exchange_file(copy + kNoStroke + kOpenRestore);
  };
  // The two cases with a long line in the middle have 20000 + 29998 = 49998 short lines around it.
  // 508 bytes are 2 × 254 and bring the count to 50000; one byte more starts a third read and
  // makes it 50001.
  const Case cases[] = {
      {"a line of 20 MB is refused",
       exchange_file(twenty_mb),
       {"-m0"},
       refused(twenty_mb),
       1,
       overflow_told(twenty_mb)},
      {"a comment of 5 MB is copied whole", exchange_file(five_mb), {"-m0"}, accepted(five_mb), 0},
      {"a comment of 5 MB without a line end gets one",
       exchange_file(five_mb_unended),
       {"-m0"},
       accepted(five_mb_unended + "\n"),
       0},
      {"an element of 5 MB is dropped", exchange_file(element), {"-m0"}, accepted(""), 0},
      {"a last line of 253 bytes is one read",
       exchange_file(rest + comment(253)),
       {"-m0"},
       accepted(rest + comment(253)),
       0},
      {"a last line of 254 bytes is one read",
       exchange_file(rest + comment(254)),
       {"-m0"},
       accepted(rest + comment(254)),
       0},
      {"254 bytes without a line end are one read",
       exchange_file(rest + comment(254, false)),
       {"-m0"},
       accepted(rest + comment(254, false) + "\n"),
       0},
      {"255 bytes without a line end are two reads",
       exchange_file(rest + comment(255, false)),
       {"-m0"},
       refused(rest + comment(255, false)),
       1,
       overflow_told(rest + comment(255, false))},
      {"a line of 508 bytes in the middle is two reads: 50000",
       exchange_file(repeated(20000, "#\n") + comment(508) + repeated(29998, "#\n")),
       {"-m0"},
       accepted(repeated(20000, "#\n") + comment(508) + repeated(29998, "#\n")),
       0},
      {"a line of 509 bytes in the middle is three reads: 50001",
       exchange_file(repeated(20000, "#\n") + comment(509) + repeated(29998, "#\n")),
       {"-m0"},
       refused(repeated(20000, "#\n") + comment(509) + repeated(29998, "#\n")),
       1,
       overflow_told(repeated(20000, "#\n") + comment(509) + repeated(29998, "#\n"))},
  };
  for (const Case& c : cases) run_case(c);
}

// Coordinates are read as floating point, so nan, INF and 1e999 are values that must lead to no
// stroke. Option numbers are read as integers up to the first character that does not fit, so
// -snan gives 0 and -s1e308 gives 1.
TEST(BadInput, NumbersAtTheEdges) {
  // One byte more than a single read takes, though both coordinates lie within the first nine
  // bytes.
  const std::string padded_point = "hp2 100 0" + std::string(245, ' ') + "\n";  // 255 bytes
  // The result where nothing is drawn: the lc5 at its end is the input's own colour restored, the
  // other three values are those used when the input sets none.
  const std::string bare = kNoStroke + "lg14\nly14\nlt20\nlc5\n";
  // What follows a drawn stroke: the record that closes the frame, then the same restore block as
  // in `bare`.
  const std::string tail = "# \nlg14\nly14\nlt20\nlc5\n";
  // Radii are given in tenths: -e+5 is 0.5 and -s1e308, read as 1, is 0.1. Hexadecimal attributes
  // wrap to 32 bits, so ly-a (minus 10) is restored as fffffff6, but 123456789abc, too large,
  // saturates to ffffffff. The colour #ffff0000 is what 32 bits keep of 2147483647 shifted left by
  // 16, while -2147483648 shifted left by 8 leaves nothing. An output kind of 2147483647 draws the
  // solid and the outline, as -l3 does.
  const Case cases[] = {
      {"+5 and -0 are numbers",
       exchange_file("lc5\nhp1 +5 -0\nhp2 105 -0\n"),
       {},
       exchange_file("lc5\n# \n" + square_lines("5.000000000000", "105.000000000000") + tail),
       0},
      {"a point record of 255 bytes still sets its point",
       exchange_file("lc5\nhp1 0 0\n" + padded_point),
       {},
       exchange_file("lc5\n# \n" + square_lines("0.000000000000", "100.000000000000") + tail),
       0},
      {"a nan point draws no square",
       exchange_file(fixture("nonfinite_points.txt")),
       {"-l3"},
       exchange_file("lc5\n" + bare),
       0},
      {"a nan point draws no round stroke and is not too close",
       exchange_file(fixture("nonfinite_points.txt")),
       {"-m2", "-l3"},
       exchange_file("lc5\n" + bare),
       0},
      {"a nan point draws no pointed stroke",
       exchange_file(fixture("nonfinite_points.txt")),
       {"-m3", "-l3"},
       exchange_file("lc5\n" + bare),
       0},
      {"1e999 reads as infinity",
       exchange_file("lc5\nhp1 0 0\nhp2 1e999 0\n"),
       {"-m2"},
       exchange_file("lc5\n" + bare),
       0},
      {"INF and infinity",
       exchange_file("lc5\nhp1 INF 0\nhp2 0 -infinity\n"),
       {"-m1"},
       exchange_file("lc5\n" + bare),
       0},
      // Records of 320 characters, which the host would read in pieces.
      {"points at -1e308 and 1e308 draw no outline",
       exchange_file(fixture("huge_points.txt")),
       {"-l3"},
       exchange_file("lc5\n" + bare),
       0},
      {"a point past 1e15 draws no round stroke",
       exchange_file("lc5\nhp1 0 0\nhp2 0 1000000000000001\n"),
       {"-m2", "-l3"},
       exchange_file("lc5\n" + bare),
       0},
      // Not too close either: the points are not what is wrong.
      {"negative radii draw no round stroke",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-m2", "-s-40", "-e-40", "-l3"},
       exchange_file("lc5\n" + bare),
       0},
      {"a negative radius draws no pointed stroke",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-m3", "-s40", "-e-1", "-l3"},
       exchange_file("lc5\n" + bare),
       0},
      {"a free text size of inf is copied but not restored",
       exchange_file("cn0 inf 3 0.5 2\n"),
       {"-m0"},
       exchange_file("cn0 inf 3 0.5 2\n" + kNoStroke + kOpenRestore),
       0},
      {"radius options of nan and inf read as 0",
       exchange_file("lc5\nhp1 0 0\nhp2 10 0\n"),
       {"-snan", "-einf"},
       exchange_file("lc5\n# \nlc5 \n"
                     " 0.000000000000 0.000000000000 0.000000000000 0.000000000000\n"
                     " 0.000000000000 0.000000000000 10.000000000000 0.000000000000\n"
                     " 10.000000000000 0.000000000000 10.000000000000 0.000000000000\n"
                     " 10.000000000000 0.000000000000 0.000000000000 0.000000000000\n" +
                     tail),
       0},
      {"radius options 1e308 and +5 read as 1 and 5",
       exchange_file("lc5\nhp1 0 0\nhp2 10 0\n"),
       {"-s1e308", "-e+5"},
       exchange_file("lc5\n# \nlc5 \n"
                     " 0.000000000000 0.100000000000 0.000000000000 -0.100000000000\n"
                     " 0.000000000000 -0.100000000000 10.000000000000 -0.500000000000\n"
                     " 10.000000000000 -0.500000000000 10.000000000000 0.500000000000\n"
                     " 10.000000000000 0.500000000000 0.000000000000 0.100000000000\n" +
                     tail),
       0},
      {"the largest radius is too wide for round tips",
       exchange_file("hp1 0 0\nhp2 100 0\n"),
       {"-m2", "-s2147483647"},
       exchange_file(kNoStroke + kTooCloseRecord + kOpenRestore),
       0,
       reason_line(Failure::none)},
      {"mode at the top of the int range draws nothing",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-m2147483647"},
       exchange_file("lc5\n" + bare),
       0},
      {"mode saturated from 99999999999 draws nothing",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-m99999999999"},
       exchange_file("lc5\n" + bare),
       0},
      {"mode at the bottom of the int range draws nothing",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-m-2147483648"},
       exchange_file("lc5\n" + bare),
       0},
      {"output kind and colours at the int limits",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-l2147483647", "-r2147483647", "-g-2147483648"},
       exchange_file("lc5\n# \nlc10 #ffff0000\n"
                     "sl 0.000000000000 4.000000000000 0.000000000000 -4.000000000000 "
                     "100.000000000000 -1.000000000000 100.000000000000 1.000000000000\n" +
                     square_lines("0.000000000000", "100.000000000000") + tail),
       0},
      {"negative hexadecimal attributes wrap",
       exchange_file("lg-1\nly-a\n"),
       {"-m0"},
       exchange_file("lg-1\nly-a\n" + kNoStroke + "lgffffffff\nlyfffffff6\nlt20\nlc20\n"),
       0},
      {"option numbers of 19 digits and more saturate",
       exchange_file("lc5\nhp1 0 0\nhp2 100 0\n"),
       {"-m9999999999999999999"},
       exchange_file("lc5\n" + bare),
       0},
      {"attributes at the int limits saturate, or wrap as hexadecimal does",
       exchange_file("lc99999999999\nlg123456789abc\nlt-99999999999\n"),
       {"-m0"},
       exchange_file("lc99999999999\nlg123456789abc\nlt-99999999999\n" + kNoStroke +
                     "lgffffffff\nly14\nlt-2147483648\nlc2147483647\n"),
       0},
  };
  for (const Case& c : cases) run_case(c);
}

// The negative end radius of square ends puts the corners at P2 on the
// other sides; none of them may overflow.
TEST(BadInput, SquareOutlineAtTheIntLimitsOfTheRadii) {
  // Run by hand instead of through run_case, because the coordinates are compared with a tolerance
  // and not as text.
  ScratchDir dir;
  write_file(dir.path / "JWC_TEMP.TXT", native_text("hp1 0 0\nhp2 10 0\n"));
  const ProgramRun run = run_program(dir.path, {"-s2147483647", "-e-2147483648"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const ResultParts parts = split_result(read_file(dir.path / "JWC_TEMP.TXT"));
  ASSERT_TRUE(parts.framed);
  // Skips the first record, which sets the colour. Line ends count as white space, so the loop
  // below reads straight across the line records and stops at the first word that is no number.
  std::istringstream numbers(parts.strokes.substr(parts.strokes.find('\n') + 1));
  std::vector<double> got;
  for (double v; numbers >> v;) got.push_back(v);
  // 01, 02, 12, 11 as the square's lines run, each line from one to the next.
  const double k[8] = {0, 214748364.7, 0, -214748364.7, 10, 214748364.8, 10, -214748364.8};
  // Each corner stands twice, as the end of one line and the start of the next, and the last line
  // returns to the first corner: 4 lines of 4 numbers.
  const double expected[16] = {k[0], k[1], k[2], k[3], k[2], k[3], k[4], k[5],
                               k[4], k[5], k[6], k[7], k[6], k[7], k[0], k[1]};
  // Must stop the test on a mismatch, since the loop below indexes `got` up to 15.
  ASSERT_EQ(got.size(), 16u);
  // Near 2e8 neighbouring doubles lie about 3e-8 apart, so 1e-6 allows for rounding yet would show
  // an error of one tenth, the step of a radius option.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
}

TEST(BadInput, RandomBytes) {
  if (testing_windows_build()) {
    GTEST_SKIP() << "text mode rewrites CR and Ctrl-Z bytes; the model is the Linux build's";
  }
  // mt19937 yields the same sequence for a seed everywhere, so a failing seed reported by the
  // trace can be run again with the same bytes.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::string input(16384, '\0');
    for (char& ch : input) ch = static_cast<char>(random());
    // Some line ends and record kinds, or almost every line is one long drop.
    for (std::size_t i = 0; i < input.size(); i += 1 + random() % 64) input[i] = '\n';
    // Has to follow the loop that sets the line ends, as it looks for them. About half of the
    // lines get a first character that can open a record; the remainder by 7 keeps the literal's
    // closing NUL out of the choice.
    for (std::size_t i = 1; i < input.size(); ++i) {
      if (input[i - 1] == '\n' && random() % 2) input[i] = "#lpchb "[random() % 7];
    }
    ScratchDir dir;
    write_file(dir.path / "JWC_TEMP.TXT", input);
    // A read consumes at least one byte, so 16384 bytes cannot reach the limit of 50000 reads and
    // the run must succeed whatever the bytes are.
    const ProgramRun run = run_program(dir.path, {"-m0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const Files after = files_in(dir.path);
    // The work file must be gone, leaving only the exchange file.
    ASSERT_EQ(after.size(), 1u);
    const std::string& out = after.at("JWC_TEMP.TXT");
    // The expected start comes from the model of which records are copied, followed by the empty
    // stroke part that -m0 gives.
    const std::string head = copied_records(input) + kNoStroke;
    ASSERT_EQ(out.substr(0, head.size()), head);
    // Attributes among the random bytes can change the restored values, so only the presence of an
    // lt record is checked. The search starts at the line end that closes `head`, so that an lt
    // record directly after it is found too.
    EXPECT_NE(out.find("\nlt", head.size() - 1), std::string::npos) << "no restore block";
  }
}

}  // namespace
