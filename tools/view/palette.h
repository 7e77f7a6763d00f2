#pragma once

#include <cstdint>

// The screen colour of pen number `pen` of an "lcN" record, as 0xrrggbb.
std::uint32_t pen_colour(int pen);
