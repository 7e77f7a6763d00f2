#pragma once

#include <initializer_list>
#include <vector>

#include "exchange/attributes.h"
#include "exchange/record_sink.h"
#include "exchange/trace.h"
#include "stroke/outline.h"

namespace penstroke {

// How a stroke is drawn: the shape, what is written, and its two colours.
struct StrokeStyle {
  int Mode;                 // 1 square ends, 2 round ends with arcs, 3 pointed ends
  int isLineOut;            // output kind: > 1 writes solids; != 2 writes line outlines
  int COLORi;               // line colour: the first "lc" of the exchange file
  int iRed, iGreen, iBlue;  // solid colour, not clamped
};

inline bool writes_solids(const StrokeStyle& s) { return s.isLineOut > 1; }
inline bool writes_lines(const StrokeStyle& s) { return s.isLineOut != 2; }

// Whether the outline `o` can be drawn in the shape `Mode`: every number its
// records carry is at most kMaxDrawnMagnitude in size (so neither infinite
// nor "nan"), and round and pointed ends have tip radii of 0 or more. Every
// kind of stroke asks this before it writes its outline.
bool drawable(const Outline& o, int Mode);

// Whether every one of `numbers` is at most kMaxDrawnMagnitude in size:
// the same limit for the records of every kind of stroke.
bool within_range(std::initializer_list<double> numbers);

// The records of `o` in the style's shape: solids, then lines, as the output
// kind asks. Nothing for a shape above 3 or an outline that is not drawable.
void write_outline(RecordSink& fpw, const StrokeStyle& style, const Outline& o);

// In the host's code page (932): "the 2 points are too close".
extern const char* const kTooCloseRecord;

// What a stroke came to.
enum class Drawn { stroke, too_close, nothing };

// Where a stroke along an element goes: into the element's attribute state
// (all but the line colour, which the stroke's own colour record before its
// lines sets), from the state the result has put the host in so far, which
// the stroke's records then carry on.
struct StrokePlace {
  AttributeState& host;
  const AttributeState& element;
};

// Puts the host into the place's state, before the first record of a stroke
// that draws; records the colours the stroke set, after it.
void enter_place(RecordSink& fpw, StrokePlace& place);
void leave_place(StrokePlace& place, const StrokeStyle& style);

// One stroke from p1, with radius r0, to p2, with r1, in the style's shape
// (nothing for a shape below 1 or above 3, or an outline that is not
// drawable). Level 1 adds construction records and the corners to `fpw`,
// level 2 prints the points and the corners on the trace stream. With a
// place, the attribute records it needs come first when the stroke draws.
Drawn write_stroke(RecordSink& fpw, const Trace& trace, const StrokeStyle& style, Point p1,
                   Point p2, double r0, double r1, StrokePlace* place = nullptr);

// The stroke section of the result: a "# " line, one stroke along each of
// `strokes` in turn, with radius r0 at its p1 and r1 at its p2, in the
// style's shape, a second "# " line, and the too-close message, once, when
// round tips did not fit between the points of any of them (that stroke
// draws nothing; true then). A shape below 1 draws nothing. For each stroke, level 1
// adds construction records and the corners to `fpw`, level 2 prints the
// points and the corners on the trace stream.
bool write_stroke_section(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                          const std::vector<StrokeEnds>& strokes, double r0, double r1);

}  // namespace penstroke
