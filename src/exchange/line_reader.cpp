#include "exchange/line_reader.h"

#include <cstring>

LineReader make_line_reader(std::FILE* file, std::size_t max_line) {
  LineReader r{file, max_line};
  r.buf[0] = '\0';
  return r;
}

// Moves the unread bytes to the front and reads more behind them, keeping
// one byte spare for the terminating NUL.
static void fill(LineReader& r) {
  if (r.begin > 0) {
    std::memmove(r.buf.data(), r.buf.data() + r.begin, r.end - r.begin);
    r.end -= r.begin;
    r.begin = 0;
  }
  if (r.end + 1 >= r.buf.size()) r.buf.resize(r.buf.size() * 2);
  const std::size_t n = std::fread(r.buf.data() + r.end, 1, r.buf.size() - r.end - 1, r.file);
  r.end += n;
  r.buf[r.end] = '\0';
  if (n == 0) {
    if (std::ferror(r.file)) {
      r.error = true;
    } else {
      r.eof = true;
    }
  }
}

bool read_line(LineReader& r, std::string_view& line) {
  for (;;) {
    const char* from = r.buf.data() + r.begin;
    const std::size_t unread = r.end - r.begin;
    const void* nl = std::memchr(from + r.searched, '\n', unread - r.searched);
    if (nl) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
      if (length > r.max_line) break;
      line = std::string_view(from, length);
      r.begin += length;
      r.searched = 0;
      return true;
    }
    r.searched = unread;
    if (unread > r.max_line) break;
    if (r.eof) {
      if (unread == 0) return false;
      line = std::string_view(from, unread);
      r.begin = r.end;
      r.searched = 0;
      return true;
    }
    if (r.error) return false;
    fill(r);
  }
  r.too_long = true;
  return false;
}
