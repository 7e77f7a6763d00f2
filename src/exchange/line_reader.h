#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

// Hands out the lines of a stream whole, line end included, without copying
// them: a line stays valid until the next call. Every line handed out is
// followed in memory by '\n' or '\0', so C number parsing stops at its end.
struct LineReader {
  std::FILE* file;
  std::size_t max_line;  // a longer line is not read: read_line reports too_long
  // Not zero-filled: a run only ever looks at the bytes read into it.
  std::unique_ptr<char[]> buf;
  std::size_t size = 0;      // bytes allocated in `buf`
  std::size_t begin = 0;     // first unread byte
  std::size_t end = 0;       // one past the last byte read from the file
  std::size_t searched = 0;  // bytes after `begin` known to hold no '\n'
  bool eof = false;
  bool error = false;
  bool too_long = false;
};

LineReader make_line_reader(std::FILE* file, std::size_t max_line);

// False at end of input, on a read error (`error`) or on a line longer than
// `max_line` (`too_long`).
bool read_line(LineReader& r, std::string_view& line);

// The number of reads of at most 254 characters that a line of `length`
// characters (line end included) takes: the unit of the host's size limit.
inline std::size_t pieces_of(std::size_t length) { return (length + 253) / 254; }
