#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kinds of exchange-file record that change the picture; every other
// kind (attributes, texts, comments, messages) is skipped as the host would.
enum class RecordKind {
  skipped,
  line,          // " x1 y1 x2 y2"
  circle,        // "ci x y r" or "ci x y r start end flat tilt" (degrees)
  point,         // "pt x y"
  solid,         // "sl" with three or four corners
  solid_arc,     // "sc x y r flat tilt start sweep n" (radians)
  line_colour,   // "lcN": a pen of the palette
  solid_colour,  // "lc10 #rrggbb"
  reference,     // "hpN x y", N followed by nothing or one of "+/-"
};

struct Record {
  RecordKind kind = RecordKind::skipped;
  std::vector<double> numbers;  // the numeric fields in record order
  int pen = 0;                  // of a line colour
  std::uint32_t rgb = 0;        // of a solid colour
  std::string label;            // point number of a reference, as written
};

// Reads one line, its line end removed. False, with `error` saying what is
// wrong, when it is a kind the picture needs but its fields are missing,
// too many, or not numbers.
bool parse_record(std::string_view line, Record& record, std::string& error);
