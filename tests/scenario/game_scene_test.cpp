// The real game scene playing the stages the game ships, driven by taps at
// the screen positions of the objects.
#include "game/hud/focus_count_ui_controller.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "scenario_fixture.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace scenario {
namespace {

// No stage is handed over here, so the scene has to fall back to the table's entry at index 0 and
// load the records itself. The checks then walk through what depends on that choice: title,
// counter, header, input and save record.
TEST_F(GameSceneTest, OpenedOnItsOwnItPlaysTheFirstStageWithEverythingWired) {
  Open(nullptr);
  StageManager* sm = Stage();
  ASSERT_NE(sm, nullptr);
  ASSERT_FALSE(Table()->level.empty());
  const auto first = Table()->GetStageDataByIndex(0);
  EXPECT_EQ(sm->stageData(), first);
  EXPECT_TRUE(sm->IsLoadedObjects());
  // Titles count from 1 while the table counts from 0, so level 0, stage 0 reads "1 - 1".
  EXPECT_EQ(Named("StageText")->GetComponent<engine::ui::Text>()->text(), "Stage 1 - 1");
  EXPECT_EQ(CounterText(), "0 / " + std::to_string(first->focuses.size()));
  EXPECT_TRUE(Named("Header")->activeSelf());
  EXPECT_TRUE(Game()->IsPlay());
  EXPECT_TRUE(w.engine.FindObjectOfType<PlayerController>()->IsUpdateEnabled());
  EXPECT_TRUE(Record(first)->isPlay) << "the scene loaded the save data itself";
  EXPECT_NE(engine::Camera::main(), nullptr);
  // One counter icon per target, all grey until a target lights.
  auto* icons = w.engine.FindObjectOfType<Veltrane::FocusCountUIController>();
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->iconCount(), Game()->focusCountMax());
  EXPECT_GT(icons->iconCount(), 0);
}

// Opened from the menu, which has loaded the save data already, the scene
// keeps the records the menu holds.
TEST_F(GameSceneTest, AfterTheMenuHasLoadedTheSaveDataTheSceneUsesIt) {
  // This has to come before Open: the record taken below is compared with the one found after
  // opening, and the two match only if the scene did not replace the loaded records with new ones.
  UserDataManager::Instance()->Initialize(*Table());
  const auto stage = Table()->level[0].stageData[1];
  const auto record = Record(stage);
  ASSERT_NE(record, nullptr);
  Open(stage, 0, 1);
  EXPECT_EQ(Record(stage), record);
  EXPECT_TRUE(record->isPlay);
  EXPECT_EQ(Named("StageText")->GetComponent<engine::ui::Text>()->text(), "Stage 1 - 2");
}

// The camera stands where the player camera starts a stage; on a 9:16 screen
// (and a taller one) every object of every shipped stage is in view.
TEST_F(GameSceneTest, EveryShippedStageIsInViewFromItsStartingCamera) {
  // The width is taken as 720 in the bounds below, so 1280 gives the 9:16 screen and 1600 the
  // taller one. A tenth is kept free at each edge: x must lie between 72 and 648, and y between
  // 128 and 1152 at height 1280, or 160 and 1440 at height 1600.
  for (int height : {1280, 1600}) {
    w.engine.screen().height = height;
    for (size_t l = 0; l < Table()->level.size(); ++l) {
      for (size_t s = 0; s < Table()->level[l].stageData.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "height " << height << ", stage " << l + 1 << " - " << s + 1);
        Open(Table()->level[l].stageData[s], static_cast<int>(l), static_cast<int>(s));
        std::vector<ObjectBase*> all;
        Named("Objects")->GetComponentsInChildren(all);
        ASSERT_FALSE(all.empty());
        for (ObjectBase* obj : all) {
          // Only the object's position is projected, not its outline; the margins leave room for
          // the body around it. Depth is checked as well, because a point behind the camera can
          // still project to x and y inside the screen.
          const Vector3 p = engine::Camera::main()->WorldToScreenPoint(obj->transform().position());
          EXPECT_GT(p.z, 0.f) << obj->gameObject()->name();
          EXPECT_GT(p.x, 0.1f * 720.f) << obj->gameObject()->name();
          EXPECT_LT(p.x, 0.9f * 720.f) << obj->gameObject()->name();
          EXPECT_GT(p.y, 0.1f * static_cast<float>(height)) << obj->gameObject()->name();
          EXPECT_LT(p.y, 0.9f * static_cast<float>(height)) << obj->gameObject()->name();
        }
      }
    }
  }
}

