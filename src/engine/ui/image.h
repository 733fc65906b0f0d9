// A UI image: a sprite (or plain colour) drawn over its rectangle with the
// image's colour and, when it has one, its own material ("_MainColor" times
// "_MainTexture" for the UI shader). Images are shared-material users like
// renderers: a copied image shares the material asset, and code that tints
// one image gives it a copy first (SetMaterial(make_shared<Material>(...))).
//
// Sliced images keep their border (canvas units) unstretched; filled images
// show fillAmount (0..1) of the sprite, cut horizontally, vertically or
// radially.
//
// Cut-outs: a dimming overlay can list Holes, elements over whose
// rectangles the overlay is not drawn; a press inside a hole also passes
// through the overlay to what lies below, so the player can touch what the
// hole shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Marks its element as a cut-out of an overlay image (Image::AddHole). It
// cuts while enabled and active; its rectangle follows its RectTransform.
class Hole : public Component {
  ENGINE_COMPONENT(Hole)
 public:
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }
  // Whether presses inside the hole go through the overlay (on by default).
  bool passesPointer() const { return m_passesPointer; }
  void SetPassesPointer(bool on) { m_passesPointer = on; }

  RectTransform* rectTransform() const;
  bool IsCutting() const;

 private:
  bool m_enabled = true;
  bool m_passesPointer = true;
};

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Image() : Graphic(Color::White(), true) {}

  // The sprite by its name in the renderer's texture library; the handle is
  // the renderer's cache of that lookup, or set directly for a texture made
  // at run time. Both empty: a plain rectangle in the image's colour.
  const std::string& spriteName() const { return m_spriteName; }
  void SetSprite(std::string name) {
    m_spriteName = std::move(name);
    m_sprite = {};
  }
  TextureHandle sprite() const { return m_sprite; }
  void SetSprite(TextureHandle handle) { m_sprite = handle; }

  // Null: the renderer's default UI material.
  const std::shared_ptr<Material>& material() const { return m_material; }
  void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

  Type type() const { return m_type; }
  void SetType(Type t) { m_type = t; }
  // Left, bottom, right, top, in canvas units.
  const Vector4& border() const { return m_border; }
  void SetBorder(const Vector4& b) { m_border = b; }
  // Whether a sliced image draws its middle: off for a frame round
  // something that hides the middle anyway.
  bool fillCenter() const { return m_fillCenter; }
  void SetFillCenter(bool on) { m_fillCenter = on; }
  FillMethod fillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod m) { m_fillMethod = m; }
  // Where the fill starts: 0 left / bottom / the bottom of the circle, 1 right
  // / top / the left of the circle, and so on round.
  int fillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(int origin) { m_fillOrigin = origin; }
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1
  bool fillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool on) { m_fillClockwise = on; }
  bool preserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool on) { m_preserveAspect = on; }

  // Cut-outs of this image. Adding a hole twice keeps one.
  void AddHole(Hole* hole);
  bool RemoveHole(Hole* hole);
  void ClearHoles() { m_holes.clear(); }
  const std::vector<Ref<Hole>>& holes() const { return m_holes; }
  // Appends the rectangles of the holes that cut now, in canvas space of
  // this image's canvas (bounds, if a hole is rotated).
  void GetHoleRects(std::vector<Rect>& out) const;

 protected:
  bool RaycastLocationValid(const Vector2& screen) const override;

 private:
  std::string m_spriteName;
  TextureHandle m_sprite;
  std::shared_ptr<Material> m_material;
  Type m_type = Type::Simple;
  Vector4 m_border{0.f};
  bool m_fillCenter = true;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  int m_fillOrigin = 0;
  float m_fillAmount = 1.f;
  bool m_fillClockwise = true;
  bool m_preserveAspect = false;
  std::vector<Ref<Hole>> m_holes;
};

}  // namespace engine::ui
