#include "palette.h"

std::uint32_t pen_colour(int pen) {
  // The usual numbered CAD pens, shown on white paper: the "white" pen 7
  // draws black, and yellow is darkened enough to be seen.
  constexpr std::uint32_t kPens[] = {
      0x000000,  // 0 black
      0xff0000,  // 1 red
      0xd4aa00,  // 2 yellow
      0x00a000,  // 3 green
      0x00a0a0,  // 4 cyan
      0x0000ff,  // 5 blue
      0xc000c0,  // 6 magenta
      0x000000,  // 7 black (white on a dark screen)
      0x808080,  // 8 grey
      0xc0c0c0,  // 9 light grey
  };
  return pen >= 0 && pen <= 9 ? kPens[pen] : 0x000000;
}
