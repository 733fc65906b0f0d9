// A scene-level registry of object templates indexed by OBJECT_KIND value
// (entry 0 the launcher, 1 the mirror, ...). Independent of ObjectTable: the
// stage and its carriers look templates up through the game manager.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/stage/object_kind.h"

namespace Veltrane {

class GimmickDefine : public engine::Behaviour {
  ENGINE_COMPONENT(GimmickDefine)

 public:
  using TemplateList = std::vector<engine::Ref<engine::GameObject>>;

  // The entry at position `kind`; null when the list is missing or empty,
  // `kind` is out of range, or the template is gone. Logs nothing.
  engine::GameObject* GetGimmickTemplate(OBJECT_KIND kind) const;

  // Set by content/ as the scene would; std::nullopt is "no list".
  void SetGimmickTemplates(std::optional<TemplateList> templates) { m_gimmickTemplates = std::move(templates); }
  const std::optional<TemplateList>& gimmickTemplates() const { return m_gimmickTemplates; }

 private:
  std::optional<TemplateList> m_gimmickTemplates;
};

}  // namespace Veltrane
