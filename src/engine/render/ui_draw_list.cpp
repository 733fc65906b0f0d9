/*
 * Turns the frame's UI into vertices, indices and batches. Collect sorts the root canvases and
 * sends each through Walk, which goes down the hierarchy and hands images to EmitImage and texts
 * to EmitText. Both choose a batch with UseTexture before adding geometry, and CountInBatch
 * credits what was added to the last batch, so a batch's vertices and indices lie in one unbroken
 * run. Images pass through the shared scratch list m_pieces, which FlushPieces cuts by the image's
 * holes and turns into quads. Text uvs are held in atlas texels until the end of Collect, so the
 * buffers are not ready to draw before it returns.
 */
#include "engine/render/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/conversions.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

using ui::Rect;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Takes a point from element space to screen pixels; z and w of the result are dropped, so the
// matrix is taken to be affine.
Vector2 Apply(const Matrix4& m, const Vector2& p) { return Vector2(m * Vector4(p.x, p.y, 0.f, 1.f)); }

// uv at a position inside a piece.
Vector2 UvAt(const Vector2& p, const Rect& r, const Vector2& uvMin, const Vector2& uvMax) {
  // A piece of no width or height answers uvMin on that axis instead of dividing by zero. With v
  // running from 1 to 0, a point a quarter of the way up gets 1 + (0 - 1) * 0.25 = 0.75.
  const float tx = r.width != 0.f ? (p.x - r.x) / r.width : 0.f;
  const float ty = r.height != 0.f ? (p.y - r.y) / r.height : 0.f;
  return {uvMin.x + (uvMax.x - uvMin.x) * tx, uvMin.y + (uvMax.y - uvMin.y) * ty};
}

// Fits a w x h picture into `r` keeping its aspect, the pivot's share of
// the spare room on either side.
Rect FitAspect(const Rect& r, float w, float h, const Vector2& pivot) {
  // A degenerate picture or rectangle is passed back unchanged, which keeps both divisions below
  // away from zero.
  if (w <= 0.f || h <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
  const float aspect = w / h;
  Rect out = r;
  // A square picture in a 200 x 100 rectangle: 2 > 1, so the width becomes 100 and, with a pivot
  // of 0.5, x moves in by (200 - 100) * 0.5 = 50. A pivot of 0 would leave it against the left
  // edge.
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * pivot.x;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * pivot.y;
  }
  return out;
}

// True for a matrix with no turn or skew in the plane and no mirroring. EmitText snaps glyphs to
// whole pixels on this answer, which would bend the line of a turned text.
bool IsUpright(const Matrix4& m) {
  return std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f && m[0][0] > 0.f && m[1][1] > 0.f;
}

}  // namespace

// Empties the results only. The scratch lists (pieces, cut pieces, holes, canvases) are each
// cleared by the code that fills them.
void UiDrawList::Clear() {
  m_vertices.clear();
  m_indices.clear();
  m_batches.clear();
  m_plateHoles.clear();
  m_drawn.clear();
}

void UiDrawList::Collect(Engine& engine) {
  Clear();
  m_width = engine.screen().width;
  m_height = engine.screen().height;
  m_textures = &engine.Get<TextureLibrary>();
  m_atlas = &engine.Get<ui::GlyphAtlas>();
  // Begin comes before the first glyph is asked for in Walk, and End after the last, so the atlas
  // size read below is the one the whole frame ended with.
  m_atlas->Begin(*m_textures);

  m_canvases.clear();
  for (ui::Canvas* c : engine.Get<ui::EventSystem>().canvases())
    if (c->isRootCanvas() && c->IsDrawing()) m_canvases.push_back(c);
  // std::sort does not keep equal elements in order, so creation order settles ties; without it,
  // canvases of the same sort order could swap places between frames.
  std::sort(m_canvases.begin(), m_canvases.end(), [](const ui::Canvas* a, const ui::Canvas* b) {
    if (a->sortOrder() != b->sortOrder()) return a->sortOrder() < b->sortOrder();
    return a->creationOrder() < b->creationOrder();
  });
  for (const ui::Canvas* c : m_canvases) Walk(c->transform());

  m_atlas->End();
  // Atlas quads were given texel coordinates: the atlas may have grown
  // while the frame was collected.
  const Vector2 texel(1.f / static_cast<float>(std::max(m_atlas->width(), 1)),
                      1.f / static_cast<float>(std::max(m_atlas->height(), 1)));
  // Text uvs become 0..1 here: in an atlas 512 wide, texel 128 becomes 0.25. This must run once
  // per collected frame, as a second pass would scale them again.
  for (const UiBatch& b : m_batches) {
    if (b.texture != m_atlas->texture()) continue;
    for (uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i) m_vertices[i].uv *= texel;
  }
}

