/*
 * Fills in the result panel and runs the endless bounce of its "complete" image. Awake gives the
 * image its own material and sets the starting size, Setup captions the stage and writes the tint
 * into that material, and Update then steps a two-state timer that scales the image and its glow
 * together. The image and glow have to be assigned before Awake, because the material is copied
 * and shared only there.
 */
#include "game/scene/game_result.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

namespace {
const std::string kMainColor = "_MainColor";
}

void GameResult::SetStageText(engine::ui::Text* text) { m_stageText = text; }
void GameResult::SetResultTextImage(engine::ui::Image* image) { m_resultTextImage = image; }

void GameResult::SetCompleteImageColors(const engine::Color& red, const engine::Color& blue, const engine::Color& green,
                                        const engine::Color& yellow, const engine::Color& orange,
                                        const engine::Color& purple) {
  m_completeImageColorRed = red;
  m_completeImageColorBlue = blue;
  m_completeImageColorGreen = green;
  m_completeImageColorYellow = yellow;
  m_completeImageColorOrange = orange;
  m_completeImageColorPurle = purple;
}

void GameResult::Awake() {
  m_scaleUpAnimParam.originScaleRate = 0.5f;
  m_scaleUpAnimParam.targetScaleRate = 1.f;
  m_scaleUpAnimParam.time = 0.5f;
  // The image's own copy, so that the tint leaves the shared material alone.
  if (engine::ui::Image* image = m_resultTextImage.Get(); image && image->material()) {
    image->SetMaterial(std::make_shared<engine::Material>(*image->material()));
    // The glow takes the tint with the image.
    if (engine::ui::Image* glow = m_resultGlowImage.Get()) glow->SetMaterial(image->material());
  }
  m_textAnimationTimer = 0.f;
  m_textAnimationSequence = SCALE_UP;
  // The image waits at the bounce's starting size, so the frame that first
  // shows the panel does not show it full size before the bounce begins.
  m_scaleRate = m_scaleUpAnimParam.originScaleRate;
  SetImageScale(m_scaleRate);
}

void GameResult::SetActive(bool enabled) { Utillity::UiUtility::SetActive(m_root.Get(), enabled); }

void GameResult::Setup(int level, int stage, LaserTypes::LASER_TYPE colorType) {
  // The caption is written before the image is checked, so a missing image or material costs only
  // the tint and the label colour.
  Utillity::UiUtility::SetTextString(m_stageText.Get(),
                                     "Stage " + std::to_string(level) + " - " + std::to_string(stage));
  engine::ui::Image* image = m_resultTextImage.Get();
  if (!image || !image->material()) {
    DebugLog::WarningLog("Warning - GameResult::Setup() - Result Text Image Material is null...");
    return;
  }
  const engine::Color tint = GetCompleteImageColor(colorType);
  image->material()->SetColor(kMainColor, tint);
  if (engine::ui::Text* label = m_resultTextLabel.Get()) {
    const engine::Color& c = image->color();
    // Estimates the colour behind the label as image colour times tint, channel by channel. Alpha
    // is fixed at 1 because the contrast ratio is defined for opaque colours.
    const engine::Color plate{c.r * tint.r, c.g * tint.g, c.b * tint.b, 1.f};
    label->SetColor(LegibleTextColor(plate));
  }
}

namespace {

// Relative luminance of an sRGB colour.
float Luminance(const engine::Color& c) {
  // Undoes the sRGB curve: a straight line for the darkest values, a power curve above them. The
  // weights below apply to linear light, not to the stored channel values.
  const auto linear = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

}  // namespace

float GameResult::ContrastRatio(const engine::Color& a, const engine::Color& b) {
  const float la = Luminance(a), lb = Luminance(b);
  // Putting the lighter colour on top makes the order of the arguments irrelevant. The 0.05 keeps
  // the divisor above zero and sets the upper end: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A tie goes to the light text. On pure red (luminance 0.2126) white reaches about 4.0 and the ink
// about 4.8, so the ink wins; on pure blue (0.0722) it is about 8.6 against 2.2, so white wins.
engine::Color GameResult::LegibleTextColor(const engine::Color& plate) {
  return ContrastRatio(plate, kLightText) >= ContrastRatio(plate, kDarkText) ? kLightText : kDarkText;
}

void GameResult::SetNextStageButtonActive(bool enabled) {
  engine::GameObject* button = m_nextStageButton.Get();
  if (!button) {
    DebugLog::WarningLog("Warning - GameResult::HideNextStageButton() - Next Stage Button is null...");
    return;
  }
  button->SetActive(enabled);
}

engine::Color GameResult::GetCompleteImageColor(LaserTypes::LASER_TYPE colorType) const {
  switch (colorType) {
    case LaserTypes::RED: return m_completeImageColorRed;
    case LaserTypes::BLUE: return m_completeImageColorBlue;
    case LaserTypes::GREEN: return m_completeImageColorGreen;
    case LaserTypes::YELLOW: return m_completeImageColorYellow;
    case LaserTypes::ORANGE: return m_completeImageColorOrange;
    case LaserTypes::PURPLE: return m_completeImageColorPurle;
  }
  // A type without a colour of its own gets white, which leaves the image's colour unchanged in
  // the plate product.
  return engine::Color::White();
}

// With no root assigned there is nothing to test, and the bounce simply runs.
void GameResult::Update() {
  // The bounce runs only while the panel shows, and starts over from where
  // it stood when the panel is shown again.
  if (const engine::GameObject* root = m_root.Get(); root && !root->activeInHierarchy()) return;
  UpdateTextAnimation();
}

void GameResult::UpdateTextAnimation() {
  m_textAnimationTimer += engine::Time::deltaTime();
  switch (m_textAnimationSequence) {
    case SCALE_UP: {
      const TextAnimationParam& p = m_scaleUpAnimParam;
      // Clamping makes the last step evaluate the curve exactly at its end, so the image rests at
      // the target scale. From 0.49 s, a 0.02 s frame gives 0.51, which is cut to 0.5; the excess
      // is dropped, not carried into the rest.
      if (m_textAnimationTimer > p.time) m_textAnimationTimer = p.time;
      m_scaleRate = Utillity::Easing::BounceOut(m_textAnimationTimer, p.time, p.originScaleRate, p.targetScaleRate);
      SetImageScale(m_scaleRate);
      if (m_textAnimationTimer >= p.time) {
        m_textAnimationSequence = SCALE_UP_AFTER;
        m_textAnimationTimer = 0.f;
      }
      break;
    }
    case SCALE_UP_AFTER:
      // The scale is not touched during the rest, so the image keeps its full size until the next
      // SCALE_UP step starts again near half size.
      if (m_textAnimationTimer >= kScaleUpAfterWaitTime) {
        m_textAnimationSequence = SCALE_UP;
        m_textAnimationTimer = 0.f;
      }
      break;
    // The state before Awake has run; nothing moves.
    case _NONE: break;
  }
}

void GameResult::SetImageScale(float rate) {
  if (engine::ui::Image* image = m_resultTextImage.Get()) image->transform().SetLocalScale(engine::Vector3(rate));
  if (engine::ui::Image* glow = m_resultGlowImage.Get()) glow->transform().SetLocalScale(engine::Vector3(rate));
}

}  // namespace Veltrane
