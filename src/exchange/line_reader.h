#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace penstroke {

// Hands out the lines of a stream whole, line end included, without copying
// them: a line stays valid until the next call. Every line handed out is
// followed in memory by '\n' or '\0', so C number parsing stops at its end.
// A UTF-8 byte-order mark at the very start of the stream (Notepad writes
// one when it saves as UTF-8) is no part of the first line: it is neither
// handed out nor counted in the line's length.
struct LineReader {
  std::FILE* file;
  std::size_t max_line;  // a longer line is not read: read_line reports too_long
  // Not zero-filled: a run only ever looks at the bytes read into it.
  std::unique_ptr<char[]> buf;
  std::size_t size = 0;      // bytes allocated in `buf`
  std::size_t begin = 0;     // first unread byte
  std::size_t end = 0;       // one past the last byte read from the file
  std::size_t searched = 0;  // bytes after `begin` known to hold no '\n'
  bool started = false;      // the stream's first three bytes have been looked at
  bool eof = false;
  bool error = false;
  bool too_long = false;
};

LineReader make_line_reader(std::FILE* file, std::size_t max_line);

// Takes the next line when it is whole in the buffer already (nearly every
// line); false when more must be read first or the line is too long.
inline bool take_buffered_line(LineReader& r, std::string_view& line) {
  const char* from = r.buf.get() + r.begin;
  const void* nl = std::memchr(from + r.searched, '\n', r.end - r.begin - r.searched);
  if (!nl) return false;
  const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
  if (length > r.max_line) return false;
  line = std::string_view(from, length);
  r.begin += length;
  r.searched = 0;
  return true;
}

// read_line once the buffer holds no whole line: reads on from the file.
bool read_line_refilling(LineReader& r, std::string_view& line);

// False at end of input, on a read error (`error`) or on a line longer than
// `max_line` (`too_long`). Inline, as it runs once for every line.
inline bool read_line(LineReader& r, std::string_view& line) {
  return take_buffered_line(r, line) || read_line_refilling(r, line);
}

}  // namespace penstroke
