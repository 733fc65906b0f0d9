// Frames drawn for real through an offscreen OpenGL context, checked pixel
// by pixel. Skipped, saying why, where no GL 3.3 context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "gl_fixture.h"
#include "support/alloc_counter.h"

namespace {

using engine::Color;
using engine::Vector3;

// The frame is 90 by 160 pixels, so the middle pixel is (45, 80). Rows count down from the top:
// row 1 is near the top edge and row 158 near the bottom. The fixed pixel offsets in the tests
// below depend on this size, so changing it means working them out again.
constexpr int kWidth = 90;
constexpr int kHeight = 160;

using gl_test::Rgb;

// Builds a material with the same set of properties for whatever shader is named: no emission, a
// tiling of one, no scrolling, not reversed. A test then overrides just the ones it studies. The
// colour's name is a parameter because the shaders differ in it: _BaseColor, _Color or _Tint.
std::shared_ptr<engine::Material> Make(const char* shader, const char* colorProperty, const Color& c) {
  auto m = std::make_shared<engine::Material>(engine::ShaderDescription(shader)
                                                  .AddColor(colorProperty, c)
                                                  .AddColor("_EmissiveColor", Color::Black())
                                                  .AddVector("_Tiling", {1, 1, 0, 0})
                                                  .AddVector("_ScrollSpeed", {0, 0, 0, 0})
                                                  .AddFloat("_IsReverse", 0.f)
                                                  .AddTexture("_ShapeTexture"));
  // The colour is both the declared default and the set value, so the two agree from the start.
  m->SetColor(colorProperty, c);
  return m;
}

class GlRender : public gl_test::OffscreenGlTest {
 protected:
  GlRender() : OffscreenGlTest(kWidth, kHeight) {}

  Rgb Middle() const { return At(kWidth / 2, kHeight / 2); }

  // The mesh name doubles as the object's name. The material is shared, not built here, so a test
  // that keeps its pointer can change it between two frames, as the emissive test does. With no
  // position given the body stands at the origin, where the middle pixel looks.
  engine::GameObject* Body(const char* mesh, const std::shared_ptr<engine::Material>& material,
                           const Vector3& at = {0, 0, 0}) {
    auto* go = w.engine.CreateGameObject(mesh);
    go->transform().SetPosition(at);
    go->AddComponent<engine::MeshRenderer>(mesh, material);
    return go;
  }
};

TEST_F(GlRender, RedLitCubeInFrontOfTheCamera) {
  Body("cube", Make("Lit", "_BaseColor", {1, 0, 0, 1}));
  Draw();
  const Rgb mid = Middle();
  EXPECT_GT(mid.r, 100);
  // Shading scales the colour, so the test compares channels instead of asking for an exact red:
  // with red at 120, green and blue must stay below 40.
  EXPECT_LT(mid.g, mid.r / 3);
  EXPECT_LT(mid.b, mid.r / 3);
  // A unit cube 5 away covers about a sixth of the height; far from it is background.
  for (const auto& [x, y] : {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth / 2, 20}, {5, kHeight / 2}})
    EXPECT_TRUE(IsBackground(At(x, y))) << x << "," << y << " = " << At(x, y).r << " " << At(x, y).g << " "
                                        << At(x, y).b;
}

TEST_F(GlRender, ColourPropertiesAndFallbacks) {
  struct Case {
    const char* shader;
    const char* property;
    Color color;
    int channel;  // which channel must lead
  };
  // The same lit look must be reached through either colour name and through a shader name nobody
  // registered. Each case uses a different leading channel, so a colour left over from the case
  // before would fail.
  const Case cases[] = {
      {"Lit", "_Color", {0, 1, 0, 1}, 1},
      {"Lit", "_BaseColor", {0, 0, 1, 1}, 2},
      {"NoSuchShader", "_Color", {1, 0, 0, 1}, 0},  // drawn as Lit
  };
  for (const Case& c : cases) {
    auto* go = Body("sphere", Make(c.shader, c.property, c.color));
    Draw();
    const Rgb p = Middle();
    const int v[] = {p.r, p.g, p.b};
    for (int k = 0; k < 3; ++k) {
      if (k == c.channel) continue;
      EXPECT_GT(v[c.channel], v[k] + 60) << c.shader << " " << c.property << " channel " << k;
    }
    // The next sphere takes the same place, so this one is destroyed and the world stepped before
    // it is made. Otherwise the middle pixel could show the wrong case.
    w.engine.Destroy(go);
    w.Step();
  }
}

