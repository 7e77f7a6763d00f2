// The program as the host runs it: a process in a directory holding the
// exchange file, judged by the files it leaves, its output and its status.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/host_messages.h"
#include "support/program.h"
#include "support/under_strace.h"
#include "support/worked_examples.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// An exchange file as the host writes it, with the stroke from (0, 0) to (100, 0).
const std::string kHostFile =
    "# drawn by hand\n"
    "lg0\nly1\nlt1\nlc5\npn2\n"
    "cn3\ncn0 2.5 3 0.5 2\ncc1\n"
    " 0.000000 0.000000 50.000000 20.000000\n"
    "ci 20.000000 10.000000 5.000000\n"
    "pt 3 3\n"
    "ch 10 10 1 0 \"text\n"
    "lc7\n"
    "hp1 0.000000 0.000000\n"
    "hp2 100.000000 0.000000\n";
const std::string kCopied =
    "# drawn by hand\n"
    "lg0\nly1\nlt1\nlc5\npn2\n"
    "cn3\ncn0 2.5 3 0.5 2\ncc1\n"
    "lc7\n";
const std::string kRestored = "cn3\nlg0\nly1\nlt1\nlc5\npn2\n";

struct Case {
  const char* name;
  Files before;
  std::vector<std::string> args;
  Files after;
  std::string out;
  std::string err;
  int status;
};

// Fixtures and expectations are written with "\n"; on disk and on the
// standard streams they take the line ends of the build under test, the
// host's input included.
void run_case(const Case& c) {
  SCOPED_TRACE(c.name);
  ScratchDir dir;
  for (const auto& [name, text] : c.before) write_file(dir.path / name, native_text(text));
  const ProgramRun run = run_program(dir.path, c.args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, native_text(c.out));
  EXPECT_EQ(run.err, native_text(c.err));
  EXPECT_EQ(files_in(dir.path), native(c.after));
}

