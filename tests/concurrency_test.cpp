// Two runs started at once in one folder (a double click, a script run
// twice), with different options: whatever the interleaving, the host finds
// its input or whole results, both when the first run exits and at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/exchange_model.h"
#include "support/exchange_promise.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;
using Args = std::vector<std::string>;

bool traced(const Args& args) {
  for (const std::string& a : args) {
    if (a.rfind("-t", 0) == 0) return true;
  }
  return false;
}

// The program with `args` in `dir`, started now but held until `gate` is
// closed by its other end, so that both runs start together.
pid_t start_at_gate(const fs::path& dir, const Args& args, int gate, int gate_other_end) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  close(gate_other_end);
  const int null = open("/dev/null", O_RDWR);
  if (chdir(dir.c_str()) != 0 || null < 0) _exit(127);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  char byte;
  if (read(gate, &byte, 1) != 0) _exit(127);
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Every whole outcome of two runs on one input: the exchange file and the
// kept trace result after either run alone and after both in either order.
struct Outcomes {
  std::set<std::string> exchange;
  std::set<std::string> work;
};

Files run_in_turn(const std::string& name, const std::string& input,
                  const std::vector<Args>& runs) {
  ScratchDir dir;
  write_file(dir.path / name, input);
  for (const Args& args : runs) EXPECT_EQ(run_program(dir.path, args).status, 0);
  return files_in(dir.path);
}

Outcomes whole_outcomes(const std::string& name, const std::string& input, const Args& a,
                        const Args& b) {
  Outcomes o;
  o.exchange.insert(input);
  for (const std::vector<Args>& order : std::vector<std::vector<Args>>{{a}, {b}, {a, b}, {b, a}}) {
    const Files after = run_in_turn(name, input, order);
    for (const auto& [file, bytes] : after) {
      if (file == "JWC_TEMP.TXT") o.exchange.insert(bytes);
      if (file == "JWC_TEMP.$$$") o.work.insert(bytes);
    }
  }
  return o;
}

// Why `files` are not whole outcomes, or "". `done` lists the runs that
// ended with status 0; each must have its result in place. `settled`: both
// runs have ended, so neither may leave a file of its own.
std::string broken(const Files& files, const Outcomes& o, const std::string& name,
                   const std::string& input, const std::vector<Args>& done, bool settled) {
  for (const auto& [file, bytes] : files) {
    if (file == "JWC_TEMP.TXT") {
      if (!o.exchange.count(bytes)) {
        return "JWC_TEMP.TXT is no whole outcome (" + std::to_string(bytes.size()) + " bytes)";
      }
    } else if (file == "JWC_TEMP.$$$") {
      if (!o.work.count(bytes)) return "JWC_TEMP.$$$ is no whole outcome";
    } else if (file == name && bytes == input) {
      if (files.count("JWC_TEMP.TXT") && settled) return "the host's file is beside the result";
    } else if (settled || !own_work_file(file)) {
      return "left " + file;
    }
  }
  if (!files.count("JWC_TEMP.TXT") && !files.count(name)) return "the host's input is gone";
  for (const Args& args : done) {
    if (traced(args) && !files.count("JWC_TEMP.$$$")) return "status 0, but no JWC_TEMP.$$$";
    const auto exchange = files.find("JWC_TEMP.TXT");
    if (!traced(args) && (exchange == files.end() || exchange->second == input)) {
      return "status 0, but no result in JWC_TEMP.TXT";
    }
  }
  return "";
}

TEST(Concurrent, TwoRunsAtOnceNeverMixTheirResults) {
  const std::string input = native_text(repeated(2000, "# a comment the host wants back\nlc3\n") +
                                        "lc5\nhp1 0 0\nhp2 100 40\n");
  const Args square = {"-m1", "-s30"}, round = {"-m2", "-l3", "-b255"}, pointed = {"-m3", "-l2"},
             traced_round = {"-m2", "-t1"};
  const std::vector<std::pair<Args, Args>> pairs = {
      {square, round}, {round, pointed}, {pointed, traced_round}, {traced_round, square}};
  // Under Wine a run takes several times as long.
  const int kPairs = testing_windows_build() ? 120 : 400;

  std::map<std::string, Outcomes> outcomes;
  std::map<std::string, int> faults;
  int refused = 0, broken_pairs = 0;
  for (int i = 0; i < kPairs; ++i) {
    const auto& [a, b] = pairs[i % pairs.size()];
    const std::string name = (i / pairs.size()) % 2 ? "jwc_temp.txt" : "JWC_TEMP.TXT";
    const std::string key = name + std::to_string(i % pairs.size());
    if (!outcomes.count(key)) outcomes[key] = whole_outcomes(name, input, a, b);
    const Outcomes& o = outcomes[key];

    ScratchDir dir;
    write_file(dir.path / name, input);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t pa = start_at_gate(dir.path, a, gate[0], gate[1]);
    const pid_t pb = start_at_gate(dir.path, b, gate[0], gate[1]);
    close(gate[0]);
    close(gate[1]);

    // The host reads the moment the first run exits.
    int raw = 0;
    const pid_t first = waitpid(-1, &raw, 0);
    const Files at_first = files_in(dir.path);
    const ProcessEnd rest = wait_process(first == pa ? pb : pa);
    const ProcessEnd first_end{WIFEXITED(raw) ? WEXITSTATUS(raw) : 128, 0};
    const Args& first_args = first == pa ? a : b;
    const Args& second_args = first == pa ? b : a;

    std::vector<Args> done;
    if (first_end.status == 0) done.push_back(first_args);
    std::string why = broken(at_first, o, name, input, done, false);
    if (!why.empty()) why = "when the first run exited: " + why;
    if (rest.status == 0) done.push_back(second_args);
    if (why.empty()) why = broken(files_in(dir.path), o, name, input, done, true);
    for (const int status : {first_end.status, rest.status}) {
      if (status == 0) continue;
      if (status != 1 && status != 255) why = "status " + std::to_string(status);
      ++refused;
    }
    if (why.empty()) continue;
    ++broken_pairs;
    if (faults[why]++ < 3) ADD_FAILURE() << "pair " << i << " (" << name << "): " << why;
  }
  std::printf("[ pairs    ] %d pairs released together: %d runs refused, %d pairs broken\n", kPairs,
              refused, broken_pairs);
  // Pairs whose runs all refuse would leave the input and prove nothing.
  EXPECT_LE(refused, kPairs / 2) << "too few runs got through to show their results never mix";
  for (const auto& [why, count] : faults)
    std::printf("[ pairs    ] %4d x %s\n", count, why.c_str());
}

}  // namespace