TEST_F(GlRender, EmissiveColourBrightensTheBody) {
  auto material = Make("Lit", "_BaseColor", {0.2f, 0.2f, 0.2f, 1});
  Body("cube", material);
  Draw();
  const Rgb dull = Middle();
  // The material has already been drawn once, so this also checks that a later change reaches the
  // next frame. An emission of 0.8 is about 204 of 255, which leaves room for the rise of 150
  // asked of green, while red, with no emission, must hold still.
  material->SetColor("_EmissiveColor", {0, 0.8f, 0, 1});
  Draw();
  const Rgb lit = Middle();
  EXPECT_GT(lit.g, dull.g + 150);
  EXPECT_NEAR(lit.r, dull.r, 3);
}

TEST_F(GlRender, OneSidedQuadShowsOnlyItsFront) {
  // The quad faces -z, toward the camera: seen.
  auto* quad = Body("quad", Make("Lit", "_BaseColor", {1, 1, 1, 1}));
  // Three units wide, the quad covers the middle pixel with a wide margin, so turning it cannot
  // miss the pixel by a rounding error.
  quad->transform().SetLocalScale({3, 3, 3});
  Draw();
  EXPECT_FALSE(IsBackground(Middle()));
  // Turned away it is culled.
  quad->transform().SetEulerAngles({0, 180, 0});
  Draw();
  EXPECT_TRUE(IsBackground(Middle()));
}

TEST_F(GlRender, NearerBodyHidesFartherAndBlendedBodiesMix) {
  // Smaller z is nearer the camera: the red cube at 2 stands behind the blue one at -1.
  Body("cube", Make("Lit", "_BaseColor", {1, 0, 0, 1}), {0, 0, 2});
  auto* front = Body("cube", Make("Lit", "_BaseColor", {0, 0, 1, 1}), {0, 0, -1});
  Draw();
  Rgb p = Middle();
  EXPECT_GT(p.b, p.r + 60) << "the blue cube is in front";
  // Only the alpha changes, so red appearing in the middle can come from nothing but blending over
  // the farther cube.
  front->GetComponent<engine::MeshRenderer>()->material()->SetColor("_BaseColor", {0, 0, 1, 0.5f});
  Draw();
  p = Middle();
  EXPECT_GT(p.r, 40) << "the red cube shows through";
  EXPECT_GT(p.b, 40);
}

TEST_F(GlRender, SkyGradientTakesItsTint) {
  auto& settings = w.engine.Get<engine::RenderSettings>();
  settings.skybox = Make("Sky", "_Tint", {0, 1, 0, 1});
  // With its rotation cleared the camera looks level, so the top rows see above the horizon and
  // the bottom rows below it.
  camera->transform().SetEulerAngles({0, 0, 0});
  Draw();
  const Rgb top = At(kWidth / 2, 1), bottom = At(kWidth / 2, kHeight - 2);
  EXPECT_FALSE(IsBackground(top));
  EXPECT_GT(top.g, top.r + 60);
  EXPECT_GT(top.g, bottom.g + 10) << "brighter toward the zenith";
  settings.skybox = nullptr;
  Draw();
  EXPECT_TRUE(IsBackground(At(kWidth / 2, 1))) << "no sky: the camera's background";
}

