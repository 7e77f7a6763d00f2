#include "exchange/line_reader.h"

#include <cstring>
#include <utility>

namespace penstroke {

constexpr std::size_t kChunk = 64 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

LineReader make_line_reader(std::FILE* file, std::size_t max_line) {
  LineReader r{file, max_line, std::unique_ptr<char[]>(new char[kChunk]), kChunk};
  r.buf[0] = '\0';
  return r;
}

namespace {

// Doubles the buffer for a line longer than it, keeping what was read.
void grow(LineReader& r) {
  std::unique_ptr<char[]> bigger(new char[r.size * 2]);
  std::memcpy(bigger.get(), r.buf.get(), r.end);
  r.buf = std::move(bigger);
  r.size *= 2;
}

// Moves the unread bytes to the front and reads more behind them, keeping
// one byte spare for the terminating NUL.
void fill(LineReader& r) {
  if (r.begin > 0) {
    std::memmove(r.buf.get(), r.buf.get() + r.begin, r.end - r.begin);
    r.end -= r.begin;
    r.begin = 0;
  }
  if (r.end + 1 >= r.size) grow(r);
  const std::size_t n = std::fread(r.buf.get() + r.end, 1, r.size - r.end - 1, r.file);
  r.end += n;
  r.buf[r.end] = '\0';
  // Decided once the first three bytes are in, or the stream ends before.
  if (!r.started && (r.end >= 3 || n == 0)) {
    r.started = true;
    if (r.end >= 3 && std::memcmp(r.buf.get(), kByteOrderMark, 3) == 0) r.begin = 3;
  }
  if (n == 0) {
    if (std::ferror(r.file)) {
      r.error = true;
    } else {
      r.eof = true;
    }
  }
}

}  // namespace

bool read_line_refilling(LineReader& r, std::string_view& line) {
  for (;;) {
    if (take_buffered_line(r, line)) return true;
    const std::size_t unread = r.end - r.begin;
    // Also the case of a line end found, but beyond the limit.
    if (unread > r.max_line) break;
    r.searched = unread;
    if (r.eof) {
      if (unread == 0) return false;
      line = std::string_view(r.buf.get() + r.begin, unread);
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

}  // namespace penstroke
