/*
 * Scans the eight corner coordinates and stops at the first that is not finite.
 */
#include "stroke/outline.h"

#include <cmath>
#include <initializer_list>

namespace penstroke {

bool corners_finite(const Corners& c) {
  for (const double v : {c.x01, c.y01, c.x02, c.y02, c.x11, c.y11, c.x12, c.y12}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace penstroke
