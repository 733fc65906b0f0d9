// Shared by the camera tests: a headless world with a main camera, a camera
// manager wired to it, the player camera tuned the way a scene would tune
// it, two long effect clips to tell the turning and refusal sounds apart,
// and helpers that read where the camera is and what sounds are playing.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/camera/camera_manager.h"
#include "game/camera/player_camera.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"

namespace camera_test {

using engine::Vector3;
using Veltrane::CameraManager;
using Veltrane::PlayerCamera;
using Kind = Veltrane::CameraManager::CAMERA_KIND;

constexpr float kDt = 1.f / 60.f;

// Five seconds of quiet noise: still playing when a test looks.
inline std::shared_ptr<engine::AudioClip> LongClip(const std::string& name) {
  return engine::AudioClip::Create(name, std::vector<float>(5 * 48000, 0.01f), 1, 48000);
}

// Where the manager must put the camera for a view: `length` back from the
// origin along the view axis of (pitch, yaw).
inline Vector3 OrbitPosition(float pitchDeg, float yawDeg, float length) {
  const float p = pitchDeg * engine::Math::kDeg2Rad, y = yawDeg * engine::Math::kDeg2Rad;
  return length * Vector3(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
}

inline void ExpectNearVec(const Vector3& actual, const Vector3& expected, float eps, const std::string& label = "") {
  EXPECT_NEAR(actual.x, expected.x, eps) << label;
  EXPECT_NEAR(actual.y, expected.y, eps) << label;
  EXPECT_NEAR(actual.z, expected.z, eps) << label;
}

class CameraRig {
 public:
  static constexpr float kTurnTime = 0.25f;

  explicit CameraRig(int width = 720, int height = 1280) {
    Veltrane::Utillity::SingletonQuitState::ResetForTesting();
    world.engine.screen().width = width;
    world.engine.screen().height = height;
    engine::GameObject* camObj = world.engine.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camera = camObj->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.f);
    engine::GameObject* mgrObj = world.engine.CreateGameObject("CameraManager");
    manager = mgrObj->AddComponent<CameraManager>();
    manager->SetCamera(camera);
    player = manager->playerCamera();
    player->SetDistances({14.f, 20.f, 26.f, 32.f});
    player->SetRotateTime(kTurnTime);
    player->SetCameraRotateSE(rotateSE);
    player->SetCantRotateSE(cantSE);
    Veltrane::SoundManager::SetPlaySEEnabled(true);
  }
  ~CameraRig() { Veltrane::Utillity::SingletonQuitState::ResetForTesting(); }

  // Stage set-up as the stage manager makes it, then the manager's first
  // frame.
  void Begin(Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE type, float pitch, float yaw) {
    Veltrane::SetupPlaerCameraParam param;
    param.distanceType = type;
    param.rotate = Vector3(pitch, yaw, 0.f);
    manager->SetupStageParam(param);
    world.Step();
  }

  // Names of the clips on the effect voices that are playing now.
  std::vector<std::string> PlayingSE() const {
    std::vector<std::string> out;
    Veltrane::SoundManager* sm = Veltrane::SoundManager::Instance();
    for (const auto& ref : sm->seList())
      if (Veltrane::SoundObject* voice = ref.Get(); voice && voice->IsPlaying())
        out.push_back(voice->audioSource()->clip()->name());
    return out;
  }
  void StopSE() { Veltrane::SoundManager::StopSE(); }

  Vector3 CameraPosition() const { return camera->transform().position(); }
  // Where the camera stands for the player camera's current angles and
  // class distance (no zoom).
  Vector3 ExpectedPlayerPosition() const {
    return OrbitPosition(player->degPitch(), player->degYaw(), player->GetCameraDistance());
  }

  // Every line the rig's world logs (the stage set-up's reads of unsaved
  // settings warn), kept out of the test output and open to the tests.
  engine::LogCapture log;
  testing_support::World world;
  std::shared_ptr<engine::AudioClip> rotateSE = LongClip("rotate");
  std::shared_ptr<engine::AudioClip> cantSE = LongClip("cant");
  engine::Camera* camera = nullptr;
  CameraManager* manager = nullptr;
  PlayerCamera* player = nullptr;
};

}  // namespace camera_test
