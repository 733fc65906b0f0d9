/*
 * Drives a player camera through a rig and checks the angles, distance, position and sounds that
 * come out. A typical test sets its times, calls Begin with a distance class, pitch and yaw, asks
 * for a turn, steps the world by frames of 1/60 s, and compares the result with an easing curve or
 * an orbit position. A request only starts a turn; the angles move when the world steps, so each
 * check depends on how many frames have passed. The later tests reach the same turns through a
 * pressed and moved pointer, with reversal settings taken from the user data.
 */
#include "game/camera/player_camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/core/log.h"
#include "game/play/player_controller.h"
#include "game/save/user_data_manager.h"
#include "game/util/easing.h"
#include "unit/game/save/save_fixture.h"

namespace {

using namespace camera_test;
using Veltrane::PlayerCameraTypes;
using Veltrane::Utillity::Easing;

using Strings = std::vector<std::string>;

// Each step, as the controls ask for it.
enum class Step { YawPlus, YawMinus, PitchPlus, PitchMinus };

// Turns a step held as data into a call, so one table of cases can mix directions and axes. A
// request alone moves nothing; the caller must step the world afterwards.
void Request(PlayerCamera* p, Step s) {
  switch (s) {
    case Step::YawPlus:
      p->OnRotateYawPositive();
      break;
    case Step::YawMinus:
      p->OnRotateYawNagative();
      break;
    case Step::PitchPlus:
      p->OnRotatePitchPositive();
      break;
    case Step::PitchMinus:
      p->OnRotatePitchNegative();
      break;
  }
}

// Frames until a turn of `seconds` has ended (one more when it is not a
// whole number of frames).
int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.f - 1e-3f)) + 1; }

// With a turn time of zero each request is finished after one frame, so the vectors hold settled
// pitches and not points along a curve.
TEST(PlayerCameraSteps, FromLevelTheReachablePitchesAreMinus60To60) {
  CameraRig rig;
  rig.player->SetRotateTime(0.f);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  std::vector<float> up, down;
  // Three requests from level give 30, 60 and 60 again: the third would need 90 and is refused,
  // which leaves the pitch where it was.
  for (int i = 0; i < 3; ++i) {
    rig.player->OnRotatePitchPositive();
    rig.world.Step();
    up.push_back(rig.player->degPitch());
  }
  // This run goes on from the 60 left by the first loop, so it takes four steps to reach -60 (30,
  // 0, -30, -60) and the fifth is the refused one.
  for (int i = 0; i < 5; ++i) {
    rig.player->OnRotatePitchNegative();
    rig.world.Step();
    down.push_back(rig.player->degPitch());
  }
  EXPECT_EQ(up, (std::vector<float>{30, 60, 60}));
  EXPECT_EQ(down, (std::vector<float>{30, 0, -30, -60, -60}));
}

// The stage's parameters must act at once, before any frame runs: the angles, the view and the
// pose that a later reset returns to are all read straight after SetupParam.
TEST(PlayerCameraSetup, StageParametersSetAnglesDistanceAndTheResetPose) {
  CameraRig rig;
  Veltrane::SetupPlaerCameraParam param;
  param.distanceType = PlayerCamera::FAR;
  param.rotate = {20.f, 250.f, 77.f};  // yaw used unwrapped; z ignored
  rig.player->SetupParam(param);
  EXPECT_EQ(rig.player->cameraDistanceType(), PlayerCamera::FAR);
  EXPECT_EQ(rig.player->degPitch(), 20.f);
  EXPECT_EQ(rig.player->degYaw(), 250.f);
  // A tolerance of zero asks for exact values. The 77 given as z must come out as 0, and 250 must
  // not be wrapped to -110.
  ExpectNearVec(rig.player->cameraView().rotateDeg, {20, 250, 0}, 0.f);
  EXPECT_EQ(rig.player->cameraView().length, 26.f);
  EXPECT_EQ(rig.player->initialRotate(), engine::Vector2(20.f, 250.f));

  // The view is ready after the set-up, but the camera object is checked only once a frame has
  // passed.
  rig.world.Step();
  ExpectNearVec(rig.CameraPosition(), OrbitPosition(20.f, 250.f, 26.f), 1e-4f);
}

