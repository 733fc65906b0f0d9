// A headless world (720 x 1280) with one root canvas at the default
// reference resolution (1080 x 1920, matching width: 2/3 pixel per canvas
// unit), helpers to put elements on it, and a behaviour that reads the
// pointer the way the player's controller does.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/world.h"

namespace ui_test {

namespace ui = engine::ui;
using engine::Vector2;

// Counts what engine::Input tells game code about the pointer.
class PointerProbe : public engine::Behaviour {
  ENGINE_COMPONENT(PointerProbe)
 public:
  int downs = 0;
  int helds = 0;
  int ups = 0;
  std::string* log = nullptr;  // "Update" is appended each frame when set

  int total() const { return downs + helds + ups; }

 protected:
  void Update() override {
    downs += engine::Input::GetPointerDown() ? 1 : 0;
    helds += engine::Input::GetPointer() ? 1 : 0;
    ups += engine::Input::GetPointerUp() ? 1 : 0;
    if (log) *log += "Update;";
  }
};

struct UiWorld {
  testing_support::World w;
  ui::Canvas* canvas = nullptr;
  PointerProbe* stage = nullptr;

  UiWorld() {
    canvas = ui::CreateCanvas(w.engine, "Canvas");
    stage = w.engine.CreateGameObject("Stage")->AddComponent<PointerProbe>();
  }

  void Step(int frames = 1) { w.Step(frames); }

  void Resize(int width, int height) {
    w.engine.screen().width = width;
    w.engine.screen().height = height;
  }

  engine::Transform* root() { return &canvas->transform(); }

  // An element by anchors, pivot, anchored position and size delta.
  ui::RectTransform* Element(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                             Vector2 pivot, Vector2 anchored, Vector2 sizeDelta) {
    ui::RectTransform* rt = ui::CreateUiObject(w.engine, name, parent ? parent : root());
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(anchored);
    return rt;
  }

  // A centred element of `size` canvas units whose centre is `offset` units
  // from the canvas centre.
  ui::RectTransform* Centred(const std::string& name, Vector2 size, Vector2 offset = Vector2(0.f),
                             engine::Transform* parent = nullptr) {
    return Element(name, parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), offset, size);
  }

  template <class T>
  T* Add(ui::RectTransform* rt) {
    return rt->gameObject()->AddComponent<T>();
  }

  // Screen pixel of a canvas point measured from the canvas centre.
  Vector2 Pixel(Vector2 fromCentre) {
    const float s = canvas->scaleFactor();
    return Vector2(w.engine.screen().width * 0.5f, w.engine.screen().height * 0.5f) + fromCentre * s;
  }
};

}  // namespace ui_test
