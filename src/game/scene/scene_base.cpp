/*
 * Runs a scene controller as a small state machine. Start calls the derived OnStart and then
 * begins the fade-in, while Update advances the system sequence before it calls OnUpdate.
 * RequestChangeScene stores the target and enters FADEOUT; Update then polls the fade and loads
 * the stored scene once it is done. The fade object and the audio source are fetched from their
 * refs at the point of use, so a missing one is logged and the call gives up or counts the fade as
 * finished.
 */
#include "game/scene/scene_base.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/scene/fade_object.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void SceneBase::SetFadeObject(FadeObject* fade) { m_fadeObject = fade; }
void SceneBase::SetAudioSource(engine::AudioSource* source) { m_audioSource = source; }

const std::string& SceneBase::SceneName(SCENE_KIND kind) const {
  // Needs static storage, since the function returns a reference that must outlive the call.
  static const std::string kNone;
  return IsValidSceneKind(kind) ? m_sceneName[static_cast<size_t>(kind)] : kNone;
}

void SceneBase::Start() {
  OnStart();
  // Set after OnStart has run, so a scene change requested inside OnStart is replaced by the
  // fade-in. Request changes from OnUpdate or from later events.
  m_currentSceneSystemSequence = FADEIN;
  StartFadeIn();
}

void SceneBase::Update() {
  switch (m_currentSceneSystemSequence) {
    case FADEOUT: UpdateChangeScene(); break;
    case FADEIN:
      // The controller's own sequence waits for the picture if it must.
      m_currentSceneSystemSequence = CHILD_UPDATE;
      break;
    case CHILD_UPDATE: break;
  }
  // Also runs during the fade-out, so a derived controller must expect updates while a scene
  // change is pending.
  OnUpdate();
}

void SceneBase::UpdateChangeScene() {
  if (!IsDoneFadeOut()) return;
  if (!IsValidSceneKind(m_nextSceneKind)) {
    DebugLog::ErrorLog("Error - SceneBase::UpdateChangeScene() - Next Scene is Invalid...");
    return;
  }
  ChangeScene(m_nextSceneKind);
}

void SceneBase::ChangeScene(SCENE_KIND kind) {
  // The index is not checked here; UpdateChangeScene has already refused _NONE and other values
  // outside the name array.
  if (engine::Engine* e = gameObject()->engine()) e->sceneManager().LoadScene(m_sceneName[static_cast<size_t>(kind)]);
}

void SceneBase::RequestChangeScene(SCENE_KIND kind) {
  m_nextSceneKind = kind;
  RequestEndScene();
}

void SceneBase::RequestEndScene() {
  m_currentSceneSystemSequence = FADEOUT;
  StartFadeOut();
}

bool SceneBase::IsDoneFadeIn() const {
  const FadeObject* fade = m_fadeObject.Get();
  if (!fade) {
    DebugLog::WarningLog("Warning - SceneBase::IsDoneFadeIn() - FadeObject is null...");
    // A missing fade counts as finished, otherwise whoever waits for the fade would wait forever.
    return true;
  }
  return !fade->IsUpdateFadeIn();
}

bool SceneBase::IsDoneFadeOut() const {
  const FadeObject* fade = m_fadeObject.Get();
  if (!fade) {
    DebugLog::WarningLog("Warning - SceneBase::IsDoneFadeOut() - FadeObject is null...");
    return true;
  }
  return !fade->IsUpdateFadeOut();
}

void SceneBase::StartFadeIn() {
  FadeObject* fade = m_fadeObject.Get();
  if (!fade) {
    DebugLog::ErrorLog("Error - SceneBase::OnEndScene() - FadeObject is null...");
    return;
  }
  fade->RequestStartFadeIn(m_fadeInTime);
}

void SceneBase::StartFadeOut() {
  FadeObject* fade = m_fadeObject.Get();
  if (!fade) {
    DebugLog::ErrorLog("Error - SceneBase::OnEndScene() - FadeObject is null...");
    return;
  }
  fade->RequestStartFadeOut(m_fadeOutTime);
}

void SceneBase::PlaySE(const Clip& clip) {
  engine::AudioSource* source = m_audioSource.Get();
  if (!source) {
    DebugLog::WarningLog("Warning - SceneBase::PlaySE() - AudioSource is null...");
    return;
  }
  if (!clip) {
    DebugLog::WarningLog("Warning - SceneBase::PlaySE() - Clip is null...");
    return;
  }
  source->PlayOneShot(clip);
}

void SceneBase::SetAudioSourcePitch(float pitch) {
  engine::AudioSource* source = m_audioSource.Get();
  if (!source) {
    DebugLog::ErrorLog("Error - SceneBase::SetDefaultAudioSource() - AudioSource is null...");
    return;
  }
  source->SetPitch(pitch);
}

void SceneBase::SetAudioSourceVolume(float volume) {
  engine::AudioSource* source = m_audioSource.Get();
  if (!source) {
    DebugLog::ErrorLog("Error - SceneBase::SetAudioSourceVolume() - AudioSource is null...");
    return;
  }
  source->SetVolume(volume);
}

}  // namespace Veltrane
