#pragma once

#include <cstdio>

#include "run/settings.h"

// The round-tip stroke from P1 (x1, y1) to P2 (x2, y2): tip circles of
// radius r0 and r1 touching P1 and P2 from inside, joined by their outer
// tangents and closed by arcs (Mode 2) or by points at P1 and P2 (Mode 3).
// Returns 1, having drawn nothing, when the points are too close for the
// circles; 0 otherwise, having drawn nothing when a corner is not finite.
int Pen_Maru(std::FILE* fpw, const RunSettings& rs, int COLORi, double x1, double y1, double x2,
             double y2, double r0, double r1);
