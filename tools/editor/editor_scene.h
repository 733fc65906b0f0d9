// The stage editor's scene, wired as a scene file would wire it: the sky,
// the scene camera (tagged "MainCamera"), the game manager with the game's
// templates, the object root the stages are built under, the stage list
// (panel, content and node template) and the save-key window, and the
// EditScene that drives them. The window's UI draws these and calls their
// buttons.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace engine {
class Camera;
}

namespace Veltrane {
class EditScene;
}

namespace editor {

struct EditorScene {
  Veltrane::EditScene* editor = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* stageListView = nullptr;
  engine::GameObject* saveKeyWindow = nullptr;
};

// Builds the scene in `engine` for the stage files below `dataPath`
// (the folder that holds Resources/). The editor's first frame lists the
// stages and opens the first.
EditorScene BuildEditorScene(engine::Engine& engine, const std::filesystem::path& dataPath);

}  // namespace editor
