/*
 * Fetches templates from optional lists with the enum value itself as position, so list order must
 * match the enum's numbering.
 */
#include <cstddef>
#include <cstdint>

#include "game/stage/gimmick_define.h"
#include "game/stage/laser_define.h"

namespace Veltrane {

namespace {

engine::GameObject* EntryAt(const std::optional<std::vector<engine::Ref<engine::GameObject>>>& list,
                            int32_t index) {
  // An unset list or an index outside it gives null. The sign test precedes the cast, which would
  // turn -1 into a huge size_t.
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
  return (*list)[static_cast<std::size_t>(index)].Get();
}

}  // namespace

engine::GameObject* GimmickDefine::GetGimmickTemplate(OBJECT_KIND kind) const {
  return EntryAt(m_gimmickTemplates, kind);
}

engine::GameObject* LaserDefine::GetLaserTemplate(LaserTypes::LASER_TYPE type) const {
  return EntryAt(m_laserTemplates, type);
}

engine::GameObject* LaserDefine::GetLaserHitSparkTemplate(LaserTypes::LASER_TYPE type) const {
  return EntryAt(m_laserHitSparkTemplates, type);
}

}  // namespace Veltrane
