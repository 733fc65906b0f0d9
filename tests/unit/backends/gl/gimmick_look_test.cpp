// The game's object templates drawn for real: what a player must tell apart
// at a glance (lit from dark targets, a launcher's front from its back, a
// mirror's face from its back, a fixed mirror from a carried one) differs
// in the rendered pixels, not only in material values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/templates.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/reflector.h"
#include "game/play/object_creator.h"
#include "gl_fixture.h"

namespace {

using engine::Vector3;
using gl_test::Rgb;
using Veltrane::LaserTypes;

constexpr int kWidth = 200;
constexpr int kHeight = 120;

int Brightness(const Rgb& p) { return std::max({p.r, p.g, p.b}); }

class GimmickLook : public gl_test::OffscreenGlTest {
 protected:
  GimmickLook() : OffscreenGlTest(kWidth, kHeight) {}

  engine::GameObject* Place(Veltrane::OBJECT_KIND kind, const Vector3& at, const Vector3& euler = Vector3(0.f)) {
    auto& assets = content::GameAssets::Of(w.engine);
    return Veltrane::ObjectCreator::CreateObject(assets.ObjectTemplate(kind), at, engine::Math::Euler(euler),
                                                 Vector3(1.f));
  }
  // Screen column of a point on the x axis at the origin's depth: the
  // camera looks along +z from five units away.
  int Column(float x) const {
    const engine::Vector4 clip = camera->projectionMatrix() * camera->viewMatrix() * engine::Vector4(x, 0, 0, 1);
    return static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(kWidth));
  }
};

