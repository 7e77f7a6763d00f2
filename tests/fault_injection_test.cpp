// The real program under strace, one failing system call at a time: for
// each call the program makes in a normal run, a run in which exactly that
// call fails must still keep the promise to the host.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/exchange_promise.h"
#include "support/program.h"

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
    {"openat", "EACCES"}, {"read", "EIO"},    {"write", "ENOSPC"},
    {"close", "EIO"},     {"rename", "EXDEV"}, {"unlink", "EIO"},
};

std::string fixture(const char* name) {
  return read_file(fs::path(PENSTROKE_FIXTURES) / "exchange" / name);
}

std::string lines(unsigned n, const std::string& line) {
  std::string all;
  for (unsigned i = 0; i < n; ++i) all += line;
  return all;
}

bool strace_available() { return std::system("strace -V >/dev/null 2>&1") == 0; }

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

// How often a normal run makes each call, the dynamic loader's included.
std::map<std::string, unsigned> calls_made(const Scenario& s) {
  ScratchDir dir, log_dir;
  write_file(dir.path / s.host.name, s.host.input);
  const fs::path log = log_dir.path / "strace.log";
  std::string traced;
  for (const Fault& f : kFaults) traced += std::string(traced.empty() ? "" : ",") + f.syscall;
  run_program_under(dir.path, {"strace", "-f", "-qq", "-o", log.string(), "-e", "trace=" + traced},
                    s.args);
  std::map<std::string, unsigned> count;
  std::istringstream in(read_file(log));
  const std::regex call(R"(^\d+\s+(\w+)\()");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, m, call)) ++count[m[1]];
  }
  return count;
}

// Fails the n-th call of `f` and describes any broken promise.
std::string faulted_run(const Scenario& s, const Fault& f, unsigned n) {
  ScratchDir dir;
  write_file(dir.path / s.host.name, s.host.input);
  const std::string inject =
      "inject=" + std::string(f.syscall) + ":error=" + f.error + ":when=" + std::to_string(n);
  const ProgramRun run = run_program_under(
      dir.path, {"strace", "-f", "-qq", "-o", "/dev/null", "-e", std::string("trace=") + f.syscall,
                 "-e", inject},
      s.args);
  return broken_promise(s.host, files_in(dir.path), run.status, run.signal, false);
}

class FaultInjection : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    if (strace_available()) return;
    if (std::getenv("PENSTROKE_REQUIRE_STRACE")) FAIL() << "strace is required but missing";
    GTEST_SKIP() << "strace is not installed";
  }
};

TEST_P(FaultInjection, EveryFailingCallKeepsTheHostsFile) {
  // LeakSanitizer cannot run under a tracer; the other checks still do.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  const Scenario s = prepared(GetParam());
  const std::map<std::string, unsigned> made = calls_made(s);
  ASSERT_GT(made.count("openat"), 0u) << "strace traced nothing";
  for (const Fault& f : kFaults) {
    const auto it = made.find(f.syscall);
    const unsigned calls = it == made.end() ? 0 : it->second;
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

std::vector<Scenario> scenarios() {
  const std::string host = fixture("host_round.txt");
  const std::string many = lines(2000, "# a comment the host wants back\nlc3\n") + host;
  const std::vector<std::string> round = {"-m2", "-l3", "-b255"};
  return {
      {"canonical name", {"JWC_TEMP.TXT", host, ""}, round, 0},
      {"lower-case name", {"jwc_temp.txt", host, ""}, round, 0},
      {"4016 lines", {"JWC_TEMP.TXT", many, ""}, {"-m3", "-l3"}, 0},
      {"refused size", {"JWC_TEMP.TXT", lines(50001, "#\n"), ""}, {}, 1},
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
