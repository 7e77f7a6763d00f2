// What a run does to the files around it in a folder it shares: links
// planted under the names it uses, the host's data left in transit by a run
// cut short, the exchange file's permission bits, and (on Windows) a file
// held open for a moment by another program.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"
#include "support/reasons.h"
#include "support/worked_examples.h"

namespace fs = std::filesystem;

using penstroke::Failure;

namespace {

using Files = std::map<std::string, std::string>;

// A run at trace level 0 and one at level 2, which keeps the input and puts
// the result under "JWC_TEMP.$$$".
struct Level {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  bool traced;
};
const Level kLevels[] = {{"level 0", {"-m0"}, "", false},
                         {"level 2", {"-m0", "-t2"}, kCommentTraceLevel2, true}};

TEST(SharedFolder, PlantedWorkFileLinkIsReplacedNeverWrittenThrough) {
  for (const Level& level : kLevels) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(level.name) + (dangling ? ", dangling link" : ", link to a file"));
      ScratchDir dir, elsewhere;
      const fs::path victim = elsewhere.path / "victim.txt";
      if (!dangling) write_file(victim, "the user's own file\n");
      write_file(dir.path / "JWC_TEMP.TXT", native_text(kCommentFile));
      fs::create_symlink(victim, dir.path / "JWC_TEMP.$$$");

      const ProgramRun run = run_program(dir.path, level.args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, native_text(level.out));
      EXPECT_EQ(fs::exists(victim), !dangling);
      if (!dangling) {
        EXPECT_EQ(read_file(victim), "the user's own file\n");
      }
      EXPECT_EQ(fs::is_symlink(dir.path / "JWC_TEMP.$$$"), !level.traced);
      EXPECT_EQ(read_file(dir.path / "JWC_TEMP.TXT"),
                native_text(level.traced ? kCommentFile : kCommentResult));
      if (level.traced) {
        EXPECT_EQ(read_file(dir.path / "JWC_TEMP.$$$"), native_text(kCommentResult));
      }
      EXPECT_EQ(files_in(dir.path).size(), 2u);
    }
  }
}

// "jwc_temp.txt" as a second directory entry for the host's file: two
// entries are two files, and neither is renamed over the other.
TEST(SharedFolder, SecondNameOfTheExchangeFileIsLeftAlone) {
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    ScratchDir dir;
    write_file(dir.path / "JWC_TEMP.TXT", native_text(kCommentFile));
    if (symbolic) {
      fs::create_symlink("JWC_TEMP.TXT", dir.path / "jwc_temp.txt");
    } else {
      fs::create_hard_link(dir.path / "JWC_TEMP.TXT", dir.path / "jwc_temp.txt");
    }
    const ProgramRun run = run_program(dir.path, {"-m0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::is_symlink(dir.path / "JWC_TEMP.TXT"));
    EXPECT_EQ(fs::is_symlink(dir.path / "jwc_temp.txt"), symbolic);
    // The link shows the result; the hard link keeps the input.
    EXPECT_EQ(files_in(dir.path),
              native(Files{{"JWC_TEMP.TXT", kCommentResult},
                           {"jwc_temp.txt", symbolic ? kCommentResult : kCommentFile}}));
  }
}

TEST(SharedFolder, DataLeftInTransitIsTakenBack) {
  for (const char* transit : {"JWC_x2x2.$$", "JWC_x2x2.$$$"}) {
    for (const Level& level : kLevels) {
      SCOPED_TRACE(std::string(transit) + ", " + level.name);
      ScratchDir dir;
      write_file(dir.path / transit, native_text(kCommentFile));
      const ProgramRun run = run_program(dir.path, level.args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, native_text(level.out));
      const Files after =
          level.traced ? Files{{"JWC_TEMP.TXT", kCommentFile}, {"JWC_TEMP.$$$", kCommentResult}}
                       : Files{{"JWC_TEMP.TXT", kCommentResult}};
      EXPECT_EQ(files_in(dir.path), native(after));
    }
  }
  // Beside an exchange file a leftover is older than it: not this run's.
  ScratchDir dir;
  write_file(dir.path / "JWC_TEMP.TXT", native_text(kCommentFile));
  write_file(dir.path / "JWC_x2x2.$$", native_text("# older\n"));
  EXPECT_EQ(run_program(dir.path, {"-m0"}).status, 0);
  EXPECT_EQ(files_in(dir.path),
            native(Files{{"JWC_TEMP.TXT", kCommentResult}, {"JWC_x2x2.$$", "# older\n"}}));
}

TEST(SharedFolder, ResultKeepsThePermissionBits) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows files have no permission bits";
  for (const fs::perms bits : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
    for (const Level& level : kLevels) {
      SCOPED_TRACE(std::to_string(static_cast<int>(bits)) + ", " + level.name);
      ScratchDir dir;
      write_file(dir.path / "JWC_TEMP.TXT", kCommentFile);
      fs::permissions(dir.path / "JWC_TEMP.TXT", bits);
      ASSERT_EQ(run_program(dir.path, level.args).status, 0);
      const char* result = level.traced ? "JWC_TEMP.$$$" : "JWC_TEMP.TXT";
      EXPECT_EQ(fs::status(dir.path / result).permissions(), bits);
      EXPECT_EQ(read_file(dir.path / result), kCommentResult);
    }
  }
}

