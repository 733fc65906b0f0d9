#include "solver/autoplay.h"

#include <string>

#include "content/templates.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/menu/level_button.h"
#include "game/menu/stage_button.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver {

namespace {

// Wait this long after the game scene's play starts before the first tap,
// and between a tap and the next look at the carriers: the beams of the
// last step reach their targets before the next carrier is chosen.
constexpr int kSettleFrames = 6;
// A tap that showed no effect is tried again after this many frames.
constexpr int kRetryFrames = 45;
// After the last tap the clear comes within this many frames: the slowest
// carrier's turn, the beams regrowing across the board, the judge's look.
constexpr int kClearWaitFrames = 60 * 4;

bool IsTappable(const engine::GameObject* obj) {
  if (!obj || !obj->activeInHierarchy()) return false;
  const auto* selectable = obj->GetComponent<engine::ui::Selectable>();
  return !selectable || selectable->IsInteractable();
}

// The centre of a button that takes taps and shows whole on screen; a
// button still sliding in from off screen is waited for.
bool ButtonCentre(engine::Engine& game, const engine::GameObject* obj, engine::Vector2& out) {
  if (!IsTappable(obj)) return false;
  const auto* rect = obj->GetComponent<engine::ui::RectTransform>();
  if (!rect) return false;
  out = rect->screenRect().center();
  return out.x >= 0.f && out.y >= 0.f && out.x < static_cast<float>(game.screen().width) &&
         out.y < static_cast<float>(game.screen().height);
}

}  // namespace

Autoplay::Autoplay(int level, int stage) : m_level(level), m_stage(stage) {}
Autoplay::~Autoplay() = default;

bool Autoplay::Prepare(engine::Engine& game) {
  m_table = content::GameAssets::Of(game).stageTable();
  if (!m_table || !m_table->ExistStageData(m_level, m_stage)) {
    Fail("no stage " + std::to_string(m_level + 1) + "-" + std::to_string(m_stage + 1) + " in the stage table");
    return false;
  }
  // Every stage in play order up to the one asked for.
  m_order.clear();
  for (int l = 0; l < static_cast<int>(m_table->level.size()); ++l) {
    for (int st = 0; st < static_cast<int>(m_table->level[static_cast<size_t>(l)].stageData.size()); ++st) {
      m_order.emplace_back(l, st);
      if (l == m_level && st == m_stage) break;
    }
    if (l == m_level) break;
  }
  SolveAll();
  game.MakeCurrent();
  return true;
}

void Autoplay::PrepareStage(const std::vector<int>& taps) {
  m_stageOnly = true;
  m_planned = true;
  m_taps.clear();
  for (int c : taps) m_taps.push_back({c});
  m_nextTap = 0;
  Enter(Phase::Tutorial);
}

void Autoplay::SolveAll() {
  // Before the game builds its first scene, in one world whose assets are
  // built once and gone again before the game's are made: the game never
  // holds both.
  m_solved.clear();
  StageWorld world;
  for (const auto& [level, stage] : m_order) {
    Solved& s = m_solved.emplace_back();
    const auto data = m_table->GetStageDataByIndex(level, stage);
    if (!world.Load(data, level, stage)) {
      s.why = "the stage could not be built";
      continue;
    }
    StageSolver solver(world);
    const Solution solution = solver.error().empty() ? solver.Solve() : Solution{};
    if (!solver.error().empty()) {
      s.why = solver.error();
    } else if (!solution.solvable) {
      s.why = "the solver found no solution";
    } else {
      for (int c : StageSolver::TapOrder(solution))
        s.taps.push_back({solver.carriers()[static_cast<size_t>(c)].index});
    }
  }
}

void Autoplay::PlanStages() {
  m_planned = true;
  // The plan starts at the last stage of the order that is open (the first
  // stage always is).
  const std::vector<std::pair<int, int>>& order = m_order;
  auto* udm = Veltrane::UserDataManager::Instance();
  size_t first = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const auto stage = m_table->GetStageDataByIndex(order[k].first, order[k].second);
    const auto info = udm && stage ? udm->GetStageInfo(stage->saveKey) : nullptr;
    if (info && !info->isLock) first = k;
  }
  m_plan.assign(order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
  m_planFirst = first;
  m_current = 0;
}