// An inactive or destroyed object hides its whole subtree, because the return comes before the
// children are visited. An object without a RectTransform draws nothing itself, but its children
// are still walked.
void UiDrawList::Walk(const Transform& t) {
  const GameObject* go = t.gameObject();
  if (!go->activeSelf() || go->IsDestroyed()) return;
  if (const auto* rt = go->GetComponent<ui::RectTransform>()) {
    // Parents come first, so each element is placed in its parent's
    // current rectangle, as the next frame's hit tests will see it.
    rt->SyncTransform();
    // Disabled graphics are skipped one by one and do not stop the object's other graphics or its
    // children. The image is taken non-const because EmitImage stores the sprite handle it finds.
    for (const auto& c : go->components()) {
      auto* g = dynamic_cast<ui::Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      if (auto* image = dynamic_cast<ui::Image*>(g))
        EmitImage(*image, *rt);
      else if (const auto* text = dynamic_cast<const ui::Text*>(g))
        EmitText(*text, *rt);
    }
  }
  for (const Transform* child : t.children()) Walk(*child);
}

// Makes sure the last batch draws with this texture. Only the last batch is compared, never an
// earlier one, since joining an earlier one would change what is drawn on top. Call it before
// pushing vertices, as the new batch starts at the current buffer sizes. A batch may end up with
// no indices when its caller then draws nothing.
void UiDrawList::UseTexture(TextureHandle texture) {
  if (!m_batchClosed && !m_batches.empty() && m_batches.back().texture == texture) return;
  m_batchClosed = false;
  UiBatch b;
  b.texture = texture;
  b.firstIndex = static_cast<uint32_t>(m_indices.size());
  b.firstVertex = static_cast<uint32_t>(m_vertices.size());
  m_batches.push_back(b);
}

// Call it after the geometry is pushed and with a batch open. Both flags start true and can only
// turn false, so a single translucent colour or inexact quad settles them for the whole batch.
void UiDrawList::CountInBatch(uint32_t vertices, uint32_t indices, const Color& color, bool texelExact) {
  UiBatch& b = m_batches.back();
  b.vertexCount += vertices;
  b.indexCount += indices;
  b.texelExact = b.texelExact && texelExact;
  b.opaque = b.opaque && color.a >= 1.f;
}

// Indices count from the start of the whole vertex buffer, not from the batch's firstVertex. The
// two triangles share the diagonal from the min corner to the max corner.
void UiDrawList::AddQuad(const Vector2& atMin, const Vector2& atMinMax, const Vector2& atMax, const Vector2& atMaxMin,
                         const Vector2& uvAtMin, const Vector2& uvAtMax, const Color& color, bool texelExact) {
  const auto base = static_cast<uint32_t>(m_vertices.size());
  m_vertices.push_back({atMin, uvAtMin, color});
  m_vertices.push_back({atMinMax, {uvAtMin.x, uvAtMax.y}, color});
  m_vertices.push_back({atMax, uvAtMax, color});
  m_vertices.push_back({atMaxMin, {uvAtMax.x, uvAtMin.y}, color});
  m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  CountInBatch(4, 6, color, texelExact);
}

void UiDrawList::AddScreenQuad(const Vector2& min, const Vector2& max, const Vector2& uvAtMin, const Vector2& uvAtMax,
                               const Color& color, bool texelExact) {
  AddQuad(min, {min.x, max.y}, max, {max.x, min.y}, uvAtMin, uvAtMax, color, texelExact);
}

// Each corner goes through the matrix separately, so turned elements come out right. Pieces of no
// area are dropped here, which lets callers push empty rims without checking them.
void UiDrawList::AddPiece(const Matrix4& m, const Piece& p, const Color& color) {
  if (p.rect.width <= 0.f || p.rect.height <= 0.f) return;
  const Vector2 lo = p.rect.min(), hi = p.rect.max();
  AddQuad(Apply(m, lo), Apply(m, {lo.x, hi.y}), Apply(m, hi), Apply(m, {hi.x, lo.y}), p.uvAtMin, p.uvAtMax, color,
          /*texelExact=*/false);
}

