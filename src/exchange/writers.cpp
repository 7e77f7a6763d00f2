#include "exchange/writers.h"

#include "stroke/outline.h"

namespace penstroke {

namespace {

// The host takes angles in [0, 2pi): a negative one goes once round.
double unwound(double angle) { return angle < 0 ? angle + 2 * PAI : angle; }

// Multiplying first keeps the digits the host has always received.
double degrees(double radians) { return radians * 180 / PAI; }

}  // namespace

void Lcout(std::FILE* fpw, int c) { std::fprintf(fpw, "lc%d \n", c); }

void SRGBout(std::FILE* fpw, int red, int green, int blue) {
  // Components are not clamped: one above 255 spills into its neighbour.
  const unsigned rgb = (static_cast<unsigned>(red) << 16) + (static_cast<unsigned>(green) << 8) +
                       static_cast<unsigned>(blue);
  std::fprintf(fpw, "lc10 #%06x\n", rgb);
}

void Ten(std::FILE* fpw, double x, double y) { std::fprintf(fpw, "pt %.12f %.12f\n", x, y); }

void Kci(std::FILE* fpw, double x, double y, double r) {
  std::fprintf(fpw, "ci %.12f %.12f %.12f\n", x, y, r);
}

void Kcir(std::FILE* fpw, double x, double y, double r, double s, double e, double flat,
          double tilt) {
  std::fprintf(fpw, "ci %.12f %.12f %.12f %.12f %.12f %.12f %.12f\n", x, y, r, degrees(unwound(s)),
               degrees(unwound(e)), flat, degrees(tilt));
}

void Sen(std::FILE* fpw, double x1, double y1, double x2, double y2) {
  std::fprintf(fpw, " %.12f %.12f %.12f %.12f\n", x1, y1, x2, y2);
}

void SL3out(std::FILE* fpw, double xa, double ya, double xb, double yb, double xc, double yc) {
  std::fprintf(fpw, "sl %.12f %.12f %.12f %.12f %.12f %.12f\n", xa, ya, xb, yb, xc, yc);
}

void SL4out(std::FILE* fpw, double xa, double ya, double xb, double yb, double xc, double yc,
            double xd, double yd) {
  std::fprintf(fpw, "sl %.12f %.12f %.12f %.12f %.12f %.12f %.12f %.12f\n", xa, ya, xb, yb, xc, yc,
               xd, yd);
}

void SCout(std::FILE* fpw, double x, double y, double r, double flat, double tilt, double s,
           double e, int n) {
  const double start = unwound(s);
  double sweep = unwound(e) - start;
  if (sweep < 0) sweep += 2 * PAI;
  std::fprintf(fpw, "sc %.12f %.12f %.12f %.12f %.12f %.12f %.12f %d\n", x, y, r, flat, tilt, start,
               sweep, n);
}

}  // namespace penstroke
