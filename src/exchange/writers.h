#pragma once

#include <cstddef>
#include <initializer_list>

#include "exchange/number_format.h"
#include "exchange/record_sink.h"

namespace penstroke {

// One writer per record kind the program adds to the exchange file.
// Coordinates print with twelve decimals, the host's precision.

void Lcout(RecordSink& fpw, int c);                           // line colour "lc"
void SRGBout(RecordSink& fpw, int red, int green, int blue);  // solid RGB colour "lc10 #rrggbb"
void Ten(RecordSink& fpw, double x, double y);                // "ten": point "pt"
void Kci(RecordSink& fpw, double x, double y, double r);      // circle "ci"
// Circle arc ("Kcir") from angle s to e (radians, counter-clockwise), written in degrees.
void Kcir(RecordSink& fpw, double x, double y, double r, double s, double e, double flat,
          double tilt);
void Sen(RecordSink& fpw, double x1, double y1, double x2, double y2);  // "sen": line
// Solid triangle and solid quadrilateral "sl".
void SL3out(RecordSink& fpw, double xa, double ya, double xb, double yb, double xc, double yc);
void SL4out(RecordSink& fpw, double xa, double ya, double xb, double yb, double xc, double yc,
            double xd, double yd);
// Solid circle arc "sc" from angle s to e (radians), written as start and sweep in radians.
void SCout(RecordSink& fpw, double x, double y, double r, double flat, double tilt, double s,
           double e, int n);
// The last field of every solid arc a stroke writes, as its tips have always carried it.
constexpr int kSolidArcField = 5;

// Room for the longest line the program assembles: eight numbers of any
// size and a few words around them.
constexpr std::size_t kMaxRecord = 8 * (1 + kMaxNumberText) + 64;

// Each of `values` after a space, with the twelve decimals of every record.
char* put_fields(char* out, std::initializer_list<double> values);

}  // namespace penstroke
