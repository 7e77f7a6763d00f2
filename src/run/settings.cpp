#include "run/settings.h"

#include <cctype>
#include <climits>
#include <cstdio>

int leading_int(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Accumulate as a negative number so that INT_MIN itself fits.
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 - (*p - '0');
    if (value < INT_MIN) value = INT_MIN - 1LL;  // saturated; stays saturated
  }
  if (negative) return value < INT_MIN ? INT_MIN : static_cast<int>(value);
  return -value > INT_MAX ? INT_MAX : static_cast<int>(-value);
}

static int trace_level(const char* rest) {
  return (*rest >= '1' && *rest <= '3') ? *rest - '0' : 0;
}

int opt(RunSettings& rs, const char* arg) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
  const char* rest = letter == '\0' ? arg + 1 : arg + 2;
  const bool empty = *rest == '\0';
  const int n = leading_int(rest);
  switch (letter) {
    case 'b':
      rs.iBlue = empty ? 0 : n;
      break;
    case 'd':
      rs.iRound = empty ? 1 : n;
      break;
    case 'e':
      rs.iPenER = empty ? 1 : n;
      break;
    case 'g':
      rs.iGreen = empty ? 0 : n;
      break;
    case 'l':
      rs.isLineOut = empty ? 1 : n;
      break;
    case 'm':
      rs.Mode = empty ? 1 : n;
      break;
    case 'r':
      rs.iRed = empty ? 0 : n;
      break;
    case 's':
      rs.iPenSR = empty ? 1 : n;
      break;
    case 't':
      rs.isTest = trace_level(rest);
      break;
    case 'w':
      rs.isWait = empty ? 1 : n;
      break;
    case 'x':
      rs.exiro = n / 10;
      rs.exsyu = n % 10;
      break;
    default:
      std::fputs("\n illegal Option.\n", stderr);
      break;
  }
  return 0;
}
