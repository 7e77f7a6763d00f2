#include "run/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "exchange/fields.h"

namespace penstroke {

namespace {

// A letter that takes a number, and the value it sets when none follows.
struct NumberOption {
  char letter;
  int RunSettings::*field;
  int without_number;
};

constexpr NumberOption kNumberOptions[] = {
    {'b', &RunSettings::iBlue, 0},     {'d', &RunSettings::iRound, 1},
    {'e', &RunSettings::iPenER, 1},    {'g', &RunSettings::iGreen, 0},
    {'l', &RunSettings::isLineOut, 1}, {'m', &RunSettings::Mode, 1},
    {'p', &RunSettings::iProfile, 1},  {'r', &RunSettings::iRed, 0},
    {'s', &RunSettings::iPenSR, 1},
    {'w', &RunSettings::isWait, 1},
};

// The leading decimal integer of `text`, as the exchange file's fields are
// read: saturated at the int range, 0 when no digit follows.
int leading_int(const char* text) {
  int value = 0;
  FieldCursor c = fields_from(std::string_view(text, std::strlen(text)), 0);
  read_int(c, value);
  return value;
}

// Only the first digit counts, and only a level that exists.
int trace_level(const char* rest) { return (*rest >= '1' && *rest <= '3') ? *rest - '0' : 0; }

}  // namespace

int opt(RunSettings& rs, const char* arg) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
  const char* rest = letter == '\0' ? arg + 1 : arg + 2;
  const int n = leading_int(rest);
  for (const NumberOption& o : kNumberOptions) {
    if (o.letter == letter) {
      rs.*o.field = *rest == '\0' ? o.without_number : n;
      return 0;
    }
  }
  if (letter == 'a') {
    rs.isAllLines = true;  // a number after it means nothing
  } else if (letter == 'c') {
    rs.isChain = true;  // nor after this
  } else if (letter == 'o') {
    rs.isFromPoint1 = true;  // nor after this
  } else if (letter == 't') {
    rs.isTest = trace_level(rest);
  } else if (letter == 'x') {
    rs.exiro = n / 10;
    rs.exsyu = n % 10;
  } else {
    std::fputs("\n illegal Option.\n", stderr);
  }
  return 0;
}

}  // namespace penstroke
