// The OpenGL entry points for the platform being built: desktop GL, or
// OpenGL ES 3 (WebGL 2 in a browser), from the system headers. Everything
// in the GL backend includes this instead of a GL header.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
// The system's libGL (GLVND) exports every entry point and hands each call
// to the context current on the thread, a window's (GLX) or an offscreen
// one's (EGL), so the game calls it straight, with no loader library and
// its megabyte of tables.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <string_view>

namespace engine::gl {

// The version a context reports, read from its GL_VERSION string.
struct GlVersion {
  bool es = false;  // OpenGL ES (and WebGL, which reports itself as ES)
  int major = 0;
  int minor = 0;
  // The renderer needs desktop 3.3 core or ES 3.0, whose shading languages
  // it is written against.
  bool usable() const { return es ? major >= 3 : (major > 3 || (major == 3 && minor >= 3)); }
};

// Reads strings such as "4.5 (Core Profile) Mesa 22.3.6" or
// "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))"; {0, 0} when the
// string holds no version.
GlVersion ParseGlVersion(std::string_view text);

// The version of the current context.
GlVersion CurrentGlVersion();

// The first lines of every shader for that kind of context: the version
// line, and on ES the default precisions desktop GLSL does not need.
const char* ShaderPreamble(bool es);

}  // namespace engine::gl
