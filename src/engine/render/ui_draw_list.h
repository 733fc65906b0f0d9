// What the UI draws in a frame, as plain triangles in screen pixels
// (origin bottom-left): every drawn image and text of every active canvas,
// back to front, cut into batches that share a texture. The GPU backend
// draws them over the 3D frame in one vertex buffer, alpha-blended, without
// depth.
//
// Order: root canvases by sort order (ties: the later canvas on top), and
// within a canvas its objects depth first, a parent before its children,
// siblings in order, an object's graphics in component order: the order
// the UI event system hits them in, reversed, so what is drawn on top is
// what a tap lands on. Positions come from the same transforms the hit
// tests use.
//
// Images: the image's colour times its material's "_MainColor"; the sprite
// (by handle, or by name through the TextureLibrary), else the material's
// "_MainTexture", else a plain rectangle. Simple, sliced (the image's
// border in canvas units, the texture's border in pixels), filled
// (horizontal, vertical, radial) and aspect-preserving images. An image's
// cut-out holes leave their rectangles undrawn (radial fills are not cut).
// Texts are laid out by engine/ui/text_layout.h and drawn from the glyph
// atlas, their glyphs placed on whole pixels while the text is upright.
//
// Buffers are kept between frames: once a UI has been seen, collecting it
// again allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Engine;
class TextureLibrary;
struct Texture;

namespace ui {
class Canvas;
class GlyphAtlas;
class Graphic;
class Image;
class Text;
}  // namespace ui

struct UiVertex {
  Vector2 position;  // screen pixels
  Vector2 uv;        // 0..1, v = 0 at the texture's top row
  Color color;
};

struct UiBatch {
  TextureHandle texture;  // the glyph atlas for text; none for plain quads
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  // A plain plate over the whole screen, alone in its batch: a renderer may
  // fold it into what lies under it instead of blending it over. Its holes
  // (screen pixels, origin bottom-left) are plateHoles()[firstHole ..
  // firstHole + holeCount).
  bool plate = false;
  uint32_t firstHole = 0;
  uint32_t holeCount = 0;
  // Every quad lays the texture's texels one to one on whole pixels of the
  // laid-out screen (upright text at the size its glyphs were baked): a
  // renderer may sample without filtering, which gives the same pixels.
  bool texelExact = true;
  // Every vertex's colour is opaque: without a texture the batch covers
  // what lies under it, and needs no blending.
  bool opaque = true;
};

class UiDrawList {
 public:
  void Collect(Engine& engine);
  void Clear();

  const std::vector<UiVertex>& vertices() const { return m_vertices; }
  const std::vector<uint32_t>& indices() const { return m_indices; }
  const std::vector<UiBatch>& batches() const { return m_batches; }
  const std::vector<ui::Rect>& plateHoles() const { return m_plateHoles; }
  // Graphics drawn, in drawing order (for tests and tools).
  const std::vector<const ui::Graphic*>& graphics() const { return m_drawn; }
  int screenWidth() const { return m_width; }
  int screenHeight() const { return m_height; }
  bool empty() const { return m_indices.empty(); }

 private:
  struct Piece {
    ui::Rect rect;      // element space
    Vector2 uvAtMin;    // uv at rect.min()
    Vector2 uvAtMax;    // uv at rect.max()
  };

  void Walk(const Transform& t);
  void EmitImage(ui::Image& image, const ui::RectTransform& rt);
  void EmitText(const ui::Text& text, const ui::RectTransform& rt);
  void UseTexture(TextureHandle texture);
  // Whether the image about to be added (its pieces in m_pieces) is a plain
  // plate over the whole screen.
  bool CoversScreen(const Texture* tex, const Matrix4& m) const;
  void AddPiece(const Matrix4& m, const Piece& p, const Color& color);
  // Adds the pieces in m_pieces, less the image's holes.
  void FlushPieces(const ui::Image& image, const ui::RectTransform& rt, const Matrix4& m, const Color& color);
  void AddRadial(const Matrix4& m, const ui::Image& image, const ui::Rect& r, const Color& color);
  void AddScreenQuad(const Vector2& min, const Vector2& max, const Vector2& uvAtMin, const Vector2& uvAtMax,
                     const Color& color, bool texelExact);
  // A quad by its corners, in the order of the corners of its uv rectangle
  // (min, min.x with max.y, max, max.x with min.y).
  void AddQuad(const Vector2& atMin, const Vector2& atMinMax, const Vector2& atMax, const Vector2& atMaxMin,
               const Vector2& uvAtMin, const Vector2& uvAtMax, const Color& color, bool texelExact);
  // Counts what was just added into the last batch, and what it promises
  // (UiBatch::texelExact, UiBatch::opaque).
  void CountInBatch(uint32_t vertices, uint32_t indices, const Color& color, bool texelExact);

  std::vector<UiVertex> m_vertices;
  std::vector<uint32_t> m_indices;
  std::vector<UiBatch> m_batches;
  bool m_batchClosed = false;  // the last batch takes nothing more
  std::vector<const ui::Graphic*> m_drawn;
  std::vector<ui::Canvas*> m_canvases;
  std::vector<Piece> m_pieces;
  std::vector<Piece> m_cut;
  std::vector<ui::Rect> m_holes;
  std::vector<ui::Rect> m_plateHoles;
  ui::TextLayout m_layout;
  TextureLibrary* m_textures = nullptr;
  ui::GlyphAtlas* m_atlas = nullptr;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace engine
