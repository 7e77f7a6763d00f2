#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "stroke/point.h"

namespace penstroke {

// The cell of a point in a square grid, as its two cell numbers, kept as
// doubles: coordinates may be far past any integer range.
struct GridCell {
  double x, y;
  bool operator==(const GridCell& o) const { return x == o.x && y == o.y; }
};

// The cell of `p` in a grid of cells `size` wide. "+ 0.0" makes -0 into 0,
// which must hash as the equal 0 does.
inline GridCell cell_of(Point p, double size) {
  return {std::floor(p.x / size) + 0.0, std::floor(p.y / size) + 0.0};
}

// A hash of the cell numbers' bits, mixed so that neighbouring cells fall
// far apart in a table.
struct GridCellHash {
  std::size_t operator()(const GridCell& c) const {
    std::uint64_t x, y;
    std::memcpy(&x, &c.x, sizeof x);
    std::memcpy(&y, &c.y, sizeof y);
    const std::uint64_t h = (x ^ (y * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

}  // namespace penstroke