// The work file is renamed over the host's existing file.
TEST(Run, ResultReplacesTheExchangeFile) {
  const std::string result = kCopied + "# \n" + kRoundStrokeBlue + "# \n" + kRestored;
  const Case cases[] = {
      {"round stroke",
       {{"JWC_TEMP.TXT", kHostFile}},
       {"-m2", "-l3", "-b255"},
       {{"JWC_TEMP.TXT", result}},
       "",
       "",
       0},
      {"lower-case name",
       {{"jwc_temp.txt", kHostFile}},
       {"-m2", "/L3", "-B255"},
       {{"JWC_TEMP.TXT", result}},
       "",
       "",
       0},
      {"arguments without a marker are ignored",
       {{"JWC_TEMP.TXT", kHostFile}},
       {"m1", "-m2", "s40", "-l3", "-b255"},
       {{"JWC_TEMP.TXT", result}},
       "",
       "",
       0},
      {"unknown option is reported and skipped",
       {{"JWC_TEMP.TXT", kHostFile}},
       {"-q", "-m2", "-l3", "-b255"},
       {{"JWC_TEMP.TXT", result}},
       "",
       "\n illegal Option.\n",
       0},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, SquareStrokeWithTheDefaultRadii) {
  const std::string host = "lc5\nhp1 0 0\nhp2 10 0\n";
  const std::string drawn = "# \n" + kSquareStrokeOrange + "# \nlg14\nly14\nlt20\nlc5\n";
  const Case cases[] = {
      {"square",
       {{"JWC_TEMP.TXT", host}},
       {"-l3", "-r255", "-g128"},
       {{"JWC_TEMP.TXT", "lc5\n" + drawn}},
       "",
       "",
       0},
      // Copied lines come back as they were; the program's own records end
      // as the build's text files do.
      {"host's CR LF lines",
       {{"JWC_TEMP.TXT", "lc5\r\nhp1 0 0\r\nhp2 10 0\r\n"}},
       {"-l3", "-r255", "-g128"},
       {{"JWC_TEMP.TXT", "lc5\r\n" + drawn}},
       "",
       "",
       0},
  };
  for (const Case& c : cases) run_case(c);
}

// Under another case of its name the host's file is found on Windows, where
// names ignore case; elsewhere only "jwc_temp.txt" is looked for, and the run
// fails as it does without an exchange file. The listing shows the exact name.
TEST(Run, ExchangeFileEndsUnderItsCanonicalName) {
  for (const char* name : {"jwc_temp.txt", "Jwc_Temp.TXT", "JWC_TEMP.txt", "jwc_temp.TXT"}) {
    const bool found = names_ignore_case() || std::string(name) == "jwc_temp.txt";
    const std::string err = found ? "" : "Cannot open file: JWC_TEMP.TXT \n";
    const int status = found ? 0 : 255;
    run_case({name,
              {{name, "# a\n"}},
              {"-m0"},
              found ? Files{{"JWC_TEMP.TXT", kCommentResult}} : Files{{name, "# a\n"}},
              "",
              err,
              status});
    // Traced runs leave the host's file unreplaced, but under its canonical name.
    run_case({name,
              {{name, "# a\n"}},
              {"-m0", "-t1"},
              found ? Files{{"JWC_TEMP.TXT", "# a\n"}, {"JWC_TEMP.$$$", kCommentResult}}
                    : Files{{name, "# a\n"}},
              "",
              err,
              status});
  }
}

// Windows reads a text file only up to a Ctrl-Z, the end mark of old DOS
// files; elsewhere the line holding it is just no record.
TEST(Run, CtrlZInTheExchangeFile) {
  const std::string copied = ctrl_z_ends_text_files() ? "# a\n" : "# a\n# c\n";
  run_case({"ctrl-z",
            {{"JWC_TEMP.TXT", "# a\n\x1a# b\n# c\n"}},
            {"-m0"},
            {{"JWC_TEMP.TXT", copied + "# \n# \nlg14\nly14\nlt20\nlc20\n"}},
            "",
            "",
            0});
}

TEST(Run, StrokeKindsWithoutAnOutline) {
  const std::string bare = "# \n# \nlg14\nly14\nlt20\nlc20\n";
  const Case cases[] = {
      {"too close",
       {{"JWC_TEMP.TXT", "hp1 0 0\nhp2 8 0\n"}},
       {"-m2"},
       {{"JWC_TEMP.TXT", "# \n# \n" + kTooCloseRecord + "lg14\nly14\nlt20\nlc20\n"}},
       "",
       "",
       0},
      {"no reference points",
       {{"JWC_TEMP.TXT", "# x\n"}},
       {"-m3"},
       {{"JWC_TEMP.TXT", "# x\n# \n# \n" + kTooCloseRecord + "lg14\nly14\nlt20\nlc20\n"}},
       "",
       "",
       0},
      {"mode 0 draws nothing",
       {{"JWC_TEMP.TXT", "hp1 0 0\nhp2 100 0\n"}},
       {"-m0"},
       {{"JWC_TEMP.TXT", bare}},
       "",
       "",
       0},
      {"mode 0 is never too close",
       {{"JWC_TEMP.TXT", ""}},
       {"-m-5"},
       {{"JWC_TEMP.TXT", bare}},
       "",
       "",
       0},
      {"mode 4 draws nothing",
       {{"JWC_TEMP.TXT", "hp1 0 0\nhp2 100 0\n"}},
       {"-m4"},
       {{"JWC_TEMP.TXT", bare}},
       "",
       "",
       0},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, TraceLevelsKeepTheHostsFileAndTheWorkFile) {
  const std::string result = kCopied + "# \n" + kRoundStrokeBlue + "# \n" + kRestored;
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
  const std::vector<std::string> round = {"-m2", "-l3", "-b255"};
  auto with = [&](const char* level) {
    std::vector<std::string> args = round;
    args.push_back(level);
    return args;
  };
  const Case cases[] = {
      {"level 1",
       {{"JWC_TEMP.TXT", kHostFile}},
       with("-t1"),
       {{"JWC_TEMP.TXT", kHostFile}, {"JWC_TEMP.$$$", level1}},
       "",
       "",
       0},
      {"level 2",
       {{"JWC_TEMP.TXT", kHostFile}},
       with("-t2"),
       {{"JWC_TEMP.TXT", kHostFile}, {"JWC_TEMP.$$$", result}},
       level2_out,
       "",
       0},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, LevelThreeShowsEveryLineAndPoint) {
  const std::string host = "# a\nhp1/ 1 2\nhp2 3 4\n";
  run_case({"level 3",
            {{"JWC_TEMP.TXT", host}},
            {"-t3", "-m0"},
            {{"JWC_TEMP.TXT", host}, {"JWC_TEMP.$$$", kCommentResult}},
            "## jd_limit=50000  jd_x=0/3\n## buf=# a\n"
            "## jd_limit=50000  jd_x=1/3\n## buf=hp1/ 1 2\n####  hp1/  1.00 2.00 \n"
            "## jd_limit=50000  jd_x=2/3\n## buf=hp2 3 4\n####  hp2   3.00 4.00 \n",
            "",
            0});
}

// A stroke adds nothing to the level-3 trace: no corners, no construction.
TEST(Run, LevelThreeTracesNoStroke) {
  const std::string host = "lc5\nhp1 0 0\nhp2 100 0\n";
  const std::string result = "lc5\n# \n" + kRoundStrokeBlue + "# \nlg14\nly14\nlt20\nlc5\n";
  run_case({"level 3 round stroke",
            {{"JWC_TEMP.TXT", host}},
            {"-m2", "-l3", "-b255", "-t3"},
            {{"JWC_TEMP.TXT", host}, {"JWC_TEMP.$$$", result}},
            "## jd_limit=50000  jd_x=0/3\n## buf=lc5\n"
            "## jd_limit=50000  jd_x=1/3\n## buf=hp1 0 0\n####  hp1   0.00 0.00 \n"
            "## jd_limit=50000  jd_x=2/3\n## buf=hp2 100 0\n####  hp2   100.00 0.00 \n",
            "",
            0});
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
  const Case cases[] = {
      {"50000 lines are processed, the result arriving whole",
       {{"JWC_TEMP.TXT", at_limit}},
       {"-m0"},
       {{"JWC_TEMP.TXT", at_limit + "# \n# \nlg14\nly14\nlt20\nlc20\n"}},
       "",
       "",
       0},
      {"50001 lines are refused",
       {{"JWC_TEMP.TXT", at_limit + "#\n"}},
       {},
       {{"JWC_TEMP.TXT", at_limit + "#\n"}, {"JWC_TEMP.$$$", kOverflowRecord}},
       "",
       "",
       1},
      {"a line of 254 characters counts twice",
       {{"JWC_TEMP.TXT", repeated(49999, "#\n") + long_line}},
       {},
       {{"JWC_TEMP.TXT", repeated(49999, "#\n") + long_line}, {"JWC_TEMP.$$$", kOverflowRecord}},
       "",
       "",
       1},
      {"50000 lines are processed at level 3",
       {{"JWC_TEMP.TXT", at_limit}},
       {"-m0", "-t3"},
       {{"JWC_TEMP.TXT", at_limit},
        {"JWC_TEMP.$$$", at_limit + "# \n# \nlg14\nly14\nlt20\nlc20\n"}},
       level_three_trace_of_comments(50000),
       "",
       0},
      {"refused at level 3 too",
       {{"JWC_TEMP.TXT", at_limit + "#\n"}},
       {"-t3"},
       {{"JWC_TEMP.TXT", at_limit + "#\n"}, {"JWC_TEMP.$$$", kOverflowRecord}},
       "",
       "",
       1},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(Run, Failures) {
  const Case cases[] = {
      // -1 ends a POSIX process with status 255; on Windows it is the exit
      // code 0xFFFFFFFF (-1 to the host), which Wine passes on as 255.
      {"no exchange file", {}, {}, {}, "", "Cannot open file: JWC_TEMP.TXT \n", 255},
      // The result goes straight to the exchange file: an old trace result
      // is no business of this run.
      {"an old work file is left alone",
       {{"JWC_TEMP.TXT", "# a\n"}, {"JWC_TEMP.$$$", "old\n"}},
       {"-m0"},
       {{"JWC_TEMP.TXT", kCommentResult}, {"JWC_TEMP.$$$", "old\n"}},
       "",
       "",
       0},
      {"an old work file is replaced at a trace level",
       {{"JWC_TEMP.TXT", "# a\n"}, {"JWC_TEMP.$$$", "old\n"}},
       {"-m0", "-t2"},
       {{"JWC_TEMP.TXT", "# a\n"}, {"JWC_TEMP.$$$", kCommentResult}},
       kCommentTraceLevel2,
       "",
       0},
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
  EXPECT_EQ(files_in(dir.path),
            native({{"jwc_temp.txt", "# other\n"},
                    {"JWC_TEMP.TXT", "# host\n# \n# \nlg14\nly14\nlt20\nlc20\n"}}));
}

// The host tells a result it cannot have from a refused one by the status.
using RunUnderStrace = UnderStrace;

TEST_F(RunUnderStrace, FailedReplaceExitsWithMinusOne) {
  ScratchDir dir;
  write_file(dir.path / "JWC_TEMP.TXT", "# a\n");
  // With the canonical name present the final replace is the run's only rename.
  const ProgramRun run = run_program_under(
      dir.path,
      {"strace", "-qq", "-o", "/dev/null", "-e", "inject=rename,renameat,renameat2:error=EXDEV"},
      {"-m0"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, "Cannot open file: JWC_TEMP.TXT \n");
  // The result that could not be put in place is not left lying about.
  EXPECT_EQ(files_in(dir.path), (Files{{"JWC_TEMP.TXT", "# a\n"}}));
}

// A file size limit makes the writes fail part way, as a full disk would.
TEST(Run, FailedWriteLeavesTheHostsFile) {
  if (testing_windows_build()) GTEST_SKIP() << "the size limit is a Linux shell's";
  ScratchDir dir;
  const std::string host = repeated(600, "# a comment the host wants back\n") + kHostFile;
  write_file(dir.path / "JWC_TEMP.TXT", host);
  const ProgramRun run = run_program_under(
      dir.path, {"bash", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$@\"", "limited"}, {"-m2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot write file: JWC_TEMP.$$$ \n");
  const Files after = files_in(dir.path);
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(read_file(dir.path / "JWC_TEMP.TXT"), host);
  ASSERT_TRUE(after.count("JWC_TEMP.$$$"));
  EXPECT_EQ(after.at("JWC_TEMP.$$$").size(), 8192u);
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

}  // namespace
