#pragma once

#include <cstdio>
#include <string>

#include "run/failures.h"

// The line after a failure's message that says why, as the Linux build
// prints it (and the Windows build outside a Japanese console). Its wording
// is held against the read-mes' tables by the unit tests; an end-to-end row
// uses it to say which row's reason a run must give.
inline std::string reason_line(penstroke::Failure failure, unsigned long long lines = 0) {
  char line[512];
  std::snprintf(line, sizeof line, penstroke::row_of(failure).reason.english, lines, 50000ULL);
  return std::string(line) + "\n";
}

// The reads of 254 characters in which the host takes `text`: each line,
// line end included, a read for every 254 characters begun.
inline unsigned long long reads_of(const std::string& text) {
  unsigned long long reads = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t nl = text.find('\n', begin);
    const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    reads += (end - begin + 253) / 254;
    begin = end;
  }
  return reads;
}

// What a run over the line limit says on `input`.
inline std::string overflow_told(const std::string& input) {
  return reason_line(penstroke::Failure::overflow, reads_of(input));
}
