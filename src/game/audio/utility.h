// Small device helpers of the game: the short vibration played when a
// target lights up, and two answers the game's code asks the platform.
// Vibrations go to the engine's Vibrator, which a backend connects to the
// machine's rumble device when it has one.
#pragma once

#include <cstdint>

namespace Veltrane::Utillity {

class Utility {
 public:
  // Length of the game's one vibration.
  static constexpr int64_t kVibrationMilliseconds = 70;

  // One short vibration, when the player's vibration setting allows it.
  static void PlayViblation();
  static void Vibrate(int64_t milliSeconds);
  // The game's code takes the phone's branches everywhere; the desktop
  // build keeps that behaviour.
  static bool IsAndroid() { return true; }
  // The system's click sounds are not used; kept for callers.
  static void PlaySystemSound(int /*n*/) {}
};

}  // namespace Veltrane::Utillity
