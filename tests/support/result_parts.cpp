/*
 * Finds the lines of a result that are exactly "# " and cuts the text around the last two of them.
 */
#include "support/result_parts.h"

#include <vector>

#include "support/host_messages.h"
#include "support/program.h"

ResultParts split_result(const std::string& result) {
  const std::string mark = native_text("# \n");
  std::vector<std::size_t> marks;
  // Steps from line start to line start, so "# " at the end of a longer line is no mark.
  for (std::size_t at = 0; at < result.size();) {
    if (result.compare(at, mark.size(), mark) == 0) marks.push_back(at);
    const std::size_t nl = result.find('\n', at);
    at = nl == std::string::npos ? result.size() : nl + 1;
  }
  ResultParts p;
  // With fewer than two marks every part stays empty and `framed` false.
  if (marks.size() < 2) return p;
  p.framed = true;
  const std::size_t first = marks[marks.size() - 2], second = marks.back();
  p.head = result.substr(0, first);
  p.strokes = result.substr(first + mark.size(), second - first - mark.size());
  p.restore = result.substr(second + mark.size());
  const std::string too_close = native_text(kTooCloseRecord);
  if (p.restore.compare(0, too_close.size(), too_close) == 0) {
    p.too_close = true;
    p.restore.erase(0, too_close.size());
  }
  return p;
}
