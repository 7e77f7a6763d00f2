#pragma once

#include <cstddef>
#include <initializer_list>

#include "exchange/number_format.h"
#include "exchange/record_sink.h"
#include "stroke/point.h"

namespace penstroke {

// One writer per record kind the program adds to the exchange file.
// Coordinates print with twelve decimals, the host's precision.

void Lcout(RecordSink& fpw, int c);                           // line colour "lc"
void SRGBout(RecordSink& fpw, int red, int green, int blue);  // solid RGB colour "lc10 #rrggbb"
void Ten(RecordSink& fpw, double x, double y);                // "ten": point "pt"
void Kci(RecordSink& fpw, double x, double y, double r);      // circle "ci"
// The text of a number as last written, kept to copy it where the same
// number comes again: the arcs of an outline share their radius.
struct KeptNumber {
  double value = 0;    // matched bit for bit
  bool known = false;  // `value` and `text` hold a number
  std::size_t size = 0;
  char text[kMaxNumberText];
};

// Circle arc ("Kcir") from angle s to e (radians, counter-clockwise), written in degrees.
// With `radius`, r's text is copied from there when it holds r, and kept there.
void Kcir(RecordSink& fpw, double x, double y, double r, double s, double e, double flat,
          double tilt, KeptNumber* radius = nullptr);
void Sen(RecordSink& fpw, double x1, double y1, double x2, double y2);  // "sen": line

// The text of the point a line record ended on, kept so that a line that
// begins there copies its fields rather than writing them again: along an
// outline, most lines begin where the one before them ended.
struct LineEnd {
  Point at{0, 0};      // matched bit for bit: -0 prints otherwise than 0
  bool known = false;  // `at` and `text` hold a point
  std::size_t size = 0;
  char text[2 * (1 + kMaxNumberText)];  // " x y", as written
};

// The line record of Sen from `from` to `to`; `from`'s fields are copied
// from `last` when it holds that point, and `to`'s are kept there.
void Sen(RecordSink& fpw, Point from, Point to, LineEnd& last);
// Solid triangle and solid quadrilateral "sl".
void SL3out(RecordSink& fpw, double xa, double ya, double xb, double yb, double xc, double yc);
void SL4out(RecordSink& fpw, double xa, double ya, double xb, double yb, double xc, double yc,
            double xd, double yd);
// The text of the last solid arc's radius, flattening, tilt, start and
// sweep, each kept to copy where the next arc repeats it: the discs at an
// outline's vertices share all five.
struct SolidArcFields {
  KeptNumber field[5];
};

// Solid circle arc "sc" from angle s to e (radians), written as start and sweep in radians.
// With `kept`, the fields after the centre are copied from there and kept there.
void SCout(RecordSink& fpw, double x, double y, double r, double flat, double tilt, double s,
           double e, int n, SolidArcFields* kept = nullptr);
// The last field of every solid arc a stroke writes, as its tips have always carried it.
constexpr int kSolidArcField = 5;

// Room for the longest line the program assembles: eight numbers of any
// size and a few words around them.
constexpr std::size_t kMaxRecord = 8 * (1 + kMaxNumberText) + 64;

// Each of `values` after a space, with the twelve decimals of every record.
char* put_fields(char* out, std::initializer_list<double> values);

}  // namespace penstroke
