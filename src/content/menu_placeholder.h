// A stand-in for the menu scene until the real menu exists: on each start
// it loads the save data and applies the unlock rule as the menu does, then
// shows the game's title and the stage it will start (FirstOpenStage), and
// starts it (on a tap of Play, or by itself after a moment) the way the
// stage list does: a scene-loaded handler hands the stage to the game
// scene's stage manager.
#pragma once

#include <memory>

#include "content/stage_progress.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "game/scene/scene_base.h"
#include "game/stage/stage_data.h"

namespace engine::ui {
class Text;
}

namespace content {

inline constexpr const char* kMenuScene = "Menu";

void BuildMenuScene(engine::Engine& engine);

class MenuPlaceholderScene : public Veltrane::SceneBase {
  ENGINE_COMPONENT(MenuPlaceholderScene)
 public:
  // How long the title shows after the fade-in before the stage starts.
  static constexpr float kHoldTime = 1.f;

  // Bound to the Play button: starts the chosen stage now.
  void OnTapPlay();

  StagePosition chosen() const { return m_chosen; }
  bool started() const { return m_started; }

  // Scene settings.
  void SetStageTable(std::shared_ptr<Veltrane::StageTable> table) { m_stageTable = std::move(table); }
  void SetStageCaption(engine::ui::Text* text);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void StartStage();

  std::shared_ptr<Veltrane::StageTable> m_stageTable;
  engine::Ref<engine::ui::Text> m_stageCaption;
  StagePosition m_chosen;
  float m_holdTimer = 0.f;
  bool m_started = false;
};

}  // namespace content
