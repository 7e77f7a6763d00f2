#pragma once

#include "exchange/record_sink.h"
#include "exchange/stroke_records.h"
#include "stroke/chain_graph.h"
#include "stroke/chain_shape.h"
#include "stroke/curve.h"

namespace penstroke {

// The records of one stroke along a chain of two or more lines, radius r0 at
// its start and r1 at its end: solids, then the outline's rings, as the
// output kind asks. Too close when round or pointed tips do not fit in the
// chain's length; then, and when chain_stroke draws nothing or a number is
// past the drawn limit, nothing is written. Level 1 adds the vertex
// circles to `fpw`; level 2 prints a line for the chain on the trace
// stream. With a place, the attribute records it needs come first when the
// stroke draws.
// `curves`, when given, makes some of its pieces curves (chain_stroke).
Drawn write_chain(RecordSink& fpw, const Trace& trace, const StrokeStyle& style, const Chain& chain,
                  double r0, double r1, StrokePlace* place = nullptr,
                  const ChainCurves* curves = nullptr);

// The records of one stroke along a curve element (curve_stroke), as for
// a chain: level 1 adds its construction circles, level 2 prints a line for
// it as for a chain of one arc.
// `turned`: r0 and r1 were swapped for -o, the curve's end being nearer;
// a profile then runs the curve from that end instead.
Drawn write_curve(RecordSink& fpw, const Trace& trace, const StrokeStyle& style, const Curve& curve,
                  double r0, double r1, StrokePlace* place = nullptr, bool turned = false);

}  // namespace penstroke
