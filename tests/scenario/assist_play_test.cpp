// The play aids in the real game scene, driven by taps on the screen: on
// every shipped stage the hints lead to the clear in exactly par taps, and
// undo takes the stage back to its start step by step; undo waits for
// carriers and stops at the clear; the buttons and keys reach them; the
// save files do not change for their use.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/physics/physics.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/assist/assist_manager.h"
#include "game/assist/assist_records.h"
#include "game/assist/palette.h"
#include "game/assist/stage_hints.h"
#include "game/tutorial/tutorial_manager.h"
#include "scenario_fixture.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace scenario {
namespace {

class AssistPlayTest : public GameSceneTest {
 protected:
  AssistPlayTest() { AssistRecords::ResetCacheForTesting(); }
  ~AssistPlayTest() override { AssistRecords::ResetCacheForTesting(); }

  AssistManager* Assist() const { return w.engine.FindObjectOfType<AssistManager>(); }

  // Opens the stage for play; a stage with a tutorial is opened at a place
  // outside the table instead, where none runs, so taps reach it at once.
  // Its records and hints go by its save key, not its place.
  void OpenForPlay(const std::shared_ptr<StageData>& stage, int level, int stageIndex) {
    Open(stage, level, stageIndex);
    const auto* tutorial = w.engine.FindObjectOfType<TutorialManager>();
    if (tutorial && tutorial->IsActive()) Open(stage, level + 100, stageIndex);
    w.Step(60);  // the beams grow to their ends
  }

  // A pixel where a tap reaches the carrier at `place`, as the player's
  // input casts it, and no control of the HUD lies over it: searched
  // around where each carried object shows.
  bool TapPoint(int place, engine::Vector2& out) {
    ObjectBase* carrier = Stage()->gimmicks().at(static_cast<size_t>(place)).Get();
    const engine::Camera* camera = engine::Camera::main();
    auto& ui = w.engine.Get<engine::ui::EventSystem>();
    std::vector<ObjectBase*> carried;
    carrier->gameObject()->GetComponentsInChildren(carried);
    for (const ObjectBase* obj : carried) {
      if (obj == carrier || obj->Kind() == LASER) continue;
      const Vector3 c = camera->WorldToScreenPoint(obj->transform().position());
      if (c.z <= 0.f) continue;
      for (int r = 0; r <= 24; r += 4)
        for (int dx = -r; dx <= r; dx += 4)
          for (int dy = -r; dy <= r; dy += 4) {
            if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
            const engine::Vector2 p(c.x + static_cast<float>(dx), c.y + static_cast<float>(dy));
            if (ui.Raycast(p)) continue;
            const engine::Ray ray = camera->ScreenPointToRay(p);
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(ray.origin, ray.direction, hit) || !hit.collider) continue;
            const engine::Transform* parent = hit.collider->transform().parent();
            if (parent && parent->IsChildOf(&carrier->transform())) {
              out = p;
              return true;
            }
          }
    }
    return false;
  }

  // Taps the carrier at `place` on the screen; answers whether it started
  // to drive. Waits for the carriers to come to rest.
  bool TapCarrier(int place) {
    engine::Vector2 p;
    if (!TapPoint(place, p)) {
      ADD_FAILURE() << "carrier " << place << " shows nowhere to tap";
      return false;
    }
    const bool driving = TapPixel(p, Stage()->gimmicks().at(static_cast<size_t>(place)).Get());
    WaitForCarriers();
    return driving;
  }

