// Shared by the menu's scenario tests: the real menu scene (and the real
// game scene behind it) on a headless world with a throw-away save folder,
// taps in the middle of the real buttons, the sounds the sound manager is
// playing and the save files as they are on disk.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "content/menu_scene.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/vibrator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "engine/ui/slider.h"
#include "game/menu/icon_new.h"
#include "game/menu/level_button.h"
#include "game/menu/level_list.h"
#include "game/menu/menu_scene.h"
#include "game/menu/setting_window.h"
#include "game/menu/stage_button.h"
#include "game/menu/stage_list.h"
#include "game/menu/toggle_button.h"
#include "game/play/stage_manager.h"
#include "game/save/compressor.h"
#include "game/save/cryptor.h"
#include "game/save/save_records.h"
#include "game/save/user_data_manager.h"
#include "game/scene/game_scene.h"
#include "game/util/launch_options.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"
#include "unit/game/save/save_fixture.h"

namespace menu_test {

using namespace Veltrane;

class MenuTest : public save_test::SaveTest {
 public:
  MenuTest() {
    Utillity::SingletonQuitState::ResetForTesting();
    Launch() = LaunchOptions{};
    content::RegisterScenes(w.engine);
  }
  ~MenuTest() override {
    Launch() = LaunchOptions{};
    Utillity::SingletonQuitState::ResetForTesting();
  }

  // Loads the menu and lets it start and fade in, so its buttons take taps.
  void OpenMenu() {
    w.engine.sceneManager().LoadSceneNow(content::kMenuScene);
    w.Step();
    StepUntilFadedIn();
  }
  void StepUntilFadedIn() {
    ASSERT_TRUE(w.backend.StepUntil(
        [&] {
          engine::GameObject* fade = Named("Fade");
          return fade && !fade->activeSelf();
        },
        120));
  }
  void StepUntilScene(const char* name) {
    ASSERT_TRUE(w.backend.StepUntil([&] { return w.engine.sceneManager().activeSceneName() == name; }, 120)) << name;
  }

  MenuScene* Menu() const { return w.engine.FindObjectOfType<MenuScene>(); }
  LevelList* Levels() const { return ComponentNamed<LevelList>("LevelList"); }
  StageList* Stages() const { return ComponentNamed<StageList>("StageList"); }
  SettingWindow* Settings() const { return ComponentNamed<SettingWindow>("SettingWindow"); }
  const std::shared_ptr<StageTable>& Table() { return content::GameAssets::Of(w.engine).stageTable(); }
  const content::MenuClips& Clips() { return content::MenuAssets::Of(w.engine).clips(); }

  // The live object of that name, active or not.
  engine::GameObject* Named(std::string_view name) const {
    for (const auto& o : w.engine.objects())
      if (!o->IsDestroyed() && o->name() == name) return o.get();
    return nullptr;
  }
  template <class T>
  T* ComponentNamed(std::string_view name) const {
    engine::GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  bool Shown(std::string_view name) const {
    engine::GameObject* go = Named(name);
    return go && go->activeInHierarchy();
  }

  // A tap in the middle of an element, where a finger would go: press, one
  // frame, release, one frame (the click lands at the start of that frame).
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    const engine::Vector2 p = go->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    w.backend.Press(p.x, p.y);
    w.Step();
    w.backend.Release();
    w.Step();
  }
  void Tap(std::string_view name) {
    engine::GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    Tap(go);
  }
  void PressEscape() {
    w.backend.Key(engine::Key::Escape, true);
    w.Step();
    w.backend.Key(engine::Key::Escape, false);
    w.Step();
  }

  // The button objects of the lists, in order.
  std::vector<engine::GameObject*> LevelButtons() const { return Live(Levels()->items()); }
  std::vector<engine::GameObject*> StageButtons() const { return Live(Stages()->items()); }
  static std::vector<engine::GameObject*> Live(const std::vector<engine::Ref<engine::GameObject>>& items) {
    std::vector<engine::GameObject*> out;
    for (const auto& r : items)
      if (r && !r->IsDestroyed()) out.push_back(r.Get());
    return out;
  }

  // Play, then level `level` (0-based): the stage list of that level.
  void OpenLevel(int level) {
    Tap("PlayButton");
    ASSERT_TRUE(Shown("LevelList"));
    const auto buttons = LevelButtons();
    ASSERT_GT(buttons.size(), static_cast<size_t>(level));
    Tap(buttons[static_cast<size_t>(level)]);
    ASSERT_TRUE(Shown("StageList"));
  }

  // How many effect voices are playing `clip` now.
  int Playing(const std::shared_ptr<engine::AudioClip>& clip) const {
    int n = 0;
    SoundManager* sm = SoundManager::Instance();
    for (const auto& voice : sm->seList())
      if (voice && voice->IsPlaying() && voice->audioSource()->clip() == clip) ++n;
    return n;
  }
  bool MusicPlaying(const std::shared_ptr<engine::AudioClip>& clip) const {
    SoundObject* bgm = SoundManager::Instance()->BGM();
    return bgm && bgm->IsPlaying() && bgm->audioSource()->clip() == clip;
  }

  std::shared_ptr<StageData> StageAt(int level, int stage) {
    return Table()->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(stage)];
  }
  std::shared_ptr<StageInfo> Record(int level, int stage) {
    return UserDataManager::Instance()->GetStageInfo(StageAt(level, stage)->saveKey);
  }

  // The record in the file of `key`, read straight from the disk.
  template <class T>
  T OnDisk(const std::string& key) {
    T out{};
    const save_test::Bytes sealed = save_test::ReadBytes(fileOf(key));
    EXPECT_FALSE(sealed.empty()) << "no file for " << key;
    if (sealed.empty()) return out;
    const save_test::Bytes json = Compressor::Decompress(Cryptor::Decrypt(sealed));
    from_json(nlohmann::ordered_json::parse(json.begin(), json.end()), out);
    return out;
  }

  testing_support::World w;
};

}  // namespace menu_test
