/*
 * Turns the way a run ended into messages on the given stream and an exit status, both looked up
 * in the failure table. The status comes from the run's own failure; work files left behind add
 * messages but do not change it.
 */
#include "run/failures.h"

#include "exchange/size_limit.h"
#include "run/platform.h"

namespace penstroke {

const FailureRow& row_of(Failure failure) {
  for (const FailureRow& row : kFailureRows) {
    if (row.failure == failure) return row;
  }
  return kFailureRows[0];
}

namespace {

// One line: the reason in `language`, its numbers filled in.
void tell(const Reason& reason, unsigned long long lines, std::FILE* err, Language language) {
  const char* text = language == Language::japanese ? reason.japanese : reason.english;
  char line[512];
  // The reason is itself the format: a row without %llu ignores both numbers, and a literal
  // percent sign in one must be doubled.
  std::snprintf(line, sizeof line, text, lines, static_cast<unsigned long long>(kMaxLines));
  put_in_console_code_page(line, err);
  std::fputc('\n', err);
}

}  // namespace

int report(const RunEnd& end, std::FILE* err, Language language) {
  const FailureRow& row = row_of(end.failure);
  if (row.verb) std::fprintf(err, "Cannot %s file: %s \n", row.verb, row.file);
  if (end.failure != Failure::none || end.too_close) tell(row.reason, end.lines, err, language);
  const FailureRow& left = row_of(Failure::work_file_left);
  for (const std::string& name : end.left)
    std::fprintf(err, "Cannot %s file: %s \n", left.verb, name.c_str());
  if (!end.left.empty()) tell(left.reason, end.lines, err, language);
  return row.status;
}

}  // namespace penstroke
