#include "engine/render/mesh_library.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 2.f * Math::kPi;

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// A flat square face. `right` and `up` are the face's axes as someone
// looking at its front sees them (uv u along right, v along up); in this
// left-handed world cross(right, up) points into the face, so the corners
// are wound (0, 2, 1) to put cross(b - a, c - a) along the normal.
void AddFace(Mesh& m, const Vector3& center, const Vector3& normal, const Vector3& right, const Vector3& up) {
  const Vector3 hr = right * 0.5f;
  const Vector3 hu = up * 0.5f;
  const uint32_t p0 = AddVertex(m, center - hr - hu, normal, {0.f, 0.f});
  const uint32_t p1 = AddVertex(m, center + hr - hu, normal, {1.f, 0.f});
  const uint32_t p2 = AddVertex(m, center + hr + hu, normal, {1.f, 1.f});
  const uint32_t p3 = AddVertex(m, center - hr + hu, normal, {0.f, 1.f});
  AddTriangle(m, p0, p2, p1);
  AddTriangle(m, p0, p3, p2);
}

// A point of the unit-diameter circle in the xz plane. Segment `segments`
// lands exactly on segment 0, so seams weld.
Vector2 Circle(int s, int segments) {
  const float a = kTwoPi * static_cast<float>(s % segments) / static_cast<float>(segments);
  return {0.5f * std::cos(a), 0.5f * std::sin(a)};
}

// A disc of radius 0.5 at height y facing up (+y) or down.
void AddCap(Mesh& m, int segments, float y, bool facingUp) {
  const Vector3 n(0.f, facingUp ? 1.f : -1.f, 0.f);
  const uint32_t center = AddVertex(m, {0.f, y, 0.f}, n, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const Vector2 c = Circle(s, segments);
    AddVertex(m, {c.x, y, c.y}, n, {0.5f + c.x, 0.5f + c.y});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = first + static_cast<uint32_t>(s);
    if (facingUp)
      AddTriangle(m, center, a + 1, a);
    else
      AddTriangle(m, center, a, a + 1);
  }
}

}  // namespace

namespace Meshes {

Mesh Cube() {
  Mesh m;
  m.vertices.reserve(24);
  m.indices.reserve(36);
  const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // right = cross(normal, up) for each face.
  AddFace(m, -z * 0.5f, -z, x, y);
  AddFace(m, z * 0.5f, z, -x, y);
  AddFace(m, x * 0.5f, x, z, y);
  AddFace(m, -x * 0.5f, -x, -z, y);
  AddFace(m, y * 0.5f, y, x, z);
  AddFace(m, -y * 0.5f, -y, -x, z);
  return m;
}

Mesh Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Mesh m;
  m.vertices.reserve(static_cast<size_t>((segments + 1) * (rings + 1)));
  for (int r = 0; r <= rings; ++r) {
    const float phi = Math::kPi * static_cast<float>(r) / static_cast<float>(rings);
    // The poles are exact so their copies weld.
    const float sy = r == 0 ? 1.f : r == rings ? -1.f : std::cos(phi);
    const float sr = (r == 0 || r == rings) ? 0.f : std::sin(phi);
    for (int s = 0; s <= segments; ++s) {
      const Vector2 c = Circle(s, segments) * 2.f;
      const Vector3 n(sr * c.x, sy, sr * c.y);
      AddVertex(m, n * 0.5f, n,
                {static_cast<float>(s) / static_cast<float>(segments),
                 1.f - static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  const auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // a: this ring, b: next ring, c: next ring and segment, d: next segment.
      const uint32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      if (r != 0) AddTriangle(m, a, d, c);
      if (r != rings - 1) AddTriangle(m, a, c, b);
    }
  }
  return m;
}

Mesh Cylinder(int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const Vector2 c = Circle(s, segments);
    const Vector3 n(c.x * 2.f, 0.f, c.y * 2.f);
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {c.x, 0.5f, c.y}, n, {u, 1.f});
    AddVertex(m, {c.x, -0.5f, c.y}, n, {u, 0.f});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t top = first + static_cast<uint32_t>(2 * s), bottom = top + 1;
    const uint32_t nextTop = top + 2, nextBottom = top + 3;
    AddTriangle(m, top, nextTop, nextBottom);
    AddTriangle(m, top, nextBottom, bottom);
  }
  AddCap(m, segments, 0.5f, true);
  AddCap(m, segments, -0.5f, false);
  return m;
}

