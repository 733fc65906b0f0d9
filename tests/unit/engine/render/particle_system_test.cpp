/*
 * Runs particle emitters frame by frame in a small world and compares counts, ages and positions
 * with values worked out by hand. Most tests start from PointEmitter, change a few settings and
 * let MakeEmitter build the live emitter. Then they step the world, which both emits and moves
 * particles, or call Emit between steps to control the exact moment of birth. Particle positions
 * are kept in the simulation space, so ToWorld is needed before comparing them with world points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "support/world.h"

namespace {

using engine::ParticleSystem;
using engine::Vector3;

// One world step lasts this long, so n steps age a particle by n * kDt.
constexpr float kDt = 1.f / 60.f;

// Emitters are made the way scenes make them: settings on a template, then
// a copy that wakes with those settings.
ParticleSystem* MakeEmitter(testing_support::World& w, const ParticleSystem::Settings& s,
                            engine::Transform* parent = nullptr) {
  // The settings must be on the template before Instantiate, since the copy starts playing with
  // whatever they hold when it wakes.
  auto* tpl = w.engine.CreateTemplate("emitter");
  tpl->AddComponent<ParticleSystem>()->settings() = s;
  return w.engine.Instantiate(*tpl, parent)->GetComponent<ParticleSystem>();
}

// A silent emitter: no burst and no rate, so each test adds just the emission it checks. Lifetime
// and duration of 100 s outlast the tests that keep them, so no particle dies and no cycle
// restarts unasked. Particles leave along the emitter's forward axis at 2 units a second.
ParticleSystem::Settings PointEmitter() {
  ParticleSystem::Settings s;
  s.shape = ParticleSystem::Shape::Point;
  s.startSpeed = 2.f;
  s.startLifetime = 100.f;
  s.rateOverTime = 0.f;
  s.burstCount = 0;
  s.duration = 100.f;
  return s;
}

TEST(ParticleSystem, BurstThenRateEmissionAndParticlesFlyFromTheEmitter) {
  testing_support::World w;
  auto s = PointEmitter();
  s.burstCount = 4;
  s.rateOverTime = 30.f;  // one particle every second frame at 60 fps
  auto* ps = MakeEmitter(w, s);
  ps->transform().SetPosition({1.f, 0.f, 0.f});
  ps->transform().SetEulerAngles({0.f, 90.f, 0.f});  // forward is +x
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);

  w.Step();
  // At 30 a second each frame earns half a particle, so the first frame shows the burst alone. The
  // second completes one for 5, and after 60 frames it is 4 + 30 = 34.
  EXPECT_EQ(ps->particleCount(), 4);
  w.Step();
  EXPECT_EQ(ps->particleCount(), 5);
  w.Step(58);
  EXPECT_EQ(ps->particleCount(), 34);

  // The burst came on the first frame and has flown 59 frames since.
  int fromBurst = 0;
  for (const auto& p : ps->particles()) {
    // Particles are not aged in the frame that emits them, so after 60 steps the burst is 59
    // frames old. Those from the rate came later and are younger, so age tells them apart.
    if (std::abs(p.age - 59 * kDt) > 1e-4f) continue;
    ++fromBurst;
    const Vector3 world = ps->ToWorld(p.position);
    // The turned emitter sends them along +x from x = 1, to 1 + 2 * 59 / 60, about 2.97.
    EXPECT_NEAR(world.x, 1.f + 2.f * 59 * kDt, 1e-4f);
    EXPECT_NEAR(world.y, 0.f, 1e-5f);
    EXPECT_NEAR(world.z, 0.f, 1e-5f);
  }
  EXPECT_EQ(fromBurst, 4);
}

TEST(ParticleSystem, ParticlesDieAtTheirLifetimeAndAOneShotEmitterThenStops) {
  testing_support::World w;
  auto s = PointEmitter();
  s.burstCount = 3;
  s.startLifetime = 0.51f;
  s.looping = false;
  s.duration = 0.2f;
  auto* ps = MakeEmitter(w, s);

  w.Step(31);  // aged 30 frames = 0.5 s
  // Age is now 0.5 s, just short of 0.51, while emission ended after the 0.2 s duration. One more
  // frame makes it about 0.517 s.
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while particles are out";
  w.Step();  // 31 frames > 0.51 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, AnEndlessParticleStaysUntilClearedAndCanBeRecoloured) {
  testing_support::World w;
  auto s = PointEmitter();
  s.startLifetime = std::numeric_limits<float>::infinity();
  s.burstCount = 1;
  // The 600 steps last 10 s, or twenty cycles of 0.5 s, and each later burst finds the only slot
  // taken.
  s.maxParticles = 1;
  s.duration = 0.5f;
  auto* ps = MakeEmitter(w, s);
  w.Step(600);
  ASSERT_EQ(ps->particleCount(), 1) << "the pool is full, so later bursts add none";
  EXPECT_TRUE(ps->isPlaying());
  ps->SetParticleColor(engine::Color(0.2f, 0.4f, 0.6f, 0.8f));
  EXPECT_EQ(ps->particles()[0].color, engine::Color(0.2f, 0.4f, 0.6f, 0.8f));
  // Clear removes particles but does not stop the emitter. The 30 steps that follow span a full
  // cycle, so a burst falls among them.
  ps->Clear();
  w.Step(30);
  EXPECT_EQ(ps->particleCount(), 1) << "the next cycle's burst brings it back";
}

TEST(ParticleSystem, LoopingRepeatsTheBurstEveryCycle) {
  testing_support::World w;
  auto s = PointEmitter();
  s.burstCount = 2;
  s.duration = 0.5f;
  auto* ps = MakeEmitter(w, s);
  // A cycle is 30 frames. Looking after 15, 45 and 75 frames reads the count in mid-cycle, well
  // away from the frame on which a burst comes.
  w.Step(15);
  EXPECT_EQ(ps->particleCount(), 2);
  w.Step(30);
  EXPECT_EQ(ps->particleCount(), 4);
  w.Step(30);
  EXPECT_EQ(ps->particleCount(), 6);
}

TEST(ParticleSystem, PoolCapsTheParticleCount) {
  testing_support::World w;
  auto s = PointEmitter();
  s.maxParticles = 5;
  s.burstCount = 8;
  s.rateOverTime = 60.f;
  auto* ps = MakeEmitter(w, s);
  // The burst of 8 alone overfills the pool of 5, and neither the rate nor Emit may push past it.
  w.Step(10);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST(ParticleSystem, StopEndsEmissionClearRemovesAndEmitWorksWhileStopped) {
  testing_support::World w;
  auto s = PointEmitter();
  s.rateOverTime = 60.f;
  s.startLifetime = 0.5f;
  auto* ps = MakeEmitter(w, s);
  w.Step(10);
  EXPECT_EQ(ps->particleCount(), 10);

  ps->Stop();
  // Stop ends playing at once, even with particles still out, unlike a one-shot emitter, which
  // plays on until its last particle dies.
  EXPECT_FALSE(ps->isPlaying());
  w.Step(10);
  EXPECT_EQ(ps->particleCount(), 10) << "no new particles, the old ones fly on";
  // The lifetime of 0.5 s is 30 frames. After the first ten steps the oldest particle is still
  // alive, while after these thirty the youngest is 40 frames old.
  w.Step(30);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  w.Step(5);
  // Emitted between steps, these particles move in all five frames, to z = 2 * 5 / 60, about
  // 0.167.
  for (const auto& p : ps->particles()) EXPECT_NEAR(p.position.z, 2.f * 5 * kDt, 1e-5f);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  w.Step(2);
  EXPECT_EQ(ps->particleCount(), 2);
}

TEST(ParticleSystem, GravityPullsDownTheSimulationSpace) {
  testing_support::World w;
  auto s = PointEmitter();
  s.gravity = 9.f;
  s.simulationSpace = ParticleSystem::SimulationSpace::World;
  auto* ps = MakeEmitter(w, s);
  // Emitting by hand before the first step lets gravity act in all ten frames.
  ps->Emit(1);
  w.Step(10);
  ASSERT_EQ(ps->particleCount(), 1);
  const auto& p = ps->particles()[0];
  // Ten frames at 9 units per second squared give -1.5, while the forward speed keeps its 2.
  EXPECT_NEAR(p.velocity.y, -9.f * 10 * kDt, 1e-4f);
  EXPECT_NEAR(p.velocity.z, 2.f, 1e-6f);
  // Semi-implicit steps: y = -g dt^2 (1 + 2 + ... + 10).
  EXPECT_NEAR(p.position.y, -9.f * kDt * kDt * 55.f, 1e-4f);
}

TEST(ParticleSystem, EachShapeEmitsWithinItsVolumeAndDirections) {
  struct Case {
    ParticleSystem::Shape shape;
    const char* name;
  };
  const Case cases[] = {
      {ParticleSystem::Shape::Point, "point"},   {ParticleSystem::Shape::Cone, "cone"},
      {ParticleSystem::Shape::Sphere, "sphere"}, {ParticleSystem::Shape::Hemisphere, "hemisphere"},
      {ParticleSystem::Shape::Circle, "circle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::World w;
    auto s = PointEmitter();
    s.shape = c.shape;
    s.shapeRadius = 0.5f;
    s.shapeAngle = 25.f;
    s.maxParticles = 200;
    auto* ps = MakeEmitter(w, s);
    // This fills the pool exactly, so the limits below are tried on 200 particles for each shape.
    ps->Emit(200);
    ASSERT_EQ(ps->particleCount(), 200);
    for (const auto& p : ps->particles()) {
      EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
      EXPECT_LE(glm::length(p.position), 0.5f + 1e-5f);
      // The start speed is 2, so halving the velocity leaves a unit direction.
      const Vector3 dir = p.velocity / 2.f;
      switch (c.shape) {
        case ParticleSystem::Shape::Point:
          EXPECT_EQ(p.position, Vector3(0.f));
          EXPECT_NEAR(dir.z, 1.f, 1e-6f);
          break;
        case ParticleSystem::Shape::Cone:
          EXPECT_NEAR(p.position.z, 0.f, 1e-6f);
          // A direction within 25 degrees of forward has z of at least cos 25, about 0.906.
          EXPECT_GE(dir.z, std::cos(25.f * engine::Math::kDeg2Rad) - 1e-5f);
          break;
        case ParticleSystem::Shape::Sphere:
          break;
        case ParticleSystem::Shape::Hemisphere:
          EXPECT_GE(dir.z, 0.f);
          break;
        case ParticleSystem::Shape::Circle:
          EXPECT_NEAR(dir.z, 0.f, 1e-6f);
          EXPECT_NEAR(p.position.z, 0.f, 1e-6f);
          break;
      }
    }
    if (c.shape == ParticleSystem::Shape::Sphere) {
      // Spread over both halves, not bunched to one side.
      int up = 0;
      // The comparison adds 1 for each particle heading forward. An even spread gives about 100 of
      // 200, and the bounds leave wide room for chance.
      for (const auto& p : ps->particles()) up += p.velocity.z > 0.f;
      EXPECT_GT(up, 60);
      EXPECT_LT(up, 140);
    }
  }
}

TEST(ParticleSystem, RunsAreDeterministicPerSeedAndLeaveTheEngineRandomAlone) {
  auto run = [](uint32_t seed, float* engineDraw) {
    testing_support::World w;
    auto s = PointEmitter();
    s.shape = ParticleSystem::Shape::Sphere;
    s.rateOverTime = 30.f;
    s.randomSeed = seed;
    auto* ps = MakeEmitter(w, s);
    w.Step(30);
    *engineDraw = w.engine.random().value();
    std::vector<Vector3> out;
    for (const auto& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  float drawA = 0.f, drawB = 0.f, drawC = 0.f;
  const auto a = run(7, &drawA);
  const auto b = run(7, &drawB);
  const auto c = run(8, &drawC);
  // 30 a second over 30 frames, half a second, makes 15.
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  testing_support::World fresh;
  // This world has run no emitter, so an equal first draw shows that particles took no numbers
  // from the engine's generator.
  const float untouched = fresh.engine.random().value();
  EXPECT_EQ(drawA, untouched);
  EXPECT_EQ(drawC, untouched);
}

TEST(ParticleSystem, SimulationSpaceDecidesWhatParticlesFollow) {
  using Space = ParticleSystem::SimulationSpace;
  struct Case {
    Space space;
    const char* name;
    bool followsEmitter;
    bool followsCamera;
  };
  const Case cases[] = {
      {Space::Local, "local", true, true},
      {Space::World, "world", false, false},
      {Space::Custom, "camera space", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::World w;
    auto* camera = w.engine.CreateGameObject("camera");
    camera->transform().SetPosition({0.f, 0.f, -10.f});
    auto s = PointEmitter();
    // With no speed of their own, particles can only move because the space they live in moves.
    s.startSpeed = 0.f;
    s.simulationSpace = c.space;
    auto* ps = MakeEmitter(w, s, &camera->transform());
    // Ten ahead of a camera at z = -10 puts the emitter at the world origin, where the particle
    // must start whichever space is used.
    ps->transform().SetLocalPosition({0.f, 0.f, 10.f});
    ps->SetCustomSimulationSpace(&camera->transform());
    ps->Emit(1);
    const Vector3 start = ps->ToWorld(ps->particles()[0].position);
    EXPECT_NEAR(glm::length(start - Vector3(0.f)), 0.f, 1e-5f);

    // Move the emitter alone, then the camera carrying it.
    ps->transform().SetLocalPosition({3.f, 0.f, 10.f});
    w.Step();
    Vector3 now = ps->ToWorld(ps->particles()[0].position);
    // Only local particles go along with the emitter. Custom ones are tied to the camera, which
    // has not moved yet.
    EXPECT_NEAR(now.x, c.followsEmitter ? 3.f : 0.f, 1e-5f);
    camera->transform().SetPosition({0.f, 5.f, -10.f});
    w.Step();
    now = ps->ToWorld(ps->particles()[0].position);
    // The emitter is a child of the camera, so local particles rise with it as well, and only
    // world ones stay behind.
    EXPECT_NEAR(now.y, c.followsCamera ? 5.f : 0.f, 1e-5f);
  }
}

TEST(ParticleSystem, TemplateCopiesPointTheCustomSpaceAtTheirOwnParts) {
  testing_support::World w;
  auto* tpl = w.engine.CreateTemplate("effect");
  auto* space = w.engine.CreateTemplate("space", &tpl->transform());
  auto* ps = tpl->AddComponent<ParticleSystem>();
  ps->settings().simulationSpace = ParticleSystem::SimulationSpace::Custom;
  // The reference points inside the template's own hierarchy. Instantiate must turn it to the
  // matching child of the copy, or the copy's particles would follow the template.
  ps->SetCustomSimulationSpace(&space->transform());

  auto* copy = w.engine.Instantiate(*tpl);
  auto* copied = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(copied->customSimulationSpace(), nullptr);
  EXPECT_EQ(copied->customSimulationSpace(), copy->transform().GetChild(0));
}

}  // namespace
