/*
 * Polls the step counts of the stage's carriers once a frame and builds the undo history, the tap
 * count and the hints from the differences. Nothing works until Prepare has found the stage
 * loaded; from then on LateUpdate turns each rise of a count into a history entry. Undo pops that
 * history, while Hint reduces the same counts to a state and asks the hint table for the next tap.
 * History entries and the table's carrier numbers are both places in m_carriers, so that list must
 * keep its order once filled. When the game reports completion, the taps go to AssistRecords and
 * the result text.
 */
#include "game/assist/assist_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/assist/assist_records.h"
#include "game/assist/glyph_badge.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/hud/focus_count_ui_controller.h"
#include "game/hud/focus_icon.h"
#include "game/hud/object_tap_icon.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/stage_manager.h"
#include "game/scene/game_result.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

// A null carrier fails every cast and counts 0, so callers pass Ref::Get() unchecked. A new kind
// of carrier needs a branch here, in CarrierStepBack and in TapTarget.
int CarrierStepCount(ObjectBase* carrier) {
  if (auto* m = dynamic_cast<MoveContainer*>(carrier)) return m->StepCount();
  if (auto* r = dynamic_cast<RotateContainer*>(carrier)) return r->StepCount();
  if (auto* t = dynamic_cast<RotateTableContainer*>(carrier)) return t->StepCount();
  return 0;
}

// A null or unknown carrier answers false, which Undo takes as a refusal and keeps its history
// entry.
bool CarrierStepBack(ObjectBase* carrier) {
  if (auto* m = dynamic_cast<MoveContainer*>(carrier)) return m->StepBack();
  if (auto* r = dynamic_cast<RotateContainer*>(carrier)) return r->StepBack();
  if (auto* t = dynamic_cast<RotateTableContainer*>(carrier)) return t->StepBack();
  return false;
}

namespace {

// What a player taps to drive a carrier: what it carries. Of a table's
// children the one nearest the camera, which is the least likely to be
// hidden behind the others.
engine::Transform* TapTarget(ObjectBase* carrier) {
  // Null means there is nothing to point at: an empty carrier, or an object of none of the three
  // kinds. Hint then shows no marker.
  if (auto* m = dynamic_cast<MoveContainer*>(carrier)) {
    ObjectBase* c = m->ChildGimmick();
    return c ? &c->transform() : nullptr;
  }
  if (auto* r = dynamic_cast<RotateContainer*>(carrier)) {
    ObjectBase* c = r->ChildGimmick();
    return c ? &c->transform() : nullptr;
  }
  if (auto* t = dynamic_cast<RotateTableContainer*>(carrier)) {
    const engine::Camera* camera = engine::Camera::main();
    engine::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : t->ChildGimmicks()) {
      ObjectBase* c = ref.Get();
      if (!c) continue;
      // Without a main camera every distance is 0, so the strict comparison below keeps the first
      // child that still exists.
      const float d = camera ? glm::distance(camera->transform().position(), c->transform().position()) : 0.f;
      if (!best || d < bestDistance) {
        best = &c->transform();
        bestDistance = d;
      }
    }
    return best;
  }
  return nullptr;
}

}  // namespace

void AssistManager::SetStageManager(StageManager* stageMgr) { m_stageMgrRef = stageMgr; }
void AssistManager::SetGameManager(GameManager* gameMgr) { m_gameMgrRef = gameMgr; }
void AssistManager::SetFocusCountUIController(FocusCountUIController* counter) { m_focusCounter = counter; }
void AssistManager::SetHintMarker(ObjectTapIcon* marker) { m_hintMarker = marker; }
void AssistManager::SetMessageText(engine::ui::Text* text) { m_messageText = text; }
void AssistManager::SetResultText(engine::ui::Text* text) { m_resultText = text; }
void AssistManager::SetResult(GameResult* result) { m_result = result; }
void AssistManager::SetTutorialManager(TutorialManager* tutorial) { m_tutorial = tutorial; }

