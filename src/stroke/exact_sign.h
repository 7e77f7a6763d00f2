#pragma once

#include "stroke/point.h"

namespace penstroke {

// Exact signs of a few products of the drawing's doubles, where rounding
// must not decide a choice the user can see (which lines go on at a node).
// The doubles are taken as the exact numbers they hold; the floating-point
// value decides whenever its error bound allows, sums of exact products
// (Dekker's products, without fused multiply-add) the rest. Exact while no
// product underflows: components far below 1e-150 of the others may count
// as zero.

// The sign of cross(u, v): > 0 when v lies counter-clockwise of u.
int cross_sign(Point u, Point v);

// The sign of dot(u, v).
int dot_sign(Point u, Point v);

// Whether the direction of u comes before that of v going counter-clockwise
// from the positive x axis (that axis included, first). Neither is zero.
bool direction_before(Point u, Point v);

// How the angles of two turns compare: the angle between a and b against
// that between c and d, each of a pair of vectors at more than a right
// angle (dot(a, b) < 0, dot(c, d) < 0). Returns < 0 when a and b are the
// nearer to opposite (the straighter way through), 0 when equal.
int compare_straightness(Point a, Point b, Point c, Point d);

}  // namespace penstroke
