/*
 * Checks the animator's named states, its declared bool parameters and what a copy takes over from
 * a template. States and parameters have to be added before use; an unknown name changes nothing
 * and leaves a warning, which the tests count through a log capture. Time in a state advances as
 * the world steps.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "support/world.h"

namespace {

TEST(Animator, CrossFadeSwitchesToKnownStatesOnly) {
  testing_support::World w;
  auto* a = w.engine.CreateGameObject("model")->AddComponent<engine::Animator>();
  EXPECT_EQ(a->currentState(), "");
  a->AddState("Idle");
  a->AddState("Tap");
  EXPECT_EQ(a->currentState(), "Idle") << "the first state is the default";

  w.Step(6);
  // Six steps come to 0.1 s, or 1/60 s each; the tolerance allows for rounding in the sum.
  EXPECT_NEAR(a->stateTime(), 0.1f, 1e-5f);

  a->CrossFade("Tap", 0.25f);
  // The new state is current at once, without waiting out the 0.25 s fade, and its time restarts
  // at zero.
  EXPECT_EQ(a->currentState(), "Tap");
  EXPECT_FLOAT_EQ(a->transitionDuration(), 0.25f);
  EXPECT_FLOAT_EQ(a->stateTime(), 0.f);

  engine::LogCapture log;
  a->CrossFade("Missing", 0.5f);
  EXPECT_EQ(a->currentState(), "Tap");
  // The refused fade asked for 0.5 s; the duration staying at 0.25 shows that no part of it was
  // applied.
  EXPECT_FLOAT_EQ(a->transitionDuration(), 0.25f);
  EXPECT_EQ(log.Count("Warning - Animator::CrossFade() - State Missing is not found..."), 1);
}

TEST(Animator, BoolParametersMustBeDeclared) {
  testing_support::World w;
  auto* a = w.engine.CreateGameObject("model")->AddComponent<engine::Animator>();
  a->AddBool("IsOn");
  a->AddBool("IsLit", true);
  EXPECT_FALSE(a->GetBool("IsOn"));
  EXPECT_TRUE(a->GetBool("IsLit"));
  a->SetBool("IsOn", true);
  a->SetBool("IsLit", false);
  EXPECT_TRUE(a->GetBool("IsOn"));
  EXPECT_FALSE(a->GetBool("IsLit"));

  engine::LogCapture log;
  a->SetBool("Unknown", true);
  // Setting an unknown name does not declare it, and reading it gives false.
  EXPECT_FALSE(a->HasBool("Unknown"));
  EXPECT_FALSE(a->GetBool("Unknown"));
  EXPECT_EQ(log.Count("Warning - Animator::SetBool() - Parameter Unknown is not found..."), 1);
  EXPECT_EQ(log.Count("Warning - Animator::GetBool() - Parameter Unknown is not found..."), 1);
}

TEST(Animator, TemplateCopiesKeepStatesAndParameters) {
  testing_support::World w;
  auto* tpl = w.engine.CreateTemplate("model");
  auto* a = tpl->AddComponent<engine::Animator>();
  a->AddState("Idle");
  a->AddState("Open");
  a->AddBool("IsOpen");
  // Moves the template off its defaults, Idle and false, so the copy can be seen to take the
  // current values and not the initial ones.
  a->CrossFade("Open", 0.f);
  a->SetBool("IsOpen", true);

  auto* copy = w.engine.Instantiate(*tpl)->GetComponent<engine::Animator>();
  EXPECT_EQ(copy->currentState(), "Open");
  EXPECT_TRUE(copy->GetBool("IsOpen"));
  copy->CrossFade("Idle", 0.f);
  // State is held per copy: fading the copy leaves the template where it was.
  EXPECT_EQ(a->currentState(), "Open");
}

}  // namespace
