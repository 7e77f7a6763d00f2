#pragma once

#include <cstdio>

namespace penstroke {

// What an argument asks before any run: the usage, the version, or neither.
enum class Question { none, help, version };

// A user who types a help or version switch in any of the spellings of
// Windows and of other systems means it: "-", "--" or "/", then "?", "h" or
// "help" for the usage, "v" or "version" for the version, in any case.
// Nothing else: "-h5" or "-vx" stays an option letter as it always was.
Question question_of(const char* arg);

// Answers the first question among the arguments on `out`; false when none
// asks one, and the run goes on. A question is answered before any file is
// touched.
bool answered_question(int argc, const char* const* argv, std::FILE* out);

}  // namespace penstroke
