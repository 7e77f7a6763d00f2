#include "exchange/writers.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "stroke/outline.h"

namespace penstroke {

namespace {

// The host takes angles in [0, 2pi): a negative one goes once round.
double unwound(double angle) { return angle < 0 ? angle + kTwoPi : angle; }

// Multiplying first keeps the digits the host has always received.
double degrees(double radians) { return radians * 180 / PAI; }

// An arc's angle in degrees as the host takes it, below a whole turn on
// its twelve printed decimals: one a hair short of 360 reads as 0.
double arc_degrees(double radians) {
  const double d = degrees(unwound(radians));
  return d >= 359.9999999999995 ? 0 : d;
}

// `head`, the numbers as fields, and the line end.
void write_record(RecordSink& fpw, std::string_view head, std::initializer_list<double> values) {
  char* p = put_fields(put_text(room(fpw, kMaxRecord), head), values);
  *p++ = '\n';
  commit(fpw, p);
}

// Bit for bit: -0 prints otherwise than 0.
bool same_bits(Point a, Point b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// " value", copied from `kept` when it holds the same bits, else written
// and kept there.
char* put_kept_field(char* out, double value, KeptNumber& kept) {
  *out++ = ' ';
  if (kept.known && std::memcmp(&kept.value, &value, sizeof value) == 0) {
    return put_text(out, std::string_view(kept.text, kept.size));
  }
  char* const end = put_fixed<12>(out, value);
  kept.value = value;
  kept.known = true;
  kept.size = static_cast<std::size_t>(end - out);
  std::memcpy(kept.text, out, kept.size);
  return end;
}

}  // namespace

char* put_fields(char* out, std::initializer_list<double> values) {
  for (const double v : values) {
    *out++ = ' ';
    out = put_fixed<12>(out, v);
  }
  return out;
}

void Lcout(RecordSink& fpw, int c) {
  char* p = put_int(put_text(room(fpw, kMaxRecord), "lc"), c);
  commit(fpw, put_text(p, " \n"));
}

void SRGBout(RecordSink& fpw, int red, int green, int blue) {
  // Components are not clamped: one above 255 spills into its neighbour.
  const unsigned rgb = (static_cast<unsigned>(red) << 16) + (static_cast<unsigned>(green) << 8) +
                       static_cast<unsigned>(blue);
  char* p = put_hex(put_text(room(fpw, kMaxRecord), "lc10 #"), rgb, 6);
  *p++ = '\n';
  commit(fpw, p);
}

void Ten(RecordSink& fpw, double x, double y) { write_record(fpw, "pt", {x, y}); }

void Kci(RecordSink& fpw, double x, double y, double r) { write_record(fpw, "ci", {x, y, r}); }

void Kcir(RecordSink& fpw, double x, double y, double r, double s, double e, double flat,
          double tilt, KeptNumber* radius) {
  char* p = put_fields(put_text(room(fpw, kMaxRecord), "ci"), {x, y});
  p = radius ? put_kept_field(p, r, *radius) : put_fields(p, {r});
  p = put_fields(p, {arc_degrees(s), arc_degrees(e)});
  // Every arc of a -c outline is a circle's, upright: its last two fields'
  // text is known (a tilt of -0 is not, it prints its sign).
  const double tilt_degrees = degrees(tilt);
  if (flat == 1 && tilt_degrees == 0 && !std::signbit(tilt_degrees)) {
    p = put_text(p, " 1.000000000000 0.000000000000");
  } else {
    p = put_fields(p, {flat, tilt_degrees});
  }
  *p++ = '\n';
  commit(fpw, p);
}

// The record begins with the space before its first number.
void Sen(RecordSink& fpw, double x1, double y1, double x2, double y2) {
  write_record(fpw, "", {x1, y1, x2, y2});
}

void Sen(RecordSink& fpw, Point from, Point to, LineEnd& last) {
  char* p = room(fpw, kMaxRecord);
  if (last.known && same_bits(from, last.at)) {
    p = put_text(p, std::string_view(last.text, last.size));
  } else {
    p = put_fields(p, {from.x, from.y});
  }
  char* const second = p;
  p = put_fields(p, {to.x, to.y});
  last.at = to;
  last.known = true;
  last.size = static_cast<std::size_t>(p - second);
  std::memcpy(last.text, second, last.size);
  *p++ = '\n';
  commit(fpw, p);
}

void SL3out(RecordSink& fpw, double xa, double ya, double xb, double yb, double xc, double yc) {
  write_record(fpw, "sl", {xa, ya, xb, yb, xc, yc});
}

void SL4out(RecordSink& fpw, double xa, double ya, double xb, double yb, double xc, double yc,
            double xd, double yd) {
  write_record(fpw, "sl", {xa, ya, xb, yb, xc, yc, xd, yd});
}

void SCout(RecordSink& fpw, double x, double y, double r, double flat, double tilt, double s,
           double e, int n, SolidArcFields* kept) {
  const double start = unwound(s);
  double sweep = unwound(e) - start;
  if (sweep < 0) sweep += kTwoPi;
  char* p = put_text(room(fpw, kMaxRecord), "sc");
  if (kept) {
    p = put_fields(p, {x, y});
    const double rest[5] = {r, flat, tilt, start, sweep};
    for (int i = 0; i < 5; ++i) p = put_kept_field(p, rest[i], kept->field[i]);
  } else {
    p = put_fields(p, {x, y, r, flat, tilt, start, sweep});
  }
  *p++ = ' ';
  p = put_int(p, n);
  *p++ = '\n';
  commit(fpw, p);
}

}  // namespace penstroke
