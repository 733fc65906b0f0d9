/*
 * Checks when a stage is judged complete: as many targets lit as the stage has, and no carrier
 * driving. The fixture wires the managers and the player's input together and fills the stage with
 * fake carriers. The tests then change the target counts and the carriers by hand and run frames,
 * since the judging is done frame by frame. The outcome is read from the game manager's state, the
 * judge's own flag, the input switch and the saved record.
 */
#include "game/play/complete_judge_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/gimmicks/move_container.h"
#include "game/play/game_manager.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "play_fixture.h"

namespace {

using namespace Veltrane;

// A carrier whose driving the test switches by hand.
class FakeMover : public MoveContainer {
  ENGINE_COMPONENT(FakeMover)
 public:
  bool driving = false;
  // Goes straight to ObjectBase, past the set-up of MoveContainer, so the fake needs no real
  // carrier data.
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override { ObjectBase::Setup(gameMgr, param); }
  bool IsDriving() override { return driving; }
};

// The play objects of a game scene, wired as the scene wires them, with
// `carriers` fake carriers in the stage (driving from the start when asked).
class JudgeTest : public play_test::PlayTest {
 protected:
  // Only wires the objects; the carriers appear in the stage once a frame has run.
  void Build(int carriers, bool drivingAtStart) {
    table = MakeTable({1});
    auto stage = table->level[0].stageData[0];
    for (int i = 0; i < carriers; ++i) stage->moveContainers.push_back(std::make_shared<PlacementMoveContainer>());
    auto* moverTpl = MakeTemplate<FakeMover>("Mover", MOVE_CONTAINER, false);
    // Set on the template, so the carriers made from it are already driving on their first frame.
    moverTpl->GetComponent<FakeMover>()->driving = drivingAtStart;
    auto objects = std::make_shared<ObjectTable>();
    objects->ObjectTemplates.emplace_back(moverTpl);

    auto* smObj = w.engine.CreateGameObject("StageManager");
    sm = smObj->AddComponent<StageManager>();
    auto* root = w.engine.CreateGameObject("Objects", &smObj->transform());
    gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    judge = w.engine.CreateGameObject("CompleteJudgeManager")->AddComponent<CompleteJudgeManager>();
    pc = w.engine.CreateGameObject("PlayerController")->AddComponent<PlayerController>();
    sm->SetStageTable(table);
    sm->SetDebugStageData(stage);
    sm->SetGameManager(gm);
    sm->SetObjectRoot(&root->transform());
    gm->SetObjectTable(objects);
    gm->SetStageManager(sm);
    gm->SetPlayerController(pc);
    judge->SetGameManager(gm);
    judge->SetStageManager(sm);
  }
  // Valid only after the first Step(): before that the list is empty and at() throws. The cast
  // holds because fake carriers are the only objects placed in the stage.
  FakeMover* Mover(size_t i) const { return static_cast<FakeMover*>(sm->gimmicks().at(i).Get()); }

  std::shared_ptr<StageTable> table;
  StageManager* sm = nullptr;
  GameManager* gm = nullptr;
  CompleteJudgeManager* judge = nullptr;
  PlayerController* pc = nullptr;
};

TEST_F(JudgeTest, AStageWithoutTargetsClearsOnItsFirstFrameEvenBeforePlay) {
  Build(0, false);
  w.Step();
  EXPECT_EQ(gm->state(), GameManager::CLEAR) << "0 lit of 0 is clear, whatever the play state";
  EXPECT_TRUE(judge->IsCleared());
  EXPECT_TRUE(Record(table->level[0].stageData[0])->isClear);
}

TEST_F(JudgeTest, NeverClearsWhileAnyCarrierDrivesThenOnTheFirstStillFrame) {
  Build(2, true);
  // Three targets, counted by hand because the stage holds none.
  for (int i = 0; i < 3; ++i) gm->AddFocusCountMax();
  gm->StartGame();
  w.Step();
  ASSERT_EQ(sm->gimmicks().size(), 2u);
  // All 3 of 3 are lit from here on, so only the driving carriers hold the clear back.
  gm->AddFocusHitCount(3);

  w.Step(30);
  EXPECT_EQ(gm->state(), GameManager::PLAY);
  Mover(0)->driving = false;
  w.Step(5);
  EXPECT_EQ(gm->state(), GameManager::PLAY) << "the second carrier still drives";

  // A target goes out before the carriers stop: nothing happens.
  gm->AddFocusHitCount(-1);
  // Both carriers are still now, but 2 of 3 targets are lit.
  Mover(1)->driving = false;
  w.Step(5);
  EXPECT_EQ(gm->state(), GameManager::PLAY);
  EXPECT_FALSE(judge->IsCleared());

  // Set driving again before the third target is lit, so that the stop below is the last condition
  // to be met and one frame is enough.
  Mover(1)->driving = true;
  gm->AddFocusHitCount(1);
  w.Step();
  EXPECT_EQ(gm->state(), GameManager::PLAY);
  Mover(1)->driving = false;
  w.Step();
  EXPECT_EQ(gm->state(), GameManager::CLEAR);
  EXPECT_FALSE(pc->IsUpdateEnabled());
}

TEST_F(JudgeTest, ClearsOncePerScene) {
  Build(1, false);
  gm->AddFocusCountMax();
  gm->AddFocusHitCount(1);
  gm->StartGame();
  w.Step();
  ASSERT_EQ(gm->state(), GameManager::CLEAR);

  // A second clear would switch the input off again.
  pc->SetUpdateEnabled(true);
  // Driving and stopping again with 1 of 1 lit repeats the very situation that led to the first
  // clear.
  Mover(0)->driving = true;
  w.Step(3);
  Mover(0)->driving = false;
  w.Step(3);
  EXPECT_TRUE(pc->IsUpdateEnabled());
  EXPECT_TRUE(judge->IsCleared());
}

TEST_F(JudgeTest, WithoutAGameManagerNothingHappens) {
  Build(0, false);
  // With 0 targets and no carriers the stage would clear at once, so the missing manager is all
  // that prevents it.
  judge->SetGameManager(nullptr);
  w.Step(3);
  EXPECT_FALSE(judge->IsCleared());
  EXPECT_EQ(gm->state(), GameManager::_IDLE);
}

}  // namespace