TEST_F(GlRender, BeamIsAnAdditiveRibbonWithABrightCore) {
  auto* go = w.engine.CreateGameObject("beam");
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->SetUseWorldSpace(true);
  line->SetPosition(0, {-3, 0, 0});
  line->SetPosition(1, {3, 0, 0});
  // At about 28 pixels a unit the width of 0.1 is some 3 pixels. The sample 3 pixels above the
  // middle is therefore already off the core, and the one 30 above is clear of the halo.
  line->SetWidth(0.1f, 0.1f);
  line->SetSharedMaterial(Make("Beam", "_Color", {1, 0, 0, 1}));
  line->sharedMaterial()->SetColor("_EmissiveColor", {1, 1, 1, 1});
  Draw();
  const Rgb core = Middle();
  EXPECT_GT(core.r, 240);
  EXPECT_GT(core.g, 150) << "the core burns toward white";
  // Additive: a little above the core the halo adds red to the background.
  const Rgb halo = At(kWidth / 2, kHeight / 2 - 3);
  EXPECT_GT(halo.r, 26 + 20);
  EXPECT_TRUE(IsBackground(At(kWidth / 2, kHeight / 2 - 30)));
}

// A wire is backdrop: a body behind it still covers it, while a plain line
// in the same place is drawn over the body. Away from the body both show.
TEST_F(GlRender, WiresDrawBehindEveryBodyEvenWhenNearer) {
  Body("cube", Make("Lit", "_BaseColor", {1, 0, 0, 1}));
  const Color green{0, 1, 0, 1};
  Rgb overBody[2], overBackground[2];
  // The index ties each shader to its samples: 0 is the wire, 1 the plain line.
  const char* shaders[] = {"Wire", "Flat"};
  for (int i = 0; i < 2; ++i) {
    auto* go = w.engine.CreateGameObject("line");
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    // Two units nearer the camera than the cube's front face.
    line->SetPosition(0, {-4, 0, -2.5f});
    line->SetPosition(1, {4, 0, -2.5f});
    line->SetWidth(0.3f, 0.3f);
    line->SetSharedMaterial(Make(shaders[i], "_Color", green));
    Draw();
    overBody[i] = Middle();
    // Column 4 is well left of the cube, which covers only the middle of the row, while the line
    // runs past both edges of the frame.
    overBackground[i] = At(4, kHeight / 2);
    // One line at a time: a wire still present would blur what the plain line shows.
    w.engine.Destroy(go);
    w.Step();
  }
  EXPECT_GT(overBody[0].r, 100) << "the cube hides the wire";
  EXPECT_LT(overBody[0].g, 30);
  EXPECT_GT(overBody[1].g, 150) << "a plain line covers the cube";
  for (const Rgb& p : overBackground) EXPECT_GT(p.g, 150) << "both show over the background";
}

TEST_F(GlRender, TrackStripesScrollAndReverse) {
  auto* line = w.engine.CreateGameObject("track")->AddComponent<engine::LineRenderer>();
  line->SetUseWorldSpace(true);
  line->SetPosition(0, {-2, 0, 0});
  line->SetPosition(1, {2, 0, 0});
  line->SetWidth(0.5f, 0.5f);
  auto material = Make("Track", "_Color", {1, 1, 1, 1});
  material->SetVector("_Tiling", {4, 1, 0, 0});
  material->SetVector("_ScrollSpeed", {0.25f, 0, 0, 0});  // one stripe a second
  line->SetSharedMaterial(material);
  // Sets the clock outright instead of stepping the world, so each row belongs to an exact time.
  // The stripes are white, so one channel is enough.
  const auto row = [&](double time, bool reverse) {
    material->SetFloat("_IsReverse", reverse ? 1.f : 0.f);
    w.engine.clock().time = time;
    Draw();
    std::vector<int> r;
    for (int x = 0; x < kWidth; ++x) r.push_back(At(x, kHeight / 2).g);
    return r;
  };
  // The largest difference between two rows of pixels.
  const auto apart = [](const std::vector<int>& a, const std::vector<int>& b) {
    int most = 0;
    // Both rows hold kWidth values, so a's length is valid for b too. The maximum is used because
    // a shift shows most at the stripes' edges and an average would dilute it.
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
  };
  // At one stripe a second this row has a phase of 0.25. Time 0.5 gives 0.5 and reversed 0.25
  // gives -0.25, both different; reversed 0.75 gives -0.75 and time 1.25 gives 1.25, both the same
  // phase as 0.25.
  const auto still = row(0.25, false);
  EXPECT_GT(apart(still, row(0.5, false)), 60) << "the stripes move with time";
  EXPECT_GT(apart(still, row(0.25, true)), 60) << "reversed, they move the other way";
  EXPECT_LE(apart(still, row(0.75, true)), 3) << "a quarter stripe forward is three quarters back";
  EXPECT_LE(apart(still, row(1.25, false)), 3) << "and the pattern repeats each stripe";
}

