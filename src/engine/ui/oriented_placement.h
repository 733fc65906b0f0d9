// Where a UI element sits in portrait and where in landscape. Scene builders
// give both placements; the element takes the one that fits the screen when
// it is set up and again whenever the screen turns (a window resized past
// square, a phone rotated), so controls that line the bottom of a tall
// screen can stand along its sides on a wide one.
//
// A bottom lift raises every placement anchored to the bottom edge, for a
// strip (an advert banner) that takes the lowest part of the screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class RectTransform;

// Anchors, pivot, anchored position and size of an element, in canvas units.
struct Placement {
  Vector2 anchorMin{0.5f};
  Vector2 anchorMax{0.5f};
  Vector2 pivot{0.5f};
  Vector2 position{0.f};
  Vector2 size{100.f};

  // A point anchor at (ax, ay) of the parent with the pivot there too.
  static Placement At(float ax, float ay, const Vector2& position, const Vector2& size) {
    return {{ax, ay}, {ax, ay}, {ax, ay}, position, size};
  }
  // Stretched over the whole parent.
  static Placement Fill() { return {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}}; }

  bool anchoredToBottom() const { return anchorMin.y == 0.f && anchorMax.y == 0.f; }
  // The lowest edge in the parent's space, measured from the anchor.
  float bottomEdge() const { return position.y - pivot.y * size.y; }
};

void Apply(RectTransform& rt, const Placement& place);

class OrientedPlacement : public Behaviour {
  ENGINE_COMPONENT(OrientedPlacement)
 public:
  // Needs a RectTransform on the object; applies the fitting one at once.
  void Set(const Placement& portrait, const Placement& landscape);
  const Placement& portrait() const { return m_portrait; }
  const Placement& landscape() const { return m_landscape; }
  void SetBottomLift(float lift);
  float bottomLift() const { return m_bottomLift; }

  // Whether the screen the element is on is wider than tall.
  bool IsLandscape() const;

 protected:
  void Update() override { Refresh(); }

 private:
  void Refresh();
  void ApplyCurrent();

  Placement m_portrait;
  Placement m_landscape;
  float m_bottomLift = 0.f;
  int m_applied = -1;  // 0 portrait, 1 landscape, -1 not yet
};

}  // namespace engine::ui
