// Small helpers the scene builders lay out their UI with, the way an
// editor's UI tools would: elements placed by anchors, pivot, position and
// size in canvas units (canvases are laid out for 1080 x 1920), labels,
// plain or sprite images, buttons with a caption, and the full-screen fade
// image every scene opens behind.
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"

namespace engine::ui {
class Button;
class Canvas;
class Image;
}  // namespace engine::ui

namespace Veltrane {
class FadeObject;
}

namespace content::ui_build {

struct Place {
  engine::Vector2 anchorMin{0.5f};
  engine::Vector2 anchorMax{0.5f};
  engine::Vector2 pivot{0.5f};
  engine::Vector2 position{0.f};
  engine::Vector2 size{100.f};

  // A point anchor at (ax, ay) of the parent with the pivot there too.
  static Place At(float ax, float ay, const engine::Vector2& position, const engine::Vector2& size) {
    return {{ax, ay}, {ax, ay}, {ax, ay}, position, size};
  }
  // Stretched over the whole parent.
  static Place Fill() { return {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}}; }
};

engine::GameObject* Element(engine::Engine& e, const std::string& name, engine::GameObject* parent, const Place& place);
// The same under a template (or as a template's root when `parent` is null):
// kept out of the world until instantiated.
engine::GameObject* TemplateElement(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                    const Place& place);
engine::ui::Text* Label(engine::GameObject* go, const std::string& text, int fontSize, engine::ui::TextAnchor anchor,
                        const engine::Color& color = engine::Color::White());
engine::ui::Image* Plate(engine::GameObject* go, const engine::Color& color,
                         engine::TextureHandle sprite = engine::TextureHandle{});
// A plate with a button on it and a caption over it.
engine::ui::Button* CaptionButton(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                  const Place& place, const std::string& caption, const engine::Color& color);

// A canvas of its own, drawn over every other, with a black full-screen
// image that starts opaque and the fade behaviour on it.
Veltrane::FadeObject* FadeScreen(engine::Engine& e);

}  // namespace content::ui_build
