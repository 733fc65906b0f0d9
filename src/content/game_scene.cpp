#include "content/game_scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/ads_build.h"
#include "content/ambient_build.h"
#include "content/assist_build.h"
#include "content/debug_overlay.h"
#include "content/menu_scene.h"
#include "content/hud_layout.h"
#include "content/icons.h"
#include "content/scene_assets.h"
#include "content/shaders.h"
#include "content/stage_progress.h"
#include "content/templates.h"
#include "content/tutorial_scene.h"
#include "content/ui_build.h"
#include "engine/audio/audio_source.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/camera/briefing_performance.h"
#include "game/hud/focus_count_ui_controller.h"
#include "game/hud/focus_icon.h"
#include "game/hud/icon_row_layout.h"
#include "game/hud/tap_particle_controller.h"
#include "game/camera/camera_button.h"
#include "game/camera/camera_distance_slider.h"
#include "game/camera/camera_keys.h"
#include "game/camera/camera_manager.h"
#include "game/camera/player_camera.h"
#include "game/play/complete_judge_manager.h"
#include "game/play/game_manager.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "game/scene/clear_performance_manager.h"
#include "game/scene/fade_object.h"
#include "game/scene/game_result.h"
#include "game/scene/game_scene.h"

namespace content {

namespace {

constexpr engine::Color kSkyTint{0.16f, 0.22f, 0.38f, 1.f};

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui_build::Place;

constexpr Color kControlPlate{0.08f, 0.1f, 0.16f, 0.55f};
constexpr Color kControlIcon{1.f, 1.f, 1.f, 0.9f};
// The result panel draws over the HUD and under the fade.
constexpr int kResultSortOrder = 10;

// The menu loads the save data (and opens stages by the unlock rule)
// before it opens this scene. A game scene opened first, started on its
// own, does both itself, or the stage's play and clear could not be
// recorded. Answers whether it loaded the data.
bool EnsureUserData(const Veltrane::StageTable& table) {
  auto* udm = Veltrane::UserDataManager::Instance();
  if (!udm) return false;
  for (const Veltrane::LevelData& level : table.level) {
    for (const auto& stage : level.stageData) {
      if (stage && !udm->ContainStageSaveKey(stage->saveKey)) {
        udm->Initialize(table);
        ApplyUnlockRule(table);
        return true;
      }
    }
  }
  return false;
}

// A round camera button with an icon: a tap (a release over it) calls
// `onTap` on the camera manager; while pressed it shows the pressed look.
void CameraControl(engine::Engine& e, const char* name, GameObject* parent, const Place& portrait,
                   const Place& landscape, engine::TextureHandle icon, Veltrane::CameraManager* cameras,
                   void (Veltrane::CameraManager::*onTap)(), const SceneAssets& assets) {
  GameObject* go = ui_build::OrientedElement(e, name, parent, portrait, landscape);
  ui_build::Plate(go, kControlPlate, assets.sprites().disc);
  auto* button = go->AddComponent<engine::ui::Button>();
  engine::ui::Image* glyph = ui_build::Plate(
      ui_build::Element(e, std::string(name) + "Icon", go, Place::At(0.5f, 0.5f, {0.f, 0.f}, {90.f, 90.f})),
      kControlIcon, icon);
  glyph->SetRaycastTarget(false);
  auto* animator = go->AddComponent<engine::Animator>();
  animator->AddState("Normal");
  animator->AddBool(Veltrane::CameraButton::kTappedParameter);
  go->AddComponent<Veltrane::CameraButton>()->SetAnimator(animator);
  const engine::Ref<Veltrane::CameraManager> target(cameras);
  button->onClick().AddListener([target, onTap] {
    if (Veltrane::CameraManager* m = target.Get()) (m->*onTap)();
  });
}

// The zoom slider along the right edge, in either orientation: at the bottom the stage's own
// distance, at the top kCameraZoomOut further out.
Veltrane::CameraDistanceSlider* ZoomSlider(engine::Engine& e, GameObject* parent, const SceneAssets& assets) {
  GameObject* go = ui_build::Element(e, "ZoomSlider", parent, hud_layout::kZoomBar);
  ui_build::Plate(go, kControlPlate);
  auto* slider = go->AddComponent<engine::ui::Slider>();
  slider->SetDirection(engine::ui::Slider::Direction::BottomToTop);
  slider->SetMinValue(0.f);
  slider->SetMaxValue(1.f);
  GameObject* fill = ui_build::Element(e, "ZoomFill", go, Place::Fill());
  ui_build::Plate(fill, Color(0.55f, 0.8f, 1.f, 0.35f))->SetRaycastTarget(false);
  GameObject* handle = ui_build::Element(e, "ZoomHandle", go, Place::At(0.5f, 0.f, {0.f, 0.f}, {100.f, 100.f}));
  // The slider stretches its handle across the track: the knob stays round.
  ui_build::Plate(handle, kControlIcon, assets.sprites().disc)->SetPreserveAspect(true);
  slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
  slider->SetHandleRect(handle->GetComponent<engine::ui::RectTransform>());
  auto* smoothing = go->AddComponent<Veltrane::CameraDistanceSlider>();
  smoothing->SetSlider(slider);
  return smoothing;
}

// The result panel: a dimmed screen, the tinted "complete" plate that
// bounces, the caption of the cleared stage and the three buttons. Built
// inactive and woken once wired, so the panel's behaviour finds its parts.
// The counter icon: a small round image tinted through its own material.
engine::GameObject* FocusIconTemplate(engine::Engine& e) {
  GameObject* tpl = e.CreateTemplate("FocusIcon");
  tpl->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({56.f, 56.f});
  auto* image = tpl->AddComponent<engine::ui::Image>();
  image->SetMaterial(std::make_shared<engine::Material>(Shaders::UI()));
  image->SetSprite(Icons::Of(e).circle);
  image->SetRaycastTarget(false);
  tpl->AddComponent<Veltrane::FocusIcon>();
  return tpl;
}

engine::ParticleSystem* TapParticles(engine::Engine& e) {
  auto* ps = e.CreateGameObject("TapParticle")->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings();
  s.looping = false;
  s.playOnAwake = false;
  s.rateOverTime = 0.f;
  s.burstCount = 0;
  s.startLifetime = 0.35f;
  s.startSpeed = 0.f;
  s.startSize = 0.6f;
  s.startColor = engine::Color(1.f, 1.f, 1.f, 0.8f);
  s.maxParticles = 16;
  s.shape = engine::ParticleSystem::Shape::Point;
  ps->SetSharedMaterial(std::make_shared<engine::Material>(Shaders::Particle()));
  return ps;
}

// How far the result plate's glow reaches past it, and its corners' size,
// in canvas units.
constexpr float kGlowReach = 70.f;
constexpr float kCompleteCorner = 64.f;

// A white sprite, opaque in its middle and fading out over its sliced rim
// (48 of its 128 pixels a side), for a soft glow round a plate.
engine::TextureHandle SoftGlowSprite(engine::Engine& e) {
  auto& lib = e.Get<engine::TextureLibrary>();
  if (engine::TextureHandle found = lib.Find("SoftGlow")) return found;
  constexpr int kSize = 128;
  constexpr float kRim = 48.f;
  // RGBA, as the level numbers: it is drawn large, round the result plate.
  const engine::TextureHandle h = lib.AddPainted("SoftGlow", kSize, kSize, false, [] {
    std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 4), 255);
    for (int row = 0; row < kSize; ++row)
      for (int col = 0; col < kSize; ++col) {
        const Vector2 p(static_cast<float>(col) + 0.5f - kSize * 0.5f, static_cast<float>(row) + 0.5f - kSize * 0.5f);
        // The plateau reaches a texel into the rims, so the middle, which
        // filtering reads that far around, is one colour and drawn plain.
        const Vector2 q = glm::max(glm::abs(p) - Vector2(kSize * 0.5f - kRim + 1.f), Vector2(0.f));
        const float fade = 1.f - std::clamp(glm::length(q) / kRim, 0.f, 1.f);
        px[static_cast<size_t>((row * kSize + col) * 4 + 3)] = static_cast<uint8_t>(std::lround(fade * fade * 255.f));
      }
    return px;
  });
  lib.SetBorder(h, engine::Vector4(kRim));
  return h;
}

