/*
 * Checks the two cameras that play by themselves: the one shown on clearing a stage and the one
 * that introduces it. Both are reached through the camera manager, whose ChangeCamera picks a
 * camera and the time taken to blend into it. A camera's own view holds where it is heading, while
 * its current view holds what is shown this frame, and the tests compare both with easing curves.
 * The introduction is run by a separate object that steps through a sequence and finally hands the
 * picture back to the player camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_fixture.h"
#include "engine/core/log.h"
#include "engine/ui/slider.h"
#include "game/camera/briefing_performance.h"
#include "game/camera/briefing_performance_camera.h"
#include "game/camera/camera_distance_slider.h"
#include "game/camera/clear_performance_camera.h"
#include "game/util/easing.h"

namespace {

using namespace camera_test;
using Veltrane::BriefingPerformance;
using Veltrane::BriefingPerformanceCamera;
using Veltrane::ClearPerformanceCamera;
using Veltrane::Utillity::Easing;

// The swing keeps the player's yaw of -90 and changes only pitch and length. From -30 to 30 the
// halfway pitch is 0, so a wrong start or end shows up in the middle as well.
TEST(ClearCamera, SwingsToPitch30AtThePlayersHeadingAndStaysThere) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, -30.f, -90.f);
  ClearPerformanceCamera* clear = rig.manager->clearPerformanceCamera();
  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 1.f);
  // The target view is complete as soon as the camera is changed; only the current view is eased
  // towards it.
  ExpectNearVec(clear->cameraView().rotateDeg, {30, -90, 0}, 0.f);

  rig.world.Step(30);
  // Half the time: angles and distance half way (QuadInOut).
  ExpectNearVec(clear->GetCurrentCameraView().rotateDeg, {0, -90, 0}, 1e-3f);
  // The length runs from the player's 20 to 19, which is 0.95 of it, so halfway it is 19.5.
  EXPECT_NEAR(clear->GetCurrentCameraView().length, 19.5f, 1e-4f);
  rig.world.Step(30);
  ExpectNearVec(clear->GetCurrentCameraView().rotateDeg, {30, -90, 0}, 1e-4f);
  EXPECT_NEAR(clear->GetCurrentCameraView().length, 19.f, 1e-4f);
  rig.world.Step(60);
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(30.f, -90.f, 19.f), 1e-4f);
}

// The zoom slider stretches the player's distance from 20 to 30. The clear camera must start from
// the 30 on screen but end at 0.95 x 20 = 19; had it taken the zoom along, it would end at 28.5.
TEST(ClearCamera, LengthIsTheClassDistanceWithoutTheZoom) {
  CameraRig rig;
  auto* slider = rig.world.engine.CreateGameObject("Zoom")->AddComponent<engine::ui::Slider>();
  auto* smoothing = slider->gameObject()->AddComponent<Veltrane::CameraDistanceSlider>();
  smoothing->SetSlider(slider);
  rig.player->SetCameraDistanceSlider(smoothing);
  slider->SetValue(1.f);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  // The zoom is smoothed, so it needs some frames to arrive at 30 before the swing starts.
  rig.world.Step(20);
  ASSERT_NEAR(rig.player->GetCurrentCameraView().length, 30.f, 1e-4f);

  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 1.f);
  // One frame in, the length has only just left 30. This bound catches a jump straight to the end
  // length.
  rig.world.Step(1);
  EXPECT_LT(rig.manager->clearPerformanceCamera()->GetCurrentCameraView().length, 30.f);
  EXPECT_GT(rig.manager->clearPerformanceCamera()->GetCurrentCameraView().length, 29.9f);
  rig.world.Step(59);
  EXPECT_NEAR(glm::length(rig.CameraPosition()), 19.f, 1e-4f);

  // The swing is over by now, so a new length shows on the next frame without easing: 0.95 x 40 =
  // 38.
  rig.manager->clearPerformanceCamera()->SetCameraLength(40.f);
  rig.world.Step();
  EXPECT_NEAR(glm::length(rig.CameraPosition()), 38.f, 1e-4f);
}

// The camera object is used again for each clear, so its progress has to start afresh. If it kept
// the finished state, the second swing would begin at pitch 30.
TEST(ClearCamera, ASecondClearEasesAgain) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, -30.f, 0.f);
  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 1.f);
  // Seventy frames are more than the 60 of the swing, so the first one has surely ended.
  rig.world.Step(70);
  rig.manager->ChangeCamera(Kind::PLAYER, 0.f);
  rig.world.Step();
  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 1.f);
  rig.world.Step();
  // One frame into the second swing: near the player's pitch, not at 30.
  EXPECT_LT(rig.manager->clearPerformanceCamera()->GetCurrentCameraView().rotateDeg.x, -29.f);
}

// The introduction as a scene would set it: 90 degrees of yaw away, twice
// as far, into the player pose over 2 s.
class BriefingTest : public ::testing::Test {
 protected:
  // The offsets are relative to the player's pose, not absolute. With a player at yaw 10 and
  // distance 20, the move starts at yaw 100 and length 2 x 20 = 40 and ends at yaw 10 and length
  // 20.
  BriefingTest() {
    briefing = rig.world.engine.CreateGameObject("Briefing")->AddComponent<BriefingPerformance>();
    briefing->SetCameraManager(rig.manager);
    briefing->SetOffsetRotateDeg({0.f, 90.f, 0.f});
    briefing->SetStartLengthRate(2.f);
    briefing->SetTargetLengthRate(1.f);
    briefing->SetPerformanceTime(2.f);
  }

  CameraRig rig;
  BriefingPerformance* briefing = nullptr;
};

// Setup alone does not start the move; SetPlayOnSetup has to be called first. Without it the
// sequence stays at its first value and the player camera is never replaced.
TEST_F(BriefingTest, AsTheStageSetUpCallsItTheIntroductionStaysIdle) {
  rig.Begin(PlayerCamera::MIDDLE, 30.f, 0.f);
  briefing->Setup();
  rig.world.Step(10);
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::_NONE);
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::PLAYER);
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(30.f, 0.f, 20.f), 1e-4f);
}

TEST_F(BriefingTest, TheMoveRunsFromTheOffsetPoseIntoThePlayerPoseAndHandsOver) {
  briefing->SetPlayOnSetup(true);
  rig.Begin(PlayerCamera::MIDDLE, 30.f, 10.f);
  briefing->Setup();
  BriefingPerformanceCamera* intro = rig.manager->briefingPerformanceCamera();
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::PERFORMANCE);
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::BRIEFING_PERFORMANCE);

  rig.world.Step();
  // The first frame shows the start pose: the view lags the move by a frame.
  ExpectNearVec(intro->GetCurrentCameraView().rotateDeg, {30, 100, 0}, 1e-5f);
  EXPECT_NEAR(intro->GetCurrentCameraView().length, 40.f, 1e-5f);
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(30.f, 100.f, 40.f), 1e-4f);
  // The camera's own view is already one frame along its curve while the shown view still holds
  // the start pose. The angles ease out, the length moves evenly.
  ExpectNearVec(intro->cameraView().rotateDeg, Easing::QuadOut(kDt, 2.f, Vector3(30, 100, 0), Vector3(30, 10, 0)),
                1e-4f);
  EXPECT_NEAR(intro->cameraView().length, Easing::Linear(kDt, 2.f, 40.f, 20.f), 1e-4f);

  // With the first frame this makes 60, or 1 s of 2. The length is then exactly between 40 and 20.
  rig.world.Step(59);
  EXPECT_NEAR(intro->cameraView().rotateDeg.y, Easing::QuadOut(1.f, 2.f, 100.f, 10.f), 1e-2f);
  EXPECT_NEAR(intro->cameraView().length, 30.f, 1e-3f);

  // About 60 frames are left. The limit of 70 makes a move that never ends fail here instead of
  // hanging.
  ASSERT_TRUE(rig.world.backend.StepUntil([&] { return intro->DonePeformance(); }, 70));
  EXPECT_NEAR(intro->timer(), 2.f, 1e-6f);
  ExpectNearVec(intro->cameraView().rotateDeg, {30, 10, 0}, 1e-4f);
  EXPECT_NEAR(intro->cameraView().length, 20.f, 1e-4f);
  // Being done is noticed by the sequence one frame later, so it has not moved on yet.
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::PERFORMANCE);

  // The next frame the player camera takes over, eased over 0.5 s.
  rig.world.Step();
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::INTERP_PLAYER_CAMERA);
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::PLAYER);
  EXPECT_FLOAT_EQ(rig.player->interpTime(), 0.5f);
  // The hand-over stage lasts a single frame. The sequence reaches its end while the 0.5 s blend
  // of the manager still has most of its 30 frames to go.
  rig.world.Step();
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::END);
  rig.world.Step(29);
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(30.f, 10.f, 20.f), 1e-3f);
  rig.world.Step(10);
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::END);
}

// With no manager to ask, each of the two camera changes logs its own warning once. The sequence
// still runs through to its end, so whatever waits for it is not held up.
TEST_F(BriefingTest, WithoutTheManagerItWarnsAndTheCameraStays) {
  briefing->SetCameraManager(nullptr);
  briefing->SetPlayOnSetup(true);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  briefing->Setup();
  EXPECT_EQ(rig.log.Count("Warning - BriefingPerformance::SetBriefingCamera() - CameraManager is null..."), 1);
  rig.world.Step(3);
  EXPECT_EQ(rig.log.Count("Warning - BriefingPerformance::SetPlayerCamera() - CameraManager is null..."), 1);
  EXPECT_EQ(briefing->sequence(), BriefingPerformance::END);
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::PLAYER);
}

TEST(BriefingCamera, AMoveOfNoDurationLandsOnTheTargetWithoutDividingByZero) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  BriefingPerformanceCamera* intro = rig.manager->briefingPerformanceCamera();
  // With a duration of 0 the move counts as done at once, before the camera has been shown. Its
  // view must be the target pose exactly, not the start pose or a NaN.
  intro->Setup({0, 90, 0}, {20, 0, 0}, 40.f, 20.f, 0.f);
  EXPECT_TRUE(intro->DonePeformance());
  rig.manager->ChangeCamera(Kind::BRIEFING_PERFORMANCE, 0.f);
  // Two frames, because the shown view lags the camera's own view by one.
  rig.world.Step(2);
  ExpectNearVec(intro->cameraView().rotateDeg, {20, 0, 0}, 0.f);
  EXPECT_EQ(intro->cameraView().length, 20.f);
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(20.f, 0.f, 20.f), 1e-4f);
}

}  // namespace
