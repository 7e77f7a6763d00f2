#pragma once

#include <array>
#include <vector>

#include "stroke/area_union.h"
#include "stroke/chain_graph.h"
#include "stroke/curve.h"
#include "stroke/outline.h"
#include "stroke/profile.h"

namespace penstroke {

// One solid piece of a chain's stroke: a triangle or quadrilateral (corners
// counter-clockwise), or the region between an arc of a circle and its
// chord, counter-clockwise from `start` to `end` (a whole disc from 0 to 2pi).
struct Solid {
  enum Kind { triangle, quadrilateral, arc } kind;
  std::array<Point, 4> corners;
  Circle circle;
  double start, end;
};

// A chain drawn as one stroke, as far as it is drawn.
struct ChainStroke {
  bool drawn;                   // false when nothing is drawn (see chain_stroke)
  bool too_close;               // round or pointed tips do not fit in its length
  double length;                // the chain's length
  std::vector<Circle> circles;  // the vertex circles, along the spine
  std::vector<Solid> solids;    // covering the area, overlapping
  Boundary outline;             // the area's boundary rings
};

// The stroke along a chain of two or more lines: half-width r0 at its start,
// r1 at its end, linear in the length along the spine between. Mode 1 cuts
// the ends square and joins in a miter within kMiterLimit radii of the
// vertex, else a bevel; modes 2 and 3 put tip circles inside the ends and
// join on the vertex circles, mode 3 with pointed tips. A loop has no tips
// and joins at its first point with the larger radius. Too close when round
// or pointed tips take the whole length (2 r0 or 2 r1 at least the length).
// Nothing is drawn for that, for a radius below zero or both zero, or for
// numbers that are not finite. The outline is computed only when asked;
// without `solids`, the solids are not kept but for one or two that stand
// for the rest: the stroke is drawn, and its solids' numbers in range,
// exactly when they would be with all of them.
//
// `curves`, when given, makes some of the chain's pieces curves: by piece,
// an index into `curves` (each run the chain's way, from the piece's first
// point to its second) or -1 for a line. The taper then runs over the arc
// length of the whole chain, a curve's ends cut square across its own
// direction and its tips moved in along it; the union is built on the
// curves sampled finely, and the sides along them drawn again as arcs.
struct ChainCurves {
  std::vector<int> of_piece;
  std::vector<Curve> curves;
};
ChainStroke chain_stroke(const Chain& chain, int mode, double r0, double r1, bool outline,
                         Profile profile = Profile::straight, UnionStats* stats = nullptr,
                         bool solids = true, const ChainCurves* curves = nullptr);

// A miter reaches at most this many radii from its vertex.
constexpr double kMiterLimit = 4;

}  // namespace penstroke
