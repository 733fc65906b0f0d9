// A scene-level registry of beam and hit-spark templates indexed by
// LASER_TYPE value. Independent of ObjectTable: launchers look their
// templates up through the game manager.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

class LaserDefine : public engine::Behaviour {
  ENGINE_COMPONENT(LaserDefine)

 public:
  using TemplateList = std::vector<engine::Ref<engine::GameObject>>;

  // The entry at position `type`; null when `type` is out of range or the
  // template is gone. The list is expected to exist; a missing one answers
  // null too rather than failing. Neither logs.
  engine::GameObject* GetLaserTemplate(LaserTypes::LASER_TYPE type) const;
  engine::GameObject* GetLaserHitSparkTemplate(LaserTypes::LASER_TYPE type) const;

  // Set by content/ as the scene would; std::nullopt is "no list".
  void SetLaserTemplates(std::optional<TemplateList> templates) { m_laserTemplates = std::move(templates); }
  void SetLaserHitSparkTemplates(std::optional<TemplateList> templates) {
    m_laserHitSparkTemplates = std::move(templates);
  }
  const std::optional<TemplateList>& laserTemplates() const { return m_laserTemplates; }
  const std::optional<TemplateList>& laserHitSparkTemplates() const { return m_laserHitSparkTemplates; }

 private:
  std::optional<TemplateList> m_laserTemplates;
  std::optional<TemplateList> m_laserHitSparkTemplates;
};

}  // namespace Veltrane