// Reads m_pieces and may replace its contents with the cut ones, so a caller that flushes twice
// must refill it in between. It leaves the image's holes in m_holes, in element space, where
// EmitImage reads them for a plate.
void UiDrawList::FlushPieces(const ui::Image& image, const ui::RectTransform& rt, const Matrix4& m,
                             const Color& color) {
  m_holes.clear();
  if (!image.holes().empty()) image.GetHoleRects(m_holes);
  if (!m_holes.empty()) {
    // The holes come in canvas space; cut in the image's own space.
    const ui::Canvas* canvas = image.canvas();
    // Each corner goes from canvas to screen to the element's own space, and the hole becomes the
    // box around the four results, so the cuts run along the element's axes even when it is
    // turned. If a corner cannot be mapped, or there is no canvas, the hole is replaced by a
    // default Rect.
    for (Rect& h : m_holes) {
      const Vector2 corners[4] = {h.min(), {h.x, h.y + h.height}, h.max(), {h.x + h.width, h.y}};
      Vector2 lo(1e30f), hi(-1e30f);
      bool ok = canvas != nullptr;
      for (const Vector2& c : corners) {
        Vector2 local(0.f);
        if (!ok || !ui::ScreenPointToLocalPointInRectangle(rt, ui::CanvasToScreenPoint(*canvas, c), local)) {
          ok = false;
          break;
        }
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
      }
      h = ok ? Rect::MinMax(lo, hi) : Rect{};
    }
    // Holes are cut one after another, each from the pieces the previous ones left, so overlapping
    // holes need no special care.
    for (const Rect& h : m_holes) {
      if (h.width <= 0.f || h.height <= 0.f) continue;
      m_cut.clear();
      for (const Piece& p : m_pieces) {
        const Rect& r = p.rect;
        const float x0 = std::max(r.x, h.x), x1 = std::min(r.x + r.width, h.x + h.width);
        const float y0 = std::max(r.y, h.y), y1 = std::min(r.y + r.height, h.y + h.height);
        // Touching edges count as no overlap, and the piece goes through whole.
        if (x0 >= x1 || y0 >= y1) {
          m_cut.push_back(p);
          continue;
        }
        // What is left of the piece: full-width strips below and above the
        // hole, and the parts beside it.
        const auto part = [&](float px0, float py0, float px1, float py1) {
          if (px1 <= px0 || py1 <= py0) return;
          const Rect pr = Rect::MinMax({px0, py0}, {px1, py1});
          // The uvs are taken from the uncut piece, so the picture stays in place around the hole
          // instead of being squeezed into each part.
          m_cut.push_back({pr, UvAt(pr.min(), r, p.uvAtMin, p.uvAtMax), UvAt(pr.max(), r, p.uvAtMin, p.uvAtMax)});
        };
        // A hole over x 40..60, y 10..30 in a 100 x 50 piece leaves 100 x 10 below, 100 x 20
        // above, and 40 x 20 on either side: 4600 of 5000, the missing 400 being the hole. Parts
        // of no size are dropped by the lambda, as when the hole reaches past an edge.
        part(r.x, r.y, r.x + r.width, y0);
        part(r.x, y1, r.x + r.width, r.y + r.height);
        part(r.x, y0, x0, y1);
        part(x1, y0, r.x + r.width, y1);
      }
      m_pieces.swap(m_cut);
    }
  }
  for (const Piece& p : m_pieces) AddPiece(m, p, color);
}

