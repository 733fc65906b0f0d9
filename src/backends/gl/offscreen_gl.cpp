/*
 * Makes a GL context with no window behind it, through EGL. Create settles on a display, binds the
 * client API, then makes a context and makes it current; the display and the context each have a
 * second way to be had before Create gives up with a reason. The two stored handles are the only
 * state, and Create, its later failure paths and the destructor all clear them through Destroy, so
 * one object can be used again.
 */
#include "backends/gl/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "backends/gl/gl_api.h"

namespace engine::gl {

namespace {

// Matches whole names in a space-separated list: a hit counts only between spaces or the ends of
// the list, so "EGL_KHR_image" is not found in "EGL_KHR_image_base". A null list, as from a failed
// query, holds nothing.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLContext MakeContext(EGLDisplay display, EGLConfig config, OffscreenContext::Api api) {
  const EGLint core[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint es3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  return eglCreateContext(display, config, EGL_NO_CONTEXT, api == OffscreenContext::Api::Es3 ? es3 : core);
}

}  // namespace

OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(std::string& why, Api api) {
  Destroy();
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EGLDisplay display = EGL_NO_DISPLAY;
  // An extension's entry point: asked of EGL, as libEGL need not export it.
  const auto platformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (platformDisplay && HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  // A surfaceless display that exists but won't initialise also falls through to the default one.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      why = "no EGL display";
      return false;
    }
  }
  // Stored only once initialised; from here on a failure has to go through Destroy.
  m_display = display;
  const bool es = api == Api::Es3;
  // eglCreateContext makes a context for whichever API is bound, so this comes before MakeContext.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    why = es ? "EGL offers no OpenGL ES" : "EGL offers no desktop OpenGL";
    Destroy();
    return false;
  }

  // A context without a config draws only into framebuffer objects, which
  // is all this one is for; older drivers need a config all the same.
  const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
  EGLContext context = EGL_NO_CONTEXT;
  if (HasExtension(displayExtensions, "EGL_KHR_no_config_context") &&
      HasExtension(displayExtensions, "EGL_KHR_surfaceless_context"))
    context = MakeContext(display, EGL_NO_CONFIG_KHR, api);
  // Reached both when an extension is missing and when the attempt without a config failed.
  if (context == EGL_NO_CONTEXT) {
    // The surface type is named because EGL otherwise asks for configs that can draw to windows.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0)
      context = MakeContext(display, config, api);
  }
  if (context == EGL_NO_CONTEXT) {
    why = es ? "EGL cannot make an OpenGL ES 3.0 context" : "EGL cannot make an OpenGL 3.3 core context";
    Destroy();
    return false;
  }
  // Set before MakeCurrent, which reads it, and so that Destroy frees the context if that fails.
  m_context = context;
  if (!MakeCurrent()) {
    why = "the EGL context cannot be made current without a surface";
    Destroy();
    return false;
  }
  return true;
}

bool OffscreenContext::MakeCurrent() {
  if (!m_context) return false;
  return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

// Unbinds first, since EGL puts off destroying a context while it is current. With both handles
// null it does nothing, so repeated calls are fine.
void OffscreenContext::Destroy() {
  if (m_display) {
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    // The display is left initialised: terminating it unloads the driver,
    // whose remaining allocations then read as leaks to leak checkers, and
    // the next context made in this process can use it again.
  }
  m_context = nullptr;
  m_display = nullptr;
}

// GL answers for the context current on the calling thread, so this one must be current.
std::string OffscreenContext::renderer() const {
  if (!m_context) return {};
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "";
}

}  // namespace engine::gl
