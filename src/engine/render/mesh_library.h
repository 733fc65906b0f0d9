// Meshes the renderer can draw, found by name. A MeshRenderer names its
// mesh ("cube", "sphere", ...); the draw list resolves the name here once
// and keeps the id on the renderer, and the GPU backend uploads each mesh
// the first time it is drawn (and again when it is replaced).
//
// The built-in meshes are procedural and fit a unit box around the origin:
//   cube      1 x 1 x 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 1 along y, capped
//   cone      base diameter 1 at y = -0.5, apex at y = +0.5, capped
//   torus     around the y axis, outer diameter 1, tube diameter 0.25
//   plane     1 x 1 in the xz plane, facing +y, one-sided
//   quad      1 x 1 in the xy plane, facing -z (toward a camera behind it
//             that looks along +z), one-sided
// Every triangle winds so that cross(b - a, c - a) points out of the
// surface; solids are closed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vector3 position{0.f};
  Vector3 normal{0.f, 1.f, 0.f};
  Vector2 uv{0.f};
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// The default tessellation is what a body a few dozen pixels across needs
// with smooth shading; triangle set-up is a large part of a frame's cost on
// a software rasteriser.
namespace Meshes {
Mesh Cube();
// `segments` around the y axis, `rings` from pole to pole.
Mesh Sphere(int segments = 16, int rings = 10);
Mesh Cylinder(int segments = 16);
Mesh Cone(int segments = 16);
Mesh Torus(int ringSegments = 20, int tubeSegments = 8, float ringRadius = 0.375f, float tubeRadius = 0.125f);
Mesh Plane();
Mesh Quad();
}  // namespace Meshes

class MeshLibrary : public Subsystem {
 public:
  // Starts with the built-in meshes listed above.
  MeshLibrary();

  // Adds a mesh under `name`, or replaces the mesh of that name (its id
  // stays). Answers the id.
  int Add(std::string name, Mesh mesh);
  // -1 when no mesh has that name. Never allocates.
  int Find(std::string_view name) const;
  // Null for an id that was never handed out.
  const Mesh* Get(int id) const;
  int count() const { return static_cast<int>(m_entries.size()); }
  // Bumped whenever the mesh of `id` is replaced, so an uploaded copy can
  // tell it is stale; 0 for an unknown id.
  uint32_t revision(int id) const;

 private:
  struct Entry {
    std::string name;
    Mesh mesh;
    uint32_t revision = 1;
  };
  std::vector<Entry> m_entries;
  std::map<std::string, int, std::less<>> m_byName;
};

}  // namespace engine
