// Shared by the tests that draw frames for real and check their pixels: one
// offscreen context per suite (OpenGL 3.3 core, or OpenGL ES 3.0 when
// GLINTMAZE_TEST_GL=es3, as a phone or a browser has), and per test a fresh headless
// world with a main camera five units in front of the origin over a flat
// background, the GL renderer started and a render target. A test is
// skipped, saying why, where no context can be made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/offscreen_gl.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_library.h"
#include "support/world.h"

namespace gl_test {

struct Rgb {
  int r, g, b;
};

class OffscreenGlTest : public ::testing::Test {
 protected:
  static constexpr engine::Color kBackground{26 / 255.f, 51 / 255.f, 77 / 255.f, 1.f};

  // The frame size the screen and the target start at.
  OffscreenGlTest(int width, int height) : m_width(width), m_height(height) {}

  // The kind of context the run asks for.
  static engine::gl::OffscreenContext::Api RequestedApi() {
    const char* api = std::getenv("GLINTMAZE_TEST_GL");
    return api && std::string(api) == "es3" ? engine::gl::OffscreenContext::Api::Es3
                                            : engine::gl::OffscreenContext::Api::DesktopCore;
  }

  static void SetUpTestSuite() {
    s_context = new engine::gl::OffscreenContext;
    if (!s_context->Create(s_why, RequestedApi())) {
      delete s_context;
      s_context = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete s_context;
    s_context = nullptr;
  }

  void SetUp() override {
    if (!s_context) GTEST_SKIP() << "No offscreen OpenGL context (" << s_why << "); nothing drawn";
    ASSERT_TRUE(s_context->MakeCurrent());
    ASSERT_TRUE(renderer.Init());
    ASSERT_NO_FATAL_FAILURE(SetSize(m_width, m_height));
    auto* cam = w.engine.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -5});
    camera = cam->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(kBackground);
    // No glow unless a test asks: it would blur the edges being checked.
    w.engine.Get<engine::RenderSettings>().glowIntensity = 0.f;
    BuildScene();
  }
  void TearDown() override {
    if (!s_context) return;
    target.Release();
    renderer.Shutdown();
  }
  // What a suite puts in every test's world, after the camera.
  virtual void BuildScene() {}

  // The screen and the target at width x height from now on.
  void SetSize(int width, int height) {
    w.engine.screen().width = width;
    w.engine.screen().height = height;
    ASSERT_TRUE(target.Resize(width, height));
    m_width = width;
    m_height = height;
  }
  // Draws what the world shows now into the target and reads it back into
  // `pixels`, the top row first.
  void Draw() {
    list.Collect(w.engine);
    renderer.Render(list, w.engine.Get<engine::MeshLibrary>(), w.engine.Get<engine::TextureLibrary>(),
                    target.framebuffer(), m_width, m_height);
    ASSERT_TRUE(engine::gl::ReadPixels(target.framebuffer(), m_width, m_height, pixels));
  }
  // Column x, row y counted from the top, as in a screenshot.
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  static bool IsBackground(const Rgb& p) {
    return std::abs(p.r - 26) <= 2 && std::abs(p.g - 51) <= 2 && std::abs(p.b - 77) <= 2;
  }

  int frameWidth() const { return m_width; }
  int frameHeight() const { return m_height; }

  static inline engine::gl::OffscreenContext* s_context = nullptr;
  static inline std::string s_why;

  testing_support::World w;
  engine::Camera* camera = nullptr;
  engine::RenderList list;
  engine::gl::GlRenderer renderer;
  engine::gl::RenderTarget target;
  std::vector<uint8_t> pixels;

 private:
  int m_width, m_height;
};

}  // namespace gl_test
