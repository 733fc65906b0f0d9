// The result panel of the game scene: shown by the game scene when the
// stage has been cleared, it captions the cleared stage, tints its
// "complete" image in the colour of the laser that last lit a target and
// keeps that image bouncing (half size to full size in 0.5 s, then a rest
// of 1.5 s) for as long as the panel is shown. The retry / home /
// next-stage buttons on it are bound to the game scene; the next-stage
// button is hidden after the last stage.
//
// Two optional parts dress the image: a glow behind it, which shares the
// image's tinted material and bounces with it, and the label over it,
// which takes whichever of white or ink reads better on the tint.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

class GameResult : public engine::Behaviour {
  ENGINE_COMPONENT(GameResult)
 public:
  enum E_TEXT_ANIMATION_SEQUENCE : int32_t { _NONE = 0, SCALE_UP = 1, SCALE_UP_AFTER = 2 };

  class TextAnimationParam {
   public:
    float targetScaleRate = 0.f;
    float originScaleRate = 0.f;
    float time = 0.f;
  };

  // Seconds the image rests at full size between two bounces.
  static constexpr float kScaleUpAfterWaitTime = 1.5f;

  void SetActive(bool enabled);
  // `level` and `stage` as shown to the player (indices plus one).
  void Setup(int level, int stage, LaserTypes::LASER_TYPE colorType);
  void SetNextStageButtonActive(bool enabled);
  engine::Color GetCompleteImageColor(LaserTypes::LASER_TYPE colorType) const;

  E_TEXT_ANIMATION_SEQUENCE textAnimationSequence() const { return m_textAnimationSequence; }
  float scaleRate() const { return m_scaleRate; }
  const TextAnimationParam& scaleUpAnimParam() const { return m_scaleUpAnimParam; }

  // Scene settings.
  void SetRoot(engine::GameObject* root) { m_root = root; }
  void SetStageText(engine::ui::Text* text);
  void SetResultTextImage(engine::ui::Image* image);
  void SetNextStageButton(engine::GameObject* button) { m_nextStageButton = button; }
  void SetResultGlowImage(engine::ui::Image* glow) { m_resultGlowImage = glow; }
  void SetResultTextLabel(engine::ui::Text* label) { m_resultTextLabel = label; }
  void SetCompleteImageColors(const engine::Color& red, const engine::Color& blue, const engine::Color& green,
                              const engine::Color& yellow, const engine::Color& orange, const engine::Color& purple);
  engine::GameObject* root() const { return m_root.Get(); }
  engine::ui::Text* stageText() const { return m_stageText.Get(); }
  engine::ui::Image* resultTextImage() const { return m_resultTextImage.Get(); }
  engine::GameObject* nextStageButton() const { return m_nextStageButton.Get(); }
  engine::ui::Image* resultGlowImage() const { return m_resultGlowImage.Get(); }
  engine::ui::Text* resultTextLabel() const { return m_resultTextLabel.Get(); }

  // Text colours for a label over a plate: white, or a dark ink.
  static constexpr engine::Color kLightText{1.f, 1.f, 1.f, 1.f};
  static constexpr engine::Color kDarkText{0.05f, 0.06f, 0.1f, 1.f};
  // Whichever of the two contrasts more with `plate` (by relative
  // luminance, as screen-reading guidelines measure it).
  static engine::Color LegibleTextColor(const engine::Color& plate);
  // The contrast ratio of two opaque colours, 1 (none) to 21.
  static float ContrastRatio(const engine::Color& a, const engine::Color& b);

  // Seconds into the present animation step.
  float m_textAnimationTimer = 0.f;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void UpdateTextAnimation();
  void SetImageScale(float rate);

  engine::Ref<engine::GameObject> m_root;
  engine::Ref<engine::ui::Text> m_stageText;
  engine::Ref<engine::ui::Image> m_resultTextImage;
  engine::Ref<engine::GameObject> m_nextStageButton;
  engine::Ref<engine::ui::Image> m_resultGlowImage;
  engine::Ref<engine::ui::Text> m_resultTextLabel;
  engine::Color m_completeImageColorRed{1.f, 0.f, 0.f, 1.f};
  engine::Color m_completeImageColorBlue{0.f, 0.f, 1.f, 1.f};
  engine::Color m_completeImageColorGreen{0.f, 1.f, 0.f, 1.f};
  engine::Color m_completeImageColorYellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  engine::Color m_completeImageColorOrange{1.f, 1.f, 1.f, 1.f};
  engine::Color m_completeImageColorPurle{1.f, 1.f, 1.f, 1.f};
  TextAnimationParam m_scaleUpAnimParam;
  float m_scaleRate = 1.f;
  E_TEXT_ANIMATION_SEQUENCE m_textAnimationSequence = _NONE;
};

}  // namespace Veltrane