TEST_F(GlRender, ParticlesGlowAndShapesUseTheirTexture) {
  auto* ps = w.engine.CreateGameObject("sparks")->AddComponent<engine::ParticleSystem>();
  ps->settings().shape = engine::ParticleSystem::Shape::Point;
  ps->settings().startSpeed = 0.f;
  ps->settings().startSize = 1.5f;
  ps->settings().startColor = {0, 1, 1, 1};
  ps->SetSharedMaterial(Make("Particle", "_Color", {1, 1, 1, 1}));
  // Stopping the emitter and emitting by hand leaves exactly one particle, and with no start speed
  // it stays in the middle.
  ps->Stop();
  ps->Emit(1);
  Draw();
  const Rgb dot = Middle();
  // 51 and 77 are the background's green and blue, so the dot must add at least 100 to each.
  EXPECT_GT(dot.g, 51 + 100);
  EXPECT_GT(dot.b, 77 + 100);
  // The size of 1.5 is about 42 pixels, 21 to each side. A point 15 across and 15 down lies inside
  // that square but about 21.2 from the centre, just outside the circle.
  EXPECT_TRUE(IsBackground(At(kWidth / 2 + 15, kHeight / 2 + 15))) << "a round dot, not its square";

  // A sprite with its own colours and a clear half.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool opaque = y < 4;  // top rows: solid magenta
      rgba.insert(rgba.end(), {255, 0, 255, static_cast<uint8_t>(opaque ? 255 : 0)});
    }
  auto& textures = w.engine.Get<engine::TextureLibrary>();
  ps->sharedMaterial()->SetTexture("_ShapeTexture", textures.Add("half", 8, 8, rgba));
  ps->settings().startColor = Color::White();
  // Removes the cyan dot, so the particle emitted next, with the new colour and texture, is alone.
  ps->Clear();
  ps->Emit(1);
  Draw();
  // Shaped pieces spin with their seed; somewhere near the middle the
  // magenta shows and the cyan of the dot is gone.
  int magenta = 0;
  // The window is 21 by 21, or 441 pixels. The spin decides which of them the opaque half covers,
  // so only a modest count is asked for.
  for (int y = kHeight / 2 - 10; y <= kHeight / 2 + 10; ++y)
    for (int x = kWidth / 2 - 10; x <= kWidth / 2 + 10; ++x) {
      const Rgb p = At(x, y);
      if (p.r > 200 && p.b > 200 && p.g < 80) ++magenta;
    }
  EXPECT_GT(magenta, 20);
}

