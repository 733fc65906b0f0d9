// Guarded UI helpers: with a missing target they log a warning and do
// nothing, so a UI element left unset in a scene never stops the game.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Veltrane::Utillity {

class UiUtility {
 public:
  static void SetActive(engine::GameObject* obj, bool enabled);
  static void SetTextString(engine::ui::Text* text, std::string_view str);
};

}  // namespace Veltrane::Utillity
