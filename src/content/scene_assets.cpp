#include "content/scene_assets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/icons.h"
#include "content/paint.h"
#include "content/shaders.h"
#include "content/synth.h"
#include "engine/core/startup_timer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_library.h"

namespace content {

namespace {

using engine::Vector2;

// --- clips -------------------------------------------------------------------

// A soft plucked note.
constexpr synth::Voice kPluck{0.008f, 0.02f, 3.5f, 2.f, 0.25f};

// Eight seconds of arpeggios over A minor, F, C and G, with a bass note
// under each chord; made to loop.
std::shared_ptr<engine::AudioClip> GameMusic() {
  const synth::ChordLoop loop{.chords = {{220.f, 261.63f, 329.63f, 440.f},
                                         {174.61f, 220.f, 261.63f, 349.23f},
                                         {261.63f, 329.63f, 392.f, 523.25f},
                                         {196.f, 246.94f, 293.66f, 392.f}},
                              .pattern = {0, 1, 2, 3, 2, 1, 2, 3},
                              .bar = 2.f,
                              .step = 0.25f,
                              .noteSeconds = 0.6f,
                              .bassAmp = 0.07f,
                              .noteAmp = 0.05f};
  return synth::LoopClip("GameBGM", loop, kPluck);
}

// A quick rising C major arpeggio that rings out.
std::shared_ptr<engine::AudioClip> CompleteChime() {
  std::vector<float> buf(static_cast<size_t>(1.6f * synth::kRate), 0.f);
  const std::array<float, 4> notes{523.25f, 659.25f, 783.99f, 1046.5f};
  for (size_t i = 0; i < notes.size(); ++i)
    synth::AddNote(buf, kPluck, 0.09f * static_cast<float>(i), i + 1 == notes.size() ? 1.3f : 0.5f, notes[i], 0.12f);
  return synth::MonoClip("Complete", std::move(buf));
}

std::shared_ptr<engine::AudioClip> RefusalBuzz() {
  std::vector<float> buf(static_cast<size_t>(0.26f * synth::kRate), 0.f);
  synth::AddNote(buf, kPluck, 0.f, 0.1f, 150.f, 0.2f);
  synth::AddNote(buf, kPluck, 0.13f, 0.1f, 150.f, 0.2f);
  return synth::MonoClip("CantRotate", std::move(buf));
}

}  // namespace

void SceneAssets::Build(engine::Engine& e) {
  const engine::startup::Scope timed("stage scene assets");

  m_clips.gameBGM = GameMusic();
  m_clips.complete = CompleteChime();
  m_clips.selectButton = engine::AudioClip::Tone("SelectButton", 1046.5f, 0.09f, 0.2f, {0.002f, 0.07f});
  m_clips.cameraRotate = engine::AudioClip::Sweep("CameraRotate", 480.f, 760.f, 0.12f, 0.12f, {0.01f, 0.08f});
  m_clips.cantRotate = RefusalBuzz();

  auto& lib = e.Get<engine::TextureLibrary>();
  // The control sprites are the game's icons (content/icons.h).
  const IconSprites& icons = Icons::Of(e);
  m_sprites.arrowUp = icons.arrowUp;
  m_sprites.arrowRight = icons.arrowRight;
  m_sprites.arrowDown = icons.arrowDown;
  m_sprites.arrowLeft = icons.arrowLeft;
  m_sprites.reset = icons.reset;
  m_sprites.disc = lib.Find("Disc");

  m_confetti.square = paint::Coverage(lib, "ConfettiSquare", 32, 32,
                                      [](float x, float y) { return std::abs(x) < 0.8f && std::abs(y) < 0.8f; });
  m_confetti.heart = paint::Coverage(lib, "ConfettiHeart", 32, 32, [](float x, float y) {
    const float X = x * 1.25f, Y = y * 1.25f + 0.15f;
    const float a = X * X + Y * Y - 1.f;
    return a * a * a - X * X * Y * Y * Y <= 0.f;
  });
  m_confetti.star = paint::Coverage(lib, "ConfettiStar", 32, 32, [](float x, float y) {
    static const std::vector<Vector2> star = paint::StarPoints(0.98f, 0.42f);
    return paint::InPolygon(star, x, y);
  });
  m_confetti.lightning = paint::Coverage(lib, "ConfettiLightning", 32, 32, [](float x, float y) {
    static const std::vector<Vector2> bolt{{0.05f, 1.f},  {0.6f, 1.f},     {0.2f, 0.2f},   {0.65f, 0.2f},
                                           {-0.3f, -1.f}, {-0.02f, -0.1f}, {-0.45f, -0.1f}};
    return paint::InPolygon(bolt, x, y);
  });

  m_confetti.material = std::make_shared<engine::Material>(Shaders::Particle());
  m_confetti.material->SetName("Confetti");
  m_confetti.material->SetTexture("_ShapeTexture", m_confetti.square);

  // A shower from below the view: a burst, then a second of steady
  // emission, thrown up past the top of the screen to flutter back down.
  engine::GameObject* tpl = e.CreateTemplate("ConfettiEmitter");
  auto* ps = tpl->AddComponent<engine::ParticleSystem>();
  engine::ParticleSystem::Settings& s = ps->settings();
  s.duration = 1.2f;
  s.looping = false;
  s.playOnAwake = true;
  s.startLifetime = 4.5f;
  s.startSpeed = 17.f;
  s.startSize = 0.32f;
  s.startColor = engine::Color(1.f, 0.92f, 0.6f, 1.f);
  s.gravity = 7.f;
  // Two emitters of these fill the screen: pieces are what the frame pays
  // for on a software rasteriser, so the shower is thick but not crowded
  // and its pieces small.
  s.maxParticles = 140;
  s.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  s.rateOverTime = 60.f;
  s.burstCount = 50;
  s.shape = engine::ParticleSystem::Shape::Cone;
  s.shapeAngle = 18.f;
  s.shapeRadius = 0.6f;
  s.randomSeed = 7u;
  ps->SetSharedMaterial(m_confetti.material);
  m_confetti.particleTemplate = tpl;
}

}  // namespace content
