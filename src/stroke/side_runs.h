#pragma once

#include <cstddef>
#include <vector>

namespace penstroke {

// Runs of a ring's stretches that lie on one side of one spine piece:
// `on[i]` is the piece stretch i lies on (-1 for none) and `side[i]` which
// side. Where a closed ring's first run begins: past the stretches that go
// on the run the ring's last stretch ends, so that no run is cut in two.
inline std::size_t first_run_start(const std::vector<int>& on, const std::vector<int>& side,
                                   bool closed) {
  const std::size_t n = on.size();
  std::size_t start = 0;
  if (closed) {
    while (start < n && on[start] >= 0 && on[start] == on[(start + n - 1) % n] &&
           side[start] == side[(start + n - 1) % n])
      ++start;
    if (start == n) start = 0;
  }
  return start;
}

// How many stretches from stretch i on (the c-th of the ring's n, counted
// from its first run's start) make one run.
inline std::size_t run_length(const std::vector<int>& on, const std::vector<int>& side,
                              std::size_t i, std::size_t c) {
  const std::size_t n = on.size();
  std::size_t len = 1;
  while (on[i] >= 0 && c + len < n && on[(i + len) % n] == on[i] && side[(i + len) % n] == side[i])
    ++len;
  return len;
}

}  // namespace penstroke
