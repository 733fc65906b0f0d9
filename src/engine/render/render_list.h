// What one frame draws, as plain records: the main camera, the sky, the
// lighting, every mesh with its material and world matrix, every line as
// world-space points, every particle in world space. The frame loop fills
// it from the engine after the frame has run (Collect) and hands it to a
// GPU backend, which never walks the scene itself. The UI over it is the
// list's UiDrawList, collected with it.
//
// Only active objects that live in the world take part, with enabled
// renderers (and active, enabled particle emitters). The buffers are kept
// from frame to frame, so once a scene has been drawn its frames collect
// without allocating. Material pointers are valid until the scene changes
// the renderers' materials, i.e. for the frame that collected them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Engine;
class Camera;

struct RenderCamera {
  bool valid = false;  // false when the world has no main camera
  Matrix4 view{1.f};
  Matrix4 projection{1.f};
  Vector3 position{0.f};
  Color background{0.f, 0.f, 0.f, 1.f};
};

struct RenderLighting {
  Vector3 lightDirection{0.f, -1.f, 0.f};  // unit length, the way light travels
  Color lightColor = Color::White();
  Color ambient{0.3f, 0.3f, 0.3f, 1.f};
  float glowIntensity = 0.f;
};

struct MeshDraw {
  const Material* material = nullptr;  // null: plain white lit
  int meshId = -1;                     // into the engine's MeshLibrary
  Matrix4 model{1.f};
  float viewDepth = 0.f;  // of the object's origin, for back-to-front sorting
};

struct LineDraw {
  const Material* material = nullptr;
  Color color = Color::White();
  float startWidth = 0.f;
  float endWidth = 0.f;
  uint32_t firstPoint = 0;  // into linePoints()
  uint32_t pointCount = 0;  // at least two
};

struct ParticleInstance {
  Vector3 position{0.f};  // world space
  float size = 1.f;
  Color color = Color::White();
  float life = 0.f;  // age over lifetime, 0..1
  float seed = 0.f;  // 0..1, the same for a particle's whole life
};

struct ParticleDraw {
  const Material* material = nullptr;
  // The material's "_ShapeTexture" when set, else the emitter's sprite
  // found in the TextureLibrary by name; may be none.
  TextureHandle texture;
  uint32_t first = 0;  // into particles()
  uint32_t count = 0;
};

class RenderList {
 public:
  // Empties the list and fills it from the engine's world.
  void Collect(Engine& engine);
  void Clear();

  const RenderCamera& camera() const { return m_camera; }
  const RenderLighting& lighting() const { return m_lighting; }
  // The sky material, or null: then the camera's background colour.
  const Material* sky() const { return m_sky; }
  double time() const { return m_time; }
  int screenWidth() const { return m_width; }
  int screenHeight() const { return m_height; }

  const std::vector<MeshDraw>& meshes() const { return m_meshes; }
  const std::vector<LineDraw>& lines() const { return m_lines; }
  const std::vector<Vector3>& linePoints() const { return m_linePoints; }
  const std::vector<ParticleDraw>& particleDraws() const { return m_particleDraws; }
  const std::vector<ParticleInstance>& particles() const { return m_particles; }
  const UiDrawList& ui() const { return m_ui; }

 private:
  RenderCamera m_camera;
  RenderLighting m_lighting;
  const Material* m_sky = nullptr;
  double m_time = 0.0;
  int m_width = 0;
  int m_height = 0;
  std::vector<MeshDraw> m_meshes;
  std::vector<LineDraw> m_lines;
  std::vector<Vector3> m_linePoints;
  std::vector<ParticleDraw> m_particleDraws;
  std::vector<ParticleInstance> m_particles;
  UiDrawList m_ui;
};

// The first active, enabled camera tagged "MainCamera" of `engine`, as
// Camera::main() answers for the current engine.
Camera* FindMainCamera(const Engine& engine);

}  // namespace engine
