// A one-sided mirror that turns beams striking its front at 45 degrees.
//
// The beam's trace asks the object on the parent of the collider it hit, so
// the reflecting collider is a direct child of the mirror, its face normal
// along the mirror's forward axis. Every other beam (another angle, from
// behind, or while the mirror's carrier moves) stops at the mirror.
//
// A mirror looks different on a carrier: Setup shows one of two marks of
// the template (children), the fixed one or the carried one, by whether a
// carrier has claimed the mirror before it was set up.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/play/object_base.h"

namespace Veltrane {

class Reflector : public ObjectBase {
  ENGINE_COMPONENT(Reflector)
 public:
  // The accepted band around 45 degrees, both ends included.
  static constexpr float kMinReflectAngle = 44.f;
  static constexpr float kMaxReflectAngle = 46.f;
  // A beam placed exactly on a bound comes out of the float arithmetic a few
  // millionths of a degree to either side; this keeps both ends included.
  static constexpr float kAngleTolerance = 0.001f;

  Reflector() = default;

  bool IsReflectEnabled() const { return m_canReflect; }

  // Template settings: the children shown on a mirror that stands on its
  // own and on one that a carrier moves; either may be missing.
  void SetFixedMark(engine::GameObject* mark) { m_fixedMark = mark; }
  void SetCarriedMark(engine::GameObject* mark) { m_carriedMark = mark; }
  engine::GameObject* FixedMark() const { return m_fixedMark.Get(); }
  engine::GameObject* CarriedMark() const { return m_carriedMark.Get(); }

  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;

  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  // Whether a beam travelling along the unit vector `rayDir` is turned.
  bool CanReflect(const engine::Vector3& rayDir) override;
  void OnStartDriveContainer() override;
  void OnEndDriveContainer() override;

 protected:
  void OnAwake() override;
  void OnUpdate() override {}

 private:
  bool m_canReflect = false;
  engine::Ref<engine::GameObject> m_fixedMark;
  engine::Ref<engine::GameObject> m_carriedMark;
};

}  // namespace Veltrane
