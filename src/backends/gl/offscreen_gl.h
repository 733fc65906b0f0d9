// An OpenGL 3.3 core (or OpenGL ES 3.0) context with no window, for
// screenshots of headless runs and for tests that check rendered pixels;
// the ES one stands in for a phone's or a browser's GL on the desktop. It asks EGL for a
// surfaceless context (Mesa offers one without any display server), then
// for one on the default EGL display. Drawing goes into framebuffer
// objects (engine::gl::RenderTarget).
#pragma once

#include <string>

namespace engine::gl {

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  enum class Api { DesktopCore, Es3 };

  // Makes the context and makes it current. On failure answers false and
  // says why in `why`; logs nothing (callers decide how loud to be).
  bool Create(std::string& why, Api api = Api::DesktopCore);
  void Destroy();
  bool MakeCurrent();
  bool valid() const { return m_context != nullptr; }
  // The GL renderer string, for reports.
  std::string renderer() const;

 private:
  void* m_display = nullptr;  // EGLDisplay
  void* m_context = nullptr;  // EGLContext
};

}  // namespace engine::gl
