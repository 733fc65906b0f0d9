// The game scene, wired as a scene file would wire it: the fade image, the
// stage manager (tagged "StageManager") with the object root below it, the
// game manager, the completion judge, the player's input, the scene camera
// (tagged "MainCamera") driven by the camera manager with its player, clear
// and introduction cameras, the clear celebration, the HUD (stage caption,
// lit-target counter, camera buttons, zoom slider), the result panel and
// the scene controller (GameScene) that runs the sequence from fade-in to
// result. Without a stage handed over it plays the player's first open
// stage (the first of the table on a fresh save).
#pragma once

#include <array>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/stage/camera_distance_type.h"

namespace engine {
class Camera;
}

namespace content {

inline constexpr const char* kGameScene = "Game";

// Orbit distance per distance class (NEAR, MIDDLE, FAR, VERY_FAR) before the
// zoom. Each class is about 1.45 times the one before, so a stage from two
// to eight grid cells across finds one that frames it to fill most of a
// portrait screen's width, with a margin, and no nearer class cuts it off.
inline constexpr std::array<float, 4> kCameraDistances = {11.5f, 16.5f, 24.f, 34.5f};
// The camera's vertical field of view on a 9:16 screen, in degrees.
inline constexpr float kCameraFieldOfView = 60.f;
// One step of the camera buttons: its angle and how long it turns.
inline constexpr float kCameraStepDegrees = 30.f;
inline constexpr float kCameraStepTime = 0.25f;
inline constexpr float kCameraResetTime = 0.4f;
// How far the zoom slider at its top moves the camera out.
inline constexpr float kCameraZoomOut = 10.f;
// Seconds of the scene's fade-in and fade-out.
inline constexpr float kSceneFadeTime = 0.5f;

void BuildGameScene(engine::Engine& engine);

// Where the game's camera stands when a stage starts: looking at the world
// origin from the stage's initial pitch and yaw at the distance of its
// distance class (the middle distance for a class outside the list), with
// the field of view the camera manager fits to the camera's screen
// (CameraManager::FieldOfViewFor).
void PlaceStageCamera(engine::Camera& camera, Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE distanceType,
                      const engine::Vector3& rotate);

// The stage tools' name for PlaceStageCamera, from before the camera manager
// placed the scene camera.
struct StageCameraStandIn {
  static void Place(engine::Camera& camera, Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE distanceType,
                    const engine::Vector3& rotate) {
    PlaceStageCamera(camera, distanceType, rotate);
  }
};

}  // namespace content
