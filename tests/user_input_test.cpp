// What Windows users hand the program without meaning anything odd by it:
// the help switches they type first, and an exchange file saved by Notepad.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string kUsageStart = "usage: penstroke [options]\n";

// The stroke from (0, 0) to (100, 0) after attributes that each differ from
// the values a restore block writes when it saw none.
const std::string kAttributesFirst =
    "lg3\nly4\nlt2\nlc6\npn3\ncn4\n"
    "hp1 0.000000 0.000000\n"
    "hp2 100.000000 0.000000\n";

TEST(HelpSwitches, EverySpellingAnswersAndTouchesNoFile) {
  ScratchDir reference;
  const ProgramRun help = run_program(reference.path, {"--help"});
  ASSERT_EQ(help.status, 0);
  ASSERT_EQ(help.out.rfind(native_text(kUsageStart), 0), 0u) << help.out;
  const ProgramRun version = run_program(reference.path, {"--version"});
  ASSERT_EQ(version.status, 0);
  ASSERT_EQ(version.out.rfind(native_text("penstroke " PENSTROKE_VERSION "\n"), 0), 0u)
      << version.out;

  enum Answer { kHelp, kVersion, kRun };
  struct Spelling {
    std::vector<std::string> args;
    Answer answer;
  };
  const Spelling spellings[] = {
      // "-", "--" or "/", then the word in any case.
      {{"--help"}, kHelp},
      {{"-help"}, kHelp},
      {{"/help"}, kHelp},
      {{"--HELP"}, kHelp},
      {{"/Help"}, kHelp},
      {{"-h"}, kHelp},
      {{"-H"}, kHelp},
      {{"/h"}, kHelp},
      {{"/H"}, kHelp},
      {{"--h"}, kHelp},
      {{"-?"}, kHelp},
      {{"/?"}, kHelp},
      {{"--version"}, kVersion},
      {{"-version"}, kVersion},
      {{"/VERSION"}, kVersion},
      {{"-v"}, kVersion},
      {{"-V"}, kVersion},
      {{"/v"}, kVersion},
      // Among options, wherever it stands; the first question is answered.
      {{"-m2", "/?", "-t1"}, kHelp},
      {{"-l3", "-h"}, kHelp},
      {{"-a", "-V", "/?"}, kVersion},
      // Other words are options or arguments as they always were.
      {{"-h5"}, kRun},
      {{"-helpme"}, kRun},
      {{"-hel"}, kRun},
      {{"---help"}, kRun},
      {{"-v1"}, kRun},
      {{"/versions"}, kRun},
      {{"-/h"}, kRun},
      {{"h"}, kRun},
      {{"?"}, kRun},
      {{"help"}, kRun},
  };
  for (const Spelling& s : spellings) {
    std::string name;
    for (const std::string& a : s.args) name += a + " ";
    SCOPED_TRACE(name);
    // A lower-case name: any run that starts work renames it first.
    ScratchDir dir;
    const Files before{{"jwc_temp.txt", native_text(kAttributesFirst)}};
    for (const auto& [file, bytes] : before) write_file(dir.path / file, bytes);
    const ProgramRun run = run_program(dir.path, s.args);
    EXPECT_EQ(run.status, 0);
    if (s.answer == kRun) {
      EXPECT_EQ(run.out.find("usage:"), std::string::npos);
      EXPECT_EQ(files_in(dir.path).count("JWC_TEMP.TXT"), 1u) << "the run did not start";
    } else {
      EXPECT_EQ(run.out, s.answer == kHelp ? help.out : version.out);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(files_in(dir.path), before);
    }
  }
}

// Notepad starts a file it saves as UTF-8 with these three bytes.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

TEST(ByteOrderMark, AtTheStartIsNoPartOfTheFirstRecord) {
  const std::string files[] = {
      kAttributesFirst,
      "# saved by Notepad\n" + kAttributesFirst,
  };
  for (const std::string& text : files) {
    SCOPED_TRACE(text.substr(0, text.find('\n')));
    for (const char* level : {"-t0", "-t1"}) {
      SCOPED_TRACE(level);
      ScratchDir plain, marked;
      write_file(plain.path / "JWC_TEMP.TXT", native_text(text));
      write_file(marked.path / "JWC_TEMP.TXT", kByteOrderMark + native_text(text));
      const ProgramRun without = run_program(plain.path, {"-m2", "-l3", level});
      const ProgramRun with = run_program(marked.path, {"-m2", "-l3", level});
      ASSERT_EQ(without.status, 0) << without.err;
      EXPECT_EQ(with.status, 0);
      EXPECT_EQ(with.out, without.out);
      EXPECT_EQ(with.err, without.err);
      Files results = files_in(marked.path);
      if (std::string(level) != "-t0") {
        // The host's input stays as it was, mark included.
        EXPECT_EQ(results["JWC_TEMP.TXT"], kByteOrderMark + native_text(text));
        results.erase("JWC_TEMP.TXT");
      }
      Files expected = files_in(plain.path);
      if (std::string(level) != "-t0") expected.erase("JWC_TEMP.TXT");
      EXPECT_EQ(results, expected);
    }
  }
}

}  // namespace
