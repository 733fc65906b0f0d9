// The OpenGL renderer (3.3 core, or ES 3.0 / WebGL 2): draws one frame's RenderList into a
// framebuffer. It knows the game's shaders by name:
//   Lit       lit bodies: _BaseColor x _Color, plus _EmissiveColor
//   Beam      additive camera-facing ribbons with a bright core
//   Track     scrolling stripes from _Tiling, _ScrollSpeed, _IsReverse
//   Particle  camera-facing sprites; additive soft dots, or the
//             _ShapeTexture sprite alpha-blended (confetti reads as paper)
//   Sky       the background gradient tinted by _Tint
//   Wire      flat ribbons of _Color drawn over the sky before any body,
//             so everything else covers them
// and, over all of it, the UI of the list's UiDrawList: alpha-blended
// triangles in screen pixels, without depth, in one vertex buffer.
// A mesh with any other shader is drawn Lit; a line with any other shader
// is a flat ribbon of its colour.
//
// Glow is drawn as geometry, not as a post pass: beams carry a wide soft
// halo in their ribbon and every emissive body gets an additive halo
// sprite, so the cost follows what glows rather than the screen size. (A
// blurred bright pass costs several full-screen passes, more than a frame
// has to spare on a software rasteriser at 720x1280.)
//
// Bodies of one mesh are drawn together, instanced, and sprites are
// expanded into one vertex buffer: on a software rasteriser every draw
// call costs about as much as a small body's pixels.
//
// It needs a current GL 3.3 core or GLES 3.0 context (a window's or an
// offscreen one) from Init to Shutdown, and draws straight into the framebuffer it is
// given, which must have a depth buffer. Meshes and textures are uploaded
// on first use; per-frame buffers are kept and reused, so drawing
// allocates nothing once the largest frame has been seen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

namespace engine {
class RenderList;
class MeshLibrary;
class TextureLibrary;
struct LineDraw;
}  // namespace engine

namespace engine::gl {

// An offscreen colour and depth target of a fixed size, to render into and
// read back.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates it at this size; false when the driver refuses. Needs the
  // context current, as does Release.
  bool Resize(int width, int height);
  void Release();
  unsigned framebuffer() const { return m_fbo; }
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  unsigned m_fbo = 0;
  unsigned m_color = 0;
  unsigned m_depth = 0;
  int m_width = 0;
  int m_height = 0;
};