namespace {
// How much of its colour a dimmed button keeps.
constexpr float kDimmedAlpha = 0.35f;
}  // namespace

// The colours are captured during this call and later written back as the undimmed ones, so the
// button must be built and coloured before it is handed over.
void AssistManager::SetUndoButton(engine::ui::Button* button) {
  m_undoButton = button;
  if (!button) return;
  std::vector<engine::ui::Graphic*> graphics;
  button->gameObject()->GetComponentsInChildren(graphics, true);
  for (engine::ui::Graphic* g : graphics) m_buttonGraphics.push_back({g, g->color()});
}

// Shares m_buttonGraphics with the undo button, so UpdateButtons dims and restores both in one
// pass.
void AssistManager::SetHintButton(engine::ui::Button* button) {
  m_hintButton = button;
  if (!button) return;
  std::vector<engine::ui::Graphic*> graphics;
  button->gameObject()->GetComponentsInChildren(graphics, true);
  for (engine::ui::Graphic* g : graphics) m_buttonGraphics.push_back({g, g->color()});
}

// Without a tutorial manager the answer is false, so scenes that have none keep their aids.
bool AssistManager::IsTutorialShowing() const {
  const TutorialManager* tutorial = m_tutorial.Get();
  return tutorial && tutorial->IsActive();
}

// Only a change of the tutorial's state touches the buttons, so the plates'
// own colours (the palette recolours them) are kept otherwise.
void AssistManager::UpdateButtons() {
  const bool dim = IsTutorialShowing();
  if (dim == m_buttonsDimmed) return;
  m_buttonsDimmed = dim;
  for (engine::ui::Button* b : {m_undoButton.Get(), m_hintButton.Get()})
    if (b) b->SetInteractable(!dim);
  for (const DimmedGraphic& d : m_buttonGraphics) {
    engine::ui::Graphic* g = d.graphic.Get();
    if (!g) continue;
    // Dimming starts from the captured colour, not the current one, so repeated tutorials never
    // fade a button further: an alpha of 0.8 becomes 0.28 and then returns to 0.8.
    engine::Color c = d.color;
    if (dim) c.a *= kDimmedAlpha;
    g->SetColor(c);
  }
}
FocusCountUIController* AssistManager::focusCounter() const { return m_focusCounter.Get(); }
GameResult* AssistManager::result() const { return m_result.Get(); }

// The carrier check matters because the marker object outlives a hint, and while it points at the
// undo button there is no world target to report.
engine::Transform* AssistManager::hintTarget() const {
  const ObjectTapIcon* marker = m_hintMarker.Get();
  return marker && m_hintCarrier >= 0 ? marker->targetTransform() : nullptr;
}

// Called by LateUpdate each frame until the stage's objects are loaded; the early return leaves
// m_ready false, so the next frame tries again.
void AssistManager::Prepare() {
  const StageManager* sm = m_stageMgrRef.Get();
  if (!sm || !sm->IsLoadedObjects()) return;
  m_ready = true;
  // The list takes the order of the stage manager's gimmicks, which the hint table's places refer
  // to. Starting from the present count keeps steps made before this moment from being taken for
  // taps.
  for (const auto& ref : sm->gimmicks()) m_carriers.push_back({ref, CarrierStepCount(ref.Get())});
  // Room for a very long session of taps (16 KiB), so a tap in play
  // never reallocates: 256 was reached by a player trying things out.
  m_history.reserve(4096);

  std::vector<GlyphBadge*> badges;
  std::vector<Focus*> targets;
  for (const auto& ref : sm->objects()) {
    if (ObjectBase* obj = ref.Get()) {
      obj->gameObject()->GetComponentsInChildren(badges, true);
      obj->gameObject()->GetComponentsInChildren(targets, true);
    }
  }
  for (GlyphBadge* b : badges) {
    const engine::Transform* parent = b->transform().parent();
    engine::GameObject* owner = parent ? parent->gameObject() : nullptr;
    if (!owner) continue;
    // A badge's colour comes from the object it hangs under, so its parent is searched once here
    // for both possible sources; UpdateGlyphs then reads whichever one is there.
    m_badges.push_back({b, owner->GetComponent<LaserLauncher>(), owner->GetComponent<Focus>()});
  }
  for (Focus* f : targets) m_targets.emplace_back(f);
}

