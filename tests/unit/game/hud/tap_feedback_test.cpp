/*
 * Runs two pieces of tap feedback inside a stepped test world: a UI marker that follows a placed
 * object on screen, and a particle effect that answers touches. The base fixture wires camera,
 * canvas, stage manager and game manager, and the derived one adds an emitter and its controller.
 * Marker tests place objects first, then create the marker, because the target is read straight
 * after its set-up. Input and camera changes are made between calls to w.Step(), and results are
 * read after the step that processes them. Expected positions come from the same camera's
 * projection functions, so the checks hold for whatever pose it has at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/object_tap_icon.h"
#include "game/hud/tap_particle_controller.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/stage_manager.h"
#include "support/alloc_counter.h"
#include "support/world.h"

namespace {

using namespace Veltrane;
using engine::Vector2;
using engine::Vector3;

// A placed object of some kind; nothing else about it matters here.
class Placed : public ObjectBase {
  ENGINE_COMPONENT(Placed)
};

// A camera 10 units behind the origin, a game UI canvas (scaled: the
// 720x1280 screen against its 1080x1920 layout), and a game manager whose
// stage manager looks objects up under an object root. The stage manager
// stays switched off: no stage is built, objects are placed by hand.
void ExpectNear(const Vector3& a, const Vector3& b) {
  // Compares per axis with a tolerance of 0.001. A failure is reported at these lines rather than
  // at the caller's, and the test carries on.
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class TapFeedbackTest : public ::testing::Test {
 protected:
  // No setter here hands the camera to the marker or the game manager; the camera is only tagged.
  // The object root is set before any marker exists, since markers find their target at set-up.
  TapFeedbackTest() {
    engine::GameObject* camObj = w.engine.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0.f, 0.f, -10.f});
    camera = camObj->AddComponent<engine::Camera>();
    canvas = engine::ui::CreateCanvas(w.engine, "GameUI");
    auto* smObj = w.engine.CreateGameObject("StageManager");
    stageMgr = smObj->AddComponent<StageManager>();
    stageMgr->SetEnabled(false);
    root = &w.engine.CreateGameObject("ObjectRoot")->transform();
    stageMgr->SetObjectRoot(root);
    gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    gm->SetStageManager(stageMgr);
    gm->SetCanvasRectTransform(canvas->rectTransform());
    gm->SetHeaderUI(w.engine.CreateGameObject("Header"));
  }

  // Objects become children of root in call order, which decides what counts as the first of a
  // kind. The position is a world position. A test that switches the stage manager to another root
  // cannot use this for objects under it.
  engine::Transform* Place(OBJECT_KIND kind, const Vector3& at) {
    engine::GameObject* obj = w.engine.CreateGameObject("Object", root);
    obj->AddComponent<Placed>()->SetKind(kind);
    obj->transform().SetPosition(at);
    return &obj->transform();
  }

  // A marker made the way the tutorial makes one: under a full-screen
  // panel of the canvas, then Setup.
  ObjectTapIcon* MakeMarker(OBJECT_KIND kind, bool withRect = true) {
    engine::ui::RectTransform* panel = engine::ui::CreateUiObject(w.engine, "Panel", &canvas->transform());
    // Anchors from 0 to 1 with a zero size delta make the panel exactly as large as its parent,
    // the canvas.
    panel->SetAnchors(Vector2(0.f), Vector2(1.f));
    panel->SetSizeDelta(Vector2(0.f));
    engine::GameObject* obj = withRect ? engine::ui::CreateUiObject(w.engine, "TapIcon", &panel->transform())->gameObject()
                                       : w.engine.CreateGameObject("TapIcon", &panel->transform());
    auto* marker = obj->AddComponent<ObjectTapIcon>();
    if (withRect) marker->SetRectTransform(obj->GetComponent<engine::ui::RectTransform>());
    // The 30 degree turn is there to be undone: the following test expects no rotation after a
    // step.
    obj->transform().SetLocalEulerAngles({0.f, 0.f, 30.f});
    marker->Setup(gm, kind);
    return marker;
  }

  // Where the marker's pivot is on screen (world space of the canvas is
  // screen pixels).
  static Vector2 ScreenOf(const ObjectTapIcon* marker) {
    // The hierarchy is synced before the read, so that the position reflects the current rect
    // values and not an earlier layout.
    marker->gameObject()->GetComponent<engine::ui::RectTransform>()->SyncHierarchy();
    return Vector2(marker->transform().position());
  }
  // Projects with the camera's pose at the time of the call, so it has to be called again after
  // the camera or the object moves. The depth is dropped.
  Vector2 Expected(const engine::Transform* t) const { return Vector2(camera->WorldToScreenPoint(t->position())); }

  testing_support::World w;
  engine::Camera* camera = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  StageManager* stageMgr = nullptr;
  engine::Transform* root = nullptr;
  GameManager* gm = nullptr;
};

// The reflector placed ahead of the blocks shows that kind matters, and the second block that the
// first match wins. For a move container the target is its third child, not the container itself.
TEST_F(TapFeedbackTest, MarkerPicksItsTargetByKind) {
  Place(REFLECTOR, {1.f, 0.f, 0.f});
  engine::Transform* firstBlock = Place(BLOCK, {2.f, 0.f, 0.f});
  Place(BLOCK, {3.f, 0.f, 0.f});
  engine::Transform* carrier = Place(MOVE_CONTAINER, {0.f, 1.f, 0.f});
  engine::Transform* carried = nullptr;
  for (int i = 0; i < 3; ++i) {
    engine::Transform* child = &w.engine.CreateGameObject("Part", carrier)->transform();
    if (i == 2) carried = child;
  }
  engine::Transform* emptyCarrierRoot = nullptr;

  EXPECT_EQ(MakeMarker(BLOCK)->targetTransform(), firstBlock);
  EXPECT_EQ(MakeMarker(MOVE_CONTAINER)->targetTransform(), carried);
  EXPECT_EQ(MakeMarker(_NONE)->targetTransform(), nullptr);
  EXPECT_EQ(MakeMarker(FOCUS)->targetTransform(), emptyCarrierRoot);  // the stage has none

  // A move container without its child at index 2 gives no target rather
  // than a stray one.
  engine::Transform* other = &w.engine.CreateGameObject("OtherRoot")->transform();
  // A fresh root is needed: under the old one the complete carrier would still be there to be
  // found.
  stageMgr->SetObjectRoot(other);
  engine::GameObject* bare = w.engine.CreateGameObject("Bare", other);
  bare->AddComponent<Placed>()->SetKind(MOVE_CONTAINER);
  // The only child sits at index 0, so index 2 does not exist.
  w.engine.CreateGameObject("Only", &bare->transform());
  EXPECT_EQ(MakeMarker(MOVE_CONTAINER)->targetTransform(), nullptr);
}

TEST_F(TapFeedbackTest, MarkerFollowsItsObjectOnScreenWhileTheCameraTurns) {
  engine::Transform* block = Place(BLOCK, {2.f, 1.f, 3.f});
  ObjectTapIcon* marker = MakeMarker(BLOCK);
  // Set-up puts it at the origin of the world, unturned.
  ExpectNear(marker->transform().position(), Vector3(0.f));
  w.Step();
  // This is the identity rotation, with w first.
  EXPECT_EQ(marker->transform().localRotation(), engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  const Vector2 first = ScreenOf(marker);
  EXPECT_NEAR(first.x, Expected(block).x, 0.05f);
  EXPECT_NEAR(first.y, Expected(block).y, 0.05f);
  EXPECT_EQ(marker->transform().localPosition().z, 0.f);

  // Turn the view 20 degrees about the origin: the object slides across
  // the screen and the marker goes with it.
  camera->transform().SetPosition({10.f * std::sin(0.349f), 0.f, -10.f * std::cos(0.349f)});
  // 0.349 rad is about 20 degrees, which puts the camera near (3.42, 0, -9.40), still 10 units
  // from the origin, and the yaw of -20 keeps it facing there.
  camera->transform().SetEulerAngles({0.f, -20.f, 0.f});
  w.Step();
  const Vector2 second = ScreenOf(marker);
  // Demands a clear move of over 50 pixels, so that a marker standing still could not pass the two
  // checks below.
  EXPECT_GT(std::abs(second.x - first.x), 50.f);
  EXPECT_NEAR(second.x, Expected(block).x, 0.05f);
  EXPECT_NEAR(second.y, Expected(block).y, 0.05f);

  // Behind the camera the marker stays where it last was.
  block->SetPosition(camera->transform().position() - camera->transform().forward() * 5.f);
  w.Step();
  EXPECT_NEAR(ScreenOf(marker).x, second.x, 1e-3f);
  EXPECT_NEAR(ScreenOf(marker).y, second.y, 1e-3f);
}

TEST_F(TapFeedbackTest, MarkerHidesAtTheClearAlsoWithoutATarget) {
  Place(BLOCK, {0.f, 0.f, 0.f});
  ObjectTapIcon* following = MakeMarker(BLOCK);
  // No object of this kind was placed, so this marker has no target.
  ObjectTapIcon* idle = MakeMarker(WARP_HALL);
  w.Step(3);
  // Without a target the marker stays at its set-up position.
  ExpectNear(idle->transform().position(), Vector3(0.f));
  EXPECT_TRUE(following->gameObject()->activeSelf());
  gm->StartGame();
  w.Step();
  // Starting the game must not hide the marker; only the clear below does.
  EXPECT_TRUE(idle->gameObject()->activeSelf());
  gm->OnClear();
  w.Step();
  EXPECT_FALSE(following->gameObject()->activeSelf());
  EXPECT_FALSE(idle->gameObject()->activeSelf());
}

// The log capture starts after set-up, so two steps giving exactly two lines means one warning a
// frame and nothing else logged.
TEST_F(TapFeedbackTest, MarkerWithoutItsRectTransformWarnsEveryFrame) {
  Place(BLOCK, {0.f, 0.f, 0.f});
  ObjectTapIcon* marker = MakeMarker(BLOCK, false);
  engine::LogCapture log;
  w.Step(2);
  EXPECT_EQ(log.Count("Warning - ObjectTapIcon::SetupFocusPosition() - Rect Transform is null..."), 2);
  EXPECT_EQ(log.lines().size(), 2u);
  ExpectNear(marker->transform().position(), Vector3(0.f));
}

TEST_F(TapFeedbackTest, FollowingAllocatesNothingPerFrame) {
  Place(BLOCK, {1.f, 2.f, 0.f});
  MakeMarker(BLOCK);
  // These steps run before counting starts, which keeps one-time allocations of the first frames
  // out of the result. The camera then shifts by 0.05 a frame, so the marker's screen position
  // keeps changing.
  w.Step(2);
  testing_support::AllocationCount count;
  for (int i = 0; i < 20; ++i) {
    camera->transform().SetPosition({0.05f * static_cast<float>(i), 0.f, -10.f});
    w.Step();
  }
  EXPECT_EQ(count.Stop(), 0);
}

class TapParticleTest : public TapFeedbackTest {
 protected:
  // With a zero rate and no play on awake the emitter produces nothing by itself, so particles can
  // be put down to the controller. Zero speed and a point shape keep them where they were emitted,
  // and a 10 second lifetime outlasts these short tests, so the count adds up touches.
  TapParticleTest() {
    engine::GameObject* fx = w.engine.CreateGameObject("TapParticle");
    particle = fx->AddComponent<engine::ParticleSystem>();
    auto& s = particle->settings();
    s.playOnAwake = false;
    s.shape = engine::ParticleSystem::Shape::Point;
    s.startSpeed = 0.f;
    s.startLifetime = 10.f;
    s.rateOverTime = 0.f;
    controller = w.engine.CreateGameObject("TapParticleController")->AddComponent<TapParticleController>();
    controller->SetTapParticle(particle);
    controller->SetCamera(camera);
  }

  // Converts from the emitter's stored position to world space. The index must be below
  // particleCount(), which is why callers assert the count first.
  Vector3 ParticleWorld(int i) const { return particle->ToWorld(particle->particles()[static_cast<size_t>(i)].position); }

  engine::ParticleSystem* particle = nullptr;
  TapParticleController* controller = nullptr;
};

TEST_F(TapParticleTest, EachTouchEmitsOneParticleUnderTheFingerThatMovesWithTheCamera) {
  w.Step();
  EXPECT_EQ(particle->particleCount(), 0);
  w.backend.Press(500.f, 300.f);
  w.Step();
  ASSERT_EQ(particle->particleCount(), 1);
  // The z of 10 is the depth in front of the camera that ScreenToWorldPoint expects.
  EXPECT_EQ(controller->tapPosition(), Vector3(500.f, 300.f, 10.f));
  const Vector3 under = camera->ScreenToWorldPoint({500.f, 300.f, 10.f});
  ExpectNear(ParticleWorld(0), under);
  // 10 units in front of the camera, along its view.
  EXPECT_NEAR(glm::dot(under - camera->transform().position(), camera->transform().forward()), 10.f, 1e-3f);

  // Holding and dragging emits no more.
  w.Step(5);
  w.backend.Move(100.f, 100.f);
  w.Step(3);
  EXPECT_EQ(particle->particleCount(), 1);

  // The view moves: the particle keeps its place on screen and so does the emitter.
  camera->transform().SetPosition({3.f, 1.f, -12.f});
  camera->transform().SetEulerAngles({10.f, 15.f, 0.f});
  w.Step();
  // The same pixel and depth are projected again with the new pose, giving a different world point
  // from the one at emission.
  ExpectNear(ParticleWorld(0), camera->ScreenToWorldPoint({500.f, 300.f, 10.f}));
  ExpectNear(particle->transform().position(), camera->ScreenToWorldPoint({500.f, 300.f, 10.f}));

  // The held finger has to be lifted first, so that the tap below counts as a new touch.
  w.backend.Release();
  w.Step();
  w.backend.Tap(50.f, 1200.f);
  w.Step();
  ASSERT_EQ(particle->particleCount(), 2);
  ExpectNear(ParticleWorld(1), camera->ScreenToWorldPoint({50.f, 1200.f, 10.f}));
}

// The effect answers the finger, so a press taken by a button shows too.
TEST_F(TapParticleTest, TouchesOnTheUiAlsoEmit) {
  engine::ui::RectTransform* button = engine::ui::CreateUiObject(w.engine, "Button", &canvas->transform());
  button->gameObject()->AddComponent<engine::ui::Image>();
  button->SetSizeDelta(Vector2(400.f));
  w.Step();
  const Vector2 centre(360.f, 640.f);
  // (360, 640) is the middle of the 720x1280 screen. This assertion and the capture check below
  // make sure the press really lands on the button; otherwise the test would prove nothing about
  // UI touches.
  ASSERT_TRUE(button->ContainsScreenPoint(centre));
  w.backend.Press(centre.x, centre.y);
  w.Step();
  ASSERT_TRUE(w.engine.input().gestureCapturedByUi());
  EXPECT_EQ(particle->particleCount(), 1);
}

TEST_F(TapParticleTest, MissingSettingsWarnOnceAndNothingIsEmitted) {
  struct Case {
    const char* name;
    bool particle, camera;
    const char* warning;
  };
  const Case cases[] = {
      {"no emitter", false, true, "Warning - TapParticleController::SetupParticle() - Particle is null..."},
      {"no camera", true, false, "Warning - TapParticleController::SetupParticle() - CameraRef is null..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ctl = w.engine.CreateGameObject("Other")->AddComponent<TapParticleController>();
    engine::GameObject* fx = w.engine.CreateGameObject("OtherParticle");
    auto* own = fx->AddComponent<engine::ParticleSystem>();
    own->settings().playOnAwake = false;
    if (c.particle) ctl->SetTapParticle(own);
    if (c.camera) ctl->SetCamera(camera);
    // Capturing begins before the controller's first step, so a warning from its start is
    // included. Three steps and a tap must still give a single line, and the fixture's own
    // complete controller must add none.
    engine::LogCapture log;
    w.Step();
    w.backend.Tap(200.f, 200.f);
    w.Step(2);
    EXPECT_EQ(log.Count(c.warning), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(own->particleCount(), 0);
    // The incomplete controller is removed and a frame run, so that it is gone before the next
    // case captures the log.
    w.engine.Destroy(ctl->gameObject());
    w.Step();
  }
}

TEST_F(TapParticleTest, TouchesAllocateNothingPerFrame) {
  w.Step();
  // One tap goes through uncounted, leaving first-use allocations out of the measurement.
  w.backend.Tap(10.f, 10.f);
  w.Step();
  testing_support::AllocationCount count;
  for (int i = 0; i < 10; ++i) {
    w.backend.Tap(20.f * static_cast<float>(i), 400.f);
    w.Step();
  }
  EXPECT_EQ(count.Stop(), 0);
  // One warm-up tap and ten counted ones make 11, which shows that the allocation-free frames did
  // emit.
  EXPECT_EQ(particle->particleCount(), 11);
}

}  // namespace
