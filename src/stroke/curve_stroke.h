#pragma once

#include "stroke/chain_shape.h"
#include "stroke/curve.h"

namespace penstroke {

// The stroke along one curve element, half-width r0 at its start and r1 at
// its end, linear in the arc length between; the shapes and the "drawn"
// and "too close" rules are those of chain_stroke. A closed curve tapers
// all the way round from parameter 0 and joins there with the larger
// radius. Its outline's sides are exact arcs about the centre where a
// circle's width is constant, else arcs fitted within 1e-4 of the side's
// larger radius (fit_side); its solids cover the area and reach past the
// outline by at most as much.
//
// The band is drawn where the stroke stays clear of itself: narrower than
// the curve's tightest radius (by a tenth; a circle of even width narrower
// than its radius, and a whole one of any width, wider being a disc), and
// an open curve of more than a half turn with its ends farther apart than
// twice the radii. A stroke wider than the tightest radius is the union
// chain_stroke builds along the curve as a chain of one member (a whole
// one a loop of its two halves), its inner side cut off where the discs
// reach past it. An
// open curve of more than a half turn whose ends come nearer draws
// nothing, and its element stays as written.
// Whether curve_stroke draws the curve, known before it is drawn: too close
// where round or pointed tips do not fit in an open curve's length (twice
// either radius at least its length), or in a wide whole one's, as in any
// loop of chain_stroke; not drawn where the stroke is not clear of itself
// (above) or nothing is drawn at all.
enum class CurveDraws { yes, too_close, no };
CurveDraws curve_draws(const Curve& curve, int mode, double r0, double r1);

// The solids are computed only when asked, as the outline is.
ChainStroke curve_stroke(const Curve& curve, int mode, double r0, double r1, bool outline,
                         bool solids = true);

// The relative tolerance of sides and solids: of the larger radius of the
// true side.
constexpr double kSideTolerance = 1e-4;

}  // namespace penstroke
