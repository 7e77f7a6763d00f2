#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLongSide = 800;            // pixels across the longer side
constexpr std::uint32_t kMarker = 0xd6336c;  // in no pen's colour, so it stands out
constexpr const char* kLineStyle =
    "fill=\"none\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
    "vector-effect=\"non-scaling-stroke\"";

// Sizes that follow the drawing, so that marks look alike at every scale.
struct Frame {
  Bounds box;
  double size;  // the longer side of the drawing, never 0
  double margin() const { return 0.1 * size; }
  double dot() const { return 0.004 * size; }
  double marker() const { return 0.006 * size; }
  double font() const { return 0.04 * size; }
  double label_offset() const { return 0.06 * size; }
};

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v == 0 ? 0.0 : v);
  return buf;
}

std::string hex(std::uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xffffffu));
  return buf;
}

std::string xy(Point p) { return num(p.x) + " " + num(p.y); }

// SVG arcs are ambiguous at half a turn and cannot close a full one, so an
// arc goes in quarter turns at most, each ending exactly on the ellipse.
std::string arc_path(const Arc& arc) {
  const double quarters = std::ceil(std::fabs(arc.sweep) / (kPi / 2) - 1e-9);
  const int pieces = std::max(1, static_cast<int>(quarters));
  const std::string shape = num(std::fabs(arc.r)) + " " + num(std::fabs(arc.r * arc.flat)) + " " +
                            num(arc.tilt * 180 / kPi) + " 0 " + (turns_left(arc) ? "1 " : "0 ");
  std::string d = "M " + xy(arc_point(arc, arc.start));
  for (int i = 1; i <= pieces; ++i) {
    d += " A " + shape + xy(arc_point(arc, arc.start + arc.sweep * i / pieces));
  }
  return d;
}

std::string polyline_path(const std::vector<Point>& corners) {
  std::string d;
  for (const Point& p : corners) d += (d.empty() ? "M " : " L ") + xy(p);
  return d;
}

std::string solid(const std::string& d, std::uint32_t rgb) {
  // An outline of the fill's own colour closes the hairline seams that
  // anti-aliasing leaves where two solids meet.
  return "<path d=\"" + d + "\" fill=\"" + hex(rgb) + "\" stroke=\"" + hex(rgb) +
         "\" stroke-width=\"0.5\" stroke-linejoin=\"round\" "
         "vector-effect=\"non-scaling-stroke\"/>\n";
}

std::string outline(const std::string& d, std::uint32_t rgb) {
  return "<path d=\"" + d + "\" stroke=\"" + hex(rgb) + "\" " + kLineStyle + "/>\n";
}

std::string circle(Point c, double r, std::uint32_t rgb) {
  return "<circle cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" r=\"" + num(r) + "\" fill=\"" +
         hex(rgb) + "\"/>\n";
}

std::string element_svg(const Element& e, const Frame& frame) {
  switch (e.shape) {
    case Shape::line:
      return outline(polyline_path(e.corners), e.rgb);
    case Shape::arc:
      return outline(arc_path(e.arc), e.rgb);
    case Shape::dot:
      return circle(e.corners[0], frame.dot(), e.rgb);
    case Shape::polygon:
      return solid(polyline_path(e.corners) + " Z", e.rgb);
    case Shape::segment:
      return solid(arc_path(e.arc) + " Z", e.rgb);
  }
  return {};
}

Frame frame_of(const Drawing& drawing) {
  Bounds box;
  for (const Element& e : drawing.elements) {
    for (const Point& p : e.corners) include(box, p);
    if (e.shape == Shape::arc || e.shape == Shape::segment) include(box, e.arc);
  }
  for (const Reference& ref : drawing.references) include(box, ref.at);
  if (box.empty) include(box, Point{0, 0});
  const double size = std::max(box.max_x - box.min_x, box.max_y - box.min_y);
  return {box, size > 0 ? size : 1.0};
}

// Labels stand away from the middle of the drawing, off the stroke's ends.
std::string label_svg(const Reference& ref, const Frame& frame) {
  const Point mid{(frame.box.min_x + frame.box.max_x) / 2, (frame.box.min_y + frame.box.max_y) / 2};
  double dx = ref.at.x - mid.x, dy = ref.at.y - mid.y;
  const double length = std::hypot(dx, dy);
  if (length < 1e-9 * frame.size) {
    dx = 0;
    dy = 1;
  } else {
    dx /= length;
    dy /= length;
  }
  const double x = ref.at.x + dx * frame.label_offset();
  const double y = ref.at.y + dy * frame.label_offset();
  // Text stays upright, so it lies outside the flipped group: its y is negated here.
  return "<text x=\"" + num(x) + "\" y=\"" + num(-y + 0.35 * frame.font()) + "\">" + ref.label +
         "</text>\n";
}

std::string header(const Frame& frame) {
  const double m = frame.margin();
  const double x = frame.box.min_x - m, y = -(frame.box.max_y + m);
  const double w = frame.box.max_x - frame.box.min_x + 2 * m;
  const double h = frame.box.max_y - frame.box.min_y + 2 * m;
  const double scale = kLongSide / std::max(w, h);
  const std::string box = "x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) +
                          "\" height=\"" + num(h) + "\"";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         num(std::round(w * scale)) + "\" height=\"" + num(std::round(h * scale)) +
         "\" viewBox=\"" + num(x) + " " + num(y) + " " + num(w) + " " + num(h) + "\">\n" +
         "<rect " + box + " fill=\"#ffffff\"/>\n";
}

}  // namespace

std::string svg_of(const Drawing& drawing) {
  const Frame frame = frame_of(drawing);
  std::string svg = header(frame);
  // CAD's y axis points up, SVG's down: this one transform turns the drawing over.
  svg += "<g transform=\"scale(1,-1)\">\n";
  for (const Element& e : drawing.elements) svg += element_svg(e, frame);
  for (const Reference& ref : drawing.references) svg += circle(ref.at, frame.marker(), kMarker);
  svg += "</g>\n<g font-family=\"sans-serif\" font-size=\"" + num(frame.font()) +
         "\" text-anchor=\"middle\" fill=\"" + hex(kMarker) + "\">\n";
  for (const Reference& ref : drawing.references) svg += label_svg(ref, frame);
  return svg + "</g>\n</svg>\n";
}
