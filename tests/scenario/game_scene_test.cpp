// The real game scene playing the stages the game ships, driven by taps at
// the screen positions of the objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

// The object a player taps to drive a carrier: the (first) object it carries.
ObjectBase* TapTarget(ObjectBase* carrier) {
  if (auto* m = dynamic_cast<MoveContainer*>(carrier)) return m->ChildGimmick();
  if (auto* r = dynamic_cast<RotateContainer*>(carrier)) return r->ChildGimmick();
  if (auto* t = dynamic_cast<RotateTableContainer*>(carrier))
    return t->ChildGimmicks().empty() ? nullptr : t->ChildGimmicks()[0].Get();
  return nullptr;
}

// Taps after which a carrier is back where it started.
int Period(ObjectBase* carrier) { return dynamic_cast<MoveContainer*>(carrier) ? 2 : 4; }

TEST_F(GameSceneTest, OpenedOnItsOwnItPlaysTheFirstStageWithEverythingWired) {
  Open(nullptr);
  StageManager* sm = Stage();
  ASSERT_NE(sm, nullptr);
  ASSERT_FALSE(Table()->level.empty());
  const auto first = Table()->GetStageDataByIndex(0);
  EXPECT_EQ(sm->stageData(), first);
  EXPECT_TRUE(sm->IsLoadedObjects());
  EXPECT_EQ(Named("StageText")->GetComponent<engine::ui::Text>()->text(), "Stage 1 - 1");
  EXPECT_EQ(CounterText(), "0 / " + std::to_string(first->focuses.size()));
  EXPECT_TRUE(Named("Header")->activeSelf());
  EXPECT_TRUE(Game()->IsPlay());
  EXPECT_TRUE(w.engine.FindObjectOfType<PlayerController>()->IsUpdateEnabled());
  EXPECT_TRUE(Record(first)->isPlay) << "the scene loaded the save data itself";
  EXPECT_NE(engine::Camera::main(), nullptr);
}

// Opened from the menu, which has loaded the save data already, the scene
// keeps the records the menu holds.
TEST_F(GameSceneTest, AfterTheMenuHasLoadedTheSaveDataTheSceneUsesIt) {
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
  w.Step(60);
  EXPECT_FALSE(target->IsHitLaserCount());
  EXPECT_EQ(CounterText(), "0 / 1");
  EXPECT_EQ(Stage()->GetObjectTransform(REFLECTOR), nullptr) << "a carried mirror is not a placed object";

  ASSERT_TRUE(Tap(mirror, carrier));
  while (carrier->IsDriving()) {
    EXPECT_FALSE(Game()->IsCompleted());
    w.Step();
  }
  EXPECT_TRUE(StepUntilClear(120));
  EXPECT_TRUE(target->IsHitLaserCount());
  EXPECT_EQ(target->ShownLaserLauncher(), Placed<LaserLauncher>().at(0));
  EXPECT_NEAR(mirror->transform().localEulerAngles().y, 315.f, 1e-3f);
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
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Tap(carrier->ChildGimmick(), carrier));
    WaitForCarriers();
  }
  EXPECT_FALSE(StepUntilClear(300));
  EXPECT_EQ(CounterText(), "0 / 1");
  EXPECT_FALSE(Record(stage)->isClear);
  EXPECT_TRUE(Game()->IsPlay());
}

// Every shipped stage is a puzzle: not solved as placed, solved by some
// number of taps on each carrier.
TEST_F(GameSceneTest, EveryShippedStageIsSolvedByTapping) {
  for (size_t l = 0; l < Table()->level.size(); ++l) {
    for (size_t s = 0; s < Table()->level[l].stageData.size(); ++s) {
      const auto stage = Table()->level[l].stageData[s];
      SCOPED_TRACE(stage->resourcePath);
      Open(stage, static_cast<int>(l), static_cast<int>(s));
      std::vector<int> periods;
      for (const auto& g : Stage()->gimmicks()) periods.push_back(Period(g.Get()));
      ASSERT_FALSE(periods.empty());
      EXPECT_FALSE(StepUntilClear(120)) << "solved before any tap";

      int combos = 1;
      for (int p : periods) combos *= p;
      bool solved = false;
      for (int combo = 1; combo < combos && !solved; ++combo) {
        Open(stage, static_cast<int>(l), static_cast<int>(s));
        int rest = combo;
        for (size_t i = 0; i < periods.size(); ++i) {
          const int taps = rest % periods[i];
          rest /= periods[i];
          ObjectBase* carrier = Stage()->gimmicks()[i].Get();
          for (int t = 0; t < taps; ++t) {
            ObjectBase* target = TapTarget(carrier);
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(Tap(target, carrier)) << "carrier " << i << " is hidden from the camera";
            WaitForCarriers();
          }
        }
        solved = StepUntilClear(120);
      }
      EXPECT_TRUE(solved);
      if (solved) EXPECT_TRUE(Record(stage)->isClear);
    }
  }
}

}  // namespace
}  // namespace scenario