  // Where every carried object stands, and which targets are lit.
  struct Pose {
    Vector3 position;
    engine::Quaternion rotation;
  };
  std::vector<Pose> CarriedPoses() const {
    std::vector<Pose> out;
    for (const auto& ref : Stage()->gimmicks()) {
      std::vector<ObjectBase*> below;
      ref.Get()->gameObject()->GetComponentsInChildren(below);
      for (ObjectBase* o : below)
        if (o != ref.Get() && o->Kind() != LASER) out.push_back({o->transform().position(), o->transform().rotation()});
    }
    return out;
  }
  std::vector<bool> LitTargets() const {
    std::vector<bool> out;
    std::vector<Focus*> targets;
    for (const auto& ref : Stage()->objects()) ref.Get()->gameObject()->GetComponentsInChildren(targets);
    for (Focus* f : targets) out.push_back(f->IsHitLaserCount());
    return out;
  }
  static void ExpectSamePoses(const std::vector<Pose>& a, const std::vector<Pose>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_LT(glm::distance(a[i].position, b[i].position), 1e-3f) << "object " << i;
      EXPECT_GT(std::abs(glm::dot(a[i].rotation, b[i].rotation)), 1.f - 1e-5f) << "object " << i;
    }
  }
  // Presses the hint and taps where it points; answers the carrier's place.
  int FollowHint() {
    AssistManager* a = Assist();
    if (!a->Hint()) {
      ADD_FAILURE() << "no hint";
      return -1;
    }
    const int place = a->hintCarrier();
    // The marker is over something the hinted carrier carries.
    const engine::Transform* target = a->hintTarget();
    EXPECT_NE(target, nullptr);
    if (target) {
      EXPECT_TRUE(target->IsChildOf(&Stage()->gimmicks().at(static_cast<size_t>(place)).Get()->transform()));
    }
    EXPECT_TRUE(a->Hint());
    EXPECT_EQ(a->hintCarrier(), place) << "the same state, the same hint";
    EXPECT_TRUE(TapCarrier(place)) << "the tap missed carrier " << place;
    EXPECT_EQ(a->hintCarrier(), -1) << "the marker goes once a carrier steps";
    return place;
  }
};

// Every shipped stage: hints from the start for all but the last tap, then
// undo step by step back to the start (carriers where they began, targets
// lit as at the start), then hints again all the way to the clear, which
// takes exactly par taps; after the clear undo is refused.
TEST_F(AssistPlayTest, EveryStageIsUndoneToItsStartAndClearedByHintsInParTaps) {
  for (size_t l = 0; l < Table()->level.size(); ++l) {
    for (size_t s = 0; s < Table()->level[l].stageData.size(); ++s) {
      const auto stage = Table()->level[l].stageData[s];
      SCOPED_TRACE(stage->resourcePath);
      OpenForPlay(stage, static_cast<int>(l), static_cast<int>(s));
      AssistManager* a = Assist();
      ASSERT_NE(a, nullptr);
      ASSERT_TRUE(a->ready());
      ASSERT_NE(a->entry(), nullptr);
      const int par = a->par();
      ASSERT_EQ(par, ParFor(static_cast<int>(l), static_cast<int>(s)));
      ASSERT_GT(par, 0);

      const std::vector<Pose> startPoses = CarriedPoses();
      const std::vector<bool> startLit = LitTargets();
      EXPECT_FALSE(a->Undo()) << "nothing to undo at the start";

      for (int t = 0; t + 1 < par; ++t) FollowHint();
      ASSERT_FALSE(Game()->IsCompleted());
      ASSERT_EQ(a->undoDepth(), par - 1);
      while (a->undoDepth() > 0) {
        const int before = a->undoDepth();
        ASSERT_TRUE(a->Undo());
        EXPECT_EQ(a->undoDepth(), before - 1);
        w.Step();
        EXPECT_TRUE(Stage()->IsDrivingGimmick()) << "undo moves the carrier back";
        EXPECT_FALSE(a->Undo()) << "refused while it drives";
        WaitForCarriers();
      }
      EXPECT_FALSE(a->Undo());
      w.Step(60);
      ExpectSamePoses(CarriedPoses(), startPoses);
      EXPECT_EQ(LitTargets(), startLit);
      EXPECT_EQ(a->taps(), par - 1) << "undone taps still count";

      for (int t = 0; t < par; ++t) {
        ASSERT_FALSE(Game()->IsCompleted()) << "cleared before par";
        FollowHint();
      }
      ASSERT_TRUE(StepUntilClear(120));
      w.Step(2);
      EXPECT_EQ(a->taps(), 2 * par - 1);
      EXPECT_GT(a->undoDepth(), 0);
      EXPECT_FALSE(a->Undo()) << "refused after the clear";
      EXPECT_FALSE(a->Hint());
      EXPECT_EQ(AssistRecords::BestTaps(stage->saveKey), 2 * par - 1);
    }
  }
}