// The distance class is an index into the list. An index outside it, on either side, gives 10 and
// one warning: VERY_FAR is entry 3, so a list of three entries has none for it, and the cast -1
// covers the negative side.
TEST(PlayerCameraDistance, EachClassReadsItsEntryAndAClassPastTheListFallsBackTo10) {
  struct Case {
    std::vector<float> list;
    PlayerCamera::CAMERA_DISTANCE_TYPE type;
    float expect;
    bool warns;
  };
  const Case cases[] = {
      {{14, 20, 26, 32}, PlayerCamera::NEAR, 14.f, false},
      {{14, 20, 26, 32}, PlayerCamera::MIDDLE, 20.f, false},
      {{14, 20, 26, 32}, PlayerCamera::FAR, 26.f, false},
      {{14, 20, 26, 32}, PlayerCamera::VERY_FAR, 32.f, false},
      {{14, 20, 26}, PlayerCamera::VERY_FAR, 10.f, true},
      {{}, PlayerCamera::NEAR, 10.f, true},
      {{14, 20}, static_cast<PlayerCamera::CAMERA_DISTANCE_TYPE>(-1), 10.f, true},
  };
  testing_support::World world;
  for (const Case& c : cases) {
    engine::LogCapture log;
    PlayerCamera cam;
    cam.SetDistances(c.list);
    Veltrane::SetupPlaerCameraParam param;
    param.distanceType = c.type;
    cam.SetupParam(param);
    // Emptying the log here makes the count below cover the one direct call to GetCameraDistance,
    // whatever SetupParam logged on its way.
    log.Clear();
    EXPECT_EQ(cam.GetCameraDistance(), c.expect) << static_cast<int>(c.type) << " of " << c.list.size();
    EXPECT_EQ(log.Count("Warning - PlayerCamera::GetCameraDistance() - Camera Distance Index is out of range..."),
              c.warns ? 1 : 0);
  }
}

// Yaw is kept between -180 and 180. A step that would leave the range first moves its origin to
// the other name of the same heading: 180 plus 30 runs from -180 to -150. Easing from 180 to -150
// instead would swing the camera 330 degrees the wrong way round.
TEST(PlayerCameraSteps, YawStepsWrapAtHalfTurnWithoutAJump) {
  struct Case {
    float startYaw;
    Step step;
    float origin;  // where the eased turn runs from
    float target;
  };
  const Case cases[] = {
      {150.f, Step::YawPlus, 150.f, 180.f},    // 180 itself stays
      {180.f, Step::YawPlus, -180.f, -150.f},  // the same arc, wrapped
      {-150.f, Step::YawMinus, -150.f, -180.f}, {-180.f, Step::YawMinus, 180.f, 150.f},
      {0.f, Step::YawMinus, 0.f, -30.f},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.startYaw);
    CameraRig rig;
    rig.Begin(PlayerCamera::MIDDLE, 10.f, c.startYaw);
    // Taken before the request, so the distance check after the first frame can tell a smooth
    // start from a jump. The angle alone could not, since -180 and 180 are the same place.
    const Vector3 before = rig.CameraPosition();
    Request(rig.player, c.step);
    rig.world.Step();
    // The expected value is the curve one frame in, run from the wrapped origin. It fails if the
    // turn starts from the unwrapped angle, even when the end angle is right.
    EXPECT_NEAR(rig.player->degYaw(), Easing::QuadOut(kDt, CameraRig::kTurnTime, c.origin, c.target), 1e-3f) << label;
    // One frame of a 30 degree turn moves the camera only a little.
    EXPECT_LT(glm::length(rig.CameraPosition() - before), 2.f) << label;
    // One frame has already run, so this goes safely past the end of the turn. The yaw is then
    // compared exactly, because a finished turn must land on its target and not on the last eased
    // value.
    rig.world.Step(FramesFor(CameraRig::kTurnTime));
    EXPECT_FALSE(rig.player->IsUpdateRotate()) << label;
    EXPECT_EQ(rig.player->degYaw(), c.target) << label;
    EXPECT_EQ(rig.player->degPitch(), 10.f) << label;
    ExpectNearVec(rig.CameraPosition(), rig.ExpectedPlayerPosition(), 1e-3f, label);
    // The sound is asked for once per accepted turn, not once per frame, so the list still holds a
    // single entry after the whole turn.
    EXPECT_EQ(rig.PlayingSE(), Strings{"rotate"}) << label;
  }
}

