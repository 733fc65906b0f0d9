#include "game/camera/camera_base.h"

#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "game/util/easing.h"
#include "support/world.h"

namespace {

using camera_test::ExpectNearVec;
using engine::Vector3;
using Veltrane::CameraBase;
using Veltrane::CameraView;
using Veltrane::Utillity::Easing;

// A controller whose target the test writes; each Frame() is one pass of
// the base's per-frame step with the given frame time.
class ProbeCamera : public CameraBase {
 public:
  CameraView& target() { return m_cameraView; }
};

class CameraBaseTest : public ::testing::Test {
 protected:
  void Frame(float dt) {
    world.engine.clock().deltaTime = dt;
    cam.OnLastUpdate();
  }

  // Every field apart from its default, so a field left out shows.
  static CameraView From() {
    CameraView v;
    v.position = {0, 0, 0};
    v.lookAt = {0, 0, 0};
    v.up = {0, 0, 0};
    v.fovy = 40.f;
    v.rotateDeg = {0, 0, 0};
    v.length = 10.f;
    return v;
  }
  static CameraView To() {
    CameraView v;
    v.position = {4, 8, -12};
    v.lookAt = {2, -2, 6};
    v.up = {0, 4, 0};
    v.fovy = 80.f;
    v.rotateDeg = {20, -60, 10};
    v.length = 30.f;
    return v;
  }

  testing_support::World world;
  ProbeCamera cam;
};

TEST_F(CameraBaseTest, FreshViewsHaveTheDefaultPose) {
  for (const CameraView& v : {CameraView(), cam.cameraView(), cam.GetCurrentCameraView()}) {
    ExpectNearVec(v.position, {0, 0, 0}, 0.f);
    ExpectNearVec(v.lookAt, {0, 0, 1}, 0.f);
    ExpectNearVec(v.up, {0, 1, 0}, 0.f);
    EXPECT_EQ(v.fovy, 45.f);
    ExpectNearVec(v.rotateDeg, {0, 0, 0}, 0.f);
    EXPECT_EQ(v.length, 0.f);
  }
  EXPECT_EQ(cam.interpTimer(), 0.f);
}

TEST_F(CameraBaseTest, WithoutInterpolationTheCurrentViewIsTheTargetOnTheSameFrame) {
  cam.ChangeCamera(From(), 0.f);
  cam.target() = To();
  Frame(0.01f);
  const CameraView& now = cam.GetCurrentCameraView();
  ExpectNearVec(now.position, To().position, 0.f);
  ExpectNearVec(now.lookAt, To().lookAt, 0.f);
  ExpectNearVec(now.up, To().up, 0.f);
  EXPECT_EQ(now.fovy, To().fovy);
  ExpectNearVec(now.rotateDeg, To().rotateDeg, 0.f);
  EXPECT_EQ(now.length, To().length);
  EXPECT_EQ(cam.interpTimer(), 0.f);  // a copy does not run the timer
}

TEST_F(CameraBaseTest, AQuarterSecondIntoHalfASecondEachFieldIsOnItsCurve) {
  cam.ChangeCamera(From(), 0.5f);
  cam.target() = To();
  Frame(0.25f);
  const CameraView& now = cam.GetCurrentCameraView();
  // Position, look-at, up and fovy ease out (three quarters of the way at
  // half the time); angles and distance ease in and out (exactly half).
  ExpectNearVec(now.position, {3, 6, -9}, 1e-5f, "position");
  ExpectNearVec(now.lookAt, {1.5f, -1.5f, 4.5f}, 1e-5f, "lookAt");
  ExpectNearVec(now.up, {0, 3, 0}, 1e-5f, "up");
  EXPECT_NEAR(now.fovy, 70.f, 1e-4f);
  ExpectNearVec(now.rotateDeg, {10, -30, 5}, 1e-4f, "rotateDeg");
  EXPECT_NEAR(now.length, 20.f, 1e-5f);

  // A quarter of the way in, the two curves part the other way round.
  cam.ChangeCamera(From(), 1.f);
  Frame(0.25f);
  EXPECT_NEAR(cam.GetCurrentCameraView().length, Easing::QuadInOut(0.25f, 1.f, 10.f, 30.f), 1e-5f);
  EXPECT_NEAR(cam.GetCurrentCameraView().fovy, Easing::QuadOut(0.25f, 1.f, 40.f, 80.f), 1e-5f);
  EXPECT_LT(cam.GetCurrentCameraView().length, 20.f);
}

TEST_F(CameraBaseTest, ALongFrameEndsTheInterpolationAndTheViewThenFollowsTheTarget) {
  cam.ChangeCamera(From(), 0.5f);
  cam.target() = To();
  Frame(0.2f);
  Frame(0.7f);
  EXPECT_EQ(cam.interpTimer(), 0.5f);
  ExpectNearVec(cam.GetCurrentCameraView().rotateDeg, To().rotateDeg, 1e-4f);
  ExpectNearVec(cam.GetCurrentCameraView().position, To().position, 1e-5f);
  EXPECT_NEAR(cam.GetCurrentCameraView().length, 30.f, 1e-5f);

  // From here the target moves and the view keeps up frame by frame.
  cam.target().rotateDeg.y = 45.f;
  cam.target().length = 12.f;
  Frame(1.f / 60.f);
  EXPECT_EQ(cam.interpTimer(), 0.5f);
  EXPECT_NEAR(cam.GetCurrentCameraView().rotateDeg.y, 45.f, 1e-4f);
  EXPECT_NEAR(cam.GetCurrentCameraView().length, 12.f, 1e-5f);
}

TEST_F(CameraBaseTest, YawIsEasedAsAPlainNumberTheLongWayRound) {
  CameraView start;
  start.rotateDeg.y = 170.f;
  cam.ChangeCamera(start, 1.f);
  cam.target().rotateDeg.y = -170.f;
  float lowest = 1000.f, highest = -1000.f;
  for (int i = 0; i < 10; ++i) {
    Frame(0.1f);
    lowest = std::min(lowest, cam.GetCurrentCameraView().rotateDeg.y);
    highest = std::max(highest, cam.GetCurrentCameraView().rotateDeg.y);
    if (i == 4) {
      EXPECT_NEAR(cam.GetCurrentCameraView().rotateDeg.y, 0.f, 1e-3f);
    }
  }
  // Every value lies on the numeric path; none beyond +-180.
  EXPECT_GE(lowest, -170.f - 1e-3f);
  EXPECT_LE(highest, 170.f);
  EXPECT_NEAR(cam.GetCurrentCameraView().rotateDeg.y, -170.f, 1e-3f);
}

TEST_F(CameraBaseTest, EveryActivationEasesFromItsOwnStart) {
  cam.target() = To();
  cam.ChangeCamera(From(), 0.5f);
  Frame(1.f);  // the first interpolation ends
  ExpectNearVec(cam.GetCurrentCameraView().rotateDeg, To().rotateDeg, 1e-4f);

  // Made active again later: it must ease again, not jump to the target.
  cam.ChangeCamera(From(), 0.5f);
  EXPECT_EQ(cam.interpTimer(), 0.f);
  Frame(0.25f);
  EXPECT_NEAR(cam.GetCurrentCameraView().length, 20.f, 1e-5f);
}

}  // namespace