#ifdef PENSTROKE_HOLD_FILE_EXE
// Holds `file` for `ms` milliseconds with the Windows helper; returns once
// it holds it.
pid_t hold(const fs::path& dir, const std::string& file, long ms, const fs::path& said) {
  std::vector<std::string> command = program_command();
  command.back() = PENSTROKE_HOLD_FILE_EXE;
  command.insert(command.end(), {file, std::to_string(ms)});
  const pid_t pid = start_process(dir, command, said, "/dev/null");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (read_file(said).rfind("held", 0) != 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pid;
}
#endif

// A virus scanner or indexer holds the exchange file a moment: the run waits
// for it up to about a second, then fails as any failed rename does.
TEST(SharedFolder, FileHeldAMomentByAnotherProgram) {
#ifndef PENSTROKE_HOLD_FILE_EXE
  GTEST_SKIP() << "needs the Windows build and its helper";
#else
  if (!testing_windows_build()) GTEST_SKIP() << "needs the Windows build";
  struct Case {
    const char* name;
    std::string file;  // the host's file, held
    long hold_ms;
    int status;
    std::string err;
    Files after;
  };
  // A held file refuses a rename onto it with one error and a rename of it
  // with the other; both are waited for.
  const Case cases[] = {
      {"released in time", "JWC_TEMP.TXT", 600, 0, "", {{"JWC_TEMP.TXT", kCommentResult}}},
      {"held too long",
       "JWC_TEMP.TXT",
       5000,
       255,
       "Cannot open file: JWC_TEMP.TXT \n" + reason_line(Failure::replace),
       {{"JWC_TEMP.TXT", kCommentFile}}},
      {"lower case, released in time",
       "jwc_temp.txt",
       600,
       0,
       "",
       {{"JWC_TEMP.TXT", kCommentResult}}},
      {"lower case, held too long",
       "jwc_temp.txt",
       5000,
       255,
       "Cannot open file: JWC_TEMP.TXT \n" + reason_line(Failure::unnamed_exchange),
       {{"jwc_temp.txt", kCommentFile}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir, talk;
    write_file(dir.path / c.file, native_text(kCommentFile));
    const pid_t holder = hold(dir.path, c.file, c.hold_ms, talk.path / "said");
    ASSERT_EQ(read_file(talk.path / "said").rfind("held", 0), 0u);
    const ProgramRun run = run_program(dir.path, {"-m0"});
    EXPECT_EQ(wait_process(holder).status, 0);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, native_text(c.err));
    EXPECT_EQ(files_in(dir.path), native(c.after));
  }
#endif
}

}  // namespace
