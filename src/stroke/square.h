#pragma once

#include <cstdio>

#include "run/settings.h"

// The square-end stroke from P1 (x1, y1) to P2 (x2, y2): half-width r0 at
// P1 tapering to r1 at P2, cut straight across at both points. Writes the
// solid and/or the outline the settings ask for, with line colour COLORi;
// nothing when a corner is not finite (a point of "inf" or "nan"). Returns 0: these points are
// never too close.
int Pen_Kaku(std::FILE* fpw, const RunSettings& rs, int COLORi, double x1, double y1, double x2,
             double y2, double r0, double r1);
