// A particle emitter with a CPU simulation of its particles. Behaviours set
// its settings and call Play / Stop / Emit; the renderer backend draws the
// particles it holds. The simulation is deterministic: each emitter draws
// from its own seeded generator (never the engine's random source, so
// effects do not disturb the game's random sequence), and a run from Play
// with the same settings and frame times gives the same particles.
//
// The particles live in a fixed pool of settings().maxParticles entries,
// reserved when the emitter wakes; stepping and emitting never allocate.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace engine {

class ParticleSystem : public Behaviour {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  // Where new particles start and which way they fly, in the emitter's
  // space: Point fires along +z; Cone fires along +z from a disc of
  // shapeRadius, spread by shapeAngle degrees; Sphere / Hemisphere (z >= 0)
  // fire outward from inside a ball; Circle fires outward in the xy plane.
  enum class Shape { Point, Cone, Sphere, Hemisphere, Circle };
  // Which space particle positions are kept in: the emitter's own (they
  // move with it), the world's, or that of another transform (e.g. a
  // camera, so that particles follow it).
  enum class SimulationSpace { Local, World, Custom };

  struct Settings {
    float duration = 5.f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.f;  // seconds; infinity: until Clear, never fading
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::White();
    float gravity = 0.f;  // units/s^2 down the simulation space's -y
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float rateOverTime = 10.f;  // particles per second while emitting
    int burstCount = 0;         // particles at the start of every cycle
    Shape shape = Shape::Cone;
    float shapeAngle = 25.f;
    float shapeRadius = 1.f;
    std::string texture;  // sprite the renderer draws for each particle
    uint32_t randomSeed = 1;
  };

  struct Particle {
    Vector3 position{0.f};  // in the simulation space
    Vector3 velocity{0.f};
    float age = 0.f;
    float lifetime = 0.f;
    float size = 1.f;
    Color color;
  };

  Settings& settings() { return m_settings; }
  const Settings& settings() const { return m_settings; }

  const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

  Transform* customSimulationSpace() const { return m_customSpace.Get(); }
  void SetCustomSimulationSpace(Transform* space) { m_customSpace = space; }

  // Starts a cycle from its beginning (the burst comes on the first step)
  // and reseeds the generator; nothing when already playing.
  void Play();
  // Ends emission at once; particles already out live out their lifetime.
  void Stop();
  // Removes every particle.
  void Clear();
  // Emits `count` particles now, playing or not, as far as the pool allows.
  void Emit(int count);
  // Gives the particles out now this colour: a glow made of long-lived
  // particles follows its owner's colour without new ones.
  void SetParticleColor(const Color& color);
  // Advances the simulation by `dt` seconds (Update does this every frame).
  void Simulate(float dt);

  bool isPlaying() const { return m_playing; }
  bool isEmitting() const { return m_emitting; }
  // Seconds into the current cycle.
  float time() const { return m_time; }
  int particleCount() const { return static_cast<int>(m_particles.size()); }
  std::span<const Particle> particles() const { return m_particles; }
  // A particle position of the simulation space in world space.
  Vector3 ToWorld(const Vector3& position) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void EnsurePool();
  void EmitOne();
  float Next01();

  Settings m_settings;
  std::shared_ptr<Material> m_material;
  Ref<Transform> m_customSpace;
  std::vector<Particle> m_particles;
  bool m_playing = false;
  bool m_emitting = false;
  bool m_burstPending = false;
  float m_time = 0.f;
  float m_emitAccumulator = 0.f;
  uint32_t m_rng = 1;
};

}  // namespace engine
