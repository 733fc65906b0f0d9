// The game's object templates and the assets they reference, built once per
// engine the way an editor's prefabs, materials and clips would be saved:
// one template per placeable kind, one beam segment and one hit spark per
// laser colour, gathered in the ObjectTable the game manager looks them up
// in. The templates are made with Engine::CreateTemplate and live as long as
// the engine; every game scene built on that engine shares them.
//
// What the game's rules ask of the templates, and how they are met:
//   - the object behaviour sits on the template's root with its kind set;
//   - every collider is on a direct child of the root ("Collider"), so taps
//     and beams find the behaviour on the collider's parent; bodies are
//     about one unit, so objects on a two-unit grid never overlap;
//   - a mirror's collider is a thin box whose front face lies in the
//     mirror's own plane with its normal along the mirror's forward (+z)
//     axis, so a beam on the grid leaves the mirror on the grid again;
//   - a through-block's collider is on the IgnoreRaycast layer: beams and
//     taps pass it;
//   - a move container's only children are its two move points, so the
//     child it carries becomes child 2; its track is drawn by a line
//     renderer on its root, and no carrier decoration has a collider;
//   - the launcher's launch point sits at unit scale just in front of its
//     collider, and its beam has kLaserCount segments;
//   - beams, sparks and decorations have no collider at all.
#pragma once

#include <memory>

#include "content/built_once.h"
#include "content/shaders.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "game/stage/energy_box_color_table.h"
#include "game/stage/laser_type.h"
#include "game/stage/object_kind.h"
#include "game/stage/object_table.h"
#include "game/stage/stage_data.h"

namespace content {

// The placeholder sounds of the objects, made by the clip generators until
// recordings exist.
struct GameClips {
  std::shared_ptr<engine::AudioClip> moveDrive;
  std::shared_ptr<engine::AudioClip> rotateDrive;
  std::shared_ptr<engine::AudioClip> tableDrive;
  std::shared_ptr<engine::AudioClip> laserHit;
};

class GameAssets : public BuiltOnce<GameAssets> {
 public:
  // Segments per beam: the longest reflection chain a stage may use, with
  // room to spare (a beam of N segments turns at N - 1 mirrors).
  static constexpr int kLaserCount = 24;

  MaterialLibrary& materials() { return m_materials; }
  // The glow colours from Resources/EnergyBoxColorTable.asset; the built-in
  // defaults when that file cannot be read (its loader reports why).
  const std::shared_ptr<Veltrane::EnergyBoxColorTable>& colorTable() const { return m_colorTable; }
  const std::shared_ptr<Veltrane::ObjectTable>& objectTable() const { return m_objectTable; }
  const GameClips& clips() const { return m_clips; }
  // The stage table from the assets directory, loaded on first use and then
  // shared, so every scene of a run hands around the same stages.
  const std::shared_ptr<Veltrane::StageTable>& stageTable();

  // The template of a placeable kind; null for a kind that has none.
  engine::GameObject* ObjectTemplate(Veltrane::OBJECT_KIND kind) const;

 private:
  friend class BuiltOnce<GameAssets>;
  void Build(engine::Engine& engine);

  MaterialLibrary m_materials;
  std::shared_ptr<Veltrane::EnergyBoxColorTable> m_colorTable;
  std::shared_ptr<Veltrane::ObjectTable> m_objectTable;
  std::shared_ptr<Veltrane::StageTable> m_stageTable;
  GameClips m_clips;
};

// The colour a laser of `type` is drawn in: the maximum glow of its colour.
engine::Color LaserColor(const Veltrane::EnergyBoxColorTable& table, Veltrane::LaserTypes::LASER_TYPE type);

}  // namespace content
