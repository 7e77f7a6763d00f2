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

#include "support/exchange_model.h"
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

// Standard input from a file holding `typed`: "\r\n" is one press of
// Enter, "" the end of input at once.
struct TypedInput {
  std::FILE* file = std::tmpfile();
  explicit TypedInput(const std::string& typed) {
    std::fputs(typed.c_str(), file);
    std::fflush(file);
    std::rewind(file);
  }
  ~TypedInput() { std::fclose(file); }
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

// The wait ends at Enter, or at the end of input, where no Enter can
// come: a run that waited on would hang.
TEST(Console, DoubleClickedWithoutAnExchangeFileExplainsAndWaitsForEnter) {
  for (const char* typed : {"\r\n", ""}) {
    SCOPED_TRACE(testing::PrintToString(typed));
    ScratchDir dir;
    TypedInput input(typed);
    const ConsoleRun run = run_with_input(dir.path, in_own_console({"EXE", "-m2"}), input.fd());
    EXPECT_EQ(run.status, 255);
    // No byte of code page 932 is a line end: native_text leaves it alone.
    EXPECT_EQ(run.err,
              native_text(kMessage + in_code_page_932(kReasonJapanese + kJapanese) + kEnglish));
    EXPECT_EQ(run.input_read, static_cast<off_t>(std::string(typed).size()))
        << "it did not wait for Enter";
    EXPECT_TRUE(files_in(dir.path).empty());
  }
}

// Any other failure, in a console of its own too, ends at once with its
// own message: the hint is about a missing exchange file. Enter is there
// to be read, so that a run that waited would show it.
TEST(Console, InAConsoleOfItsOwnOnlyAMissingExchangeFileWaits) {
  const std::string over_the_limit = repeated(50001, "#\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const std::string* exchange_file;  // none: no exchange file
    int status;
    std::string err;
  };
  // Points far enough apart: a stroke left out would warn.
  const std::string comment = "# a\nhp1 0 0\nhp2 100 0\n";
  const Case cases[] = {
      // A console that cmd shares, as when the CAD program runs a script.
      {"from a script, no exchange file",
       {"cmd", "/c", "run.bat"},
       nullptr,
       255,
       kMessage + in_code_page_932(kReasonJapanese)},
      {"from a script", {"cmd", "/c", "run.bat"}, &comment, 0, ""},
      {"double-clicked beside an exchange file", {"EXE", "-m2"}, &comment, 0, ""},
      {"double-clicked, help", {"EXE", "/?"}, nullptr, 0, ""},
      {"double-clicked beside 50001 lines",
       {"EXE", "-m2"},
       &over_the_limit,
       1,
       in_code_page_932("penstroke: JWC_TEMP.TXT は 50001 行あり、CAD の上限の 50000 行を"
                        "超えています。何も描かず、ファイルは元のままです。\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.path / "run.bat", "@\"" + windows_path(program_command().back()) + "\" -m2\r\n");
    if (c.exchange_file) write_file(dir.path / "JWC_TEMP.TXT", native_text(*c.exchange_file));
    TypedInput input("\r\n");
    const ConsoleRun run = run_with_input(dir.path, in_own_console(c.args), input.fd());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, native_text(c.err));
    EXPECT_EQ(run.input_read, 0) << "it waited for Enter";
  }
}
#endif

}  // namespace