// A pitch step is judged by where it would end. From 50 a step up would end at 80, so it is
// refused whole and the pitch stays at 50; it is not cut short at the limit.
TEST(PlayerCameraSteps, PitchStopsShortOfItsLimitsWithTheRefusalSound) {
  struct Case {
    float startPitch;
    Step step;
    bool accepted;
    float endPitch;
  };
  const Case cases[] = {
      {30.f, Step::PitchPlus, true, 60.f},    {60.f, Step::PitchPlus, false, 60.f},
      {-30.f, Step::PitchMinus, true, -60.f}, {-60.f, Step::PitchMinus, false, -60.f},
      {50.f, Step::PitchPlus, false, 50.f},  // 80 is itself beyond the limit
      {60.f, Step::PitchMinus, true, 30.f},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.startPitch) + (c.step == Step::PitchPlus ? "+" : "-");
    CameraRig rig;
    rig.Begin(PlayerCamera::NEAR, c.startPitch, 40.f);
    Request(rig.player, c.step);
    // Read before any frame runs: the request itself decides, sets the turning state and picks the
    // sound.
    EXPECT_EQ(rig.player->IsUpdateRotate(), c.accepted) << label;
    EXPECT_EQ(rig.PlayingSE(), Strings{c.accepted ? "rotate" : "cant"}) << label;
    // A refused step is given the same frames as an accepted one, to show that nothing starts
    // late.
    rig.world.Step(FramesFor(CameraRig::kTurnTime));
    EXPECT_EQ(rig.player->degPitch(), c.endPitch) << label;
    EXPECT_EQ(rig.player->degYaw(), 40.f) << label;
    EXPECT_FALSE(rig.player->IsUpdateRotate()) << label;
  }
}

TEST(PlayerCameraSteps, PositivePitchLiftsTheCameraAboveTheStage) {
  CameraRig rig;
  rig.Begin(PlayerCamera::NEAR, 0.f, 0.f);
  ExpectNearVec(rig.CameraPosition(), {0, 0, -14}, 1e-4f);
  rig.player->OnRotatePitchPositive();
  rig.world.Step(FramesFor(CameraRig::kTurnTime));
  // A pitch of 30 at distance 14 should lift the camera by 14 x sin 30 = 7, so 6 leaves a margin
  // while still catching a reversed sign.
  EXPECT_GT(rig.CameraPosition().y, 6.f);
  // Still looking at the origin.
  ExpectNearVec(rig.camera->transform().forward(), -glm::normalize(rig.CameraPosition()), 1e-5f);
}

// A running turn makes the camera deaf to every other step: nothing is queued, and not even the
// refusal sound is played.
TEST(PlayerCameraSteps, RequestsDuringATurnAreIgnoredSilently) {
  CameraRig rig;
  // Starting at pitch 60 matters. A pitch step up from here would play the refusal sound if it
  // were judged, so its absence shows that the running turn is checked before the limit.
  rig.Begin(PlayerCamera::MIDDLE, 60.f, 0.f);
  rig.player->OnRotateYawPositive();
  rig.world.Step(3);
  rig.player->OnRotateYawPositive();
  rig.player->OnRotateYawNagative();
  rig.player->OnRotatePitchNegative();
  rig.player->OnRotatePitchPositive();  // would be refused by the limit if it were heard
  EXPECT_EQ(rig.PlayingSE(), Strings{"rotate"});
  // Only the first request counts. Had the second yaw step been queued, the yaw would go on to 60
  // or come back to 0.
  rig.world.Step(FramesFor(CameraRig::kTurnTime));
  EXPECT_EQ(rig.player->degYaw(), 30.f);
  EXPECT_EQ(rig.player->degPitch(), 60.f);
}