// Draws the fill as a triangle fan: the centre, the start point on the rectangle's edge, each
// corner passed on the way, then the end point. EmitImage calls it for amounts strictly between 0
// and 1, so there is at least one triangle.
void UiDrawList::AddRadial(const Matrix4& m, const ui::Image& image, const Rect& r, const Color& color) {
  const float amount = image.fillAmount();
  // Start of the fill, going round clockwise: bottom, left, top, right.
  static constexpr float kStart[4] = {-90.f, 180.f, 90.f, 0.f};
  // The double remainder brings any origin into 0..3, negative ones too: -1 becomes 3.
  const float start = kStart[((image.fillOrigin() % 4) + 4) % 4];
  const float sweep = 360.f * amount * (image.fillClockwise() ? -1.f : 1.f);
  const Vector2 centre = r.center();
  const Vector2 half = r.size() * 0.5f;
  const auto boundary = [&](float degrees) {
    const float a = degrees * Math::kDeg2Rad;
    const Vector2 d(std::cos(a), std::sin(a));
    // Stretches the unit direction until its larger part is 1, which puts it on the edge of a
    // square: 45 degrees gives (0.707, 0.707) * 1.414 = (1, 1), a corner. Scaling by `half` then
    // fits it to the rectangle, so angles are measured on the square, not on a stretched image.
    const float k = 1.f / std::max(std::abs(d.x), std::abs(d.y));
    return centre + d * k * half;
  };
  const auto vertex = [&](const Vector2& p) {
    const Vector2 uv = UvAt(p, r, {0.f, 1.f}, {1.f, 0.f});
    m_vertices.push_back({Apply(m, p), uv, color});
  };
  const auto base = static_cast<uint32_t>(m_vertices.size());
  vertex(centre);
  vertex(boundary(start));
  // The corners of the square lie at odd multiples of 45 degrees.
  const float end = start + sweep;
  const float dir = sweep < 0.f ? -1.f : 1.f;
  // The first corner past the start in the sweep's direction. A clockwise half from the bottom
  // starts at -90 and ends at -270: ceil(-1.5) * 90 + 45 - 90 = -135, then -225, while -315 is
  // past the end. That makes 5 vertices and 3 triangles.
  float next = dir > 0.f ? std::floor((start - 45.f) / 90.f) * 90.f + 45.f + 90.f
                         : std::ceil((start - 45.f) / 90.f) * 90.f + 45.f - 90.f;
  if (dir > 0.f && next <= start) next += 90.f;
  if (dir < 0.f && next >= start) next -= 90.f;
  // Without the corners, the fan's outer edges would cut straight across them. The end is left out
  // of the loop because it gets its own vertex next.
  for (; dir > 0.f ? next < end : next > end; next += 90.f * dir) vertex(boundary(next));
  vertex(boundary(end));
  const auto count = static_cast<uint32_t>(m_vertices.size()) - base;
  for (uint32_t i = 1; i + 1 < count; ++i) m_indices.insert(m_indices.end(), {base, base + i, base + i + 1});
  CountInBatch(count, (count - 2) * 3, color, /*texelExact=*/false);
}

