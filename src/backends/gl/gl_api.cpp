#include "backends/gl/gl_api.h"

#include <cctype>

namespace engine::gl {

GlVersion ParseGlVersion(std::string_view text) {
  GlVersion v;
  constexpr std::string_view kEs = "OpenGL ES";
  if (text.substr(0, kEs.size()) == kEs) {
    v.es = true;
    text.remove_prefix(kEs.size());
    // "OpenGL ES-CM 1.1" and the like: skip to the number.
    while (!text.empty() && !std::isdigit(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  }
  auto number = [&text](int& out) {
    size_t i = 0;
    int n = 0;
    while (i < text.size() && i < 4 && std::isdigit(static_cast<unsigned char>(text[i]))) n = n * 10 + (text[i++] - '0');
    text.remove_prefix(i);
    out = n;
    return i > 0;
  };
  int major = 0, minor = 0;
  if (!number(major) || text.empty() || text.front() != '.') return {v.es, 0, 0};
  text.remove_prefix(1);
  if (!number(minor)) return {v.es, 0, 0};
  v.major = major;
  v.minor = minor;
  return v;
}

GlVersion CurrentGlVersion() {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return s ? ParseGlVersion(s) : GlVersion{};
}

const char* ShaderPreamble(bool es) {
  // highp everywhere: world positions and the beams' dash phase need it,
  // and every GLES 3 device has it in fragment shaders.
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
            : "#version 330 core\n";
}

}  // namespace engine::gl
