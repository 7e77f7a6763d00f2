// The real program killed (SIGKILL) at random moments while it works on the
// largest exchange file the host may pass: whenever it dies, the host finds
// either its own file or the complete result, at the latest once the next
// run has taken back what a rename cut short.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/exchange_promise.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// 50000 lines: copied comments and attributes between dropped elements, so
// that the scan both reads and writes all the way, and the two points last.
std::string largest_exchange_file() {
  std::string all;
  for (unsigned i = 0; i < 49998 / 3; ++i) {
    all += "# line element " + std::to_string(i) + "\nlc" + std::to_string(i % 9) +
           "\n 0.000000 0.000000 50.000000 20.000000\n";
  }
  return all + "hp1 0 0\nhp2 100 40\n";
}

// A sanitizer cut short by the kill may still talk; keep the test's output clean.
pid_t start(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  return start_process(dir, command, "/dev/null", "/dev/null");
}

// The parameter: the name the host gave its file.
class Kill : public testing::TestWithParam<const char*> {};

TEST_P(Kill, AtAnyMomentTheHostFindsItsFileOrTheResult) {
  const std::vector<std::string> args = {"-m2", "-l3", "-b255"};
  const std::string input = native_text(largest_exchange_file());
  HostFile host{GetParam(), input, ""};
  ASSERT_EQ(std::count(host.input.begin(), host.input.end(), '\n'), 50000);

  // Undisturbed runs give the result and how long a whole run takes.
  std::vector<Clock::duration> took;
  for (int i = 0; i < 5; ++i) {
    ScratchDir dir;
    write_file(dir.path / host.name, host.input);
    const Clock::time_point began = Clock::now();
    const ProcessEnd e = wait_process(start(dir.path, args));
    took.push_back(Clock::now() - began);
    ASSERT_EQ(e.status, 0);
    ASSERT_EQ(e.signal, 0);
    host.result = read_file(dir.path / "JWC_TEMP.TXT");
  }
  std::sort(took.begin(), took.end());
  const auto whole =
      std::chrono::duration_cast<std::chrono::microseconds>(took[took.size() / 2]).count();
  std::string result_of_result;
  {
    ScratchDir dir;
    write_file(dir.path / "JWC_TEMP.TXT", host.result);
    ASSERT_EQ(run_program(dir.path, args).status, 0);
    result_of_result = read_file(dir.path / "JWC_TEMP.TXT");
  }

  const char* seed_text = std::getenv("PENSTROKE_KILL_SEED");
  const unsigned seed = seed_text ? static_cast<unsigned>(std::atol(seed_text)) : 20240607u;
  std::mt19937 random(seed);
  // A little past the typical end, so that the last moments are hit too.
  // Wine takes most of a run to start, and the first moments are alike.
  const long first = testing_windows_build() ? whole / 2 : 0;
  std::uniform_int_distribution<long> moment(first, whole + whole / 5);
  // Under Wine a run takes several times as long.
  const int least_kills = testing_windows_build() ? 150 : 300;
  // Kills that all land before or after the work would prove nothing: on a
  // busy machine the moments drift, so the kills go on until enough of them
  // have hit the run at its files, within a bound of time.
  const int least_at_files = least_kills / 20;
  const Clock::time_point give_up = Clock::now() + std::chrono::minutes(4);
  // The work file lives only while the result is written, a sliver of the
  // run: once a kill has found the run at its files, every other kill goes
  // near such a moment, and the rest stay spread over the whole run.
  std::vector<long> at_files;
  // How much longer than undisturbed a whole run takes now, from the runs
  // that follow the kills.
  double stretch = 1;
  const long near = std::max(1L, whole / 50);
  int kills = 0, mid_run = 0, mid_files = 0, kept_input = 0, finished = 0, broken = 0;
  for (; kills < least_kills || (mid_files < least_at_files && Clock::now() < give_up); ++kills) {
    ScratchDir dir;
    write_file(dir.path / host.name, host.input);
    long after_us = moment(random);
    if (!at_files.empty() && kills % 2 == 1) {
      const long hit = at_files[random() % at_files.size()];
      after_us =
          std::uniform_int_distribution<long>(std::max(first, hit - near), hit + near)(random);
    }
    // A moment is a point of the run, not of the clock: a loaded machine
    // stretches the run, and the kill then waits as much longer.
    const auto wait_us = static_cast<long>(static_cast<double>(after_us) * stretch);
    const pid_t pid = start(dir.path, args);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
    kill(pid, SIGKILL);
    const ProcessEnd e = wait_process(pid);
    const bool killed = e.signal == SIGKILL;
    const auto after = files_in(dir.path);
    std::string why = broken_promise(host, after, e.status, e.signal, killed);
    if (why.empty()) {
      const Clock::time_point began = Clock::now();
      const ProgramRun next = run_program(dir.path, args);
      const double next_us = static_cast<double>(
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count());
      stretch = 0.8 * stretch + 0.2 * std::max(0.5, next_us / static_cast<double>(whole));
      why = broken_after_next_run(host, result_of_result, after, next.status, files_in(dir.path));
      if (!why.empty()) why = "after the next run: " + why + ", saying \"" + next.err + "\"";
    }
    if (!why.empty()) ++broken;
    EXPECT_EQ(why, "") << "killed " << after_us << " us after the start (seed " << seed << ")";
    if (!killed) {
      ++finished;
      continue;
    }
    ++mid_run;
    // A work file or a transit name shows the kill hit the run at its files.
    for (const auto& [name, bytes] : after) {
      if (name != host.name && name != "JWC_TEMP.TXT") {
        ++mid_files;
        at_files.push_back(after_us);
        break;
      }
    }
    const auto exchange = after.find("JWC_TEMP.TXT");
    if (exchange != after.end() && exchange->second == host.input) ++kept_input;
  }
  std::printf(
      "[ kills    ] %s: %d kill points from %ld to %ld us (seed %u): %d killed mid-run, %d of "
      "them at the files (%d left the input under JWC_TEMP.TXT), %d finished first; %d broken\n",
      host.name.c_str(), kills, first, whole + whole / 5, seed, mid_run, mid_files, kept_input,
      finished, broken);
  EXPECT_GE(mid_files, least_at_files)
      << "in four minutes too few kills landed while the run worked on its files";
}

INSTANTIATE_TEST_SUITE_P(Names, Kill, testing::Values("JWC_TEMP.TXT", "jwc_temp.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param[0] == 'J' ? "Canonical" : "LowerCase");
                         });

}  // namespace
