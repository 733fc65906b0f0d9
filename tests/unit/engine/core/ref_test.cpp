/*
 * Covers four small core services: weak references, the seeded random source, the clock and
 * pointer input. Apart from the random test, each builds its own World and moves time on only
 * through Step, so frame counts and input edges are exact.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "support/world.h"

namespace {

TEST(Ref, ReadsNullOnceTargetIsReclaimed) {
  testing_support::World w;
  auto* o = w.engine.CreateGameObject("o");
  engine::Ref<engine::GameObject> r(o);
  // A reference to a component has to go null together with the object that owns it.
  engine::Ref<engine::Transform> rt(&o->transform());
  engine::Ref<engine::GameObject> copy = r;
  EXPECT_EQ(r.Get(), o);
  w.engine.Destroy(o);
  w.Step();
  EXPECT_EQ(r.Get(), nullptr);
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(rt.Get(), nullptr);
  EXPECT_TRUE(r == nullptr);
}

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirBounds) {
  engine::RandomSource a(7), b(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0.f, 1.f), b.Range(0.f, 1.f));
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.Range(0, 3);
    EXPECT_GE(v, 0);
    // The integer range leaves out its upper bound, while the float range below may return it.
    EXPECT_LT(v, 3);
    const float f = a.Range(-10.f, 10.f);
    EXPECT_GE(f, -10.f);
    EXPECT_LE(f, 10.f);
    sawMin |= v == 0;
  }
  EXPECT_TRUE(sawMin);
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Time, ClockAdvancesByTheFixedFrame) {
  testing_support::World w;
  w.Step(60);
  EXPECT_EQ(engine::Time::frameCount(), 60);
  EXPECT_NEAR(engine::Time::time(), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.f / 60.f);
  engine::Time::SetTargetFrameRate(60);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST(Input, PressHeldReleaseAcrossFrames) {
  testing_support::World w;
  auto& in = w.engine.input();
  w.backend.Press(10, 20);
  // A press shows as down at once, but counts as held only from the next frame.
  EXPECT_TRUE(in.pointerDown());
  EXPECT_FALSE(in.pointerHeld());
  w.Step();
  EXPECT_FALSE(in.pointerDown());
  EXPECT_TRUE(in.pointerHeld());
  w.backend.Move(15, 25);
  w.backend.Release();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), engine::Vector2(15, 25));
  w.Step();
  EXPECT_FALSE(in.pointerUp());

  // Press and release inside one frame: the frame sees the press, the next
  // one the release.
  w.backend.Press(1, 1);
  // The release is kept back for a frame, so code that polls once per frame does not miss a short
  // tap.
  w.backend.Release();
  EXPECT_TRUE(in.pointerDown());
  EXPECT_FALSE(in.pointerUp());
  w.Step();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerHeld());
}

}  // namespace
