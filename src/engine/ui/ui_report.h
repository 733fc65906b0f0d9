// What a scripted run can learn of the UI on screen: every control a player
// could press now, with its rectangle in screen pixels, for tests that check
// a layout fits any screen shape and for bug reports about a button that
// cannot be reached.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine {
class Engine;
}

namespace engine::ui {

struct ControlRect {
  std::string name;
  Rect rect;  // screen pixels, origin bottom-left
};

// Every interactable control under a drawn canvas, in creation order.
std::vector<ControlRect> InteractiveControls(const Engine& engine);

// Whether the object called `name` is live, active and under a drawn canvas,
// and, when it is a control, interactable with nothing over its middle (a
// press there would reach it).
bool IsShown(const Engine& engine, std::string_view name);

// One line "screen WIDTH HEIGHT", then one line per control
// "NAME LEFT TOP WIDTH HEIGHT" in pixels counted from the top-left corner,
// as a person reads them off a screenshot.
std::string FormatControls(const std::vector<ControlRect>& controls, int screenWidth, int screenHeight);

}  // namespace engine::ui
