// The tutorials of the first level in the real game scene, played with taps
// at screen positions: what they show, what they let through, and that the
// stage is the player's once they are done.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/game_scene.h"
#include "content/tutorial_assets.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/camera_manager.h"
#include "game/hud/object_tap_icon.h"
#include "game/stage/assets_dir.h"
#include "game/tutorial/message_table_io.h"
#include "game/tutorial/tutorial_focus_screen.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_object.h"
#include "game/util/launch_options.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

class TutorialStageTest : public GameSceneTest {
 protected:
  TutorialManager* Manager() const {
    engine::GameObject* go = Named("TutorialManager");
    return go ? go->GetComponent<TutorialManager>() : nullptr;
  }
  TutorialObject* Tutorial() const { return Manager() ? Manager()->tutorial() : nullptr; }
  PlayerController* Player() const { return w.engine.FindObjectOfType<PlayerController>(); }
  // A tap on the overlay, above the stage.
  void TapOverlay() {
    const auto& s = w.engine.screen();
    w.backend.Tap(0.5f * static_cast<float>(s.width), 0.97f * static_cast<float>(s.height));
  }
  void TapAt(const engine::Vector2& p) { w.backend.Tap(p.x, p.y); }
  static engine::ui::Rect ScreenRect(const engine::GameObject* go) {
    return go->GetComponent<engine::ui::RectTransform>()->screenRect();
  }
  static engine::Vector2 Centre(const engine::GameObject* go) { return ScreenRect(go).center(); }
  static engine::GameObject* Part(const TutorialObject* tutorial, int page, const char* name) {
    engine::Transform* t = tutorial->screen(page)->transform().Find(name);
    return t ? t->gameObject() : nullptr;
  }
  static std::string PageText(const TutorialObject* tutorial, int page) {
    engine::Transform* label = Part(tutorial, page, "TextPanel")->transform().Find("Text");
    return label->gameObject()->GetComponent<engine::ui::Text>()->text();
  }
  static std::string MessageText(std::string_view table, int index) {
    return MessageTableLoader::LoadResource(AssetsDirectory(), table)->GetMessage(content::TutorialLanguage(), index);
  }
};

TEST_F(TutorialStageTest, StageOneOneTeachesTheTapOnACarrier) {
  OpenToTutorial(Table()->level[0].stageData[0], 0, 0);
  ASSERT_TRUE(Game()->IsPlay());
  ASSERT_NE(Tutorial(), nullptr);
  TutorialObject* tutorial = Tutorial();
  EXPECT_TRUE(Manager()->IsActive());
  EXPECT_FALSE(Player()->IsUpdateEnabled()) << "play has started, but the tutorial holds the input";
  EXPECT_EQ(tutorial->screenCount(), 4);
  EXPECT_EQ(PageText(tutorial, 0), MessageText(content::kTapCarrierMessages, 0));
  EXPECT_FALSE(PageText(tutorial, 0).empty());

  // The first page shows the target through its hole.
  const Focus* target = Placed<Focus>().at(0);
  const engine::Vector2 hole0 = Centre(Part(tutorial, 0, "Hole"));
  EXPECT_NEAR(hole0.x, ScreenOf(target->transform().position()).x, 0.5f);
  EXPECT_NEAR(hole0.y, ScreenOf(target->transform().position()).y, 0.5f);

  // Taps on the stage, even on the carrier itself, do nothing yet: each
  // one only moves the tutorial on.
  RotateContainer* carrier = Placed<RotateContainer>().at(0);
  ObjectBase* mirror = carrier->ChildGimmick();
  const engine::Vector2 onMirror = ScreenOf(mirror->transform().position());
  w.backend.Press(onMirror.x, onMirror.y);
  w.Step();
  EXPECT_FALSE(carrier->IsDriving());
  w.backend.Release();
  w.Step();
  EXPECT_EQ(tutorial->index(), 1);
  TapOverlay();
  EXPECT_EQ(tutorial->index(), 2);
  EXPECT_FALSE(carrier->IsDriving());

  // The third page points at the turning base, dimming the rest.
  w.Step();
  const engine::Vector2 hole2 = Centre(Part(tutorial, 2, "Hole"));
  EXPECT_NEAR(hole2.x, ScreenOf(carrier->transform().position()).x, 0.5f);
  EXPECT_NEAR(hole2.y, ScreenOf(carrier->transform().position()).y, 0.5f);
  std::vector<engine::ui::Rect> cut;
  Part(tutorial, 2, "Dim")->GetComponent<engine::ui::Image>()->GetHoleRects(cut);
  EXPECT_EQ(cut.size(), 1u);
  EXPECT_EQ(PageText(tutorial, 2), MessageText(content::kTapCarrierMessages, 2));

  // The last tap puts the marker on the base and gives the stage back.
  EXPECT_EQ(w.engine.FindObjectOfType<ObjectTapIcon>(), nullptr);
  TapOverlay();
  EXPECT_FALSE(Manager()->IsActive());
  EXPECT_TRUE(Player()->IsUpdateEnabled());
  auto* marker = w.engine.FindObjectOfType<ObjectTapIcon>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->targetTransform(), &carrier->transform());
  w.Step();
  const engine::Vector2 markerAt = Centre(marker->gameObject());
  EXPECT_NEAR(markerAt.x, ScreenOf(carrier->transform().position()).x, 0.5f);
  EXPECT_NEAR(markerAt.y, ScreenOf(carrier->transform().position()).y, 0.5f);

  // The marker lets the tap through to the mirror under it.
  ASSERT_TRUE(Tap(mirror, carrier));
  EXPECT_TRUE(StepUntilClear(180));
  w.Step();
  EXPECT_FALSE(marker->gameObject()->activeSelf()) << "the marker goes with the clear";
  EXPECT_FALSE(Manager()->IsActive());
}

