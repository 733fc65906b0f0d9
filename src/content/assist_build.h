// The play aids as the game scene holds them: the undo and hint buttons
// and the short message line on the HUD, the hint's tap marker, the taps /
// par line on the result panel, the AssistManager wired to the scene's
// managers; the glyph meshes, sprites and badges on the launcher and
// target templates, the beams' dash patterns; and the palette switch
// that recolours templates, live beams and the scene's colour settings.
#pragma once

#include <array>
#include <string>

#include "content/built_once.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "game/assist/palette.h"
#include "game/stage/energy_box_color_table.h"

namespace engine::ui {
class Text;
}

namespace Veltrane {
class AssistManager;
class FocusCountUIController;
class GameManager;
class GameResult;
class TutorialManager;
class StageManager;
}  // namespace Veltrane

namespace content {

// Built once per engine, on the first game scene.
class AssistAssets : public BuiltOnce<AssistAssets> {
 public:
  // Mesh library ids and UI sprites of the glyphs, by BeamGlyph.
  const std::array<int, Veltrane::kLaserColourCount>& glyphMeshes() const { return m_glyphMeshes; }
  const std::array<engine::TextureHandle, Veltrane::kLaserColourCount>& glyphSprites() const { return m_glyphSprites; }
  engine::TextureHandle markerSprite() const { return m_marker; }
  // The colour table as loaded, before any palette.
  const Veltrane::EnergyBoxColorTable& defaultColors() const { return m_defaultColors; }

 private:
  friend class BuiltOnce<AssistAssets>;
  void Build(engine::Engine& engine);

  std::array<int, Veltrane::kLaserColourCount> m_glyphMeshes{};
  std::array<engine::TextureHandle, Veltrane::kLaserColourCount> m_glyphSprites{};
  engine::TextureHandle m_marker;
  Veltrane::EnergyBoxColorTable m_defaultColors;
};

struct AssistSceneParts {
  engine::GameObject* hudCanvas = nullptr;
  engine::GameObject* resultRoot = nullptr;
  Veltrane::StageManager* stageManager = nullptr;
  Veltrane::GameManager* gameManager = nullptr;
  Veltrane::FocusCountUIController* focusCounter = nullptr;
  Veltrane::GameResult* result = nullptr;
  Veltrane::TutorialManager* tutorial = nullptr;
};

// Adds the play aids to a game scene being built.
Veltrane::AssistManager* BuildAssist(engine::Engine& engine, const AssistSceneParts& parts);

// Recolours everything made from the templates of `engine` (and its live
// beams and the scene's colour settings) for the palette.
void ApplyPalette(engine::Engine& engine, bool colourBlind);

// The par line of a stage button: "Par 4", with the player's best
// ("Best 5 / Par 4") once the stage has been cleared; empty when the
// stage's par is unknown. Zero-based level and stage.
std::string ParLabelText(int level, int stage);
// A small label with that text over the bottom of `parent` (a stage button).
engine::ui::Text* BuildParLabel(engine::Engine& engine, engine::GameObject* parent, int level, int stage);

}  // namespace content
