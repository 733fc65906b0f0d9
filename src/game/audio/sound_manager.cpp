/*
 * Builds the voices when the manager awakes and routes the static calls to them. Each call fetches
 * the instance first and gives up with a warning when there is none. Music goes to its single
 * voice, while an effect goes to the first pool voice that reports itself free. Voices are held
 * through Refs, so each use checks for one that has been destroyed.
 */
#include "game/audio/sound_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

// After the application has begun to quit there is no instance; say so
// instead of acting on nothing.
SoundManager* InstanceOrWarn(const char* method) {
  SoundManager* instance = SoundManager::Instance();
  if (!instance)
    DebugLog::WarningLog(std::string("Warning - SoundManager::") + method + "() - SoundManager Instance is null...");
  return instance;
}

}  // namespace

void SoundManager::OnAwake() { Initialize(); }

void SoundManager::Initialize() {
  SetupBGM();
  SetupSE();
}

void SoundManager::SetupBGM() {
  engine::Engine* engine = gameObject()->engine();
  if (!engine) return;
  engine::GameObject* obj = engine->CreateGameObject("BGM", &transform());
  SoundObject* voice = obj->AddComponent<SoundObject>();
  m_bgm = voice;
  voice->Initialize();
}

void SoundManager::SetupSE() {
  m_seList.clear();
  engine::Engine* engine = gameObject()->engine();
  if (!engine) return;
  m_seList.reserve(kSECount);
  for (int i = 0; i < kSECount; ++i) {
    engine::GameObject* obj = engine->CreateGameObject("SE", &transform());
    SoundObject* voice = obj->AddComponent<SoundObject>();
    // On failure this asks the engine to destroy the voice's object. The entry stays in the list,
    // and PlaySE passes over it because it reads null or busy.
    voice->Initialize();
    m_seList.emplace_back(voice);
  }
}

void SoundManager::PlayBGM(const Clip& clip, bool isLoop, float startSec, bool isForce) {
  SoundManager* self = InstanceOrWarn("PlayBGM");
  if (!self) return;
  SoundObject* bgm = self->m_bgm.Get();
  if (!bgm) {
    DebugLog::WarningLog("Warning - SoundManager::PlayBGM() - BGM Sound Object is null...");
    return;
  }
  // Play sets the volume to 1, so a music volume set through BGM() has to be applied again
  // afterwards. A voice without a source reports itself playing, so an unforced call leaves it
  // alone.
  if (isForce || !bgm->IsPlaying()) bgm->Play(clip, isLoop, nullptr, false, startSec, 1.f);
}

void SoundManager::StopBGM() {
  SoundManager* self = InstanceOrWarn("StopBGM");
  if (!self) return;
  SoundObject* bgm = self->m_bgm.Get();
  if (!bgm) {
    DebugLog::WarningLog("Warning - SoundManager::StopBGM() - BGM Sound Object is null...");
    return;
  }
  bgm->Stop();
}

void SoundManager::PlaySE(const Clip& clip, engine::Transform* owner, bool /*isFollow*/, float startSec,
                          float volume) {
  SoundManager* self = InstanceOrWarn("PlaySE");
  // The switch starts off, so effects are dropped without a warning until SetPlaySEEnabled(true)
  // is called.
  if (!self || !self->m_isPlaySE) return;
  for (const engine::Ref<SoundObject>& ref : self->m_seList) {
    SoundObject* voice = ref.Get();
    // A voice whose object is gone is as good as busy.
    if (!voice || voice->IsPlaying()) continue;
    // Not looping lets the voice become free again when the clip ends.
    voice->Play(clip, false, owner, false, startSec, volume);
    return;
  }
}

void SoundManager::StopSE() {
  SoundManager* self = InstanceOrWarn("StopSE");
  if (!self) return;
  for (const engine::Ref<SoundObject>& ref : self->m_seList)
    if (SoundObject* voice = ref.Get()) voice->Stop();
}

// Switching off only blocks new effects; those already sounding run on until they end or StopSE is
// called.
void SoundManager::SetPlaySEEnabled(bool enabled) {
  if (SoundManager* self = InstanceOrWarn("SetPlaySEEnabled")) self->m_isPlaySE = enabled;
}

void SoundManager::Clear() {
  SoundManager* self = InstanceOrWarn("Clear");
  if (!self) return;
  StopBGM();
  // StopBGM has already reported a missing music voice.
  if (SoundObject* bgm = self->m_bgm.Get()) bgm->Clear();
  StopSE();
}

}  // namespace Veltrane
