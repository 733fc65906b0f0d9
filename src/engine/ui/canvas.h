// The root of a UI tree drawn over the screen. The layout is made for a
// reference resolution (1080 x 1920 by default, portrait); on another screen
// the canvas scales by a factor chosen from the width ratio, the height ratio
// or a blend of the two (matchWidthOrHeight: 0 width, 1 height, in between a
// logarithmic blend), or, with ScreenMatchMode::Expand, the smaller of the two
// ratios, so the whole reference rectangle fits on any screen shape, portrait
// or landscape, and the canvas grows along the longer side; its rectangle in canvas units becomes the screen
// size divided by that factor. Canvases with a higher sort order draw over,
// and take the pointer before, those with a lower one.
//
// The canvas places its own object: pivot at the screen centre, scale = the
// factor, no rotation, so the world space of its elements is screen pixels.
// Canvas space, as used by the conversions and the cut-out rectangles, is
// canvas units measured from the canvas's lower-left corner.
//
// A canvas needs a RectTransform on its object (CreateCanvas adds both). A
// canvas under another canvas is an ordinary element of its parent: only the
// outermost one scales, places itself and sorts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  Canvas() = default;

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }

  ScaleMode scaleMode() const { return m_scaleMode; }
  void SetScaleMode(ScaleMode mode) { m_scaleMode = mode; }
  const Vector2& referenceResolution() const { return m_referenceResolution; }
  // Sizes of zero or less are ignored.
  void SetReferenceResolution(const Vector2& resolution);
  ScreenMatchMode screenMatchMode() const { return m_screenMatch; }
  void SetScreenMatchMode(ScreenMatchMode mode) { m_screenMatch = mode; }
  float matchWidthOrHeight() const { return m_match; }
  void SetMatchWidthOrHeight(float match);  // clamped to 0..1
  // The factor of ConstantPixelSize; values of zero or less are ignored.
  float constantScaleFactor() const { return m_constantScale; }
  void SetConstantScaleFactor(float factor);
  int sortOrder() const { return m_sortOrder; }
  void SetSortOrder(int order) { m_sortOrder = order; }

  bool isRootCanvas() const;
  // Screen pixels per canvas unit (that of the root canvas for a nested one).
  float scaleFactor() const;
  // The screen the canvas covers, in pixels.
  Vector2 screenSize() const;
  // The canvas rectangle's size in canvas units.
  Vector2 size() const;
  RectTransform* rectTransform() const;

  // Whether elements under this canvas are drawn and hit: the canvas and
  // the root canvas above it are enabled and the object is live and active.
  bool IsDrawing() const;

  // Creation order among the engine's canvases; breaks ties of sort order.
  uint64_t creationOrder() const { return m_creationOrder; }

 protected:
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;

 private:
  friend class RectTransform;
  // Writes the root canvas's world placement to its Transform.
  void ApplyPlacement() const;

  bool m_enabled = true;
  ScaleMode m_scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 m_referenceResolution{1080.f, 1920.f};
  ScreenMatchMode m_screenMatch = ScreenMatchMode::MatchWidthOrHeight;
  float m_match = 0.f;
  float m_constantScale = 1.f;
  int m_sortOrder = 0;
  uint64_t m_creationOrder = 0;
};

// A live root canvas: a new object with a RectTransform and a Canvas.
Canvas* CreateCanvas(Engine& engine, std::string name, Transform* parent = nullptr);

}  // namespace engine::ui
