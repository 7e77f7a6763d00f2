#pragma once

#include "exchange/record_sink.h"
#include "exchange/selection.h"
#include "exchange/stroke_records.h"
#include "exchange/trace.h"

namespace penstroke {

// The stroke section of -a and of -c (the selection's rules.chains): a "# "
// line; a stroke
// along each element of the selection in file order (for -c, along each
// chain its lines form, in the order of their earliest lines), each after
// the attribute records that put the host into its element's state, its
// lines in the element's line colour (the file's first, where the file sets
// none); the records of the elements that drew nothing, as the host wrote
// them, each after the attribute records of its state; a second "# " line;
// and the too-close message, once, when the scan or a stroke found tips that
// do not fit. A second copy of a line (the same points, either way round,
// in the same state; for -c the same two nodes) is stroked once and not
// written again. True when the message was written. With `start_near`
// (-o), each stroke starts from its end nearer to that point, a loop from
// its point nearest to it. Under -c without curve elements the selection's
// `ends` are given up once the chains are formed (the strokes hold the most
// memory of the run); the rest of it is left as it was.
bool write_selection_section(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                             Selection& selection, double r0, double r1,
                             const Point* start_near = nullptr);

}  // namespace penstroke
