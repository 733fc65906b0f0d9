/*
 * Simulates an emitter's particles on the CPU. Update passes the frame time to Simulate, which
 * first ages and moves the particles already out, then emits new ones through Emit and EmitOne.
 * Ageing ignores the playing state, so Stop ends emission only. m_playing outlasts m_emitting
 * until the last particle has expired, and Play does nothing until then unless Stop is called. The
 * vector's reserved capacity is the pool.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
uint32_t SeedState(uint32_t seed) {
  // xorshift never leaves 0; any other seed is fine.
  return seed ? seed : 0x9E3779B9u;
}
}  // namespace

void ParticleSystem::Awake() {
  m_rng = SeedState(m_settings.randomSeed);
  EnsurePool();
  if (m_settings.playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::EnsurePool() {
  const size_t want = static_cast<size_t>(std::max(0, m_settings.maxParticles));
  // Only a larger maxParticles set after waking grows the pool, once.
  if (m_particles.capacity() < want) m_particles.reserve(want);
}

// One xorshift step; its top 24 bits over 2^24 fit a float exactly, so the result is in [0, 1) and
// never rounds up to 1.
float ParticleSystem::Next01() {
  m_rng ^= m_rng << 13;
  m_rng ^= m_rng >> 17;
  m_rng ^= m_rng << 5;
  return static_cast<float>(m_rng >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Play() {
  if (m_playing) return;
  EnsurePool();
  m_rng = SeedState(m_settings.randomSeed);
  m_playing = true;
  m_emitting = true;
  m_burstPending = true;
  m_time = 0.f;
  m_emitAccumulator = 0.f;
}

void ParticleSystem::Stop() {
  m_playing = false;
  m_emitting = false;
  m_burstPending = false;
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::SetParticleColor(const Color& color) {
  for (Particle& p : m_particles) p.color = color;
}

void ParticleSystem::Emit(int count) {
  EnsurePool();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Capacity keeps push_back from reallocating, while maxParticles makes a lowered limit count at
  // once: 1000 reserved with a new maximum of 200 gives 200.
  const size_t limit = std::min(m_particles.capacity(), static_cast<size_t>(std::max(0, m_settings.maxParticles)));
  if (m_particles.size() >= limit) return;

  Vector3 pos(0.f);
  Vector3 dir(0.f, 0.f, 1.f);
  const float radius = m_settings.shapeRadius;
  switch (m_settings.shape) {
    case Shape::Point:
      break;
    case Shape::Cone: {
      // Uniform over the disc; the farther from the axis, the wider the flight.
      const float r = std::sqrt(Next01());
      const float a = Next01() * 2.f * Math::kPi;
      const float x = r * std::cos(a), y = r * std::sin(a);
      // The clamp keeps the tangent finite. At 25 degrees spread is about 0.47, so a particle on
      // the rim leaves 25 degrees off the axis.
      const float spread = std::tan(std::clamp(m_settings.shapeAngle, 0.f, 89.f) * Math::kDeg2Rad);
      pos = Vector3(x, y, 0.f) * radius;
      dir = glm::normalize(Vector3(x * spread, y * spread, 1.f));
      break;
    }
    case Shape::Sphere:
    case Shape::Hemisphere: {
      const float z = 2.f * Next01() - 1.f;
      const float a = Next01() * 2.f * Math::kPi;
      const float s = std::sqrt(std::max(0.f, 1.f - z * z));
      dir = Vector3(s * std::cos(a), s * std::sin(a), m_settings.shape == Shape::Hemisphere ? std::abs(z) : z);
      // The cube root spreads starts evenly through the volume: a draw of 0.125 gives half the
      // radius, which encloses an eighth of the ball.
      pos = dir * (radius * std::cbrt(Next01()));
      break;
    }
    case Shape::Circle: {
      const float a = Next01() * 2.f * Math::kPi;
      dir = Vector3(std::cos(a), std::sin(a), 0.f);
      pos = dir * (radius * std::sqrt(Next01()));
      break;
    }
  }

  if (m_settings.simulationSpace != SimulationSpace::Local) {
    const Transform& t = transform();
    pos = t.TransformPoint(pos);
    dir = t.TransformDirection(dir);
    if (m_settings.simulationSpace == SimulationSpace::Custom) {
      if (const Transform* space = m_customSpace.Get()) {
        pos = space->InverseTransformPoint(pos);
        dir = space->InverseTransformDirection(dir);
      }
    }
  }

  Particle p;
  p.position = pos;
  p.velocity = dir * m_settings.startSpeed;
  p.lifetime = m_settings.startLifetime;
  p.size = m_settings.startSize;
  p.color = m_settings.startColor;
  m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Age and move what is out, dropping the expired (order is not kept).
  for (size_t i = 0; i < m_particles.size();) {
    Particle& p = m_particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is stepped on the next
      // pass, not skipped.
      p = m_particles.back();
      m_particles.pop_back();
      continue;
    }
    p.velocity.y -= m_settings.gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (m_emitting) {
    if (m_burstPending) {
      m_burstPending = false;
      Emit(m_settings.burstCount);
    }
    // The fraction carries over: at 30 per second and 0.05 s steps, 1.5 emits 1 and keeps 0.5,
    // then 2.0 emits 2. Particles refused by a full pool are not made up later.
    m_emitAccumulator += std::max(0.f, m_settings.rateOverTime) * dt;
    const int n = static_cast<int>(m_emitAccumulator);
    m_emitAccumulator -= static_cast<float>(n);
    Emit(n);

    m_time += dt;
    if (m_time >= m_settings.duration) {
      // With a duration of 0 fmod would give NaN, so emission ends after one step even when
      // looping. Otherwise the overshoot is kept: 5.02 of 5 becomes 0.02.
      if (m_settings.looping && m_settings.duration > 0.f) {
        m_time = std::fmod(m_time, m_settings.duration);
        m_burstPending = true;
      } else {
        m_emitting = false;
      }
    }
  }
  if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

// Has to mirror the conversion in EmitOne, where a Custom space without a transform leaves
// positions in world space.
Vector3 ParticleSystem::ToWorld(const Vector3& position) const {
  switch (m_settings.simulationSpace) {
    case SimulationSpace::Local:
      return transform().TransformPoint(position);
    case SimulationSpace::World:
      return position;
    case SimulationSpace::Custom:
      if (const Transform* space = m_customSpace.Get()) return space->TransformPoint(position);
      return position;
  }
  return position;
}

}  // namespace engine
