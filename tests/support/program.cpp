/*
 * Runs the program under test as a child process in a scratch directory and collects its exit, its
 * streams and the files it leaves. `run_program_under` builds the command, starts it with
 * `start_process`, blocks in `wait_process` and then reads the captured streams back. The helpers
 * for native text and names all follow from one question, whether the command's last word ends in
 * ".exe".
 */
#include "support/program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "penstroke-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The `error_code` overload keeps a failed clean-up from throwing out of the destructor.
  fs::remove_all(path, ec);
}

// An unset or empty variable falls back to the build's own program. Words are split at white space
// with no quoting, so a path holding a space would become two arguments.
std::vector<std::string> program_command() {
  const char* configured = std::getenv("PENSTROKE_PROGRAM");
  std::istringstream words(configured && *configured ? configured : PENSTROKE_BIN);
  std::vector<std::string> command;
  for (std::string w; words >> w;) command.push_back(w);
  return command;
}

bool testing_windows_build() {
  // Worked out once per process: a change to the environment after the first call has no effect
  // here, though `program_command` reads it anew.
  static const bool windows = [] {
    const std::vector<std::string> command = program_command();
    if (command.empty()) return false;
    const std::string& name = command.back();
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".exe") == 0;
  }();
  return windows;
}

std::string native_text(const std::string& text) {
  if (!testing_windows_build()) return text;
  std::string native;
  native.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line end that already has its CR is left alone, so "a\nb\r\n" becomes "a\r\nb\r\n" and
    // converting twice changes nothing more.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) native += '\r';
    native += text[i];
  }
  return native;
}

std::map<std::string, std::string> native(const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> native_files;
  for (const auto& [name, text] : files) native_files[name] = native_text(text);
  return native_files;
}

bool names_ignore_case() { return testing_windows_build(); }

bool ctrl_z_ends_text_files() { return testing_windows_build(); }

ProgramRun run_program(const fs::path& dir, const std::vector<std::string>& args) {
  return run_program_under(dir, {}, args);
}

pid_t start_process(const fs::path& dir, std::vector<std::string> command, const fs::path& out,
                    const fs::path& err, int input) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // From here on this is the child. It leaves through `_exit`, which neither flushes the stream
  // buffers copied from the test process nor runs its exit handlers. The change of directory comes
  // before the opens, so relative `out` and `err` paths start from `dir`.
  if (chdir(dir.c_str()) != 0) _exit(127);
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
  if (o < 0 || e < 0 || in < 0) _exit(127);
  dup2(in, 0);
  dup2(o, 1);
  dup2(e, 2);
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when execvp fails; 127 is also what a shell reports for a command it cannot find.
  _exit(127);
}

ProcessEnd wait_process(pid_t pid) {
  int raw = 0;
  waitpid(pid, &raw, 0);
  // A process killed by signal 9 gives status 137 and signal 9, as a shell would report it.
  if (WIFSIGNALED(raw)) return {128 + WTERMSIG(raw), WTERMSIG(raw)};
  return {WEXITSTATUS(raw), 0};
}

ProgramRun run_program_under(const fs::path& dir, const std::vector<std::string>& prefix,
                             const std::vector<std::string>& args) {
  std::vector<std::string> command = prefix;
  const std::vector<std::string> program = program_command();
  command.insert(command.end(), program.begin(), program.end());
  command.insert(command.end(), args.begin(), args.end());
  // The streams go beside `dir`, not into it, so `files_in` never lists them among what the run
  // left: "/tmp/x" gets "/tmp/x.out" and "/tmp/x.err".
  const fs::path out = dir.parent_path() / (dir.filename().string() + ".out");
  const fs::path err = dir.parent_path() / (dir.filename().string() + ".err");
  const ProcessEnd end = wait_process(start_process(dir, command, out, err));
  ProgramRun run{end.status, read_file(out), read_file(err), end.signal};
  fs::remove(out);
  fs::remove(err);
  return run;
}

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    // Never opened unless regular: a FIFO would keep the reader waiting.
    files[e.path().filename().string()] =
        fs::is_regular_file(e.path()) ? read_file(e.path()) : kNotAFile;
  }
  return files;
}

std::string fixture(const std::string& name) {
  return read_file(fs::path(PENSTROKE_FIXTURES) / "exchange" / name);
}

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
