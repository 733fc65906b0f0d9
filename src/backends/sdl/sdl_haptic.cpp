/*
 * Opening claims SDL's haptic subsystem, keeps the first device that can rumble and gives the
 * vibrator a handler bound to that device; closing undoes these in reverse order.
 */
#include "backends/sdl/sdl_haptic.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/platform/vibrator.h"

namespace engine::sdl {

SdlHaptic::~SdlHaptic() { Close(); }

bool SdlHaptic::Open(Vibrator& vibrator) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
  m_subsystem = true;
  SDL_Haptic* haptic = nullptr;
  for (int i = 0, n = SDL_NumHaptics(); i < n && !haptic; ++i) {
    haptic = SDL_HapticOpen(i);
    if (haptic && (SDL_HapticRumbleSupported(haptic) != SDL_TRUE || SDL_HapticRumbleInit(haptic) != 0)) {
      SDL_HapticClose(haptic);
      haptic = nullptr;
    }
  }
  if (!haptic) {
    Close();
    return false;
  }
  m_haptic = haptic;
  m_vibrator = &vibrator;
  vibrator.SetHandler([haptic](int64_t ms) {
    if (ms <= 0) return;
    // Limited before narrowing to 32 bits: 25000 ms plays as 10000.
    const auto length = static_cast<Uint32>(std::min<int64_t>(ms, 10000));
    SDL_HapticRumblePlay(haptic, kStrength, length);
  });
  return true;
}

void SdlHaptic::Close() {
  // The handler goes first: it holds the raw device pointer and would otherwise play on a closed
  // device.
  if (m_vibrator) m_vibrator->SetHandler({});
  m_vibrator = nullptr;
  if (m_haptic) SDL_HapticClose(static_cast<SDL_Haptic*>(m_haptic));
  m_haptic = nullptr;
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  m_subsystem = false;
}

}  // namespace engine::sdl
