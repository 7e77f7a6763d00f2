// The real program under strace, one failing system call at a time: for
// each call the program makes in a normal run, a run in which exactly that
// call fails must still keep the promise to the host.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/exchange_promise.h"
#include "support/program.h"
#include "support/under_strace.h"

namespace fs = std::filesystem;

namespace {

struct Scenario {
  const char* name;
  HostFile host;
  std::vector<std::string> args;
  int status;  // of the undisturbed run
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

struct Fault {
  const char* syscall;
  const char* error;  // what that call plausibly fails with
};

const Fault kFaults[] = {
    {"openat", "EACCES"}, {"read", "EIO"},     {"write", "ENOSPC"},
    {"close", "EIO"},     {"rename", "EXDEV"}, {"unlink", "EIO"},
};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime reads its options and memory map at start-up, and a
// failed read there turns on its leak check, which cannot run under a
// tracer. So sanitized builds fail only the opens and reads of the run's own
// files (the work file's name is the run's own: its writes and closes are
// failed wherever they go).
constexpr bool kEveryCall = false;
#else
constexpr bool kEveryCall = true;
#endif

// strace options that limit tracing, and so the counting of calls to fail,
// to the files of the run in `dir`; none when every call of `syscall` counts.
std::vector<std::string> call_scope(const fs::path& dir, const std::string& syscall) {
  std::vector<std::string> scope;
  if (kEveryCall || (syscall != "openat" && syscall != "read")) return scope;
  for (const char* name :
       {"JWC_TEMP.TXT", "jwc_temp.txt", "JWC_x2x2.$$", "JWC_x2x2.$$$", "JWC_TEMP.$$$"}) {
    // Calls name the file relative to the directory; descriptors resolve absolute.
    scope.insert(scope.end(), {"-P", name, "-P", (dir / name).string()});
  }
  return scope;
}

std::vector<std::string> strace_command(const fs::path& dir, const fs::path& log,
                                        const std::string& traced) {
  std::vector<std::string> command = {"strace",         "-f", "-qq", "-o", log.string(), "-e",
                                      "trace=" + traced};
  const std::vector<std::string> scope = call_scope(dir, traced);
  command.insert(command.end(), scope.begin(), scope.end());
  return command;
}

// A scenario's undisturbed run, which also fixes its correct result.
Scenario prepared(Scenario s) {
  ScratchDir dir;
  write_file(dir.path / s.host.name, s.host.input);
  const ProgramRun run = run_program(dir.path, s.args);
  EXPECT_EQ(run.status, s.status) << s.name << ": " << run.err;
  const auto files = files_in(dir.path);
  const auto result = files.find("JWC_TEMP.TXT");
  if (s.status == 0 && result != files.end()) s.host.result = result->second;
  return s;
}

// How often a normal run makes each call (the dynamic loader's included
// when every call counts).
// How often an undisturbed run of `s` makes the call `syscall`, within the
// scope that fault injection uses.
unsigned calls_of(const Scenario& s, const std::string& syscall) {
  ScratchDir dir, log_dir;
  write_file(dir.path / s.host.name, s.host.input);
  const fs::path log = log_dir.path / "strace.log";
  run_program_under(dir.path, strace_command(dir.path, log, syscall), s.args);
  std::istringstream in(read_file(log));
  unsigned count = 0;
  // Lines read "<pid> <name>(<arguments>) = <result>"; a "<..." line resumes one.
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string pid, call;
    words >> pid >> call;
    if (call.rfind(syscall + "(", 0) == 0) ++count;
  }
  return count;
}

// Fails the n-th call of `f` and describes any broken promise.
std::string faulted_run(const Scenario& s, const Fault& f, unsigned n) {
  ScratchDir dir;
  write_file(dir.path / s.host.name, s.host.input);
  const std::string inject =
      "inject=" + std::string(f.syscall) + ":error=" + f.error + ":when=" + std::to_string(n);
  std::vector<std::string> command = strace_command(dir.path, "/dev/null", f.syscall);
  command.insert(command.end(), {"-e", inject});
  const ProgramRun run = run_program_under(dir.path, command, s.args);
  std::map<std::string, std::string> after = files_in(dir.path);
  // A failing unlink cannot remove the work file it was to remove.
  if (std::string(f.syscall) == "unlink") {
    for (auto it = after.begin(); it != after.end();) {
      it = own_work_file(it->first) ? after.erase(it) : std::next(it);
    }
  }
  return broken_promise(s.host, after, run.status, run.signal, false);
}

class FaultInjection : public UnderStrace, public testing::WithParamInterface<Scenario> {};

TEST_P(FaultInjection, EveryFailingCallKeepsTheHostsFile) {
  const Scenario s = prepared(GetParam());
  std::printf("[ faults   ] %s\n",
              kEveryCall ? "every call" : "opens and reads of the run's files, every other call");
  for (const Fault& f : kFaults) {
    const unsigned calls = calls_of(s, f.syscall);
    if (f.syscall == std::string("openat")) {
      ASSERT_GT(calls, 0u) << "strace traced nothing";
    }
    unsigned broken = 0;
    for (unsigned n = 1; n <= calls; ++n) {
      const std::string why = faulted_run(s, f, n);
      if (why.empty()) continue;
      ++broken;
      ADD_FAILURE() << s.name << ": call " << n << " of " << f.syscall << " failing with "
                    << f.error << ": " << why;
    }
    std::printf("[ faults   ] %-16s %-7s %3u runs, %u broken\n", s.name, f.syscall, calls, broken);
  }
}

// A lower-case name takes the most renames. A run killed as it makes any
// one of them, then run again, must leave the host its result.
TEST_F(UnderStrace, KilledAtEachRenameTheNextRunGivesTheResult) {
  const std::vector<std::string> args = {"-m2", "-l3", "-b255"};
  Scenario s =
      prepared({"lower-case name", {"jwc_temp.txt", fixture("host_round.txt"), ""}, args, 0});
  Scenario again = prepared({"result", {"JWC_TEMP.TXT", s.host.result, ""}, args, 0});
  const unsigned renames = calls_of(s, "rename");
  ASSERT_GT(renames, 0u);
  for (unsigned n = 1; n <= renames; ++n) {
    SCOPED_TRACE("killed at rename " + std::to_string(n) + " of " + std::to_string(renames));
    ScratchDir dir;
    write_file(dir.path / s.host.name, s.host.input);
    std::vector<std::string> command = strace_command(dir.path, "/dev/null", "rename");
    command.insert(command.end(), {"-e", "inject=rename:signal=KILL:when=" + std::to_string(n)});
    const ProgramRun killed = run_program_under(dir.path, command, args);
    ASSERT_EQ(killed.status, 128 + SIGKILL);
    const auto after_kill = files_in(dir.path);
    EXPECT_EQ(broken_promise(s.host, after_kill, killed.status, SIGKILL, true), "");
    const ProgramRun next = run_program(dir.path, args);
    EXPECT_EQ(broken_after_next_run(s.host, again.host.result, after_kill, next.status,
                                    files_in(dir.path)),
              "");
  }
  std::printf("[ faults   ] killed at each of %u renames\n", renames);
}

std::vector<Scenario> scenarios() {
  const std::string host = fixture("host_round.txt");
  const std::string many = repeated(2000, "# a comment the host wants back\nlc3\n") + host;
  const std::vector<std::string> round = {"-m2", "-l3", "-b255"};
  return {
      {"canonical name", {"JWC_TEMP.TXT", host, ""}, round, 0},
      {"lower-case name", {"jwc_temp.txt", host, ""}, round, 0},
      {"4016 lines", {"JWC_TEMP.TXT", many, ""}, {"-m3", "-l3"}, 0},
      {"refused size", {"JWC_TEMP.TXT", repeated(50001, "#\n"), ""}, {}, 1},
  };
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultInjection, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
