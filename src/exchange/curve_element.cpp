#include "exchange/curve_element.h"

#include <algorithm>
#include <cmath>

#include "exchange/fields.h"
#include "stroke/outline.h"

namespace penstroke {

namespace {

// Degrees to radians as the preview turns them.
double radians(double degrees) { return degrees * PAI / 180; }

}  // namespace

bool read_curve_element(std::string_view line, Curve& curve) {
  double n[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  FieldCursor c = fields_from(line, 2);
  int count = 0;
  while (count < 8) {
    read_double(c, n[count]);
    if (!c.ok) break;
    ++count;
  }
  // A field that is not a number, where one more was looked for, is no end.
  while (c.p < c.end && (*c.p == ' ' || *c.p == '\t' || *c.p == '\r' || *c.p == '\n')) ++c.p;
  if (c.p != c.end || (count != 3 && count != 7)) return false;
  for (int i = 0; i < count; ++i) {
    if (!(std::fabs(n[i]) <= kMaxDrawnMagnitude)) return false;
  }
  if (!(n[2] > 0)) return false;
  if (count == 3) {
    curve = {{n[0], n[1]}, n[2], 1, 0, 0, kTwoPi, true};
    return true;
  }
  if (n[5] == 0) return false;
  double sweep = std::fmod(n[4] - n[3], 360.0);
  if (sweep <= 0) sweep += 360;
  const bool whole = sweep == 360;
  curve = {{n[0], n[1]}, n[2], n[5], radians(n[6]), whole ? 0 : radians(n[3]), radians(sweep), whole};
  return std::max(n[2], n[2] * std::fabs(n[5])) * curve.sweep >= kHostUnit;
}

}  // namespace penstroke
