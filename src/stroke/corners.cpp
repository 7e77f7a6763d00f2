/*
 * Checks a stroke's eight corner coordinates for finiteness and prints them as "##" records where
 * the trace level directs.
 */
#include "stroke/corners.h"

#include <cmath>
#include <initializer_list>

bool corners_finite(const Corners& c) {
  for (const double v : {c.x01, c.y01, c.x02, c.y02, c.x11, c.y11, c.x12, c.y12}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

static void print_corners(std::FILE* out, const Corners& c) {
  std::fprintf(out, "## x01,y01= (%.1f , %.1f)  x02,y02= (%.1f , %.1f)\n", c.x01, c.y01, c.x02,
               c.y02);
  std::fprintf(out, "## x11,y11= (%.1f , %.1f)  x12,y12= (%.1f , %.1f)\n", c.x11, c.y11, c.x12,
               c.y12);
}

void trace_corners(std::FILE* fpw, const RunSettings& rs, double r0, double r1, const Corners& c) {
  // Level 2 ignores `fpw` and puts mode and radii first; level 1 leaves them out; other levels
  // write nothing.
  if (rs.isTest == 2) {
    std::printf("##---- Mode=%d r0=%.1f r1=%.1f \n", rs.Mode, r0, r1);
    print_corners(stdout, c);
  } else if (rs.isTest == 1) {
    std::fputs("##----\n", fpw);
    print_corners(fpw, c);
  }
}
