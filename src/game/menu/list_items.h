// The buttons the level and stage lists make from their templates: each is
// created at the content's origin (the content's layout places it), kept in
// the list's items so the next Setup removes it, and its tap goes to the
// list for as long as both live.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace Veltrane::ListItems {

// Answers the item's button, null when the template gave no object or no
// button (an object without a button is still kept in `items`).
engine::ui::Button* CreateButton(const engine::GameObject* tpl, engine::Transform* content,
                                 std::vector<engine::Ref<engine::GameObject>>& items);

// Destroys every item still alive and empties the list.
void Remove(std::vector<engine::Ref<engine::GameObject>>& items);

// Sends taps on `button` to `list->onSelect(button)`.
template <class List>
void ListenTaps(engine::ui::Button& button, List* list, void (List::*onSelect)(engine::ui::Button*)) {
  const engine::Ref<List> self(list);
  const engine::Ref<engine::ui::Button> tapped(&button);
  button.onClick().AddListener([self, tapped, onSelect] {
    if (List* l = self.Get()) (l->*onSelect)(tapped.Get());
  });
}

}  // namespace Veltrane::ListItems
