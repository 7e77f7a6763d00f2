#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "run/platform.h"

namespace penstroke {

// A folder of the tests' own behind the platform seam: names, each with a
// label for its bytes, in listing order; calls logged; chosen calls failed.
struct FakeFolder {
  // Windows: names ignore case.
  bool ignore_case = false;
  // Wine: a rename that changes only the case of a name leaves it as it was.
  bool keeps_case = false;
  // The listing shows the names in reverse order of `entries`.
  bool listed_backwards = false;
  std::vector<std::pair<std::string, std::string>> entries;  // name, bytes

  // A call whose log line matches `pattern` (a glob) fails with `error`,
  // `times` times; `meanwhile` runs as it fails (another program's work).
  struct Fault {
    std::string pattern;
    OsError error;
    int times = 1000;
    std::function<void()> meanwhile = {};
  };
  std::vector<Fault> faults;
  // The nth listing of the folder first runs the nth of these (when set):
  // another program's work between two calls.
  std::vector<std::function<void()>> before_listing;

  // "rename FROM > TO", "remove NAME", "create NAME", in order.
  std::vector<std::string> log;
  std::vector<unsigned> pauses;  // of the retries, in milliseconds
  std::size_t listings = 0;      // made so far

  // The entry `name` finds, or -1.
  int find(const std::string& name) const;
};

// The platform table over `folder`; one folder at a time.
Platform fake_platform(FakeFolder& folder);

}  // namespace penstroke
