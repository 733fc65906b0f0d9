/*
 * Builds icons from a template and recolours them by index. CreateFocusIcon instantiates the
 * template under the content transform and appends its FocusIcon to m_focusIcons, so an index is
 * the order of creation. SetIconColor draws new indices from m_indexCounter and returns the one
 * used, which RequestScaling and SetInactiveIcon then take. An icon has to be created before its
 * index can be coloured.
 */
#include "game/hud/focus_count_ui_controller.h"

#include "engine/core/engine.h"
#include "game/hud/focus_icon.h"
#include "game/util/debug_log.h"

namespace Veltrane {

FocusIcon* FocusCountUIController::icon(int index) const {
  if (index < 0 || index >= iconCount()) return nullptr;
  return m_focusIcons[static_cast<size_t>(index)].Get();
}

void FocusCountUIController::CreateFocusIcon() {
  engine::GameObject* tpl = m_focusIconTemplate.Get();
  if (!tpl) {
    DebugLog::WarningLog("Warning - FocusCountUIController::CreateFocusIcon() - Focus Icon Template is null...");
    return;
  }
  engine::Transform* content = m_focusIconContent.Get();
  if (!content) {
    DebugLog::WarningLog("Warning - FocusCountUIController::CreateFocusIcon() - Focus Icon Content is null...");
    return;
  }
  engine::Engine* e = gameObject()->engine();
  if (!e) e = engine::Engine::Current();
  engine::GameObject* obj = e ? e->Instantiate(*tpl, content) : nullptr;
  if (!obj) {
    DebugLog::WarningLog("Warning - FocusCountUIController::CreateFocusIcon() - Focus Icon Object is null...");
    return;
  }
  // These values are relative to the content transform. ResetTransform below repeats position and
  // rotation only, so the unit scale comes from here.
  engine::Transform& t = obj->transform();
  t.SetLocalPosition(engine::Vector3(0.f));
  t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  t.SetLocalScale(engine::Vector3(1.f));
  auto* focusIcon = obj->GetComponent<FocusIcon>();
  if (!focusIcon) {
    DebugLog::WarningLog("Warning - FocusCountUIController::CreateFocusIcon() - Focus Icon is null...");
    return;
  }
  focusIcon->ResetTransform();
  // Must run before the colouring: SetIconColor needs the image stored here, and without it logs a
  // warning and changes nothing.
  focusIcon->Setup();
  focusIcon->SetIconColor(m_inactiveColor, false);
  m_focusIcons.emplace_back(focusIcon);
}

int FocusCountUIController::SetIconColor(LaserTypes::LASER_TYPE type, int index) {
  // With three icons, negative requests get 0, 1 and 2; a fourth draws 3, fails the range check
  // and returns -1. The counter only moves forward, so no slot is handed out twice.
  if (index < 0) index = m_indexCounter++;
  if (index >= iconCount()) {
    DebugLog::WarningLog("Warning - FocusCountUIController::SetIconColor() - Index is out of range...");
    return -1;
  }
  const engine::Color* color = nullptr;
  switch (type) {
    case LaserTypes::RED: color = &m_red; break;
    case LaserTypes::BLUE: color = &m_blue; break;
    case LaserTypes::GREEN: color = &m_green; break;
    case LaserTypes::YELLOW: color = &m_yellow; break;
    case LaserTypes::ORANGE: color = &m_orange; break;
    case LaserTypes::PURPLE: color = &m_purple; break;
  }
  // A type outside the six cases leaves the icon unchanged, but the index is still returned.
  if (!color) return index;
  // An icon whose object was dropped for want of an image keeps its index.
  if (FocusIcon* target = icon(index)) target->SetIconColor(*color, true);
  return index;
}

void FocusCountUIController::RequestScaling(int index) {
  if (index < 0 || index >= iconCount()) {
    DebugLog::WarningLog("Warning - FocusCountUIController::RequestScaling() - Index is out of range...");
    return;
  }
  if (FocusIcon* target = icon(index)) target->RequestScaling();
}

void FocusCountUIController::SetInactiveIcon(int index) {
  if (index < 0 || index >= iconCount()) {
    // The text names the colouring operation, as the game has always logged it.
    DebugLog::WarningLog("Warning - FocusCountUIController::SetIconColor() - Index is out of range...");
    return;
  }
  if (FocusIcon* target = icon(index)) target->SetIconColor(m_inactiveColor, false);
}

}  // namespace Veltrane
