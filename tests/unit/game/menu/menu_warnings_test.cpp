// Every reference the menu's behaviours are given in the scene may be
// missing; each missing one is reported with its own warning and only its
// own step is skipped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/menu/icon_new.h"
#include "game/menu/level_button.h"
#include "game/menu/level_list.h"
#include "game/menu/menu_scene.h"
#include "game/menu/setting_window.h"
#include "game/menu/stage_button.h"
#include "game/menu/stage_list.h"
#include "game/menu/toggle_button.h"
#include "game/save/user_data_manager.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"
#include "unit/game/save/save_fixture.h"

namespace {

using namespace Veltrane;
using engine::GameObject;

// Holds what the cases build on: a fresh world, a canvas and loaded save data. The members are
// public because the cases reach them through a MenuWarningsTest&, and C++ does not let the
// derived test class use protected members through a reference to its base.
class MenuWarningsTest : public save_test::SaveTest {
 public:
  // The quit state is reached without any object, so it can outlast a test. It is reset here and
  // again in the destructor, so that neither an earlier test nor a later one is affected.
  MenuWarningsTest() { Utillity::SingletonQuitState::ResetForTesting(); }
  // A world of its own for each case, with the save data loaded.
  void NewWorld() {
    // Destroys the old world before the new one is built. The assignment below would otherwise
    // construct the new world first, and two would exist for a moment.
    world.reset();
    world = std::make_unique<testing_support::World>();
    // Has to follow the creation of the world and come before the case runs. The stage table is
    // empty, so a case that needs stages makes its own.
    UserDataManager::Instance()->Initialize(StageTable{});
    // The previous canvas went with its world, so the pointer is renewed each time.
    canvas = engine::ui::CreateCanvas(world->engine, "Canvas")->gameObject();
  }
  ~MenuWarningsTest() override { Utillity::SingletonQuitState::ResetForTesting(); }

  // Without a parent the object goes straight under the canvas.
  GameObject* Ui(const std::string& name, GameObject* parent = nullptr) {
    return engine::ui::CreateUiObject(world->engine, name, &(parent ? parent : canvas)->transform())->gameObject();
  }
  // A switch with everything but what the case leaves out.
  ToggleButton* Switch(bool withButton) {
    GameObject* track = Ui("Track");
    auto* back = track->AddComponent<engine::ui::Image>();
    // The button sits on the same object as the switch, which is where the last check of the
    // camera case looks for it too.
    if (withButton) track->AddComponent<engine::ui::Button>();
    auto* toggle = track->AddComponent<ToggleButton>();
    toggle->SetBackImage(back);
    // Knob and marks are always supplied, so the switch adds no warnings of its own and a case's
    // list holds just those of the settings window.
    toggle->SetToggleImage(Ui("Knob", track)->AddComponent<engine::ui::Image>());
    toggle->SetOnRectTransform(Ui("On", track)->GetComponent<engine::ui::RectTransform>());
    toggle->SetOffRectTransform(Ui("Off", track)->GetComponent<engine::ui::RectTransform>());
    return toggle;
  }
  // A generated tone, so no case depends on a sound file.
  static std::shared_ptr<engine::AudioClip> Clip() { return engine::AudioClip::Tone("Tap", 880.f, 0.05f, 0.1f); }

