// The living backdrop of a scene. A glowing orb (a particle emitter) travels
// for ever along a closed route of points, always facing the world origin,
// and the sky and the orb change colour together: each pair of colours is
// held for a while, then blended toward the next pair of a shuffled order,
// which is reshuffled whenever it has been used up.
//
// On its first frame it replaces the scene's sky material with its own copy,
// so tinting it leaves the shared material alone, and from then on every
// colour it computes is written to the sky ("_Tint") and to the orb's
// material. The scene builder sets the pairs, the route and the materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace engine {
class ParticleSystem;
}

namespace Veltrane {

class BackgroundController : public engine::Behaviour {
  ENGINE_COMPONENT(BackgroundController)
 public:
  class ColorTable {
   public:
    engine::Color SkyColor{0.f, 0.f, 0.f, 1.f};
    engine::Color OrbColor{1.f, 1.f, 1.f, 1.f};
  };

  enum E_SEQUENCE : int32_t { _IDLE = 0, STAY = 1, CHANGE_COLOR = 2 };

  // The colour property of the orb's material the cycle writes unless the
  // scene names another one.
  static constexpr const char* kDefaultOrbColorProperty = "_MainColor";

  // Scene settings.
  void SetOrbMaterial(std::shared_ptr<engine::Material> material) { m_orbMaterial = std::move(material); }
  void SetColorTable(std::vector<ColorTable> table) { m_colorTable = std::move(table); }
  void SetStayTime(float seconds) { m_stayTime = seconds; }
  void SetChangeColorTime(float seconds) { m_changeColorTime = seconds; }
  void SetOrbParticle(engine::ParticleSystem* particle);
  void SetOrbRoutePoints(std::vector<engine::Vector3> points) { m_orbRoutePoints = std::move(points); }
  void SetOrbMoveTime(float seconds) { m_orbMoveTime = seconds; }
  // The orb material's colour property: the game's particle shader tints by
  // "_Color", so the scene names that one.
  void SetOrbColorProperty(const std::string& name);

  E_SEQUENCE sequence() const { return m_sequence; }
  const std::vector<ColorTable>& colorTable() const { return m_colorTable; }
  const ColorTable& currentColorTable() const { return m_currentColorTable; }
  const ColorTable& nextColorTable() const { return m_nextColorTable; }
  int colorTableIndex() const { return m_colorTableIndex; }
  float stayTimer() const { return m_stayTimer; }
  float changeColorTimer() const { return m_changeColorTimer; }
  int orbRoutePointIndex() const { return m_orbRoutePointIndex; }
  float orbTimer() const { return m_orbTimer; }
  const engine::Vector3& orbOriginPos() const { return m_orbOriginPos; }
  const engine::Vector3& orbTargetPos() const { return m_orbTargetPos; }
  // The sky material the controller tints (its own copy once started).
  const std::shared_ptr<engine::Material>& skyMaterial() const { return m_skyMaterial; }
  const std::shared_ptr<engine::Material>& orbMaterial() const { return m_orbMaterial; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShuffleColorTable();
  void UpdateSequence();
  void UpdateStay();
  void UpdateChangeColor();
  void ChangeSequence(E_SEQUENCE nextSequence);
  void ChangeStay();
  void ChangeChangeColor();
  void SetColor(const engine::Color& skyColor, const engine::Color& OrbColor);
  void StartOrb();
  void UpdateOrbParticle();
  void FaceOrigin();

  std::shared_ptr<engine::Material> m_orbMaterial;
  std::vector<ColorTable> m_colorTable;
  ColorTable m_currentColorTable;
  ColorTable m_nextColorTable;
  E_SEQUENCE m_sequence = _IDLE;
  int m_colorTableIndex = 0;
  float m_stayTimer = 0.f;
  float m_stayTime = 5.f;
  float m_changeColorTimer = 0.f;
  float m_changeColorTime = 2.f;
  engine::Ref<engine::ParticleSystem> m_orbParticle;
  std::vector<engine::Vector3> m_orbRoutePoints;
  float m_orbMoveTime = 0.f;
  float m_orbTimer = 0.f;
  engine::Vector3 m_orbTargetPos{0.f, 0.f, 0.f};
  engine::Vector3 m_orbOriginPos{0.f, 0.f, 0.f};
  int m_orbRoutePointIndex = 0;

  std::shared_ptr<engine::Material> m_skyMaterial;
  int m_skyColorId = engine::Material::PropertyToID("_Tint");
  int m_orbColorId = engine::Material::PropertyToID(kDefaultOrbColorProperty);
  // The orb is moved only once its route could be started.
  bool m_isOrbRunning = false;
  bool m_isOrbMaterialWarned = false;
};

}  // namespace Veltrane
