// One voice of the sound manager: a behaviour on its own child object with
// one audio source. It plays a clip, optionally from an owner's position
// (kept up to date every frame when following), and reports itself busy
// while the source plays. A voice whose source could not be made counts as
// busy for good, so the manager never picks it.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace Veltrane {

class SoundObject : public engine::Behaviour {
  ENGINE_COMPONENT(SoundObject)

 public:
  void Initialize();
  void Play(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop, engine::Transform* owner, bool isFollow,
            float startSec, float volume);
  void Stop();
  // Stops and forgets the owner; the volume goes back to 1.
  void Clear();
  bool IsPlaying() const;
  void SetVolume(float volume);

  engine::AudioSource* audioSource() const { return m_audioSource.Get(); }
  engine::Transform* owner() const { return m_owner.Get(); }
  bool isFollow() const { return m_isFollow; }

 protected:
  void LateUpdate() override;

 private:
  void UpdatePosition();

  engine::Ref<engine::AudioSource> m_audioSource;
  engine::Ref<engine::Transform> m_owner;
  bool m_isFollow = false;
};

}  // namespace Veltrane