// One step on each axis, since each must finish without a duration to divide by. The flag must
// clear in the same frame in which the angle lands.
TEST(PlayerCameraSteps, ATurnTimeOfZeroCompletesOnTheNextPass) {
  for (Step s : {Step::YawPlus, Step::PitchMinus}) {
    CameraRig rig;
    rig.player->SetRotateTime(0.f);
    rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
    Request(rig.player, s);
    rig.world.Step();
    EXPECT_FALSE(rig.player->IsUpdateRotate());
    EXPECT_EQ(rig.player->degYaw(), s == Step::YawPlus ? 30.f : 0.f);
    EXPECT_EQ(rig.player->degPitch(), s == Step::PitchMinus ? -30.f : 0.f);
    ExpectNearVec(rig.CameraPosition(), rig.ExpectedPlayerPosition(), 1e-4f);
  }
}

// A step is refused while a turn runs, but a reset is not: it takes over from the angles reached
// so far. The pose it returns to is the one given to Begin, here 30 and -20.
TEST(PlayerCameraReset, AResetDuringAStepStartsFromTheAnglesReachedAndTakesItsOwnTime) {
  CameraRig rig;
  rig.Begin(PlayerCamera::MIDDLE, 30.f, -20.f);
  rig.player->OnRotatePitchNegative();  // 30 -> 0
  rig.world.Step(6);
  rig.player->OnRotateYawPositive();  // refused: a turn runs
  // The reset's curve has to start at this value. The two asserts below make sure the step was
  // really caught part of the way, or the test would prove nothing.
  const float pitchReached = rig.player->degPitch();
  ASSERT_LT(pitchReached, 30.f);
  ASSERT_GT(pitchReached, 0.f);
  // Clears the sound of the interrupted step, so that the list shows only what the reset plays.
  rig.StopSE();

  rig.player->ResetRotate();
  EXPECT_EQ(rig.PlayingSE(), Strings{"rotate"});
  rig.world.Step(12);  // 0.2 s of the 0.4 s reset
  EXPECT_NEAR(rig.player->degPitch(), Easing::QuadOut(12 * kDt, 0.4f, pitchReached, 30.f), 1e-3f);
  EXPECT_EQ(rig.player->degYaw(), -20.f);
  // That makes 24 frames, or 0.4 s. Summed frame times may end a hair short of the reset time, so
  // the pitch is compared loosely here and exactly two frames later.
  rig.world.Step(12);
  EXPECT_NEAR(rig.player->degPitch(), 30.f, 1e-3f);
  rig.world.Step(2);
  EXPECT_EQ(rig.player->degPitch(), 30.f);
  EXPECT_EQ(rig.player->degYaw(), -20.f);
  EXPECT_FALSE(rig.player->IsUpdateRotate());
}

TEST(PlayerCameraReset, BothAnglesTurnTogetherAndThePitchFlagClearsAFrameLater) {
  CameraRig rig;
  // This sets the time of the steps only. The winding below takes one frame per step, while the
  // reset still takes its own 0.4 s.
  rig.player->SetRotateTime(0.f);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  for (int i = 0; i < 4; ++i) {  // wind the yaw round to 120, pitch to -30
    rig.player->OnRotateYawPositive();
    rig.world.Step();
  }
  rig.player->OnRotatePitchNegative();
  rig.world.Step();
  ASSERT_EQ(rig.player->degYaw(), 120.f);
  ASSERT_EQ(rig.player->degPitch(), -30.f);

  // Both angles go back to 0 by plain numbers, the yaw from 120 and the pitch from -30, and both
  // share one clock.
  rig.player->ResetRotate();
  rig.world.Step(12);
  // Both halfway along their eased paths (the numeric path for the yaw).
  EXPECT_NEAR(rig.player->degYaw(), Easing::QuadOut(12 * kDt, 0.4f, 120.f, 0.f), 1e-3f);
  EXPECT_NEAR(rig.player->degPitch(), Easing::QuadOut(12 * kDt, 0.4f, -30.f, 0.f), 1e-3f);

  // Run to the frame on which the yaw lands.
  ASSERT_TRUE(rig.world.backend.StepUntil([&] { return rig.player->degYaw() == 0.f; }, 30));
  // When the yaw is exactly 0 the pitch is only near it. The turn counts as running until the
  // pitch has landed too, which takes one more frame.
  EXPECT_NEAR(rig.player->degPitch(), 0.f, 1e-4f);
  EXPECT_TRUE(rig.player->IsUpdateRotate());
  // With the sound list empty, a silent request shows that the camera still counts itself as
  // turning.
  rig.StopSE();
  rig.player->OnRotateYawPositive();  // still turning for this frame
  EXPECT_TRUE(rig.PlayingSE().empty());
  rig.world.Step();
  EXPECT_FALSE(rig.player->IsUpdateRotate());
  EXPECT_EQ(rig.player->degPitch(), 0.f);
  EXPECT_EQ(rig.player->degYaw(), 0.f);
}

