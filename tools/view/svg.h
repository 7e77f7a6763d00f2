#pragma once

#include <string>

#include "drawing.h"

// The picture of `drawing` as a complete SVG document: white paper, the
// elements in record order, then the reference points marked and labelled.
std::string svg_of(const Drawing& drawing);
