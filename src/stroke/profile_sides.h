#pragma once

#include <vector>

#include "stroke/area_union.h"
#include "stroke/spine.h"

namespace penstroke {

// Where a profile's width changes along a straight piece of the spine, the
// union draws the side as short stretches between the discs (or, for
// square ends, the offsets) at the points added there. Each run of such
// stretches is drawn again as tangent-continuous arcs of the true side
// within `tol`: for discs the envelope c + r (-r' T +- sqrt(1 - r'^2) N),
// for square ends c +- r N. The run keeps its two end points, so that the
// ring still meets end to end.
void fit_profile_sides(Boundary& outline, const Spine& sp, const std::vector<bool>& added,
                       const WidthLaw& law, bool discs, double tol);

}  // namespace penstroke
