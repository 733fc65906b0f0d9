/*
 * Drives the scene camera from whichever controller is active. Update lets that controller run its
 * logic and ages a pending direction tap; LateUpdate refits the field of view if needed, has the
 * controller advance its current view, and places the camera from it. ChangeCamera hands over by
 * passing the old controller's current view to the new one as its starting point. Setup has to run
 * first, because until then no controller is active on a fresh manager.
 */
#include "game/camera/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/util/debug_log.h"

namespace Veltrane {

CameraManager::CameraManager()
    : m_playerCamera(std::make_unique<PlayerCamera>()),
      m_clearPerformanceCamera(std::make_unique<ClearPerformanceCamera>()),
      m_briefingPerformanceCamera(std::make_unique<BriefingPerformanceCamera>()) {}

// Each copy owns copies of the controllers (with their settings), and its
// active controller is its own one of the same kind.
CameraManager::CameraManager(const CameraManager& other)
    : Behaviour(other),
      m_currentCameraType(other.m_currentCameraType),
      m_camera(other.m_camera),
      m_playerCamera(std::make_unique<PlayerCamera>(*other.m_playerCamera)),
      m_clearPerformanceCamera(std::make_unique<ClearPerformanceCamera>(*other.m_clearPerformanceCamera)),
      m_briefingPerformanceCamera(std::make_unique<BriefingPerformanceCamera>(*other.m_briefingPerformanceCamera)),
      m_tapDir(other.m_tapDir),
      m_tapIntervalTimer(other.m_tapIntervalTimer),
      m_configuredFieldOfView(other.m_configuredFieldOfView),
      m_fittedWidth(other.m_fittedWidth),
      m_fittedHeight(other.m_fittedHeight) {
  // Looked up again among this object's own controllers, because the other manager's pointer
  // refers to a controller that dies with that manager.
  m_activeCamera = other.m_activeCamera ? ControllerOf(m_currentCameraType) : nullptr;
}

engine::Camera* CameraManager::camera() const { return m_camera.Get(); }

void CameraManager::SetCamera(engine::Camera* camera) { m_camera = camera; }

CameraBase* CameraManager::ControllerOf(CAMERA_KIND kind) const {
  switch (kind) {
    case CAMERA_KIND::PLAYER:
      return m_playerCamera.get();
    case CAMERA_KIND::BRIEFING_PERFORMANCE:
      return m_briefingPerformanceCamera.get();
    case CAMERA_KIND::CLEAR_PERFORMANCE:
      return m_clearPerformanceCamera.get();
    case CAMERA_KIND::_NONE:
      break;
  }
  return nullptr;
}

void CameraManager::Start() { Setup(); }

float CameraManager::FieldOfViewFor(float fieldOfView, int width, int height) {
  if (width <= 0 || height <= 0) return fieldOfView;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Portrait: how much taller than 9:16 the screen is, never below 1.
  // Landscape: the share of the configured view the height keeps, never
  // below that of 16:9. Both are 1 on a square screen.
  const float scale = width <= height ? std::max(h * (1.f / m_kBaseHeight) * (m_kBaseWidth / w), 1.f)
                                      : std::max(h / w, m_kBaseWidth / m_kBaseHeight);
  // The scale applies to the tangent of the half angle, since the visible extent at a given
  // distance grows with the tangent and not with the angle. For 60 degrees, a 1080 x 2400 screen
  // has scale 1.25 and gives about 71.6 degrees; a 1920 x 1080 screen has scale 0.5625 and gives
  // about 36.
  const float halfFov = fieldOfView * 0.5f * engine::Math::kDeg2Rad;
  return 2.f * std::atan(scale * std::tan(halfFov)) * engine::Math::kRad2Deg;
}

void CameraManager::PlaceCamera(engine::Camera& camera, const CameraView& view) {
  engine::Transform& t = camera.transform();
  t.SetPosition(engine::Vector3(0.f));
  // The rotation must be set before forward() is read, because the final position is derived from
  // it.
  t.SetRotation(engine::Math::Euler(view.rotateDeg));
  // Looks at the origin from `length` units back along its own view axis.
  t.SetPosition(-t.forward() * view.length);
}

void CameraManager::FitFieldOfView() {
  engine::Camera* cam = m_camera.Get();
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  // Without a camera the missing-camera warning comes every frame from the
  // placement; a screen of no size has no proportion to keep.
  if (!cam || width <= 0 || height <= 0) return;
  // Read from the camera once. Later fits start from this stored angle and not from the already
  // fitted one, so repeated size changes do not add up.
  if (m_configuredFieldOfView < 0.f) m_configuredFieldOfView = cam->fieldOfView();
  cam->SetFieldOfView(FieldOfViewFor(m_configuredFieldOfView, width, height));
  m_fittedWidth = width;
  m_fittedHeight = height;
}

void CameraManager::Setup() {
  FitFieldOfView();
  if (m_playerCamera) m_playerCamera->Setup();
  if (m_clearPerformanceCamera) m_clearPerformanceCamera->Setup();
  // A fresh manager's kind is _NONE, so this gets past the same-kind check. The time of 0 makes
  // the view follow the player camera without easing.
  ChangeCamera(CAMERA_KIND::PLAYER, 0.f);
}

void CameraManager::ChangeCamera(CAMERA_KIND kind, float interpTime) {
  if (kind == m_currentCameraType) return;
  CameraBase* next = ControllerOf(kind);
  // Tested before any state changes, so a kind without a controller leaves the present camera
  // running.
  if (!next) {
    DebugLog::WarningLog("Warning - CameraManager::ChangeCamera() - Camera kind has no controller...");
    return;
  }
  m_currentCameraType = kind;
  // Taken as a copy before the active pointer moves on. With no controller active yet, the easing
  // starts from a default view.
  const CameraView start = m_activeCamera ? m_activeCamera->GetCurrentCameraView() : CameraView();
  m_activeCamera = next;
  // This must come before OnActive: it stores the initial view, from which the stage-clear camera
  // takes its yaw and roll. The other way round it would use the heading of an earlier activation.
  m_activeCamera->ChangeCamera(start, interpTime);
  m_activeCamera->OnActive();
}

void CameraManager::SetupStageParam(const SetupPlaerCameraParam& param) {
  if (!m_playerCamera) return;
  // SetupParam stores the distance type that GetCameraDistance looks up below, so it has to run
  // first.
  m_playerCamera->SetupParam(param);
  // The class distance, without the slider's zoom.
  if (m_clearPerformanceCamera) m_clearPerformanceCamera->SetCameraLength(m_playerCamera->GetCameraDistance());
}

engine::Vector3 CameraManager::GetPosition() const { return transform().position(); }

void CameraManager::Update() {
  if (m_activeCamera) m_activeCamera->OnUpdate();
  UpdateRotateButton();
}

void CameraManager::LateUpdate() {
  // A negative configured angle means that no fit has succeeded yet, so there is nothing to refit.
  if (m_configuredFieldOfView >= 0.f &&
      (engine::Screen::width() != m_fittedWidth || engine::Screen::height() != m_fittedHeight))
    FitFieldOfView();
  if (!m_activeCamera) return;
  m_activeCamera->OnLastUpdate();
  SetCameraParam(m_activeCamera->GetCurrentCameraView());
}

void CameraManager::SetCameraParam(const CameraView& view) {
  engine::Camera* cam = m_camera.Get();
  if (!cam) {
    DebugLog::WarningLog("Warning - CameraManager::SetCameraParam() - Camera is null...");
    return;
  }
  PlaceCamera(*cam, view);
}

void CameraManager::OnRotateYawPositive() {
  // Steps go to the player camera whichever controller is active, but the turn advances only while
  // the player camera is the active one, as only the active controller gets OnLastUpdate.
  if (m_playerCamera) m_playerCamera->OnRotateYawPositive();
}
void CameraManager::OnRotateYawNegative() {
  if (m_playerCamera) m_playerCamera->OnRotateYawNagative();
}
void CameraManager::OnRotatePitchPositive() {
  if (m_playerCamera) m_playerCamera->OnRotatePitchPositive();
}
void CameraManager::OnRotatePitchNegative() {
  if (m_playerCamera) m_playerCamera->OnRotatePitchNegative();
}

void CameraManager::OnTapUpButton() { OnTapDirection(E_TAP_DIR::UP); }
void CameraManager::OnTapBottomButton() { OnTapDirection(E_TAP_DIR::BOTTOM); }
void CameraManager::OnTapLeftButton() { OnTapDirection(E_TAP_DIR::LEFT); }
void CameraManager::OnTapRightButton() { OnTapDirection(E_TAP_DIR::RIGHT); }

// The first tap only remembers its direction; a second one in the same direction turns the camera.
// A tap in another direction replaces the remembered one and starts a new wait.
void CameraManager::OnTapDirection(E_TAP_DIR dir) {
  if (m_tapDir == dir) {
    // Up lowers the pitch (the camera sinks and looks up at the stage),
    // bottom raises it.
    switch (dir) {
      case E_TAP_DIR::UP:
        OnRotatePitchNegative();
        break;
      case E_TAP_DIR::BOTTOM:
        OnRotatePitchPositive();
        break;
      case E_TAP_DIR::LEFT:
        OnRotateYawNegative();
        break;
      case E_TAP_DIR::RIGHT:
        OnRotateYawPositive();
        break;
      case E_TAP_DIR::_NONE:
        break;
    }
    // The pair is used up, so three quick taps turn once and leave the third waiting as a new
    // first tap.
    m_tapDir = E_TAP_DIR::_NONE;
  } else {
    m_tapDir = dir;
  }
  m_tapIntervalTimer = 0.f;
}

void CameraManager::OnTapResetCameraRotate() {
  if (!m_playerCamera) {
    DebugLog::WarningLog("Warning - CameraManager::OnTapResetCameraRotate() - PlayerCamera is null...");
    return;
  }
  m_playerCamera->ResetRotate();
}

void CameraManager::UpdateRotateButton() {
  if (m_tapDir == E_TAP_DIR::_NONE) return;
  m_tapIntervalTimer += engine::Time::deltaTime();
  // The wait ends when the summed frame times reach 0.4 s; a later tap then counts as a first one.
  if (m_tapIntervalTimer >= m_kTapAcceptTime) ResetRotateButton();
}

void CameraManager::ResetRotateButton() {
  m_tapDir = E_TAP_DIR::_NONE;
  m_tapIntervalTimer = 0.f;
}

}  // namespace Veltrane
