/*
 * Runs a camera manager in a headless world and checks where the scene camera stands, how much it
 * sees and which controller drives it. A typical test builds a rig and calls Begin, which hands
 * the stage parameters to the manager and steps one frame; it then sends requests and steps again,
 * because turning and placing happen in the frame steps. Expected positions come from
 * OrbitPosition, and expected views from tangents of half angles, since those are what scale with
 * the screen's shape. A probe object makes requests late in a frame to show when the camera is
 * placed.
 */
#include "game/camera/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/core/log.h"

namespace {

using namespace camera_test;
using Dir = CameraManager::E_TAP_DIR;

constexpr float kDeg2Rad = engine::Math::kDeg2Rad;
constexpr float kRad2Deg = engine::Math::kRad2Deg;

// Runs a hook during the per-frame update of the objects created after the
// manager.
class UpdateProbe : public engine::Behaviour {
  ENGINE_COMPONENT(UpdateProbe)
 public:
  // Called on each update while it is set; a test clears it after one frame so that the request is
  // not repeated.
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// The visible half-extents of the view (tangent of the half angle) across
// and up the screen.
struct HalfExtents {
  float across;
  float up;
};
// The angle is the vertical one in degrees, and the width follows from the screen's shape: 60
// degrees on 720 x 1280 gives about 0.577 up and 0.325 across.
HalfExtents Extents(float fov, int width, int height) {
  const float up = std::tan(fov * 0.5f * kDeg2Rad);
  return {up * static_cast<float>(width) / static_cast<float>(height), up};
}

TEST(CameraManagerSetup, TheFieldOfViewKeepsThe9By16WidthOnTallScreensAndTurnsItOnItsSideInLandscape) {
  // Half of the 60 degrees the rig gives its camera; the cases below are measured against these
  // two extents.
  const float up916 = std::tan(30.f * kDeg2Rad);
  const float across916 = 9.f / 16.f * up916;
  struct Case {
    int width, height;
    // Which extent the screen keeps from 9:16 portrait: its width, its
    // height (screens between 9:16 and square keep the configured view),
    // or in landscape the portrait view on its side.
    enum { kWidth, kConfigured, kSideways, kSidewaysHeight } keeps;
  };
  // In landscape the portrait extents swap: 1280 x 720 shows 0.577 across, so 0.325 up, which is
  // about 36 degrees. At 2560 x 1080 the same rule would leave less than 0.325 up, so the height
  // is held there and the width grows instead.
  const Case cases[] = {{1080, 2304, Case::kWidth},       {720, 1600, Case::kWidth},
                        {1440, 3200, Case::kWidth},       {720, 1280, Case::kConfigured},
                        {1080, 1920, Case::kConfigured},  {1536, 2048, Case::kConfigured},
                        {1000, 1000, Case::kConfigured},  {1280, 720, Case::kSideways},
                        {1920, 1080, Case::kSideways},    {1024, 768, Case::kSideways},
                        {2560, 1080, Case::kSidewaysHeight}};
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
    CameraRig rig(c.width, c.height);
    rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
    rig.world.Step(3);  // fitted once: the screen did not change
    const float fov = rig.camera->fieldOfView();
    const HalfExtents e = Extents(fov, c.width, c.height);
    switch (c.keeps) {
      case Case::kWidth:
        EXPECT_NEAR(e.across, across916, 1e-5f) << label;
        EXPECT_GT(fov, 60.f) << label;
        break;
      case Case::kConfigured:
        EXPECT_NEAR(fov, 60.f, 1e-4f) << label;
        break;
      case Case::kSideways:
        // Across: at most what portrait shows up the screen, exactly that on 16:9.
        EXPECT_NEAR(e.across, up916, 1e-5f) << label;
        EXPECT_LT(fov, 60.f) << label;
        break;
      case Case::kSidewaysHeight:
        // Wider than 16:9: up the screen, what portrait shows across it.
        EXPECT_NEAR(e.up, across916, 1e-5f) << label;
        break;
    }
  }
  CameraRig phone(1080, 2304);
  phone.world.Step();
  // 1080 x 2304 is 1.2 times as tall for its width as 9:16 (2.133 against 1.778), so the tangent
  // of the half angle has to grow by 1.2 to keep the width.
  EXPECT_NEAR(phone.camera->fieldOfView(), 2.f * std::atan(1.2f * std::tan(30.f * kDeg2Rad)) * kRad2Deg, 1e-4f);
  EXPECT_NEAR(phone.camera->fieldOfView(), 69.4f, 0.05f);
}

// A window turned from portrait to landscape and back refits from the
// configured view, not from the last fitted one.
TEST(CameraManagerSetup, TheFieldOfViewFollowsTheScreenWhenItChangesSize) {
  CameraRig rig(720, 1280);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  rig.world.Step();
  EXPECT_NEAR(rig.camera->fieldOfView(), 60.f, 1e-4f);
  const struct {
    int width, height;
  } sizes[] = {{1280, 720}, {1080, 2400}, {720, 1280}};
  for (const auto& s : sizes) {
    rig.world.engine.screen().width = s.width;
    rig.world.engine.screen().height = s.height;
    rig.world.Step();
    // The expected value starts from 60 for each size. A fit built on the previous result would
    // start from about 36 after the landscape step and miss the next size.
    EXPECT_NEAR(rig.camera->fieldOfView(), CameraManager::FieldOfViewFor(60.f, s.width, s.height), 1e-4f)
        << s.width << "x" << s.height;
  }
  EXPECT_NEAR(rig.camera->fieldOfView(), 60.f, 1e-4f);
}

TEST(CameraManagerSetup, NothingIsActiveOrPlacedBeforeTheFirstFrameThenThePlayerCameraAtOnce) {
  CameraRig rig;
  // A known place away from the stage pose, so that any move before the first frame would show.
  rig.camera->transform().SetPosition({5, 5, 5});
  Veltrane::SetupPlaerCameraParam param;
  param.distanceType = PlayerCamera::MIDDLE;
  param.rotate = {30.f, 45.f, 0.f};
  // Set-up fills in the controllers but makes none of them active; the first frame does that.
  rig.manager->SetupStageParam(param);
  EXPECT_EQ(rig.manager->activeCamera(), nullptr);
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::_NONE);
  ExpectNearVec(rig.CameraPosition(), {5, 5, 5}, 0.f);

