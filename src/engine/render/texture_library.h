// Textures the renderer can draw with: RGBA8 pixel data made by content
// (procedural sprites, confetti shapes, icons), kept by name. A material's
// texture property or a particle emitter's sprite name refers to one; the
// GPU backend uploads each texture the first time it is drawn and again
// after it is replaced. Handles stay valid for the engine's life.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace engine {

// Texels changed in a texture whose CPU copy was let go, waiting for the
// GPU copy: a rectangle (x, y from the top-left) in the texture's format.
struct TexturePatch {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  // width * height RGBA pixels, rows from the top down; one byte a texel
  // for a coverage texture.
  std::vector<uint8_t> pixels;
  // White, with each texel's byte as its alpha: the glyph atlas, a quarter
  // of the memory of the same texture in RGBA (and the GPU's copy too).
  bool coverage = false;
  // Bumped on every replacement or edit.
  uint32_t revision = 1;
  // For sliced UI images: the left, bottom, right and top rims in pixels
  // that keep their size while the middle stretches.
  Vector4 border{0.f};
  // Mipmaps smooth textures drawn much smaller than they are. The game's
  // sprites are painted near the size they are drawn at, and sampling with
  // mipmaps costs a software rasteriser dearly on large UI panels (and
  // their generation delays the first frame), so they are asked for.
  bool mipmaps = false;
  // Paints the pixels again, for a texture made by AddPainted: its CPU copy
  // may go once the GPU holds it (ReleaseCopies), and comes back from here
  // when it is needed again (a new GPU copy after the context was lost, an
  // edit, a check of other rims).
  std::function<std::vector<uint8_t>()> paint;
  // The CPU copy is gone: `pixels` is empty until it is painted again.
  bool released = false;
  // Changes made since then (TextureLibrary::Patch), in order, for a GPU
  // copy of revision `patchBase`; a GPU copy of another revision is made
  // anew from the painter, which paints them too.
  std::vector<TexturePatch> patches;
  uint32_t patchBase = 0;
  // What CheckSlices last found, for this revision and these rims (texels:
  // left, bottom, right, top).
  struct CenterCheck {
    uint32_t revision = 0;
    Vector4 border{-1.f};
    // The middle is one colour, `color` (straight alpha): such a middle,
    // usually most of a panel's pixels, can be drawn without reading the
    // texture.
    bool plain = false;
    Color color;
    // How far in from the texture's edge the straight part of each rim
    // holds anything not clear, a texel of filtering included: an outline's
    // rims are mostly clear inside, and what is clear need not be drawn.
    Vector4 reach{0.f};
    // With a plain middle, how deep each rim's straight part is that same
    // colour from its inner side, a texel of filtering left out: a rounded
    // panel's rims are its middle colour but for the rounded edge, and
    // that part too can be drawn plain. Zero otherwise.
    Vector4 plainDepth{0.f};
  };
  CenterCheck center;
};

class TextureLibrary : public Subsystem {
 public:
  // Adds a texture, or replaces the one of that name (its handle stays).
  // Pixel data of the wrong length logs a warning and answers no texture.
  TextureHandle Add(std::string name, int width, int height, std::vector<uint8_t> rgbaPixels);
  // A coverage texture (see Texture::coverage): width * height bytes.
  TextureHandle AddCoverage(std::string name, int width, int height, std::vector<uint8_t> coverage);
  // A texture whose pixels `paint` makes (RGBA, or one byte a texel when
  // `coverage`), painted now and kept as the way to paint them again, so
  // its CPU copy can go once the GPU holds one (ReleaseCopies). `paint`
  // must make the same pixels every time.
  TextureHandle AddPainted(std::string name, int width, int height, bool coverage,
                           std::function<std::vector<uint8_t>()> paint);
  // Lets go of the CPU copy of every painted texture whose current
  // revision `held(handle, revision)` says the GPU holds; answers the bytes
  // freed. The rims' plain-middle check is made first, so drawing goes on
  // without the copy. Never allocates.
  template <typename Held>
  size_t ReleaseCopies(Held&& held);
  // The pixels of a texture whose CPU copy was let go, painted again (as
  // the texture's format); empty for a texture that still has its copy or
  // has no painter. For a GPU backend making a new copy.
  std::vector<uint8_t> Repaint(TextureHandle handle) const;
  // No texture when the name is unknown. Never allocates.
  TextureHandle Find(std::string_view name) const;
  // Null for no texture or an unknown handle. A painted texture's pixels
  // are empty once its CPU copy is let go (Texture::released).
  const Texture* Get(TextureHandle handle) const;
  // For code that draws into a texture in place (the UI's glyph atlas):
  // the texture to change, then MarkChanged so the GPU copy is refreshed.
  // A CPU copy that was let go is painted again first. The pointer is good
  // until the next Add.
  Texture* Edit(TextureHandle handle);
  void MarkChanged(TextureHandle handle);
  // For a painted texture whose CPU copy was let go: changes that
  // rectangle (rows from the top, the texture's format) in the GPU copy
  // without painting the whole CPU copy again, the painter making the same
  // texels from now on. Then MarkChanged. False (nothing done) when the
  // texture still has its copy (Edit it then), or for a rectangle outside it
  // or texels of another size.
  bool Patch(TextureHandle handle, int x, int y, int width, int height, std::vector<uint8_t> pixels);
  // What slicing the texture with these rims (pixels: left, bottom, right,
  // top) leaves plain or clear (see Texture::CenterCheck); null for an
  // unknown handle. Remembered per texture; never allocates.
  const Texture::CenterCheck* CheckSlices(TextureHandle handle, const Vector4& border);
  // Whether the middle is one colour, and which (CheckSlices' plain and
  // color).
  bool PlainCenter(TextureHandle handle, const Vector4& border, Color& color);
  // Sets the rims of a sliced sprite; unknown handles are ignored.
  void SetBorder(TextureHandle handle, const Vector4& border);
  int count() const { return static_cast<int>(m_textures.size()); }

 private:
  TextureHandle Store(std::string name, int width, int height, std::vector<uint8_t> pixels, bool coverage);
  // Puts a released texture's pixels back; false when its painter fails.
  bool Restore(Texture& t);
  void ReleaseCopy(Texture& t);

  std::vector<Texture> m_textures;  // handle id - 1
  std::map<std::string, uint32_t, std::less<>> m_byName;
};

template <typename Held>
size_t TextureLibrary::ReleaseCopies(Held&& held) {
  size_t freed = 0;
  for (size_t i = 0; i < m_textures.size(); ++i) {
    Texture& t = m_textures[i];
    if (t.released && !t.patches.empty() && held(TextureHandle{static_cast<uint32_t>(i + 1)}, t.revision)) {
      // The GPU copy has taken the patches in.
      for (const TexturePatch& p : t.patches) freed += p.pixels.capacity();
      t.patches.clear();
      t.patchBase = t.revision;
      continue;
    }
    if (t.released || !t.paint || t.pixels.empty() || !held(TextureHandle{static_cast<uint32_t>(i + 1)}, t.revision))
      continue;
    freed += t.pixels.capacity();
    ReleaseCopy(t);
  }
  return freed;
}

}  // namespace engine
