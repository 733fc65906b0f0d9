// Placement of a UI element inside its parent's rectangle. Anchors pick a
// point or an area of the parent's rectangle (fractions of it, per axis); the
// pivot is the element's own reference point (fractions of its rectangle);
// anchoredPosition is the pivot's offset from the anchor point and sizeDelta
// what the element's size adds to the anchored area. offsetMin / offsetMax
// state the same as the distances of the lower-left and upper-right corners
// from their anchors. Sizes and positions are canvas units.
//
// The element's Transform keeps its local position: the pivot relative to
// the parent's pivot. The RectTransform derives it from the anchored position
// and the parent's rectangle, and both ways of moving an element work: a
// local position written straight to the Transform reads back as a new
// anchored position, and when the parent's rectangle changes (the screen is
// resized, the parent is resized or re-anchored) the anchored position is
// kept and the local position follows. Every accessor brings the two in line
// first; the UI event system does it for every element at the start of each
// frame, so Updates see current Transforms.
//
// Under a root Canvas, world space is screen pixels (origin bottom-left), so
// world corners are screen corners. An element whose parent has no
// RectTransform anchors to a zero-sized rectangle at the parent's origin.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class Canvas;

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  static Rect MinMax(const Vector2& min, const Vector2& max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Lower and left edges inside, upper and right edges outside, so a point
  // on the edge two neighbouring rectangles share lies in one of them only.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  enum class Axis { Horizontal, Vertical };

  RectTransform() = default;

  // Changing anchors or pivot keeps the anchored position and the size
  // delta; the rectangle moves and resizes accordingly.
  const Vector2& anchorMin() const { return m_anchorMin; }
  void SetAnchorMin(const Vector2& v);
  const Vector2& anchorMax() const { return m_anchorMax; }
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  const Vector2& pivot() const { return m_pivot; }
  void SetPivot(const Vector2& v);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& p);
  const Vector2& sizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(const Vector2& s);
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  Vector2 offsetMin() const;
  void SetOffsetMin(const Vector2& v);
  Vector2 offsetMax() const;
  void SetOffsetMax(const Vector2& v);

  // The rectangle in the element's own space: the pivot at the origin.
  Rect rect() const;

  // Corners in order bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 (&out)[4]) const;
  // Screen pixels; the same as the world corners under a root canvas.
  void GetScreenCorners(Vector2 (&out)[4]) const;
  // Canvas space of the root canvas (canvas units from its lower-left
  // corner); screen pixels when the element is under no canvas.
  void GetCanvasCorners(Vector2 (&out)[4]) const;
  // Bounds of those corners (the rectangle itself unless it is rotated).
  Rect screenRect() const;
  Rect canvasRect() const;

  // Whether the screen point lies inside the rectangle.
  bool ContainsScreenPoint(const Vector2& screen) const;

  // The outermost canvas on or above this element, or null.
  Canvas* rootCanvas() const;

  // Brings the Transform's local position in line with the anchored position
  // (see the top of this file). Accessors call it; so may anyone who reads
  // the Transform of a UI element directly.
  void SyncTransform() const;
  // SyncTransform of this element and of every element above it, so that its
  // world placement is current.
  void SyncHierarchy() const;

 protected:
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;

 private:
  friend class Canvas;

  Canvas* DrivingCanvas() const;
  Vector2 ParentSize() const;
  // The anchor point in the parent's space.
  Vector2 AnchorReference() const;
  // Writes the local position the anchored position asks for.
  void WriteLocalPosition() const;
  Vector2 Size() const;

  Vector2 m_anchorMin{0.5f};
  Vector2 m_anchorMax{0.5f};
  Vector2 m_pivot{0.5f};
  Vector2 m_sizeDelta{100.f};
  // Kept in line with the Transform by SyncTransform, which reads accessors
  // that are logically const.
  mutable Vector2 m_anchoredPosition{0.f};
  // The local x, y this component last wrote to the Transform; anything else
  // found there was written by someone else.
  mutable Vector2 m_writtenLocal{0.f};
};

// A live UI element: a new object with a RectTransform under `parent` (a
// canvas or another element).
RectTransform* CreateUiObject(Engine& engine, std::string name, Transform* parent);

}  // namespace engine::ui