  rig.world.Step();
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::PLAYER);
  EXPECT_EQ(rig.manager->activeCamera(), rig.player);
  // No interpolation from the default view: on the stage pose at once.
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(30.f, 45.f, 20.f), 1e-4f);
  // The clear camera was prepared: level at 30 degrees until the clear.
  ExpectNearVec(rig.manager->clearPerformanceCamera()->cameraView().rotateDeg, {30, 0, 0}, 0.f);
}

TEST(CameraManagerPlacement, TheCameraLooksAtTheOriginFromTheViewsLength) {
  struct Case {
    float pitch, yaw;
    PlayerCamera::CAMERA_DISTANCE_TYPE type;
  };
  const Case cases[] = {{0, 0, PlayerCamera::NEAR},     {30, 0, PlayerCamera::MIDDLE},
                        {-30, -90, PlayerCamera::FAR},  {60, 135, PlayerCamera::VERY_FAR},
                        {-60, 180, PlayerCamera::NEAR}, {45, -180, PlayerCamera::MIDDLE}};
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.pitch) + "/" + std::to_string(c.yaw);
    CameraRig rig;
    rig.Begin(c.type, c.pitch, c.yaw);
    // At pitch 30, yaw 0 and length 20, for example, the camera stands at (0, 10, -17.32): a
    // positive pitch raises it, and yaw 0 puts it on the negative z side.
    const Vector3 pos = rig.CameraPosition();
    ExpectNearVec(pos, OrbitPosition(c.pitch, c.yaw, rig.player->GetCameraDistance()), 1e-4f, label);
    EXPECT_NEAR(glm::length(pos), rig.player->GetCameraDistance(), 1e-4f) << label;
    // Looking at the origin means facing exactly against the camera's own position.
    ExpectNearVec(rig.camera->transform().forward(), -glm::normalize(pos), 1e-5f, label);
    // Upright: the camera's right axis stays level.
    EXPECT_NEAR(rig.camera->transform().right().y, 0.f, 1e-5f) << label;
  }
}