// m_entryLooked also remembers a failed search, so a stage without a row is looked up only once. A
// call before Prepare answers null without using up that one search. A table passed to
// SetHintTable after the search no longer changes the result.
const StageHintEntry* AssistManager::entry() const {
  if (m_entryLooked || !m_ready) return m_entry;
  m_entryLooked = true;
  if (!m_table) m_table = &StageHints::Shipped();
  const StageManager* sm = m_stageMgrRef.Get();
  if (sm && sm->stageData()) m_entry = m_table->Find(sm->stageData()->saveKey);
  return m_entry;
}

// Waiting for all carriers to stop keeps a step back from starting in the middle of another
// motion. ShortestWayBack asks here too, so a hint proposes undo only when undo would be accepted.
bool AssistManager::CanUndo() const {
  if (!m_ready || m_history.empty() || IsTutorialShowing()) return false;
  const GameManager* gm = m_gameMgrRef.Get();
  if (!gm || !gm->IsPlay()) return false;
  const StageManager* sm = m_stageMgrRef.Get();
  return sm && !sm->IsDrivingGimmick();
}

bool AssistManager::Undo() {
  if (!CanUndo()) return false;
  const int place = m_history.back();
  Carrier& c = m_carriers[static_cast<size_t>(place)];
  // The entry is popped only after the carrier has accepted the step, so a refusal leaves history
  // and carrier in agreement. m_taps stays as it is, since taken-back taps still count.
  if (!CarrierStepBack(c.object.Get())) return false;
  m_history.pop_back();
  // Seen here, so the watch does not take it for a tap.
  c.lastCount = CarrierStepCount(c.object.Get());
  HideHint();
  return true;
}

// The result follows the order of the table entry's carriers, not that of m_carriers, and is empty
// without an entry. Each period must be nonzero, and the periods must match the carriers one to
// one.
std::vector<int> AssistManager::CurrentState() const {
  std::vector<int> state;
  if (!entry()) return state;
  for (size_t i = 0; i < m_entry->carriers.size(); ++i) {
    const int place = m_entry->carriers[i];
    const int p = m_entry->periods[i];
    const int count = place >= 0 && place < static_cast<int>(m_carriers.size())
                          ? CarrierStepCount(m_carriers[static_cast<size_t>(place)].object.Get())
                          : 0;
    // C++ keeps the sign of the dividend in %, so the period is added before the second modulo.
    // With a period of 4, a count of 5 gives 1, and a count of -3 gives -3, then 1.
    state.push_back(((count % p) + p) % p);
  }
  return state;
}

bool AssistManager::Hint() {
  if (!m_ready || IsTutorialShowing()) return false;
  const GameManager* gm = m_gameMgrRef.Get();
  if (!gm || !gm->IsPlay()) return false;
  if (!entry()) {
    ShowMessage("No hint for this stage");
    return false;
  }
  // Negative taps mean that no solved state can be reached from here by tapping forward.
  const HintStep step = StageHints::Next(*m_entry, CurrentState());
  if (step.taps < 0) {
    ShowMessage("No way to clear from here");
    return false;
  }
  if (step.carrier < 0) return false;
  // The test for back >= 0 is needed because -1, no way back, would otherwise beat every forward
  // way. For a carrier of period 4 tapped once past its solved place, going on takes 3 taps and
  // undo takes 1, so undo wins. A tie stays with the forward tap.
  if (const int back = ShortestWayBack(); back >= 0 && back < step.taps) {
    PointAtUndoButton();
    return true;
  }
  // The step names a column of the table entry; the entry's carrier list turns it into a place in
  // m_carriers.
  const int place = m_entry->carriers[static_cast<size_t>(step.carrier)];
  if (place < 0 || place >= static_cast<int>(m_carriers.size())) return false;
  engine::Transform* target = TapTarget(m_carriers[static_cast<size_t>(place)].object.Get());
  ObjectTapIcon* marker = m_hintMarker.Get();
  if (!target || !marker) return false;
  marker->gameObject()->SetActive(true);
  marker->Setup(m_gameMgrRef.Get(), target);
  m_hintCarrier = place;
  return true;
}

