/*
 * Connects the switches of the settings window to the saved settings and to the sound and
 * vibration they control. Setup goes through the switches one by one: it reads the current value,
 * places the switch by it and binds a member function to its button through AddHandler. On a tap
 * the bound member resolves its switch again, reads IsActive(), stores the value, applies it where
 * a running system has to know, and then plays the tap sound and the vibration. Music is started
 * and stopped through the menu scene. The switches, the scene and the sound clip must be supplied
 * before Setup, because a switch missing at that point is left unbound.
 */
#include "game/menu/setting_window.h"

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "game/assist/palette.h"
#include "game/audio/sound_manager.h"
#include "game/audio/utility.h"
#include "game/menu/menu_scene.h"
#include "game/menu/toggle_button.h"
#include "game/save/user_data_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void SettingWindow::SetSEButton(ToggleButton* button) { m_SEButton = button; }
void SettingWindow::SetBGMButton(ToggleButton* button) { m_BGMButton = button; }
void SettingWindow::SetCameraXReverseButton(ToggleButton* button) { m_cameraXReverseButton = button; }
void SettingWindow::SetCameraYReverseButton(ToggleButton* button) { m_cameraYReverseButton = button; }
void SettingWindow::SetVibrationButton(ToggleButton* button) { m_vibrationButton = button; }
void SettingWindow::SetColourBlindButton(ToggleButton* button) { m_colourBlindButton = button; }
void SettingWindow::SetMenuSceneRef(MenuScene* menu) { m_menuSceneRef = menu; }
ToggleButton* SettingWindow::SEButton() const { return m_SEButton.Get(); }
ToggleButton* SettingWindow::BGMButton() const { return m_BGMButton.Get(); }
ToggleButton* SettingWindow::cameraXReverseButton() const { return m_cameraXReverseButton.Get(); }
ToggleButton* SettingWindow::cameraYReverseButton() const { return m_cameraYReverseButton.Get(); }
ToggleButton* SettingWindow::vibrationButton() const { return m_vibrationButton.Get(); }

// A missing switch does not stop the rest: each step checks its own reference and the next step
// still runs.
void SettingWindow::Setup() {
  SetupBGMButton();
  SetupSEButton();
  SetupCameraButton();
  SetupVibrationButton();
  SetupColourBlindButton();
}

// The handler is passed as a pointer to member, so one function can bind every switch. It looks
// for the Button on the switch's own object and returns false without binding if there is none;
// the caller then logs the warning under its own name. `toggle` must not be null, which the
// callers check first.
bool SettingWindow::AddHandler(ToggleButton* toggle, void (SettingWindow::*handler)()) {
  auto* button = toggle->gameObject()->GetComponent<engine::ui::Button>();
  if (!button) return false;
  // The listener keeps a Ref instead of a bare `this` and resolves it at each tap, so a tap that
  // arrives when the window can no longer be resolved does nothing.
  const engine::Ref<SettingWindow> self(this);
  button->onClick().AddListener([self, handler] {
    if (SettingWindow* window = self.Get()) (window->*handler)();
  });
  return true;
}

void SettingWindow::SetupBGMButton() {
  ToggleButton* toggle = m_BGMButton.Get();
  if (!toggle) {
    DebugLog::WarningLog("Warning - SettingWindow::SetupBGMButton() - BGM Button is null...");
    return;
  }
  // The switch is placed even if it turns out to have no Button; it then shows the saved value but
  // has no handler here.
  toggle->Setup(UserDataManager::IsPlayBGM());
  if (!AddHandler(toggle, &SettingWindow::SetPlayBGMEnabled))
    DebugLog::WarningLog("Warning - SettingWindow::SetupBGMButton() - Button Component is null...");
}

void SettingWindow::SetupSEButton() {
  ToggleButton* toggle = m_SEButton.Get();
  if (!toggle) {
    DebugLog::WarningLog("Warning - SettingWindow::SetupSEButton() - SE Button is null...");
    return;
  }
  toggle->Setup(UserDataManager::IsPlaySE());
  if (!AddHandler(toggle, &SettingWindow::SetPlaySEEnabled))
    DebugLog::WarningLog("Warning - SettingWindow::SetupSEButton() - Button is null...");
}

// Both camera switches are handled here. A missing X switch is only logged, and the Y switch is
// still set up.
void SettingWindow::SetupCameraButton() {
  if (ToggleButton* toggle = m_cameraXReverseButton.Get()) {
    toggle->Setup(UserDataManager::IsCameraXReverse());
    if (!AddHandler(toggle, &SettingWindow::SetCameraXReverseEnabled)) {
      DebugLog::WarningLog("Warning - SettingWindow::SetupCameraButton() - Button Component is null...");
      return;
    }
  } else {
    DebugLog::WarningLog("Warning - SettingWindow::SetupCameraButton() - Camera'X'Reverse Button is null...");
  }
  ToggleButton* toggle = m_cameraYReverseButton.Get();
  if (!toggle) {
    DebugLog::WarningLog("Warning - SettingWindow::SetupCameraButton() - Camera'Y'Reverse Button is null...");
    return;
  }
  toggle->Setup(UserDataManager::IsCameraYReverse());
  if (!AddHandler(toggle, &SettingWindow::SetCameraYReverseEnabled))
    DebugLog::WarningLog("Warning - SettingWindow::SetupCameraButton() - Button Component is null...");
}