// Resolves colour and texture, describes the image as pieces in m_pieces, then flushes them.
// Images that are fully clear, of no size or filled to zero return early and are not listed in
// m_drawn.
void UiDrawList::EmitImage(ui::Image& image, const ui::RectTransform& rt) {
  static const int kMainColor = Material::PropertyToID("_MainColor");
  static const int kMainTexture = Material::PropertyToID("_MainTexture");
  Color color = image.color();
  const Material* material = image.material().get();
  if (material && material->HasProperty(kMainColor)) color = Multiply(color, material->GetColor(kMainColor));
  if (color.a <= 0.f) return;
  Rect r = rt.rect();
  if (r.width <= 0.f || r.height <= 0.f) return;

  TextureHandle handle = image.sprite();
  // A name that is not found leaves the image's handle empty, so it is looked up again on the next
  // Collect and a texture added later is picked up. Until then the material's texture, if it has
  // one, is used.
  if (!handle && !image.spriteName().empty()) {
    handle = m_textures->Find(image.spriteName());
    if (handle) image.SetSprite(handle);  // the name stays; this is its cache
  }
  if (!handle && material) handle = material->GetTexture(kMainTexture);
  // Null for an empty or unknown handle; from here on that means a plain rectangle, drawn in a
  // batch without a texture.
  const Texture* tex = m_textures->Get(handle);
  const Matrix4 m = rt.transform().localToWorldMatrix();

  // Plain rectangles go in batches of no texture, which the renderer fills
  // without reading any: on a software rasteriser the read is most of a
  // large quad's cost.
  const Vector2 uvMin = tex ? Vector2(0.f, 1.f) : Vector2(0.f);
  const Vector2 uvMax = tex ? Vector2(1.f, 0.f) : Vector2(0.f);
  UseTexture(tex ? handle : TextureHandle{});
  m_pieces.clear();

  // Must come before the switch, as each case builds its pieces from `r`. Sliced images keep the
  // full rectangle, since their middle is meant to stretch.
  if (tex && image.preserveAspect() && image.type() != ui::Image::Type::Sliced)
    r = FitAspect(r, static_cast<float>(tex->width), static_cast<float>(tex->height), rt.pivot());

  switch (image.type()) {
    case ui::Image::Type::Simple:
      m_pieces.push_back({r, uvMin, uvMax});
      break;
    case ui::Image::Type::Sliced: {
      Vector4 screen = image.border();
      Vector4 source = tex ? tex->border : Vector4(0.f);
      const auto none = [](const Vector4& v) { return v.x <= 0.f && v.y <= 0.f && v.z <= 0.f && v.w <= 0.f; };
      if (!tex || (none(screen) && none(source))) {
        m_pieces.push_back({r, uvMin, uvMax});
        break;
      }
      // Either border stands in for the other: one texel to one unit.
      if (none(screen)) screen = source;
      if (none(source)) source = screen;
      const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
      // Half the texture at most for each rim, so the uvs of opposite rims cannot cross.
      source = glm::clamp(source, Vector4(0.f), Vector4(tw * 0.5f, th * 0.5f, tw * 0.5f, th * 0.5f));
      screen = glm::max(screen, Vector4(0.f));
      // Rims wider than the image shrink together.
      if (screen.x + screen.z > r.width) {
        const float k = r.width / (screen.x + screen.z);
        screen.x *= k;
        screen.z *= k;
      }
      if (screen.y + screen.w > r.height) {
        const float k = r.height / (screen.y + screen.w);
        screen.y *= k;
        screen.w *= k;
      }
      // Four cuts on each axis make the 3 x 3 grid. y goes up while v goes down the texture, so vs
      // runs from 1 at the bottom edge to 0 at the top.
      const float xs[4] = {r.x, r.x + screen.x, r.x + r.width - screen.z, r.x + r.width};
      const float us[4] = {0.f, source.x / tw, 1.f - source.z / tw, 1.f};
      const float ys[4] = {r.y, r.y + screen.y, r.y + r.height - screen.w, r.y + r.height};
      const float vs[4] = {1.f, 1.f - source.y / th, source.w / th, 0.f};
      const Texture::CenterCheck* slices = m_textures->CheckSlices(handle, source);
      const bool plainMiddle = slices && slices->plain;
      const Color middle = slices ? slices->color : Color();
      const Vector4 reach = slices ? slices->reach : source;
      const Vector4 plainDepth = slices ? slices->plainDepth : Vector4(0.f);
      // Four places are enough: each side's straight rim is trimmed once and adds at most one
      // rectangle.
      Rect plainRims[4];
      int plainRimCount = 0;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          if (i == 1 && j == 1 && (plainMiddle || !image.fillCenter())) continue;
          Vector2 lo(xs[i], ys[j]), hi(xs[i + 1], ys[j + 1]);
          Vector2 uvLo(us[i], vs[j]), uvHi(us[i + 1], vs[j + 1]);
          // The straight part of a rim is textured only as far in as its
          // ink reaches and it differs from a plain middle: an outline's
          // rims are mostly clear, a panel's mostly its middle colour,
          // which joins the middle. Corners stay whole.
          const auto trim = [&](float rim, float kept, float plain, bool alongY, float& inner, float outer,
                                float& uvInner, float uvOuter) {
            if (rim <= 0.f) return;
            // Rim, kept and plain are in texels, inner and outer in element units. A 16-texel rim
            // drawn 32 units wide from x = 0, with 10 texels plain: `from` is 32 - 32 * 10 / 16 =
            // 12, so 12..32 is drawn plain. Kept is then at most 6 texels, and 6 / 16 of 32 is 12
            // again, so the two parts meet without gap or overlap.
            if (plain > 0.f) {
              const float from = inner + (outer - inner) * (plain / rim);
              const float a = std::min(from, inner), b = std::max(from, inner);
              plainRims[plainRimCount++] =
                  alongY ? Rect::MinMax({lo.x, a}, {hi.x, b}) : Rect::MinMax({a, lo.y}, {b, hi.y});
            }
            kept = std::min(kept, rim - plain);
            if (kept >= rim) return;
            const float f = kept / rim;
            // Position and uv move by the same share, so the texels that stay are drawn at the
            // same scale as before.
            inner = outer + (inner - outer) * f;
            uvInner = uvOuter + (uvInner - uvOuter) * f;
          };
          if (j == 1 && i == 0) trim(source.x, reach.x, plainDepth.x, false, hi.x, lo.x, uvHi.x, uvLo.x);
          if (j == 1 && i == 2) trim(source.z, reach.z, plainDepth.z, false, lo.x, hi.x, uvLo.x, uvHi.x);
          if (i == 1 && j == 0) trim(source.y, reach.y, plainDepth.y, true, hi.y, lo.y, uvHi.y, uvLo.y);
          if (i == 1 && j == 2) trim(source.w, reach.w, plainDepth.w, true, lo.y, hi.y, uvLo.y, uvHi.y);
          m_pieces.push_back({Rect::MinMax(lo, hi), uvLo, uvHi});
        }
      if (plainMiddle) {
        // A one-colour middle, usually most of a panel's pixels, is drawn
        // plain (or not at all when it is clear): the rims first, then
        // the middle in a batch of its own.
        FlushPieces(image, rt, m, color);
        // The batch has no texture to bring in the middle's colour, so it is multiplied into the
        // vertex colour here.
        const Color c(color.r * middle.r, color.g * middle.g, color.b * middle.b, color.a * middle.a);
        // The plain parts of the rims are wanted even when the image leaves its centre unfilled,
        // as they were cut off the textured rims above.
        if (c.a > 0.f && (image.fillCenter() || plainRimCount > 0)) {
          UseTexture(TextureHandle{});
          m_pieces.clear();
          if (image.fillCenter())
            m_pieces.push_back({Rect::MinMax({xs[1], ys[1]}, {xs[2], ys[2]}), Vector2(0.f), Vector2(0.f)});
          for (int k = 0; k < plainRimCount; ++k) m_pieces.push_back({plainRims[k], Vector2(0.f), Vector2(0.f)});
          FlushPieces(image, rt, m, c);
        }
        // This path ends here, so it lists the image itself, and it never counts as a plate.
        m_drawn.push_back(&image);
        return;
      }
      break;
    }
    case ui::Image::Type::Filled: {
      const float f = image.fillAmount();
      if (f <= 0.f) return;
      if (image.fillMethod() == ui::Image::FillMethod::Radial360) {
        // A full circle is the whole rectangle, so it goes as one ordinary piece, which also lets
        // holes be cut from it.
        if (f >= 1.f) {
          m_pieces.push_back({r, uvMin, uvMax});
          break;
        }
        AddRadial(m, image, r, color);
        m_drawn.push_back(&image);
        return;
      }
      const bool horizontal = image.fillMethod() == ui::Image::FillMethod::Horizontal;
      // Origin 1 fills from the right or the top; other values fill from the left or the bottom.
      const bool fromEnd = image.fillOrigin() == 1;
      Rect part = r;
      Vector2 a = uvMin, b = uvMax;
      if (horizontal) {
        part.width = r.width * f;
        if (fromEnd) part.x = r.x + r.width - part.width;
      } else {
        part.height = r.height * f;
        if (fromEnd) part.y = r.y + r.height - part.height;
      }
      // The picture is cropped, not squeezed: a quarter filled from the right of a 200-wide image
      // is a part 50 wide at x + 150, with u from 0.75 to 1.
      if (tex) {
        a = UvAt(part.min(), r, uvMin, uvMax);
        b = UvAt(part.max(), r, uvMin, uvMax);
      }
      m_pieces.push_back({part, a, b});
      break;
    }
  }
  // Asked before FlushPieces, because cutting holes would split the single piece this test looks
  // for.
  const bool plate = CoversScreen(tex, m);
  if (plate) {
    // Closing the batch before and after keeps other plain rectangles out of it, though they too
    // have no texture. The batch opened earlier for this image may be left empty.
    m_batchClosed = true;  // a batch of its own
    UseTexture(TextureHandle{});
  }
  FlushPieces(image, rt, m, color);
  if (plate) {
    UiBatch& b = m_batches.back();
    b.plate = true;
    // Has to follow FlushPieces, which fills m_holes for this image. Holes of no area are skipped
    // here just as they were when cutting.
    b.firstHole = static_cast<uint32_t>(m_plateHoles.size());
    // The plate is unturned: its holes go to the screen corner to corner.
    for (const Rect& h : m_holes) {
      if (h.width <= 0.f || h.height <= 0.f) continue;
      const Vector2 a = Apply(m, h.min()), c = Apply(m, h.max());
      m_plateHoles.push_back(Rect::MinMax(glm::min(a, c), glm::max(a, c)));
    }
    b.holeCount = static_cast<uint32_t>(m_plateHoles.size()) - b.firstHole;
    m_batchClosed = true;
  }
  m_drawn.push_back(&image);
}

