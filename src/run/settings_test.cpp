/*
 * Checks how opt() turns command-line arguments into RunSettings fields. Each option test passes
 * its arguments through apply(), which starts from fresh defaults, so no case depends on another.
 * Options with an int field share one table; the switches, the order of options, the int limits
 * and the rejected arguments have tests of their own. Where the error message matters, stderr is
 * captured around the call.
 */
#include "run/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace penstroke {

namespace {

// Applies the arguments in order to one RunSettings, so a later one sees what earlier ones set.
// The result of opt() is dropped: it is 0 even for an unknown letter.
RunSettings apply(const std::vector<const char*>& args) {
  RunSettings rs;
  for (const char* a : args) opt(rs, a);
  return rs;
}

TEST(Options, DefaultsAreTheHostsUsualStroke) {
  const RunSettings rs;
  EXPECT_EQ(rs.Mode, 1);
  EXPECT_EQ(rs.iPenSR, 40);
  EXPECT_EQ(rs.iPenER, 10);
  EXPECT_EQ(rs.isLineOut, 1);
  EXPECT_EQ(rs.iRed + rs.iGreen + rs.iBlue, 0);
  EXPECT_EQ(rs.isTest, 0);
  EXPECT_FALSE(rs.isAllLines);
}

// The member pointer lets one table reach different int fields; the bool switches do not fit its
// type.
struct Case {
  const char* arg;
  int RunSettings::*field;
  int expected;
};

// A bare letter and a letter with unreadable text differ: "-s" gives 1, "-sabc" gives 0. "-t21"
// counts its first digit only, hence 2. "-x-47" splits into -4 and -7, as division truncates
// towards 0.
TEST(Options, EachLetterSetsItsField) {
  const Case cases[] = {
      {"-M2", &RunSettings::Mode, 2},       {"/m2", &RunSettings::Mode, 2},
      {"-m", &RunSettings::Mode, 1},        {"-m-3", &RunSettings::Mode, -3},
      {"-s", &RunSettings::iPenSR, 1},      {"-sabc", &RunSettings::iPenSR, 0},
      {"-s25mm", &RunSettings::iPenSR, 25}, {"-s  +7", &RunSettings::iPenSR, 7},
      {"-e", &RunSettings::iPenER, 1},      {"-E35", &RunSettings::iPenER, 35},
      {"-l", &RunSettings::isLineOut, 1},   {"-l3", &RunSettings::isLineOut, 3},
      {"-r", &RunSettings::iRed, 0},        {"-r300", &RunSettings::iRed, 300},
      {"-g", &RunSettings::iGreen, 0},      {"-g128", &RunSettings::iGreen, 128},
      {"-b", &RunSettings::iBlue, 0},       {"/B255", &RunSettings::iBlue, 255},
      {"-t21", &RunSettings::isTest, 2},    {"-t3", &RunSettings::isTest, 3},
      {"-t", &RunSettings::isTest, 0},      {"-t0", &RunSettings::isTest, 0},
      {"-t9", &RunSettings::isTest, 0},     {"-t 1", &RunSettings::isTest, 0},
      {"-w", &RunSettings::isWait, 1},      {"-w5", &RunSettings::isWait, 5},
      {"-d", &RunSettings::iRound, 1},      {"-d0", &RunSettings::iRound, 0},
      {"-x47", &RunSettings::exiro, 4},     {"-x47", &RunSettings::exsyu, 7},
      {"-x-47", &RunSettings::exiro, -4},   {"-x-47", &RunSettings::exsyu, -7},
      {"-x", &RunSettings::exiro, 0},       {"-x", &RunSettings::exsyu, 0},
      {"-p3", &RunSettings::iProfile, 3},   {"/P0", &RunSettings::iProfile, 0},
      {"-p", &RunSettings::iProfile, 1},    {"-p-2", &RunSettings::iProfile, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(apply({c.arg}).*c.field, c.expected);
  }
}

// Whatever follows the letter, -a only switches every line element on.
TEST(Options, AllLinesIgnoresAnyNumber) {
  for (const char* arg : {"-a", "/A", "-a0", "-a-1", "-a2x"}) {
    SCOPED_TRACE(arg);
    // Only one stderr capture may be open at a time, so each pass must fetch its text before the
    // next begins.
    testing::internal::CaptureStderr();
    const RunSettings rs = apply({"-m2", arg});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(rs.isAllLines);
    EXPECT_EQ(rs.Mode, 2);
  }
}

// -o, like -a, is a switch: a number after it means nothing.
TEST(Options, FromPoint1IgnoresAnyNumber) {
  EXPECT_FALSE(RunSettings{}.isFromPoint1);
  for (const char* arg : {"-o", "/O", "-o0", "-o7"}) {
    SCOPED_TRACE(arg);
    testing::internal::CaptureStderr();
    const RunSettings rs = apply({arg});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(rs.isFromPoint1);
  }
}

TEST(Options, LaterOptionOverridesEarlier) { EXPECT_EQ(apply({"-m2", "/M3"}).Mode, 3); }

TEST(Options, NumbersSaturateAtTheIntRange) {
  EXPECT_EQ(apply({"-s99999999999"}).iPenSR, INT_MAX);
  EXPECT_EQ(apply({"-s-99999999999"}).iPenSR, INT_MIN);
  EXPECT_EQ(apply({"-s2147483647"}).iPenSR, INT_MAX);
  EXPECT_EQ(apply({"-s-2147483648"}).iPenSR, INT_MIN);
  EXPECT_EQ(apply({"-s2147483648"}).iPenSR, INT_MAX);
  // Saturation comes before the split: 2147483647 / 10 leaves 214748364.
  EXPECT_EQ(apply({"-x99999999999"}).exiro, INT_MAX / 10);
  // Past 19 digits a plain 64-bit accumulator would overflow too.
  EXPECT_EQ(apply({"-s9999999999999999999"}).iPenSR, INT_MAX);
  EXPECT_EQ(apply({"-s-99999999999999999999"}).iPenSR, INT_MIN);
  EXPECT_EQ(apply({"-m123456789012345678901234567890"}).Mode, INT_MAX);
}

// For a bare marker the letter is the string's terminator, and opt() must not step beyond it to
// look for a number.
TEST(Options, UnknownLetterOrBareMarkerIsReportedAndChangesNothing) {
  for (const char* arg : {"-q", "-", "/", "-?5"}) {
    SCOPED_TRACE(arg);
    testing::internal::CaptureStderr();
    const RunSettings rs = apply({arg});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n illegal Option.\n");
    EXPECT_EQ(rs.Mode, 1);
    EXPECT_EQ(rs.iPenSR, 40);
  }
}

}  // namespace

}  // namespace penstroke
