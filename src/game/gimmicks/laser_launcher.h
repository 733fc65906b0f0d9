// Emits one beam of one colour and traces it every frame.
//
// Setup makes the beam's segments (children of the launch point) and one
// hit spark per segment from the templates of the launcher's colour. The
// first late update after creation switches IDLE -> LAUNCH; from then on
// every update pulses the glow of the body between the colour's two emissive
// colours and every late update retraces the chain with one ray cast per
// segment: a segment grown to the surface it hits tells that object of the
// hit, shows its spark and, at a mirror struck at 45 degrees, starts the
// next segment. A carrier switches the beam off while it moves.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/gimmicks/laser.h"
#include "game/play/object_base.h"

namespace engine {
struct RaycastHit;
class Collider;
class Material;
class Transform;
}  // namespace engine

namespace Veltrane {

struct EnergyBoxColorTable;

class LaserLauncher : public ObjectBase {
  ENGINE_COMPONENT(LaserLauncher)
 public:
  enum E_STATE : int32_t {
    IDLE = 0,
    LAUNCH = 1,
  };

  LaserLauncher() = default;

  Laser::LASER_TYPE LaserType() const { return m_laserType; }

  // Template settings.
  void SetLaunchPoint(engine::Transform* launchPoint);
  void SetLaserCount(int count) { m_laserCount = count; }
  void SetMaxLength(float length) { m_maxLength = length; }
  void SetLaserHitSparkOffsetLength(float length) { m_laserHitSparkOffsetLength = length; }
  void SetEmissiveSpeed(float speed) { m_emissiveSpeed = speed; }
  void SetEnergyBoxColorTable(std::shared_ptr<EnergyBoxColorTable> table) { m_energyBoxColorTable = std::move(table); }

  engine::Transform* LaunchPoint() const { return m_launchPointTransform.Get(); }
  int LaserCount() const { return m_laserCount; }
  float MaxLength() const { return m_maxLength; }
  float EmissiveSpeed() const { return m_emissiveSpeed; }
  E_STATE State() const { return m_state; }
  bool IsLaunchedLaser() const { return m_isLaunchedLaser; }
  const engine::Color& EmissiveColor() const { return m_emissiveColor; }
  // The segments in chain order, and their sparks in the same order.
  const std::vector<engine::Ref<Laser>>& Lasers() const { return m_lasers; }
  const std::vector<engine::Ref<engine::GameObject>>& LaserHitSparkObjects() const { return m_laserHitSparkObjects; }

  // Overrides of ObjectBase.
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;
  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  void OnStartDriveContainer() override;
  void OnEndDriveContainer() override;

  // Own operations.
  void SetupLaunchLaser();
  engine::GameObject* GetLaserTemplate(Laser::LASER_TYPE type);
  engine::GameObject* GetLaserHitSparkTemplate(Laser::LASER_TYPE type);
  void RemoveLaser();
  void RemoveLaserHitSpark();
  void UpdateEmissiveColor();
  engine::Color GetMaxEmissiveColor() const;
  engine::Color GetMinEmissiveColor() const;

  // The trace.
  void UpdateLaser();
  void LaserRayHit(const engine::Vector3& origin, const engine::Vector3& dir);
  bool IsRayHitReflector(const engine::Collider* collider, const engine::Vector3& rayForward) const;

  // One segment of the beam as it stands once every segment has grown to
  // the surface it hits.
  struct SteadySegment {
    engine::Vector3 origin{0.f};
    // The hit point, or the end of the launcher's maximum length on a miss.
    engine::Vector3 end{0.f};
    // The object the per-frame trace would tell of the hit; null on a miss
    // or when the collider belongs to no object.
    ObjectBase* hitObject = nullptr;
    // The next segment starts at `end`.
    bool reflected = false;
  };
  // Traces the whole chain at once, as the per-frame trace finds it when
  // nothing moves: the same ray cast per segment, reflection rule and
  // segment limit, but no segment grows, no spark shows and nothing is told
  // of a hit. For tools that judge a stage without running frames. `out`
  // is cleared and filled in chain order; it stays empty while the beam is
  // switched off.
  void TraceSteadyState(std::vector<SteadySegment>& out) const;

 protected:
  void OnAwake() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroyObject() override;

 private:
  void ChangeState(E_STATE state);
  // Hides every spark from `first` to the end of the list.
  void DeactivateSparksFrom(size_t first);
  // The per-segment step both traces share: the ray of one segment, ...
  bool CastSegment(const engine::Vector3& origin, const engine::Vector3& dir, engine::RaycastHit& hit) const;
  // ... the object told of its hit, ...
  static ObjectBase* HitObject(const engine::RaycastHit& hit);
  // ... and whether the surface turns the beam, with the new direction.
  bool ReflectAt(const engine::RaycastHit& hit, const engine::Vector3& dir, engine::Vector3& reflected) const;

  Laser::LASER_TYPE m_laserType = Laser::BLUE;
  engine::Ref<engine::GameObject> m_laserTemplate;
  engine::Ref<engine::GameObject> m_laserHitSparkTemplate;
  engine::Ref<engine::Transform> m_launchPointTransform;
  int m_laserCount = 1;
  float m_maxLength = 100.f;
  std::vector<engine::Ref<Laser>> m_lasers;
  std::vector<engine::Ref<engine::GameObject>> m_laserHitSparkObjects;
  int m_laserIndex = 0;
  float m_laserHitSparkOffsetLength = 0.0001f;
  bool m_isLaunchedLaser = false;
  // The body's own material instances; made when the launcher wakes.
  std::optional<std::vector<std::shared_ptr<engine::Material>>> m_materials;
  float m_emissiveSpeed = 4.f;
  std::shared_ptr<EnergyBoxColorTable> m_energyBoxColorTable;
  engine::Color m_emissiveColor = engine::Color::Black();
  static constexpr const char* m_kPropertyEmissiveColor = "_EmissiveColor";
  E_STATE m_state = IDLE;
};

}  // namespace Veltrane
