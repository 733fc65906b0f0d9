// The menu scene as the player meets it: started on a fresh save folder,
// driven by taps on its real buttons, into the game scene and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/texture_library.h"
#include "engine/ui/slider.h"
#include "game/assist/palette.h"
#include "game/menu/icon_new.h"
#include "menu_fixture.h"
#include "support/frames.h"

namespace menu_test {
namespace {

using testing_support::FramesToReach;

TEST_F(MenuTest, AFreshStartOpensExactlyTheFirstStageSavesItAndShowsTheLevelsSo) {
  ASSERT_EQ(Table()->level.size(), 10u);
  OpenMenu();
  EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "Menu");
  EXPECT_TRUE(Shown("TopPanel"));
  for (const char* hidden : {"LevelList", "StageList", "SettingWindow", "Credits", "DebugWindow"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_TRUE(MusicPlaying(Clips().bgm));

  for (int l = 0; l < 10; ++l) {
    for (int s = 0; s < 10; ++s) {
      const bool first = l == 0 && s == 0;
      ASSERT_EQ(Record(l, s)->isLock, !first) << l << "-" << s;
      EXPECT_EQ(OnDisk<StageInfo>(StageAt(l, s)->saveKey).isLock, !first) << l << "-" << s;
    }
  }

  Tap("PlayButton");
  EXPECT_FALSE(Shown("TopPanel"));
  EXPECT_EQ(Playing(Clips().next), 1);
  const auto buttons = LevelButtons();
  ASSERT_EQ(buttons.size(), 10u);
  const LevelButton* first = buttons[0]->GetComponent<LevelButton>();
  EXPECT_EQ(first->text()->text(), "1");
  EXPECT_EQ(first->clearCountText()->text(), "0");
  EXPECT_EQ(first->stageCountText()->text(), "10");
  EXPECT_FLOAT_EQ(first->clearRateSlider()->value(), 0.f);
  EXPECT_TRUE(first->newIcon()->gameObject()->activeSelf());
  EXPECT_FALSE(first->clearIcon()->activeSelf());
  EXPECT_FALSE(first->lockIconObject()->activeSelf());
  EXPECT_TRUE(first->clearCounterObject()->activeSelf());
  for (size_t i = 1; i < buttons.size(); ++i) {
    const LevelButton* b = buttons[i]->GetComponent<LevelButton>();
    SCOPED_TRACE(i);
    EXPECT_EQ(b->Level(), -1);
    EXPECT_EQ(b->text()->text(), std::to_string(i + 1));
    EXPECT_EQ(b->text()->color(), b->inactiveColor());
    EXPECT_EQ(b->buttonImage()->color(), b->inactiveColor());
    EXPECT_TRUE(b->lockIconObject()->activeSelf());
    EXPECT_FALSE(b->clearCounterObject()->activeSelf());
    EXPECT_FALSE(b->newIcon()->gameObject()->activeSelf());
  }
  // Two columns of five, top row first, none on top of another.
  for (size_t i = 0; i + 1 < buttons.size(); ++i) {
    const auto a = buttons[i]->GetComponent<engine::ui::RectTransform>()->screenRect();
    const auto b = buttons[i + 1]->GetComponent<engine::ui::RectTransform>()->screenRect();
    if (i % 2 == 0)
      EXPECT_LT(a.x + a.width, b.x + 1e-3f) << i;
    else
      EXPECT_GT(a.y, b.y + b.height - 1e-3f) << i;
  }
}

// Level 1, stage 1: the stage reaches the game scene's stage manager, which
// lives on when the menu is gone; the hand-over is used once only.
TEST_F(MenuTest, ChoosingStageOneOfLevelOneHandsItToTheGameScenesStageManager) {
  OpenMenu();
  const engine::Ref<MenuScene> menu(Menu());
  OpenLevel(0);
  EXPECT_FALSE(Shown("LevelList"));
  const auto stages = StageButtons();
  ASSERT_EQ(stages.size(), 10u);
  EXPECT_EQ(Stages()->levelNumberImage()->sprite(), content::MenuAssets::Of(w.engine).sprites().levelNumbers[0]);
  const int nextBefore = Playing(Clips().next);
  Tap(stages[0]);
  EXPECT_EQ(Playing(Clips().next), nextBefore + 1);
  EXPECT_EQ(Menu()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  EXPECT_TRUE(Stages()->HasPendingHandOver());

  StepUntilScene("Game");
  EXPECT_EQ(menu.Get(), nullptr) << "the menu is unloaded";
  StageManager* sm = w.engine.FindWithTag("StageManager")->GetComponent<StageManager>();
  EXPECT_EQ(sm->stageData(), StageAt(0, 0));
  EXPECT_EQ(sm->LevelIndex(), 0);
  EXPECT_EQ(sm->StageIndex(), 0);

  // With 1-1 cleared and 1-2 open, a game scene opened on its own plays
  // 1-2; a hand-over left registered would force 1-1 again.
  UserDataManager::MarkedClearFlag(StageAt(0, 0));
  UserDataManager::UnlockStage(StageAt(0, 1));
  w.engine.sceneManager().LoadSceneNow("Game");
  sm = w.engine.FindWithTag("StageManager")->GetComponent<StageManager>();
  EXPECT_EQ(sm->stageData(), StageAt(0, 1));
}

// The menu's and the game scene's sprites are painted, so their CPU copies
// can go once the GPU holds them: painted again they must come out the
// same, or a renderer started anew would draw something else.
TEST_F(MenuTest, EveryPaintedSpritePaintsTheSamePixelsAgain) {
  OpenMenu();
  OpenLevel(0);
  w.engine.sceneManager().LoadSceneNow("Game");
  w.Step();
  const auto& lib = w.engine.Get<engine::TextureLibrary>();
  ASSERT_GT(lib.count(), 20);
  int painted = 0;
  for (uint32_t id = 1; id <= static_cast<uint32_t>(lib.count()); ++id) {
    const engine::Texture* t = lib.Get(engine::TextureHandle{id});
    ASSERT_NE(t, nullptr);
    if (!t->paint) continue;
    ++painted;
    EXPECT_TRUE(t->paint() == t->pixels) << t->name;
  }
  EXPECT_GT(painted, 20);
  // The level numbers carry their digits: solid ink on a clear ground.
  for (const engine::TextureHandle h : content::MenuAssets::Of(w.engine).sprites().levelNumbers) {
    const engine::Texture* t = lib.Get(h);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->paint) << t->name;
    uint8_t lo = 255, hi = 0;
    for (size_t i = 3; i < t->pixels.size(); i += 4) lo = std::min(lo, t->pixels[i]), hi = std::max(hi, t->pixels[i]);
    EXPECT_EQ(lo, 0) << t->name;
    EXPECT_EQ(hi, 255) << t->name;
  }
}

TEST_F(MenuTest, TheStageButtonsShowLockNewClearAndConfettiFromTheRecords) {
  OpenMenu();
  UserDataManager::MarkedPlayFlag(StageAt(0, 0));
  UserDataManager::MarkedClearFlag(StageAt(0, 0));
  UserDataManager::MarkedHeartConfettiFlag(StageAt(0, 0));
  UserDataManager::UnlockStage(StageAt(0, 1));
  OpenLevel(0);
  const auto stages = StageButtons();
  ASSERT_EQ(stages.size(), 10u);

  const StageButton* one = stages[0]->GetComponent<StageButton>();
  EXPECT_TRUE(one->IsActive());
  EXPECT_EQ(one->text()->text(), "1");
  EXPECT_TRUE(one->text()->enabled());
  EXPECT_TRUE(one->clearIcon()->activeSelf());
  EXPECT_FALSE(one->newIcon()->activeSelf());
  EXPECT_FALSE(one->lockIconImage()->enabled());
  EXPECT_EQ(one->heartConfettiIcon()->color(), StageButton::kConfettiWonColor);
  EXPECT_EQ(one->starConfettiIcon()->color(), StageButton::kConfettiNotWonColor);
  EXPECT_EQ(one->lightningConfettiIcon()->color(), StageButton::kConfettiNotWonColor);

  const StageButton* two = stages[1]->GetComponent<StageButton>();
  EXPECT_TRUE(two->IsActive());
  EXPECT_EQ(two->text()->text(), "2");
  EXPECT_TRUE(two->newIcon()->activeSelf());
  EXPECT_FALSE(two->clearIcon()->activeSelf());

  for (size_t i = 2; i < stages.size(); ++i) {
    const StageButton* b = stages[i]->GetComponent<StageButton>();
    SCOPED_TRACE(i);
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(b->lockIconImage()->enabled());
    EXPECT_FALSE(b->text()->enabled()) << "a locked stage shows no number";
    EXPECT_FALSE(b->confettiViewObject()->activeSelf());
    EXPECT_FALSE(b->newIcon()->activeSelf());
    EXPECT_EQ(b->buttonImage()->color(), b->inactiveColor());
  }

  // Back, and into the level again: every button is new, none is left over.
  std::vector<engine::Ref<engine::GameObject>> old(Stages()->items().begin(), Stages()->items().end());
  Tap("StageListBackButton");
  EXPECT_TRUE(Shown("LevelList"));
  Tap(LevelButtons()[0]);
  w.Step();
  for (const auto& r : old) EXPECT_EQ(r.Get(), nullptr);
  EXPECT_EQ(StageButtons().size(), 10u);
  EXPECT_EQ(Stages()->content()->childCount(), 10);
}

// A locked level and a locked stage only swing, by at most their width,
// for 0.4 s, back exactly to rest, with the refusal sound once per swing.
TEST_F(MenuTest, LockedLevelsAndStagesSwingWithTheRefusalSoundAndOpenNothing) {
  OpenMenu();
  struct Case {
    const char* what;
    float width;
  };
  for (const Case c : {Case{"level", 48.f}, Case{"stage", 32.f}}) {
    SCOPED_TRACE(c.what);
    engine::GameObject* locked = nullptr;
    if (std::string(c.what) == "level") {
      Tap("PlayButton");
      locked = LevelButtons()[1];
    } else {
      Tap(LevelButtons()[0]);
      locked = StageButtons()[1];
    }
    auto* rt = locked->GetComponent<engine::ui::RectTransform>();
    const engine::Vector2 rest = rt->anchoredPosition();
    const int soundsBefore = Playing(Clips().locked);

    const engine::Vector2 p = rt->screenRect().center();
    w.backend.Press(p.x, p.y);
    w.Step();
    w.backend.Release();
    w.Step();
    EXPECT_EQ(Playing(Clips().locked), soundsBefore + 1);
    // A second tap in the middle of the swing changes nothing.
    w.backend.Press(p.x, p.y);
    w.Step();
    w.backend.Release();
    w.Step();
    EXPECT_EQ(Playing(Clips().locked), soundsBefore + 1);
    float widest = 0.f;
    for (int f = 4; f < FramesToReach(0.4f); ++f) {
      const engine::Vector2 now = rt->anchoredPosition();
      EXPECT_FLOAT_EQ(now.y, rest.y);
      widest = std::max(widest, std::abs(now.x - rest.x));
      w.Step();
    }
    EXPECT_GT(widest, c.width * 0.5f);
    EXPECT_LE(widest, c.width);
    w.Step(3);
    EXPECT_EQ(rt->anchoredPosition(), rest);
    EXPECT_EQ(Menu()->currentSceneSystemSequence(), SceneBase::CHILD_UPDATE) << "no scene change";
    if (std::string(c.what) == "level") {
      EXPECT_TRUE(Shown("LevelList"));
      EXPECT_FALSE(Shown("StageList"));
    } else {
      EXPECT_TRUE(Shown("StageList"));
      EXPECT_FALSE(Stages()->HasPendingHandOver());
      Tap("StageListBackButton");
    }
  }
}

// Every switch of the settings window answers a tap the same way: the
// toggle sound once and one vibration (sound effects and vibration left on,
// or their own switches would silence the check).
TEST_F(MenuTest, EverySwitchOfTheSettingsPlaysTheToggleSoundAndVibrates) {
  OpenMenu();
  Tap("SettingsButton");
  ASSERT_TRUE(Shown("SettingWindow"));
  for (const char* name : {"CameraXReverseToggle", "CameraYReverseToggle", "PaletteToggle", "BGMToggle"}) {
    SCOPED_TRACE(name);
    auto* toggle = ComponentNamed<ToggleButton>(name);
    ASSERT_NE(toggle, nullptr);
    const bool before = toggle->IsActive();
    const int vibrations = w.engine.Get<engine::Vibrator>().count();
    w.Step(FramesToReach(0.5f));  // earlier toggle sounds have ended
    const int sounds = Playing(Clips().toggle);
    Tap(toggle->gameObject());
    EXPECT_NE(toggle->IsActive(), before);
    EXPECT_EQ(Playing(Clips().toggle), sounds + 1);
    EXPECT_EQ(w.engine.Get<engine::Vibrator>().count(), vibrations + 1);
  }
  EXPECT_TRUE(Veltrane::IsColourBlindPalette()) << "the palette switch still sets the colours";
  Veltrane::SetColourBlindPalette(false);
}

// Music off: saved before the tap's frame is over, the music stops, the
// switch glides off; the settings come back that way at the next start.
TEST_F(MenuTest, SwitchingTheMusicOffIsOnDiskWhenTheTapReturnsAndTheNextStartIsSilent) {
  OpenMenu();
  Tap("SettingsButton");
  ASSERT_TRUE(Shown("SettingWindow"));
  ToggleButton* music = Settings()->BGMButton();
  ASSERT_TRUE(music->IsActive());
  EXPECT_TRUE(Settings()->SEButton()->IsActive());
  EXPECT_TRUE(Settings()->vibrationButton()->IsActive());
  EXPECT_FALSE(Settings()->cameraXReverseButton()->IsActive());
  EXPECT_FALSE(Settings()->cameraYReverseButton()->IsActive());
  const int vibrations = w.engine.Get<engine::Vibrator>().count();

  Tap(music->gameObject());
  EXPECT_FALSE(OnDisk<UserData>("UserData").isPlayBGM);
  EXPECT_TRUE(OnDisk<UserData>("UserData").isPlaySE);
  EXPECT_FALSE(music->IsActive());
  EXPECT_TRUE(music->isUpdateTransition());
  EXPECT_FALSE(MusicPlaying(Clips().bgm));
  EXPECT_EQ(Playing(Clips().toggle), 1);
  EXPECT_EQ(w.engine.Get<engine::Vibrator>().count(), vibrations + 1);
  w.Step(FramesToReach(0.3f));
  EXPECT_FALSE(music->isUpdateTransition());
  EXPECT_EQ(music->toggleImage()->rectTransform()->anchoredPosition(),
            music->offRectTransform()->anchoredPosition());

  OpenMenu();
  EXPECT_FALSE(MusicPlaying(Clips().bgm));
  EXPECT_FALSE(Settings()->BGMButton()->IsActive());
}

TEST_F(MenuTest, WithSoundEffectsOffTheSoundManagerIsToldBeforeAnyTap) {
  OpenMenu();
  EXPECT_TRUE(SoundManager::Instance()->isPlaySE());
  UserDataManager::SetPlaySEEnabled(false);
  OpenMenu();
  EXPECT_FALSE(SoundManager::Instance()->isPlaySE());
  Tap("PlayButton");
  EXPECT_EQ(Playing(Clips().next), 0);
}

// Escape goes one panel back, as each panel's own back button does, and
// from the game scene home through the fade.
TEST_F(MenuTest, EscapeGoesOnePanelBackAndFromTheGameHome) {
  OpenMenu();
  OpenLevel(0);
  const struct {
    const char* shown;
  } chain[] = {{"LevelList"}, {"TopPanel"}, {"TopPanel"}};
  for (const auto& step : chain) {
    PressEscape();
    EXPECT_TRUE(Shown(step.shown)) << step.shown;
    EXPECT_FALSE(Shown("StageList"));
  }
  EXPECT_FALSE(Shown("LevelList"));
  EXPECT_EQ(Playing(Clips().prev), 2) << "one back sound per step, none on the top panel";

  Tap("SettingsButton");
  Tap("CreditButton");
  ASSERT_TRUE(Shown("Credits"));
  PressEscape();
  EXPECT_TRUE(Shown("SettingWindow"));
  EXPECT_FALSE(Shown("Credits"));
  PressEscape();
  EXPECT_TRUE(Shown("TopPanel"));
  EXPECT_FALSE(Shown("SettingWindow"));

  OpenLevel(0);
  Tap(StageButtons()[0]);
  PressEscape();  // while the menu fades out: ignored
  EXPECT_TRUE(Shown("StageList"));
  StepUntilScene("Game");
  ASSERT_TRUE(w.backend.StepUntil(
      [&] {
        auto* s = w.engine.FindObjectOfType<GameScene>();
        return s && s->currentSequence() == GameScene::PLAY;
      },
      200));
  PressEscape();
  EXPECT_EQ(w.engine.FindObjectOfType<GameScene>()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  StepUntilScene("Menu");
}

TEST_F(MenuTest, TheDebugWindowIsOnlyOfferedToDebugRuns) {
  OpenMenu();
  EXPECT_EQ(Named("DebugButton"), nullptr);
  EXPECT_FALSE(Shown("DebugWindow"));
  PressEscape();
  EXPECT_FALSE(Shown("DebugWindow"));

  Launch().debug = true;
  OpenMenu();
  Tap("DebugButton");
  EXPECT_TRUE(Shown("DebugWindow"));
  EXPECT_TRUE(Shown("TopPanel")) << "shown on its own, over the panel";
  PressEscape();
  EXPECT_FALSE(Shown("DebugWindow"));
  EXPECT_TRUE(Shown("TopPanel"));
}

}  // namespace
}  // namespace menu_test
