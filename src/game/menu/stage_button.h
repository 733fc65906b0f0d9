// One button of the stage list, set up from the stage's saved record: an
// open stage shows its number, a "new" badge until it has been played, a
// clear mark once cleared and its three confetti marks (highlighted for
// those won); a locked stage shows only a lock, greyed, and a tap makes it
// swing with a refusal sound. The list starts the game scene for an open
// stage itself.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/menu/button_state_slot.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Veltrane {

class StageList;

class StageButton : public engine::Behaviour {
  ENGINE_COMPONENT(StageButton)
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  // Colours of a confetti mark won and not won.
  static constexpr engine::Color kConfettiWonColor{0.f, 1.f, 1.f, 1.f};
  static constexpr engine::Color kConfettiNotWonColor{1.f, 1.f, 1.f, 0.5f};

  struct SetupParam {
    int index = 0;
    int stageDataIndex = 0;
    bool isLock = true;
    bool isNew = false;
    bool isClear = false;
    bool haveHeartConfetti = false;
    bool haveStarConfetti = false;
    bool haveLightningConfetti = false;
    // The fewest taps that clear the stage and the player's best; empty
    // when unknown.
    std::string parText;
    // Shown on a locked button in place of the par: why it cannot be
    // played ("cannot be loaded"); empty for a plainly locked stage.
    std::string lockedText;
    StageList* stageList = nullptr;
  };

  class State {
   public:
    virtual ~State() = default;
    virtual void OnTap(StageButton& parent);
    virtual void OnUpdate(StageButton& parent);
    virtual bool IsActive() const;
  };
  class ActiveState : public State {
   public:
    void OnTap(StageButton& parent) override;
    void OnUpdate(StageButton& parent) override;
    bool IsActive() const override;
  };
  // A locked stage: a tap swings the button sideways, dying away over
  // m_kAnimationTime, and plays the refusal sound; taps during a swing are
  // ignored.
  class InactiveState : public State {
   public:
    static constexpr float m_kAnimationTime = 0.4f;
    static constexpr float m_kSwingWidth = 32.f;
    static constexpr float m_kSwingSpeed = 45.f;  // radians per second

    void OnTap(StageButton& parent) override;
    void OnUpdate(StageButton& parent) override;

    float timer() const { return m_timer; }
    bool isUpdateAnimation() const { return m_isUpdateAnimation; }

   private:
    float m_timer = 0.f;
    bool m_isUpdateAnimation = false;
  };

  void Setup(const SetupParam& param);
  void OnTap();
  void StoreBaseRectPosition();
  void SetRectPositionOffset(float offset);
  void PlayTapInactiveSE();

  bool IsActive() const { return m_isActive; }
  int StageIndex() const { return m_stageIndex; }
  int StageDataIndex() const { return m_stageDataIndex; }
  State* state() const { return m_state.get(); }
  const engine::Vector3& baseRectPosition() const { return m_baseRectPosition; }

  // Scene settings.
  void SetButtonImage(engine::ui::Image* image);
  void SetParText(engine::ui::Text* text);
  void SetLockIconImage(engine::ui::Image* image);
  void SetConfettiViewObject(engine::GameObject* holder) { m_confettiViewObject = holder; }
  void SetConfettiIcons(engine::ui::Image* heart, engine::ui::Image* star, engine::ui::Image* lightning);
  void SetText(engine::ui::Text* text);
  void SetRectTransform(engine::ui::RectTransform* rect);
  void SetTapInactiveSE(Clip clip) { m_tapInactiveSE = std::move(clip); }
  void SetClearIcon(engine::GameObject* icon) { m_clearIcon = icon; }
  void SetNewIcon(engine::GameObject* icon) { m_newIcon = icon; }
  void SetInactiveColor(const engine::Color& color) { m_inactiveColor = color; }
  engine::ui::Image* buttonImage() const;
  engine::ui::Image* lockIconImage() const;
  engine::GameObject* confettiViewObject() const { return m_confettiViewObject.Get(); }
  engine::ui::Image* heartConfettiIcon() const;
  engine::ui::Image* starConfettiIcon() const;
  engine::ui::Image* lightningConfettiIcon() const;
  engine::ui::Text* text() const;
  engine::ui::RectTransform* rectTransform() const;
  const Clip& tapInactiveSE() const { return m_tapInactiveSE; }
  engine::GameObject* clearIcon() const { return m_clearIcon.Get(); }
  engine::GameObject* newIcon() const { return m_newIcon.Get(); }
  const engine::Color& inactiveColor() const { return m_inactiveColor; }

 protected:
  void Update() override;

 private:
  void SetupActive(const SetupParam& param);
  void SetupInactive(const SetupParam& param);
  void SetButtonColor(const engine::Color& color);

  engine::Ref<engine::ui::Image> m_buttonImage;
  engine::Ref<engine::ui::Image> m_lockIconImage;
  engine::Ref<engine::GameObject> m_confettiViewObject;
  engine::Ref<engine::ui::Image> m_heartConfettiIcon;
  engine::Ref<engine::ui::Image> m_starConfettiIcon;
  engine::Ref<engine::ui::Image> m_lightningConfettiIcon;
  bool m_isActive = false;
  int m_stageIndex = 0;
  int m_stageDataIndex = 0;
  engine::Ref<engine::ui::Text> m_text;
  engine::Ref<engine::ui::Text> m_parText;
  engine::Ref<engine::ui::RectTransform> m_rectTransform;
  engine::Vector3 m_baseRectPosition{0.f, 0.f, 0.f};
  Clip m_tapInactiveSE;
  engine::Ref<engine::GameObject> m_clearIcon;
  engine::Ref<engine::GameObject> m_newIcon;
  engine::Color m_inactiveColor{0.5f, 0.5f, 0.5f, 1.f};
  ButtonStateSlot<State> m_state;
};

}  // namespace Veltrane
