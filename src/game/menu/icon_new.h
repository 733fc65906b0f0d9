// The "new" badge of a level button: shown while some stage of the level
// has never been played. It only shows or hides its own object and sets
// its image's alpha; it has no per-frame behaviour of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}

namespace Veltrane {

class IconNew : public engine::Behaviour {
  ENGINE_COMPONENT(IconNew)
 public:
  // Shows or hides the icon's own object.
  void Setup(bool enabled);
  // Keeps the image's red, green and blue.
  void SetAlpha(float alpha);

  // Scene settings.
  void SetImage(engine::ui::Image* image);
  engine::ui::Image* image() const;

 private:
  engine::Ref<engine::ui::Image> m_image;
};

}  // namespace Veltrane
