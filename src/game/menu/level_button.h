// One button of the level list. Set up by the list from the saved records
// of the level's stages, it shows the level's number and either a lock
// (greyed, and a tap only makes it swing with a refusal sound) or how many
// stages are cleared, as a count and a bar, with a "new" badge while some
// stage has never been played and a clear mark once all are cleared. What a
// tap does depends on the state it was set up with; the list opens the
// stage list for an open level itself.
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
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine::ui

namespace Veltrane {

class IconNew;
class LevelList;

class LevelButton : public engine::Behaviour {
  ENGINE_COMPONENT(LevelButton)
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  class State {
   public:
    virtual ~State() = default;
    virtual void OnTap(LevelButton& parent);
    virtual void OnUpdate(LevelButton& parent);
    virtual bool IsActive() const;
  };
  class ActiveState : public State {
   public:
    void OnTap(LevelButton& parent) override;
    void OnUpdate(LevelButton& parent) override;
    bool IsActive() const override;
  };
  // A locked level: a tap swings the button sideways, dying away over
  // m_kAnimationTime, and plays the refusal sound; taps during a swing are
  // ignored.
  class InactiveState : public State {
   public:
    static constexpr float m_kAnimationTime = 0.4f;
    static constexpr float m_kSwingWidth = 48.f;
    static constexpr float m_kSwingSpeed = 45.f;  // radians per second

    void OnTap(LevelButton& parent) override;
    void OnUpdate(LevelButton& parent) override;

    float timer() const { return m_timer; }
    bool isUpdateAnimation() const { return m_isUpdateAnimation; }

   private:
    float m_timer = 0.f;
    bool m_isUpdateAnimation = false;
  };

  // `level` is -1 for a locked level; `text` is the number shown.
  void Setup(LevelList* levelList, bool enabled, int level, const std::string& text, bool isNew, bool isClear,
             int clearCount, int stageCount);
  void OnTap();
  // The state's answer; false before set-up.
  bool IsActive() const;
  void StoreBaseRectPosition();
  void SetRectPositionOffset(float offset);
  void PlayTapInactiveSE();

  int Level() const { return m_level; }
  State* state() const { return m_state.get(); }
  const engine::Vector2& baseRectPosition() const { return m_baseRectPosition; }

  // Scene settings.
  void SetButton(engine::ui::Button* button);
  void SetButtonImage(engine::ui::Image* image);
  void SetText(engine::ui::Text* text);
  void SetNewIcon(IconNew* icon);
  void SetClearIcon(engine::GameObject* icon) { m_clearIcon = icon; }
  void SetRectTransform(engine::ui::RectTransform* rect);
  void SetInactiveColor(const engine::Color& color) { m_inactiveColor = color; }
  void SetTapInactiveSE(Clip clip) { m_tapInactiveSE = std::move(clip); }
  void SetLockIconObject(engine::GameObject* icon) { m_lockIconObject = icon; }
  void SetClearCountText(engine::ui::Text* text);
  void SetStageCountText(engine::ui::Text* text);
  void SetClearRateSlider(engine::ui::Slider* slider);
  void SetClearCounterObject(engine::GameObject* holder) { m_clearCounterObject = holder; }
  engine::ui::Button* button() const;
  engine::ui::Image* buttonImage() const;
  engine::ui::Text* text() const;
  IconNew* newIcon() const;
  engine::GameObject* clearIcon() const { return m_clearIcon.Get(); }
  engine::ui::RectTransform* rectTransform() const;
  const engine::Color& inactiveColor() const { return m_inactiveColor; }
  const Clip& tapInactiveSE() const { return m_tapInactiveSE; }
  engine::GameObject* lockIconObject() const { return m_lockIconObject.Get(); }
  engine::ui::Text* clearCountText() const;
  engine::ui::Text* stageCountText() const;
  engine::ui::Slider* clearRateSlider() const;
  engine::GameObject* clearCounterObject() const { return m_clearCounterObject.Get(); }

 protected:
  void Update() override;

 private:
  void SetupClearRateSlider(int clearCount, int stageCount);
  void SetupClearCounterText(int clearCount, int stageCount);
  void SetupClearCounterObject(bool enabled);

  int m_level = 0;
  engine::Ref<engine::ui::Button> m_button;
  engine::Ref<engine::ui::Image> m_buttonImage;
  engine::Ref<engine::ui::Text> m_text;
  engine::Ref<IconNew> m_newIcon;
  engine::Ref<engine::GameObject> m_clearIcon;
  engine::Ref<engine::ui::RectTransform> m_rectTransform;
  engine::Vector2 m_baseRectPosition{0.f, 0.f};
  engine::Color m_inactiveColor{0.5f, 0.5f, 0.5f, 1.f};
  Clip m_tapInactiveSE;
  engine::Ref<engine::GameObject> m_lockIconObject;
  engine::Ref<engine::ui::Text> m_clearCountText;
  engine::Ref<engine::ui::Text> m_stageCountText;
  engine::Ref<engine::ui::Slider> m_clearRateSlider;
  engine::Ref<engine::GameObject> m_clearCounterObject;
  ButtonStateSlot<State> m_state;
};

}  // namespace Veltrane
