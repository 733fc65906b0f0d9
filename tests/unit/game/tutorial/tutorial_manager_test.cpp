#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "tutorial_fixture.h"

namespace tutorial_test {
namespace {

// Which stages get which tutorial: the ID is the template's place in the
// table, and a stage without one (or whose ID the table does not reach)
// hides the manager at once.
TEST(TutorialManager, ChoosesTheTutorialByLevelAndStage) {
  struct Case {
    int level, stage, templates;
    const char* shown;  // null: no tutorial
  } cases[] = {
      {0, 0, 2, "First"}, {0, 2, 2, "Second"}, {0, 1, 2, nullptr}, {1, 0, 2, nullptr},
      {1, 2, 2, nullptr}, {0, 2, 1, nullptr},  {0, 0, 0, nullptr}, {-1, 0, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", stage " << c.stage << ", " << c.templates
                                    << " templates");
    TutorialWorld t;
    std::vector<engine::GameObject*> templates;
    for (const char* name : {"First", "Second"}) {
      if (static_cast<int>(templates.size()) == c.templates) break;
      TemplateBuilder b(t.w.engine, name);
      b.AddPlain();
      templates.push_back(b.root);
    }
    t.UseTemplates(templates);
    engine::LogCapture log;
    t.mgr->Setup(c.level, c.stage);
    EXPECT_EQ(log.lines().size(), 0u);
    if (c.shown) {
      ASSERT_NE(t.Shown(), nullptr);
      EXPECT_EQ(t.Shown()->gameObject()->name(), c.shown);
      EXPECT_EQ(t.Shown()->transform().parent(), &t.managerObj->transform());
      EXPECT_TRUE(t.mgr->IsActive());
    } else {
      EXPECT_EQ(t.Shown(), nullptr);
      EXPECT_EQ(t.managerObj->transform().childCount(), 0);
      EXPECT_FALSE(t.mgr->IsActive());
    }
  }
}

// The tutorial fills the manager's node whatever the template's own
// placement, and shows its first page.
TEST(TutorialManager, TheTutorialFillsItsParent) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  // Stretched like every tutorial, but inset and moved.
  auto* rect = b.root->GetComponent<engine::ui::RectTransform>();
  rect->SetOffsetMin({20.f, 30.f});
  rect->SetOffsetMax({-40.f, -50.f});
  b.root->transform().SetLocalScale(Vector3(2.f));
  b.AddPlain();
  b.AddPlain();
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step();

  ASSERT_NE(t.Shown(), nullptr);
  auto* shown = t.Shown()->gameObject()->GetComponent<engine::ui::RectTransform>();
  const auto* parent = t.managerObj->GetComponent<engine::ui::RectTransform>();
  EXPECT_EQ(shown->canvasRect(), parent->canvasRect());
  EXPECT_EQ(shown->transform().localPosition(), Vector3(0.f));
  EXPECT_EQ(shown->transform().localScale(), Vector3(1.f));
  EXPECT_EQ(t.Shown()->index(), 0);
  EXPECT_TRUE(t.Shown()->screen(0)->gameObject()->activeSelf());
  EXPECT_FALSE(t.Shown()->screen(1)->gameObject()->activeSelf());
}

// While a tutorial shows, the start of play leaves the player's input off;
// the tap that leaves the last page hands it over at once and hides the
// manager, tutorial and all.
TEST(TutorialManager, TapsStepThroughThePagesAndTheLastOneReturnsControl) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddPlain();
  b.AddPlain();
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.player->SetUpdateEnabled(true);
  t.w.Step();
  EXPECT_FALSE(t.player->IsUpdateEnabled()) << "the manager's first frame takes control away";
  t.gm->StartGame();
  EXPECT_FALSE(t.player->IsUpdateEnabled());

  t.mgr->OnTapScreen();
  EXPECT_EQ(t.Shown()->index(), 1);
  EXPECT_TRUE(t.mgr->IsActive());
  t.w.Step(30);
  EXPECT_FALSE(t.player->IsUpdateEnabled()) << "a plain page never ends by itself";

  t.mgr->OnTapScreen();
  EXPECT_TRUE(t.player->IsUpdateEnabled());
  EXPECT_FALSE(t.mgr->IsActive());
  EXPECT_FALSE(t.Shown()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(t.Shown()->IsEnd());
}

TEST(TutorialManager, WithoutATutorialPlayStartsWithControl) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddPlain();
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 1);
  t.w.Step();
  EXPECT_FALSE(t.player->IsUpdateEnabled());
  t.gm->StartGame();
  EXPECT_TRUE(t.player->IsUpdateEnabled());
}

