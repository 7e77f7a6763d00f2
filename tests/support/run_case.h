#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/result_parts.h"

// One end-to-end row: the files a run finds, its arguments, and everything
// it leaves: its status, both streams and every file, exactly. Texts are
// written with "\n"; on disk and on the streams they take the line ends of
// the build under test (native_text), the host's input included.

using Files = std::map<std::string, std::string>;

// Stands for a run's own work file ("JWC_TEMP.$$$-" and eight hex digits)
// in the files and messages a row expects.
inline const std::string kOwnWorkFile = "JWC_TEMP.$$$-########";

// Stands for bytes a row does not pin (what a failed write left, say).
inline const std::string kAnyBytes = "(any bytes)";

struct Case {
  std::string name;
  Files before;
  std::vector<std::string> args;
  Files after;
  int status = 0;
  std::string err = "";
  std::string out = "";
  // Makes in the folder what `before` cannot say (a FIFO, a link), after it.
  std::function<void(const std::filesystem::path& dir)> prepare = nullptr;
};

// The folder holding only the exchange file, with `input`.
Files exchange_file(const std::string& input);

// Runs `c`, under the command `prefix` (strace, timeout) when one is given.
void run_case(const Case& c, const std::vector<std::string>& prefix = {});

// `text` with the name of any own work file in it written as kOwnWorkFile.
std::string own_work_files_named(const std::string& text);

// A run whose result a test holds against another run's: its status, both
// streams, and the result.
struct Outcome {
  int status;
  std::string out;
  std::string err;
  std::string result;
};

// A run on the exchange file `exchange`. When the host's file is kept (at a
// trace level, or when the run refuses it) it must stay as it was and the
// result is the work file; otherwise the result has replaced it and nothing
// else is left.
Outcome run_for_result(const std::string& exchange, const std::vector<std::string>& args,
                       bool keeps_host_file);

// A run as the host makes it: at any trace level the host's file is kept.
Outcome run_as_host(const std::string& exchange, const std::vector<std::string>& args);

// A line element's record, its four numbers at six decimals.
std::string line_record(double x1, double y1, double x2, double y2);

// The parts of a result, which must have its two "# " lines.
ResultParts framed_parts(const std::string& result);
