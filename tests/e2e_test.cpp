// The program as the host runs it: a process in a directory holding the
// exchange file, judged by the files it leaves, its output and its status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/host_messages.h"
#include "support/program.h"
#include "support/reasons.h"
#include "support/run_case.h"
#include "support/worked_examples.h"

namespace fs = std::filesystem;

using penstroke::Failure;

namespace {

// An exchange file as the host writes it, with the stroke from (0, 0) to
// (100, 0), what a run copies of it and the block that restores it.
const std::string kHostFile = fixture("host_round.txt");
const std::string kCopied =
    "# drawn by hand\n"
    "lg0\nly1\nlt1\nlc5\npn2\n"
    "cn3\ncn0 2.5 3 0.5 2\ncc1\n"
    "lc7\n";
const std::string kRestored = "cn3\nlg0\nly1\nlt1\nlc5\npn2\n";
const std::string kRoundResult = kCopied + "# \n" + kRoundStrokeBlue + "# \n" + kRestored;

// The work file is renamed over the host's existing file.
TEST(Run, ResultReplacesTheExchangeFile) {
  const Files result = exchange_file(kRoundResult);
  const Case cases[] = {
      {"round stroke", exchange_file(kHostFile), {"-m2", "-l3", "-b255"}, result},
      {"lower-case name", {{"jwc_temp.txt", kHostFile}}, {"-m2", "/L3", "-B255"}, result},
      {"arguments without a marker are ignored",
       exchange_file(kHostFile),
       {"m1", "-m2", "s40", "-l3", "-b255"},
       result},
      {"unknown option is reported and skipped",
       exchange_file(kHostFile),
       {"-q", "-m2", "-l3", "-b255"},
       result,
       0,
       "\n illegal Option.\n"},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, SquareStrokeWithTheDefaultRadii) {
  const std::string drawn = "# \n" + kSquareStrokeOrange + "# \nlg14\nly14\nlt20\nlc5\n";
  const Case cases[] = {
      {"square",
       exchange_file(fixture("square.txt")),
       {"-l3", "-r255", "-g128"},
       exchange_file("lc5\n" + drawn)},
      // Copied lines come back as they were; the program's own records end
      // as the build's text files do.
      {"host's CR LF lines",
       exchange_file("lc5\r\nhp1 0 0\r\nhp2 10 0\r\n"),
       {"-l3", "-r255", "-g128"},
       exchange_file("lc5\r\n" + drawn)},
  };
  for (const Case& c : cases) run_case(c);
}

// Under another case of its name the host's file is found on Windows, where
// names ignore case; elsewhere only "jwc_temp.txt" is looked for, and the run
// fails as it does without an exchange file. The listing shows the exact name.
TEST(Run, ExchangeFileEndsUnderItsCanonicalName) {
  for (const char* name : {"jwc_temp.txt", "Jwc_Temp.TXT", "JWC_TEMP.txt", "jwc_temp.TXT"}) {
    const bool found = names_ignore_case() || std::string(name) == "jwc_temp.txt";
    const std::string err =
        found ? "" : "Cannot open file: JWC_TEMP.TXT \n" + reason_line(Failure::no_exchange);
    const int status = found ? 0 : 255;
    const Files before = {{name, kCommentFile}};
    run_case({name, before, {"-m0"}, found ? exchange_file(kCommentResult) : before, status, err});
    // Traced runs leave the host's file unreplaced, but under its canonical name.
    run_case(
        {name,
         before,
         {"-m0", "-t1"},
         found ? Files{{"JWC_TEMP.TXT", kCommentFile}, {"JWC_TEMP.$$$", kCommentResult}} : before,
         status,
         err});
  }
}

// Windows reads a text file only up to a Ctrl-Z, the end mark of old DOS
// files; elsewhere the line holding it is just no record.
TEST(Run, CtrlZInTheExchangeFile) {
  const std::string copied = ctrl_z_ends_text_files() ? "# a\n" : "# a\n# c\n";
  run_case({"ctrl-z",
            exchange_file("# a\n\x1a# b\n# c\n"),
            {"-m0"},
            exchange_file(copied + kNoStroke + kOpenRestore)});
}

TEST(Run, StrokeKindsWithoutAnOutline) {
  const std::string bare = kNoStroke + kOpenRestore;
  const Case cases[] = {
      {"too close",
       exchange_file("hp1 0 0\nhp2 8 0\n"),
       {"-m2"},
       exchange_file(kNoStroke + kTooCloseRecord + kOpenRestore),
       0,
       reason_line(Failure::none)},
      {"no reference points",
       exchange_file("# x\n"),
       {"-m3"},
       exchange_file("# x\n" + kNoStroke + kTooCloseRecord + kOpenRestore),
       0,
       reason_line(Failure::none)},
      {"mode 0 draws nothing", exchange_file("hp1 0 0\nhp2 100 0\n"), {"-m0"}, exchange_file(bare)},
      {"mode 0 is never too close", exchange_file(""), {"-m-5"}, exchange_file(bare)},
      {"mode 4 draws nothing", exchange_file("hp1 0 0\nhp2 100 0\n"), {"-m4"}, exchange_file(bare)},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, TraceLevelsKeepTheHostsFileAndTheWorkFile) {
  const std::string level1 =
      "# drawn by hand\nlg0\nly1\nlt1\nlc5\npn2\ncn3\ncn0 2.5 3 0.5 2\ncc1\n"
      "#    ILINE(x1y1,x2y2)= 0.000000000000 0.000000000000 50.000000000000 20.000000000000 \n"
      "lc7\n# \n" +
      kRoundStrokeConstruction + kRoundStrokeBlue + "##----\n" + kRoundStrokeCornerTrace + "# \n" +
      kRestored;
  const std::string level2_out =
      "#### debug #### isTest= 2 \n"
      "# Tcopy pass  jd_xmax=16\n"
      "## P1= (0.00 , 0.00)  P2= (100.00 , 0.00) \n"
      "##---- Mode=2 r0=4.0 r1=1.0 \n" +
      kRoundStrokeCornerTrace;
  const Case cases[] = {
      {"level 1",
       exchange_file(kHostFile),
       {"-m2", "-l3", "-b255", "-t1"},
       {{"JWC_TEMP.TXT", kHostFile}, {"JWC_TEMP.$$$", level1}}},
      {"level 2",
       exchange_file(kHostFile),
       {"-m2", "-l3", "-b255", "-t2"},
       {{"JWC_TEMP.TXT", kHostFile}, {"JWC_TEMP.$$$", kRoundResult}},
       0,
       "",
       level2_out},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, LevelThreeShowsEveryLineAndPoint) {
  const std::string host = "# a\nhp1/ 1 2\nhp2 3 4\n";
  run_case({"level 3",
            exchange_file(host),
            {"-t3", "-m0"},
            {{"JWC_TEMP.TXT", host}, {"JWC_TEMP.$$$", kCommentResult}},
            0,
            "",
            "## jd_limit=50000  jd_x=0/3\n## buf=# a\n"
            "## jd_limit=50000  jd_x=1/3\n## buf=hp1/ 1 2\n####  hp1/  1.00 2.00 \n"
            "## jd_limit=50000  jd_x=2/3\n## buf=hp2 3 4\n####  hp2   3.00 4.00 \n"});
}

// A stroke adds nothing to the level-3 trace: no corners, no construction.
// The count shown is of reads of 254 characters, as the limit counts.
TEST(Run, LevelThreeTracesNoStroke) {
  const std::string host = "lc5\nhp1 0 0\nhp2 100 0\n";
  const std::string result = "lc5\n# \n" + kRoundStrokeBlue + "# \nlg14\nly14\nlt20\nlc5\n";
  run_case({"level 3 round stroke",
            exchange_file(host),
            {"-m2", "-l3", "-b255", "-t3"},
            {{"JWC_TEMP.TXT", host}, {"JWC_TEMP.$$$", result}},
            0,
            "",
            "## jd_limit=50000  jd_x=0/3\n## buf=lc5\n"
            "## jd_limit=50000  jd_x=1/3\n## buf=hp1 0 0\n####  hp1   0.00 0.00 \n"
            "## jd_limit=50000  jd_x=2/3\n## buf=hp2 100 0\n####  hp2   100.00 0.00 \n"});
  const std::string wide = "#" + std::string(300, 'w') + "\n";
  run_case({"a line of two reads",
            exchange_file(wide),
            {"-m0", "-t3"},
            {{"JWC_TEMP.TXT", wide}, {"JWC_TEMP.$$$", wide + kNoStroke + kOpenRestore}},
            0,
            "",
            "## jd_limit=50000  jd_x=0/2\n## buf=" + wide});
}

// The trace of every line of a file at the limit, as level 3 prints it.
std::string level_three_trace_of_comments(unsigned lines) {
  std::string out;
  for (unsigned i = 0; i < lines; ++i) {
    out += "## jd_limit=50000  jd_x=" + std::to_string(i) + "/" + std::to_string(lines) +
           "\n## buf=#\n";
  }
  return out;
}

TEST(Run, SizeLimit) {
  const std::string at_limit = repeated(50000, "#\n");
  const std::string long_line = "#" + std::string(253, 'x') + "\n";  // two reads of 254
  const std::string long_last = repeated(49999, "#\n") + long_line;
  const std::string sixty_thousand = repeated(60000, "#\n");
  const std::string kMark = "\xEF\xBB\xBF";
  const std::string line_of_253 = "#" + std::string(251, 'x') + "\n";
  // 254 * 50001 + 1 characters, line end included: 50002 reads.
  const std::string huge_line = std::string(254 * 50001, 'x') + "\n";
  const auto refused = [](const std::string& input) {
    return Files{{"JWC_TEMP.TXT", input}, {"JWC_TEMP.$$$", kOverflowRecord}};
  };
  const Case cases[] = {
      {"50000 lines are processed, the result arriving whole",
       exchange_file(at_limit),
       {"-m0"},
       exchange_file(at_limit + kNoStroke + kOpenRestore)},
      {"50001 lines are refused",
       exchange_file(at_limit + "#\n"),
       {},
       refused(at_limit + "#\n"),
       1,
       reason_line(Failure::overflow, 50001)},
      {"a line of 254 characters counts twice",
       exchange_file(long_last),
       {},
       refused(long_last),
       1,
       reason_line(Failure::overflow, 50001)},
      // The mark Notepad writes first is no part of the first line's 253.
      {"a byte-order mark is not counted",
       exchange_file(kMark + line_of_253 + at_limit),
       {},
       refused(kMark + line_of_253 + at_limit),
       1,
       reason_line(Failure::overflow, 50001)},
      // The user is told every line the file has, past the limit too.
      {"60000 lines and a line that alone is over the limit",
       exchange_file(sixty_thousand + huge_line),
       {},
       refused(sixty_thousand + huge_line),
       1,
       reason_line(Failure::overflow, 60000 + 50002)},
      {"50000 lines are processed at level 3",
       exchange_file(at_limit),
       {"-m0", "-t3"},
       {{"JWC_TEMP.TXT", at_limit}, {"JWC_TEMP.$$$", at_limit + kNoStroke + kOpenRestore}},
       0,
       "",
       level_three_trace_of_comments(50000)},
      {"refused at level 3 too",
       exchange_file(at_limit + "#\n"),
       {"-t3"},
       refused(at_limit + "#\n"),
       1,
       reason_line(Failure::overflow, 50001)},
      // Counted before the scan, in reads: not one line is traced.
      {"refused at level 3 before any trace",
       exchange_file(long_last),
       {"-t3"},
       refused(long_last),
       1,
       reason_line(Failure::overflow, 50001)},
  };
  for (const Case& c : cases) run_case(c);
}

// The result goes straight to the exchange file: an old trace result is no
// business of this run; a traced run replaces it.
TEST(Run, AnOldTraceResult) {
  const Files before = {{"JWC_TEMP.TXT", kCommentFile}, {"JWC_TEMP.$$$", "old\n"}};
  const Case cases[] = {
      {"is left alone",
       before,
       {"-m0"},
       {{"JWC_TEMP.TXT", kCommentResult}, {"JWC_TEMP.$$$", "old\n"}}},
      {"is replaced at a trace level",
       before,
       {"-m0", "-t2"},
       {{"JWC_TEMP.TXT", kCommentFile}, {"JWC_TEMP.$$$", kCommentResult}},
       0,
       "",
       kCommentTraceLevel2},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, BothNamesPresentDestroysNothing) {
  ScratchDir dir;
  write_file(dir.path / "jwc_temp.txt", native_text("# other\n"));
  write_file(dir.path / "JWC_TEMP.TXT", native_text("# host\n"));
  if (fs::equivalent(dir.path / "jwc_temp.txt", dir.path / "JWC_TEMP.TXT")) {
    GTEST_SKIP() << "names ignore case here";
  }
  EXPECT_EQ(run_program(dir.path, {"-m0"}).status, 0);
  EXPECT_EQ(files_in(dir.path), native({{"jwc_temp.txt", "# other\n"},
                                        {"JWC_TEMP.TXT", "# host\n" + kNoStroke + kOpenRestore}}));
}

TEST(Run, HelpAndVersionTouchNoFile) {
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    ScratchDir dir;
    write_file(dir.path / "jwc_temp.txt", native_text("# a\n"));
    const ProgramRun run = run_program(dir.path, {"-m2", arg, "-t1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("penstroke"), std::string::npos);
    EXPECT_EQ(files_in(dir.path), native({{"jwc_temp.txt", "# a\n"}}));
  }
}

// What a problem report quotes: the version, then the licence, which the
// first line of LICENSE names.
TEST(Run, VersionNamesTheVersionAndTheLicence) {
  ScratchDir dir;
  const ProgramRun run = run_program(dir.path, {"--version"});
  EXPECT_EQ(run.status, 0);
  std::string licence = read_file(fs::path(PENSTROKE_SOURCE_DIR) / "LICENSE");
  licence = licence.substr(0, licence.find('\n'));
  const std::string version = native_text("penstroke " PENSTROKE_VERSION "\n");
  ASSERT_EQ(run.out.substr(0, version.size()), version);
  const std::string second = run.out.substr(version.size());
  const std::string end = native_text("\n");
  EXPECT_EQ(second.rfind(licence, 0), 0u) << second;
  EXPECT_EQ(second.find(end), second.size() - end.size()) << "not one line: " << second;
}

}  // namespace
