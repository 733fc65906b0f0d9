/*
 * Follows one pointer gesture from press through hold to release, running at most one of these
 * branches per frame. The press decides whether the gesture is a camera drag, the hold refreshes
 * the tapped object and adds up movement, and the release ends the tap and clears the gesture's
 * state. The camera's side calls TakeCameraDrag between frames, which also stops the drag from
 * picking up objects.
 */
#include "game/play/player_controller.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/play/object_base.h"

namespace Veltrane {

ObjectBase* PlayerController::HeldObject() const { return m_object.Get(); }

void PlayerController::TakeCameraDrag() {
  m_cameraDragVector = engine::Vector3(0.f);
  if (m_isCameraDrag) m_cameraDragTurned = true;
}

// Without a main camera nothing is hit, so a press then counts as a camera drag.
ObjectBase* PlayerController::FindTappedObject(const engine::Vector2& screen) const {
  const engine::Camera* cam = engine::Camera::main();
  return cam ? TappedObjectAt(*cam, screen) : nullptr;
}

ObjectBase* PlayerController::TappedObjectAt(const engine::Camera& camera, const engine::Vector2& screen) {
  const engine::Ray ray = camera.ScreenPointToRay(screen);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(),
                                engine::kTapRaycastLayers))
    return nullptr;
  // Colliders sit one level below the object's root; deeper parts of a
  // template are not searched.
  const engine::Transform* parent = hit.collider->transform().parent();
  return parent ? parent->gameObject()->GetComponent<ObjectBase>() : nullptr;
}

void PlayerController::Update() {
  if (!m_isUpdate) return;
  const engine::Vector2 p2 = engine::Input::pointerPosition();
  const engine::Vector3 pos(p2.x, p2.y, 0.f);

  if (engine::Input::GetPointerDown()) {
    m_objectTapTimer = 0.f;
    ObjectBase* obj = FindTappedObject(p2);
    if (obj) {
      m_object = obj;
      obj->OnTapEnter();
    }
    m_isCameraDrag = !obj;
    m_cameraDragTurned = false;
    m_cameraDragVector = engine::Vector3(0.f);
    m_prevTapPosition = pos;
    m_flickVector = engine::Vector3(0.f);
  } else if (engine::Input::GetPointer()) {
    // The object already held gets OnTapEnter on each held frame, but another one is taken only on
    // a frame where the timer has wrapped to 0. With frames of 0.125 s it runs 0.125, 0.25, then
    // 0.375, which wraps, so the third held frame may switch.
    m_objectTapTimer += engine::Time::deltaTime();
    if (m_objectTapTimer >= m_kObjectTapInterval) m_objectTapTimer = 0.f;
    // A drag that has turned the camera slides over objects without taking them.
    ObjectBase* obj = m_cameraDragTurned ? nullptr : FindTappedObject(p2);
    if (obj && (m_objectTapTimer <= 0.f || obj == m_object.Get())) {
      m_object = obj;
      obj->OnTapEnter();
    }
    // Movement since the last frame only: x going from 100 to 112 to 120 gives flicks of 12 and 8,
    // while the drag sum reaches 20 unless taken between.
    m_flickVector = pos - m_prevTapPosition;
    m_prevTapPosition = pos;
    if (m_isCameraDrag) m_cameraDragVector += m_flickVector;
  } else if (engine::Input::GetPointerUp()) {
    m_objectTapTimer = 0.f;
    if (ObjectBase* obj = m_object.Get()) {
      // Cleared before the call, so HeldObject already answers none while OnTapExit runs.
      m_object = nullptr;
      obj->OnTapExit();
    }
    m_flickVector = engine::Vector3(0.f);
    m_isCameraDrag = false;
    m_cameraDragTurned = false;
    m_cameraDragVector = engine::Vector3(0.f);
  }
}

}  // namespace Veltrane
