/*
 * Checks the game manager's three jobs: finding templates in the object table, showing the count
 * of lit targets, and moving from idle through play to clear. The lookups are run from a table of
 * cases that also names the one warning each may log. The counter and the header follow only when
 * a frame is run, while StartGame() and OnClear() take effect at once. A clear also reaches the
 * stage manager, which records it and opens the next stage.
 */
#include "game/play/game_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/reflector.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "play_fixture.h"

namespace {

using namespace Veltrane;
using engine::GameObject;

class GameManagerTest : public play_test::PlayTest {
 protected:
  // Each call makes a separate manager with nothing wired, so a test sets just what it needs.
  GameManager* MakeManager() { return w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>(); }
};

// Every lookup over the template table, with the warning it must log (or
// none at all).
TEST_F(GameManagerTest, TemplateLookupsAnswerByKindOrColourAndWarnAsTheyMust) {
  GameObject* plain = w.engine.CreateTemplate("NoBehaviour");  // carries no object behaviour
  GameObject* mirrorA = MakeTemplate<Reflector>("MirrorA", REFLECTOR);
  // A second template of the same kind, to show that the first in the table is the one returned.
  GameObject* mirrorB = MakeTemplate<Reflector>("MirrorB", REFLECTOR);
  GameObject* block = MakeTemplate<Block>("Block", BLOCK);
  std::vector<GameObject*> beams, sparks;
  for (int i = 0; i < 6; ++i) {
    beams.push_back(w.engine.CreateTemplate("Beam" + std::to_string(i)));
    sparks.push_back(w.engine.CreateTemplate("Spark" + std::to_string(i)));
  }
  auto table = std::make_shared<ObjectTable>();
  // The empty entry and the one without a behaviour come first, so every lookup by kind has to
  // step over both.
  table->ObjectTemplates = {nullptr, plain, mirrorA, mirrorB, block};
  // Five beams but six sparks: PURPLE has index 5, one past the end for beams and the last valid
  // entry for sparks.
  for (int i = 0; i < 5; ++i) table->LaserTemplates.emplace_back(beams[static_cast<size_t>(i)]);
  for (GameObject* s : sparks) table->LaserHitSparkTemplates.emplace_back(s);

  GameManager* withTable = MakeManager();
  withTable->SetObjectTable(table);
  GameManager* without = MakeManager();

  using L = LaserTypes;
  struct Case {
    const char* name;
    std::function<GameObject*()> call;
    GameObject* expected;
    std::string warning;  // empty: nothing may be logged
  };
  const std::string oob = " - Laser Type Index is out of range...";
  // The lambdas hold references to the locals above and run in the loop below, while those still
  // exist.
  const std::vector<Case> cases = {
      {"first of two mirrors", [&] { return withTable->GetObjectTemplate(REFLECTOR); }, mirrorA, ""},
      {"block behind a template without behaviour", [&] { return withTable->GetObjectTemplate(BLOCK); }, block, ""},
      {"kind nobody has", [&] { return withTable->GetObjectTemplate(WARP_HALL); }, nullptr, ""},
      {"no kind", [&] { return withTable->GetObjectTemplate(_NONE); }, nullptr, ""},
      {"beam ORANGE", [&] { return withTable->GetLaserTemplate(L::ORANGE); }, beams[4], ""},
      {"beam PURPLE of five", [&] { return withTable->GetLaserTemplate(L::PURPLE); }, nullptr,
       "Warning - GameManager::GetLaserTemplate()" + oob},
      {"beam -1", [&] { return withTable->GetLaserTemplate(static_cast<L::LASER_TYPE>(-1)); }, nullptr,
       "Warning - GameManager::GetLaserTemplate()" + oob},
      {"spark PURPLE of six", [&] { return withTable->GetLaserHitSparkTemplate(L::PURPLE); }, sparks[5], ""},
      {"spark RED", [&] { return withTable->GetLaserHitSparkTemplate(L::RED); }, sparks[0], ""},
      {"spark 6", [&] { return withTable->GetLaserHitSparkTemplate(static_cast<L::LASER_TYPE>(6)); }, nullptr,
       "Warning - GameManager::GetLaserHitSparkTemplate()" + oob},
      {"object without table", [&] { return without->GetObjectTemplate(BLOCK); }, nullptr,
       "Warning - GameManager::GetObjectTemplate() - Object Table is null..."},
      {"beam without table", [&] { return without->GetLaserTemplate(L::RED); }, nullptr,
       "Warning - GameManager::GetLaserTemplate() - Object Table is null..."},
      {"spark without table", [&] { return without->GetLaserHitSparkTemplate(L::RED); }, nullptr,
       "Warning - GameManager::GetLaserHitSparkTemplate() - Object Table is null..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the line count covers that one call.
    engine::LogCapture log;
    EXPECT_EQ(c.call(), c.expected);
    if (c.warning.empty()) {
      // The first line is read only if the check fails, and then there is at least one.
      EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    } else {
      // Stops the test here if nothing was logged, since the next checks read the first line.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].text, c.warning);
      EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    }
  }
}

TEST_F(GameManagerTest, CounterTextFollowsTheCountsFrameByFrame) {
  auto* text = w.engine.CreateGameObject("ClearText")->AddComponent<engine::ui::Text>();
  GameManager* gm = MakeManager();
  gm->SetClearText(text);
  for (int i = 0; i < 3; ++i) gm->AddFocusCountMax();
  // The text is written during the frame, not by the calls that change the counts.
  w.Step();
  EXPECT_EQ(text->text(), "0 / 3");

  // The total may still grow after the text has been shown: 3 + 2 makes 5.
  gm->AddFocusCountMax();
  gm->AddFocusCountMax();
  gm->AddFocusHitCount(1);
  gm->AddFocusHitCount(1);
  w.Step();
  EXPECT_EQ(text->text(), "2 / 5");

  // One target goes out while another lights: the text stays, the count too.
  gm->AddFocusHitCount(-1);
  gm->AddFocusHitCount(1);
  w.Step();
  EXPECT_EQ(text->text(), "2 / 5");
  gm->AddFocusHitCount(-1);
  w.Step();
  EXPECT_EQ(text->text(), "1 / 5");
  EXPECT_FALSE(gm->IsClear());
  // One was lit, four more make 5 of 5. IsClear() compares the counts directly, so no frame is
  // needed.
  for (int i = 0; i < 4; ++i) gm->AddFocusHitCount(1);
  EXPECT_TRUE(gm->IsClear());
}

TEST_F(GameManagerTest, StatesSwitchInputHeaderAndRecordTheClear) {
  // One level with two stages, so that the first has a next one to unlock.
  auto table = MakeTable({2});
  auto* header = w.engine.CreateGameObject("Header");
  // Hidden beforehand, so that the first frame visibly switches it on.
  header->SetActive(false);
  auto* pc = w.engine.CreateGameObject("Player")->AddComponent<PlayerController>();
  auto* smObj = w.engine.CreateGameObject("StageManager");
  auto* sm = smObj->AddComponent<StageManager>();
  sm->SetStageTable(table);
  // Tells the stage manager which stage is being played; the record and the next stage are worked
  // out from it.
  sm->SetStageInfo(table->level[0].stageData[0], 0, 0);
  GameManager* gm = MakeManager();
  gm->SetHeaderUI(header);
  gm->SetPlayerController(pc);
  gm->SetStageManager(sm);
  // The two managers refer to each other, so both directions have to be set.
  sm->SetGameManager(gm);

  EXPECT_EQ(gm->state(), GameManager::_IDLE);
  w.Step();
  EXPECT_TRUE(header->activeSelf()) << "the header shows on the first frame";
  EXPECT_FALSE(pc->IsUpdateEnabled()) << "input stays off until play starts";

  gm->StartGame();
  EXPECT_EQ(gm->state(), GameManager::PLAY);
  EXPECT_TRUE(gm->IsPlay());
  EXPECT_FALSE(gm->IsCompleted());
  EXPECT_TRUE(pc->IsUpdateEnabled());

  // Called directly, with no judge in the scene and no targets counted.
  gm->OnClear();
  EXPECT_EQ(gm->state(), GameManager::CLEAR);
  EXPECT_TRUE(gm->IsCompleted());
  EXPECT_FALSE(gm->IsPlay());
  EXPECT_FALSE(pc->IsUpdateEnabled());
  EXPECT_FALSE(header->activeSelf());
  EXPECT_TRUE(Record(table->level[0].stageData[0])->isClear);
  // The second stage becomes the next one and is unlocked by the clear of the first.
  EXPECT_EQ(sm->nextStageData(), table->level[0].stageData[1]);
  EXPECT_FALSE(Record(table->level[0].stageData[1])->isLock);
}

TEST_F(GameManagerTest, StatesWithoutCollaboratorsOnlyChangeTheState) {
  // Nothing is wired: no table, header, input or stage manager. The state must still change.
  GameManager* gm = MakeManager();
  engine::LogCapture log;
  w.Step();
  gm->StartGame();
  gm->OnClear();
  EXPECT_EQ(gm->state(), GameManager::CLEAR);
  EXPECT_EQ(gm->GetObjectTransform(FOCUS), nullptr);
  // Only errors are counted, so warnings about the missing parts would not fail the test.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
