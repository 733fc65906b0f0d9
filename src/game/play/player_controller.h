// Turns the player's pointer into taps on stage objects and a per-frame
// flick vector for the camera. Works only while enabled by the game manager
// or the tutorial.
//
// A gesture that begins where no object is (the UI takes its own presses
// first) is a camera drag: its movement adds up in CameraDragVector until
// the camera takes it for a step, and once the camera has turned by it the
// gesture no longer picks up objects it slides over. A gesture that begins
// on an object keeps the held-finger behaviour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}

namespace Veltrane {

class ObjectBase;

class PlayerController : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerController)
 public:
  void SetUpdateEnabled(bool enabled) { m_isUpdate = enabled; }
  bool IsUpdateEnabled() const { return m_isUpdate; }
  const engine::Vector3& FlickVector() const { return m_flickVector; }
  // The object held under the finger, or none.
  ObjectBase* HeldObject() const;
  // Movement, in pixels, of a camera drag since it began or was last taken;
  // zero for any other gesture and with no pointer down.
  const engine::Vector3& CameraDragVector() const { return m_cameraDragVector; }
  // The camera stepped by the drag: start adding up afresh.
  void TakeCameraDrag();

  // What a tap at pixel `screen` seen through `camera` selects: the
  // behaviour on the parent of the first collider the ray meets among the
  // layers taps see (tap-only shapes included), or none. The stage tools
  // ask it too, so what they measure is what the finger gets.
  static ObjectBase* TappedObjectAt(const engine::Camera& camera, const engine::Vector2& screen);

 protected:
  void Update() override;

 private:
  // The object whose collider the ray through `screen` hits first: the
  // behaviour on the collider's parent, or none.
  ObjectBase* FindTappedObject(const engine::Vector2& screen) const;

  engine::Ref<ObjectBase> m_object;
  engine::Vector3 m_prevTapPosition{0.f};
  engine::Vector3 m_flickVector{0.f};
  bool m_isUpdate = false;
  static constexpr float m_kObjectTapInterval = 0.3f;
  float m_objectTapTimer = 0.f;
  bool m_isCameraDrag = false;
  bool m_cameraDragTurned = false;
  engine::Vector3 m_cameraDragVector{0.f};
};

}  // namespace Veltrane
