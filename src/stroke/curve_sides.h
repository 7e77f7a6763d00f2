#pragma once

#include <vector>

#include "stroke/area_union.h"
#include "stroke/curve.h"
#include "stroke/spine.h"

namespace penstroke {

// A curve among a chain's members, as the chain runs along it: the curve
// turned the chain's way and moved into the chain's own frame, its lengths,
// and where it starts along the chain's spine.
struct MemberCurve {
  Curve curve;
  ArcLength lengths;
  double from;  // the length along the spine at its start
  double step;  // the longest chord it is sampled with
};

// The curve turned round: the same points, run from its end to its start
// (a mirrored parameter: u becomes -u and the flatness changes sign).
Curve reversed(const Curve& c);

// Its point and unit tangent at length `s` along the chain's spine.
Point member_point(const MemberCurve& m, double s);
Point member_tangent(const MemberCurve& m, double s);

// The chord length along a curve of least radius `least` that keeps each
// chord within `sag` of it, the turn of a chord held to a twentieth of a
// radian.
double sample_step(double least, double sag);

// Where the union of a chain's stroke drew a side along a curve member as
// short stretches between the discs (or the offsets) at the points sampled
// on it, each run of those stretches is drawn again as the true side: an
// exact arc about a circle's centre where the width holds along it, else
// tangent-continuous arcs within `tol` of the envelope c + r (-r' T +-
// sqrt(1 - r'^2) N) (discs) or of c +- r N (square ends). A stretch is on a
// side when its ends and its middle lie within `near` of it. `lo` and `hi`
// are the lengths along the spine the stroke's spine runs between. Each run
// keeps its two end points, so that the ring still meets end to end.
void fit_curve_sides(Boundary& outline, const std::vector<MemberCurve>& members, double lo,
                     double hi, const WidthLaw& law, bool discs, double tol, double near);

}  // namespace penstroke
