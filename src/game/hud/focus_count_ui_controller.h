// The target counter of the game header: one icon per target of the stage,
// all grey at first. A target that lights up takes the next free icon (so
// icons are handed out in the order targets are first lit) and keeps it for
// the rest of the stage; the icon shows the lighting laser's colour while
// the target is lit and turns grey when it goes dark. The game manager
// relays the targets' requests here.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

class FocusIcon;

class FocusCountUIController : public engine::Behaviour {
  ENGINE_COMPONENT(FocusCountUIController)
 public:
  // One more grey icon; once per target, when the target is set up.
  void CreateFocusIcon();
  // Colours the icon of a lit target; a negative index asks for the next
  // free icon. Answers the icon's index, or -1 when there is no such icon.
  int SetIconColor(LaserTypes::LASER_TYPE type, int index);
  void RequestScaling(int index);
  void SetInactiveIcon(int index);

  // Scene settings.
  void SetFocusIconTemplate(engine::GameObject* tpl) { m_focusIconTemplate = tpl; }
  void SetFocusIconContent(engine::Transform* content) { m_focusIconContent = content; }
  void SetInactiveColor(const engine::Color& c) { m_inactiveColor = c; }
  void SetRed(const engine::Color& c) { m_red = c; }
  void SetBlue(const engine::Color& c) { m_blue = c; }
  void SetGreen(const engine::Color& c) { m_green = c; }
  void SetYellow(const engine::Color& c) { m_yellow = c; }
  void SetOrange(const engine::Color& c) { m_orange = c; }
  void SetPurple(const engine::Color& c) { m_purple = c; }

  int iconCount() const { return static_cast<int>(m_focusIcons.size()); }
  // The icon at `index`, or null (out of range, or its object is gone).
  FocusIcon* icon(int index) const;

 private:
  engine::Ref<engine::GameObject> m_focusIconTemplate;
  engine::Ref<engine::Transform> m_focusIconContent;
  std::vector<engine::Ref<FocusIcon>> m_focusIcons;
  engine::Color m_inactiveColor{0.5f, 0.5f, 0.5f, 1.f};
  engine::Color m_red{1.f, 0.f, 0.f, 1.f};
  engine::Color m_blue{0.f, 0.f, 1.f, 1.f};
  engine::Color m_green{0.f, 1.f, 0.f, 1.f};
  engine::Color m_yellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  engine::Color m_orange{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  engine::Color m_purple{1.f, 0.f, 0.f, 1.f};
  int m_indexCounter = 0;
};

}  // namespace Veltrane
