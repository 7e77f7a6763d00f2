#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry.h"
#include "record.h"

enum class Shape {
  line,     // corners: the two ends
  arc,      // outline of `arc`
  dot,      // corners: the point
  polygon,  // corners: three or four, filled
  segment,  // the region between `arc` and its chord, filled
};

struct Element {
  Shape shape;
  std::vector<Point> corners;
  Arc arc;
  std::uint32_t rgb;
};

struct Reference {
  std::string label;
  Point at;
};

// What an exchange file shows, in record order: later elements lie on top.
struct Drawing {
  std::vector<Element> elements;
  std::vector<Reference> references;  // one per point number, the last record's
};

// The colours in force while records are read; black until set.
struct Pens {
  std::uint32_t line = 0x000000;
  std::uint32_t solid = 0x000000;
};

void add_record(const Record& record, Drawing& drawing, Pens& pens);

// Reads a whole exchange file. False, with `error` naming the line and
// quoting the record, at the first record that cannot be read.
bool read_drawing(std::FILE* in, Drawing& drawing, std::string& error);
