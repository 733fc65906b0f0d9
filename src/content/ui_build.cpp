/*
 * Builds UI objects in code: an element is made under a parent and placed, then gets its image,
 * text or button. Scene objects start in Element and templates in TemplateElement; both apply a
 * Place to a RectTransform, so Label and Plate work on either. Those two add one component to the
 * object they are given and return it, so the caller can go on setting it up.
 */
#include "content/ui_build.h"

#include <algorithm>

#include "content/icons.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/scene/fade_object.h"

namespace content::ui_build {

namespace {
// Above the HUD and the result panel.
constexpr int kFadeSortOrder = 100;

}  // namespace

engine::GameObject* Element(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                            const Place& place) {
  // The parent is dereferenced here, so it must not be null; only TemplateElement accepts a null
  // parent, for a template's root.
  engine::ui::RectTransform* rt = engine::ui::CreateUiObject(e, name, &parent->transform());
  engine::ui::Apply(*rt, place);
  return rt->gameObject();
}

engine::GameObject* TemplateElement(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                    const Place& place) {
  engine::GameObject* go = e.CreateTemplate(name, parent ? &parent->transform() : nullptr);
  engine::ui::Apply(*go->AddComponent<engine::ui::RectTransform>(), place);
  return go;
}

engine::ui::Text* Label(engine::GameObject* go, const std::string& text, int fontSize, engine::ui::TextAnchor anchor,
                        const engine::Color& color) {
  auto* label = go->AddComponent<engine::ui::Text>(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetAlignment(anchor);
  return label;
}

engine::ui::Image* Plate(engine::GameObject* go, const engine::Color& color, engine::TextureHandle sprite) {
  auto* image = go->AddComponent<engine::ui::Image>();
  image->SetColor(color);
  if (sprite) image->SetSprite(sprite);
  return image;
}

engine::ui::Button* CaptionButton(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                  const Place& place, const std::string& caption, const engine::Color& color) {
  engine::GameObject* go = Element(e, name, parent, place);
  // Slicing stretches the middle of the sprite and keeps its rounded corners in shape on a plate
  // of any size.
  Plate(go, color, Icons::Of(e).roundedRect)->SetType(engine::ui::Image::Type::Sliced);
  auto* button = go->AddComponent<engine::ui::Button>();
  // The caption fits its plate: at most 64 units, less on a small button
  // (a glyph is about 0.6 em wide on average).
  const float byHeight = place.size.y * 0.45f;
  // On a 400 by 100 plate the height allows 45; ten characters allow about 56, so 45 wins, while
  // twenty allow 28. An empty caption takes the height limit, which avoids dividing by zero. The
  // size counts bytes, so multi-byte characters shrink the text further.
  const float byWidth = caption.empty() ? byHeight : place.size.x * 0.85f / (0.6f * static_cast<float>(caption.size()));
  const int fontSize = static_cast<int>(std::min({64.f, byHeight, byWidth}));
  Label(Element(e, name + "Label", go, Place::Fill()), caption, std::max(fontSize, 12),
        engine::ui::TextAnchor::MiddleCenter);
  return button;
}

engine::ui::Canvas* ScreenCanvas(engine::Engine& e, const std::string& name) {
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas(e, name);
  canvas->SetScreenMatchMode(engine::ui::Canvas::ScreenMatchMode::Expand);
  return canvas;
}

engine::GameObject* OrientedElement(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                    const Place& portrait, const Place& landscape) {
  engine::GameObject* go = Element(e, name, parent, portrait);
  // Element has already applied the portrait place; the component holds both, as the landscape one
  // may differ.
  go->AddComponent<engine::ui::OrientedPlacement>()->Set(portrait, landscape);
  return go;
}

Veltrane::FadeObject* FadeScreen(engine::Engine& e) {
  engine::ui::Canvas* canvas = ScreenCanvas(e, "FadeCanvas");
  canvas->SetSortOrder(kFadeSortOrder);
  engine::GameObject* go = Element(e, "Fade", canvas->gameObject(), Place::Fill());
  // Starts as opaque black over the full canvas.
  engine::ui::Image* image = Plate(go, engine::Color(0.f, 0.f, 0.f, 1.f));
  auto* fade = go->AddComponent<Veltrane::FadeObject>();
  fade->SetImage(image);
  return fade;
}

}  // namespace content::ui_build