TEST(PlayerCameraReset, AResetTimeOfZeroLandsWithoutDividingByZero) {
  CameraRig rig;
  rig.player->SetRotateResetTime(0.f);
  rig.Begin(PlayerCamera::MIDDLE, 30.f, 30.f);
  // The step is started and then replaced before any frame has run, so the reset begins at the
  // pose it returns to, with no time to spend.
  rig.player->OnRotatePitchNegative();
  rig.player->ResetRotate();
  // Two frames, because the pitch may settle one frame after the yaw, as the test above shows.
  rig.world.Step(2);
  EXPECT_EQ(rig.player->degPitch(), 30.f);
  EXPECT_EQ(rig.player->degYaw(), 30.f);
  const Vector3 pos = rig.CameraPosition();
  // A time divided by a zero duration would put NaN into the angles and from there into the
  // position.
  EXPECT_FALSE(std::isnan(pos.x) || std::isnan(pos.y) || std::isnan(pos.z));
  ExpectNearVec(pos, rig.ExpectedPlayerPosition(), 1e-4f);
}

// The optional flick turn: a pointer drag turns one step, mirrored by the
// player's reversal settings, which the stage set-up reads.
class PlayerCameraFlickTest : public save_test::SaveTest {
 protected:
  // The user data is initialised first because the tests change its reversal settings and Begin
  // reads them. The controller then has its updates switched on and is handed to the camera, since
  // without one the flick turn does nothing.
  PlayerCameraFlickTest() {
    Veltrane::UserDataManager::Instance()->Initialize(Veltrane::StageTable{});
    controller = rig.world.engine.CreateGameObject("Player")->AddComponent<Veltrane::PlayerController>();
    controller->SetUpdateEnabled(true);
    rig.player->SetPlayerController(controller);
    rig.player->SetFlickRotateEnabled(true);
  }

  CameraRig rig;
  // Not owned here: the component belongs to the game object created in the rig's world.
  Veltrane::PlayerController* controller = nullptr;
};

// The larger part of the drag picks the axis, and its sign picks the direction. Dragging right by
// 10 turns the yaw to 30, or to -30 with x reversed; dragging up turns the pitch to -30, or to 30
// with y reversed.
TEST_F(PlayerCameraFlickTest, ADragTurnsOneStepAndTheReversalSettingsMirrorIt) {
  struct Case {
    Vector3 drag;
    bool xReverse, yReverse;
    float yaw, pitch;  // after the turn, from (0, 0)
  };
  const Case cases[] = {
      {{10, 0, 0}, false, false, 30.f, 0.f},  {{-10, 3, 0}, false, false, -30.f, 0.f},
      {{10, 0, 0}, true, false, -30.f, 0.f},  {{-10, 0, 0}, true, true, 30.f, 0.f},
      {{0, 10, 0}, false, false, 0.f, -30.f}, {{2, -10, 0}, false, false, 0.f, 30.f},
      {{0, 10, 0}, false, true, 0.f, 30.f},   {{5, 5, 0}, false, false, 0.f, -30.f},  // a tie is vertical
      {{1.5f, 0, 0}, false, false, 0.f, 0.f},                                         // below the threshold
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.drag.x) + "," + std::to_string(c.drag.y) + (c.xReverse ? " xrev" : "") +
                              (c.yReverse ? " yrev" : "");
    // The settings must be in place before Begin, which takes them over. The rig serves all cases,
    // and Begin also puts the angles back to (0, 0), so no case builds on the one before.
    Veltrane::UserDataManager::SetCameraXReverseEnabled(c.xReverse);
    Veltrane::UserDataManager::SetCameraYReverseEnabled(c.yReverse);
    rig.player->SetRotateTime(0.f);
    rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
    EXPECT_EQ(rig.player->isCameraXReverse(), c.xReverse) << label;
    EXPECT_EQ(rig.player->isCameraYReverse(), c.yReverse) << label;

    // The press gets a frame of its own, so the move that follows is seen as movement of a held
    // pointer. Release and two more frames end the gesture before the next case presses again.
    rig.world.backend.Press(300.f, 600.f);
    rig.world.Step();
    rig.world.backend.Move(300.f + c.drag.x, 600.f + c.drag.y);
    rig.world.Step();
    rig.world.backend.Release();
    rig.world.Step(2);
    EXPECT_EQ(rig.player->degYaw(), c.yaw) << label;
    EXPECT_EQ(rig.player->degPitch(), c.pitch) << label;
  }
}

