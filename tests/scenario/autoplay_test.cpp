// The game playing itself from the menu: real taps on the menu's buttons
// and on the carriers, through to the result panel and back home.
#include <gtest/gtest.h>

#include "content/scenes.h"
#include "scenario_fixture.h"
#include "solver/autoplay.h"

namespace scenario {
namespace {

class BackendPointer : public solver::PointerHost {
 public:
  explicit BackendPointer(engine::headless::HeadlessBackend& backend) : m_backend(backend) {}
  void Press(const engine::Vector2& p) override { m_backend.Press(p.x, p.y); }
  void Release() override { m_backend.Release(); }

 private:
  engine::headless::HeadlessBackend& m_backend;
};

class AutoplayTest : public GameSceneTest {
 protected:
  // Runs the game from its first scene with the autoplay at the controls
  // until it ends; answers whether it succeeded.
  bool Run(solver::Autoplay& autoplay, int maxFrames) {
    if (!autoplay.Prepare(w.engine)) return false;
    w.engine.sceneManager().LoadSceneNow(content::kFirstScene);
    BackendPointer pointer(w.backend);
    for (int f = 0; f < maxFrames && !autoplay.finished(); ++f) {
      w.Step();
      autoplay.AfterFrame(w.engine, pointer);
    }
    return autoplay.succeeded();
  }
  std::shared_ptr<StageData> StageAt(int l, int s) { return Table()->level[l].stageData[s]; }
};

TEST_F(AutoplayTest, ClearsTheFirstStageFromAFreshStartAndOpensTheNext) {
  solver::Autoplay autoplay(0, 0);
  EXPECT_TRUE(Run(autoplay, 60 * 120)) << autoplay.error();
  EXPECT_EQ(autoplay.stagesCleared(), 1);
  EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "Menu");
  EXPECT_TRUE(Record(StageAt(0, 0))->isClear);
  EXPECT_FALSE(Record(StageAt(0, 1))->isLock);
  EXPECT_TRUE(Record(StageAt(0, 2))->isLock);
}

// A locked stage is reached by clearing the stages before it in turn.
TEST_F(AutoplayTest, ALockedStageIsReachedThroughTheStagesBeforeIt) {
  solver::Autoplay autoplay(0, 2);
  EXPECT_TRUE(Run(autoplay, 60 * 360)) << autoplay.error();
  EXPECT_EQ(autoplay.stagesCleared(), 3);
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(Record(StageAt(0, s))->isClear) << s;
  EXPECT_FALSE(Record(StageAt(0, 3))->isLock);
}

TEST_F(AutoplayTest, AStageThatDoesNotExistFailsAtOnce) {
  solver::Autoplay autoplay(10, 0);
  EXPECT_FALSE(autoplay.Prepare(w.engine));
  EXPECT_TRUE(autoplay.finished());
  EXPECT_EQ(autoplay.error(), "no stage 11-1 in the stage table");
}

}  // namespace
}  // namespace scenario
