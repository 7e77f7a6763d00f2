// The window a failed run leaves on the user's screen. Double-clicked in
// Explorer, penstroke.exe has a console of its own, which closes with the
// run: without an exchange file it says that the CAD program starts it, in
// English and in the console's code page in Japanese, and waits for Enter.
// Started from a script, from a terminal or without a console it never
// waits: a run that did would hang here until CTest's time limit ends it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace fs = std::filesystem;

namespace {

const std::string kMessage = "Cannot open file: JWC_TEMP.TXT \n";
// The reason after it, in English outside a Japanese console.
const std::string kReason =
    "penstroke: this folder has no JWC_TEMP.TXT; the CAD program writes it before it runs the "
    ".bat file.\n";
const std::string kReasonJapanese =
    "penstroke: このフォルダーに JWC_TEMP.TXT がありません。"
    "CAD がバッチファイルを実行する前に書き出すファイルです。\n";
const std::string kEnglish =
    "penstroke is started by the CAD program from a .bat file. Press Enter to close.\n";
const std::string kJapanese =
    "penstroke は CAD がバッチファイルから起動します。Enter キーで閉じます。\n";

struct ConsoleRun {
  int status;
  std::string err;
  off_t input_read;  // bytes of standard input the run consumed
};

// Runs `command` in `dir` with `input` (a descriptor) as standard input.
ConsoleRun run_with_input(const fs::path& dir, std::vector<std::string> command, int input) {
  const fs::path err = dir.parent_path() / (dir.filename().string() + ".err");
  const ProcessEnd end = wait_process(start_process(dir, command, "/dev/null", err, input));
  ConsoleRun run{end.status, read_file(err), lseek(input, 0, SEEK_CUR)};
  fs::remove(err);
  return run;
}

// Standard input that a run waiting for it would wait on for ever.
struct SilentInput {
  int ends[2];
  SilentInput() { EXPECT_EQ(pipe(ends), 0); }
  ~SilentInput() {
    close(ends[0]);
    close(ends[1]);
  }
  int fd() const { return ends[0]; }
};

// Standard input holding one press of Enter.
struct EnterPressed {
  std::FILE* file = std::tmpfile();
  EnterPressed() {
    std::fputs("\r\n", file);
    std::fflush(file);
    std::rewind(file);
  }
  ~EnterPressed() { std::fclose(file); }
  int fd() const { return fileno(file); }
};

TEST(Console, NeverWaitsWithoutAConsoleOfItsOwn) {
  ScratchDir dir;
  SilentInput input;
  const ConsoleRun run = run_with_input(dir.path, program_command(), input.fd());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, native_text(kMessage + kReason));
}

#ifdef PENSTROKE_OWN_CONSOLE_EXE
// `utf8` in the Japanese Windows code page, by the C library's converter.
std::string in_code_page_932(const std::string& utf8) {
  iconv_t convert = iconv_open("CP932", "UTF-8");
  EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8, out(utf8.size() * 2, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(convert, &from, &left, &to, &room), static_cast<std::size_t>(-1));
  iconv_close(convert);
  out.resize(out.size() - room);
  return out;
}

std::string windows_path(const fs::path& path) {
  std::string p = "Z:" + path.string();
  for (char& c : p) c = c == '/' ? '\\' : c;
  return p;
}

// The program under test started as Explorer starts it, in a console of
// its own (through the helper), followed by `args`; Wine in the Japanese
// locale, whose console code page is 932.
std::vector<std::string> in_own_console(const std::vector<std::string>& args) {
  std::vector<std::string> command = program_command();
  const std::string exe = windows_path(command.back());
  command.back() = PENSTROKE_OWN_CONSOLE_EXE;
  command.insert(command.begin(), {"env", "LC_ALL=ja_JP.UTF-8"});
  for (const std::string& a : args) command.push_back(a == "EXE" ? exe : a);
  return command;
}

TEST(Console, DoubleClickedWithoutAnExchangeFileExplainsAndWaitsForEnter) {
  ScratchDir dir;
  EnterPressed input;
  const ConsoleRun run = run_with_input(dir.path, in_own_console({"EXE", "-m2"}), input.fd());
  EXPECT_EQ(run.status, 255);
  // No byte of code page 932 is a line end: native_text leaves it alone.
  EXPECT_EQ(run.err, native_text(kMessage + in_code_page_932(kReasonJapanese + kJapanese) + kEnglish));
  EXPECT_GT(run.input_read, 0) << "it did not wait for Enter";
  EXPECT_TRUE(files_in(dir.path).empty());
}

TEST(Console, InAConsoleOfItsOwnOnlyAMissingExchangeFileWaits) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool exchange_file;
    int status;
    std::string err;
  };
  const Case cases[] = {
      // A console that cmd shares, as when the CAD program runs a script.
      {"from a script, no exchange file",
       {"cmd", "/c", "run.bat"},
       false,
       255,
       kMessage + in_code_page_932(kReasonJapanese)},
      {"from a script", {"cmd", "/c", "run.bat"}, true, 0, ""},
      {"double-clicked beside an exchange file", {"EXE", "-m2"}, true, 0, ""},
      {"double-clicked, help", {"EXE", "/?"}, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.path / "run.bat", "@\"" + windows_path(program_command().back()) + "\" -m2\r\n");
    // Points far enough apart: a stroke left out would warn.
    if (c.exchange_file) {
      write_file(dir.path / "JWC_TEMP.TXT", native_text("# a\nhp1 0 0\nhp2 100 0\n"));
    }
    SilentInput input;
    const ConsoleRun run = run_with_input(dir.path, in_own_console(c.args), input.fd());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, native_text(c.err));
  }
}
#endif

}  // namespace
