/*
 * Wraps one audio source for the manager's voices. Initialize has to run before Play, since it
 * adds the source that the other methods reach through a Ref. Play stores the owner and the follow
 * flag, and LateUpdate uses them to keep the voice at the owner's position.
 */
#include "game/audio/sound_object.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void SoundObject::Initialize() {
  m_audioSource = gameObject()->AddComponent<engine::AudioSource>();
  if (!m_audioSource) {
    DebugLog::WarningLog("Warning - SoundObject::Initialize() - Couldn't generate AudioSource...");
    if (engine::Engine* e = gameObject()->engine()) e->Destroy(gameObject());
  }
}

void SoundObject::Play(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop, engine::Transform* owner,
                       bool isFollow, float startSec, float volume) {
  // Tested before anything changes, so a null clip leaves the current sound, owner and position as
  // they were.
  if (!clip) {
    DebugLog::WarningLog("Warning - SoundObject::Play() - AudioClip is null...");
    return;
  }
  m_owner = owner;
  m_isFollow = isFollow;
  // Done even when not following, so the sound starts at its owner's place and then stays there.
  UpdatePosition();
  engine::AudioSource* source = m_audioSource.Get();
  if (!source) return;
  source->SetClip(clip);
  source->SetLoop(isLoop);
  source->SetVolume(volume);
  source->SetTime(startSec);
  source->Play();
}

void SoundObject::Stop() {
  if (engine::AudioSource* source = m_audioSource.Get(); source && source->isPlaying()) source->Stop();
}

void SoundObject::Clear() {
  if (engine::AudioSource* source = m_audioSource.Get()) {
    source->Stop();
    source->SetVolume(1.f);
  }
  // With no owner UpdatePosition does nothing, so a follow flag still set has no effect.
  m_owner = nullptr;
}

bool SoundObject::IsPlaying() const {
  const engine::AudioSource* source = m_audioSource.Get();
  return !source || source->isPlaying();
}

void SoundObject::SetVolume(float volume) {
  if (engine::AudioSource* source = m_audioSource.Get()) source->SetVolume(volume);
}

void SoundObject::LateUpdate() {
  if (m_isFollow) UpdatePosition();
}

void SoundObject::UpdatePosition() {
  if (engine::Transform* owner = m_owner.Get()) transform().SetPosition(owner->position());
}

}  // namespace Veltrane
