#include "game/audio/utility.h"

#include "engine/platform/vibrator.h"

namespace Veltrane::Utillity {

namespace {
constexpr int kVibrationMs = 70;
}

void Utility::PlayViblation() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // TODO(save data): honour the player's vibration setting once it exists.
  e->Get<engine::Vibrator>().Vibrate(kVibrationMs);
}

}  // namespace Veltrane::Utillity
