// The settings window of the menu: five slide switches (music, sound
// effects, reversed horizontal and vertical camera drag, vibration). Set up
// at every menu start, it places each switch at the saved value and binds
// one handler to each; a tap saves the new value through the user data
// manager at once, music and sound effects also take effect at once, and
// every tap plays the switch sound and vibrates (when vibration is on).
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Veltrane {

class MenuScene;
class ToggleButton;

class SettingWindow : public engine::Behaviour {
  ENGINE_COMPONENT(SettingWindow)
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  void Setup();

  // Scene settings.
  void SetSEButton(ToggleButton* button);
  void SetBGMButton(ToggleButton* button);
  void SetCameraXReverseButton(ToggleButton* button);
  void SetCameraYReverseButton(ToggleButton* button);
  void SetVibrationButton(ToggleButton* button);
  // The switch of the colour-blind beam colours (kept in the game's own
  // settings file); optional.
  void SetColourBlindButton(ToggleButton* button);
  void SetMenuSceneRef(MenuScene* menu);
  void SetToggleButtonSE(Clip clip) { m_toggleButtonSE = std::move(clip); }
  ToggleButton* SEButton() const;
  ToggleButton* BGMButton() const;
  ToggleButton* cameraXReverseButton() const;
  ToggleButton* cameraYReverseButton() const;
  ToggleButton* vibrationButton() const;
  const Clip& toggleButtonSE() const { return m_toggleButtonSE; }

 private:
  void SetupBGMButton();
  void SetupSEButton();
  void SetupCameraButton();
  void SetupVibrationButton();
  void SetupColourBlindButton();
  void SetPlayBGMEnabled();
  void SetPlaySEEnabled();
  void SetCameraXReverseEnabled();
  void SetCameraYReverseEnabled();
  void SetVibrationEnabled();
  void SetColourBlindEnabled();
  void PlayBGM();
  void StopBGM();
  void PlayTapToggleButtonSE();
  // Binds `handler` to the switch's button; false when it has none.
  bool AddHandler(ToggleButton* toggle, void (SettingWindow::*handler)());

  engine::Ref<ToggleButton> m_SEButton;
  engine::Ref<ToggleButton> m_BGMButton;
  engine::Ref<ToggleButton> m_cameraXReverseButton;
  engine::Ref<ToggleButton> m_cameraYReverseButton;
  engine::Ref<ToggleButton> m_vibrationButton;
  engine::Ref<ToggleButton> m_colourBlindButton;
  engine::Ref<MenuScene> m_menuSceneRef;
  Clip m_toggleButtonSE;
};

}  // namespace Veltrane
