#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "backends/gl/gl_api.h"
#include "backends/gl/gl_shaders.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_list.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_draw_list.h"

namespace engine::gl {

namespace {

static_assert(sizeof(MeshVertex) == 8 * sizeof(float), "mesh vertices are uploaded as they are");

void Warn(const std::string& what) { Log::Write(LogLevel::Warning, "Warning - GlRenderer::" + what + "..."); }

// Makes a vertex array with its vertex buffer (and index buffer, when
// asked for) and leaves all of them bound, for the attributes to follow.
void MakeVertexArray(unsigned& vao, unsigned& vbo, unsigned* ebo = nullptr) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  if (ebo) glGenBuffers(1, ebo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (ebo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *ebo);
}

// Vertex attribute `index` of the bound vertex array: `components` floats
// at `offset` bytes into each `stride`-byte vertex of the bound buffer.
void FloatAttribute(GLuint index, GLint components, size_t stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<void*>(offset));
}

// The screen the UI list was laid out for; a target of another size shows
// it stretched rather than cut.
Vector2 UiScreen(const UiDrawList& ui, int width, int height) {
  return {static_cast<float>(ui.screenWidth() > 0 ? ui.screenWidth() : width),
          static_cast<float>(ui.screenHeight() > 0 ? ui.screenHeight() : height)};
}

unsigned Compile(GLenum type, const char* preamble, const char* interpolation, const char* veil, const char* source,
                 std::string& error) {
  const GLuint s = glCreateShader(type);
  const char* parts[] = {preamble, interpolation, veil, source};
  glShaderSource(s, 4, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// `veiled`: with the veil, applied by the vertices when `veilPerVertex`
// (see kVeil), else by the fragments. `interpolation`: kOnScreen or
// kInPerspective.
unsigned Link(const char* preamble, const char* interpolation, const char* vertex, const char* fragment, bool veiled,
              bool veilPerVertex, std::string& error) {
  const char* veil = veiled ? shaders::kVeil : shaders::kNoVeil;
  const unsigned vs =
      Compile(GL_VERTEX_SHADER, preamble, interpolation, veilPerVertex ? veil : shaders::kNoVeil, vertex, error);
  if (!vs) return 0;
  const unsigned fs =
      Compile(GL_FRAGMENT_SHADER, preamble, interpolation, veilPerVertex ? shaders::kNoVeil : veil, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Uniform slots of each program (indices into Program::loc).
enum LitUniform { kLitViewProj, kLitLightDir, kLitLightColor, kLitAmbient, kLitCameraPos };
constexpr const char* kLitNames[] = {"uViewProj", "uLightDir", "uLightColor", "uAmbient", "uCameraPos"};

// Bodies are drawn instanced: attribute 3 on holds each body's model
// matrix (four columns), normal matrix (three), colour and emissive colour.
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributes = 9;
enum LineUniform {
  kLineViewProj,
  kLineMode,
  kLineColor,
  kLineCore,
  kLineTiling,
  kLineScroll,
  kLineGlow,
  kLineDashOn,
  kLineDashOff
};
constexpr const char* kLineNames[] = {"uViewProj", "uMode", "uColor",  "uCore",   "uTiling",
                                      "uScroll",   "uGlow", "uDashOn", "uDashOff"};

// A beam's dash pattern of each kind (a material's "_Pattern" x, 1 to 6):
// up to three pulses, each on from `on` to `off` of one pattern length.
// A pulse that never shows runs from 2 to 2; kind 0 is one pulse over all.
struct DashPattern {
  Vector3 on, off;
};
DashPattern DashOf(int kind) {
  constexpr float n = 2.f;
  switch (kind) {
    case 0: return {{-1.f, n, n}, {2.f, n, n}};
    case 1: return {{0.03f, n, n}, {0.6f, n, n}};
    case 2: return {{0.03f, n, n}, {0.18f, n, n}};
    case 3: return {{0.03f, 0.62f, n}, {0.45f, 0.72f, n}};
    case 4: return {{0.03f, 0.3f, n}, {0.13f, 0.4f, n}};
    case 5: return {{0.03f, 0.5f, n}, {0.3f, 0.8f, n}};
    default: return {{0.03f, 0.55f, 0.75f}, {0.4f, 0.62f, 0.82f}};
  }
}
enum SpriteUniform { kSpriteViewProj, kSpriteRight, kSpriteUp, kSpriteTextured, kSpriteTint, kSpriteTexture, kSpriteCore };
constexpr const char* kSpriteNames[] = {"uViewProj", "uCameraRight", "uCameraUp", "uTextured",
                                        "uTint",     "uTexture",     "uCore"};
enum UiUniform { kUiScreen, kUiTexture };
constexpr const char* kUiNames[] = {"uScreen", "uTexture"};


// The gradient's colour for a direction looked in: from the ground's
// shade through the horizon's, lifted a little towards blue, up to the
// zenith's.
Vector3 SkyColor(const Vector3& tint, float up) {
  const Vector3 zenith = tint * 1.05f;
  const Vector3 horizon = tint * 0.55f + Vector3(0.035f, 0.04f, 0.06f);
  const Vector3 ground = tint * 0.22f;
  return up > 0.f ? glm::mix(horizon, zenith, std::pow(up, 0.6f)) : glm::mix(horizon, ground, std::pow(-up, 0.5f));
}

// The property ids the renderer reads, interned once.
struct Properties {
  int baseColor = Material::PropertyToID("_BaseColor");
  int color = Material::PropertyToID("_Color");
  int emissive = Material::PropertyToID("_EmissiveColor");
  int tiling = Material::PropertyToID("_Tiling");
  int scrollSpeed = Material::PropertyToID("_ScrollSpeed");
  int isReverse = Material::PropertyToID("_IsReverse");
  int tint = Material::PropertyToID("_Tint");
  int pattern = Material::PropertyToID("_Pattern");
};
const Properties& Ids() {
  static const Properties p;
  return p;
}

enum class Look { Lit, Glow, Beam, Track, Particle, Wire, Other };
Look LookOf(const Material* m) {
  if (!m) return Look::Lit;
  const std::string& s = m->shaderName();
  if (s == "Lit") return Look::Lit;
  if (s == "Glow") return Look::Glow;
  if (s == "Beam") return Look::Beam;
  if (s == "Track") return Look::Track;
  if (s == "Particle") return Look::Particle;
  if (s == "Wire") return Look::Wire;
  return Look::Other;
}

// A material's colour: every colour property the shader multiplies
// (_BaseColor x _Color for bodies), white when it has none.
Color SurfaceColor(const Material* m) {
  if (!m) return Color::White();
  const Properties& id = Ids();
  Color c = Color::White();
  if (m->HasProperty(id.baseColor)) c = m->GetColor(id.baseColor);
  if (m->HasProperty(id.color)) {
    const Color t = m->GetColor(id.color);
    c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
  }
  return c;
}

Color EmissiveColor(const Material* m) {
  if (!m || !m->HasProperty(Ids().emissive)) return Color::Black();
  return m->GetColor(Ids().emissive);
}

void UseTexture(int unit, unsigned texture) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace

// --- RenderTarget ------------------------------------------------------------

RenderTarget::~RenderTarget() {
  // Freed by Release while the context is current; a context already gone
  // took the objects with it.
}

void RenderTarget::Release() {
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
  if (m_color) glDeleteRenderbuffers(1, &m_color);
  if (m_depth) glDeleteRenderbuffers(1, &m_depth);
  m_fbo = m_color = m_depth = 0;
  m_width = m_height = 0;
}

bool RenderTarget::Resize(int width, int height) {
  if (width == m_width && height == m_height && m_fbo) return true;
  Release();
  if (width <= 0 || height <= 0) return false;
  glGenRenderbuffers(1, &m_color);
  glBindRenderbuffer(GL_RENDERBUFFER, m_color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &m_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Release();
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

bool ReadPixels(unsigned framebuffer, int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4u;
  rgba.resize(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) return false;
  // GL hands the bottom row first.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)));
  return true;
}

// --- GlRenderer --------------------------------------------------------------

bool GlRenderer::Init() {
  if (m_ready) return true;
  const GlVersion version = CurrentGlVersion();
  if (!version.usable()) {
    Warn(std::string("Init() - Neither OpenGL 3.3 nor OpenGL ES 3.0 is available (got ") + (version.es ? "ES " : "") +
         std::to_string(version.major) + "." + std::to_string(version.minor) + ")");
    return false;
  }
  m_preamble = ShaderPreamble(version.es);
  m_es = version.es;
  if (!BuildPrograms(false)) {
    Shutdown();
    return false;
  }
  BuildSkyGrid();
  // For text whose glyphs meet the pixels one to one: there a filtered
  // read gives the texel itself, and llvmpipe pays for the four it blends
  // (a twelfth of a result panel's frame went on text).
  glGenSamplers(1, &m_unfilteredSampler);
  glSamplerParameteri(m_unfilteredSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(m_unfilteredSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(m_unfilteredSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(m_unfilteredSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  MakeVertexArray(m_lineVao, m_lineVbo);
  FloatAttribute(0, 3, sizeof(LineVertex), offsetof(LineVertex, position));
  FloatAttribute(1, 2, sizeof(LineVertex), offsetof(LineVertex, uv));

  glGenBuffers(1, &m_instanceVbo);

  // Sprites are expanded to four corners each on the CPU: a software
  // rasteriser runs instanced draws one instance at a time.
  MakeVertexArray(m_spriteVao, m_spriteVbo, &m_spriteEbo);
  for (GLuint a = 0; a < 3; ++a) FloatAttribute(a, 4, sizeof(SpriteCorner), a * sizeof(Vector4));

  MakeVertexArray(m_uiVao, m_uiVbo, &m_uiEbo);
  static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UI vertices are uploaded as they are");
  FloatAttribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
  FloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
  FloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));

  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    Warn("Init() - GL error " + std::to_string(e) + " while making buffers");
    Shutdown();
    return false;
  }
  m_ready = true;
  return true;
}

std::array<GlRenderer::Program*, 8> GlRenderer::Programs() {
  return {&m_lit, &m_line, &m_halo, &m_shape, &m_spriteImage, &m_ui, &m_uiPlain, &m_uiCoverage};
}

void GlRenderer::DeletePrograms() {
  for (Program* p : Programs()) {
    if (p->id) glDeleteProgram(p->id);
    *p = Program{};
  }
}

bool GlRenderer::UseVeiledPrograms(bool veiled) {
  // A veiled set draws plainly too (its veil left clear), so it is kept
  // through short gaps between plates rather than rebuilt twice.
  m_framesUnveiled = veiled ? 0 : m_framesUnveiled + 1;
  if (veiled != m_veiledInUse && (veiled ? !m_veiledFails : m_framesUnveiled >= kFramesBeforePlainPrograms))
    BuildSet(veiled);
  return m_veiledInUse;
}

namespace {

// The thread's own CPU time where the system keeps it, so that a busy
// machine does not make a build look slow; the wall clock elsewhere.
double BuildClockMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
#endif
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void GlRenderer::SwapSpareSet() {
  const auto set = Programs();
  for (size_t i = 0; i < set.size(); ++i) std::swap(*set[i], m_spare[i]);
}

void GlRenderer::BuildSet(bool veiled) {
  // One set at a time: each program holds some hundreds of kilobytes of
  // the driver's memory, and more for every variant the driver compiles of
  // it, while a set builds again in a few milliseconds (from the driver's
  // shader cache). The old set goes first so the two never take that
  // memory together. Where builds are slow, both are kept instead.
  if (m_keepBothSets) {
    SwapSpareSet();
    if (m_lit.id) {
      m_veiledInUse = veiled;
      return;
    }
  } else {
    DeletePrograms();
  }
  const double start = BuildClockMs();
  if (BuildPrograms(veiled)) {
    m_veiledInUse = veiled;
    // Two slow builds in a row: the first build of a set on a new machine
    // is slow, the next ones come from the cache unless there is none.
    m_slowBuilds = BuildClockMs() - start >= m_slowSetMs ? m_slowBuilds + 1 : 0;
    if (m_slowBuilds >= 2) m_keepBothSets = true;
    return;
  }
  // A veiled set that does not build is not tried again: plates are then
  // drawn as any image.
  if (veiled) m_veiledFails = true;
  DeletePrograms();
  m_veiledInUse = !veiled;
  if (m_keepBothSets) {
    SwapSpareSet();
    if (m_lit.id) return;
  }
  if (!BuildPrograms(!veiled)) {
    DeletePrograms();
    Warn("Render() - Neither set of programs builds any more; nothing is drawn");
    m_ready = false;
  }
}

bool GlRenderer::BuildPrograms(bool veiled, Program* only) {
  const char* preamble = m_preamble;
  struct ProgramSource {
    Program* program;
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* const* uniforms;
    size_t uniformCount;
    bool veilPerVertex;
    bool onScreen = false;  // drawn flat on the screen (see kOnScreen)
    bool onDemand = false;  // built when first needed (see `only`)
  };
  const ProgramSource programs[] = {
      {&m_lit, "Lit", shaders::kLitVertex, shaders::kLitFragment, kLitNames, std::size(kLitNames), false},
      {&m_line, "Line", shaders::kLineVertex, shaders::kLineFragment, kLineNames, std::size(kLineNames), false},
      {&m_halo, "Halo", shaders::kParticleVertex, shaders::kHaloFragment, kSpriteNames, std::size(kSpriteNames),
       false},
      {&m_shape, "Shape", shaders::kParticleVertex, shaders::kUiCoverageFragment, kSpriteNames,
       std::size(kSpriteNames), true},
      // The game's sprites are all shapes: sprites in their own colours
      // would hold the driver's memory for nothing until one comes.
      {&m_spriteImage, "Sprite", shaders::kParticleVertex, shaders::kUiFragment, kSpriteNames,
       std::size(kSpriteNames), false, false, true},
      {&m_ui, "UI", shaders::kUiVertex, shaders::kUiFragment, kUiNames, std::size(kUiNames), false, true},
      {&m_uiPlain, "Plain UI", shaders::kUiVertex, shaders::kUiPlainFragment, kUiNames, std::size(kUiNames), true,
       true},
      {&m_uiCoverage, "Text UI", shaders::kUiVertex, shaders::kUiCoverageFragment, kUiNames, std::size(kUiNames),
       true, true},
  };
  for (const ProgramSource& s : programs) {
    if (only ? s.program != only : s.onDemand) continue;
    std::string error;
    const char* interpolation = s.onScreen && !m_es ? shaders::kOnScreen : shaders::kInPerspective;
    s.program->id = Link(preamble, interpolation, s.vertex, s.fragment, veiled, s.veilPerVertex, error);
    if (!s.program->id) {
      Warn(std::string(only ? "Render() - The " : "Init() - The ") + s.name + " shader does not build: " + error);
      return false;
    }
    for (size_t i = 0; i < s.uniformCount; ++i) s.program->loc[i] = glGetUniformLocation(s.program->id, s.uniforms[i]);
    s.program->veil = glGetUniformLocation(s.program->id, "uVeil");
  }
  if (!only) ++m_setBuilds;
  return true;
}

void GlRenderer::BuildSkyGrid() {
  std::vector<uint16_t> indices;
  for (int y = 0; y < kSkyRows; ++y)
    for (int x = 0; x < kSkyColumns; ++x) {
      const auto a = static_cast<uint16_t>(y * (kSkyColumns + 1) + x);
      const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + kSkyColumns + 1),
                 d = static_cast<uint16_t>(c + 1);
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
  // The grid's corners, laid out as UI vertices over a screen of one unit
  // square; their colours come each frame, streamed as the other buffers.
  for (int y = 0; y <= kSkyRows; ++y)
    for (int x = 0; x <= kSkyColumns; ++x) {
      UiVertex& v = m_skyVertices[static_cast<size_t>(y * (kSkyColumns + 1) + x)];
      v.position = Vector2(static_cast<float>(x) / kSkyColumns, static_cast<float>(y) / kSkyRows);
    }
  MakeVertexArray(m_skyVao, m_skyVbo, &m_skyEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  FloatAttribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
  FloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
  FloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
  glBindVertexArray(0);
  m_skyIndexCount = static_cast<int>(indices.size());
}

void GlRenderer::Shutdown() {
  DeletePrograms();
  SwapSpareSet();
  DeletePrograms();
  m_veiledInUse = m_veiledFails = m_keepBothSets = m_spriteImageFails = false;
  m_slowBuilds = 0;
  m_framesUnveiled = 0;
  for (GpuMesh& m : m_meshes) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  m_meshes.clear();
  for (GpuTexture& t : m_textures)
    if (t.id) glDeleteTextures(1, &t.id);
  m_textures.clear();
  if (m_unfilteredSampler) glDeleteSamplers(1, &m_unfilteredSampler);
  m_unfilteredSampler = 0;
  for (unsigned* vao : {&m_skyVao, &m_lineVao, &m_spriteVao, &m_uiVao}) {
    if (*vao) glDeleteVertexArrays(1, vao);
    *vao = 0;
  }
  for (unsigned* buf :
       {&m_skyVbo, &m_skyEbo, &m_lineVbo, &m_spriteVbo, &m_spriteEbo, &m_instanceVbo, &m_uiVbo, &m_uiEbo}) {
    if (*buf) glDeleteBuffers(1, buf);
    *buf = 0;
  }
  m_skyVboBytes = m_lineVboBytes = m_spriteVboBytes = m_instanceVboBytes = m_uiVboBytes = m_uiEboBytes = 0;
  m_spriteQuadCapacity = 0;
  m_ready = false;
}

// Puts this frame's `bytes` into the buffer bound to `target`. Its storage
// grows to the most seen (at least doubling, so growth is rare) and is
// orphaned each time, which lets the driver keep drawing last frame's copy.
void GlRenderer::StreamUpload(unsigned target, const void* data, size_t bytes, size_t& capacity) {
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  ++m_streamUploads;
}

const GlRenderer::GpuMesh* GlRenderer::MeshFor(const MeshLibrary& meshes, int id) {
  const Mesh* mesh = meshes.Get(id);
  if (!mesh) return nullptr;
  if (static_cast<size_t>(id) >= m_meshes.size()) m_meshes.resize(static_cast<size_t>(id) + 1);
  GpuMesh& g = m_meshes[static_cast<size_t>(id)];
  const uint32_t revision = meshes.revision(id);
  if (g.vao && g.revision == revision) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
  FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
  FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
  // The per-body attributes come from the instance buffer, pointed at
  // each run when it is drawn.
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(mesh->indices.size());
  g.revision = revision;
  return &g;
}

unsigned GlRenderer::TextureFor(const TextureLibrary& textures, uint32_t handle) {
  const Texture* t = textures.Get(TextureHandle{handle});
  if (!t) return 0;
  if (handle >= m_textures.size()) m_textures.resize(handle + 1);
  GpuTexture& g = m_textures[handle];
  if (g.id && g.revision == t->revision) return g.id;
  if (g.id && t->released && !t->mipmaps && !t->patches.empty() && g.revision == t->patchBase) {
    // Only what changed since this copy was made (new glyphs in the atlas).
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const TexturePatch& p : t->patches)
      glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.height, t->coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                      p.pixels.data());
    ++m_textureUploads;
    g.revision = t->revision;
    return g.id;
  }
  // A texture whose CPU copy was let go is painted again for the upload
  // (a context made anew); the pixels go again with the upload.
  std::vector<uint8_t> repainted;
  if (t->released) {
    repainted = textures.Repaint(TextureHandle{handle});
    if (repainted.empty()) return 0;
  }
  const uint8_t* pixels = t->released ? repainted.data() : t->pixels.data();
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (t->coverage)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  ++m_textureUploads;
  if (t->mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g.revision = t->revision;
  return g.id;
}

void GlRenderer::Render(const RenderList& list, const MeshLibrary& meshes, const TextureLibrary& textures,
                        unsigned framebuffer, int width, int height) {
  m_drawCalls = 0;
  m_streamUploads = 0;
  if (!m_ready || width <= 0 || height <= 0) return;
  const RenderCamera& cam = list.camera();
  m_viewProj = cam.projection * cam.view;

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  int veilBatch = FindVeil(list);
  if (!UseVeiledPrograms(veilBatch >= 0) && veilBatch >= 0) {
    // No veiled programs here: the plate is drawn as any image.
    veilBatch = -1;
    m_veilColor = Color::Clear();
    m_veilKeep = 1.f;
  }
  if (!m_ready) return;
  const UiDrawList& ui = list.ui();
  const size_t batchCount = ui.batches().size();
  DrawWorld(list, meshes, textures, /*again=*/false);
  UploadUi(list);
  if (veilBatch < 0) {
    DrawUi(list, textures, width, height, 0, batchCount);
  } else {
    const auto veil = static_cast<size_t>(veilBatch);
    DrawUi(list, textures, width, height, 0, veil);
    // The plate is in everything drawn so far. What its holes show is drawn
    // again inside each, undimmed (the veil cleared): a hole is a small
    // part of the screen, and so costs less than a screen of blending.
    m_veilColor = Color::Clear();
    m_veilKeep = 1.f;
    const UiBatch& plate = ui.batches()[veil];
    const Vector2 laidOut = UiScreen(ui, width, height);
    const float sx = static_cast<float>(width) / laidOut.x, sy = static_cast<float>(height) / laidOut.y;
    for (uint32_t h = plate.firstHole; h < plate.firstHole + plate.holeCount; ++h) {
      // The pixels whose centres the plate's pieces leave uncovered.
      const ui::Rect& r = ui.plateHoles()[h];
      const auto edge = [](float at, int size) { return std::clamp(static_cast<int>(std::ceil(at - 0.5f)), 0, size); };
      const int x0 = edge(r.x * sx, width), x1 = edge((r.x + r.width) * sx, width);
      const int y0 = edge(r.y * sy, height), y1 = edge((r.y + r.height) * sy, height);
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, x1 - x0, y1 - y0);
      DrawWorld(list, meshes, textures, /*again=*/true);
      DrawUi(list, textures, width, height, 0, veil);
      glDisable(GL_SCISSOR_TEST);
    }
    DrawUi(list, textures, width, height, veil + 1, batchCount);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::DrawWorld(const RenderList& list, const MeshLibrary& meshes, const TextureLibrary& textures,
                           bool again) {
  const RenderCamera& cam = list.camera();
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // The sky covers every pixel, so under it only depth needs clearing.
  const Color bg = cam.valid ? cam.background : Color::Black();
  glClearColor(bg.r * m_veilKeep + m_veilColor.r, bg.g * m_veilKeep + m_veilColor.g,
               bg.b * m_veilKeep + m_veilColor.b, 1.f);
  glClear((cam.valid && list.sky()) ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (!cam.valid) return;
  if (!again) {
    m_sprites.clear();
    m_spriteDraws.clear();
    m_haloCount = 0;
    BuildMeshInstances(list, meshes);  // and the halos
    BuildLines(list);
    BuildSprites(list, textures);
    BuildSky(list);
  }
  DrawSky(list);
  DrawMeshes(list, meshes);
  DrawLines(list, /*background=*/true);
  DrawLines(list, /*background=*/false);
  DrawSprites(list);
}

void GlRenderer::BuildSky(const RenderList& list) {
  const Material* sky = list.sky();
  if (!sky) return;
  const Properties& id = Ids();
  Color tint{0.5f, 0.5f, 0.5f, 1.f};
  if (sky->HasProperty(id.tint))
    tint = sky->GetColor(id.tint);
  else if (sky->mainColorID() >= 0)
    tint = sky->mainColor();
  // The corners take the gradient's colour for the direction they look in
  // and the fragments only pass it on, which keeps the one pass that covers
  // every pixel as cheap as it can be. The plain UI program draws it: one
  // program fewer holds the driver's memory.
  const Matrix4 inv = glm::inverse(m_viewProj);
  const Vector3 eye = list.camera().position;
  const Vector3 shade(tint.r, tint.g, tint.b);
  for (UiVertex& v : m_skyVertices) {
    const Vector4 far = inv * Vector4(v.position * 2.f - 1.f, 1.f, 1.f);
    const Vector3 dir = glm::normalize(Vector3(far) / far.w - eye);
    const Vector3 c = SkyColor(shade, dir.y);
    v.color = Color(c.x, c.y, c.z, 1.f);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m_skyVbo);
  StreamUpload(GL_ARRAY_BUFFER, m_skyVertices.data(), sizeof m_skyVertices, m_skyVboBytes);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderer::DrawSky(const RenderList& list) {
  if (!list.sky()) return;
  // First, under everything, with no depth test: testing every pixel of
  // the screen costs more than shading again the few the bodies then cover
  // (llvmpipe: 6 % of 10-10's frame). It writes no depth, so the backdrop's
  // wires still find the far plane clear.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(m_uiPlain.id);
  UseVeil(m_uiPlain, false);
  glUniform2f(m_uiPlain.loc[kUiScreen], 1.f, 1.f);
  glBindVertexArray(m_skyVao);
  glDrawElements(GL_TRIANGLES, m_skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
  ++m_drawCalls;
  glEnable(GL_DEPTH_TEST);
}

// Sorts the frame's bodies into opaque and blended runs and sends their
// per-body attributes once; a redraw of part of the frame uses them as
// they are.
void GlRenderer::BuildMeshInstances(const RenderList& list, const MeshLibrary& meshes) {
  const auto& draws = list.meshes();
  m_opaque.clear();
  m_transparent.clear();
  for (uint32_t i = 0; i < draws.size(); ++i) {
    if (!MeshFor(meshes, draws[i].meshId)) continue;
    const Look look = LookOf(draws[i].material);
    const bool blended = look == Look::Beam || look == Look::Particle || SurfaceColor(draws[i].material).a < 0.999f;
    (blended ? m_transparent : m_opaque).push_back(i);
  }
  if (m_opaque.empty() && m_transparent.empty()) return;
  // Opaque bodies go in runs of one mesh, near first within a run (that
  // saves shading hidden pixels); blended ones strictly far first.
  std::sort(m_opaque.begin(), m_opaque.end(), [&](uint32_t a, uint32_t b) {
    if (draws[a].meshId != draws[b].meshId) return draws[a].meshId < draws[b].meshId;
    return draws[a].viewDepth < draws[b].viewDepth;
  });
  std::sort(m_transparent.begin(), m_transparent.end(),
            [&](uint32_t a, uint32_t b) { return draws[a].viewDepth > draws[b].viewDepth; });

  m_instances.clear();
  const auto add = [&](uint32_t index) {
    const MeshDraw& d = draws[index];
    const Color c = SurfaceColor(d.material);
    const Color e = EmissiveColor(d.material);
    const Look look = LookOf(d.material);
    const bool unlit = look == Look::Beam || look == Look::Particle;
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
    m_instances.push_back({d.model, Vector4(n[0], 0.f), Vector4(n[1], 0.f), Vector4(n[2], 0.f), c.ToVector(),
                           Vector4(e.r, e.g, e.b, unlit ? 1.f : 0.f)});
    // Only bodies that shine spill light round them; a carrier's or a
    // mirror's own glow stays on its surface.
    if (look == Look::Glow) AddHalo(list, d.model, Color(e.r * c.a, e.g * c.a, e.b * c.a, 1.f));
  };
  for (uint32_t i : m_opaque) add(i);
  for (uint32_t i : m_transparent) add(i);

  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  StreamUpload(GL_ARRAY_BUFFER, m_instances.data(), m_instances.size() * sizeof(MeshInstance), m_instanceVboBytes);
}

void GlRenderer::DrawMeshes(const RenderList& list, const MeshLibrary& meshes) {
  const auto& draws = list.meshes();
  if (m_opaque.empty() && m_transparent.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);

  const RenderLighting& light = list.lighting();
  const Vector3& camPos = list.camera().position;
  glUseProgram(m_lit.id);
  UseVeil(m_lit, false);
  glUniformMatrix4fv(m_lit.loc[kLitViewProj], 1, GL_FALSE, &m_viewProj[0][0]);
  glUniform3f(m_lit.loc[kLitLightDir], light.lightDirection.x, light.lightDirection.y, light.lightDirection.z);
  glUniform3f(m_lit.loc[kLitLightColor], light.lightColor.r, light.lightColor.g, light.lightColor.b);
  glUniform3f(m_lit.loc[kLitAmbient], light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform3f(m_lit.loc[kLitCameraPos], camPos.x, camPos.y, camPos.z);
  // Meshes wind cross(b - a, c - a) outward; in this left-handed view that
  // is clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  // Draws instances [first, first + count) of one mesh.
  const auto run = [&](int meshId, uint32_t first, uint32_t count) {
    const GpuMesh* mesh = MeshFor(meshes, meshId);
    glBindVertexArray(mesh->vao);
    // GL 3.3 has no base instance: point the attributes at the run instead.
    const size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
    for (GLuint k = 0; k < kInstanceAttributes; ++k)
      glVertexAttribPointer(kFirstInstanceAttribute + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(base + k * sizeof(Vector4)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++m_drawCalls;
  };

  for (uint32_t start = 0; start < m_opaque.size();) {
    const int meshId = draws[m_opaque[start]].meshId;
    uint32_t end = start + 1;
    while (end < m_opaque.size() && draws[m_opaque[end]].meshId == meshId) ++end;
    run(meshId, start, end - start);
    start = end;
  }
  if (!m_transparent.empty()) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    const auto offset = static_cast<uint32_t>(m_opaque.size());
    for (uint32_t start = 0; start < m_transparent.size();) {
      // Back to front, so only neighbours of one mesh and blend share a run.
      const MeshDraw& d = draws[m_transparent[start]];
      const bool additive = m_instances[offset + start].emissive.w > 0.5f;
      uint32_t end = start + 1;
      while (end < m_transparent.size() && draws[m_transparent[end]].meshId == d.meshId &&
             (m_instances[offset + end].emissive.w > 0.5f) == additive)
        ++end;
      if (additive)
        glBlendFunc(GL_ONE, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      UseVeil(m_lit, additive);
      run(d.meshId, offset + start, end - start);
      start = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderer::AddHalo(const RenderList& list, const Matrix4& model, const Color& emissive) {
  const float glow = list.lighting().glowIntensity;
  const float strength = std::max(emissive.r, std::max(emissive.g, emissive.b));
  if (glow <= 0.f || strength < 0.02f) return;
  // The built-in meshes fit a unit box, so half the largest axis is about
  // the body's radius.
  const float radius = 0.5f * std::max(glm::length(Vector3(model[0])),
                                       std::max(glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))));
  const Vector3 center(model[3]);
  const Vector3 toCamera = list.camera().position - center;
  const float distance = glm::length(toCamera);
  if (distance < 1e-4f) return;
  // Set in front of the body so the body itself does not hide its glow.
  const Vector3 at = center + toCamera * (std::min(radius, distance * 0.5f) / distance);
  const float k = 0.45f * glow;
  m_sprites.push_back(
      {Vector4(at, radius * 4.4f), Vector4(emissive.r * k, emissive.g * k, emissive.b * k, 1.f), Vector2(0.f)});
  ++m_haloCount;
}

void GlRenderer::BuildRibbon(const LineDraw& d, const std::vector<Vector3>& points, const Vector3& camPos) {
  // A beam's ribbon is seven times its width: the core, then its glow.
  const float widthScale = LookOf(d.material) == Look::Beam ? 3.5f : 0.5f;
  float total = 0.f;
  for (uint32_t i = 1; i < d.pointCount; ++i)
    total += glm::length(points[d.firstPoint + i] - points[d.firstPoint + i - 1]);
  if (total < 1e-6f) return;
  float run = 0.f;
  for (uint32_t i = 1; i < d.pointCount; ++i) {
    const Vector3 a = points[d.firstPoint + i - 1];
    const Vector3 b = points[d.firstPoint + i];
    const Vector3 dir = b - a;
    const float len = glm::length(dir);
    if (len < 1e-6f) continue;
    Vector3 side = glm::cross(dir, camPos - (a + b) * 0.5f);
    float sideLen = glm::length(side);
    if (sideLen < 1e-6f) {
      // Looking straight down the line: any perpendicular will do.
      side = glm::cross(dir, std::abs(dir.y) < 0.9f * len ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
      sideLen = glm::length(side);
    }
    side /= sideLen;
    const float t0 = run / total, t1 = (run + len) / total;
    // Beams measure along in world units, for their dash patterns.
    const bool beam = widthScale > 1.f;
    const float u0 = beam ? run : t0, u1 = beam ? run + len : t1;
    run += len;
    const float wa = Math::Lerp(d.startWidth, d.endWidth, t0) * widthScale;
    const float wb = Math::Lerp(d.startWidth, d.endWidth, t1) * widthScale;
    const LineVertex v0{a - side * wa, {u0, -1.f}}, v1{a + side * wa, {u0, 1.f}};
    const LineVertex v2{b + side * wb, {u1, 1.f}}, v3{b - side * wb, {u1, -1.f}};
    m_lineVertices.insert(m_lineVertices.end(), {v0, v1, v2, v0, v2, v3});
  }
}

// Every ribbon goes into one buffer, once a frame; each line keeps its range.
void GlRenderer::BuildLines(const RenderList& list) {
  m_lineVertices.clear();
  m_lineCounts.clear();
  const auto& lines = list.lines();
  const auto& points = list.linePoints();
  const Vector3 camPos = list.camera().position;
  for (const LineDraw& d : lines) {
    const size_t before = m_lineVertices.size();
    BuildRibbon(d, points, camPos);
    m_lineCounts.push_back(static_cast<uint32_t>(m_lineVertices.size() - before));
  }
  if (m_lineVertices.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
  StreamUpload(GL_ARRAY_BUFFER, m_lineVertices.data(), m_lineVertices.size() * sizeof(LineVertex), m_lineVboBytes);
}

void GlRenderer::DrawLines(const RenderList& list, bool background) {
  const auto& lines = list.lines();
  if (m_lineVertices.empty()) return;  // BuildLines filled both for this list

  glBindVertexArray(m_lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);

  glUseProgram(m_line.id);
  glUniformMatrix4fv(m_line.loc[kLineViewProj], 1, GL_FALSE, &m_viewProj[0][0]);
  glUniform1f(m_line.loc[kLineGlow], list.lighting().glowIntensity);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  const Properties& id = Ids();
  const double time = list.time();

  // Wires are backdrop: pressed onto the far plane, so they show only where
  // the sky is and every object covers them wherever they are in space.
  // Then alpha-blended ribbons, then the additive beams over them.
  if (background) glDepthRangef(1.f, 1.f);
  for (int pass = background ? 0 : 1; pass < (background ? 1 : 3); ++pass) {
    if (pass == 2)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UseVeil(m_line, pass == 2);
    GLint first = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
      const LineDraw& d = lines[li];
      const auto count = static_cast<GLint>(m_lineCounts[li]);
      const Look look = LookOf(d.material);
      const int linePass = look == Look::Wire ? 0 : look == Look::Beam ? 2 : 1;
      if (count == 0 || linePass != pass) {
        first += count;
        continue;
      }
      const Color m = SurfaceColor(d.material);
      const Color c{m.r * d.color.r, m.g * d.color.g, m.b * d.color.b, m.a * d.color.a};
      const Color core = look == Look::Beam ? EmissiveColor(d.material) : Color::Black();
      int mode = 0;
      Vector4 tiling(1.f, 1.f, 0.f, 0.f);
      float scroll = 0.f;
      if (look == Look::Beam) {
        mode = 1;
        // The material's pattern: its kind, its length and how fast it runs.
        const Vector4 pattern = d.material->GetVector(id.pattern);
        int kind = 0;
        tiling = Vector4(0.f);
        if (pattern.x > 0.5f && pattern.y > 1e-3f) {
          kind = static_cast<int>(pattern.x + 0.5f);
          tiling = Vector4(1.f / pattern.y, 0.f, 0.f, 0.f);
          scroll = static_cast<float>(std::fmod(time * pattern.z / pattern.y, 1.0));
        }
        const DashPattern dash = DashOf(kind);
        glUniform3f(m_line.loc[kLineDashOn], dash.on.x, dash.on.y, dash.on.z);
        glUniform3f(m_line.loc[kLineDashOff], dash.off.x, dash.off.y, dash.off.z);
      } else if (look == Look::Track) {
        mode = 2;
        tiling = d.material->GetVector(id.tiling);
        const float speed = d.material->GetVector(id.scrollSpeed).x;
        const bool reverse = d.material->GetFloat(id.isReverse) >= 0.5f;
        // The pattern's offset, worked out in double and kept below one so
        // float precision holds however long the game runs.
        scroll = static_cast<float>(std::fmod(time * speed * tiling.x, 1.0)) * (reverse ? 1.f : -1.f);
      }
      glUniform1i(m_line.loc[kLineMode], mode);
      glUniform4f(m_line.loc[kLineColor], c.r, c.g, c.b, c.a);
      glUniform3f(m_line.loc[kLineCore], core.r, core.g, core.b);
      glUniform2f(m_line.loc[kLineTiling], tiling.x, tiling.y);
      glUniform1f(m_line.loc[kLineScroll], scroll);
      glDrawArrays(GL_TRIANGLES, first, count);
      ++m_drawCalls;
      first += count;
    }
  }
  if (background) glDepthRangef(0.f, 1.f);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::BuildSprites(const RenderList& list, const TextureLibrary& textures) {
  // Halos (added while drawing meshes) are one untextured draw without a
  // hot core; each emitter is one draw of its range.
  if (m_haloCount > 0) m_spriteDraws.push_back({0, m_haloCount, 0, Color::White(), 0.f, false});
  for (const ParticleDraw& d : list.particleDraws()) {
    const auto first = static_cast<uint32_t>(m_sprites.size());
    for (uint32_t i = 0; i < d.count; ++i) {
      const ParticleInstance& p = list.particles()[d.first + i];
      m_sprites.push_back({Vector4(p.position, p.size), p.color.ToVector(), Vector2(p.life, p.seed)});
    }
    const unsigned tex = d.texture ? TextureFor(textures, d.texture.id) : 0;
    const Texture* t = tex ? textures.Get(d.texture) : nullptr;
    m_spriteDraws.push_back({first, d.count, tex, SurfaceColor(d.material), 0.7f, t && t->coverage});
  }
  if (m_spriteDraws.empty()) return;

  m_spriteCorners.clear();
  static constexpr Vector2 kCorners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const SpriteVertex& s : m_sprites)
    for (const Vector2& c : kCorners) m_spriteCorners.push_back({s.positionSize, s.color, Vector4(s.lifeSeed, c)});

  glBindVertexArray(m_spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_spriteVbo);
  StreamUpload(GL_ARRAY_BUFFER, m_spriteCorners.data(), m_spriteCorners.size() * sizeof(SpriteCorner),
               m_spriteVboBytes);
  if (m_sprites.size() > m_spriteQuadCapacity) {
    // The quads' indices never change; they only grow with the most sprites seen.
    m_spriteQuadCapacity = std::max(m_sprites.size(), m_spriteQuadCapacity * 2);
    m_quadIndices.clear();
    for (uint32_t q = 0; q < m_spriteQuadCapacity; ++q)
      m_quadIndices.insert(m_quadIndices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_quadIndices.size() * sizeof(uint32_t)),
                 m_quadIndices.data(), GL_STATIC_DRAW);
  }
}

void GlRenderer::DrawSprites(const RenderList& list) {
  if (m_spriteDraws.empty()) return;
  glBindVertexArray(m_spriteVao);

  // The camera's right and up in world space are the view matrix's rows.
  const Matrix4& view = list.camera().view;
  const Vector3 right(view[0][0], view[1][0], view[2][0]);
  const Vector3 up(view[0][1], view[1][1], view[2][1]);
  const auto setUp = [&](const Program& p) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.loc[kSpriteViewProj], 1, GL_FALSE, &m_viewProj[0][0]);
    glUniform3f(p.loc[kSpriteRight], right.x, right.y, right.z);
    glUniform3f(p.loc[kSpriteUp], up.x, up.y, up.z);
    glUniform1i(p.loc[kSpriteTexture], 0);
    glUniform1i(p.loc[kSpriteTextured], &p == &m_halo ? 0 : 1);
  };
  for (const Program* p : {&m_halo, &m_shape, &m_spriteImage})
    if (p->id) setUp(*p);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  const Program* current = nullptr;
  for (const SpriteDraw& d : m_spriteDraws) {
    if (d.count == 0) continue;
    const Program* p = !d.texture ? &m_halo : d.coverage ? &m_shape : &m_spriteImage;
    if (!p->id) {
      // Built on demand, for the set in use; one that fails is not tried again.
      if (m_spriteImageFails || !BuildPrograms(m_veiledInUse, &m_spriteImage)) {
        m_spriteImageFails = true;
        continue;
      }
      setUp(*p);
      current = p;
    }
    if (p != current) {
      glUseProgram(p->id);
      current = p;
    }
    if (d.texture)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_ONE, GL_ONE);
    UseVeil(*p, !d.texture);
    UseTexture(0, d.texture);
    glUniform4f(p->loc[kSpriteTint], d.tint.r, d.tint.g, d.tint.b, d.tint.a);
    glUniform1f(p->loc[kSpriteCore], d.core);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(d.first) * 6 * sizeof(uint32_t)));
    ++m_drawCalls;
  }
  UseTexture(0, 0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

int GlRenderer::FindVeil(const RenderList& list) {
  m_veilColor = Color::Clear();
  m_veilKeep = 1.f;
  const UiDrawList& ui = list.ui();
  const auto& batches = ui.batches();
  for (size_t i = batches.size(); i-- > 0;) {
    const UiBatch& b = batches[i];
    if (!b.plate || b.indexCount == 0) continue;
    // Each hole draws the world once more; past a few, blending is cheaper.
    if (b.holeCount > kMaxVeilHoles) return -1;
    const Color& c = ui.vertices()[ui.indices()[b.firstIndex]].color;
    const float a = std::clamp(c.a, 0.f, 1.f);
    m_veilColor = Color(c.r * a, c.g * a, c.b * a, 0.f);
    m_veilKeep = 1.f - a;
    return static_cast<int>(i);
  }
  return -1;
}

void GlRenderer::UseVeil(const Program& p, bool additive) const {
  if (!m_veiledInUse) return;
  if (additive)
    glUniform4f(p.veil, 0.f, 0.f, 0.f, m_veilKeep);
  else
    glUniform4f(p.veil, m_veilColor.r, m_veilColor.g, m_veilColor.b, m_veilKeep);
}

void GlRenderer::UploadUi(const RenderList& list) {
  const UiDrawList& ui = list.ui();
  if (ui.empty()) return;
  glBindVertexArray(m_uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
  StreamUpload(GL_ARRAY_BUFFER, ui.vertices().data(), ui.vertices().size() * sizeof(UiVertex), m_uiVboBytes);
  StreamUpload(GL_ELEMENT_ARRAY_BUFFER, ui.indices().data(), ui.indices().size() * sizeof(uint32_t), m_uiEboBytes);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderer::DrawUi(const RenderList& list, const TextureLibrary& textures, int width, int height, size_t first,
                        size_t end) {
  const UiDrawList& ui = list.ui();
  if (ui.empty() || first >= end) return;
  glBindVertexArray(m_uiVao);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends by the UI's alpha; the frame's own alpha stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Vector2 screen = UiScreen(ui, width, height);
  for (const Program* p : {&m_uiPlain, &m_uiCoverage, &m_ui}) {
    glUseProgram(p->id);
    glUniform2f(p->loc[kUiScreen], screen.x, screen.y);
    glUniform1i(p->loc[kUiTexture], 0);
    UseVeil(*p, false);
  }
  const Program* inUse = &m_ui;
  // Texels land on whole pixels only where the UI was laid out at the
  // frame's own size.
  const bool pixelsAsLaidOut = screen.x == static_cast<float>(width) && screen.y == static_cast<float>(height);
  bool unfiltered = false, blending = true;
  const auto& batches = ui.batches();
  for (size_t i = first; i < end && i < batches.size(); ++i) {
    const UiBatch& b = batches[i];
    if (b.indexCount == 0) continue;
    const Program* program = &m_uiPlain;
    if (b.texture) {
      const unsigned tex = TextureFor(textures, b.texture.id);
      if (!tex) continue;
      UseTexture(0, tex);
      program = textures.Get(b.texture)->coverage ? &m_uiCoverage : &m_ui;
      const bool exact = b.texelExact && pixelsAsLaidOut && m_unfilteredSampler;
      if (exact != unfiltered) {
        unfiltered = exact;
        glBindSampler(0, exact ? m_unfilteredSampler : 0);
      }
    }
    if (program != inUse) {
      inUse = program;
      glUseProgram(program->id);
    }
    // An opaque plain batch replaces what it covers: blending it only
    // reads every pixel under it for nothing.
    const bool blend = b.texture || !b.opaque;
    if (blend != blending) {
      blending = blend;
      if (blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
    ++m_drawCalls;
  }
  if (unfiltered) glBindSampler(0, 0);
  UseTexture(0, 0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
