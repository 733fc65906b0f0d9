// Per-frame render paths must not allocate.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "support/alloc_counter.h"
#include "support/world.h"

using testing_support::AllocationCount;

namespace {

// These tests run engine hot paths between an AllocationCount and its Stop, and expect zero heap
// allocations. Setup such as templates, animator states and materials happens before the counter
// starts, so only the repeated work is measured. The first test proves the counter can report
// something other than zero, without which the zeros below would mean nothing.
TEST(RenderAllocations, TheCounterSeesAllocations) {
  AllocationCount count;
  auto p = std::make_unique<int>(3);
  EXPECT_EQ(count.Stop(), 1);
}

TEST(RenderAllocations, ParticleFramesReuseThePool) {
  testing_support::World w;
  auto* tpl = w.engine.CreateTemplate("sparks");
  auto* settings = &tpl->AddComponent<engine::ParticleSystem>()->settings();
  // At 120 per second and 0.4 s of life the rate alone keeps about 48 particles alive, so reaching
  // the cap of 64 takes the burst of 16 or the Emit calls on top.
  settings->maxParticles = 64;
  settings->rateOverTime = 120.f;
  settings->burstCount = 16;
  settings->duration = 0.5f;
  settings->startLifetime = 0.4f;
  settings->gravity = 3.f;
  settings->shape = engine::ParticleSystem::Shape::Sphere;
  auto* ps = w.engine.Instantiate(*tpl)->GetComponent<engine::ParticleSystem>();
  w.engine.Step(1.f / 60.f);

  AllocationCount count;
  int most = 0;
  for (int frame = 0; frame < 600; ++frame) {
    w.engine.Step(1.f / 60.f);
    most = std::max(most, ps->particleCount());
    if (frame % 100 == 0) ps->Emit(8);
  }
  const long allocations = count.Stop();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(most, 64) << "the pool filled and particles kept dying and being reborn";
}

TEST(RenderAllocations, PropertyAndParameterAccessByName) {
  engine::Material m(engine::ShaderDescription("s").AddColor("_Color", engine::Color::White()).AddFloat("_Glow", 1.f));
  testing_support::World w;
  auto* animator = w.engine.CreateGameObject("a")->AddComponent<engine::Animator>();
  animator->AddState("Idle");
  animator->AddState("Tap");
  animator->AddBool("IsOn");

  AllocationCount count;
  float sum = 0.f;
  for (int i = 0; i < 100; ++i) {
    m.SetColor("_Color", {0.f, 0.f, 0.f, static_cast<float>(i)});
    sum += m.GetColor("_Color").a + m.GetFloat("_Glow");
    // Setting a name the shader never declared must neither allocate nor create the property,
    // which the last check confirms.
    m.SetFloat("_NeverSeenBefore", 1.f);
    sum += static_cast<float>(m.HasProperty("_AlsoUnknown"));
    animator->CrossFade(i % 2 ? "Tap" : "Idle", 0.1f);
    animator->SetBool("IsOn", i % 2 == 0);
  }
  const long allocations = count.Stop();
  EXPECT_EQ(allocations, 0);
  // The alphas 0 to 99 add up to 4950, _Glow adds 1 in each of 100 rounds, and the unknown
  // property adds 0.
  EXPECT_FLOAT_EQ(sum, 4950.f + 100.f);
  EXPECT_FALSE(m.HasProperty("_NeverSeenBefore"));
}

}  // namespace
