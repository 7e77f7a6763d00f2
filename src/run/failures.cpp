/*
 * Turns a run's ending into messages and an exit status by a linear search of kFailureRows.
 */
#include "run/failures.h"

namespace penstroke {

const FailureRow& row_of(Failure failure) {
  for (const FailureRow& row : kFailureRows) {
    if (row.failure == failure) return row;
  }
  // An ending without a row is taken as `none`: status 0, no message.
  return kFailureRows[0];
}

int report(const RunEnd& end, std::FILE* err) {
  const FailureRow& row = row_of(end.failure);
  if (row.verb) std::fprintf(err, "Cannot %s file: %s \n", row.verb, row.file);
  const FailureRow& left = row_of(Failure::work_file_left);
  for (const std::string& name : end.left)
    std::fprintf(err, "Cannot %s file: %s \n", left.verb, name.c_str());
  return row.status;
}

}  // namespace penstroke
