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
#include "engine/ui/oriented_placement.h"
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

using Place = engine::ui::Placement;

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

// A root canvas for the game's screens: laid out for 1080 x 1920 and scaled
// so that whole rectangle fits any screen, portrait or landscape (the canvas
// grows along the longer side; elements anchored to edges follow them).
engine::ui::Canvas* ScreenCanvas(engine::Engine& e, const std::string& name);
// An element placed one way on a portrait screen and another on a landscape one.
engine::GameObject* OrientedElement(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                    const Place& portrait, const Place& landscape);

// A canvas of its own, drawn over every other, with a black full-screen
// image that starts opaque and the fade behaviour on it.
Veltrane::FadeObject* FadeScreen(engine::Engine& e);

}  // namespace content::ui_build
