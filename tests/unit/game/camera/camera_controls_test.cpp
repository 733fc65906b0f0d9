/*
 * Drives the camera's on-screen controls through whole frames: the zoom slider with its smoothing,
 * the pressed look of a button, and a button that turns the player camera. Slider tests set a raw
 * value, step the world and read the smoothed value or the camera length it leads to. Button tests
 * send pointer events to the backend and let frames run, then read the animator flag, the click
 * count or the camera's angles.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera_fixture.h"
#include "engine/render/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/camera/camera_button.h"
#include "game/camera/camera_distance_slider.h"

namespace {

using namespace camera_test;
using Veltrane::CameraButton;
using Veltrane::CameraDistanceSlider;

// The zoom slider and its smoothing, on one object.
struct Zoom {
  explicit Zoom(engine::Engine& e) {
    engine::GameObject* obj = e.CreateGameObject("Zoom");
    slider = obj->AddComponent<engine::ui::Slider>();
    smoothing = obj->AddComponent<CameraDistanceSlider>();
    smoothing->SetSlider(slider);
  }
  engine::ui::Slider* slider;
  CameraDistanceSlider* smoothing;
};

TEST(CameraDistanceSlider, FollowsAJumpAtFourUnitsPerSecondAndLandsExactly) {
  struct Case {
    float from, to;
    int framesToLand;  // at 60 fps, 1/15 of a unit per frame
  };
  // The frame counts are the distance times 15, rounded up: 1 to 0.25 covers 0.75, or 11.25 steps,
  // and lands on the twelfth. From 0.5 to 0.52 is less than one step, so it lands on the first.
  const Case cases[] = {{0.f, 1.f, 15}, {1.f, 0.25f, 12}, {0.5f, 0.52f, 1}, {0.f, 0.7f, 11}};
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.from) + "->" + std::to_string(c.to);
    testing_support::World world;
    Zoom zoom(world.engine);
    zoom.slider->SetValue(c.from);
    // Thirty frames are twice what the full range from 0 to 1 needs, so the smoothed value has
    // settled on the start before the jump.
    world.Step(30);
    ASSERT_EQ(zoom.smoothing->Value(), c.from) << label;

    zoom.slider->SetValue(c.to);
    float last = c.from;
    for (int i = 1; i < c.framesToLand; ++i) {
      world.Step();
      const float v = zoom.smoothing->Value();
      EXPECT_NEAR(std::abs(v - last), 4.f / 60.f, 1e-5f) << label << " frame " << i;
      EXPECT_NE(v, c.to) << label << " frame " << i;
      last = v;
    }
    world.Step();
    EXPECT_EQ(zoom.smoothing->Value(), c.to) << label;
    // Further frames must neither overshoot nor swing around the target.
    world.Step(5);
    EXPECT_EQ(zoom.smoothing->Value(), c.to) << label;
  }
}

TEST(CameraDistanceSlider, TheSmoothedValueZoomsThePlayerCameraOut) {
  CameraRig rig;
  Zoom zoom(rig.world.engine);
  rig.player->SetCameraDistanceSlider(zoom.smoothing);
  zoom.slider->SetValue(0.5f);
  rig.Begin(PlayerCamera::FAR, 0.f, 0.f);
  // Gliding out, not jumping.
  EXPECT_NEAR(rig.player->cameraView().length, 26.f + 10.f * 4.f / 60.f, 1e-4f);
  // Half the range takes eight frames at 1/15 each, so by now the value rests at 0.5 and adds 5 to
  // the class distance of 26.
  rig.world.Step(10);
  EXPECT_NEAR(rig.player->cameraView().length, 31.f, 1e-5f);
  EXPECT_NEAR(glm::length(rig.CameraPosition()), 31.f, 1e-4f);
  // The class distance itself is untouched by the zoom.
  EXPECT_EQ(rig.player->GetCameraDistance(), 26.f);

  // The zoom-out value scales the smoothed value directly, so a change shows on the next frame
  // without a glide: 26 + 4 * 0.5 = 28.
  rig.player->SetZoomOutValue(4.f);
  rig.world.Step();
  EXPECT_NEAR(rig.player->cameraView().length, 28.f, 1e-5f);
}

TEST(CameraDistanceSlider, WithoutItsSliderTheValueRests) {
  testing_support::World world;
  Zoom zoom(world.engine);
  zoom.slider->SetValue(1.f);
  // Three frames bring the value to about 0.2, still well short of 1. A value that had already
  // landed would stay put with or without the slider.
  world.Step(3);
  const float reached = zoom.smoothing->Value();
  ASSERT_GT(reached, 0.f);
  zoom.smoothing->SetSlider(nullptr);
  world.Step(10);
  EXPECT_EQ(zoom.smoothing->Value(), reached);
}

// A button in the middle of a 720 x 1280 screen with the pressed-look
// behaviour and an animation controller that has the "IsTapped" flag.
class CameraButtonTest : public ::testing::Test {
 protected:
  CameraButtonTest() {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(world.engine, "Canvas");
    engine::GameObject* obj = world.engine.CreateGameObject("LeftButton", &canvas->transform());
    auto* rect = obj->AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({300.f, 300.f});
    obj->AddComponent<engine::ui::Image>();
    button = obj->AddComponent<engine::ui::Button>();
    animator = obj->AddComponent<engine::Animator>();
    animator->AddState("Normal");
    animator->AddBool("IsTapped");
    pressedLook = obj->AddComponent<CameraButton>();
    pressedLook->SetAnimator(animator);
    button->onClick().AddListener([this] { ++clicks; });
    world.Step();
  }

  bool tapped() const { return animator->GetBool("IsTapped"); }

  // Declared before the world, so the capture is in place while the world is built and torn down.
  engine::LogCapture log;
  testing_support::World world;
  engine::ui::Button* button = nullptr;
  engine::Animator* animator = nullptr;
  CameraButton* pressedLook = nullptr;
  int clicks = 0;
};

TEST_F(CameraButtonTest, LooksPressedWhileHeldAndLetsGoOnRelease) {
  world.backend.Press(360.f, 640.f);
  world.Step();
  EXPECT_TRUE(tapped());
  world.Step(5);
  EXPECT_TRUE(tapped());
  world.backend.Release();
  world.Step();
  EXPECT_FALSE(tapped());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(CameraButtonTest, SlidingOffTheButtonLetsGoWithoutAClick) {
  world.backend.Press(360.f, 640.f);
  world.Step();
  ASSERT_TRUE(tapped());
  // Outside the 300-unit square around the middle, with the pointer still down.
  world.backend.Move(700.f, 100.f);
  world.Step();
  EXPECT_FALSE(tapped());
  world.backend.Release();
  world.Step();
  EXPECT_FALSE(tapped());
  EXPECT_EQ(clicks, 0);
}

TEST_F(CameraButtonTest, WithoutAnAnimatorOrOnceGoneItDoesNothing) {
  // The click comes from the button and not from the pressed look, so it must still be counted
  // without an animator.
  pressedLook->SetAnimator(nullptr);
  world.backend.Tap(360.f, 640.f);
  EXPECT_FALSE(tapped());
  EXPECT_EQ(clicks, 1);

  // The animator is put back first, so that only the missing component can explain a flag that
  // stays false.
  pressedLook->SetAnimator(animator);
  world.engine.Destroy(pressedLook);
  world.Step();
  world.backend.Press(360.f, 640.f);
  world.Step();
  EXPECT_FALSE(tapped());
  world.backend.Release();
  world.Step();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(CameraArrowButton, ATapTurnsTheViewOnTheFrameOfTheRelease) {
  CameraRig rig;
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas(rig.world.engine, "HUD");
  engine::GameObject* obj = rig.world.engine.CreateGameObject("RightButton", &canvas->transform());
  obj->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({200.f, 200.f});
  obj->AddComponent<engine::ui::Image>();
  auto* button = obj->AddComponent<engine::ui::Button>();
  // The listener holds a Ref that it can test before the call, where a raw pointer could not tell
  // that the manager had gone.
  const engine::Ref<CameraManager> mgr(rig.manager);
  button->onClick().AddListener([mgr] {
    if (mgr) mgr->OnRotateYawPositive();
  });
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  const Vector3 before = rig.CameraPosition();

  rig.world.backend.Press(360.f, 640.f);
  rig.world.Step(3);
  ExpectNearVec(rig.CameraPosition(), before, 0.f);  // the press alone turns nothing
  rig.world.backend.Release();
  rig.world.Step();
  EXPECT_GT(rig.player->degYaw(), 0.f);
  EXPECT_GT(glm::length(rig.CameraPosition() - before), 0.1f);
  // A turn takes 0.25 s, or 15 frames, so it has ended by now and the yaw is exactly one 30 degree
  // step.
  rig.world.Step(15);
  EXPECT_EQ(rig.player->degYaw(), 30.f);
  // The clip runs for five seconds and is still playing: one voice means one turn, and no refusal
  // sound.
  EXPECT_EQ(rig.PlayingSE(), std::vector<std::string>{"rotate"});
}

}  // namespace