// Reads `framebuffer` (0: the window's back buffer) as RGBA rows from the
// top down, as an image file stores them.
bool ReadPixels(unsigned framebuffer, int width, int height, std::vector<uint8_t>& rgba);

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer() = default;  // GL objects go with Shutdown or the context
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the buffers. On failure logs a warning
  // and answers false.
  bool Init();
  // Frees every GL object; the context must still be current.
  void Shutdown();
  bool initialized() const { return m_ready; }

  // Draws `list` into `framebuffer` (0: the window) of width x height.
  void Render(const RenderList& list, const MeshLibrary& meshes, const TextureLibrary& textures, unsigned framebuffer,
              int width, int height);

  // Draw calls of the last frame, and the buffers it sent (each once a
  // frame, however many times the frame draws from it).
  int drawCalls() const { return m_drawCalls; }
  int streamUploads() const { return m_streamUploads; }
  // Whether this renderer holds a GPU copy of that revision of a texture
  // (the library may then let go of its own), and how many copies it has
  // made so far (a caller checks the former only when this moved).
  bool HoldsTexture(uint32_t handle, uint32_t revision) const {
    return handle < m_textures.size() && m_textures[handle].id && m_textures[handle].revision == revision;
  }
  uint64_t textureUploads() const { return m_textureUploads; }
  // Sets of programs built so far. One set is kept at a time, built again
  // when plates come and go, unless two builds in a row took `ms` or more
  // of the thread's time (no shader cache, say): from then on both sets
  // are kept and swapped, so no plate stalls a frame again.
  int programSetBuilds() const { return m_setBuilds; }
  void KeepBothSetsAfterBuildsOf(double ms) { m_slowSetMs = ms; }

 private:
  struct Program {
    unsigned id = 0;
    int loc[16] = {};  // uniform locations, looked up once
    int veil = -1;     // every program's uVeil
  };
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    uint32_t revision = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    uint32_t revision = 0;
  };
  struct LineVertex {
    Vector3 position;
    Vector2 uv;  // u along the whole line 0..1, v across it -1..1
  };
  struct SpriteVertex {
    Vector4 positionSize;
    Vector4 color;
    Vector2 lifeSeed;
  };
  struct SpriteCorner {
    Vector4 positionSize;
    Vector4 color;
    Vector4 lifeSeedCorner;  // life, seed, corner x and y (-0.5 or 0.5)
  };
  struct MeshInstance {
    Matrix4 model;
    Vector4 normal0, normal1, normal2;  // columns of the normal matrix
    Vector4 color;
    Vector4 emissive;  // w: 1 for additive, unlit bodies
  };
  struct SpriteDraw {
    uint32_t first, count;
    unsigned texture;
    Color tint;
    float core;  // white-hot centre of untextured sprites
    bool coverage;  // the texture is a one-channel coverage texture
  };

  // Builds the programs of the members Programs() lists, with the veil
  // (see kVeil) or without: all but those made on demand, or with `only`,
  // that one.
  bool BuildPrograms(bool veiled, Program* only = nullptr);
  std::array<Program*, 8> Programs();
  void DeletePrograms();
  void SwapSpareSet();
  // Has the veiled set (veiled: true) or, after some frames without a
  // plate, the plain set built in the members; true when the set there is
  // the veiled one.
  bool UseVeiledPrograms(bool veiled);
  // Builds that set in place of the one in use (or the other set, should
  // it fail to build).
  void BuildSet(bool veiled);
  void BuildSkyGrid();
  void StreamUpload(unsigned target, const void* data, size_t bytes, size_t& capacity);
  const GpuMesh* MeshFor(const MeshLibrary& meshes, int id);
  unsigned TextureFor(const TextureLibrary& textures, uint32_t handle);

  // Works out and sends the sky grid's colours, once a frame: sending
  // again for a hole's second draw would make the driver wait.
  void BuildSky(const RenderList& list);
  void DrawSky(const RenderList& list);
  void BuildMeshInstances(const RenderList& list, const MeshLibrary& meshes);
  void DrawMeshes(const RenderList& list, const MeshLibrary& meshes);
  void AddHalo(const RenderList& list, const Matrix4& model, const Color& emissive);
  void BuildLines(const RenderList& list);
  // The backdrop's lines (background: true), then every other line.
  void DrawLines(const RenderList& list, bool background);
  void BuildRibbon(const LineDraw& d, const std::vector<Vector3>& points, const Vector3& cameraPosition);
  void BuildSprites(const RenderList& list, const TextureLibrary& textures);
  void DrawSprites(const RenderList& list);
  // Clears (within the scissor, if one is set) and draws the 3D frame.
  // Drawn `again`, it uses the buffers this frame already filled: sending
  // a buffer the frame has drawn from makes the driver wait for the
  // drawing so far (llvmpipe does), 2 to 3 ms a plate hole.
  void DrawWorld(const RenderList& list, const MeshLibrary& meshes, const TextureLibrary& textures, bool again);
  void UploadUi(const RenderList& list);
  // UI batches [first, end), from the buffers UploadUi filled.
  void DrawUi(const RenderList& list, const TextureLibrary& textures, int width, int height, size_t first, size_t end);
  // The last UI batch that is a plate over the whole screen, or -1; it is
  // folded into everything drawn before it (see kVeil), and what
  // its holes show is drawn again inside them.
  int FindVeil(const RenderList& list);
  static constexpr uint32_t kMaxVeilHoles = 4;
  // The veil for the program in use: additive passes only keep its dimming.
  void UseVeil(const Program& p, bool additive) const;

  bool m_ready = false;
  // Sprites: halos, one-channel shapes, and sprites in their own colours.
  // The sky is drawn by m_uiPlain.
  Program m_lit, m_line, m_halo, m_shape, m_spriteImage, m_ui, m_uiPlain, m_uiCoverage;
  std::array<Program, 8> m_spare{};  // with slow builds, the set not in use
  bool m_veiledInUse = false, m_veiledFails = false, m_keepBothSets = false, m_spriteImageFails = false;
  int m_setBuilds = 0, m_slowBuilds = 0;
  double m_slowSetMs = 8;  // about half a frame; a build from the cache takes 2
  int m_framesUnveiled = 0;  // frames in a row without a plate
  static constexpr int kFramesBeforePlainPrograms = 30;
  const char* m_preamble = "";
  bool m_es = false;  // GLSL ES, which has no noperspective
  unsigned m_unfilteredSampler = 0;  // nearest texels, for UiBatch::texelExact
  unsigned m_skyVao = 0, m_skyVbo = 0, m_skyEbo = 0;
  size_t m_skyVboBytes = 0;
  int m_skyIndexCount = 0;
  // Cells of the sky grid across and up the screen. Few and large: a
  // software rasteriser pays for every triangle's edges across the screen,
  // and the gradient bends only slowly (two columns and sixteen rows stay
  // within two levels of a grid four times as fine).
  static constexpr int kSkyColumns = 2;
  static constexpr int kSkyRows = 16;
  std::array<UiVertex, (kSkyColumns + 1) * (kSkyRows + 1)> m_skyVertices{};
  unsigned m_instanceVbo = 0;
  size_t m_instanceVboBytes = 0;
  unsigned m_lineVao = 0, m_lineVbo = 0;
  size_t m_lineVboBytes = 0;
  unsigned m_spriteVao = 0, m_spriteVbo = 0, m_spriteEbo = 0;
  size_t m_spriteVboBytes = 0;
  size_t m_spriteQuadCapacity = 0;
  unsigned m_uiVao = 0, m_uiVbo = 0, m_uiEbo = 0;
  size_t m_uiVboBytes = 0, m_uiEboBytes = 0;
  std::vector<GpuMesh> m_meshes;
  std::vector<GpuTexture> m_textures;

  // Per-frame scratch, kept between frames.
  std::vector<uint32_t> m_opaque;
  std::vector<uint32_t> m_transparent;
  std::vector<MeshInstance> m_instances;
  std::vector<LineVertex> m_lineVertices;
  std::vector<uint32_t> m_lineCounts;  // vertices of each line
  std::vector<SpriteVertex> m_sprites;
  std::vector<SpriteCorner> m_spriteCorners;
  std::vector<uint32_t> m_quadIndices;
  std::vector<SpriteDraw> m_spriteDraws;
  uint32_t m_haloCount = 0;  // halos first in m_sprites
  Color m_veilColor = Color::Clear();  // its colour times its alpha
  float m_veilKeep = 1.f;              // one minus its alpha
  Matrix4 m_viewProj{1.f};
  int m_drawCalls = 0;
  uint64_t m_textureUploads = 0;
  int m_streamUploads = 0;
};

}  // namespace engine::gl