TEST(CameraManagerPlacement, TheCameraIsPlacedAfterEveryObjectsUpdate) {
  CameraRig rig;
  // With no turn time a step is complete within one frame, so the pose after that frame can be
  // compared exactly.
  rig.player->SetRotateTime(0.f);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  // Created after the manager, so its update runs after the manager's.
  auto* probe = rig.world.engine.CreateGameObject("late")->AddComponent<UpdateProbe>();
  rig.world.Step();
  // The request arrives when the manager's own update for this frame is already over. The turned
  // position after the same step shows that the camera is placed in a later phase; placed during
  // the update, it would lag one frame behind.
  probe->onUpdate = [&] { rig.manager->OnRotateYawPositive(); };
  rig.world.Step();
  probe->onUpdate = nullptr;
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(0.f, 30.f, 20.f), 1e-4f);

  // The clear view pitches to 30, keeps the yaw of 30 the player camera had reached, and stands at
  // 19 for the class distance of 20.
  probe->onUpdate = [&] { rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 0.f); };
  rig.world.Step();
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(30.f, 30.f, 19.f), 1e-4f);
}

TEST(CameraManagerSwitching, TheKindAlreadyActiveIsLeftAlone) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, -30.f, -90.f);
  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 1.f);
  // Halfway through the one-second blend the pitch is still moving from -30 to 30, so a restart
  // would change the values recorded next.
  rig.world.Step(30);
  const float timer = rig.manager->clearPerformanceCamera()->interpTimer();
  const Vector3 target = rig.manager->clearPerformanceCamera()->cameraView().rotateDeg;
  const Vector3 halfway = rig.manager->clearPerformanceCamera()->GetCurrentCameraView().rotateDeg;

  // Asked again with another start and time: no restart, no new target.
  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 5.f);
  EXPECT_EQ(rig.manager->clearPerformanceCamera()->interpTimer(), timer);
  EXPECT_EQ(rig.manager->clearPerformanceCamera()->interpTime(), 1.f);
  EXPECT_EQ(rig.manager->clearPerformanceCamera()->cameraView().rotateDeg, target);
  EXPECT_EQ(rig.manager->clearPerformanceCamera()->GetCurrentCameraView().rotateDeg, halfway);
  // These frames complete the second first asked for. With a restart over five seconds the view
  // would still be far from its target.
  rig.world.Step(30);
  ExpectNearVec(rig.manager->clearPerformanceCamera()->GetCurrentCameraView().rotateDeg, {30, -90, 0}, 1e-3f);

  // A kind with no controller changes nothing.
  rig.manager->ChangeCamera(Kind::_NONE, 0.f);
  EXPECT_EQ(rig.manager->currentCameraType(), Kind::CLEAR_PERFORMANCE);
  EXPECT_EQ(rig.manager->activeCamera(), rig.manager->clearPerformanceCamera());
  EXPECT_EQ(rig.log.Count("Warning - CameraManager::ChangeCamera() - Camera kind has no controller..."), 1);
}

TEST(CameraManagerSwitching, AnInactiveControllerKeepsItsLastViewForTheNextToStartFrom) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 60.f);
  rig.manager->ChangeCamera(Kind::CLEAR_PERFORMANCE, 1.f);
  // The player camera is no longer advanced: a step request is accepted
  // but nothing turns while the clear camera is active.
  rig.manager->OnRotateYawPositive();
  // 1.5 s is longer than the one-second blend, so the clear camera has reached its pitch of 30 by
  // the time the player camera takes over.
  rig.world.Step(90);
  EXPECT_EQ(rig.player->degYaw(), 60.f);
  EXPECT_EQ(rig.player->GetCurrentCameraView().rotateDeg.y, 60.f);

  rig.manager->ChangeCamera(Kind::PLAYER, 0.5f);
  rig.world.Step();
  // Eased from the clear camera's view (pitch 30) toward the player's.
  const float pitch = rig.player->GetCurrentCameraView().rotateDeg.x;
  // One frame into half a second, the ease in and out has covered 2 * (1/30)^2, about 0.002 of the
  // way, so the pitch is near 29.93. A jump to the player's view would give 0, and a blend that
  // had not begun exactly 30.
  EXPECT_GT(pitch, 25.f);
  EXPECT_LT(pitch, 30.f);
}

TEST(CameraManagerPlacement, WithoutASceneCameraItWarnsEveryFrameAndTheControllersStillRun) {
  CameraRig rig;
  rig.manager->SetCamera(nullptr);
  rig.player->SetRotateTime(0.f);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  rig.manager->OnRotateYawPositive();
  rig.world.Step(4);
  // One warning from the frame inside Begin and four from the steps above.
  EXPECT_EQ(rig.log.Count("Warning - CameraManager::SetCameraParam() - Camera is null..."), 5);
  EXPECT_EQ(rig.player->degYaw(), 30.f);
  EXPECT_EQ(rig.camera->fieldOfView(), 60.f);
}

