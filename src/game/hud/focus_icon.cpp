/*
 * Tints one UI image through a private copy of its material and pulses its scale. Setup comes
 * first, since it stores the image and sprite that SetIconColor and SetGlyph work with.
 * RequestScaling only raises a flag and zeroes the timer; Update then advances the pulse each
 * frame until UpdateScaling clears the flag.
 */
#include "game/hud/focus_icon.h"

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

engine::ui::Image* FocusIcon::iconImage() const { return m_iconImage.Get(); }

void FocusIcon::Setup() {
  auto* image = gameObject()->GetComponent<engine::ui::Image>();
  // Without an image, m_iconImage stays unset, so a later SetIconColor only logs and returns.
  if (!image) {
    DebugLog::WarningLog("Warning - FocusIcon::Setup() - Image Component is not attached...");
    engine::Engine* e = gameObject()->engine();
    if (!e) e = engine::Engine::Current();
    if (e) e->Destroy(gameObject());
    return;
  }
  m_iconImage = image;
  m_ownSprite = image->sprite();
  // Icons made from one template share its material; each needs its own.
  if (const auto& shared = image->material()) image->SetMaterial(std::make_shared<engine::Material>(*shared));
}

void FocusIcon::SetIconColor(const engine::Color& color, bool isActive) {
  engine::ui::Image* image = m_iconImage.Get();
  if (!image) {
    DebugLog::WarningLog("Warning - FocusIcon::SetIconColor() - Icon Image is null...");
    return;
  }
  engine::Material* material = image->material().get();
  if (!material) {
    DebugLog::WarningLog("Warning - FocusIcon::SetIconColor() - Icon Image Material is null...");
    return;
  }
  material->SetColor(m_kMaterialColorKey, color);
  m_isActive = isActive;
  // An empty handle makes SetGlyph put m_ownSprite back, so an inactive icon drops its glyph.
  if (!isActive) SetGlyph(engine::TextureHandle{});
}

void FocusIcon::SetGlyph(engine::TextureHandle glyph) {
  if (glyph == m_glyph) return;
  m_glyph = glyph;
  if (engine::ui::Image* image = m_iconImage.Get()) image->SetSprite(glyph ? glyph : m_ownSprite);
}

// Leaves the scale alone, which the pulse drives.
void FocusIcon::ResetTransform() {
  engine::Transform& t = transform();
  t.SetLocalPosition(engine::Vector3(0.f));
  t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
}

void FocusIcon::RequestScaling() {
  m_isUpdateScaling = true;
  m_scaleTimer = 0.f;
}

void FocusIcon::Update() {
  if (m_isUpdateScaling) UpdateScaling();
}

void FocusIcon::UpdateScaling() {
  m_scaleTimer += engine::Time::deltaTime();
  // The sine rises from 0 to 1 and falls back by pi / 30, about 0.105 s. At 0.05 s it is sin(1.5),
  // about 0.997; at 0.11 s sin(3.3) is negative and ends the pulse.
  float a = std::sin(m_scaleTimer * m_kScalingSpeedRate);
  // Past the half wave the pulse is over; it ends exactly at rest.
  if (a < 0.f) {
    m_isUpdateScaling = false;
    a = 0.f;
  }
  const float scale = Utillity::Easing::Linear(a, 1.f, m_minScale, m_maxScale);
  transform().SetLocalScale(engine::Vector3(scale));
}

}  // namespace Veltrane
