/*
 * Turns an Escape press into one m_onBack event unless the scene is in FADEOUT; with no scene set,
 * presses still go through.
 */
#include "game/menu/back_key_listener.h"

#include "engine/input/input.h"
#include "game/scene/scene_base.h"

namespace Veltrane {

void BackKeyListener::SetScene(SceneBase* scene) { m_scene = scene; }

void BackKeyListener::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
  if (const SceneBase* scene = m_scene.Get(); scene && scene->currentSceneSystemSequence() == SceneBase::FADEOUT)
    return;
  m_onBack.Invoke();
}

}  // namespace Veltrane