Veltrane::GameResult* ResultPanel(engine::Engine& e, Veltrane::GameScene* scene) {
  engine::ui::Canvas* canvas = ui_build::ScreenCanvas(e, "ResultCanvas");
  canvas->SetSortOrder(kResultSortOrder);
  GameObject* root = ui_build::Element(e, "Result", canvas->gameObject(), Place::Fill());
  root->SetActive(false);
  ui_build::Plate(root, Color(0.02f, 0.03f, 0.06f, 0.55f));
  auto* result = root->AddComponent<Veltrane::GameResult>();

  // The glow first, so it lies under the plate; the panel's behaviour gives
  // it the plate's tinted material and bounces the two together.
  const Vector2 completeSize{860.f, 260.f};
  GameObject* glowGo = ui_build::Element(e, "CompleteGlow", root,
                                         Place::At(0.5f, 0.5f, {0.f, 360.f}, completeSize + Vector2(2.f * kGlowReach)));
  // Its plain middle lies under the plate, whose sprite has it painted in
  // where the plate's corners leave it showing: the most pixels of the
  // panel, not drawn twice.
  engine::ui::Image* glow =
      ui_build::Plate(glowGo, Color(1.f, 1.f, 1.f, Icons::kGlowUnderPlate), SoftGlowSprite(e));
  glow->SetType(engine::ui::Image::Type::Sliced);
  glow->SetBorder(engine::Vector4(kGlowReach));
  glow->SetFillCenter(false);
  glow->SetRaycastTarget(false);
  GameObject* complete = ui_build::Element(e, "Complete", root, Place::At(0.5f, 0.5f, {0.f, 360.f}, completeSize));
  engine::ui::Image* completeImage = ui_build::Plate(complete, Color::White(), Icons::Of(e).roundedRectOnGlow);
  completeImage->SetType(engine::ui::Image::Type::Sliced);
  completeImage->SetBorder(engine::Vector4(kCompleteCorner));
  completeImage->SetMaterial(std::make_shared<engine::Material>(Shaders::UI()));
  engine::ui::Text* completeLabel = ui_build::Label(ui_build::Element(e, "CompleteLabel", complete, Place::Fill()),
                                                    "COMPLETE", 130, engine::ui::TextAnchor::MiddleCenter);
  completeLabel->SetFontStyle(engine::ui::FontStyle::Bold);
  engine::ui::Text* caption = ui_build::Label(
      ui_build::Element(e, "ResultStageText", root, Place::At(0.5f, 0.5f, {0.f, 620.f}, {860.f, 110.f})), "", 76,
      engine::ui::TextAnchor::MiddleCenter);

  const engine::Ref<Veltrane::GameScene> target(scene);
  engine::ui::Button* home =
      ui_build::CaptionButton(e, "HomeButton", root, Place::At(0.5f, 0.5f, {-340.f, -320.f}, {290.f, 170.f}), "Home",
                              Color(0.2f, 0.24f, 0.34f, 0.95f));
  engine::ui::Button* retry =
      ui_build::CaptionButton(e, "RetryButton", root, Place::At(0.5f, 0.5f, {0.f, -320.f}, {290.f, 170.f}), "Retry",
                              Color(0.2f, 0.24f, 0.34f, 0.95f));
  engine::ui::Button* next =
      ui_build::CaptionButton(e, "NextStageButton", root, Place::At(0.5f, 0.5f, {340.f, -320.f}, {290.f, 170.f}),
                              "Next", Color(0.15f, 0.55f, 0.85f, 0.95f));
  // Going on to the next stage is where an interstitial would fit; retry
  // and home never ask for one. Paced: at most one every few clears.
  home->onClick().AddListener([target] {
    if (Veltrane::GameScene* s = target.Get())
      s->OnTapHomeButton(PacedInterstitial(s, kHomeButtonShowsInterstitial));
  });
  retry->onClick().AddListener([target] {
    if (Veltrane::GameScene* s = target.Get())
      s->OnTapReloadButton(PacedInterstitial(s, kRetryButtonShowsInterstitial));
  });
  next->onClick().AddListener([target] {
    if (Veltrane::GameScene* s = target.Get())
      s->OnTapNextStageButton(PacedInterstitial(s, kNextStageButtonShowsInterstitial));
  });

  result->SetRoot(root);
  result->SetStageText(caption);
  result->SetResultTextImage(completeImage);
  result->SetResultGlowImage(glow);
  result->SetResultTextLabel(completeLabel);
  result->SetNextStageButton(next->gameObject());
  root->SetActive(true);
  return result;
}

}  // namespace

