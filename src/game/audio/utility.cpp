/*
 * Ties the game's fixed vibration to the player's setting; Vibrate itself skips that check and
 * does nothing while no engine is current.
 */
#include "game/audio/utility.h"

#include "engine/core/engine.h"
#include "engine/platform/vibrator.h"
#include "game/save/user_data_manager.h"

namespace Veltrane::Utillity {

void Utility::PlayViblation() {
  if (UserDataManager::IsVibrationEnabled()) Vibrate(kVibrationMilliseconds);
}

void Utility::Vibrate(int64_t milliSeconds) {
  if (engine::Engine* e = engine::Engine::Current()) e->Get<engine::Vibrator>().Vibrate(milliSeconds);
}

}  // namespace Veltrane::Utillity
