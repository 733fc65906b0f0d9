// The play aids of the game scene: undo, hints, the tap count against par,
// and the laser colours' glyphs on the target counter and on the objects.
//
// Undo takes back the player's last carrier step with the carrier's own
// reverse motion (a quarter turn back, the previous point of a track),
// through the same drive hooks as a tap, so beams, targets and the
// completion judge follow as for a tap. It goes back as far as the stage's
// start, and is refused, quietly, while any carrier drives, before play
// has started and after the clear. The HUD's undo button, Ctrl+Z and
// Backspace call it.
//
// A hint points the tap marker at an object to tap next on a shortest way
// from the present state to a solved one, from the precomputed table
// (StageHints); the same state always gets the same hint. When taking taps
// back with undo and going on from there is shorter (a turn past the right
// place, say), the marker goes to the undo button instead. The marker goes
// once any carrier steps. Without a way (or a table entry) a short text
// says so.
//
// While a tutorial page shows, the undo and hint buttons are dimmed and
// both aids refuse, keys included: the page is the player's business then.
//
// Every carrier step the player starts counts as a tap, also those taken
// back later. At the clear the result panel's text shows the taps beside
// the stage's par, and the fewest taps kept for the stage (AssistRecords)
// are updated.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "game/assist/palette.h"
#include "game/assist/stage_hints.h"

namespace engine {
class Transform;
namespace ui {
class Button;
class Graphic;
class Text;
}
}  // namespace engine

namespace Veltrane {

class FocusCountUIController;
class Focus;
class GameManager;
class GameResult;
class GlyphBadge;
class LaserLauncher;
class ObjectBase;
class ObjectTapIcon;
class StageManager;
class TutorialManager;

class AssistManager : public engine::Behaviour {
  ENGINE_COMPONENT(AssistManager)
 public:
  // How long the short HUD text stays, seconds.
  static constexpr float kMessageTime = 2.f;

  // Answers whether a step back started.
  bool Undo();
  // Answers whether the marker now points at an object.
  bool Hint();

  // Taps so far (steps started by the player), the stage's par (-1 when
  // unknown) and how many steps undo can still take back.
  int taps() const { return m_taps; }
  int par() const {
    const StageHintEntry* e = entry();
    return e ? e->par : -1;
  }
  int undoDepth() const { return static_cast<int>(m_history.size()); }
  // The carrier (place in the stage manager's list) the marker points at;
  // -1 while no hint shows.
  int hintCarrier() const { return m_hintCarrier; }
  // Whether the marker points at the undo button.
  bool hintsUndo() const { return m_hintOnUndo; }
  engine::Transform* hintTarget() const;
  // One step per carrier of the table entry, modulo its period.
  std::vector<int> CurrentState() const;
  // The stage's row of the hint table, looked up on first use (the
  // stage tools build scenes that never need it).
  const StageHintEntry* entry() const;
  bool ready() const { return m_ready; }

  // Scene settings.
  void SetStageManager(StageManager* stageMgr);
  void SetGameManager(GameManager* gameMgr);
  void SetFocusCountUIController(FocusCountUIController* counter);
  void SetHintMarker(ObjectTapIcon* marker);
  void SetMessageText(engine::ui::Text* text);
  void SetResultText(engine::ui::Text* text);
  void SetHintTable(const StageHints* table) { m_table = table; }
  // The HUD's buttons, dimmed while a tutorial page shows, and the
  // tutorial that tells; all optional.
  void SetUndoButton(engine::ui::Button* button);
  void SetHintButton(engine::ui::Button* button);
  void SetTutorialManager(TutorialManager* tutorial);
  // The result panel, whose colours follow the palette.
  void SetResult(GameResult* result);
  FocusCountUIController* focusCounter() const;
  GameResult* result() const;
  // The counter icons' glyph sprites, by BeamGlyph.
  void SetGlyphSprites(const std::array<engine::TextureHandle, kLaserColourCount>& sprites) {
    m_glyphSprites = sprites;
  }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  struct Carrier {
    engine::Ref<ObjectBase> object;
    int lastCount = 0;
  };
  struct Badge {
    engine::Ref<GlyphBadge> badge;
    engine::Ref<LaserLauncher> launcher;
    engine::Ref<Focus> focus;
  };

  void Prepare();
  void WatchSteps();
  void UpdateGlyphs();
  void FinishClear();
  void ShowMessage(const char* text);
  void HideHint();
  bool CanUndo() const;
  bool IsTutorialShowing() const;
  void UpdateButtons();
  // Taps back by undo plus the shortest way on from there, the least over
  // every depth of the history; -1 when no depth leads anywhere.
  int ShortestWayBack() const;
  void PointAtUndoButton();

  engine::Ref<StageManager> m_stageMgrRef;
  engine::Ref<GameManager> m_gameMgrRef;
  engine::Ref<FocusCountUIController> m_focusCounter;
  engine::Ref<ObjectTapIcon> m_hintMarker;
  engine::Ref<engine::ui::Text> m_messageText;
  engine::Ref<engine::ui::Text> m_resultText;
  engine::Ref<GameResult> m_result;
  mutable const StageHints* m_table = nullptr;
  std::array<engine::TextureHandle, kLaserColourCount> m_glyphSprites{};

  bool m_ready = false;
  bool m_clearDone = false;
  mutable const StageHintEntry* m_entry = nullptr;
  mutable bool m_entryLooked = false;
  std::vector<Carrier> m_carriers;
  // Places in m_carriers, oldest first.
  std::vector<int> m_history;
  std::vector<Badge> m_badges;
  std::vector<engine::Ref<Focus>> m_targets;
  int m_taps = 0;
  int m_hintCarrier = -1;
  bool m_hintOnUndo = false;
  float m_messageTimer = 0.f;
  struct DimmedGraphic {
    engine::Ref<engine::ui::Graphic> graphic;
    engine::Color color;  // as built, shown when the button takes taps
  };
  engine::Ref<engine::ui::Button> m_undoButton;
  engine::Ref<engine::ui::Button> m_hintButton;
  std::vector<DimmedGraphic> m_buttonGraphics;
  engine::Ref<TutorialManager> m_tutorial;
  bool m_buttonsDimmed = false;
};

// The step count of a carrier (forward minus back); 0 for anything else.
int CarrierStepCount(ObjectBase* carrier);
// A carrier's reverse step; false where it cannot take one now.
bool CarrierStepBack(ObjectBase* carrier);

}  // namespace Veltrane