  std::unique_ptr<testing_support::World> world;
  GameObject* canvas = nullptr;
};

// Runs a table of cases, each in a world of its own, and compares the warnings logged with the
// expected list. Calls that must still work despite the gap are checked inside the case.
TEST_F(MenuWarningsTest, EachMissingReferenceIsReportedOnceAndSkipsOnlyItsStep) {
  using Run = std::function<void(MenuWarningsTest&)>;
  const struct {
    const char* what;
    Run run;
    // The full texts in the order they are logged, repeats included. They are compared letter for
    // letter, so a change to a logged text, spelling included, has to be made here as well.
    std::vector<std::string> warnings;
  } cases[] = {
      {"menu without a settings window",
       [](MenuWarningsTest& t) {
         auto* menu = t.world->engine.CreateGameObject("Menu")->AddComponent<MenuScene>();
         // Table, music and sound are given, so that the list below holds nothing but the lines
         // about the settings window.
         menu->SetStageDataTable(std::make_shared<StageTable>());
         menu->SetBGM(Clip());
         menu->SetNextSE(Clip());
         t.world->Step();
         // The tap meets the same gap again after the frame has run, and it is reported again: a
         // warning is not held back because it was logged before.
         menu->OnTapOpenSettingWindowButton();
       },
       {"Warning - ManuScene::SetSettingWindow() - SettingWindow is null...",
        "Warning - ManuScene::SetupSettingWindow() - SettingWindow is null...",
        "Warning - ManuScene::SetSettingWindow() - SettingWindow is null..."}},
      {"menu without a debug window",
       [](MenuWarningsTest& t) {
         auto* menu = t.world->engine.CreateGameObject("Menu")->AddComponent<MenuScene>();
         // The handlers are called directly, with no frame run. Showing and hiding both log the
         // same text, hence two equal lines.
         menu->OnTapShowDebugWindow();
         menu->OnTapHideDebugWindow();
       },
       {"Warning - MenuScene::ShowDebugWindow() - Debug Window is null...",
        "Warning - MenuScene::ShowDebugWindow() - Debug Window is null..."}},
      {"menu debug operations without a stage table",
       [](MenuWarningsTest& t) {
         auto* menu = t.world->engine.CreateGameObject("Menu")->AddComponent<MenuScene>();
         menu->OnTapDebugResetStagePlay();
         menu->OnTapDebugResetStageLock();
         // Three calls but two expected lines, one for each reset: unlocking without a table is
         // expected to pass without a warning.
         menu->OnTapDebugUnlockAllStage();
       },
       {"Warning - MenuScene::ResetStagePlay() - Stage Data Table is null...",
        "Warning - MenuScene::ResetStageLock() - Stage Data Table is null..."}},
      {"new icon without its image",
       [](MenuWarningsTest& t) { t.Ui("New")->AddComponent<IconNew>()->SetAlpha(0.5f); },
       {"Warning - IconNew::SetAlpha() - Image is null..."}},
      {"open level with no stages, no slider and no counter",
       [](MenuWarningsTest& t) {
         GameObject* go = t.Ui("Level");
         auto* b = go->AddComponent<LevelButton>();
         // The button is supplied, since this case is about the slider and the counter.
         b->SetButton(go->AddComponent<engine::ui::Button>());
         // With 0 and 0 at the end the stage count is zero, and that is reported in place of the
         // missing slider.
         b->Setup(nullptr, true, 0, "1", false, false, 0, 0);
         // With 1 and 10 the count check is passed and the missing slider comes to light. The
         // counter is reported in both calls, which makes four lines.
         b->Setup(nullptr, true, 0, "1", false, false, 1, 10);
       },
       {"Warning - LevelButton::SetupClearRateSlider() - StageCount is 0",
        "Warning - LevelButton::SetupClearCounterObject() - ClearCounterObject is null...",
        "Warning - LevelButton::SetupClearRateSlider() - ClearRateSlider is null...",
        "Warning - LevelButton::SetupClearCounterObject() - ClearCounterObject is null..."}},
      {"locked stage without its face",
       [](MenuWarningsTest& t) {
         auto* b = t.Ui("Stage")->AddComponent<StageButton>();
         // Default values are enough to get a stage that is not active; the missing picture must
         // not stop the set-up before the state is made.
         b->Setup({});
         EXPECT_FALSE(b->IsActive());
         // A failed ASSERT leaves only this lambda, so the loop still compares the warnings and
         // goes on to the next case.
         ASSERT_NE(b->state(), nullptr) << "the rest of the set-up still ran";
       },
       {"Warning - StageButton::SetButtonColor() - Button image is null..."}},
      {"hand-overs that cannot be made",
       [](MenuWarningsTest& t) {
         auto table = std::make_shared<StageTable>();
         // One level with one stage, so 0, 0 is the only valid pair of indices.
         table->level.resize(1);
         table->level[0].stageData.push_back(std::make_shared<StageData>());
         // Each call gets past the checks before the one it is meant to fail: no table, level 1 of
         // one, level -1, stage 1 of one. The last has valid indices and fails only for want of a
         // stage manager.
         StageList::GameSceneLoaded(nullptr, 0, 0);
         StageList::GameSceneLoaded(table, 1, 0);
         StageList::GameSceneLoaded(table, -1, 0);
         StageList::GameSceneLoaded(table, 0, 1);
         StageList::GameSceneLoaded(table, 0, 0);  // no stage manager in this world
         (void)t;
       },
       {"Warning - StageList::GameSceneLoaded() - StageTable is null...",
        "Warning - StageList::GameSceneLoaded() - LevelIndex is out of range...",
        "Warning - StageList::GameSceneLoaded() - LevelIndex is out of range...",
        "Warning - StageList::GameSceneLoaded() - StageIndex is out of range...",
        "Warning - StageList::GameSceneLoaded() - StageManager is null..."}},
      {"stage list header without pictures, image or material",
       [](MenuWarningsTest& t) {
         auto* list = t.Ui("Stages")->AddComponent<StageList>();
         // Nothing is set yet, so this call gives the first four warnings: sprite list, image,
         // texture list and material.
         list->Setup(0);
         // One entry in each list makes index 0 valid and index 1 the first one past the end.
         list->SetNumberSprites({engine::TextureHandle{7}});
         list->SetNumberTextures({engine::TextureHandle{7}});
         list->SetLevelNumberImage(t.Ui("Number")->AddComponent<engine::ui::Image>());
         // Both lookups are out of range and the material is still missing, which gives three
         // warnings; the image is there now and is no longer reported.
         list->Setup(1);
         // Back in range, so the material is the only thing left to report, the eighth and last
         // line.
         list->Setup(0);
         // The missing material did not keep the picture from reaching the image.
         EXPECT_EQ(list->levelNumberImage()->sprite(), engine::TextureHandle{7});
       },
       {"Warning - StageList::GetLevelNumberSprite() - Number Sprite List is null...",
        "Warning - StageList::SetLevelImage() - Level Image is null...",
        "Warning - StageList::GetLevelNumberTexture() - Number Texture List is null...",
        "Warning - StageList::SetLevelImage() - Level Material is null...",
        "Warning - StageList::GetLevelNumberSprite() - Level Index is out of range...",
        "Warning - StageList::GetLevelNumberTexture() - Level Index is out of range...",
        "Warning - StageList::SetLevelImage() - Level Material is null...",
        "Warning - StageList::SetLevelImage() - Level Material is null..."}},
      {"switch without track, knob or marks",
       [](MenuWarningsTest& t) {
         auto* toggle = t.Ui("Toggle")->AddComponent<ToggleButton>();
         // The colour, the position lookup and the knob each warn and are skipped, while the state
         // is still set. Only one mark is asked for, the one of the new state, so there is one
         // line about marks and not two.
         toggle->Setup(true);
         EXPECT_TRUE(toggle->IsActive());
       },
       {"Warning - ToggleButton::SetBackColor() - Back Image is null...",
        "Warning - ToggleButton::GetAnchoredPositionOfRectTransform() - RectTransform is null...",
        "Warning - ToggleButton::SetTogglePosition() - ToggleImage is null..."}},
      {"settings window without switches",
       [](MenuWarningsTest& t) { t.Ui("Settings")->AddComponent<SettingWindow>()->Setup(); },
       {"Warning - SettingWindow::SetupBGMButton() - BGM Button is null...",
        "Warning - SettingWindow::SetupSEButton() - SE Button is null...",
        "Warning - SettingWindow::SetupCameraButton() - Camera'X'Reverse Button is null...",
        "Warning - SettingWindow::SetupCameraButton() - Camera'Y'Reverse Button is null...",
        "Warning - SettingWindow::SetupVibrationButton() - Vibration Button is null..."}},
      {"switches without buttons (the horizontal one ends the camera set-up)",
       [](MenuWarningsTest& t) {
         auto* window = t.Ui("Settings")->AddComponent<SettingWindow>();
         window->SetBGMButton(t.Switch(false));
         window->SetSEButton(t.Switch(false));
         window->SetCameraXReverseButton(t.Switch(false));
         // The vertical switch is complete, so if it gets no listener the cause is the horizontal
         // one before it.
         ToggleButton* y = t.Switch(true);
         window->SetCameraYReverseButton(y);
         window->SetVibrationButton(t.Switch(false));
         window->Setup();
         // The camera set-up stopped at the horizontal switch: no listener here and no warning
         // about this switch. The vibration warning shows that the later steps still ran.
         EXPECT_EQ(y->gameObject()->GetComponent<engine::ui::Button>()->onClick().listenerCount(), 0);
       },
       {"Warning - SettingWindow::SetupBGMButton() - Button Component is null...",
        "Warning - SettingWindow::SetupSEButton() - Button is null...",
        "Warning - SettingWindow::SetupCameraButton() - Button Component is null...",
        "Warning - SettingWindow::SetupVibrationButton() - Button is null..."}},
      {"music switch without the menu",
       [](MenuWarningsTest& t) {
         auto* window = t.Ui("Settings")->AddComponent<SettingWindow>();
         ToggleButton* music = t.Switch(true);
         window->SetBGMButton(music);
         // Given so that the tap sound is not one more thing missing when the button is pressed.
         window->SetToggleButtonSE(Clip());
         window->Setup();
         auto* button = music->gameObject()->GetComponent<engine::ui::Button>();
         // The switch is flipped before the click is raised, because the window's handler acts on
         // the new state. The music starts out on, so the first round asks to stop it and the
         // second to play it.
         music->OnTapButton();
         button->onClick().Invoke();
         // Half a second of frames, longer than the 0.3 s glide. A tap during the glide would be
         // ignored, the switch would stay off and the last warning would be about stopping again.
         t.world->Step(30);
         music->OnTapButton();
         button->onClick().Invoke();
       },
       {"Warning - SettingWindow::SetupSEButton() - SE Button is null...",
        "Warning - SettingWindow::SetupCameraButton() - Camera'X'Reverse Button is null...",
        "Warning - SettingWindow::SetupCameraButton() - Camera'Y'Reverse Button is null...",
        "Warning - SettingWindow::SetupVibrationButton() - Vibration Button is null...",
        "Warning - SettingWindow::StopBGM() - MenuSceneRef is null...",
        "Warning - SettingWindow::PlayBGM() - MenuSceneRef is null..."}},
      {"level list without the menu",
       [](MenuWarningsTest& t) {
         GameObject* go = t.Ui("Levels");
         auto* list = go->AddComponent<LevelList>();
         // The content is given, so the stage table is all that is missing.
         list->SetContent(&go->transform());
         t.world->Step();
         // Without a table the count falls back to zero and no items are made.
         EXPECT_EQ(list->levelCount(), 0);
         EXPECT_TRUE(list->items().empty());
       },
       {"Warning - LevelList::GetLevelCount() - Stage Data Table is null..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    // Created after NewWorld(), so anything logged while the world is set up does not count
    // towards the case.
    engine::LogCapture log;
    c.run(*this);
    std::vector<std::string> warnings;
    // Lines of other levels are dropped; a case may log them freely.
    for (const auto& line : log.lines())
      if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    // Whole lists are compared, so a missing warning, an extra one or a different order fails the
    // case.
    EXPECT_EQ(warnings, c.warnings);
  }
}

}  // namespace
