/*
 * Creates list buttons from a template and destroys them again, with the caller's vector as the
 * record of what was made.
 */
#include "game/menu/list_items.h"

#include "engine/core/engine.h"
#include "game/play/object_creator.h"

namespace Veltrane::ListItems {

engine::ui::Button* CreateButton(const engine::GameObject* tpl, engine::Transform* content,
                                 std::vector<engine::Ref<engine::GameObject>>& items) {
  engine::GameObject* go = ObjectCreator::CreateObject(tpl, content, engine::Vector3(0.f),
                                                       engine::Quaternion(1.f, 0.f, 0.f, 0.f), engine::Vector3(1.f));
  if (!go) return nullptr;
  // Recorded before the button lookup, so that Remove also finds an object whose lookup gives
  // null.
  items.emplace_back(go);
  go->transform().SetLocalPosition(engine::Vector3(0.f));
  return go->GetComponent<engine::ui::Button>();
}

void Remove(std::vector<engine::Ref<engine::GameObject>>& items) {
  for (const auto& item : items)
    if (engine::GameObject* go = item.Get()) go->engine()->Destroy(go);
  // Destroyed objects must not stay listed, or the next build would add to stale entries.
  items.clear();
}

}  // namespace Veltrane::ListItems
