// The game's sound: one music voice ("BGM") and a fixed pool of effect
// voices ("SE"), each a SoundObject on a child of the manager's object. The
// operations are static and act on the one instance, which the first use
// creates and which survives scene loads. Effects are dropped, never
// queued, while they are switched off or every voice is busy; nothing is
// cut short to make room.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/audio/sound_object.h"
#include "game/util/singleton_behaviour.h"

namespace Veltrane {

class SoundManager : public Utillity::SingletonBehaviour<SoundManager> {
  ENGINE_COMPONENT(SoundManager)

 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  static constexpr int kSECount = 12;

  // With isForce false, music already playing goes on untouched.
  static void PlayBGM(const Clip& clip, bool isLoop = true, float startSec = 0.f, bool isForce = true);
  static void StopBGM();
  // Takes the first free effect voice. `isFollow` is accepted for the
  // callers' sake, but effects never follow their owner: they are short.
  static void PlaySE(const Clip& clip, engine::Transform* owner = nullptr, bool isFollow = false,
                     float startSec = 0.f, float volume = 1.f);
  static void StopSE();
  static void SetPlaySEEnabled(bool enabled);
  // Stops everything and resets the music voice (volume 1, no owner).
  static void Clear();

  // The music voice; the game scene sets its volume.
  SoundObject* BGM() const { return m_bgm.Get(); }
  // The effect voices in creation order (a destroyed one reads null).
  const std::vector<engine::Ref<SoundObject>>& seList() const { return m_seList; }
  bool isPlaySE() const { return m_isPlaySE; }

 protected:
  void OnAwake() override;

 private:
  void Initialize();
  void SetupBGM();
  void SetupSE();

  engine::Ref<SoundObject> m_bgm;
  std::vector<engine::Ref<SoundObject>> m_seList;
  bool m_isPlaySE = false;
};

}  // namespace Veltrane