TEST(CameraManagerControls, StepButtonsTurnAtOnceAndTheResetEasesBack) {
  struct Case {
    void (CameraManager::*op)();
    float yaw, pitch;
  };
  const Case cases[] = {
      {&CameraManager::OnRotateYawPositive, 30.f, 0.f},
      {&CameraManager::OnRotateYawNegative, -30.f, 0.f},
      {&CameraManager::OnRotatePitchPositive, 0.f, 30.f},
      {&CameraManager::OnRotatePitchNegative, 0.f, -30.f},
  };
  // Each case gets a rig of its own, so the angles start from zero.
  for (const Case& c : cases) {
    CameraRig rig;
    rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
    (rig.manager->*c.op)();
    // The turn counts as running from the call itself, before any frame has passed.
    EXPECT_TRUE(rig.player->IsUpdateRotate());
    // Longer than the 15 frames a turn takes, so the angle must be exactly on its step.
    rig.world.Step(20);
    EXPECT_EQ(rig.player->degYaw(), c.yaw);
    EXPECT_EQ(rig.player->degPitch(), c.pitch);

    rig.manager->OnTapResetCameraRotate();
    rig.world.Step(30);
    EXPECT_EQ(rig.player->degYaw(), 0.f);
    EXPECT_EQ(rig.player->degPitch(), 0.f);
  }
}

TEST(CameraManagerControls, DirectionButtonsTurnOnASecondTapWithinFourTenths) {
  using Tap = void (CameraManager::*)();
  const Tap up = &CameraManager::OnTapUpButton, bottom = &CameraManager::OnTapBottomButton,
            left = &CameraManager::OnTapLeftButton, right = &CameraManager::OnTapRightButton;
  struct Call {
    // Frames run before this tap, so 18 puts it 0.3 s after the one before and 30 puts it 0.5 s
    // after.
    int framesBefore;  // at 60 fps
    Tap tap;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
    float yaw, pitch;
    // The direction still waiting for its second tap, read straight after the last call.
    Dir pending;
  };
  // A second tap in the same direction within 24 frames turns the view and clears the pending
  // direction, while a late tap or another direction replaces it. So in three quick lefts the
  // first two make one turn and the third is pending again. Up lowers the pitch and bottom raises
  // it.
  const Case cases[] = {
      {"left twice 0.3 s apart", {{0, left}, {18, left}}, -30.f, 0.f, Dir::_NONE},
      {"right twice", {{0, right}, {6, right}}, 30.f, 0.f, Dir::_NONE},
      {"up twice", {{0, up}, {6, up}}, 0.f, -30.f, Dir::_NONE},
      {"bottom twice", {{0, bottom}, {6, bottom}}, 0.f, 30.f, Dir::_NONE},
      {"left twice 0.5 s apart", {{0, left}, {30, left}}, 0.f, 0.f, Dir::LEFT},
      // The late second tap is a new first one: a third 0.3 s later turns.
      {"left, late left, left", {{0, left}, {30, left}, {18, left}}, -30.f, 0.f, Dir::_NONE},
      {"up then bottom", {{0, up}, {12, bottom}}, 0.f, 0.f, Dir::BOTTOM},
      {"up, bottom, bottom", {{0, up}, {12, bottom}, {12, bottom}}, 0.f, 30.f, Dir::_NONE},
      {"three lefts", {{0, left}, {6, left}, {6, left}}, -30.f, 0.f, Dir::LEFT},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
    for (const Call& call : c.calls) {
      rig.world.Step(call.framesBefore);
      (rig.manager->*call.tap)();
    }
    EXPECT_EQ(rig.manager->tapDir(), c.pending) << c.name;
    rig.world.Step(20);
    EXPECT_EQ(rig.player->degYaw(), c.yaw) << c.name;
    EXPECT_EQ(rig.player->degPitch(), c.pitch) << c.name;
  }
}

TEST(CameraManagerControls, APendingDirectionExpiresFourTenthsAfterItsLastTap) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  rig.manager->OnTapLeftButton();
  // 23 and then 25 frames lie one on each side of the 24 that make 0.4 s, so rounding in the
  // summed frame times does not decide the result.
  rig.world.Step(23);
  EXPECT_EQ(rig.manager->tapDir(), Dir::LEFT);
  rig.world.Step(2);
  EXPECT_EQ(rig.manager->tapDir(), Dir::_NONE);
  rig.manager->OnTapLeftButton();  // a first tap again
  // Had the expired tap still counted, this one would have been the second and the yaw would have
  // reached -30 by now.
  rig.world.Step(20);
  EXPECT_EQ(rig.player->degYaw(), 0.f);
}