Mesh Cone(int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  // Slope normals of a cone of height 1 and radius 0.5: (cos a, 0.5, sin a).
  const auto slope = [](float angle) { return glm::normalize(Vector3(std::cos(angle), 0.5f, std::sin(angle))); };
  const uint32_t firstRim = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const Vector2 c = Circle(s, segments);
    const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {c.x, -0.5f, c.y}, slope(a), {static_cast<float>(s) / static_cast<float>(segments), 0.f});
  }
  // One apex vertex per segment, with the normal of the segment's middle,
  // so the shading does not pinch to one direction at the tip.
  for (int s = 0; s < segments; ++s) {
    const float a = kTwoPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    const uint32_t apex =
        AddVertex(m, {0.f, 0.5f, 0.f}, slope(a), {(static_cast<float>(s) + 0.5f) / static_cast<float>(segments), 1.f});
    const uint32_t rim = firstRim + static_cast<uint32_t>(s);
    AddTriangle(m, apex, rim + 1, rim);
  }
  AddCap(m, segments, -0.5f, false);
  return m;
}

Mesh Torus(int ringSegments, int tubeSegments, float ringRadius, float tubeRadius) {
  ringSegments = std::max(ringSegments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  Mesh m;
  for (int i = 0; i <= ringSegments; ++i) {
    const float theta = kTwoPi * static_cast<float>(i % ringSegments) / static_cast<float>(ringSegments);
    for (int j = 0; j <= tubeSegments; ++j) {
      const float phi = kTwoPi * static_cast<float>(j % tubeSegments) / static_cast<float>(tubeSegments);
      const Vector3 n(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
      const Vector3 center(ringRadius * std::cos(theta), 0.f, ringRadius * std::sin(theta));
      AddVertex(m, center + n * tubeRadius, n,
                {static_cast<float>(i) / static_cast<float>(ringSegments),
                 static_cast<float>(j) / static_cast<float>(tubeSegments)});
    }
  }
  const auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (tubeSegments + 1) + j); };
  for (int i = 0; i < ringSegments; ++i) {
    for (int j = 0; j < tubeSegments; ++j) {
      // b steps around the ring, d around the tube.
      const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      AddTriangle(m, a, d, c);
      AddTriangle(m, a, c, b);
    }
  }
  return m;
}

Mesh Plane() {
  Mesh m;
  AddFace(m, Vector3(0.f), {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  return m;
}

Mesh Quad() {
  Mesh m;
  AddFace(m, Vector3(0.f), {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
  return m;
}

}  // namespace Meshes

MeshLibrary::MeshLibrary() {
  Add("cube", Meshes::Cube());
  Add("sphere", Meshes::Sphere());
  Add("cylinder", Meshes::Cylinder());
  Add("cone", Meshes::Cone());
  Add("torus", Meshes::Torus());
  Add("plane", Meshes::Plane());
  Add("quad", Meshes::Quad());
}

int MeshLibrary::Add(std::string name, Mesh mesh) {
  if (auto it = m_byName.find(name); it != m_byName.end()) {
    Entry& e = m_entries[static_cast<size_t>(it->second)];
    e.mesh = std::move(mesh);
    ++e.revision;
    return it->second;
  }
  const int id = static_cast<int>(m_entries.size());
  m_byName.emplace(name, id);
  m_entries.push_back({std::move(name), std::move(mesh), 1});
  return id;
}

int MeshLibrary::Find(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? -1 : it->second;
}

const Mesh* MeshLibrary::Get(int id) const {
  if (id < 0 || id >= count()) return nullptr;
  return &m_entries[static_cast<size_t>(id)].mesh;
}

uint32_t MeshLibrary::revision(int id) const {
  if (id < 0 || id >= count()) return 0;
  return m_entries[static_cast<size_t>(id)].revision;
}

}  // namespace engine
