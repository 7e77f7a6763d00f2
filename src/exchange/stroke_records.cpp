#include "exchange/stroke_records.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "exchange/chain_records.h"
#include "exchange/size_limit.h"
#include "exchange/writers.h"
#include "stroke/round.h"
#include "stroke/square.h"

namespace penstroke {

// Spelled as bytes, so that the encoding of this source file does not matter.
const char* const kTooCloseRecord =
    "h# 2\x93\x5F\x82\xAA\x8B\xDF\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n";

namespace {

// A number as "%.12f" prints it at kMaxDrawnMagnitude, with its space and sign.
constexpr std::size_t kLongestNumber = 1 + 1 + 16 + 1 + 12;
static_assert(2 + 8 * kLongestNumber + 2 <= kReadLength, "the longest record must be one read");

void write_square_ends(RecordSink& fpw, const StrokeStyle& s, const Corners& c) {
  if (writes_solids(s)) {
    SRGBout(fpw, s.iRed, s.iGreen, s.iBlue);
    SL4out(fpw, c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11);
  }
  if (writes_lines(s)) {
    Lcout(fpw, s.COLORi);
    // Each side begins where the one before it ended.
    LineEnd last;
    Sen(fpw, {c.x01, c.y01}, {c.x02, c.y02}, last);
    Sen(fpw, {c.x02, c.y02}, {c.x12, c.y12}, last);
    Sen(fpw, {c.x12, c.y12}, {c.x11, c.y11}, last);
    Sen(fpw, {c.x11, c.y11}, {c.x01, c.y01}, last);
  }
}

void write_arc_ends(RecordSink& fpw, const StrokeStyle& s, const Outline& o) {
  const Corners& c = o.corners;
  const Circle& c1 = o.tip1;
  const Circle& c2 = o.tip2;
  if (writes_solids(s)) {
    SRGBout(fpw, s.iRed, s.iGreen, s.iBlue);
    SL4out(fpw, c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11);
    // The two tips share their flattening and tilt, and at even width their radius.
    SolidArcFields tips;
    SCout(fpw, c1.x, c1.y, c1.r, 1, o.theta, o.phi, -o.phi, kSolidArcField, &tips);
    SCout(fpw, c2.x, c2.y, c2.r, 1, o.theta, -o.phi, o.phi, kSolidArcField, &tips);
  }
  if (writes_lines(s)) {
    Lcout(fpw, s.COLORi);
    Kcir(fpw, c1.x, c1.y, c1.r, o.phi, -o.phi, 1, o.theta);
    Sen(fpw, c.x02, c.y02, c.x12, c.y12);
    Kcir(fpw, c2.x, c2.y, c2.r, -o.phi, o.phi, 1, o.theta);
    Sen(fpw, c.x11, c.y11, c.x01, c.y01);
  }
}

void write_pointed_ends(RecordSink& fpw, const StrokeStyle& s, const Outline& o) {
  const Corners& c = o.corners;
  const Point p1 = o.p1, p2 = o.p2;
  if (writes_solids(s)) {
    SRGBout(fpw, s.iRed, s.iGreen, s.iBlue);
    SL3out(fpw, c.x01, c.y01, c.x02, c.y02, p1.x, p1.y);
    SL4out(fpw, c.x01, c.y01, c.x02, c.y02, c.x12, c.y12, c.x11, c.y11);
    SL3out(fpw, c.x11, c.y11, c.x12, c.y12, p2.x, p2.y);
  }
  if (writes_lines(s)) {
    Lcout(fpw, s.COLORi);
    LineEnd last;
    Sen(fpw, {c.x01, c.y01}, p1, last);
    Sen(fpw, p1, {c.x02, c.y02}, last);
    Sen(fpw, {c.x02, c.y02}, {c.x12, c.y12}, last);
    Sen(fpw, {c.x12, c.y12}, p2, last);
    Sen(fpw, p2, {c.x11, c.y11}, last);
    Sen(fpw, {c.x11, c.y11}, {c.x01, c.y01}, last);
  }
}

// The records of a drawable outline in the style's shape.
void write_shape(RecordSink& fpw, const StrokeStyle& style, const Outline& o) {
  switch (style.Mode) {
    case 1:
      write_square_ends(fpw, style, o.corners);
      break;
    case 2:
      write_arc_ends(fpw, style, o);
      break;
    case 3:
      write_pointed_ends(fpw, style, o);
      break;
    default:
      break;
  }
}

// Level 1: how a round outline was found, as drawing records the host shows.
void write_construction(RecordSink& fpw, const Outline& o) {
  Kci(fpw, o.tip1.x, o.tip1.y, o.tip1.r);
  Kci(fpw, o.tip2.x, o.tip2.y, o.tip2.r);
  const Corners& c = o.corners;
  Ten(fpw, c.x01, c.y01);
  Ten(fpw, c.x02, c.y02);
  Ten(fpw, c.x11, c.y11);
  Ten(fpw, c.x12, c.y12);
}

// "(x , y)" with `Decimals` decimals, as the traces show a point.
template <int Decimals>
char* put_point(char* p, double x, double y) {
  *p++ = '(';
  p = put_text(put_fixed<Decimals>(p, x), " , ");
  p = put_fixed<Decimals>(p, y);
  *p++ = ')';
  return p;
}

// One line of the corners' trace: "## <a>= (x , y)  <b>= (x , y)".
char* put_corner_line(char* p, const char* a, double xa, double ya, const char* b, double xb,
                      double yb) {
  p = put_point<1>(put_text(put_text(put_text(p, "## "), a), "= "), xa, ya);
  p = put_point<1>(put_text(put_text(put_text(p, "  "), b), "= "), xb, yb);
  *p++ = '\n';
  return p;
}

// The trace of a stroke's corners: the mode line (level 2) and the two corner
// lines, each within kMaxRecord.
void trace_corners(RecordSink& fpw, const Trace& trace, int Mode, double r0, double r1,
                   const Corners& c) {
  if (trace.level != 1 && trace.level != 2) return;
  char text[3 * kMaxRecord];
  char* p = text;
  if (trace.level == 2) {
    p = put_int(put_text(p, "##---- Mode="), Mode);
    p = put_fixed<1>(put_text(p, " r0="), r0);
    p = put_text(put_fixed<1>(put_text(p, " r1="), r1), " \n");
  } else {
    p = put_text(p, "##----\n");
  }
  p = put_corner_line(p, "x01,y01", c.x01, c.y01, "x02,y02", c.x02, c.y02);
  p = put_corner_line(p, "x11,y11", c.x11, c.y11, "x12,y12", c.x12, c.y12);
  if (trace.level == 2) {
    put_trace(trace, text, p);
  } else {
    put_bytes(fpw, std::string_view(text, static_cast<std::size_t>(p - text)));
  }
}

}  // namespace

void enter_place(RecordSink& fpw, StrokePlace& place) {
  write_attributes(fpw, place.host, place.element, kAllAttributes & ~bit(kColour));
}

void leave_place(StrokePlace& place, const StrokeStyle& style) {
  if (writes_lines(style)) {
    set_attribute(place.host, kColour, style.COLORi);
  } else if (writes_solids(style)) {
    set_attribute(place.host, kColour, kSolidColourNumber);
  }
}

Drawn write_stroke(RecordSink& fpw, const Trace& trace, const StrokeStyle& style, Point p1,
                   Point p2, double r0, double r1, StrokePlace* place) {
  if (trace.level == 2) {
    char text[kMaxRecord];
    char* p = put_point<2>(put_text(text, "## P1= "), p1.x, p1.y);
    p = put_text(put_point<2>(put_text(p, "  P2= "), p2.x, p2.y), " \n");
    put_trace(trace, text, p);
  }
  if (style.Mode < 1) return Drawn::nothing;
  // A profile's stroke is a spine of one line and its width law, drawn as
  // chains are.
  if (style.profile != Profile::straight) {
    return write_chain(fpw, trace, style, Chain{{p1, p2}, false, 0, {}}, r0, r1, place);
  }
  Outline o;
  bool too_close = false;
  if (style.Mode == 1) {
    o = Pen_Kaku(p1, p2, r0, r1);
  } else {
    const RoundOutline round = Pen_Maru(p1, p2, r0, r1);
    o = round.outline;
    too_close = round.too_close;
  }
  const bool draws = !too_close && style.Mode <= 3 && drawable(o, style.Mode);
  if (draws && place) enter_place(fpw, *place);
  if (style.Mode != 1 && trace.level == 1) {
    Ten(fpw, o.tip1.x, o.tip1.y);
    Ten(fpw, o.tip2.x, o.tip2.y);
  }
  if (too_close) return Drawn::too_close;
  if (style.Mode != 1 && trace.level == 1) write_construction(fpw, o);
  if (draws) {
    write_shape(fpw, style, o);
    if (place) leave_place(*place, style);
  }
  trace_corners(fpw, trace, style.Mode, r0, r1, o.corners);
  return draws ? Drawn::stroke : Drawn::nothing;
}

bool drawable(const Outline& o, int Mode) {
  const Corners& c = o.corners;
  if (!within_range({c.x01, c.y01, c.x02, c.y02, c.x11, c.y11, c.x12, c.y12, o.p1.x, o.p1.y, o.p2.x,
                     o.p2.y})) {
    return false;
  }
  if (Mode < 2) return true;
  // A negative radius turns a tip inside out: there is no stroke to draw,
  // and the points are not too close either.
  return o.tip1.r >= 0 && o.tip2.r >= 0 &&
         within_range({o.tip1.x, o.tip1.y, o.tip1.r, o.tip2.x, o.tip2.y, o.tip2.r, o.theta, o.phi});
}

void write_outline(RecordSink& fpw, const StrokeStyle& style, const Outline& o) {
  if (drawable(o, style.Mode)) write_shape(fpw, style, o);
}

namespace {

// The "# " lines around the strokes, and the too-close message once when
// any stroke did not fit; true then.
template <typename Strokes, typename Draw>
bool write_section(RecordSink& fpw, const Strokes& strokes, Draw draw) {
  put_bytes(fpw, "# \n");
  bool all_fit = true;
  for (const auto& s : strokes) {
    if (!draw(s)) all_fit = false;
  }
  put_bytes(fpw, "# \n");
  if (!all_fit) put_bytes(fpw, kTooCloseRecord);
  return !all_fit;
}

}  // namespace

bool write_stroke_section(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                          const std::vector<StrokeEnds>& strokes, double r0, double r1) {
  return write_section(fpw, strokes, [&](const StrokeEnds& s) {
    return write_stroke(fpw, trace, style, s.p1, s.p2, r0, r1) != Drawn::too_close;
  });
}

}  // namespace penstroke
