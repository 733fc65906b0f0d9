// The menu scene, wired as a scene file would wire it: the fade image, a
// camera under the menu's sky, and one canvas holding the top panel (title,
// play, settings), the level list (ten level buttons in a grid), the stage
// list (a grid of stage buttons under a "Level N" header), the settings
// window (five slide switches and the credits, privacy-policy and terms
// buttons), the credits panel and, for debug runs only, the debug window;
// the scene controller (MenuScene) with the menu music and sounds; and the
// Escape key, one panel back. Laid out for a 9:16 portrait screen.
//
// Also here: the menu's own sprites and sounds, built once per engine, the
// web host read from Resources/Settings/web.json, and the Escape key of the
// game scene, which goes home the way the result panel's home button does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/built_once.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace Veltrane {
class GameScene;
}

namespace content {

inline constexpr const char* kMenuScene = "Menu";

void BuildMenuScene(engine::Engine& engine);

// Gives the game scene's controller the Escape key: home through the fade.
void AddGameSceneBackKey(engine::Engine& engine, Veltrane::GameScene* scene);

// The web host of the privacy-policy and terms pages, from the "webHost"
// field of Resources/Settings/web.json under `assetsDir`; empty, with a
// warning, when the file cannot be read or the field is not a string.
std::string LoadWebHost(const std::string& assetsDir);

struct MenuClips {
  std::shared_ptr<engine::AudioClip> bgm;
  std::shared_ptr<engine::AudioClip> next;
  std::shared_ptr<engine::AudioClip> prev;
  std::shared_ptr<engine::AudioClip> toggle;
  std::shared_ptr<engine::AudioClip> locked;
};

struct MenuSprites {
  engine::TextureHandle roundRect;  // button plates, drawn sliced
  engine::TextureHandle frame;      // the outline of a list button
  engine::TextureHandle pill;       // a switch's track
  engine::TextureHandle lock;
  engine::TextureHandle check;      // the clear mark
  std::vector<engine::TextureHandle> levelNumbers;  // "1" .. "10", by level index
};

class MenuAssets : public BuiltOnce<MenuAssets> {
 public:
  const MenuClips& clips() const { return m_clips; }
  const MenuSprites& sprites() const { return m_sprites; }

 private:
  friend class BuiltOnce<MenuAssets>;
  void Build(engine::Engine& engine);

  MenuClips m_clips;
  MenuSprites m_sprites;
};

}  // namespace content
