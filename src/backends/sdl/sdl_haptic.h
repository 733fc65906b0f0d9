// Rumble through SDL's haptic API: on a machine with a haptic device that
// can rumble, it installs a handler on the engine's Vibrator so a game
// vibration becomes a rumble of the same length. Without one it installs
// nothing and vibrations stay silent. Removes its handler when closed, so
// it must close before the engine whose vibrator it holds.
#pragma once

namespace engine {
class Vibrator;
}

namespace engine::sdl {

class SdlHaptic {
 public:
  // Strength of every rumble, 0..1; the game only asks for a short buzz.
  static constexpr float kStrength = 0.75f;

  SdlHaptic() = default;
  ~SdlHaptic();
  SdlHaptic(const SdlHaptic&) = delete;
  SdlHaptic& operator=(const SdlHaptic&) = delete;

  // Answers whether a rumble device was found and the handler installed.
  bool Open(Vibrator& vibrator);
  void Close();
  bool IsOpen() const { return m_haptic != nullptr; }

 private:
  void* m_haptic = nullptr;  // SDL_Haptic*
  Vibrator* m_vibrator = nullptr;
  bool m_subsystem = false;
};

}  // namespace engine::sdl