// Two conditions are taken away in turn, with the pointer held down throughout. Each move is 40
// pixels, far above the flick threshold, so only the missing condition can explain the still
// camera.
TEST_F(PlayerCameraFlickTest, WithoutThePlayerControllerOrWithFlickOffNothingTurns) {
  rig.player->SetRotateTime(0.f);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);
  rig.player->SetFlickRotateEnabled(false);
  rig.world.backend.Press(300.f, 600.f);
  rig.world.Step();
  rig.world.backend.Move(340.f, 600.f);
  rig.world.Step(2);
  EXPECT_EQ(rig.player->degYaw(), 0.f);

  rig.player->SetFlickRotateEnabled(true);
  rig.player->SetPlayerController(nullptr);
  rig.world.backend.Move(380.f, 600.f);
  rig.world.Step(2);
  EXPECT_EQ(rig.player->degYaw(), 0.f);
}

// The drag turn: on a 720 x 1280 screen a step every 43.2 pixels (6 % of the
// shorter side) of a drag that began on empty space, in the arrows' sense.
TEST_F(PlayerCameraFlickTest, ADragTurnsAStepPerLengthTravelledOnceEachTurnEnds) {
  // Flick is off so that only the drag turn can answer the pointer.
  rig.player->SetFlickRotateEnabled(false);
  rig.player->SetDragRotateEnabled(true);
  rig.player->SetRotateTime(0.25f);
  Veltrane::UserDataManager::SetCameraXReverseEnabled(false);
  Veltrane::UserDataManager::SetCameraYReverseEnabled(false);
  rig.Begin(PlayerCamera::MIDDLE, 0.f, 0.f);

  rig.world.backend.Press(100.f, 600.f);
  rig.world.Step();
  // 40 pixels in slow moves of 2: short of a step, though each frame's
  // movement would pass the flick threshold.
  float x = 100.f;
  // Twenty moves of 2 make 40 pixels, just under 43.2. The length has to add up over the whole
  // drag, because no single move here comes near a step.
  for (int i = 0; i < 20; ++i) {
    x += 2.f;
    rig.world.backend.Move(x, 600.f);
    rig.world.Step();
  }
  EXPECT_FALSE(rig.player->IsUpdateRotate());
  EXPECT_EQ(rig.player->degYaw(), 0.f);
  // Past 43.2: one step right, eased over its turn time.
  rig.world.backend.Move(x += 6.f, 600.f);
  rig.world.Step();
  EXPECT_TRUE(rig.player->IsUpdateRotate());
  // 100 more pixels while it turns: the next step waits for the turn to
  // end, then comes, and takes the rest of the movement with it.
  rig.world.backend.Move(x += 100.f, 600.f);
  // The turn time of 0.25 s is 15 frames, so 40 frames hold the rest of the first turn and all of
  // the second. The drag is now 146 pixels long, enough for three steps, yet the yaw stops at 60
  // because the second step used up what was left.
  rig.world.Step(40);
  EXPECT_FLOAT_EQ(rig.player->degYaw(), 60.f);
  EXPECT_FALSE(rig.player->IsUpdateRotate());
  // Upward is the up arrow: pitch down by a step.
  rig.world.backend.Move(x, 650.f);
  rig.world.Step(40);
  EXPECT_FLOAT_EQ(rig.player->degPitch(), -30.f);
  rig.world.backend.Release();
  rig.world.Step(40);
  EXPECT_FLOAT_EQ(rig.player->degYaw(), 60.f);
}

}  // namespace