TEST_F(GameSceneTest, TurningTheMirrorIntoTheBeamLightsTheTargetAndClears) {
  const auto stage = Table()->level[0].stageData[0];
  const auto next = Table()->level[0].stageData[1];
  Open(stage, 0, 0);
  ASSERT_EQ(Placed<RotateContainer>().size(), 1u);
  RotateContainer* carrier = Placed<RotateContainer>()[0];
  ObjectBase* mirror = carrier->ChildGimmick();
  ASSERT_NE(mirror, nullptr);
  Focus* target = Placed<Focus>().at(0);
  // Gives the beam a second's worth of frames at 60 per second to reach its end, so that an unlit
  // target means a missed one and not a beam still on its way.
  w.Step(60);
  EXPECT_FALSE(target->IsHitLaserCount());
  EXPECT_EQ(CounterText(), "0 / 1");
  EXPECT_EQ(Stage()->GetObjectTransform(REFLECTOR), nullptr) << "a carried mirror is not a placed object";

  const float startYaw = mirror->transform().localEulerAngles().y;
  ASSERT_TRUE(Tap(mirror, carrier));
  // The stage must not complete while the mirror is still turning, so this is checked on each
  // frame of the drive. The loop ends only when the carrier comes to rest.
  while (carrier->IsDriving()) {
    EXPECT_FALSE(Game()->IsCompleted());
    w.Step();
  }
  EXPECT_TRUE(StepUntilClear(120));
  EXPECT_TRUE(target->IsHitLaserCount());
  EXPECT_EQ(target->ShownLaserLauncher(), Placed<LaserLauncher>().at(0));
  // The sum is wrapped to stay below a full turn: a start of 300 degrees would give 390, which is
  // compared as 30.
  EXPECT_NEAR(mirror->transform().localEulerAngles().y, std::fmod(startYaw + 90.f, 360.f), 1e-3f);
  w.Step();
  EXPECT_EQ(CounterText(), "1 / 1");
  EXPECT_FALSE(w.engine.FindObjectOfType<PlayerController>()->IsUpdateEnabled());
  EXPECT_FALSE(Named("Header")->activeSelf());
  EXPECT_TRUE(Record(stage)->isClear);
  EXPECT_FALSE(Record(next)->isLock) << "the next stage opens";
}

TEST_F(GameSceneTest, AStageThatIsNotSolvedDoesNotClear) {
  const auto stage = Table()->level[0].stageData[0];
  Open(stage, 0, 0);
  EXPECT_FALSE(StepUntilClear(300));

  // Half a turn points the mirror's back at the beam.
  RotateContainer* carrier = Placed<RotateContainer>()[0];
  // The first tap brings the mirror to the pose that clears the stage in the test above. The
  // second must therefore follow as soon as the carrier rests; extra frames between the two could
  // let the stage clear.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Tap(carrier->ChildGimmick(), carrier));
    WaitForCarriers();
  }
  EXPECT_FALSE(StepUntilClear(300));
  EXPECT_EQ(CounterText(), "0 / 1");
  EXPECT_FALSE(Record(stage)->isClear);
  EXPECT_TRUE(Game()->IsPlay());
}

// Every shipped stage is a puzzle: not solved as placed, and cleared by
// the stage solver's shortest solution played with taps on the screen,
// each at a point where the solver sees the carrier in front.
TEST_F(GameSceneTest, EveryShippedStageIsSolvedByTapping) {
  solver::StageWorld solverWorld;
  for (size_t l = 0; l < Table()->level.size(); ++l) {
    for (size_t s = 0; s < Table()->level[l].stageData.size(); ++s) {
      const auto stage = Table()->level[l].stageData[s];
      SCOPED_TRACE(stage->resourcePath);
      ASSERT_TRUE(solverWorld.Load(stage, static_cast<int>(l), static_cast<int>(s)));
      solver::StageSolver solver(solverWorld);
      const solver::Solution solution = solver.Solve();
      ASSERT_TRUE(solution.solvable && !solution.solvedInitially);

      // The solver works in a world of its own, so the game's engine is made current again before
      // its scene is opened or stepped.
      w.engine.MakeCurrent();
      Open(stage, static_cast<int>(l), static_cast<int>(s));
      EXPECT_FALSE(StepUntilClear(30)) << "solved before any tap";
      // Taps made so far on each carrier, in the solver's numbering. With two carriers and the
      // order 1, 0, 1, the solver is set to {0, 0}, {0, 1} and {1, 1} before the three taps.
      std::vector<int> steps(solver.carriers().size(), 0);
      for (int c : solver::StageSolver::TapOrder(solution)) {
        const solver::CarrierInfo& info = solver.carriers()[static_cast<size_t>(c)];
        ASSERT_TRUE(solver::PlaceStartCamera(solverWorld));
        // Brings the solver's carriers to the state the game has reached, since earlier taps can
        // change which body is in front at a pixel.
        solver.SetState(steps);
        engine::Vector2 p;
        ASSERT_TRUE(solver::FindTapPoint(solver, static_cast<size_t>(c), p));
        w.engine.MakeCurrent();
        // Two numberings meet here: c counts the solver's carriers, while info.index is the place
        // in the stage's list of gimmicks.
        ObjectBase* carrier = Stage()->gimmicks().at(static_cast<size_t>(info.index)).Get();
        w.backend.Press(p.x, p.y);
        w.Step();
        ASSERT_TRUE(carrier->IsDriving()) << "the tap at " << p.x << ", " << p.y << " missed carrier " << info.index;
        w.backend.Release();
        w.Step();
        // The next tap point is worked out for carriers at rest, so the drive has to end before
        // the count goes up.
        WaitForCarriers();
        ++steps[static_cast<size_t>(c)];
      }
      const bool cleared = StepUntilClear(120);
      EXPECT_TRUE(cleared);
      if (cleared) {
        EXPECT_TRUE(Record(stage)->isClear);
      }
    }
  }
}

}  // namespace
}  // namespace scenario
