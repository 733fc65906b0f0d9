// Base of the scene controllers (the menu's and the game's). It gives every
// scene the same frame: on its first frame the derived controller's OnStart
// runs and the screen starts to fade in; from the next frame on the derived
// controller's OnUpdate runs every frame; a change of scene fades the
// screen out first and loads the next scene by name once the fade is over.
// It also plays the scene's one-shot sound effects on its audio source.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
}

namespace Veltrane {

class FadeObject;

class SceneBase : public engine::Behaviour {
 public:
  enum SCENE_SYSTEM_SEQUENCE : int32_t { FADEIN = 0, FADEOUT = 1, CHILD_UPDATE = 2 };
  enum SCENE_KIND : int32_t { _NONE = -1, MENU = 0, GAME = 1, _MAX = 2 };

  using Clip = std::shared_ptr<engine::AudioClip>;

  // Fades out, then loads the scene of `kind`.
  void RequestChangeScene(SCENE_KIND kind);
  // Plays `clip` once on the scene's audio source, over whatever plays.
  void PlaySE(const Clip& clip);

  SCENE_SYSTEM_SEQUENCE currentSceneSystemSequence() const { return m_currentSceneSystemSequence; }
  SCENE_KIND nextSceneKind() const { return m_nextSceneKind; }
  const std::string& SceneName(SCENE_KIND kind) const;

  // Scene settings.
  void SetFadeObject(FadeObject* fade);
  void SetFadeInTime(float seconds) { m_fadeInTime = seconds; }
  void SetFadeOutTime(float seconds) { m_fadeOutTime = seconds; }
  void SetAudioSource(engine::AudioSource* source);
  float fadeInTime() const { return m_fadeInTime; }
  float fadeOutTime() const { return m_fadeOutTime; }

 protected:
  SceneBase() = default;
  SceneBase(const SceneBase&) = default;

  virtual void OnStart() {}
  virtual void OnUpdate() {}

  // Fades out keeping the scene already chosen (none: the fade-out ends in
  // the invalid-scene error).
  void RequestEndScene();
  bool IsDoneFadeIn() const;
  bool IsDoneFadeOut() const;
  void SetAudioSourcePitch(float pitch);
  void SetAudioSourceVolume(float volume);
  void OnEndScene() {}

  void Start() override;
  void Update() override;

 private:
  void StartFadeIn();
  void StartFadeOut();
  void UpdateChangeScene();
  static bool IsValidSceneKind(SCENE_KIND kind) { return kind >= 0 && kind < _MAX; }
  void ChangeScene(SCENE_KIND kind);

  SCENE_SYSTEM_SEQUENCE m_currentSceneSystemSequence = FADEIN;
  std::array<std::string, _MAX> m_sceneName{"Menu", "Game"};
  engine::Ref<FadeObject> m_fadeObject;
  float m_fadeInTime = 0.f;
  float m_fadeOutTime = 0.f;
  SCENE_KIND m_nextSceneKind = _NONE;
  engine::Ref<engine::AudioSource> m_audioSource;
};

}  // namespace Veltrane
