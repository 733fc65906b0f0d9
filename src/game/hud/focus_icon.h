// One icon of the target counter in the header: a UI image that is grey
// while its target is dark and takes the lighting laser's colour while it is
// lit, with a short scale pulse each time the lighting laser changes. The
// FocusCountUIController creates and drives the icons.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace engine::ui {
class Image;
}

namespace Veltrane {

class FocusIcon : public engine::Behaviour {
  ENGINE_COMPONENT(FocusIcon)
 public:
  static constexpr const char* m_kMaterialColorKey = "_MainColor";
  // Angular speed of the pulse's sine, radians per second: one pulse lasts
  // pi / 30 s.
  static constexpr float m_kScalingSpeedRate = 30.0f;

  bool IsActive() const { return m_isActive; }
  // Takes the image of its own object and gives it a material of its own,
  // so that tinting this icon leaves the others alone.
  void Setup();
  void SetIconColor(const engine::Color& color, bool isActive);
  void ResetTransform();
  // Starts the pulse again from the resting scale.
  void RequestScaling();
  // Draws the icon as the glyph of the lighting laser's colour; no texture
  // brings back the icon's own sprite. A grey icon always shows its own.
  void SetGlyph(engine::TextureHandle glyph);

  // Settings.
  void SetMaxScale(float scale) { m_maxScale = scale; }
  void SetMinScale(float scale) { m_minScale = scale; }

  bool isUpdateScaling() const { return m_isUpdateScaling; }
  engine::ui::Image* iconImage() const;

 protected:
  void Update() override;

 private:
  void UpdateScaling();

  engine::Ref<engine::ui::Image> m_iconImage;
  bool m_isActive = false;
  float m_scaleTimer = 0.f;
  bool m_isUpdateScaling = false;
  float m_maxScale = 1.5f;
  float m_minScale = 1.f;
  // The image's sprite before any glyph.
  engine::TextureHandle m_ownSprite;
  engine::TextureHandle m_glyph;
};

}  // namespace Veltrane
