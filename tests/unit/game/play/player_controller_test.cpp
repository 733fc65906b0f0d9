#include "game/play/player_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/play/object_base.h"
#include "support/world.h"

namespace {

using engine::Vector3;
using Veltrane::ObjectBase;
using Veltrane::PlayerController;

class TapProbe : public ObjectBase {
  ENGINE_COMPONENT(TapProbe)
 public:
  int enters = 0;
  int exits = 0;
  void OnTapEnter() override { ++enters; }
  void OnTapExit() override { ++exits; }
};

// A camera at z = -10 looking along +z over a 720 x 1280 screen; objects
// stand in the z = 0 plane, where one pixel is about 0.016 units.
class PlayerControllerTest : public testing::Test {
 protected:
  PlayerControllerTest() {
    auto* cam = w.engine.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    pc = w.engine.CreateGameObject("PlayerController")->AddComponent<PlayerController>();
    pc->SetUpdateEnabled(true);
  }

  // An object whose collider sits on a direct child, as in the templates.
  TapProbe* MakeObject(const std::string& name, const Vector3& pos) {
    auto* root = w.engine.CreateGameObject(name);
    root->transform().SetPosition(pos);
    auto* probe = root->AddComponent<TapProbe>();
    w.engine.CreateGameObject("Collider", &root->transform())->AddComponent<engine::BoxCollider>();
    return probe;
  }
  // The pixel the camera shows a world point at.
  engine::Vector2 Pixel(const Vector3& world) const {
    const Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void Press(const engine::Vector2& p) { w.backend.Press(p.x, p.y); }
  void Move(const engine::Vector2& p) { w.backend.Move(p.x, p.y); }

  testing_support::World w;
  PlayerController* pc;
};

TEST_F(PlayerControllerTest, PressHoldAndReleaseOnOneObject) {
  TapProbe* mirror = MakeObject("Mirror", {0.f, 0.f, 0.f});
  Press(Pixel({0.f, 0.f, 0.f}));
  w.Step();
  EXPECT_EQ(mirror->enters, 1);
  EXPECT_EQ(pc->HeldObject(), mirror);
  EXPECT_EQ(pc->FlickVector(), Vector3(0.f));

  // One second of holding at 60 fps: an enter on every frame.
  w.Step(59);
  EXPECT_EQ(mirror->enters, 60);
  EXPECT_EQ(mirror->exits, 0);

  w.backend.Release();
  w.Step();
  EXPECT_EQ(mirror->exits, 1);
  EXPECT_EQ(pc->HeldObject(), nullptr);
  w.Step(5);
  EXPECT_EQ(mirror->enters, 60) << "nothing without pointer activity";
  EXPECT_EQ(mirror->exits, 1);
}

TEST_F(PlayerControllerTest, ASlideHandsTheHoldOverOnlyEveryEighteenHeldFrames) {
  TapProbe* a = MakeObject("A", {-2.f, 0.f, 0.f});
  TapProbe* b = MakeObject("B", {2.f, 0.f, 0.f});
  TapProbe* c = MakeObject("C", {0.f, 3.f, 0.f});
  Press(Pixel({-2.f, 0.f, 0.f}));
  w.Step();
  ASSERT_EQ(a->enters, 1);

  // Slide to B at once: it is not taken before the timer wraps, which at
  // 60 fps is the 18th held frame (17/60 s < 0.3 s <= 18/60 s).
  Move(Pixel({2.f, 0.f, 0.f}));
  int firstEnterFrame = 0;
  for (int frame = 1; frame <= 40 && !firstEnterFrame; ++frame) {
    w.Step();
    if (b->enters > 0) firstEnterFrame = frame;
  }
  EXPECT_EQ(firstEnterFrame, 18);
  EXPECT_EQ(a->enters, 1) << "A lost the hold and hears nothing more";
  EXPECT_EQ(pc->HeldObject(), b);

  // B now held: an enter every frame. Slide to C at the next held frame: C
  // waits for the next wrap, 18 frames after the last one.
  Move(Pixel({0.f, 3.f, 0.f}));
  int cFrame = 0;
  for (int frame = 1; frame <= 40 && !cFrame; ++frame) {
    w.Step();
    if (c->enters > 0) cFrame = frame;
  }
  EXPECT_EQ(cFrame, 18);
  EXPECT_EQ(b->enters, 1) << "B was held for one frame only";

  w.backend.Release();
  w.Step();
  EXPECT_EQ(c->exits, 1);
  EXPECT_EQ(a->exits + b->exits, 0) << "only the object held at release hears the exit";
}

TEST_F(PlayerControllerTest, FlickVectorIsThePointerMovementOfTheFrame) {
  Press({100.f, 100.f});  // empty space
  w.Step();
  EXPECT_EQ(pc->HeldObject(), nullptr);
  EXPECT_EQ(pc->FlickVector(), Vector3(0.f));

  Move({110.f, 95.f});
  w.Step();
  EXPECT_EQ(pc->FlickVector(), Vector3(10.f, -5.f, 0.f));
  w.Step();
  EXPECT_EQ(pc->FlickVector(), Vector3(0.f)) << "a still finger flicks nothing";
  Move({130.f, 95.f});
  w.Step();
  EXPECT_EQ(pc->FlickVector(), Vector3(20.f, 0.f, 0.f));
  w.backend.Release();
  w.Step();
  EXPECT_EQ(pc->FlickVector(), Vector3(0.f));
}

// A gesture begun on empty space adds its movement up for the camera; one
// begun on an object never does, and once the camera has stepped by the
// drag, objects it slides over are not taken.
TEST_F(PlayerControllerTest, ADragFromEmptySpaceAddsUpForTheCameraAndThenPassesObjects) {
  TapProbe* mirror = MakeObject("Mirror", {0.f, 0.f, 0.f});
  const engine::Vector2 onMirror = Pixel({0.f, 0.f, 0.f});

  Press(onMirror);
  w.Step();
  Move({onMirror.x + 30.f, onMirror.y});
  w.Step();
  Move({onMirror.x + 60.f, onMirror.y});
  w.Step();
  EXPECT_EQ(pc->CameraDragVector(), Vector3(0.f)) << "a press on an object is no camera drag";
  w.backend.Release();
  w.Step();

  const engine::Vector2 start{onMirror.x - 200.f, onMirror.y};
  Press(start);
  w.Step();
  EXPECT_EQ(pc->CameraDragVector(), Vector3(0.f));
  Move({start.x + 20.f, start.y + 4.f});
  w.Step();
  Move({start.x + 50.f, start.y + 6.f});
  w.Step();
  EXPECT_EQ(pc->CameraDragVector(), Vector3(50.f, 6.f, 0.f)) << "the movement since the press";
  pc->TakeCameraDrag();
  EXPECT_EQ(pc->CameraDragVector(), Vector3(0.f));
  // Slide onto the mirror and stay past a re-targeting moment: not taken.
  const int entersBefore = mirror->enters;
  Move(onMirror);
  w.Step(40);
  EXPECT_EQ(mirror->enters, entersBefore);
  EXPECT_EQ(pc->HeldObject(), nullptr);
  EXPECT_EQ(pc->CameraDragVector(), Vector3(onMirror.x - start.x - 50.f, -6.f, 0.f));
  w.backend.Release();
  w.Step();
  EXPECT_EQ(pc->CameraDragVector(), Vector3(0.f)) << "a released pointer drags nothing";
}

TEST_F(PlayerControllerTest, OnlyACollidersDirectParentIsTapped) {
  // A collider on the object's own root: nothing above it to select.
  auto* rootOnly = w.engine.CreateGameObject("RootCollider");
  rootOnly->transform().SetPosition({-2.f, 0.f, 0.f});
  auto* rootProbe = rootOnly->AddComponent<TapProbe>();
  rootOnly->AddComponent<engine::BoxCollider>();
  // A collider two levels down: its parent carries no behaviour.
  auto* deep = w.engine.CreateGameObject("Deep");
  deep->transform().SetPosition({2.f, 0.f, 0.f});
  auto* deepProbe = deep->AddComponent<TapProbe>();
  auto* mid = w.engine.CreateGameObject("Mid", &deep->transform());
  w.engine.CreateGameObject("Collider", &mid->transform())->AddComponent<engine::BoxCollider>();

  for (const Vector3& at : {Vector3(-2.f, 0.f, 0.f), Vector3(2.f, 0.f, 0.f)}) {
    Press(Pixel(at));
    w.Step(3);
    EXPECT_EQ(pc->HeldObject(), nullptr);
    w.backend.Release();
    w.Step();
  }
  EXPECT_EQ(rootProbe->enters + deepProbe->enters, 0);
  EXPECT_EQ(rootProbe->exits + deepProbe->exits, 0);
}

TEST_F(PlayerControllerTest, DisablingFreezesTheHoldAndTheFlick) {
  TapProbe* block = MakeObject("Block", {0.f, 0.f, 0.f});
  const engine::Vector2 at = Pixel({0.f, 0.f, 0.f});
  Press(at);
  w.Step();
  Move({at.x + 7.f, at.y + 3.f});
  w.Step();
  ASSERT_EQ(pc->FlickVector(), Vector3(7.f, 3.f, 0.f));
  const int enters = block->enters;

  pc->SetUpdateEnabled(false);
  Move({at.x + 30.f, at.y});
  w.Step(3);
  w.backend.Release();
  w.Step();
  EXPECT_EQ(pc->FlickVector(), Vector3(7.f, 3.f, 0.f));
  EXPECT_EQ(block->enters, enters);
  EXPECT_EQ(block->exits, 0) << "a hold cut off by disabling hears no exit";
  EXPECT_EQ(pc->HeldObject(), block);
}

TEST_F(PlayerControllerTest, StartsDisabled) {
  auto* fresh = w.engine.CreateGameObject("Fresh")->AddComponent<PlayerController>();
  pc->SetUpdateEnabled(false);
  TapProbe* obj = MakeObject("Obj", {0.f, 0.f, 0.f});
  Press(Pixel({0.f, 0.f, 0.f}));
  w.Step(2);
  EXPECT_FALSE(fresh->IsUpdateEnabled());
  EXPECT_EQ(obj->enters, 0);
}

}  // namespace
