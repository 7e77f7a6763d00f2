#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Runs the program under test the way the host does: as a process in a
// directory of its own. The program is named by the environment variable
// PENSTROKE_PROGRAM (a command prefix such as "wine /path/penstroke.exe"),
// or else by the build's own penstroke.

struct ProgramRun {
  int status;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  int signal = 0;  // the signal that ended it, 0 when it exited
};

// A fresh empty directory, removed when the object goes.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path path;
};

// Starts `command` in `dir` with standard output and error into the files
// `out` and `err`, and standard input from the descriptor `input` (which it
// shares: what the process reads moves the caller's offset too) or else
// from /dev/null; returns its process id.
pid_t start_process(const std::filesystem::path& dir, std::vector<std::string> command,
                    const std::filesystem::path& out, const std::filesystem::path& err,
                    int input = -1);

struct ProcessEnd {
  int status;  // exit status, or 128 + signal
  int signal;  // the signal that ended it, 0 when it exited
};
ProcessEnd wait_process(pid_t pid);

ProgramRun run_program(const std::filesystem::path& dir, const std::vector<std::string>& args);

// What the build under test does differently, stated once for every case.
// A program whose command ends in ".exe" is the Windows build (under Wine).
bool testing_windows_build();

// `text` with every bare "\n" as the build's text files and standard streams
// end their lines: "\r\n" on Windows, where text mode writes CR LF.
std::string native_text(const std::string& text);

// Every file of `files` as native_text.
std::map<std::string, std::string> native(const std::map<std::string, std::string>& files);

// Whether the program finds the exchange file under any mix of case: Windows
// names ignore case, other file systems only know the exact names.
bool names_ignore_case();

// Whether reading a text file stops at a Ctrl-Z, as Windows text mode does.
bool ctrl_z_ends_text_files();

// The same under a wrapper command such as strace: `prefix` comes first.
ProgramRun run_program_under(const std::filesystem::path& dir,
                             const std::vector<std::string>& prefix,
                             const std::vector<std::string>& args);

// The command that starts the program under test, without arguments.
std::vector<std::string> program_command();

// What files_in shows for an entry that is no regular file: a FIFO, a
// folder, a link to a device or to nothing.
inline const std::string kNotAFile = "(not a regular file)";

// Every entry of `dir` with its bytes, read through links.
std::map<std::string, std::string> files_in(const std::filesystem::path& dir);

// The bytes of tests/fixtures/exchange/`name`.
std::string fixture(const std::string& name);

void write_file(const std::filesystem::path& file, const std::string& bytes);
std::string read_file(const std::filesystem::path& file);
