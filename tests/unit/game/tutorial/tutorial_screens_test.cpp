#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "game/hud/object_tap_icon.h"
#include "support/alloc_counter.h"
#include "support/frames.h"
#include "tutorial_fixture.h"

namespace tutorial_test {
namespace {

using testing_support::FramesToReach;

// A marker template as the game's: a UI element with the marker behaviour
// pointing at its own rectangle.
engine::GameObject* MarkerTemplate(engine::Engine& e) {
  engine::GameObject* tpl = e.CreateTemplate("Marker");
  auto* rect = tpl->AddComponent<engine::ui::RectTransform>();
  rect->SetSizeDelta(Vector2(64.f));
  tpl->AddComponent<ObjectTapIcon>()->SetRectTransform(rect);
  return tpl;
}

std::vector<ObjectTapIcon*> Markers(const TutorialWorld& t) {
  std::vector<ObjectTapIcon*> out;
  for (const auto& o : t.w.engine.objects())
    if (!o->IsDestroyed())
      if (auto* m = o->GetComponent<ObjectTapIcon>()) out.push_back(m);
  return out;
}

// The page's timer counts only while it shows; with total time 2 the page
// ends itself on the frame its timer reaches 2 s, with -1 never.
TEST(TutorialFocusScreen, EndsItselfAfterItsTotalTimeOrWaitsForATap) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddPlain();
  b.AddFocus(_NONE, 2.f);
  b.AddFocus(_NONE, -1.f);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step(200);
  auto* timed = static_cast<TutorialFocusScreen*>(t.Shown()->screen(1));
  EXPECT_EQ(timed->timer(), 0.f) << "not shown yet";

  t.mgr->OnTapScreen();
  const int frames = FramesToReach(2.f);
  t.w.Step(frames - 1);
  EXPECT_FALSE(timed->IsEndSelf());
  EXPECT_EQ(t.Shown()->index(), 1);
  t.w.Step();
  EXPECT_TRUE(timed->IsEndSelf());
  t.w.Step();
  EXPECT_EQ(t.Shown()->index(), 2) << "the manager moves on at its next update";

