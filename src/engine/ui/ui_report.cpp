/*
 * Reports which controls can be pressed and where, and prints them as text. InteractiveControls
 * and IsShown apply the same tests for live, active and drawn, but only IsShown casts a ray, so a
 * covered control can be listed by one and refused by the other. FormatControls needs the height
 * of the screen the rectangles were measured on.
 */
#include "engine/ui/ui_report.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {
bool UnderDrawnCanvas(const GameObject& obj) {
  const Canvas* canvas = obj.GetComponentInParent<Canvas>();
  return canvas && canvas->IsDrawing();
}
}  // namespace

std::vector<ControlRect> InteractiveControls(const Engine& engine) {
  std::vector<ControlRect> out;
  for (const auto& obj : engine.objects()) {
    if (obj->IsDestroyed() || !obj->activeInHierarchy()) continue;
    const Selectable* control = obj->GetComponent<Selectable>();
    if (!control || !control->IsInteractable() || !UnderDrawnCanvas(*obj)) continue;
    const RectTransform* rt = control->rectTransform();
    if (!rt) continue;
    out.push_back({obj->name(), rt->screenRect()});
  }
  return out;
}

bool IsShown(const Engine& engine, std::string_view name) {
  const GameObject* obj = engine.Find(name);
  if (!obj || obj->IsDestroyed() || !obj->activeInHierarchy() || !UnderDrawnCanvas(*obj)) return false;
  const Selectable* control = obj->GetComponent<Selectable>();
  // An object without a control is not tested for being covered.
  if (!control) return true;
  if (!control->IsInteractable() || !control->rectTransform()) return false;
  // Pressable now: nothing (a fade, a dimmed page) lies over its middle.
  const EventSystem* events = EventSystem::Current();
  const Graphic* hit = events ? events->Raycast(control->rectTransform()->screenRect().center()) : nullptr;
  // The graphic hit may be a child of the control, so the Selectable found above it is compared.
  // With no current EventSystem the answer is false.
  return hit && hit->gameObject()->GetComponentInParent<Selectable>() == control;
}

std::string FormatControls(const std::vector<ControlRect>& controls, int screenWidth, int screenHeight) {
  std::string text = "screen " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) + "\n";
  char line[64];
  for (const ControlRect& c : controls) {
    // Flips to a top-left origin: on a screen 1080 high, y 100 and height 50 give 930.
    const float top = static_cast<float>(screenHeight) - (c.rect.y + c.rect.height);
    std::snprintf(line, sizeof line, " %.1f %.1f %.1f %.1f\n", c.rect.x, top, c.rect.width, c.rect.height);
    text += c.name + line;
  }
  return text;
}

}  // namespace engine::ui