TEST(CameraManagerStage, StageParametersReachThePlayerAndSetTheClearDistance) {
  CameraRig rig;
  // Only the first two classes have a distance here, so FAR further down has no entry.
  rig.player->SetDistances({14.f, 20.f});
  Veltrane::SetupPlaerCameraParam param;
  param.distanceType = PlayerCamera::MIDDLE;
  param.rotate = {-30.f, 90.f, 0.f};
  rig.manager->SetupStageParam(param);
  // The angles are set by the call itself; no frame has been stepped in this test.
  EXPECT_EQ(rig.player->degYaw(), 90.f);
  EXPECT_EQ(rig.player->degPitch(), -30.f);
  EXPECT_NEAR(rig.manager->clearPerformanceCamera()->cameraView().length, 19.f, 1e-5f);

  // A class the list lacks: the fallback distance, warned about.
  param.distanceType = PlayerCamera::FAR;
  rig.manager->SetupStageParam(param);
  EXPECT_NEAR(rig.manager->clearPerformanceCamera()->cameraView().length, 9.5f, 1e-5f);
  // At least one, because the test does not fix how often a single set-up asks for the distance.
  EXPECT_GE(rig.log.Count("Warning - PlayerCamera::GetCameraDistance() - Camera Distance Index is out of range..."), 1);
}

TEST(CameraManagerStage, GetPositionIsTheManagersWorldPosition) {
  CameraRig rig;
  engine::GameObject* parent = rig.world.engine.CreateGameObject("rig");
  parent->transform().SetPosition({1, 2, 3});
  // The parent is neither turned nor scaled, so the local offset simply adds to its position: (1,
  // 2, 3) and (0, 0, 4) make (1, 2, 7).
  rig.manager->transform().SetParent(&parent->transform(), false);
  rig.manager->transform().SetLocalPosition({0, 0, 4});
  ExpectNearVec(rig.manager->GetPosition(), {1, 2, 7}, 1e-5f);
}

TEST(CameraManagerCopy, AnInstantiatedManagerOwnsCopiesOfItsControllersAndItsOwnCamera) {
  CameraRig rig;
  engine::GameObject* tpl = rig.world.engine.CreateTemplate("CameraRig");
  // The camera is a child of the template, so instantiating the template copies it along with the
  // manager.
  engine::GameObject* camObj = rig.world.engine.CreateTemplate("Camera", &tpl->transform());
  auto* tplCamera = camObj->AddComponent<engine::Camera>();
  auto* tplMgr = tpl->AddComponent<CameraManager>();
  tplMgr->SetCamera(tplCamera);
  // Distances unlike the rig's own, so the length of 22 at the end can only come from the tuning
  // copied with the controllers.
  tplMgr->playerCamera()->SetDistances({11.f, 22.f});
  tplMgr->playerCamera()->SetRotateTime(0.f);

  engine::GameObject* copy = rig.world.engine.Instantiate(*tpl);
  auto* mgr = copy->GetComponent<CameraManager>();
  ASSERT_NE(mgr, nullptr);
  ASSERT_NE(mgr->playerCamera(), tplMgr->playerCamera());
  // The copied manager must point at the copied child. If it kept the template's camera, it would
  // move that one and leave its own where it was.
  EXPECT_EQ(mgr->camera(), copy->transform().GetChild(0)->gameObject()->GetComponent<engine::Camera>());

  Veltrane::SetupPlaerCameraParam param;
  param.distanceType = PlayerCamera::MIDDLE;
  mgr->SetupStageParam(param);
  rig.world.Step();
  mgr->OnRotateYawPositive();
  rig.world.Step();
  EXPECT_EQ(mgr->activeCamera(), mgr->playerCamera());
  ExpectNearVec(mgr->camera()->transform().position(), OrbitPosition(0.f, 30.f, 22.f), 1e-4f);
  // The template's own controllers never moved.
  EXPECT_EQ(tplMgr->playerCamera()->degYaw(), 0.f);
  EXPECT_EQ(tplMgr->activeCamera(), nullptr);
}

}  // namespace
