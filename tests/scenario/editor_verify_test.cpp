// A stage edited and saved in the editor is one the stage checks accept:
// the file written, the table rebuilt from the folder, and every stage of
// it verified as `glintmaze-stages verify` verifies them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "content/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "game/editor/edit_scene.h"
#include "game/editor/stage_select_button.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/play/game_manager.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "solver/verify.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using namespace Veltrane;

TEST(EditorVerify, AnEditedAndSavedLevelVerifiesAsBefore) {
  const fs::path dir = fs::temp_directory_path() / ("glintmaze_editor_verify_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Resources/Stage/Data");
  fs::copy(AssetsDirectory() / "Resources/Stage/Data/lv1", dir / "Resources/Stage/Data/lv1", fs::copy_options::recursive);

  {
    testing_support::World world;
    engine::Engine& e = world.engine;
    auto* gameMgr = e.CreateGameObject("GameManager")->AddComponent<GameManager>();
    gameMgr->SetObjectTable(content::GameAssets::Of(e).objectTable());
    engine::GameObject* root = e.CreateGameObject("ObjectRoot");
    auto* editor = e.CreateGameObject("EditScene")->AddComponent<EditScene>();
    editor->SetDataPath(dir);
    editor->SetGameManager(gameMgr);
    editor->SetObjectRoot(&root->transform());
    auto table = std::make_shared<StageTable>();
    table->Initialize();
    editor->SetStageTable(table);
    engine::GameObject* node = e.CreateTemplate("StageNode");
    node->AddComponent<engine::ui::Button>();
    node->AddComponent<StageSelectButton>();
    editor->SetStageListViewNodeTemplate(node);
    world.Step();

    // Stage 1-4 with a purple beam: the colour changes nothing of the puzzle.
    editor->stageListViewNodes().at(3)->GetComponent<engine::ui::Button>()->onClick().Invoke();
    world.Step();
    LaserLauncher* launcher = nullptr;
    for (engine::Transform* child : root->transform().children()) {
      if (auto* l = child->gameObject()->GetComponent<LaserLauncher>()) launcher = l;
    }
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(editor->SetLaserType(launcher->gameObject(), Laser::PURPLE));
    editor->OnSaveStageData();
    ASSERT_TRUE(editor->lastWriteOk());
    world.Step();
    editor->OnSaveStageTableButton();
    ASSERT_TRUE(editor->lastWriteOk());
  }

  const auto stage = StageLoader::LoadResource(dir, "Stage/Data/lv1/stage_04");
  ASSERT_TRUE(stage);
  ASSERT_EQ(stage->laserLaunchers.size(), 1u);
  EXPECT_EQ(stage->laserLaunchers[0]->laserType, Laser::PURPLE);

  std::ostringstream out;
  const solver::TableReport report = solver::VerifyTable(dir, &out);
  EXPECT_EQ(report.stages.size(), 10u);
  // Verified exactly as the shipped level verifies: the edit and the save
  // change no check's verdict on any stage.
  StageTable shipped;
  shipped.level.push_back(StageLoader::LoadTable(AssetsDirectory())->level.at(0));
  const solver::TableReport before = solver::VerifyTable(shipped, nullptr);
  ASSERT_EQ(before.stages.size(), report.stages.size());
  for (size_t i = 0; i < report.stages.size(); ++i)
    EXPECT_EQ(report.stages[i].failures, before.stages[i].failures) << solver::FormatReportLine(report.stages[i]);
  EXPECT_EQ(report.tableFailures, before.tableFailures) << out.str();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