TEST_F(GlRender, GlowSpillsLightAroundBeamsAndEmissiveBodies) {
  auto* line = w.engine.CreateGameObject("beam")->AddComponent<engine::LineRenderer>();
  line->SetUseWorldSpace(true);
  line->SetPosition(0, {-3, 1, 0});
  line->SetPosition(1, {3, 1, 0});
  line->SetWidth(0.1f, 0.1f);
  line->SetSharedMaterial(Make("Beam", "_Color", {1, 0.5f, 0, 1}));
  line->sharedMaterial()->SetColor("_EmissiveColor", {1, 1, 1, 1});
  auto material = Make("Glow", "_BaseColor", {0.2f, 0.2f, 0.2f, 1});
  material->SetColor("_EmissiveColor", {0, 1, 0, 1});
  auto* cube = Body("cube", material, {0, -1, 0});

  // A unit is about 28 pixels here: beneath the beam by twice its width,
  // and just beside the cube.
  const int beamRow = kHeight / 2 - 28;
  // Both samplers read the latest frame, so the values without glow must be stored before the next
  // Draw.
  const auto nearBeam = [&] { return At(kWidth / 2, beamRow + 6); };
  const auto besideCube = [&] { return At(kWidth / 2 + 20, kHeight / 2 + 28); };
  Draw();
  const Rgb beamOff = nearBeam(), cubeOff = besideCube();

  EXPECT_TRUE(IsBackground(cubeOff));
  w.engine.Get<engine::RenderSettings>().glowIntensity = 1.f;
  Draw();
  EXPECT_GT(nearBeam().r, beamOff.r + 10);
  EXPECT_GT(besideCube().g, cubeOff.g + 15);
  EXPECT_NEAR(besideCube().r, cubeOff.r, 3) << "the halo has the emissive colour";

  // A plain lit body's glow stays on its surface: no halo beside it.
  auto plain = Make("Lit", "_BaseColor", {0.2f, 0.2f, 0.2f, 1});
  plain->SetColor("_EmissiveColor", {0, 1, 0, 1});
  // Glow stays on and the colours are equal, so the shader is the only thing that differs from the
  // frame before.
  cube->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(plain);
  Draw();
  EXPECT_NEAR(besideCube().g, cubeOff.g, 3);
}

TEST_F(GlRender, DrawingFramesAllocatesNothing) {
  // A grid of five by four; number 12 lands at x 0, y 0 and fills the middle pixel checked at the
  // end. Each cube has its own material object, yet all must share one draw.
  for (int i = 0; i < 20; ++i)
    Body("cube", Make("Lit", "_BaseColor", {1, 1, 1, 1}), {float(i % 5) - 2, float(i / 5) - 2, 3});
  auto* line = w.engine.CreateGameObject("beam")->AddComponent<engine::LineRenderer>();
  line->SetSharedMaterial(Make("Beam", "_Color", {1, 0, 0, 1}));
  line->SetPosition(1, {1, 1, 1});
  auto* ps = w.engine.CreateGameObject("sparks")->AddComponent<engine::ParticleSystem>();
  ps->settings().maxParticles = 50;
  // At 100 a second, each living 0.3 seconds, about 30 particles are alive at once, below the
  // limit of 50.
  ps->settings().rateOverTime = 100.f;
  ps->settings().startLifetime = 0.3f;
  w.engine.Get<engine::RenderSettings>().glowIntensity = 1.f;
  // Warm-up: buffers that grow on first use reach their size here, before counting starts.
  for (int i = 0; i < 30; ++i) {
    w.Step();
    Draw();
  }
  testing_support::AllocationCount count;
  for (int i = 0; i < 30; ++i) {
    w.Step();
    // Collecting and rendering are called directly, which keeps the pixel read-back out of the
    // count; it comes after Stop.
    list.Collect(w.engine);
    renderer.Render(list, w.engine.Get<engine::MeshLibrary>(), w.engine.Get<engine::TextureLibrary>(),
                    target.framebuffer(), kWidth, kHeight);
  }
  EXPECT_EQ(count.Stop(), 0);
  // And the frames were drawn: the middle cube, the beam and the sparks.
  ASSERT_TRUE(engine::gl::ReadPixels(target.framebuffer(), kWidth, kHeight, pixels));
  EXPECT_FALSE(IsBackground(Middle()));
  EXPECT_EQ(renderer.drawCalls(), 3) << "the cubes in one instanced draw, then the line, then the sparks";
}

}  // namespace
