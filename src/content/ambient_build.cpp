#include "content/ambient_build.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/shaders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/ambient/background_controller.h"
#include "game/ambient/stage_wire.h"
#include "game/ambient/stage_wire_manager.h"

namespace content {

namespace {

using engine::Color;
using Veltrane::BackgroundController;

// Dark skies, so the glowing bodies and beams stand out on every one of
// them, each with a light orb colour that reads against it.
std::vector<BackgroundController::ColorTable> Palette(const Color& skyTint) {
  return {
      {skyTint, Color(0.55f, 0.8f, 1.f, 1.f)},
      {Color(0.22f, 0.14f, 0.36f, 1.f), Color(1.f, 0.62f, 0.9f, 1.f)},
      {Color(0.09f, 0.25f, 0.3f, 1.f), Color(0.6f, 1.f, 0.82f, 1.f)},
      {Color(0.27f, 0.15f, 0.2f, 1.f), Color(1.f, 0.8f, 0.5f, 1.f)},
      {Color(0.11f, 0.15f, 0.3f, 1.f), Color(0.82f, 0.86f, 1.f, 1.f)},
  };
}

// Eight points round the stage on a gently tilted, wavy ring.
std::vector<engine::Vector3> OrbRoute() {
  std::vector<engine::Vector3> points;
  constexpr int kPoints = 8;
  for (int i = 0; i < kPoints; ++i) {
    const float a = static_cast<float>(i) * 2.f * engine::Math::kPi / kPoints;
    points.emplace_back(kOrbRouteRadius * std::cos(a), 9.f * std::sin(2.f * a) + 6.f, kOrbRouteRadius * std::sin(a));
  }
  return points;
}

engine::ParticleSystem* Orb(engine::Engine& e, std::shared_ptr<engine::Material> material) {
  engine::GameObject* go = e.CreateGameObject("BackgroundOrb");
  // Settings first: the emitter reserves its pool when it wakes.
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings();
  s.looping = true;
  s.playOnAwake = true;
  s.duration = 2.f;
  // Each sprite is large and additive, so the trail is a score of them
  // overlapping, not dozens: the pixels they cover are what a frame pays for.
  s.rateOverTime = 10.f;
  s.startLifetime = 1.8f;
  s.startSpeed = 0.8f;
  s.startSize = 10.f;
  s.startColor = Color(1.f, 1.f, 1.f, 0.9f);
  s.maxParticles = 20;
  s.shape = engine::ParticleSystem::Shape::Sphere;
  s.shapeRadius = 1.2f;
  // The glow trails behind the moving orb instead of travelling with it.
  s.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  s.randomSeed = 7;
  ps->SetSharedMaterial(std::move(material));
  go->SetActive(true);
  return ps;
}

// The ambient wires' look: thin, dim and greyed, a hue between the beams'
// green and blue at a fraction of their brightness.
constexpr float kWireWidth = 0.05f;
constexpr Color kWireColor{0.34f, 0.46f, 0.46f, 0.5f};

// The wire template, made once per engine like the object templates.
class AmbientAssets : public engine::Subsystem {
 public:
  engine::GameObject* WireTemplate(engine::Engine& e) {
    if (m_wireTemplate) return m_wireTemplate;
    engine::GameObject* tpl = e.CreateTemplate("StageWire");
    auto* line = tpl->AddComponent<engine::LineRenderer>();
    line->SetPositionCount(2);
    line->SetWidth(kWireWidth, kWireWidth);
    // Backdrop, not light: a dim, greyed teal that no beam colour comes
    // near, drawn behind every object.
    auto material = std::make_shared<engine::Material>(Shaders::Wire());
    material->SetColor("_Color", kWireColor);
    line->SetSharedMaterial(std::move(material));
    tpl->AddComponent<Veltrane::StageWire>();
    m_wireTemplate = tpl;
    return tpl;
  }

 private:
  engine::GameObject* m_wireTemplate = nullptr;
};

}  // namespace

AmbientParts BuildAmbient(engine::Engine& e, const Color& skyTint, bool withWires) {
  AmbientParts parts;
  // The orb's own material: the cycle tints it, and nothing else shares it.
  auto orbMaterial = std::make_shared<engine::Material>(Shaders::Particle());
  engine::ParticleSystem* orb = Orb(e, orbMaterial);

  auto* background = e.CreateGameObject("BackgroundController")->AddComponent<BackgroundController>();
  background->SetColorTable(Palette(skyTint));
  background->SetOrbMaterial(orbMaterial);
  // The game's particle shader tints by "_Color".
  background->SetOrbColorProperty("_Color");
  background->SetOrbParticle(orb);
  background->SetOrbRoutePoints(OrbRoute());
  background->SetOrbMoveTime(kOrbMoveTime);
  parts.background = background;

  if (withWires) {
    auto* wires = e.CreateGameObject("StageWireManager")->AddComponent<Veltrane::StageWireManager>();
    wires->SetWireTemplate(e.Get<AmbientAssets>().WireTemplate(e));
    parts.wires = wires;
  }
  return parts;
}

}  // namespace content
