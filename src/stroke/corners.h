#pragma once

#include <cstdio>

#include "run/settings.h"

// The four corners of a stroke outline: the first digit is the end (0 at
// P1, 1 at P2), the second the side (1 left of the travel from P1 to P2).
struct Corners {
  double x01, y01, x02, y02;
  double x11, y11, x12, y12;
};

// False when a corner is infinite or not a number, as from a reference point
// of "inf" or "nan": the host cannot read such an outline, so none is drawn.
bool corners_finite(const Corners& c);

// The trace of a stroke: at level 2 on standard output, at level 1 as
// comment records in the work file.
void trace_corners(std::FILE* fpw, const RunSettings& rs, double r0, double r1, const Corners& c);
