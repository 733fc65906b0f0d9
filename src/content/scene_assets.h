// The assets of the scene flow, built once per engine like the object
// templates: the music and effect clips of the game and menu scenes, the
// sprites of the on-screen controls, and the confetti (one sprite per
// shape, the material the emitters share and the emitter template).
// Until recordings and drawn sprites exist, the clips are synthesised and
// the sprites painted here.
#pragma once

#include <memory>

#include "content/built_once.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace content {

struct SceneClips {
  std::shared_ptr<engine::AudioClip> gameBGM;
  std::shared_ptr<engine::AudioClip> complete;
  std::shared_ptr<engine::AudioClip> selectButton;
  std::shared_ptr<engine::AudioClip> cameraRotate;
  std::shared_ptr<engine::AudioClip> cantRotate;
};

struct ControlSprites {
  engine::TextureHandle arrowUp;
  engine::TextureHandle arrowDown;
  engine::TextureHandle arrowLeft;
  engine::TextureHandle arrowRight;
  engine::TextureHandle reset;
  engine::TextureHandle disc;
};

struct ConfettiAssets {
  engine::TextureHandle square;
  engine::TextureHandle heart;
  engine::TextureHandle star;
  engine::TextureHandle lightning;
  // Shared by every confetti emitter; the clear sets its "_ShapeTexture".
  std::shared_ptr<engine::Material> material;
  engine::GameObject* particleTemplate = nullptr;
};

class SceneAssets : public BuiltOnce<SceneAssets> {
 public:
  const SceneClips& clips() const { return m_clips; }
  const ControlSprites& sprites() const { return m_sprites; }
  const ConfettiAssets& confetti() const { return m_confetti; }

 private:
  friend class BuiltOnce<SceneAssets>;
  void Build(engine::Engine& engine);

  SceneClips m_clips;
  ControlSprites m_sprites;
  ConfettiAssets m_confetti;
};

}  // namespace content