// The HUD's buttons and the keys reach undo and hint; the result panel
// shows the taps beside the par, and a later clear in fewer taps is kept.
TEST_F(AssistPlayTest, ButtonsAndKeysReachTheAidsAndTheResultShowsTapsAndPar) {
  const auto stage = Table()->level[0].stageData[2];
  OpenForPlay(stage, 0, 2);
  AssistManager* a = Assist();
  ASSERT_NE(a, nullptr);
  const auto centreOf = [&](const char* name) {
    const engine::ui::Rect r = Named(name)->GetComponent<engine::ui::RectTransform>()->screenRect();
    return engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  };

  const engine::Vector2 hint = centreOf("HintButton");
  w.backend.Tap(hint.x, hint.y);
  w.Step();
  ASSERT_GE(a->hintCarrier(), 0) << "the hint button shows the marker";
  EXPECT_TRUE(Named("HintMarker")->activeSelf());

  for (int k = 0; k < 3; ++k) ASSERT_TRUE(TapCarrier(0));
  ASSERT_EQ(a->undoDepth(), 3);
  EXPECT_FALSE(Named("HintMarker")->activeSelf());

  const engine::Vector2 undo = centreOf("UndoButton");
  w.backend.Tap(undo.x, undo.y);
  w.Step();
  EXPECT_EQ(a->undoDepth(), 2) << "the undo button";
  WaitForCarriers();
  w.backend.Key(engine::Key::Backspace, true);
  w.Step();
  w.backend.Key(engine::Key::Backspace, false);
  EXPECT_EQ(a->undoDepth(), 1) << "Backspace";
  WaitForCarriers();
  w.backend.Key(engine::Key::Z, true);
  w.Step();
  w.backend.Key(engine::Key::Z, false);
  EXPECT_EQ(a->undoDepth(), 1) << "Z alone is no undo";
  w.backend.Key(engine::Key::LeftCtrl, true);
  w.backend.Key(engine::Key::Z, true);
  w.Step();
  w.backend.Key(engine::Key::Z, false);
  w.backend.Key(engine::Key::LeftCtrl, false);
  EXPECT_EQ(a->undoDepth(), 0) << "Ctrl+Z";
  WaitForCarriers();

  for (int t = 0; t < a->par(); ++t) FollowHint();
  ASSERT_TRUE(StepUntilClear(120));
  w.Step(2);
  const int taps = 3 + a->par();
  auto* line = Named("ResultTaps")->GetComponent<engine::ui::Text>();
  EXPECT_EQ(line->text(), "Taps " + std::to_string(taps) + " / Par " + std::to_string(a->par()));
  EXPECT_EQ(AssistRecords::BestTaps(stage->saveKey), taps);

  // A retry cleared in par taps is the new best; the line then shows only
  // taps and par, a worse run also the best.
  OpenForPlay(stage, 0, 2);
  a = Assist();
  for (int t = 0; t < a->par(); ++t) FollowHint();
  ASSERT_TRUE(StepUntilClear(120));
  w.Step(2);
  EXPECT_EQ(AssistRecords::BestTaps(stage->saveKey), a->par());
  EXPECT_EQ(Named("ResultTaps")->GetComponent<engine::ui::Text>()->text(),
            "Taps " + std::to_string(a->par()) + " / Par " + std::to_string(a->par()));
}

