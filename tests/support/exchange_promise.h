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

// Why the files left in the run's directory break the promise, or "" when
// they keep it. `status` is the exit status and `signal` the signal that
// ended the run (0 when it exited); a run killed on purpose (`killed`) has
// no status to match against the files.
std::string broken_promise(const HostFile& host, const std::map<std::string, std::string>& after,
                           int status, int signal, bool killed);