TEST_F(GimmickLook, ALitTargetGlowsInItsBeamsColourWithAHaloAndADarkOneStaysDark) {
  w.engine.Get<engine::RenderSettings>().glowIntensity = 1.f;
  struct Case {
    LaserTypes::LASER_TYPE type;
    int channel;  // 0 red, 1 green, 2 blue: the one that must lead
  };
  for (const Case& c : {Case{LaserTypes::RED, 0}, Case{LaserTypes::GREEN, 1}, Case{LaserTypes::BLUE, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* dark = Place(Veltrane::FOCUS, {-1.5f, 0, 0});
    auto* lit = Place(Veltrane::FOCUS, {1.5f, 0, 0});
    auto* launcherObject = Place(Veltrane::LASER_LAUNCHER, {0, 3, 0});
    auto* launcher = launcherObject->GetComponent<Veltrane::LaserLauncher>();
    auto param = std::make_shared<Veltrane::ObjectParam>();
    param->int1 = c.type;
    launcher->Setup(nullptr, param);
    auto* litFocus = lit->GetComponent<Veltrane::Focus>();
    dark->GetComponent<Veltrane::Focus>()->Setup(nullptr, nullptr);
    litFocus->Setup(nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
      litFocus->OnHitLaser(launcher);
      w.Step();
    }
    ASSERT_EQ(litFocus->ShownLaserLauncher(), launcher);
    Draw();

    const int mid = kHeight / 2;
    const Rgb darkBody = At(Column(-1.5f), mid);
    const Rgb litBody = At(Column(1.5f), mid);
    const int litChannels[] = {litBody.r, litBody.g, litBody.b};
    EXPECT_LT(Brightness(darkBody), 60) << darkBody.r << " " << darkBody.g << " " << darkBody.b;
    EXPECT_GT(litChannels[c.channel], 170) << litBody.r << " " << litBody.g << " " << litBody.b;
    for (int other = 0; other < 3; ++other) {
      if (other != c.channel) {
        EXPECT_LT(litChannels[other], litChannels[c.channel] - 60) << other;
      }
    }
    // The halo reaches past the body's edge; the dark target has none.
    const int beside = Column(1.5f) + (Column(1.5f) - Column(0.85f));
    const int darkBeside = Column(-1.5f) - (Column(1.5f) - Column(0.85f));
    const Rgb halo = At(beside, mid);
    const int haloChannels[] = {halo.r, halo.g, halo.b};
    const int background[] = {26, 51, 77};
    EXPECT_GT(haloChannels[c.channel], background[c.channel] + 25) << halo.r << " " << halo.g << " " << halo.b;
    EXPECT_TRUE(IsBackground(At(darkBeside, mid)));

    // The halo is one sprite for as long as the target is lit, in the glow's
    // colour as it pulses.
    const engine::ParticleSystem* haloSprites = litFocus->HaloParticle();
    ASSERT_NE(haloSprites, nullptr);
    const engine::Vector4 before = litFocus->EmissiveColor().ToVector();
    for (int i = 0; i < 90; ++i) {
      litFocus->OnHitLaser(launcher);
      w.Step();
    }
    ASSERT_EQ(haloSprites->particleCount(), 1);
    const engine::Vector4 now = litFocus->EmissiveColor().ToVector();
    EXPECT_GT(std::abs(now[c.channel] - before[c.channel]), 0.05f) << "the glow pulses";
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(haloSprites->particles()[0].color.ToVector()[k], now[k]) << k;

    for (auto* go : {dark, lit, launcherObject}) w.engine.Destroy(go);
    w.Step();
  }
}

TEST_F(GimmickLook, ALaunchersFaceShowsWhereItsBeamLeaves) {
  // Seen from the front (its forward axis towards the camera) the centre of
  // the face is the dark barrel inside the muzzle; from behind it is the
  // glowing body like the rest.
  Rgb centre[2];
  const float yaws[] = {180.f, 0.f};
  for (int i = 0; i < 2; ++i) {
    auto* go = Place(Veltrane::LASER_LAUNCHER, {0, 0, 0}, {0, yaws[i], 0});
    auto param = std::make_shared<Veltrane::ObjectParam>();
    param->int1 = LaserTypes::RED;
    go->GetComponent<Veltrane::LaserLauncher>()->Setup(nullptr, param);
    w.Step(3);
    Draw();
    centre[i] = At(kWidth / 2, kHeight / 2);
    const Rgb body = At(Column(0.38f), kHeight / 2);
    EXPECT_GT(body.r, 120) << "the body glows red on either side";
    w.engine.Destroy(go);
    w.Step();
  }
  EXPECT_LT(centre[0].r, 70) << "front: the barrel";
  EXPECT_GT(centre[1].r, 120) << "back: the body";
}

TEST_F(GimmickLook, AMirrorsFaceIsBrightItsBackDarkAndACarriedOneIsFramedApart) {
  // Facing the camera (-z) the front shows; turned round, the back.
  Rgb face[2];
  Rgb frame[2];
  const float yaws[] = {180.f, 0.f};
  for (int i = 0; i < 2; ++i) {
    auto* go = Place(Veltrane::REFLECTOR, {0, 0, 0}, {0, yaws[i], 0});
    auto* mirror = go->GetComponent<Veltrane::Reflector>();
    // The second is carried: a carrier claims it before its set-up, as
    // carriers do with the children they make.
    engine::GameObject* carrier = nullptr;
    if (i == 1) {
      carrier = Place(Veltrane::BLOCK, {0, 5, 0});
      mirror->SetParentObject(carrier->GetComponent<Veltrane::Block>());
    }
    mirror->Setup(nullptr, nullptr);
    ASSERT_NE(mirror->FixedMark(), nullptr);
    ASSERT_NE(mirror->CarriedMark(), nullptr);
    EXPECT_EQ(mirror->FixedMark()->activeSelf(), i == 0);
    EXPECT_EQ(mirror->CarriedMark()->activeSelf(), i == 1);
    w.Step();
    Draw();
    // Between the two glint stripes, and on the frame's left bar.
    face[i] = At(kWidth / 2 + (i == 0 ? 1 : -1) * (Column(0.3f) - kWidth / 2), kHeight / 2);
    frame[i] = At(Column(i == 0 ? 0.47f : -0.47f), kHeight / 2);
    w.engine.Destroy(go);
    if (carrier) w.engine.Destroy(carrier);
    w.Step();
  }
  EXPECT_GT(Brightness(face[0]), 170) << "front";
  EXPECT_LT(Brightness(face[1]), 60) << "back";
  // The carried mirror's frame glows in the carriers' blue; the fixed one
  // is a plain, warmer grey.
  EXPECT_GT(frame[1].b, frame[1].r + 30) << frame[1].r << " " << frame[1].g << " " << frame[1].b;
  EXPECT_GE(frame[0].r, frame[0].b) << frame[0].r << " " << frame[0].g << " " << frame[0].b;
}

}  // namespace