void SettingWindow::SetupVibrationButton() {
  ToggleButton* toggle = m_vibrationButton.Get();
  if (!toggle) {
    DebugLog::WarningLog("Warning - SettingWindow::SetupVibrationButton() - Vibration Button is null...");
    return;
  }
  toggle->Setup(UserDataManager::IsVibrationEnabled());
  if (!AddHandler(toggle, &SettingWindow::SetVibrationEnabled))
    DebugLog::WarningLog("Warning - SettingWindow::SetupVibrationButton() - Button is null...");
}

// Each handler runs after the switch has flipped itself, so IsActive() is
// the new value.

void SettingWindow::SetupColourBlindButton() {
  ToggleButton* toggle = m_colourBlindButton.Get();
  if (!toggle) return;  // a window without the switch
  // This value comes from the palette functions and not from UserDataManager, so the palette must
  // already hold the player's choice when Setup runs.
  toggle->Setup(IsColourBlindPalette());
  if (!AddHandler(toggle, &SettingWindow::SetColourBlindEnabled))
    DebugLog::WarningLog("Warning - SettingWindow::SetupColourBlindButton() - Button is null...");
}

// The choice is stored before the music is touched, so it is kept even when no menu scene is set
// and PlayBGM or StopBGM can only log a warning.
void SettingWindow::SetPlayBGMEnabled() {
  const ToggleButton* toggle = m_BGMButton.Get();
  if (!toggle) return;
  const bool enabled = toggle->IsActive();
  UserDataManager::SetPlayBGMEnabled(enabled);
  if (enabled)
    PlayBGM();
  else
    StopBGM();
  PlayTapToggleButtonSE();
  Utillity::Utility::PlayViblation();
}

// The value goes to two places: UserDataManager for the saved setting and SoundManager for the
// running sound. Both calls come before the tap sound, so that sound is requested under the new
// setting; in the other order, switching effects off would still request it under the old one.
void SettingWindow::SetPlaySEEnabled() {
  const ToggleButton* toggle = m_SEButton.Get();
  if (!toggle) return;
  const bool enabled = toggle->IsActive();
  UserDataManager::SetPlaySEEnabled(enabled);
  SoundManager::SetPlaySEEnabled(enabled);
  PlayTapToggleButtonSE();
  Utillity::Utility::PlayViblation();
}

void SettingWindow::SetCameraXReverseEnabled() {
  const ToggleButton* toggle = m_cameraXReverseButton.Get();
  if (!toggle) return;
  // Only the stored value changes here; the window passes nothing on to a camera.
  UserDataManager::SetCameraXReverseEnabled(toggle->IsActive());
  PlayTapToggleButtonSE();
  Utillity::Utility::PlayViblation();
}

void SettingWindow::SetCameraYReverseEnabled() {
  const ToggleButton* toggle = m_cameraYReverseButton.Get();
  if (!toggle) return;
  UserDataManager::SetCameraYReverseEnabled(toggle->IsActive());
  PlayTapToggleButtonSE();
  Utillity::Utility::PlayViblation();
}

void SettingWindow::SetVibrationEnabled() {
  const ToggleButton* toggle = m_vibrationButton.Get();
  if (!toggle) return;
  // Stored before the vibration call below, so that call already finds the new value. Swapped, the
  // feedback would be requested while the old value was still stored.
  UserDataManager::SetVibrationEnabled(toggle->IsActive());
  PlayTapToggleButtonSE();
  Utillity::Utility::PlayViblation();
}

// Sounds and vibrates like every other switch of the window.
void SettingWindow::SetColourBlindEnabled() {
  const ToggleButton* toggle = m_colourBlindButton.Get();
  if (!toggle) return;
  // The palette call takes the place of the UserDataManager call in the other handlers.
  SetColourBlindPalette(toggle->IsActive());
  PlayTapToggleButtonSE();
  Utillity::Utility::PlayViblation();
}

// The window holds no music of its own, so without a menu scene it can only log, and the music
// stays as it is.
void SettingWindow::PlayBGM() {
  MenuScene* menu = m_menuSceneRef.Get();
  if (!menu) {
    DebugLog::WarningLog("Warning - SettingWindow::PlayBGM() - MenuSceneRef is null...");
    return;
  }
  menu->PlayBGM();
}

void SettingWindow::StopBGM() {
  MenuScene* menu = m_menuSceneRef.Get();
  if (!menu) {
    DebugLog::WarningLog("Warning - SettingWindow::StopBGM() - MenuSceneRef is null...");
    return;
  }
  menu->StopBGM();
}

// All the tap handlers share the one clip given through SetToggleButtonSE.
void SettingWindow::PlayTapToggleButtonSE() { SoundManager::PlaySE(m_toggleButtonSE, nullptr, false, 0.f, 1.f); }

}  // namespace Veltrane
