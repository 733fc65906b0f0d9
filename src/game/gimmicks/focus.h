// A target that beams must light; it counts itself lit with the game manager.
//
// Launchers report their hits during their late update (OnHitLaser); the
// target collects them between two of its own late updates, so either
// order of the two in a frame works and a target goes dark one late update
// after its last hit. Each launcher that reaches it gets a record, in order
// of arrival; with several, the shown one changes every second. Every
// change of the shown launcher pulses the target's counter icon and plays
// the hit sound; passing from dark to lit also counts +1 and vibrates, and
// going dark counts -1.
//
// While lit, the target's glow also shines past its body: an emitter of
// soft sprites (a template setting) is switched on in the glow's colour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "game/gimmicks/laser.h"
#include "game/play/object_base.h"

namespace engine {
class Material;
}

namespace Veltrane {

class LaserLauncher;
struct EnergyBoxColorTable;

// One launcher whose beam reaches a target.
struct HitLaserLauncherInfo {
  engine::Ref<LaserLauncher> owner;
  // A hit from `owner` arrived since the target's last late update.
  bool isHit = false;
  // The record's identity: records are kept by value, and a record made
  // later never carries the id of an earlier one (0 is "no record").
  uint32_t id = 0;
};

class Focus : public ObjectBase {
  ENGINE_COMPONENT(Focus)
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  static constexpr float m_kHitLaserActiveInterval = 1.0f;

  Focus() = default;
  // A copy takes the template settings only: a copy of a lit target is not
  // lit, and has not been counted.
  Focus(const Focus& other);

  // Template settings.
  void SetEnergyBoxColorTable(std::shared_ptr<EnergyBoxColorTable> table) { m_energyBoxColorTable = std::move(table); }
  void SetEmissiveSpeed(float speed) { m_emissiveSpeed = speed; }
  void SetActiveColor(const engine::Color& c) { m_kActiveColor = c; }
  void SetInactiveColor(const engine::Color& c) { m_kInactiveColor = c; }
  void SetInactiveEmissiveColor(const engine::Color& c) { m_kInactiveEmissiveColor = c; }
  void SetLaserHitSE(Clip clip) { m_laserHitSE = std::move(clip); }
  // The halo emitter, on a child that the template keeps switched off.
  void SetHaloParticle(engine::ParticleSystem* halo) { m_haloParticle = halo; }
  engine::ParticleSystem* HaloParticle() const { return m_haloParticle.Get(); }

  bool IsHitLaserCount() const { return m_isHitLaserCount; }
  bool IsHitLaserEnabled() const { return m_isHitLaserEnabled; }
  int IconIndex() const { return m_iconIndex; }
  int HitLaserIndex() const { return m_hitLaserIndex; }
  float HitLaserActiveIntervalTimer() const { return m_hitLaserActiveIntervalTimer; }
  const engine::Color& EmissiveColor() const { return m_emissiveColor; }
  const std::vector<HitLaserLauncherInfo>& HitLaserLaunchers() const { return m_hitLaserLaunchers; }
  // The shown record, or null while the target is dark.
  const HitLaserLauncherInfo* ShownHitLaserLauncher() const;
  // The launcher of the shown record, or null while the target is dark.
  LaserLauncher* ShownLaserLauncher() const;

  // Overrides of ObjectBase.
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;
  void OnTapEnter() override;
  void OnTapStay(const engine::Vector3& moveVector) override;
  void OnHitLaser(ObjectBase* obj) override;
  void OnStartDriveContainer() override;
  void OnEndDriveContainer() override;

  // Own operations.
  void AddHitLaserLauncher(LaserLauncher* laserLauncher);
  void RemoveHitLaserLauncher();
  void UpdateHitLaserLauncher();
  void UpdateHitCount();
  void UpdateEmissiveColor();
  engine::Color GetMaxEmissiveColor() const;
  engine::Color GetMinEmissiveColor() const;
  engine::Color GetMaxDefaultEmissiveColor() const;
  engine::Color GetMinDefaultEmissiveColor() const;
  void PlayLaserHitSE(float volume);

 protected:
  void OnAwake() override;
  void OnLateUpdate() override;

 private:
  int IndexOfRecord(uint32_t id) const;
  void SetShown(int index);
  void SetBodyColor(const engine::Color& color);
  // Shows the halo in the glow's colour, or hides it.
  void UpdateHalo(bool lit);

  bool m_isHitLaserCount = false;
  std::shared_ptr<engine::Material> m_material;
  std::shared_ptr<EnergyBoxColorTable> m_energyBoxColorTable;
  engine::Color m_emissiveColor = engine::Color::Black();
  static constexpr const char* m_kPropertyColor = "_BaseColor";
  static constexpr const char* m_kPropertyEmissiveColor = "_EmissiveColor";
  float m_emissiveSpeed = 1.f;
  bool m_useLaserEmissiveColor = false;
  engine::Color m_kActiveColor = engine::Color::White();
  engine::Color m_kInactiveColor = engine::Color::Black();
  engine::Color m_kInactiveEmissiveColor = engine::Color::Black();
  int m_iconIndex = -1;
  Clip m_laserHitSE;
  std::vector<HitLaserLauncherInfo> m_hitLaserLaunchers;
  int m_hitLaserIndex = 0;
  // Ids of the shown record and of the one shown at the end of the
  // previous late update; 0 for none.
  uint32_t m_hitLaserLauncher = 0;
  uint32_t m_prevHitLaserLauncher = 0;
  bool m_isHitLaserEnabled = false;
  float m_hitLaserActiveIntervalTimer = 0.f;
  uint32_t m_nextRecordId = 1;
  engine::Ref<engine::ParticleSystem> m_haloParticle;
};

}  // namespace Veltrane
