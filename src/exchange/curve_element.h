#pragma once

#include <string_view>

#include "stroke/curve.h"

namespace penstroke {

// A curve element, "ci x y r" (a full circle) or "ci x y r s e flat tilt"
// (an arc from start angle s to end angle e, in degrees, on the ellipse of
// first semi-axis r pointing at `tilt` degrees and second r flat), read as
// the preview draws it: the angles are the ellipse's parameters from its
// first axis; the arc runs counter-clockwise in them from s to e, so an end
// below the start goes on through 0, and equal angles (or a whole turn)
// are the whole ellipse, from its own angle 0. False for one that cannot
// be drawn, which stays as the host wrote it: other than 3 or 7 numbers, a
// number that does not parse, is not finite or is past the drawn limit, a
// radius of 0 or below, a flatness of 0, or an arc shorter than the host's
// last decimal.
bool read_curve_element(std::string_view line, Curve& curve);

}  // namespace penstroke