bool Autoplay::SolveCurrent(engine::Engine& game) {
  (void)game;
  const auto [level, stage] = m_plan[m_current];
  m_stageData = m_table->GetStageDataByIndex(level, stage);
  m_nextTap = 0;
  const Solved& s = m_solved[m_planFirst + m_current];
  m_taps = s.taps;
  if (s.why.empty()) return true;
  Fail("stage " + std::to_string(level + 1) + "-" + std::to_string(stage + 1) + ": " + s.why);
  return false;
}

void Autoplay::Fail(const std::string& why) {
  m_error = why;
  m_phase = Phase::Failed;
}

void Autoplay::Enter(Phase phase) {
  m_phase = phase;
  m_phaseFrames = 0;
  m_settle = kSettleFrames;
}

void Autoplay::TapAt(PointerHost& pointer, const engine::Vector2& p) {
  pointer.Press(p);
  m_released = false;
}

// The button of list `listName` whose `key` answers `value`: the level or
// stage buttons are made from one template, so they share their name.
template <class Button, class Key>
engine::GameObject* ListButton(engine::Engine& game, const char* listName, Key key, int value) {
  engine::GameObject* list = game.Find(listName);
  if (!list || !list->activeInHierarchy()) return nullptr;
  std::vector<Button*> buttons;
  list->GetComponentsInChildren(buttons);
  for (Button* b : buttons)
    if ((b->*key)() == value) return b->gameObject();
  return nullptr;
}

bool Autoplay::TapNamed(engine::Engine& game, PointerHost& pointer, const char* name) {
  return TapObject(game, pointer, game.Find(name));
}

bool Autoplay::TapObject(engine::Engine& game, PointerHost& pointer, engine::GameObject* obj) {
  engine::Vector2 c;
  if (!ButtonCentre(game, obj, c)) return false;
  TapAt(pointer, c);
  return true;
}

void Autoplay::AfterFrame(engine::Engine& game, PointerHost& pointer) {
  if (finished()) return;
  // A press lasts one frame, so the game sees it down and then up.
  if (!m_released) {
    if (Veltrane::ObjectBase* carrier = m_tapped.Get(); carrier && !carrier->IsDriving()) {
      --m_nextTap;
      --m_tapsPlayed;
    }
    m_tapped = nullptr;
    pointer.Release();
    m_released = true;
    m_settle = kSettleFrames;
    return;
  }
  if (++m_phaseFrames > kPhaseFrameLimit) {
    Fail("gave up waiting while " + std::string(m_phase == Phase::Menu       ? "choosing the stage in the menu"
                                                : m_phase == Phase::Tutorial ? "going through the tutorial"
                                                : m_phase == Phase::Play     ? "playing the stage"
                                                : m_phase == Phase::Result   ? "waiting for the result panel"
                                                                             : "going back to the menu"));
    return;
  }
  if (m_settle > 0) {
    --m_settle;
    return;
  }
  const std::string& scene = game.sceneManager().activeSceneName();
  switch (m_phase) {
    case Phase::Menu:
      StepMenu(game, pointer);
      break;
    case Phase::Tutorial:
      StepTutorial(game, pointer);
      break;
    case Phase::Play:
      StepPlay(game, pointer);
      break;
    case Phase::Result:
      if (scene != "Game") {
        Fail("the game scene closed before its result panel was used");
      } else if (m_stageOnly) {
        // The panel is up once its home button takes taps.
        if (engine::Vector2 c; ButtonCentre(game, game.Find("HomeButton"), c)) {
          ++m_stagesCleared;
          m_phase = Phase::Done;
        }
      } else if (TapNamed(game, pointer, "HomeButton")) {
        Enter(Phase::BackToMenu);
      }
      break;
    case Phase::BackToMenu:
      if (scene == "Menu" && m_phaseFrames > 30) {
        auto* udm = Veltrane::UserDataManager::Instance();
        const auto info = udm ? udm->GetStageInfo(m_stageData->saveKey) : nullptr;
        if (!info || !info->isClear) {
          Fail("the menu is back but the stage is not recorded as cleared");
        } else {
          ++m_stagesCleared;
          m_stageData = nullptr;
          if (++m_current >= m_plan.size())
            m_phase = Phase::Done;
          else
            Enter(Phase::Menu);
        }
      } else if (scene == "Game" && m_phaseFrames % kRetryFrames == 0) {
        TapNamed(game, pointer, "HomeButton");
      }
      break;
    case Phase::Done:
    case Phase::Failed:
      break;
  }
}