// Replays the history backwards on a copy of the state, so no carrier moves. Every depth is tried
// without stopping early, because a longer way back may still give the smaller total.
int AssistManager::ShortestWayBack() const {
  if (!entry() || !CanUndo()) return -1;
  std::vector<int> state = CurrentState();
  int best = -1;
  int depth = 0;
  for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
    ++depth;
    // The carrier's step taken back, in the table's order of carriers.
    const auto column = std::find(m_entry->carriers.begin(), m_entry->carriers.end(), *it);
    // A carrier the table does not list leaves the state alone, yet its step still costs one undo
    // and is counted in depth.
    if (column != m_entry->carriers.end()) {
      const size_t i = static_cast<size_t>(column - m_entry->carriers.begin());
      const int p = m_entry->periods[i];
      // Taking a step back from 0 must wrap: with period 4, -1 becomes 3.
      state[i] = ((state[i] - 1) % p + p) % p;
    }
    const HintStep on = StageHints::Next(*m_entry, state);
    // Depth 2 followed by 1 tap totals 3 and replaces a best of 4, but not another 3.
    if (on.taps >= 0 && (best < 0 || depth + on.taps < best)) best = depth + on.taps;
  }
  return best;
}

void AssistManager::PointAtUndoButton() {
  ObjectTapIcon* marker = m_hintMarker.Get();
  const engine::ui::Button* undo = m_undoButton.Get();
  const engine::ui::RectTransform* rect = undo ? undo->rectTransform() : nullptr;
  // The two hint fields exclude each other: with no carrier set, hintTarget answers null while the
  // marker sits on the button.
  m_hintCarrier = -1;
  m_hintOnUndo = true;
  if (!marker || !rect) return;
  marker->gameObject()->SetActive(true);
  marker->Setup(m_gameMgrRef.Get(), static_cast<engine::Transform*>(nullptr));
  // The canvas's world space is screen pixels: the marker sits on the
  // button's middle.
  const engine::ui::Rect r = rect->screenRect();
  marker->transform().SetPosition({r.center().x, r.center().y, 0.f});
}

// Resets both kinds of hint, whichever was showing, and may be called when none is. Steps, undo
// and the clear all end a hint through here.
void AssistManager::HideHint() {
  m_hintCarrier = -1;
  m_hintOnUndo = false;
  if (ObjectTapIcon* marker = m_hintMarker.Get()) marker->gameObject()->SetActive(false);
}

// A new message replaces the present one and restarts the full display time.
void AssistManager::ShowMessage(const char* text) {
  Utillity::UiUtility::SetTextString(m_messageText.Get(), text);
  m_messageTimer = kMessageTime;
}

void AssistManager::Update() {
  UpdateButtons();
  if (m_messageTimer > 0.f) {
    m_messageTimer -= engine::Time::deltaTime();
    // The text is cleared in the one frame where the timer runs out; after that the outer test
    // skips it, so the text is not rewritten every frame.
    if (m_messageTimer <= 0.f) Utillity::UiUtility::SetTextString(m_messageText.Get(), "");
  }
  using engine::Key;
  const bool ctrl = engine::Input::GetKey(Key::LeftCtrl) || engine::Input::GetKey(Key::RightCtrl);
  // Key-down makes one press one step, however long the key is held. Undo does its own checking,
  // so a press at the wrong moment does nothing.
  if (engine::Input::GetKeyDown(Key::Backspace) || (ctrl && engine::Input::GetKeyDown(Key::Z))) Undo();
}

