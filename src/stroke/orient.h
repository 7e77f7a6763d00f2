#pragma once

#include <vector>

#include "stroke/chain_graph.h"
#include "stroke/chain_shape.h"
#include "stroke/outline.h"

namespace penstroke {

// -o: where the thick end goes. The user clicks reference point 1 beside
// the end a stroke should start from; these turn strokes and chains round
// to start there.

// The stroke from its end nearer to `ref`; a tie keeps the order it had.
StrokeEnds from_nearer_end(StrokeEnds s, Point ref);

// An open chain from its end nearer to `ref` (a tie keeps its direction);
// a loop, in its own direction still, from its point nearest to `ref`,
// which may lie inside one of its lines (the line is cut there). Of
// equally near points the loop keeps the first it meets from its start.
Chain from_nearer_end(Chain c, Point ref);

// A loop holding curves (`along`: its curves by piece, each run the loop's
// way), in its own direction still, from its point nearest to `ref`, which
// may lie inside a line or a curve: that member is cut there in two, its
// halves at the loop's two ends, as a line loop's line is. A cut within the
// points' own sameness of a member's end is that end; of equally near
// points the loop keeps the first it meets from its start. `members` (by
// piece) turns with it, a cut member's element at both ends.
void loop_from_nearest(Chain& c, ChainCurves& along, Point ref);

}  // namespace penstroke