// The camera tutorial points at the camera buttons and the zoom bar and
// lets the player try them through its hole while it shows.
TEST_F(TutorialStageTest, StageOneThreeTeachesTheCameraControls) {
  OpenToTutorial(Table()->level[0].stageData[2], 0, 2);
  ASSERT_NE(Tutorial(), nullptr);
  TutorialObject* tutorial = Tutorial();
  EXPECT_EQ(PageText(tutorial, 0), MessageText(content::kTurnCameraMessages, 0));
  PlayerCamera* orbit = w.engine.FindObjectOfType<CameraManager>()->playerCamera();
  const float yaw = orbit->degYaw();

  // The hole covers the row of camera buttons, and the hint stays clear of
  // it; a tap on a button turns the view and leaves the page up.
  const engine::ui::Rect hole = ScreenRect(Part(tutorial, 0, "Hole"));
  for (const char* name : {"CameraLeftButton", "CameraResetButton", "CameraRightButton"}) {
    const engine::ui::Rect button = ScreenRect(Named(name));
    EXPECT_TRUE(hole.Contains(button.min()) && hole.Contains(button.max())) << name;
  }
  const engine::ui::Rect hint = ScreenRect(tutorial->transform().Find("Hint")->gameObject());
  EXPECT_GE(hint.y, hole.y + hole.height);
  TapAt(Centre(Named("CameraLeftButton")));
  EXPECT_TRUE(orbit->IsUpdateRotate());
  EXPECT_EQ(tutorial->index(), 0);
  w.Step(30);
  EXPECT_NE(orbit->degYaw(), yaw);

  TapOverlay();
  EXPECT_EQ(tutorial->index(), 1);
  const engine::ui::Rect barHole = ScreenRect(Part(tutorial, 1, "Hole"));
  const engine::ui::Rect bar = ScreenRect(Named("ZoomSlider"));
  EXPECT_TRUE(barHole.Contains(bar.min()) && barHole.Contains(bar.max()));

  TapOverlay();
  TapOverlay();
  EXPECT_FALSE(Manager()->IsActive());
  EXPECT_TRUE(Player()->IsUpdateEnabled());
  EXPECT_EQ(w.engine.FindObjectOfType<ObjectTapIcon>(), nullptr) << "this tutorial marks nothing";
}

// The camera buttons sit higher when the advert strip shows; the hole
// covers them either way.
TEST_F(TutorialStageTest, TheCameraButtonsShowThroughWithAndWithoutAdverts) {
  const LaunchOptions saved = Launch();
  for (bool ads : {true, false}) {
    SCOPED_TRACE(ads ? "adverts" : "no adverts");
    Launch().adsEnabled = ads;
    OpenToTutorial(Table()->level[0].stageData[2], 0, 2);
    ASSERT_NE(Tutorial(), nullptr);
    const engine::ui::Rect hole = ScreenRect(Part(Tutorial(), 0, "Hole"));
    for (const char* name : {"CameraLeftButton", "CameraUpButton", "CameraDownButton", "CameraRightButton"}) {
      const engine::ui::Rect button = ScreenRect(Named(name));
      EXPECT_TRUE(hole.Contains(button.min()) && hole.Contains(button.max())) << name;
    }
  }
  Launch() = saved;
}

TEST_F(TutorialStageTest, OtherStagesHaveNone) {
  for (auto [level, stage] : {std::pair{0, 1}, std::pair{1, 0}}) {
    SCOPED_TRACE(testing::Message() << level << " - " << stage);
    engine::LogCapture log;
    OpenToTutorial(Table()->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(stage)], level, stage);
    EXPECT_FALSE(log.Contains("Tutorial")) << "the scene has its tutorial manager";
    ASSERT_NE(Manager(), nullptr);
    EXPECT_FALSE(Manager()->IsActive());
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_TRUE(Player()->IsUpdateEnabled());
    EXPECT_EQ(FinishTutorial(), 0);
  }
}

TEST(TutorialLanguage, JapaneseForAJapaneseLocaleEnglishOtherwise) {
  struct Case {
    const char *all, *messages, *lang;
    Message::E_LANGUAGE_CODE want;
  } cases[] = {
      {nullptr, nullptr, nullptr, Message::EN},        {"", "", "", Message::EN},
      {nullptr, nullptr, "ja_JP.UTF-8", Message::JA},  {nullptr, nullptr, "ja", Message::JA},
      {nullptr, nullptr, "en_GB.UTF-8", Message::EN},  {nullptr, nullptr, "C", Message::EN},
      {nullptr, nullptr, "jam", Message::EN},          {"en_US.UTF-8", nullptr, "ja_JP.UTF-8", Message::EN},
      {"", "ja_JP.UTF-8", "en_US.UTF-8", Message::JA}, {"ja_JP.eucJP", "en_US", "en_US", Message::JA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
                                    << (c.lang ? c.lang : "-"));
    EXPECT_EQ(content::TutorialLanguageFromLocale(c.all, c.messages, c.lang), c.want);
  }
}

}  // namespace
}  // namespace scenario
