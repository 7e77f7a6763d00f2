#pragma once

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "run/lifecycle.h"

namespace penstroke {

// How a run ends. Every way but `none` is a failure, told to the user by the
// exit status and mostly by a message; the README's table of exit statuses
// shows the same rows in the same order.
enum class Failure {
  none,              // the result is in place
  overflow,          // more than 50000 lines: the overflow record went to JWC_TEMP.$$$
  write_work,        // a write to the work file failed, or its close
  read_exchange,     // reading the exchange file failed
  no_exchange,       // no exchange file, or no regular file under its name
  unnamed_exchange,  // the exchange file could not be given its canonical name
  stale_transit,     // a leftover JWC_x2x2.$$ blocks the case-only rename: the user deletes it
  replace,           // the result could not replace the exchange file
  open_work,         // the work file could not be created
  keep,              // at a trace level the result could not go to JWC_TEMP.$$$
  keep_overflow,     // the overflow record could not be created or go to JWC_TEMP.$$$
  work_file_left,    // a failed run's work file could not be removed
};

// A row's status when it only adds a message to another row's.
constexpr int kStatusOfTheFailure = INT_MIN;

struct FailureRow {
  Failure failure;
  int status;        // the exit status
  const char* verb;  // the message "Cannot <verb> file: <file> \n"; nullptr: no message
  const char* file;  // nullptr: the name of the run's own work file
};

inline constexpr FailureRow kFailureRows[] = {
    {Failure::none, 0, nullptr, nullptr},
    {Failure::overflow, 1, nullptr, nullptr},
    {Failure::write_work, 1, "write", kWorkFile},
    {Failure::read_exchange, 1, "read", kExchangeFile},
    {Failure::no_exchange, -1, "open", kExchangeFile},
    {Failure::unnamed_exchange, -1, "open", kExchangeFile},
    {Failure::stale_transit, -1, "replace", kTransitFile1},
    {Failure::replace, -1, "open", kExchangeFile},
    {Failure::open_work, -1, "open", kWorkFile},
    {Failure::keep, -1, "open", kWorkFile},
    {Failure::keep_overflow, -1, "open", kWorkFile},
    {Failure::work_file_left, kStatusOfTheFailure, "remove", nullptr},
};

const FailureRow& row_of(Failure failure);

// How one run ended, and the work files it had to leave behind.
struct RunEnd {
  Failure failure;
  std::vector<std::string> left = {};
};

// Writes the messages of `end` to `err` (its row's, then one for each work
// file left) and returns its exit status.
int report(const RunEnd& end, std::FILE* err);

}  // namespace penstroke
