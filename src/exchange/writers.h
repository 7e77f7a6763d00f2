#pragma once

#include <cstdio>

namespace penstroke {

// One writer per record kind the program adds to the exchange file.
// Coordinates print with twelve decimals, the host's precision.

void Lcout(std::FILE* fpw, int c);                           // line colour "lc"
void SRGBout(std::FILE* fpw, int red, int green, int blue);  // solid RGB colour "lc10 #rrggbb"
void Ten(std::FILE* fpw, double x, double y);                // "ten": point "pt"
void Kci(std::FILE* fpw, double x, double y, double r);      // circle "ci"
// Circle arc ("Kcir") from angle s to e (radians, counter-clockwise), written in degrees.
void Kcir(std::FILE* fpw, double x, double y, double r, double s, double e, double flat,
          double tilt);
void Sen(std::FILE* fpw, double x1, double y1, double x2, double y2);  // "sen": line
// Solid triangle and solid quadrilateral "sl".
void SL3out(std::FILE* fpw, double xa, double ya, double xb, double yb, double xc, double yc);
void SL4out(std::FILE* fpw, double xa, double ya, double xb, double yb, double xc, double yc,
            double xd, double yd);
// Solid circle arc "sc" from angle s to e (radians), written as start and sweep in radians.
void SCout(std::FILE* fpw, double x, double y, double r, double flat, double tilt, double s,
           double e, int n);

}  // namespace penstroke