// Corners are put in order after the transform, so a mirrored plate still counts. A plate exactly
// the size of the screen passes, as the edges are compared inclusively.
bool UiDrawList::CoversScreen(const Texture* tex, const Matrix4& m) const {
  // One plain piece, unturned, reaching every edge.
  if (tex || m_pieces.size() != 1) return false;
  if (std::abs(m[0][1]) > 1e-6f || std::abs(m[1][0]) > 1e-6f) return false;
  const Vector2 a = Apply(m, m_pieces[0].rect.min()), c = Apply(m, m_pieces[0].rect.max());
  const Vector2 lo = glm::min(a, c), hi = glm::max(a, c);
  return lo.x <= 0.f && lo.y <= 0.f && hi.x >= static_cast<float>(m_width) && hi.y >= static_cast<float>(m_height);
}

// Lays the text out in element space, then places one quad per glyph from the atlas. A text that
// lays out to no glyphs is still listed in m_drawn.
void UiDrawList::EmitText(const ui::Text& text, const ui::RectTransform& rt) {
  const Color color = text.color();
  if (color.a <= 0.f || text.text().empty() || text.fontSize() <= 0) return;
  const ui::TextStyle style = ui::TextStyle::Of(text);
  m_layout.Layout(text.text(), style, rt.rect());
  m_drawn.push_back(&text);
  if (m_layout.glyphs().empty()) return;

  const Matrix4 m = rt.transform().localToWorldMatrix();
  // Screen pixels per canvas unit along the text's height.
  const float pixelScale = glm::length(Vector3(m[1]));
  const float pixels = style.fontSize * pixelScale;
  const int bake = ui::GlyphAtlas::BakeSize(pixels);
  if (bake <= 0 || pixelScale <= 0.f) return;
  // If 33 pixels were wanted and the glyphs baked at 32, k would be 1.03125 and each bitmap is
  // drawn that much larger. Only at exactly 1 can the quads claim to be texel exact.
  const float k = pixels / static_cast<float>(bake);  // screen pixels per baked pixel
  const bool upright = IsUpright(m);
  UseTexture(m_atlas->texture());

  for (const ui::LaidGlyph& g : m_layout.glyphs()) {
    if (!g.face) continue;
    const ui::GlyphAtlas::Entry* e = m_atlas->Get(*g.face, g.glyph, bake);
    if (!e) continue;
    // The bottom-left corner takes the glyph's lowest atlas row, y + height, as rows count
    // downwards. These are texels; Collect scales them once the atlas has its final size.
    const Vector2 uvAtMin(static_cast<float>(e->x), static_cast<float>(e->y + e->height));
    const Vector2 uvAtMax(static_cast<float>(e->x + e->width), static_cast<float>(e->y));
    // Bitmap box from the pen, y up.
    const float bx0 = static_cast<float>(e->left) * k, bx1 = static_cast<float>(e->left + e->width) * k;
    // `top` counts downwards from the pen, hence the signs: a top of -20 and a height of 24, at k
    // = 1, span from -4 to 20 around the baseline.
    const float by0 = -static_cast<float>(e->top + e->height) * k, by1 = -static_cast<float>(e->top) * k;
    if (upright) {
      // On whole pixels, so the glyph's texels meet the screen's.
      Vector2 pen = Apply(m, g.pen);
      pen = {std::round(pen.x), std::round(pen.y)};
      AddScreenQuad(pen + Vector2(bx0, by0), pen + Vector2(bx1, by1), uvAtMin, uvAtMax, color, k == 1.f);
    } else {
      // The bitmap box is in screen pixels, but AddPiece expects element units and applies the
      // matrix itself, so the box is first divided by the scale that the matrix will put back.
      const float toLocal = 1.f / pixelScale;
      const Piece p{Rect::MinMax(g.pen + Vector2(bx0, by0) * toLocal, g.pen + Vector2(bx1, by1) * toLocal), uvAtMin,
                    uvAtMax};
      AddPiece(m, p, color);
    }
  }
}

}  // namespace engine
