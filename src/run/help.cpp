/*
 * Recognises a help or version switch on the command line and prints the matching text. The scan
 * hands each argument to a classifier, which strips the prefix and compares what remains with
 * whole words. No state is kept between calls.
 */
#include "run/help.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace penstroke {

namespace {

constexpr const char* kUsage =
    "usage: penstroke [options]\n"
    "Draws one pen stroke between reference points 1 and 2 of the exchange\n"
    "file JWC_TEMP.TXT in the current directory, as the CAD program's\n"
    "invocation script starts it. Options start with - or /:\n"
    "  -m1 square ends (default)  -m2 round ends  -m3 pointed ends\n"
    "  -sN radius at point 1, -eN radius at point 2, in tenths (default 40, 10)\n"
    "  -l1 lines (default)  -l2 solids  -l3 both\n"
    "  -rN -gN -bN solid colour (0-255 each)\n"
    "  -a  one stroke along each line element of the file instead, from its\n"
    "      first point to its second, in the order of the file\n"
    "  -c  connected line elements as one stroke, tapering along the whole\n"
    "      path from point to point, with or without -a\n"
    "  -t1 trace records kept in JWC_TEMP.$$$  -t2, -t3 trace on standard output\n";

constexpr const char* kLicence =
    "MIT License: free to use, copy, change and pass on, without warranty.";

// Only `arg` is folded to lower case, so `word` must be given in lower case.
bool same_word(const char* arg, const char* word) {
  for (; *arg != '\0' && *word != '\0'; ++arg, ++word) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined
    // behaviour.
    if (std::tolower(static_cast<unsigned char>(*arg)) != *word) return false;
  }
  // Both must end together: "h5" against "h" stops with '5' left over and is no match.
  return *arg == '\0' && *word == '\0';
}

}  // namespace

Question question_of(const char* arg) {
  const char* word = nullptr;
  // Tested before the single "-", which would also match "--help" and leave "-help", a word not in
  // the lists.
  if (std::strncmp(arg, "--", 2) == 0) {
    word = arg + 2;
  } else if (arg[0] == '-' || arg[0] == '/') {
    word = arg + 1;
  } else {
    return Question::none;
  }
  for (const char* help : {"?", "h", "help"}) {
    if (same_word(word, help)) return Question::help;
  }
  for (const char* version : {"v", "version"}) {
    if (same_word(word, version)) return Question::version;
  }
  return Question::none;
}

bool answered_question(int argc, const char* const* argv, std::FILE* out) {
  // Starts at 1 to skip the program name; "-m2 -v -h" passes over "-m2" and prints only the
  // version.
  for (int i = 1; i < argc; ++i) {
    switch (question_of(argv[i])) {
      case Question::help:
        std::fputs(kUsage, out);
        return true;
      case Question::version:
        std::fprintf(out, "penstroke %s\n%s\n", PENSTROKE_VERSION, kLicence);
        return true;
      case Question::none:
        break;
    }
  }
  return false;
}

}  // namespace penstroke
