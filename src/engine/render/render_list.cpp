/*
 * Flattens the scene into draw records. Collect empties the list, copies the clock, screen and
 * lighting values, and finds the camera before it walks the objects, because CollectMesh needs the
 * view matrix for depth. The walk sends enabled renderers and emitters to the Collect helpers.
 * Line points and particles go into arrays shared by the whole frame, and the draw records refer
 * to them by start index and count. Mesh lookups are written back to the renderers, so later
 * frames skip the search.
 */
#include "engine/render/render_list.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"

namespace engine {

namespace {

// A mesh renderer whose name was looked up and not found; SetMeshName
// resets it, so renaming the mesh tries again.
constexpr int kMissingMesh = -2;

// The w of 1 applies the matrix's translation; dropping the resulting w is right only for affine
// matrices.
Vector3 TransformPoint(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.f)); }

// Floor rather than truncation keeps negative input in range: -0.25 gives 0.75.
float Fract(float v) { return v - std::floor(v); }

void CollectMesh(MeshRenderer& r, const MeshLibrary& meshes, const Matrix4& view, std::vector<MeshDraw>& out) {
  // Only -1 triggers a lookup. A miss is stored as kMissingMesh, so the warning is logged once
  // instead of every frame, and a mesh added to the library later is not noticed until the id is
  // reset.
  if (r.meshId() == -1) {
    const int id = meshes.Find(r.meshName());
    if (id < 0)
      Log::Write(LogLevel::Warning, "Warning - RenderList::Collect() - Mesh \"" + r.meshName() + "\" is not found...");
    r.SetMeshId(id < 0 ? kMissingMesh : id);
  }
  if (r.meshId() < 0) return;
  MeshDraw d;
  d.material = r.sharedMaterial().get();
  d.meshId = r.meshId();
  d.model = r.transform().localToWorldMatrix();
  // Column 3 of the model matrix is the object's origin. Without a main camera the view is the
  // identity, and the depth is simply world z.
  d.viewDepth = (view * d.model[3]).z;
  out.push_back(d);
}

void CollectLine(const LineRenderer& r, std::vector<LineDraw>& out, std::vector<Vector3>& points) {
  const auto& local = r.positions();
  if (local.size() < 2) return;
  LineDraw d;
  d.material = r.sharedMaterial().get();
  d.color = r.color();
  d.startWidth = r.startWidth();
  d.endWidth = r.endWidth();
  // Taken before the points are appended: after a first line of 3 points, the second starts at
  // index 3.
  d.firstPoint = static_cast<uint32_t>(points.size());
  d.pointCount = static_cast<uint32_t>(local.size());
  if (r.useWorldSpace()) {
    points.insert(points.end(), local.begin(), local.end());
  } else {
    const Matrix4 m = r.transform().localToWorldMatrix();
    for (const Vector3& p : local) points.push_back(TransformPoint(m, p));
  }
  out.push_back(d);
}

void CollectParticles(const ParticleSystem& ps, const TextureLibrary& textures, std::vector<ParticleDraw>& out,
                      std::vector<ParticleInstance>& instances) {
  static const int kShapeTexture = Material::PropertyToID("_ShapeTexture");
  const auto particles = ps.particles();
  if (particles.empty()) return;

  // The identity also serves a Custom space with no transform, whose particles are already in
  // world space. These cases must agree with ParticleSystem::ToWorld.
  Matrix4 toWorld(1.f);
  switch (ps.settings().simulationSpace) {
    case ParticleSystem::SimulationSpace::Local:
      toWorld = ps.transform().localToWorldMatrix();
      break;
    case ParticleSystem::SimulationSpace::World:
      break;
    case ParticleSystem::SimulationSpace::Custom:
      if (const Transform* space = ps.customSimulationSpace()) toWorld = space->localToWorldMatrix();
      break;
  }

  ParticleDraw d;
  d.material = ps.sharedMaterial().get();
  if (d.material) d.texture = d.material->GetTexture(kShapeTexture);
  if (!d.texture && !ps.settings().texture.empty()) d.texture = textures.Find(ps.settings().texture);
  d.first = static_cast<uint32_t>(instances.size());
  d.count = static_cast<uint32_t>(particles.size());
  for (const ParticleSystem::Particle& p : particles) {
    ParticleInstance inst;
    inst.position = TransformPoint(toWorld, p.position);
    // The size is copied unscaled; toWorld affects positions only.
    inst.size = p.size;
    inst.color = p.color;
    // An infinite lifetime gives 0 at any finite age, and a lifetime of 0 counts as fully aged
    // instead of dividing by zero.
    inst.life = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
    // Gravity only changes a particle's y velocity, so x and z name it for
    // its whole life.
    inst.seed = Fract(std::sin(p.velocity.x * 12.9898f + p.velocity.z * 78.233f) * 43758.547f);
    instances.push_back(inst);
  }
  out.push_back(d);
}

}  // namespace

Camera* FindMainCamera(const Engine& engine) {
  for (auto& o : engine.objects()) {
    if (o->IsDestroyed() || !o->activeInHierarchy() || !o->CompareTag("MainCamera")) continue;
    // A tagged object whose camera is missing or disabled does not end the search; a later one may
    // still answer.
    if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

// Time, screen size and lighting keep their old values here; Collect overwrites them. The camera
// reset matters, since Collect writes to m_camera only when it finds one.
void RenderList::Clear() {
  m_camera = RenderCamera{};
  m_sky = nullptr;
  m_meshes.clear();
  m_lines.clear();
  m_linePoints.clear();
  m_particleDraws.clear();
  m_particles.clear();
  m_ui.Clear();
}

void RenderList::Collect(Engine& engine) {
  Clear();
  m_time = engine.clock().time;
  m_width = engine.screen().width;
  m_height = engine.screen().height;

  const RenderSettings& settings = engine.Get<RenderSettings>();
  const MeshLibrary& meshes = engine.Get<MeshLibrary>();
  const TextureLibrary& textures = engine.Get<TextureLibrary>();
  m_sky = settings.skybox.get();
  const float lightLength = glm::length(settings.lightDirection);
  // Normalizes for the backend, with straight down standing in for a near-zero vector. The default
  // (0.35, -0.8, 0.45) has length 0.98 and becomes about (0.36, -0.81, 0.46).
  m_lighting.lightDirection = lightLength > 1e-6f ? settings.lightDirection / lightLength : Vector3(0.f, -1.f, 0.f);
  m_lighting.lightColor = settings.lightColor;
  m_lighting.ambient = settings.ambientLight;
  m_lighting.glowIntensity = settings.glowIntensity;

  if (const Camera* cam = FindMainCamera(engine)) {
    m_camera.valid = true;
    m_camera.view = cam->viewMatrix();
    m_camera.projection = cam->projectionMatrix();
    m_camera.position = cam->transform().position();
    m_camera.background = cam->backgroundColor();
  }

  for (auto& o : engine.objects()) {
    if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      Component* comp = c.get();
      if (auto* r = dynamic_cast<Renderer*>(comp)) {
        if (!r->enabled()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(r))
          CollectMesh(*mesh, meshes, m_camera.view, m_meshes);
        else if (auto* line = dynamic_cast<LineRenderer*>(r))
          CollectLine(*line, m_lines, m_linePoints);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
        if (ps->enabled()) CollectParticles(*ps, textures, m_particleDraws, m_particles);
      }
    }
  }
  m_ui.Collect(engine);
}

}  // namespace engine