TEST(TutorialManager, ClearingTheStageHidesTheTutorial) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddPlain();
  b.AddPlain();
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step();
  t.gm->StartGame();
  t.gm->OnClear();
  t.w.Step();
  EXPECT_FALSE(t.mgr->IsActive());
  EXPECT_FALSE(t.Shown()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(t.player->IsUpdateEnabled());
  EXPECT_EQ(t.Shown()->index(), 0) << "the tutorial is hidden, not run to its end";
}

// A page that ends by itself on the frame of the clear must not end the
// tutorial and hand the cleared stage back to the player.
TEST(TutorialManager, AClearOnTheFrameTheLastPageEndsKeepsControlOff) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddPlain();
  b.AddLecture(_NONE, nullptr);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  t.w.Step();
  t.gm->StartGame();
  {
    engine::LogCapture log;
    t.mgr->OnTapScreen();  // the lecture page shows and ends at once
  }
  EXPECT_TRUE(t.player->IsUpdateEnabled());
  t.gm->OnClear();
  t.w.Step();
  EXPECT_FALSE(t.mgr->IsActive());
  EXPECT_FALSE(t.player->IsUpdateEnabled());
}

// Whatever keeps the tutorial from being made is reported, and the stage
// is still played: the manager steps aside so that the start of play gives
// the player control.
TEST(TutorialManager, ATutorialThatCannotBeMadeIsReportedAndStepsAside) {
  struct Case {
    const char* what;
    const char* warning;
    int instancesLeft;
  } cases[] = {
      {"no table", "Warning - TutorialManager::Setup() - TutorialTable is null...", 0},
      {"no list", "Warning - TutorialManager::Setup() - TutorialTemplateList is null...", 0},
      {"template gone", "Warning - TutorialManager::Setup() - TutorialObject is null...", 0},
      {"not a UI element", "Warning - TutorialManager::Setup() - RectTransform is null...", 0},
      {"no tutorial on it", "Warning - TutorialManager::Setup() - Tutorial is null...", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialWorld t;
    const std::string what = c.what;
    if (what == "no list") {
      t.mgr->SetTutorialTable(std::make_shared<TutorialTable>());
    } else if (what == "template gone") {
      t.UseTemplates({nullptr});
    } else if (what == "not a UI element") {
      engine::GameObject* tpl = t.w.engine.CreateTemplate("Plain object");
      tpl->AddComponent<TutorialObject>();
      t.UseTemplates({tpl});
    } else if (what == "no tutorial on it") {
      t.UseTemplates({UiElement(t.w.engine, "Bare", nullptr, true)->gameObject()});
    }
    engine::LogCapture log;
    t.mgr->Setup(0, 0);
    EXPECT_EQ(log.Count(c.warning), 1);
    t.w.Step();
    EXPECT_EQ(t.managerObj->transform().childCount(), c.instancesLeft) << "a half-made tutorial is removed";
    EXPECT_FALSE(t.mgr->IsActive());
    t.gm->StartGame();
    EXPECT_TRUE(t.player->IsUpdateEnabled());
  }
}

TEST(TutorialManager, MissingReferencesAreReported) {
  TutorialWorld t;
  engine::LogCapture log;
  t.mgr->OnTapScreen();
  EXPECT_EQ(log.Count("Warning - TutorialManager::OnTapScreen() - Tutorial is null..."), 1);
  t.mgr->SetPlayerController(nullptr);
  t.mgr->SetPlayerControlEnable(true);
  EXPECT_EQ(log.Count("Warning TutorialManager::SetPlayerControlEnable() - PlayerController is null..."), 1);
  EXPECT_EQ(log.lines().size(), 2u);
}

// The stage manager sets the tutorial up with its stage once it has built
// the objects, so the pages find what they point at.
TEST(TutorialManager, TheStageManagerSetsItUpWithTheStage) {
  TutorialWorld t;
  TemplateBuilder b(t.w.engine, "Tutorial");
  TutorialFocusScreen* focus = b.AddFocus(FOCUS, -1.f);
  (void)focus;
  t.UseTemplates({b.root, b.root, b.root});
  t.stageMgr->SetTutorialManager(t.mgr);
  t.stageMgr->SetStageInfo(nullptr, 0, 2);
  t.stageMgr->SetEnabled(true);
  Placed* target = t.Place(FOCUS, {1.f, 0.f, 0.f});
  engine::LogCapture log;
  t.w.Step();
  EXPECT_EQ(log.Count("Warning - StageManager::SetupTutorial() - TutorialManager is null..."), 0);
  ASSERT_NE(t.Shown(), nullptr);
  auto* shownFocus = dynamic_cast<TutorialFocusScreen*>(t.Shown()->screen(0));
  ASSERT_NE(shownFocus, nullptr);
  EXPECT_EQ(shownFocus->targetTransform(), &target->transform());
}

}  // namespace
}  // namespace tutorial_test