void AssistManager::LateUpdate() {
  if (!m_ready) Prepare();
  if (!m_ready) return;
  // Steps are watched before the completion test so that a tap which clears the stage is already
  // in m_taps when FinishClear records it.
  WatchSteps();
  UpdateGlyphs();
  if (!m_clearDone) {
    const GameManager* gm = m_gameMgrRef.Get();
    if (gm && gm->IsCompleted()) FinishClear();
  }
}

// A count going from 2 to 3 adds one history entry and one tap; a rise of two adds two. When
// several carriers step in the same frame, their entries follow list order.
void AssistManager::WatchSteps() {
  bool stepped = false;
  for (size_t i = 0; i < m_carriers.size(); ++i) {
    Carrier& c = m_carriers[i];
    const int count = CarrierStepCount(c.object.Get());
    // Only undo steps back, and it notes its own steps at once.
    for (int k = c.lastCount; k < count; ++k) {
      m_history.push_back(static_cast<int>(i));
      ++m_taps;
      stepped = true;
    }
    // Taken over even when the count fell, so the next forward step is measured from the present
    // position.
    c.lastCount = count;
  }
  if (stepped) HideHint();
}

void AssistManager::UpdateGlyphs() {
  if (!m_badges.empty()) {
    if (const engine::Camera* camera = engine::Camera::main()) {
      const engine::Vector3 eye = camera->transform().position();
      for (const Badge& b : m_badges) {
        GlyphBadge* badge = b.badge.Get();
        if (!badge) continue;
        // -1 stands for no colour, as with a focus that shows no launcher at present. A launcher
        // on the owner takes precedence over a focus.
        int type = -1;
        if (const LaserLauncher* l = b.launcher.Get()) {
          type = l->LaserType();
        } else if (const Focus* f = b.focus.Get()) {
          if (const LaserLauncher* shown = f->ShownLaserLauncher()) type = shown->LaserType();
        }
        badge->Show(type);
        badge->FaceCamera(eye);
      }
    }
  }
  const FocusCountUIController* counter = m_focusCounter.Get();
  if (!counter) return;
  for (const auto& ref : m_targets) {
    const Focus* f = ref.Get();
    if (!f || f->IconIndex() < 0) continue;
    FocusIcon* icon = counter->icon(f->IconIndex());
    if (!icon) continue;
    const LaserLauncher* shown = f->ShownLaserLauncher();
    const int type = shown ? static_cast<int>(shown->LaserType()) : -1;
    // The type is checked before it picks a sprite, since it ends up as an array index. In all
    // other cases an empty handle is set, so an icon does not keep the glyph of an earlier colour.
    if (shown && icon->IsActive() && LaserTypes::IsLaserType(type))
      icon->SetGlyph(m_glyphSprites[static_cast<size_t>(GlyphFor(static_cast<LaserTypes::LASER_TYPE>(type)))]);
    else
      icon->SetGlyph(engine::TextureHandle{});
  }
}

// Runs once per scene: m_clearDone keeps LateUpdate from calling it again while the game stays
// completed.
void AssistManager::FinishClear() {
  m_clearDone = true;
  HideHint();
  const StageManager* sm = m_stageMgrRef.Get();
  const auto& data = sm ? sm->stageData() : nullptr;
  int best = -1;
  if (data) {
    AssistRecords::RecordTaps(data->saveKey, m_taps);
    // Read after recording, so it already includes this run. The best is therefore shown only when
    // an earlier run was better: 7 taps with par 4 and best 5 give "Taps 7 / Par 4  Best 5", while
    // a new best of 4 gives "Taps 4 / Par 4".
    best = AssistRecords::BestTaps(data->saveKey);
  }
  std::string line = "Taps " + std::to_string(m_taps);
  if (par() >= 0) line += " / Par " + std::to_string(par());
  if (best >= 0 && best < m_taps) line += "  Best " + std::to_string(best);
  Utillity::UiUtility::SetTextString(m_resultText.Get(), line);
}

}  // namespace Veltrane
