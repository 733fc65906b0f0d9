// The renderer reads what kind of GL it was given from the version string
// and starts its shaders with the matching version line.
#include <gtest/gtest.h>

#include <string>

#include "backends/gl/gl_api.h"
#include "gl_fixture.h"

namespace {

TEST(GlVersionString, ReadsDesktopAndEsVersions) {
  struct Case {
    const char* text;
    bool es;
    int major, minor;
    bool usable;
  } cases[] = {
      {"4.5 (Core Profile) Mesa 22.3.6", false, 4, 5, true},
      {"3.3.0 NVIDIA 535.54", false, 3, 3, true},
      {"3.2.0", false, 3, 2, false},
      {"2.1 Mesa 10.1", false, 2, 1, false},
      {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", true, 3, 0, true},
      {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2, true},
      {"OpenGL ES 2.0 (WebGL 1.0)", true, 2, 0, false},
      {"OpenGL ES-CM 1.1", true, 1, 1, false},
      {"", false, 0, 0, false},
      {"OpenGL ES", true, 0, 0, false},
      {"banana", false, 0, 0, false},
      {"4.", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    const engine::gl::GlVersion v = engine::gl::ParseGlVersion(c.text);
    EXPECT_EQ(v.es, c.es) << c.text;
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
    EXPECT_EQ(v.usable(), c.usable) << c.text;
  }
}

TEST(GlVersionString, EsShadersSayEsAndSetPrecision) {
  const std::string es = engine::gl::ShaderPreamble(true);
  const std::string desktop = engine::gl::ShaderPreamble(false);
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
  EXPECT_NE(es.find("precision highp float;"), std::string::npos);
  EXPECT_EQ(desktop, "#version 330 core\n");
}

// The context the pixel tests draw on is the kind asked for, so the ES
// run really checks the ES path.
class GlEsContext : public gl_test::OffscreenGlTest {
 protected:
  GlEsContext() : OffscreenGlTest(8, 8) {}
};

TEST_F(GlEsContext, TheSuiteDrawsOnTheRequestedKindOfGl) {
  const bool wantEs = RequestedApi() == engine::gl::OffscreenContext::Api::Es3;
  const engine::gl::GlVersion v = engine::gl::CurrentGlVersion();
  EXPECT_EQ(v.es, wantEs) << reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_TRUE(v.usable());
}

}  // namespace
