/*
 * Rebuilds from the input text alone what a run should copy, keep or count. copied_records,
 * selection_head and reads_counted share one line walker, which hands them views into the caller's
 * string rather than copies. selection_head also asks line_fate about each record that starts with
 * a blank and leaves out those to be stroked. Nothing is stored between calls.
 */
#include "support/exchange_model.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Calls `each` with every line of `input`, its line end included. A UTF-8
// byte-order mark that starts the file is no part of its first line.
template <typename Each>
void for_each_line(const std::string& input, Each each) {
  const std::size_t start = input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (std::size_t from = start; from < input.size();) {
    const std::size_t nl = input.find('\n', from);
    const std::size_t to = nl == std::string::npos ? input.size() : nl + 1;
    each(std::string_view(input).substr(from, to - from));
    from = to;
  }
}

}  // namespace

std::string copied_records(const std::string& input) {
  std::string copy;
  for_each_line(input, [&](std::string_view line) {
    const std::string_view kind = line.substr(0, 2);
    // line[0] and line.back() need no length check, as the walker passes at least one character: a
    // blank line still holds its line end.
    if (line[0] == '#' || line[0] == 'l' || kind == "pn" || kind == "cn" || kind == "cc") {
      copy += line;
      if (line.back() != '\n') copy += '\n';
    } else if (kind == "bz") {
      copy += "bz\n";
    }
  });
  return copy;
}

LineFate line_fate(const std::string& record, bool chains, int Mode, double r0, double r1,
                   std::array<double, 4>& numbers) {
  const char* p = record.c_str() + 1;
  for (double& v : numbers) {
    char* end = nullptr;
    v = std::strtod(p, &end);
    if (end == p) return LineFate::kept;
    // Written as a negated <= so that NaN, which strtod accepts as text, is kept too; a plain >
    // 1e15 would let it through.
    if (!(std::fabs(v) <= 1e15)) return LineFate::kept;
    p = end;
  }
  // Shapes past 1 to 3 draw no outline at all.
  if (Mode < 1 || Mode > 3) return LineFate::kept;
  const double dx = numbers[2] - numbers[0], dy = numbers[3] - numbers[1];
  if (dx == 0 && dy == 0) return LineFate::kept;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Equality counts as too short: with r0 = 4, lengths 6 and 8 both fail, as 2 * 4 >= 8.
  if (!chains && Mode >= 2 && (2 * r0 >= d || 2 * r1 >= d)) return LineFate::too_short;
  return LineFate::stroke;
}

std::string selection_head(const std::string& input, bool chains, int Mode, double r0, double r1) {
  std::string head;
  for_each_line(input, [&](std::string_view line) {
    const std::string record(line);
    std::array<double, 4> numbers;
    if (line[0] == 'h') return;
    if (line[0] == ' ' && line_fate(record, chains, Mode, r0, r1, numbers) == LineFate::stroke) {
      return;
    }
    if (line.substr(0, 2) == "bz") {
      head += "bz\n";
      return;
    }
    head += record;
    if (line.back() != '\n') head += '\n';
  });
  return head;
}

std::size_t reads_counted(const std::string& input) {
  std::size_t reads = 0;
  // Rounds up per line, its line end included: 254 characters make one read, 255 make two.
  for_each_line(input, [&](std::string_view line) { reads += (line.size() + 253) / 254; });
  return reads;
}

std::string repeated(unsigned n, const std::string& line) {
  std::string all;
  all.reserve(n * line.size());
  for (unsigned i = 0; i < n; ++i) all += line;
  return all;
}