  auto* waiting = static_cast<TutorialFocusScreen*>(t.Shown()->screen(2));
  t.w.Step(600);
  EXPECT_FALSE(waiting->IsEndSelf());
  EXPECT_EQ(waiting->timer(), 0.f);
  EXPECT_TRUE(t.mgr->IsActive());
  t.mgr->OnTapScreen();
  EXPECT_FALSE(t.mgr->IsActive());
}

// A page that lets the player touch the stage: taps reach the object while
// it shows, and none once it is left.
TEST(TutorialFocusScreen, APageWithControlLetsThePlayerTapAndTakesControlAwayWhenLeft) {
  TutorialWorld t;
  Placed* block = t.Place(BLOCK, {0.f, 0.f, 0.f});
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddFocus(BLOCK, -1.f, false);
  b.AddFocus(BLOCK, -1.f, true);
  b.AddPlain();
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step();
  t.gm->StartGame();

  // The object shows through the hole, which lets presses through to the
  // stage: whether they count is the player controller's switch.
  const Vector2 p = t.ScreenOf(block->transform());
  auto tap = [&] {
    t.w.backend.Tap(p.x, p.y);
    return block->taps;
  };
  EXPECT_EQ(tap(), 0) << "the first page keeps the stage untouchable";
  t.mgr->OnTapScreen();
  EXPECT_TRUE(t.player->IsUpdateEnabled());
  EXPECT_EQ(tap(), 1);
  t.mgr->OnTapScreen();
  EXPECT_FALSE(t.player->IsUpdateEnabled());
  EXPECT_EQ(tap(), 1);
}

// The hole stays over its object on screen as the object moves; for a move
// container that object is the one it carries, its third child.
TEST(TutorialFocusScreen, TheHoleFollowsTheCarriedObjectOfTheFirstMoveContainer) {
  TutorialWorld t;
  t.Place(BLOCK, {-3.f, 0.f, 0.f});
  Placed* carrier = t.Place(MOVE_CONTAINER, {1.f, 0.f, 0.f});
  t.Place(MOVE_CONTAINER, {-2.f, 2.f, 0.f});
  // The collider is child 0; the two move points and the carried object follow.
  engine::Transform* carried = nullptr;
  for (const char* name : {"Point0", "Carried"}) {
    engine::Transform* child = &t.w.engine.CreateGameObject(name, &carrier->transform())->transform();
    child->SetLocalPosition({0.f, 0.f, 0.f});
    carried = child;
  }
  ASSERT_EQ(carrier->transform().GetChild(2), carried);
  carried->SetLocalPosition({0.f, 1.f, 0.f});

  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddFocus(MOVE_CONTAINER, -1.f);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  auto* focus = static_cast<TutorialFocusScreen*>(t.Shown()->screen(0));
  EXPECT_EQ(focus->targetTransform(), carried);
  auto* hole = focus->gameObject()->transform().Find("Hole")->gameObject()->GetComponent<engine::ui::RectTransform>();

  t.w.Step();
  Vector2 want = t.ScreenOf(*carried);
  EXPECT_NEAR(TutorialWorld::PivotOnScreen(*hole).x, want.x, 0.05f);
  EXPECT_NEAR(TutorialWorld::PivotOnScreen(*hole).y, want.y, 0.05f);
  const Vector2 first = want;

  // The carrier slides its load along; the hole goes with it.
  carried->SetLocalPosition({2.f, 1.f, 1.f});
  t.w.Step();
  want = t.ScreenOf(*carried);
  EXPECT_GT(want.x - first.x, 50.f);
  EXPECT_NEAR(TutorialWorld::PivotOnScreen(*hole).x, want.x, 0.05f);
  EXPECT_NEAR(TutorialWorld::PivotOnScreen(*hole).y, want.y, 0.05f);
  std::vector<engine::ui::Rect> cut;
  focus->gameObject()->transform().Find("Dim")->gameObject()->GetComponent<engine::ui::Image>()->GetHoleRects(cut);
  ASSERT_EQ(cut.size(), 1u);
  const engine::ui::Rect where = hole->canvasRect();
  EXPECT_NEAR(cut[0].x, where.x, 1e-3f) << "the overlay is cut where the hole now is";
  EXPECT_NEAR(cut[0].y, where.y, 1e-3f);
}

TEST(TutorialFocusScreen, FollowingAndTimingAllocateNothingPerFrame) {
  TutorialWorld t;
  t.Place(BLOCK, {1.f, 2.f, 0.f});
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddFocus(BLOCK, 100.f);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step(2);
  testing_support::AllocationCount count;
  for (int i = 0; i < 20; ++i) {
    t.camera->transform().SetPosition({0.05f * static_cast<float>(i), 0.f, -10.f});
    t.w.Step();
  }
  EXPECT_EQ(count.Stop(), 0);
}

TEST(TutorialFocusScreen, WithoutATargetTheHoleStaysAndWithoutAHoleItWarnsEachFrame) {
  TutorialWorld t;
  t.Place(BLOCK, {2.f, 1.f, 0.f});
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddFocus(FOCUS, -1.f);
  b.AddFocus(BLOCK, -1.f, false, false);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  auto* idle = static_cast<TutorialFocusScreen*>(t.Shown()->screen(0));
  EXPECT_EQ(idle->targetTransform(), nullptr);
  auto* hole = idle->gameObject()->transform().Find("Hole")->gameObject()->GetComponent<engine::ui::RectTransform>();
  const Vector2 before = TutorialWorld::PivotOnScreen(*hole);
  engine::LogCapture log;
  t.w.Step(3);
  EXPECT_EQ(TutorialWorld::PivotOnScreen(*hole), before);
  EXPECT_EQ(log.lines().size(), 0u);

  t.mgr->OnTapScreen();
  t.w.Step(3);
  EXPECT_EQ(log.Count("Warning - TutorialFocusScreen::SetupFocusPosition() - UnmaskRectTransform is null..."), 3);
  EXPECT_EQ(log.lines().size(), 3u);
}

// The tap lecture puts one marker over the first object of its kind, on the
// UI root's first child, gives control for the moment it shows, and the
// tutorial moves on at the manager's next update.
TEST(TutorialTapLectureScreen, MarksTheFirstReflectorAndEndsAtOnce) {
  TutorialWorld t;
  t.Place(BLOCK, {-2.f, 0.f, 0.f});
  Placed* first = t.Place(REFLECTOR, {2.f, 1.f, 0.f});
  t.Place(REFLECTOR, {-2.f, -1.f, 0.f});
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddPlain();
  b.AddLecture(REFLECTOR, MarkerTemplate(t.w.engine));
  b.AddPlain();
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step();
  t.gm->StartGame();
  EXPECT_TRUE(Markers(t).empty());

  t.mgr->OnTapScreen();
  ASSERT_EQ(Markers(t).size(), 1u);
  ObjectTapIcon* marker = Markers(t)[0];
  EXPECT_EQ(marker->targetTransform(), &first->transform());
  EXPECT_EQ(marker->transform().parent(), &t.markerLayer->transform());
  EXPECT_TRUE(t.player->IsUpdateEnabled());
  EXPECT_TRUE(t.Shown()->screen(1)->IsEndSelf());
  EXPECT_EQ(t.Shown()->index(), 1);

  t.w.Step();
  EXPECT_EQ(t.Shown()->index(), 2);
  EXPECT_FALSE(t.player->IsUpdateEnabled()) << "leaving the lecture takes control away again";
  t.w.Step();
  const Vector2 want = t.ScreenOf(first->transform());
  const Vector2 at = TutorialWorld::PivotOnScreen(*marker->gameObject()->GetComponent<engine::ui::RectTransform>());
  EXPECT_NEAR(at.x, want.x, 0.05f);
  EXPECT_NEAR(at.y, want.y, 0.05f);

  // The marker is not part of the tutorial: it stays when the tutorial ends.
  t.mgr->OnTapScreen();
  EXPECT_FALSE(t.mgr->IsActive());
  t.w.Step();
  EXPECT_TRUE(marker->gameObject()->activeInHierarchy());
  EXPECT_EQ(Markers(t).size(), 1u);
}

TEST(TutorialTapLectureScreen, WithoutAMarkerTemplateItWarnsAndStillEnds) {
  TutorialWorld t;
  t.Place(REFLECTOR, {0.f, 0.f, 0.f});
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddLecture(REFLECTOR, nullptr);
  t.UseTemplates({b.root});
  engine::LogCapture log;
  t.mgr->Setup(0, 0);
  EXPECT_EQ(log.Count("Warning - TutorialTapLectureScreen::CreateTargetIcon() - Template is null..."), 1);
  EXPECT_TRUE(Markers(t).empty());
  t.w.Step();
  EXPECT_FALSE(t.mgr->IsActive());
  EXPECT_TRUE(t.player->IsUpdateEnabled());
}

}  // namespace
}  // namespace tutorial_test
