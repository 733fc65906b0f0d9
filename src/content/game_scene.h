// The game scene: the stage manager (tagged "StageManager") with the object
// root below it, the game manager, the completion judge, the player's input,
// the scene camera (tagged "MainCamera") and the header with the lit-target
// counter and the stage caption, wired to each other as a scene file would
// wire them. Without a stage handed over it plays the first stage of the
// stage table.
//
// Two small behaviours stand in for parts of the scene that come later: one
// starts play on the first frame (in place of the fade-in sequence), one
// places the camera once for the stage (in place of the camera manager).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/stage/camera_distance_type.h"

namespace engine {
class Camera;
}

namespace Veltrane {
class GameManager;
class StageManager;
}  // namespace Veltrane

namespace content {

inline constexpr const char* kGameScene = "Game";

// Orbit distance per distance class (NEAR, MIDDLE, FAR, VERY_FAR): at these
// a 9:16 screen shows a stage of that class whole, with a margin.
inline constexpr std::array<float, 4> kCameraDistances = {20.f, 26.f, 32.f, 40.f};
// The camera's vertical field of view on a 9:16 screen, in degrees.
inline constexpr float kCameraFieldOfView = 60.f;

void BuildGameScene(engine::Engine& engine);

// Stand-in for the game scene's opening sequence (fade-in, stage
// introduction): it starts play on the scene's first frame.
class GameStartStandIn : public engine::Behaviour {
  ENGINE_COMPONENT(GameStartStandIn)
 public:
  void SetGameManager(Veltrane::GameManager* gameMgr);

 protected:
  void Start() override;

 private:
  engine::Ref<Veltrane::GameManager> m_gameMgrRef;
};

// Stand-in for the camera manager: on its first frame it places the scene
// camera where the player camera puts it when a stage starts, looking at
// the world origin from the stage's initial pitch and yaw at the distance
// of its distance class.
class StageCameraStandIn : public engine::Behaviour {
  ENGINE_COMPONENT(StageCameraStandIn)
 public:
  void SetStageManager(Veltrane::StageManager* stageMgr);
  void SetCamera(engine::Camera* camera);

  // Orients the camera by Euler angles (pitch, yaw, 0) and sets it back
  // from the origin by the class's distance; a class outside the list takes
  // the middle distance. On screens taller than 9:16 the field of view
  // widens so the width still shows what a 9:16 screen shows.
  static void Place(engine::Camera& camera, Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE distanceType,
                    const engine::Vector3& rotate);

 protected:
  // Runs after the stage manager's first frame, which comes earlier in the
  // scene: the stage to frame is known by then.
  void Start() override;

 private:
  engine::Ref<Veltrane::StageManager> m_stageMgrRef;
  engine::Ref<engine::Camera> m_camera;
};

}  // namespace content
