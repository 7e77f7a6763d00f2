#pragma once

#include <string>

// A result cut at the two "# " lines that frame the strokes. They are the
// last two "# " lines of it: neither stroke records nor the restore block
// hold one, while the host's copied comments may.
struct ResultParts {
  bool framed = false;  // the result has the two lines
  std::string head;     // the copied records (and level-1 line traces)
  std::string strokes;  // between the two "# " lines
  bool too_close = false;
  std::string restore;  // after the too-close record, if any
};

// The parts of `result`, whose lines end as the build under test ends them.
ResultParts split_result(const std::string& result);
