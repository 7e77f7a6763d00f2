#include "exchange/line_count.h"

#include <cstring>

#include "exchange/size_limit.h"

namespace penstroke {

unsigned long long count_all_lines(std::FILE* fp) {
  if (std::fseek(fp, 0, SEEK_SET) != 0) return 0;
  char buf[1 << 16];
  unsigned long long lines = 0;
  std::size_t length = 0;  // of the line read so far, line end not yet seen
  bool first = true;
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) {
    const char* at = buf;
    const char* end = buf + n;
    if (first) {
      first = false;
      // A first read of fewer than three bytes is the whole file.
      if (n >= 3 && std::memcmp(buf, "\xEF\xBB\xBF", 3) == 0) at += 3;
    }
    while (at < end) {
      const void* nl = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
      if (!nl) {
        length += static_cast<std::size_t>(end - at);
        break;
      }
      const char* past = static_cast<const char*>(nl) + 1;
      lines += pieces_of(length + static_cast<std::size_t>(past - at));
      length = 0;
      at = past;
    }
  }
  return lines + pieces_of(length);
}

}  // namespace penstroke
