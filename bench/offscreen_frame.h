// Shared by the GPU benchmarks: an offscreen OpenGL context, the GL
// renderer and a render target, drawing an engine's frame the way the
// window does, with glFinish so the time is the GPU's too.
#pragma once

#include <benchmark/benchmark.h>

#include "backends/gl/gl_api.h"

#include <string>

#include "backends/gl/gl_renderer.h"
#include "backends/gl/offscreen_gl.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_list.h"
#include "engine/render/texture_library.h"

namespace bench {

class OffscreenFrame {
 public:
  OffscreenFrame(int width, int height) : m_width(width), m_height(height) {}
  ~OffscreenFrame() {
    if (!m_started) return;
    m_target.Release();
    m_renderer.Shutdown();
  }
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  // Makes the context current; false, and the benchmark skipped saying why,
  // where there is none. Call before building the scene.
  bool CreateContext(benchmark::State& state) {
    std::string why;
    if (m_context.Create(why)) return true;
    state.SkipWithError(("no offscreen OpenGL context: " + why).c_str());
    return false;
  }
  // Starts the renderer and the target; false, and the benchmark skipped,
  // when either cannot start.
  bool StartRenderer(benchmark::State& state) {
    m_started = m_renderer.Init() && m_target.Resize(m_width, m_height);
    if (!m_started) state.SkipWithError("the renderer cannot start");
    return m_started;
  }

  // One frame of `eng` as it stands: collect, draw, wait for the GPU.
  void Draw(engine::Engine& eng) {
    m_list.Collect(eng);
    m_renderer.Render(m_list, eng.Get<engine::MeshLibrary>(), eng.Get<engine::TextureLibrary>(),
                      m_target.framebuffer(), m_width, m_height);
    glFinish();
  }

  int drawCalls() const { return m_renderer.drawCalls(); }
  std::string rendererName() const { return m_context.renderer(); }

 private:
  int m_width, m_height;
  bool m_started = false;
  engine::gl::OffscreenContext m_context;
  engine::gl::GlRenderer m_renderer;
  engine::gl::RenderTarget m_target;
  engine::RenderList m_list;
};

}  // namespace bench