void Autoplay::StepMenu(engine::Engine& game, PointerHost& pointer) {
  const std::string& scene = game.sceneManager().activeSceneName();
  if (!m_stageData) {
    // The menu has loaded the save records by its first frame.
    if (scene != "Menu" && scene != "Game") return;
    if (!m_planned) PlanStages();
    if (!SolveCurrent(game)) return;
    m_menuStep = 0;
  }
  if (scene == "Game") {
    Enter(Phase::Tutorial);
    return;
  }
  const auto [level, stage] = m_plan[m_current];
  // The route through the menu, one button at a time; a button that is not
  // up yet (a panel still sliding in) is waited for.
  engine::GameObject* next = nullptr;
  switch (m_menuStep) {
    case 0:
      next = game.Find("PlayButton");
      break;
    case 1:
      next = ListButton<Veltrane::LevelButton>(game, "LevelList", &Veltrane::LevelButton::Level, level);
      break;
    case 2:
      next = ListButton<Veltrane::StageButton>(game, "StageList", &Veltrane::StageButton::StageIndex, stage);
      break;
    default:
      break;
  }
  if (m_menuStep < 3) {
    if (TapObject(game, pointer, next)) {
      ++m_menuStep;
      m_stepFrames = 0;
    } else if (m_menuStep > 0 && ++m_stepFrames > kRetryFrames) {
      // The last tap went unseen (the menu was still fading in): again.
      --m_menuStep;
      m_stepFrames = 0;
    }
  } else if (m_phaseFrames % kRetryFrames == 0) {
    // The stage button was tapped but the scene did not change: once more.
    m_menuStep = 2;
  }
}

void Autoplay::StepTutorial(engine::Engine& game, PointerHost& pointer) {
  auto* gm = game.FindObjectOfType<Veltrane::GameManager>();
  auto* controller = game.FindObjectOfType<Veltrane::PlayerController>();
  if (!gm || !controller) return;
  if (gm->IsPlay() && controller->IsUpdateEnabled()) {
    Enter(Phase::Play);
    return;
  }
  // Play has begun but the player has no control: a tutorial screen waits
  // for a tap on its overlay, away from the stage and the camera buttons.
  if (gm->IsPlay() && m_phaseFrames % 20 == 0) {
    const auto& screen = game.screen();
    TapAt(pointer, engine::Vector2(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.3f));
  }
}

void Autoplay::StepPlay(engine::Engine& game, PointerHost& pointer) {
  auto* gm = game.FindObjectOfType<Veltrane::GameManager>();
  auto* stage = game.FindObjectOfType<Veltrane::StageManager>();
  auto* controller = game.FindObjectOfType<Veltrane::PlayerController>();
  if (!gm || !stage || !controller) {
    Fail("the game scene has no game manager, stage manager or player controller");
    return;
  }
  const std::string played = std::to_string(m_nextTap) + " of " + std::to_string(m_taps.size()) + " taps";
  if (gm->IsCompleted() && m_nextTap < m_taps.size()) {
    Fail("the stage cleared after " + played);
    return;
  }
  if (m_nextTap >= m_taps.size()) {
    if (gm->IsCompleted()) {
      Enter(Phase::Result);
    } else if (!stage->IsDrivingGimmick() && m_phaseFrames > kClearWaitFrames) {
      Fail("all " + std::to_string(m_taps.size()) + " taps played but the stage did not clear: " +
           std::to_string(gm->focusHitCount()) + " of " + std::to_string(gm->focusCountMax()) + " targets lit");
    }
    return;
  }
  if (!gm->IsPlay() || !controller->IsUpdateEnabled() || stage->IsDrivingGimmick()) return;
  const auto& gimmicks = stage->gimmicks();
  const auto index = static_cast<size_t>(m_taps[m_nextTap].gimmick);
  Veltrane::ObjectBase* carrier = index < gimmicks.size() ? gimmicks[index].Get() : nullptr;
  if (!carrier) {
    Fail("the stage has no carrier " + std::to_string(index));
    return;
  }
  engine::Vector2 p;
  if (!FindTapPointOn(*carrier, p)) {
    Fail("carrier " + std::to_string(index) + " cannot be tapped from where the camera is");
    return;
  }
  TapAt(pointer, p);
  m_tapped = carrier;
  ++m_nextTap;
  ++m_tapsPlayed;
  m_phaseFrames = 0;
}

}  // namespace solver