void BuildGameScene(engine::Engine& e) {
  GameAssets& assets = GameAssets::Of(e);
  const SceneAssets& sceneAssets = SceneAssets::Of(e);
  const auto& stageTable = assets.stageTable();
  EnsureUserData(*stageTable);

  // First, so that each frame the fade has moved before the scene looks.
  Veltrane::FadeObject* fade = ui_build::FadeScreen(e);

  // A deep blue sky behind the stage, so dark bodies stand out from it.
  e.Get<engine::RenderSettings>().skybox = assets.materials().Sky(kSkyTint);
  // The sky's colour cycle (from this tint), the orb and the wire lattice.
  BuildAmbient(e, kSkyTint);

  // The stage manager's first frame builds the stage and hands the camera
  // its distance class and angles. The placed objects hang below it, so the
  // stage's offset moves them with it.
  GameObject* stageObj = e.CreateGameObject("StageManager");
  stageObj->SetTag("StageManager");
  auto* stageMgr = stageObj->AddComponent<Veltrane::StageManager>();
  GameObject* objectRoot = e.CreateGameObject("Objects", &stageObj->transform());

  auto* gameMgr = e.CreateGameObject("GameManager")->AddComponent<Veltrane::GameManager>();
  auto* judge = e.CreateGameObject("CompleteJudgeManager")->AddComponent<Veltrane::CompleteJudgeManager>();
  auto* player = e.CreateGameObject("PlayerController")->AddComponent<Veltrane::PlayerController>();

  GameObject* cameraObj = e.CreateGameObject("Main Camera");
  cameraObj->SetTag("MainCamera");
  auto* camera = cameraObj->AddComponent<engine::Camera>();
  camera->SetFieldOfView(kCameraFieldOfView);
  camera->SetNearClipPlane(0.3f);
  camera->SetFarClipPlane(200.f);

  auto* cameras = e.CreateGameObject("CameraManager")->AddComponent<Veltrane::CameraManager>();
  cameras->SetCamera(camera);
  Veltrane::PlayerCamera* orbit = cameras->playerCamera();
  orbit->SetDistances(std::vector<float>(kCameraDistances.begin(), kCameraDistances.end()));
  orbit->SetRotateAngle(kCameraStepDegrees);
  orbit->SetRotateTime(kCameraStepTime);
  orbit->SetRotateResetTime(kCameraResetTime);
  orbit->SetZoomOutValue(kCameraZoomOut);
  orbit->SetCameraRotateSE(sceneAssets.clips().cameraRotate);
  orbit->SetCantRotateSE(sceneAssets.clips().cantRotate);
  orbit->SetPlayerController(player);
  // A drag over empty space turns the view too, a step per stretch of it.
  orbit->SetDragRotateEnabled(true);

  auto* briefing = e.CreateGameObject("BriefingPerformance")->AddComponent<Veltrane::BriefingPerformance>();
  briefing->SetCameraManager(cameras);

  auto* clear = e.CreateGameObject("ClearPerformanceManager")->AddComponent<Veltrane::ClearPerformanceManager>();
  const ConfettiAssets& confetti = sceneAssets.confetti();
  clear->SetCameraManager(cameras);
  clear->SetConfettiParticleTemplate(confetti.particleTemplate);
  clear->SetConfettiMaterial(confetti.material);
  clear->SetConfettiTextures(confetti.square, confetti.heart, confetti.star, confetti.lightning);

  // The HUD: the header across the top (stage caption on the left, the
  // lit-target counter in the middle), the camera buttons in a row along
  // the bottom (a cross on the left side of a landscape screen) and the zoom
  // slider on the right edge, all clear of the middle of the screen where
  // the stage is.
  GameObject* canvas = ui_build::ScreenCanvas(e, "Canvas")->gameObject();
  AddDebugDisplay(e, canvas);  // the frame rate, with --fps only
  GameObject* header =
      ui_build::Element(e, "Header", canvas, {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 240.f}});
  auto* clearText =
      ui_build::Label(ui_build::Element(e, "ClearText", header, Place::At(0.5f, 0.f, {0.f, 20.f}, {600.f, 110.f})), "",
                      80, engine::ui::TextAnchor::MiddleCenter);
  auto* stageText = ui_build::Label(
      ui_build::Element(e, "StageText", header, {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {48.f, -40.f}, {520.f, 70.f}}), "",
      44, engine::ui::TextAnchor::UpperLeft);

  // One icon per target under the counter, handed out as targets light.
  GameObject* iconRow = ui_build::Element(e, "FocusIcons", header, Place::At(0.5f, 0.f, {0.f, -40.f}, {900.f, 70.f}));
  iconRow->AddComponent<Veltrane::IconRowLayout>()->SetSpacing(80.f);
  auto* focusCounter = e.CreateGameObject("FocusCountUIController")->AddComponent<Veltrane::FocusCountUIController>();
  focusCounter->SetFocusIconTemplate(FocusIconTemplate(e));
  focusCounter->SetFocusIconContent(&iconRow->transform());

  // A small burst where the finger touches the screen.
  auto* tapParticles = TapParticles(e);
  auto* tapFeedback = tapParticles->gameObject()->AddComponent<Veltrane::TapParticleController>();
  tapFeedback->SetTapParticle(tapParticles);
  tapFeedback->SetCamera(camera);

  const ControlSprites& icons = sceneAssets.sprites();
  using CM = Veltrane::CameraManager;
  namespace layout = hud_layout;
  GameObject* controls = ui_build::OrientedElement(e, "CameraControls", canvas, layout::kCameraControlsPortrait,
                                                   layout::kCameraControlsLandscape);
  const struct {
    const char* name;
    engine::TextureHandle icon;
    void (CM::*onTap)();
  } buttons[] = {{"CameraLeftButton", icons.arrowLeft, &CM::OnRotateYawNegative},
                 {"CameraUpButton", icons.arrowUp, &CM::OnRotatePitchNegative},
                 {"CameraResetButton", icons.reset, &CM::OnTapResetCameraRotate},
                 {"CameraDownButton", icons.arrowDown, &CM::OnRotatePitchPositive},
                 {"CameraRightButton", icons.arrowRight, &CM::OnRotateYawPositive}};
  const Vector2 buttonSize{layout::kCameraButton, layout::kCameraButton};
  for (size_t i = 0; i < std::size(buttons); ++i) {
    const layout::ButtonSpot& spot = layout::kCameraButtonSpots[i];
    CameraControl(e, buttons[i].name, controls, Place::At(0.5f, 0.5f, spot.portrait, buttonSize),
                  Place::At(0.5f, 0.5f, spot.landscape, buttonSize), buttons[i].icon, cameras, buttons[i].onTap,
                  sceneAssets);
  }
  Veltrane::CameraDistanceSlider* zoom = ZoomSlider(e, canvas, sceneAssets);
  orbit->SetCameraDistanceSlider(zoom);
  // Arrow keys, the wheel and +/- for a desktop player.
  auto* keys = cameras->gameObject()->AddComponent<Veltrane::CameraKeyControls>();
  keys->SetCameraManager(cameras);
  keys->SetZoomSlider(zoom->slider());
  keys->SetPlayerController(player);
  // Over the HUD: the tutorial of the stage, if it has one.
  Veltrane::TutorialManager* tutorial = BuildTutorial(e, canvas, stageMgr, gameMgr, player);

  GameObject* sceneObj = e.CreateGameObject("GameScene");
  auto* scene = sceneObj->AddComponent<Veltrane::GameScene>();
  Veltrane::GameResult* result = ResultPanel(e, scene);

  stageMgr->SetStageTable(stageTable);
  stageMgr->SetGameManager(gameMgr);
  stageMgr->SetCameraManager(cameras);
  stageMgr->SetBriefingPerformance(briefing);
  stageMgr->SetObjectRoot(&objectRoot->transform());
  stageMgr->SetStageText(stageText);
  stageMgr->SetDebugStageData(stageTable->GetStageDataByIndex(0));
  // Played unless a stage is handed over once the scene has loaded: the
  // player's first open stage, where a start of the game picks up.
  const StagePosition start = FirstOpenStage(*stageTable);
  if (stageTable->ExistStageData(start.level, start.stage))
    stageMgr->SetStageInfo(
        stageTable->level[static_cast<size_t>(start.level)].stageData[static_cast<size_t>(start.stage)], start.level,
        start.stage);

  gameMgr->SetObjectTable(assets.objectTable());
  gameMgr->SetClearText(clearText);
  gameMgr->SetPlayerController(player);
  gameMgr->SetHeaderUI(header);
  gameMgr->SetStageManager(stageMgr);
  gameMgr->SetFocusCountUIController(focusCounter);
  gameMgr->SetCanvasRectTransform(canvas->GetComponent<engine::ui::RectTransform>());

  judge->SetGameManager(gameMgr);
  judge->SetStageManager(stageMgr);

  scene->SetFadeObject(fade);
  scene->SetFadeInTime(kSceneFadeTime);
  scene->SetFadeOutTime(kSceneFadeTime);
  scene->SetAudioSource(sceneObj->AddComponent<engine::AudioSource>());
  scene->SetStageManager(stageMgr);
  scene->SetGameManager(gameMgr);
  scene->SetResult(result);
  scene->SetBGMClip(sceneAssets.clips().gameBGM);
  scene->SetCompleteSE(sceneAssets.clips().complete);
  scene->SetSelectButtonSE(sceneAssets.clips().selectButton);
  scene->SetClearPerformanceManager(clear);
  // Escape goes home the way the result panel's home button does.
  AddGameSceneBackKey(e, scene);

  // Undo, hints, taps against par and the colours' glyphs.
  BuildAssist(e, {canvas, result->root(), stageMgr, gameMgr, focusCounter, result, tutorial});

  // Last, once the HUD is complete: the banner lifts its bottom row.
  BuildGameSceneAds(e, scene, canvas);
}

void PlaceStageCamera(engine::Camera& camera, Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE distanceType,
                      const engine::Vector3& rotate) {
  const auto index = static_cast<size_t>(distanceType);
  Veltrane::CameraView view;
  view.rotateDeg = engine::Vector3(rotate.x, rotate.y, 0.f);
  view.length =
      index < kCameraDistances.size() ? kCameraDistances[index] : kCameraDistances[Veltrane::PlayerCameraTypes::MIDDLE];
  Veltrane::CameraManager::PlaceCamera(camera, view);
  camera.SetFieldOfView(
      Veltrane::CameraManager::FieldOfViewFor(kCameraFieldOfView, camera.pixelWidth(), camera.pixelHeight()));
}

}  // namespace content