// A step the wrong way (a turn that must go round again) is shorter to take
// back than to follow forward: the hint then marks the undo button, and
// once undone it points at a carrier again.
TEST_F(AssistPlayTest, WhenUndoingIsShorterTheHintMarksTheUndoButton) {
  // The first shipped stage with a carrier that, turned `turns` times from
  // the start, leaves a longer way on than taking turns back (every carrier
  // is needed, so one turn is never the wrong way: a turn past the one
  // wanted is). Found in the hint table, where a stage's start is every
  // carrier at step 0, by the same count of the way back as the hint's.
  int level = -1, index = -1, wrong = -1, turns = 0;
  for (size_t l = 0; l < Table()->level.size() && wrong < 0; ++l) {
    const auto& stages = Table()->level[l].stageData;
    for (size_t k = 0; k < stages.size() && wrong < 0; ++k) {
      const StageHintEntry* row = stages[k] ? StageHints::Shipped().Find(stages[k]->saveKey) : nullptr;
      if (!row) continue;
      for (size_t i = 0; i < row->carriers.size() && wrong < 0; ++i) {
        std::vector<int> state(row->carriers.size(), 0);
        std::vector<int> onFrom;  // the way on after 0, 1, .. turns
        for (int n = 0; n < row->periods[i] && wrong < 0; ++n) {
          state[i] = n;
          const int on = StageHints::Next(*row, state).taps;
          int back = -1;
          for (int j = 0; j < n; ++j)
            if (onFrom[static_cast<size_t>(j)] >= 0 && (back < 0 || n - j + onFrom[static_cast<size_t>(j)] < back))
              back = n - j + onFrom[static_cast<size_t>(j)];
          // One turn back must leave the stage still to clear, for the
          // hint to point at a carrier again.
          if (on >= 0 && back >= 0 && back < on && onFrom.back() > 0) {
            level = static_cast<int>(l);
            index = static_cast<int>(k);
            wrong = row->carriers[i];
            turns = n;
          }
          onFrom.push_back(on);
        }
      }
    }
  }
  ASSERT_GE(wrong, 0) << "some stage has a step that is better taken back";
  OpenForPlay(Table()->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(index)], level, index);
  AssistManager* a = Assist();
  ASSERT_NE(a, nullptr);
  for (int n = 0; n < turns; ++n)
    ASSERT_TRUE(TapCarrier(wrong)) << level + 1 << "-" << index + 1 << " carrier " << wrong << " turn " << n + 1;
  ASSERT_TRUE(a->Hint());
  EXPECT_TRUE(a->hintsUndo());
  EXPECT_EQ(a->hintCarrier(), -1);
  const engine::GameObject* marker = Named("HintMarker");
  ASSERT_TRUE(marker->activeSelf());
  const engine::ui::Rect undo = Named("UndoButton")->GetComponent<engine::ui::RectTransform>()->screenRect();
  w.Step();  // the marker stays where it was put
  const engine::ui::Rect at = marker->GetComponent<engine::ui::RectTransform>()->screenRect();
  EXPECT_NEAR(at.center().x, undo.center().x, 0.5f);
  EXPECT_NEAR(at.center().y, undo.center().y, 0.5f);

  w.backend.Tap(undo.center().x, undo.center().y);
  w.Step();
  EXPECT_EQ(a->undoDepth(), turns - 1);
  EXPECT_FALSE(a->hintsUndo());
  EXPECT_FALSE(marker->activeSelf()) << "the undo it pointed at clears the marker";
  WaitForCarriers();
  ASSERT_TRUE(a->Hint());
  EXPECT_FALSE(a->hintsUndo()) << "one turn fewer is on the way: nothing more to take back";
  EXPECT_GE(a->hintCarrier(), 0);
}

// While a tutorial page shows, undo and hint are dimmed and take nothing,
// neither taps nor keys; once the tutorial is done they are as built.
TEST_F(AssistPlayTest, WhileATutorialPageShowsUndoAndHintAreDimmedAndRefuse) {
  OpenToTutorial(Table()->level[0].stageData[0], 0, 0);
  const auto* tutorial = w.engine.FindObjectOfType<TutorialManager>();
  ASSERT_TRUE(tutorial && tutorial->IsActive()) << "the first stage has a tutorial";
  w.Step();
  AssistManager* a = Assist();
  const auto alpha = [&](const char* name) { return Named(name)->GetComponent<engine::ui::Graphic>()->color().a; };
  const float dimmedUndo = alpha("UndoButton"), dimmedHint = alpha("HintButton");
  for (const char* name : {"UndoButton", "HintButton"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Named(name)->GetComponent<engine::ui::Button>()->IsInteractable());
    const engine::ui::Rect r = Named(name)->GetComponent<engine::ui::RectTransform>()->screenRect();
    w.backend.Tap(r.center().x, r.center().y);
    w.Step();
  }
  EXPECT_FALSE(Named("HintMarker")->activeSelf());
  EXPECT_FALSE(a->Hint());
  EXPECT_EQ(a->hintCarrier(), -1);
  w.backend.Key(engine::Key::Backspace, true);
  w.Step();
  w.backend.Key(engine::Key::Backspace, false);
  EXPECT_EQ(a->undoDepth(), 0);

  FinishTutorial();
  w.Step();
  for (const char* name : {"UndoButton", "HintButton"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Named(name)->GetComponent<engine::ui::Button>()->IsInteractable());
  }
  // Dimmed to about a third of the plates' own colour, and back.
  EXPECT_NEAR(dimmedUndo, alpha("UndoButton") * 0.35f, 1e-5f);
  EXPECT_NEAR(dimmedHint, alpha("HintButton") * 0.35f, 1e-5f);
  EXPECT_GT(alpha("UndoButton"), 0.5f);
  EXPECT_TRUE(a->Hint()) << "the stage is the player's";
}

