// The game playing itself: from the menu it taps its way through the level
// and stage lists to one stage, plays the solver's shortest solution by
// tapping the carriers where they show on screen, waits for the result
// panel, taps home and ends once the menu is back. A stage that is still
// locked is reached the way a player reaches it: every stage from the last
// open one up to it is played in turn, each clear opening the next. Every tap is a real
// pointer press and release through the frame loop's input, so what it
// shows is what a player's taps would do. It is a demo for people trying
// the game and a check that the whole loop holds together.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "game/play/object_base.h"
#include "engine/core/math.h"

namespace Veltrane {
class ObjectBase;
class StageData;
class StageTable;
}

namespace solver {

// The pointer of whichever frame loop runs the game.
class PointerHost {
 public:
  virtual ~PointerHost() = default;
  // Engine pixels, origin bottom-left.
  virtual void Press(const engine::Vector2& position) = 0;
  virtual void Release() = 0;
};

class Autoplay {
 public:
  // `level` and `stage` count from 0.
  Autoplay(int level, int stage);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Takes `game`'s stage table, the one its menu shows. False, with the
  // reason in error(), when there is no such stage. Every stage up to it is
  // solved here, together, in one world of its own that is gone before the
  // game builds its first scene; a stage without a solution fails the run
  // when its turn comes.
  bool Prepare(engine::Engine& game);

  // Plays one stage the game scene of the frame loop has been handed
  // already, without the menu: from its fade-in, tutorial pages tapped
  // through, `taps` played (indices in the stage manager's carrier list),
  // and ends, succeeded, once the clear's result panel is up. Nothing is
  // solved and no save record is looked at.
  void PrepareStage(const std::vector<int>& taps);

  // Call after every frame of `game`: looks at the world and presses or
  // releases the pointer for the next frame.
  void AfterFrame(engine::Engine& game, PointerHost& pointer);

  bool finished() const { return m_phase == Phase::Done || m_phase == Phase::Failed; }
  // Ended with the stage cleared and the menu back.
  bool succeeded() const { return m_phase == Phase::Done; }
  const std::string& error() const { return m_error; }
  // Taps played on carriers, over all stages, and the stages cleared.
  int tapsPlayed() const { return m_tapsPlayed; }
  int stagesCleared() const { return m_stagesCleared; }

  // Frames any one phase may wait before the run gives up.
  static constexpr int kPhaseFrameLimit = 60 * 20;

 private:
  enum class Phase { Menu, Tutorial, Play, Result, BackToMenu, Done, Failed };
  struct Tap {
    int gimmick = 0;  // index in the stage manager's carrier list
  };

  void Fail(const std::string& why);
  // The stages to play, from the save records the menu has just loaded.
  void PlanStages();
  // Solves every stage of m_order.
  void SolveAll();
  // Takes the current stage's taps; false after Fail.
  bool SolveCurrent(engine::Engine& game);
  void Enter(Phase phase);
  bool TapNamed(engine::Engine& game, PointerHost& pointer, const char* name);
  bool TapObject(engine::Engine& game, PointerHost& pointer, engine::GameObject* obj);
  void TapAt(PointerHost& pointer, const engine::Vector2& p);
  void StepMenu(engine::Engine& game, PointerHost& pointer);
  void StepTutorial(engine::Engine& game, PointerHost& pointer);
  void StepPlay(engine::Engine& game, PointerHost& pointer);

  int m_level;
  int m_stage;
  std::shared_ptr<Veltrane::StageTable> m_table;
  // (level, stage) pairs in play order; m_current indexes it.
  std::vector<std::pair<int, int>> m_plan;
  size_t m_current = 0;
  bool m_planned = false;
  int m_stagesCleared = 0;
  std::shared_ptr<Veltrane::StageData> m_stageData;
  std::vector<Tap> m_taps;
  // The taps of every stage of the plan, or why there are none.
  struct Solved {
    std::vector<Tap> taps;
    std::string why;
  };
  // In play order, every stage up to the one asked for, and their taps.
  std::vector<std::pair<int, int>> m_order;
  std::vector<Solved> m_solved;
  size_t m_planFirst = 0;  // where the plan starts in m_order
  size_t m_nextTap = 0;
  int m_tapsPlayed = 0;
  Phase m_phase = Phase::Menu;
  int m_phaseFrames = 0;
  // Frames to leave alone after a tap so its effect shows before the next.
  int m_settle = 0;
  bool m_released = true;
  // PrepareStage's run: no menu before, no way home after.
  bool m_stageOnly = false;
  // The carrier the last tap in play was meant for: it drives on the frame
  // after the press, or the tap is played again.
  engine::Ref<Veltrane::ObjectBase> m_tapped;
  int m_menuStep = 0;
  int m_stepFrames = 0;
  std::string m_error;
};

}  // namespace solver
