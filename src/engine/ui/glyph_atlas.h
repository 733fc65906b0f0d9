// The texture UI text is drawn from: glyphs rasterised on demand, one
// bitmap per face, glyph and pixel size, packed in rows (shelves) into one
// coverage texture of the engine's TextureLibrary (white, one byte of
// alpha a texel).
//
// Sizes are baked at the pixel size a label shows at, rounded to a few
// steps above 32 px so a label that grows and shrinks in an animation
// reuses a handful of bitmaps instead of baking a new size every frame.
//
// When the texture is full it doubles (up to kMaxSize), keeping what it
// holds; when it cannot grow, the glyphs that do not fit are left out of
// that frame and the atlas is emptied at the start of the next one, which
// bakes what is shown then. Lookups of glyphs already baked never allocate.
//
// The texture is a painted one (it paints its glyphs again), so its CPU
// copy goes once the GPU holds it; glyphs baked after that reach the GPU
// copy as patches of their own rectangles.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace engine {
class TextureLibrary;
}

namespace engine::ui {

class FontFace;

class GlyphAtlas : public Subsystem {
 public:
  static constexpr int kInitialSize = 1024;
  static constexpr int kMaxSize = 2048;
  static constexpr int kMaxBakeSize = 256;
  static constexpr const char* kTextureName = "UiGlyphAtlas";

  // A baked glyph: its texels in the atlas (rows from the top) and where
  // the bitmap sits from the pen, in pixels at the baked size (y down).
  struct Entry {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
  };

  // The pixel size a glyph is baked at for text shown at `pixels` per em.
  static int BakeSize(float pixels);

  // Start of a frame's collection: makes the texture, or empties it when
  // the last frame ran out of room.
  void Begin(TextureLibrary& textures);
  // The glyph at `pixelSize`, baked now if need be; null when it does not
  // fit or draws nothing.
  const Entry* Get(const FontFace& face, int glyph, int pixelSize);
  // End of the collection: tells the GPU backend about new glyphs.
  void End();

  TextureHandle texture() const { return m_texture; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Glyphs baked since the atlas was last emptied.
  size_t glyphCount() const { return m_entries.size(); }
  int resets() const { return m_resets; }

 private:
  struct Key {
    const FontFace* face;
    int glyph;
    int size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      // Mixed in 64 bits and folded, so a 32-bit size_t (WebAssembly) keeps
      // every part of the key.
      const uint64_t h = static_cast<uint64_t>(std::hash<const void*>()(k.face)) ^
                         (static_cast<uint64_t>(k.glyph) * 0x9E3779B1u) ^ (static_cast<uint64_t>(k.size) << 40);
      return static_cast<size_t>(h ^ (h >> 32));
    }
  };
  struct Shelf {
    int y, height, x;
  };
  void Clear();
  // Every glyph baked, rasterised again into a texture of the atlas's size.
  std::vector<uint8_t> Paint() const;
  bool Place(int w, int h, int& x, int& y);
  bool Grow();

  TextureLibrary* m_textures = nullptr;
  TextureHandle m_texture;
  int m_width = 0, m_height = 0;
  std::vector<Shelf> m_shelves;
  int m_nextShelfY = 0;
  // Glyphs that draw nothing are kept too, zero-sized, so they are not
  // asked about again.
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  std::vector<uint8_t> m_coverage;
  bool m_dirty = false;
  bool m_full = false;
  int m_resets = 0;
};

}  // namespace engine::ui