// Without a row in the table, or with no solved state to reach, the hint
// says so for a moment and points at nothing.
TEST_F(AssistPlayTest, WithoutAWayToTheClearAShortTextSaysSo) {
  const auto stage = Table()->level[0].stageData[2];
  const auto message = [&] { return Named("AssistMessage")->GetComponent<engine::ui::Text>()->text(); };
  StageHints empty;
  OpenForPlay(stage, 0, 2);
  Assist()->SetHintTable(&empty);
  EXPECT_FALSE(Assist()->Hint());
  EXPECT_EQ(message(), "No hint for this stage");
  EXPECT_EQ(Assist()->par(), -1);
  EXPECT_FALSE(Named("HintMarker")->activeSelf());
  w.Step(static_cast<int>(AssistManager::kMessageTime * 60.f) + 2);
  EXPECT_EQ(message(), "") << "the text goes again";

  StageHints stuck;
  StageHintEntry row = *StageHints::Shipped().Find(stage->saveKey);
  row.solved.clear();
  stuck.Add(row);
  OpenForPlay(stage, 0, 2);
  Assist()->SetHintTable(&stuck);
  EXPECT_FALSE(Assist()->Hint());
  EXPECT_EQ(message(), "No way to clear from here");
  EXPECT_EQ(Assist()->hintCarrier(), -1);
}

// A run that used undo, hints and the palette leaves the same save files,
// byte for byte, as one that only tapped; the aids' file is its own.
TEST_F(AssistPlayTest, TheSaveFilesAreTheSameWithOrWithoutTheAids) {
  const auto stage = Table()->level[0].stageData[2];
  solver::StageWorld solverWorld;
  ASSERT_TRUE(solverWorld.Load(stage, 0, 2));
  solver::StageSolver solver(solverWorld);
  const solver::Solution solution = solver.Solve();
  ASSERT_TRUE(solution.solvable);

  const auto run = [&](bool useAids) {
    save_test::TempRoot root;
    save_test::ScopedEnv env("GLINTMAZE_DATA_DIR", (root.root() / "data").c_str());
    DataBank::Open()->Clear();
    AssistRecords::ResetCacheForTesting();
    w.engine.MakeCurrent();
    if (useAids) SetColourBlindPalette(true);
    OpenForPlay(stage, 0, 2);
    if (useAids) {
      EXPECT_TRUE(Assist()->Hint());
      EXPECT_TRUE(TapCarrier(0));
      EXPECT_TRUE(Assist()->Undo());
      WaitForCarriers();
      SetColourBlindPalette(false);
      SetColourBlindPalette(true);
    }
    for (int c : solver::StageSolver::TapOrder(solution))
      EXPECT_TRUE(TapCarrier(solver.carriers()[static_cast<size_t>(c)].index));
    EXPECT_TRUE(StepUntilClear(120));
    std::map<std::string, save_test::Bytes> files;
    for (const std::string& name : save_test::FilesUnder(root.root() / "data" / "SaveData"))
      if (name != "Assist.json") files[name] = save_test::ReadBytes(root.root() / "data" / "SaveData" / name);
    // Both runs keep their best taps, beside the save files.
    EXPECT_EQ(save_test::FilesUnder(root.root() / "data" / "SaveData").count("Assist.json"), 1u);
    if (useAids) SetColourBlindPalette(false);
    return files;
  };
  const auto plain = run(false);
  const auto aided = run(true);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(plain.size(), aided.size());
  EXPECT_TRUE(plain == aided) << "the save files differ";
  AssistRecords::ResetCacheForTesting();
}

}  // namespace
}  // namespace scenario
