#include "geometry.h"

#include <algorithm>
#include <cmath>

Point arc_point(const Arc& arc, double angle) {
  const double u = arc.r * std::cos(angle);
  const double v = arc.r * arc.flat * std::sin(angle);
  const double c = std::cos(arc.tilt), s = std::sin(arc.tilt);
  return {arc.centre.x + u * c - v * s, arc.centre.y + u * s + v * c};
}

Point arc_end(const Arc& arc) { return arc_point(arc, arc.start + arc.sweep); }

bool turns_left(const Arc& arc) { return (arc.sweep >= 0) == (arc.flat >= 0); }

void include(Bounds& b, Point p) {
  if (b.empty) {
    b = {p.x, p.y, p.x, p.y, false};
    return;
  }
  b.min_x = std::min(b.min_x, p.x);
  b.min_y = std::min(b.min_y, p.y);
  b.max_x = std::max(b.max_x, p.x);
  b.max_y = std::max(b.max_y, p.y);
}

void include(Bounds& b, const Arc& arc) {
  // Close enough for a view box: the margin around the drawing hides the
  // little an arc may bulge between samples.
  constexpr int kSamples = 64;
  for (int i = 0; i <= kSamples; ++i) {
    include(b, arc_point(arc, arc.start + arc.sweep * i / kSamples));
  }
}
