#include "exchange/chain_records.h"

#include <cmath>

#include "exchange/number_format.h"
#include "exchange/writers.h"
#include "stroke/chain_shape.h"
#include "stroke/curve_sides.h"
#include "stroke/curve_stroke.h"

namespace penstroke {

namespace {

void write_solids(RecordSink& fpw, const StrokeStyle& style, const std::vector<Solid>& solids) {
  SRGBout(fpw, style.iRed, style.iGreen, style.iBlue);
  SolidArcFields arc_fields;
  for (const Solid& s : solids) {
    const auto& p = s.corners;
    switch (s.kind) {
      case Solid::triangle:
        SL3out(fpw, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case Solid::quadrilateral:
        SL4out(fpw, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
        break;
      case Solid::arc:
        SCout(fpw, s.circle.x, s.circle.y, s.circle.r, 1, 0, s.start, s.end, kSolidArcField,
              &arc_fields);
        break;
    }
  }
}

// std::fmod(angle, kTwoPi), without the call for the angles already in
// [0, 2pi), nearly all of them, which it returns as they are.
double below_a_turn(double angle) {
  return angle >= 0 && angle < kTwoPi ? angle : std::fmod(angle, kTwoPi);
}

// Each ring in turn: a line begins where the edge before it ended and
// ends where an arc or the ring's first line after it begins, so that the
// records meet on the printed digits: where a line crosses a circle at a
// narrow angle, the line's cut and the arc's are two computations, apart
// by far more than rounding when the drawing lies far from its origin.
void write_rings(RecordSink& fpw, const StrokeStyle& style, const Boundary& boundary) {
  Lcout(fpw, style.COLORi);
  LineEnd last;
  KeptNumber radius;
  for (const Ring& ring : boundary.rings) {
    const Stretch* edges = boundary.stretches.data() + ring.first;
    const std::size_t count = ring.count;
    if (ring.closed && count == 1 && edges[0].arc >= 0) {
      const Arc& a = boundary.arcs[static_cast<std::size_t>(edges[0].arc)];
      Kci(fpw, a.c.x, a.c.y, a.r);
      continue;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Stretch& e = edges[i];
      if (e.arc >= 0) {
        const Arc& a = boundary.arcs[static_cast<std::size_t>(e.arc)];
        // Both angles below a whole turn, as the host takes them: a start
        // past one comes from an arc cut from a circle beyond its seam.
        Kcir(fpw, a.c.x, a.c.y, a.r, below_a_turn(a.start), below_a_turn(a.start + a.sweep), 1, 0,
             &radius);
        continue;
      }
      const Point from = i > 0                                      ? edges[i - 1].b
                         : ring.closed && edges[count - 1].arc >= 0 ? edges[count - 1].b
                                                                    : e.a;
      const Stretch* next = i + 1 < count ? &edges[i + 1] : ring.closed ? edges : nullptr;
      const Point to = next && (next->arc >= 0 || next == edges) ? next->a : e.b;
      Sen(fpw, from, to, last);
    }
  }
}

// Every number the stroke's records would carry is one the host can read
// back, as for a single stroke (drawable).
bool drawable(const ChainStroke& stroke) {
  for (const Circle& c : stroke.circles) {
    if (!within_range({c.x, c.y, c.r})) return false;
  }
  for (const Solid& s : stroke.solids) {
    if (!within_range({s.circle.x, s.circle.y, s.circle.r})) return false;
    for (const Point p : s.corners) {
      if (!within_range({p.x, p.y})) return false;
    }
  }
  for (const Ring& ring : stroke.outline.rings) {
    for (std::size_t i = ring.first; i < ring.first + ring.count; ++i) {
      const Stretch& e = stroke.outline.stretches[i];
      if (!within_range({e.a.x, e.a.y, e.b.x, e.b.y})) return false;
      if (e.arc < 0) continue;
      const Arc& a = stroke.outline.arcs[static_cast<std::size_t>(e.arc)];
      if (!within_range({a.c.x, a.c.y, a.r})) return false;
    }
  }
  return true;
}

}  // namespace

namespace {

void trace_chain(const Trace& trace, unsigned lines, unsigned arcs, const ChainStroke& stroke,
                 double r0, double r1, bool closed, Profile profile) {
  char text[kMaxRecord];
  char* p = put_unsigned(put_text(text, "## chain lines="), lines);
  // Only a chain that holds arcs says so: line chains print as they did.
  if (arcs > 0) p = put_unsigned(put_text(p, " arcs="), arcs);
  p = put_fixed<2>(put_text(p, "  L= "), stroke.length);
  p = put_fixed<1>(put_text(p, "  r0="), r0);
  p = put_fixed<1>(put_text(p, " r1="), r1);
  if (profile != Profile::straight) p = put_text(put_text(p, "  profile="), profile_name(profile));
  p = put_text(p, closed ? "  closed \n" : " \n");
  put_trace(trace, text, p);
}

Drawn write_stroke_records(RecordSink& fpw, const Trace& trace, const StrokeStyle& style,
                           const ChainStroke& stroke, StrokePlace* place) {
  if (stroke.too_close) return Drawn::too_close;
  if (!stroke.drawn || !drawable(stroke)) return Drawn::nothing;
  if (place) enter_place(fpw, *place);
  if (trace.level == 1) {
    for (const Circle& c : stroke.circles) Kci(fpw, c.x, c.y, c.r);
  }
  if (writes_solids(style)) write_solids(fpw, style, stroke.solids);
  if (writes_lines(style)) write_rings(fpw, style, stroke.outline);
  if (place) leave_place(*place, style);
  return Drawn::stroke;
}

}  // namespace

Drawn write_chain(RecordSink& fpw, const Trace& trace, const StrokeStyle& style, const Chain& chain,
                  double r0, double r1, StrokePlace* place, const ChainCurves* curves) {
  const ChainStroke stroke = chain_stroke(chain, style.Mode, r0, r1, writes_lines(style),
                                          style.profile, nullptr, writes_solids(style), curves);
  if (trace.level == 2) {
    unsigned arcs = 0, lines = static_cast<unsigned>(lines_of(chain));
    if (curves) {
      for (const int k : curves->of_piece) arcs += k >= 0;
    }
    lines -= arcs;
    // A loop started inside a member (-o) holds it in two halves, one at
    // each end: one member still.
    const std::vector<int>& m = chain.members;
    if (chain.closed && m.size() > 1 && m.front() == m.back()) {
      if (curves && !curves->of_piece.empty() && curves->of_piece.front() >= 0) {
        --arcs;
      } else {
        --lines;
      }
    }
    trace_chain(trace, lines, arcs, stroke, r0, r1, chain.closed, style.profile);
  }
  return write_stroke_records(fpw, trace, style, stroke, place);
}

Drawn write_curve(RecordSink& fpw, const Trace& trace, const StrokeStyle& style, const Curve& curve,
                  double r0, double r1, StrokePlace* place, bool turned) {
  // With a profile a curve is a chain of one curve member, so that its
  // width follows the profile over its arc length as a chain's does; a
  // whole one is a loop from its angle 0, joined there with the larger
  // end radius.
  if (style.profile != Profile::straight) {
    const Curve way = turned ? reversed(curve) : curve;
    const Point first = curve_point(way, way.start);
    const Chain chain{{first, curve.closed ? first : curve_point(way, way.start + way.sweep)},
                      curve.closed, 0, {0}};
    const ChainCurves along{{0}, {way}};
    return write_chain(fpw, trace, style, chain, turned ? r1 : r0, turned ? r0 : r1, place,
                       &along);
  }
  const ChainStroke stroke =
      curve_stroke(curve, style.Mode, r0, r1, writes_lines(style), writes_solids(style));
  if (trace.level == 2) trace_chain(trace, 0, 1, stroke, r0, r1, curve.closed, Profile::straight);
  return write_stroke_records(fpw, trace, style, stroke, place);
}

}  // namespace penstroke
