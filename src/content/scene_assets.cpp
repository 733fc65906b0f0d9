#include "content/scene_assets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/icons.h"
#include "content/shaders.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_library.h"

namespace content {

namespace {

using engine::Vector2;

// --- sprites -----------------------------------------------------------------

// White pixels whose alpha is the share of 4 x 4 samples inside the shape;
// the shape is asked in [-1, 1] on both axes, y up.
engine::TextureHandle Paint(engine::TextureLibrary& lib, const std::string& name, int size,
                            const std::function<bool(float, float)>& inside) {
  constexpr int kSub = 4;
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      int hits = 0;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) {
          const float x = (static_cast<float>(col) + (static_cast<float>(i) + 0.5f) / kSub) / static_cast<float>(size);
          const float y = (static_cast<float>(row) + (static_cast<float>(j) + 0.5f) / kSub) / static_cast<float>(size);
          hits += inside(x * 2.f - 1.f, 1.f - y * 2.f) ? 1 : 0;
        }
      uint8_t* p = &px[static_cast<size_t>((row * size + col) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(255 * hits / (kSub * kSub));
    }
  }
  return lib.Add(name, size, size, std::move(px));
}

// Even-odd rule.
bool InPolygon(const std::vector<Vector2>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 &a = poly[i], &b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<Vector2> Star(float outer, float inner) {
  std::vector<Vector2> p;
  for (int k = 0; k < 10; ++k) {
    const float r = k % 2 ? inner : outer;
    const float a = (90.f + 36.f * static_cast<float>(k)) * engine::Math::kDeg2Rad;
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}

// --- clips -------------------------------------------------------------------

constexpr int kRate = engine::AudioClip::kDefaultSampleRate;

// A soft plucked note added into `buf`; a tail that runs past the end wraps
// to the start, so a looped clip has no seam.
void AddNote(std::vector<float>& buf, float start, float seconds, float freq, float amp) {
  const int first = static_cast<int>(start * kRate);
  const int n = static_cast<int>(seconds * kRate);
  const float twoPi = 2.f * engine::Math::kPi;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float attack = std::min(1.f, t / 0.008f);
    const float release = std::min(1.f, static_cast<float>(n - i) / (0.02f * kRate));
    const float env = attack * release * std::exp(-3.5f * t / seconds);
    const float v = std::sin(twoPi * freq * t) + 0.25f * std::sin(2.f * twoPi * freq * t);
    buf[static_cast<size_t>((first + i) % static_cast<int>(buf.size()))] += amp * env * v;
  }
}

std::shared_ptr<engine::AudioClip> Clip(const char* name, std::vector<float> samples) {
  return engine::AudioClip::Create(name, std::move(samples), 1, kRate);
}

// Eight seconds of arpeggios over A minor, F, C and G, with a bass note
// under each chord; made to loop.
std::shared_ptr<engine::AudioClip> GameMusic() {
  const std::array<std::array<float, 4>, 4> chords{{{220.f, 261.63f, 329.63f, 440.f},
                                                    {174.61f, 220.f, 261.63f, 349.23f},
                                                    {261.63f, 329.63f, 392.f, 523.25f},
                                                    {196.f, 246.94f, 293.66f, 392.f}}};
  const std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 2, 3};
  std::vector<float> buf(static_cast<size_t>(8 * kRate), 0.f);
  for (size_t c = 0; c < chords.size(); ++c) {
    const float bar = 2.f * static_cast<float>(c);
    AddNote(buf, bar, 2.f, chords[c][0] * 0.5f, 0.07f);
    for (size_t k = 0; k < pattern.size(); ++k)
      AddNote(buf, bar + 0.25f * static_cast<float>(k), 0.6f, chords[c][static_cast<size_t>(pattern[k])], 0.05f);
  }
  return Clip("GameBGM", std::move(buf));
}

// A quick rising C major arpeggio that rings out.
std::shared_ptr<engine::AudioClip> CompleteChime() {
  std::vector<float> buf(static_cast<size_t>(1.6f * kRate), 0.f);
  const std::array<float, 4> notes{523.25f, 659.25f, 783.99f, 1046.5f};
  for (size_t i = 0; i < notes.size(); ++i)
    AddNote(buf, 0.09f * static_cast<float>(i), i + 1 == notes.size() ? 1.3f : 0.5f, notes[i], 0.12f);
  return Clip("Complete", std::move(buf));
}

std::shared_ptr<engine::AudioClip> RefusalBuzz() {
  std::vector<float> buf(static_cast<size_t>(0.26f * kRate), 0.f);
  AddNote(buf, 0.f, 0.1f, 150.f, 0.2f);
  AddNote(buf, 0.13f, 0.1f, 150.f, 0.2f);
  return Clip("CantRotate", std::move(buf));
}

}  // namespace

SceneAssets& SceneAssets::Of(engine::Engine& engine) {
  SceneAssets& a = engine.Get<SceneAssets>();
  if (!a.m_built) a.Build(engine);
  return a;
}

void SceneAssets::Build(engine::Engine& e) {
  m_built = true;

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

  m_confetti.square =
      Paint(lib, "ConfettiSquare", 32, [](float x, float y) { return std::abs(x) < 0.8f && std::abs(y) < 0.8f; });
  m_confetti.heart = Paint(lib, "ConfettiHeart", 32, [](float x, float y) {
    const float X = x * 1.25f, Y = y * 1.25f + 0.15f;
    const float a = X * X + Y * Y - 1.f;
    return a * a * a - X * X * Y * Y * Y <= 0.f;
  });
  m_confetti.star = Paint(lib, "ConfettiStar", 32, [](float x, float y) {
    static const std::vector<Vector2> star = Star(0.98f, 0.42f);
    return InPolygon(star, x, y);
  });
  m_confetti.lightning = Paint(lib, "ConfettiLightning", 32, [](float x, float y) {
    static const std::vector<Vector2> bolt{{0.05f, 1.f},  {0.6f, 1.f},     {0.2f, 0.2f},   {0.65f, 0.2f},
                                           {-0.3f, -1.f}, {-0.02f, -0.1f}, {-0.45f, -0.1f}};
    return InPolygon(bolt, x, y);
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
  s.startSize = 0.45f;
  s.startColor = engine::Color(1.f, 0.92f, 0.6f, 1.f);
  s.gravity = 7.f;
  s.maxParticles = 220;
  s.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  s.rateOverTime = 90.f;
  s.burstCount = 80;
  s.shape = engine::ParticleSystem::Shape::Cone;
  s.shapeAngle = 18.f;
  s.shapeRadius = 0.6f;
  s.randomSeed = 7u;
  ps->SetSharedMaterial(m_confetti.material);
  m_confetti.particleTemplate = tpl;
}

}  // namespace content
