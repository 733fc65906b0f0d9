// Shared by the play-runtime tests: a headless world with a throw-away save
// directory, small hand-made object templates (the behaviour on the root,
// its collider on a direct child, as the game's templates are built), and
// stage tables of any shape whose save records are loaded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/play/object_base.h"
#include "game/save/user_data_manager.h"
#include "game/stage/object_table.h"
#include "game/stage/stage_data.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"
#include "unit/game/save/save_fixture.h"

namespace play_test {

class PlayTest : public save_test::SaveTest {
 protected:
  PlayTest() { Veltrane::Utillity::SingletonQuitState::ResetForTesting(); }
  ~PlayTest() override { Veltrane::Utillity::SingletonQuitState::ResetForTesting(); }

  // A template with behaviour T of `kind` on its root and, unless told
  // otherwise, a unit box collider on a child named "Collider".
  template <class T>
  engine::GameObject* MakeTemplate(const std::string& name, Veltrane::OBJECT_KIND kind, bool collider = true) {
    engine::GameObject* tpl = w.engine.CreateTemplate(name);
    tpl->AddComponent<T>()->SetKind(kind);
    if (collider) w.engine.CreateTemplate("Collider", &tpl->transform())->AddComponent<engine::BoxCollider>();
    return tpl;
  }

  // Levels holding the given numbers of stages, each with a save key of its
  // own (no two tables of a test share one); the user data manager has
  // loaded their records.
  std::shared_ptr<Veltrane::StageTable> MakeTable(const std::vector<int>& stagesPerLevel) {
    auto table = std::make_shared<Veltrane::StageTable>();
    for (size_t l = 0; l < stagesPerLevel.size(); ++l) {
      Veltrane::LevelData level;
      for (int s = 0; s < stagesPerLevel[l]; ++s) {
        auto stage = std::make_shared<Veltrane::StageData>();
        stage->saveKey = "t" + std::to_string(m_tables) + "l" + std::to_string(l) + "s" + std::to_string(s);
        stage->saveKey.resize(15, 'x');
        level.stageData.push_back(stage);
      }
      table->level.push_back(std::move(level));
    }
    ++m_tables;
    Veltrane::UserDataManager::Instance()->Initialize(*table);
    return table;
  }

  std::shared_ptr<Veltrane::StageInfo> Record(const std::shared_ptr<Veltrane::StageData>& stage) {
    return Veltrane::UserDataManager::Instance()->GetStageInfo(stage->saveKey);
  }

  testing_support::World w;

 private:
  int m_tables = 0;
};

}  // namespace play_test
