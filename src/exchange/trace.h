#pragma once

#include <cstddef>
#include <cstdio>

namespace penstroke {

// Where a run's trace goes: the level the "-t" option chose ("isTest" in
// the program's own name), and the stream of the levels that print, 2 and 3.
// Level 1 writes comment records into the work file instead.
struct Trace {
  int level;
  std::FILE* out;
};

// Puts the text from `begin` to `end` on the trace stream.
inline void put_trace(const Trace& trace, const char* begin, const char* end) {
  std::fwrite(begin, 1, static_cast<std::size_t>(end - begin), trace.out);
}

}  // namespace penstroke
