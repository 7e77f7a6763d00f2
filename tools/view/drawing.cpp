/*
 * Turns the text of an exchange file into a Drawing. read_drawing loads the whole stream, cuts it
 * into lines and passes each through parse_record and then add_record, which indexes the numbers
 * without checking because the parser has already matched their count to the kind. Elements are
 * appended in record order, while one Pens object carries the current colours from record to
 * record. The first line that fails to parse ends the reading.
 */
#include "drawing.h"

#include <cmath>

#include "palette.h"

namespace {

double radians(double degrees) { return degrees * kPi / 180; }

Point point_at(const std::vector<double>& n, std::size_t i) { return {n[i], n[i + 1]}; }

// "ci": angles in degrees; an arc runs counter-clockwise from start to end,
// so an end below the start goes on through 0, and equal angles close it.
Arc circle_arc(const std::vector<double>& n) {
  // Three numbers make a full circle: flatness 1, no tilt, a sweep of 2 pi.
  if (n.size() == 3) return {point_at(n, 0), n[2], 1, 0, 0, 2 * kPi};
  // fmod keeps the sign of its dividend: 300 to 60 gives -240, which the next step lifts to 120,
  // and 90 to 90 gives 0, which becomes 360.
  double sweep = std::fmod(n[4] - n[3], 360.0);
  if (sweep <= 0) sweep += 360;
  // The record lists start, end, flat, tilt; Arc wants flat, tilt, start, sweep.
  return {point_at(n, 0), n[2], n[5], radians(n[6]), radians(n[3]), radians(sweep)};
}

std::vector<Point> corners_of(const std::vector<double>& n) {
  std::vector<Point> corners;
  for (std::size_t i = 0; i + 1 < n.size(); i += 2) corners.push_back(point_at(n, i));
  return corners;
}

// A known label is moved where it stands, so the list keeps the order of first appearance and
// holds no label twice.
void set_reference(Drawing& drawing, const std::string& label, Point at) {
  for (Reference& ref : drawing.references) {
    if (ref.label == label) {
      ref.at = at;
      return;
    }
  }
  drawing.references.push_back({label, at});
}

// The record as it can be shown on any terminal.
std::string printable(const std::string& line) {
  std::string out;
  for (const char ch : line) {
    // Where char is signed, a byte such as 0x93 would be negative and shift to a negative index
    // into kHex.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f) {
      out += ch;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

bool read_all(std::FILE* in, std::string& text) {
  char chunk[8192];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
  return !std::ferror(in);
}

}  // namespace

void add_record(const Record& record, Drawing& drawing, Pens& pens) {
  const std::vector<double>& n = record.numbers;
  const Arc no_arc{};
  switch (record.kind) {
    case RecordKind::line:
      drawing.elements.push_back({Shape::line, corners_of(n), no_arc, pens.line});
      break;
    case RecordKind::circle:
      drawing.elements.push_back({Shape::arc, {}, circle_arc(n), pens.line});
      break;
    case RecordKind::point:
      drawing.elements.push_back({Shape::dot, corners_of(n), no_arc, pens.line});
      break;
    case RecordKind::solid:
      drawing.elements.push_back({Shape::polygon, corners_of(n), no_arc, pens.solid});
      break;
    case RecordKind::solid_arc: {
      const Arc arc{point_at(n, 0), n[2], n[3], n[4], n[5], n[6]};
      drawing.elements.push_back({Shape::segment, {}, arc, pens.solid});
      break;
    }
    case RecordKind::line_colour:
      pens.line = pen_colour(record.pen);
      break;
    case RecordKind::solid_colour:
      pens.solid = record.rgb;
      break;
    case RecordKind::reference:
      set_reference(drawing, record.label, point_at(n, 0));
      break;
    case RecordKind::skipped:
      break;
  }
}

bool read_drawing(std::FILE* in, Drawing& drawing, std::string& error) {
  std::string text;
  if (!read_all(in, text)) {
    error = "cannot read the file";
    return false;
  }
  Pens pens;
  std::size_t number = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    // A last line without a line feed still counts; begin then passes the end and stops the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Record record;
    std::string why;
    if (!parse_record(line, record, why)) {
      // The reason is escaped too, since it can quote raw bytes of the record.
      error = "line " + std::to_string(number) + ": " + printable(why) + ": \"" + printable(line) +
              "\"";
      // Elements of the lines before this one stay in the drawing.
      return false;
    }
    add_record(record, drawing, pens);
  }
  return true;
}
