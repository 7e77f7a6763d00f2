#pragma once

#include <map>
#include <string>

// What the host is promised after any run, however it ended: its exchange
// file is either exactly as it wrote it or exactly the complete result.

struct HostFile {
  std::string name;    // the name the host gave it: "JWC_TEMP.TXT" or "jwc_temp.txt"
  std::string input;   // the bytes the host wrote
  std::string result;  // the complete result of an undisturbed run; "" when it refuses
};

// A run's own work file: "JWC_TEMP.$$$-" and eight hex digits.
bool own_work_file(const std::string& name);

// Why the files left in the run's directory break the promise, or "" when
// they keep it. `status` is the exit status and `signal` the signal that
// ended the run (0 when it exited); a run killed on purpose (`killed`) has
// no status to match against the files, and may leave the input under a
// transit name, where the next run finds it. A file beside the exchange file and
// "JWC_TEMP.$$$" breaks the promise too, but for the own work file
// ("JWC_TEMP.$$$-" and eight hex digits) of a killed run.
std::string broken_promise(const HostFile& host, const std::map<std::string, std::string>& after,
                           int status, int signal, bool killed);

// The same after a killed run (`after_kill` its files) and the undisturbed
// run that followed it: what the killed run left (the input, or the result
// when it finished) now has that run's result, under the host's name, with
// nothing left in transit. `result_of_result` is the result of a run on
// the result. A killed run's own work file may stay. `status` is the next
// run's exit status (128 + the signal when one ended it).
std::string broken_after_next_run(const HostFile& host, const std::string& result_of_result,
                                  const std::map<std::string, std::string>& after_kill, int status,
                                  const std::map<std::string, std::string>& after);
