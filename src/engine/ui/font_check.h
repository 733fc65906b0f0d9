// A structural check of a TrueType file before the rasteriser reads it.
// The rasteriser follows offsets, counts and glyph references without
// looking at the file's length, so a truncated or damaged font would make
// it read past the buffer, recurse without end or assert. This check walks
// everything it will follow (the table directory, head, hhea, hmtx, maxp,
// loca, the cmap subtable it picks, every glyph outline and composite, and
// the kern table) and refuses the file with a reason when any of it does not
// fit. It also records each glyph's true extent, so bitmaps are sized to hold
// every point even where the file's own boxes are wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {

struct FontLayout {
  struct Box {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // font units, y up; x0 > x1: draws nothing
  };
  int numGlyphs = 0;
  bool kernUsable = false;  // the 'kern' table is absent or damaged otherwise
  std::vector<Box> extents;  // one per glyph, of every outline point
};

// True when the file is a TrueType font the rasteriser can read safely;
// otherwise false with `why` set (a short phrase, no file name).
bool CheckTrueType(const uint8_t* data, size_t size, FontLayout& layout, std::string& why);

}  // namespace engine::ui
