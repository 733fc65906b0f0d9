// The procedural meshes: sizes, normals, winding, closed solids, and the
// library that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/mesh_library.h"

namespace {

using engine::Mesh;
using engine::Vector3;

// Vertices welded by position, so seams and poles that repeat a point for
// its own uv or normal count as one corner.
std::vector<int> WeldedIds(const Mesh& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> out;
  for (const auto& v : m.vertices) {
    const auto key = std::make_tuple(std::lround(v.position.x * 1e4f), std::lround(v.position.y * 1e4f),
                                     std::lround(v.position.z * 1e4f));
    out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
  }
  return out;
}

// A closed, consistently wound surface uses every directed edge once and
// its reverse once. Answers the edges that break that.
int BadEdges(const Mesh& m) {
  const auto id = WeldedIds(m);
  std::map<std::pair<int, int>, int> directed;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const int a = id[m.indices[t + k]], b = id[m.indices[t + (k + 1) % 3]];
      ++directed[{a, b}];
    }
  }
  int bad = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
  }
  return bad;
}

// Positive for outward winding; the enclosed volume for a closed mesh.
double SignedVolume(const Mesh& m) {
  double v = 0.0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                  c = m.vertices[m.indices[t + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

struct MeshCase {
  const char* name;
  bool closed;
  double volume;   // of the solid, for closed meshes
  Vector3 extent;  // full size of the bounding box
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class BuiltInMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(BuiltInMesh, IsWellFormed) {
  const MeshCase& c = GetParam();
  engine::MeshLibrary library;
  const int id = library.Find(c.name);
  ASSERT_GE(id, 0) << c.name;
  const Mesh& m = *library.Get(id);
  ASSERT_GT(m.triangleCount(), 0);
  ASSERT_EQ(m.indices.size() % 3, 0u);

  Vector3 lo(1e9f), hi(-1e9f);
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f) << c.name;
    EXPECT_TRUE(v.uv.x >= 0.f && v.uv.x <= 1.f && v.uv.y >= 0.f && v.uv.y <= 1.f) << c.name;
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // Centred on the origin, at the documented size.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(hi[k] - lo[k], c.extent[k], 1e-3f) << c.name << " axis " << k;
    EXPECT_NEAR(hi[k] + lo[k], 0.f, 1e-3f) << c.name << " axis " << k;
  }

  // Every triangle faces the way its corners' normals say: the renderer's
  // culling depends on it.
  int wrongWay = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    ASSERT_LT(m.indices[t + 2], m.vertices.size());
    const auto& a = m.vertices[m.indices[t]];
    const auto& b = m.vertices[m.indices[t + 1]];
    const auto& d = m.vertices[m.indices[t + 2]];
    const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
    ASSERT_GT(glm::length(face), 1e-9f) << c.name << ": degenerate triangle " << t / 3;
    for (const auto* v : {&a, &b, &d})
      if (glm::dot(face, v->normal) <= 0.f) ++wrongWay;
  }
  EXPECT_EQ(wrongWay, 0) << c.name;

  if (c.closed) {
    EXPECT_EQ(BadEdges(m), 0) << c.name << " has holes or flipped triangles";
    // Faceting loses some of a round solid: the coarse default torus tube
    // is an octagon, about a tenth short of a circle.
    EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * 0.12) << c.name;
  } else {
    EXPECT_GT(BadEdges(m), 0) << c.name << " is a one-sided sheet";
  }
}

constexpr double kPi = 3.14159265358979;
INSTANTIATE_TEST_SUITE_P(
    Library, BuiltInMesh,
    ::testing::Values(MeshCase{"cube", true, 1.0, {1, 1, 1}}, MeshCase{"sphere", true, kPi / 6.0, {1, 1, 1}},
                      MeshCase{"cylinder", true, kPi / 4.0, {1, 1, 1}}, MeshCase{"cone", true, kPi / 12.0, {1, 1, 1}},
                      // Ring 0.375, tube 0.125: volume 2 pi^2 R r^2.
                      MeshCase{"torus", true, 2.0 * kPi* kPi * 0.375 * 0.125 * 0.125, {1, 0.25f, 1}},
                      MeshCase{"plane", false, 0.0, {1, 0, 1}}, MeshCase{"quad", false, 0.0, {1, 1, 0}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Meshes, FacesPointTheDocumentedWay) {
  // The quad faces -z, toward a camera behind it; the plane faces up.
  for (const auto& v : engine::Meshes::Quad().vertices) EXPECT_EQ(v.normal, Vector3(0, 0, -1));
  for (const auto& v : engine::Meshes::Plane().vertices) EXPECT_EQ(v.normal, Vector3(0, 1, 0));
  const Mesh cube = engine::Meshes::Cube();
  EXPECT_EQ(cube.vertices.size(), 24u);  // flat faces: four corners each
  EXPECT_EQ(cube.triangleCount(), 12);
  const Mesh sphere = engine::Meshes::Sphere(8, 4);
  EXPECT_EQ(sphere.vertices.size(), 9u * 5u);
  EXPECT_EQ(sphere.triangleCount(), 2 * 8 * 4 - 2 * 8);  // one triangle per segment at each pole
  EXPECT_EQ(BadEdges(engine::Meshes::Sphere(3, 2)), 0) << "the coarsest sphere still closes";
}

TEST(MeshLibrary, NamesAndReplacement) {
  engine::MeshLibrary library;
  EXPECT_EQ(library.Find("Cube"), -1) << "names are exact";
  EXPECT_EQ(library.Find("nothing"), -1);
  EXPECT_EQ(library.Get(-1), nullptr);
  EXPECT_EQ(library.Get(library.count()), nullptr);
  EXPECT_EQ(library.revision(library.count()), 0u);

  const int cube = library.Find("cube");
  const uint32_t before = library.revision(cube);
  EXPECT_EQ(library.Add("cube", engine::Meshes::Quad()), cube) << "replacing keeps the id";
  EXPECT_GT(library.revision(cube), before);
  EXPECT_EQ(library.Get(cube)->triangleCount(), 2);

  const int own = library.Add("gem", engine::Meshes::Cone(5));
  EXPECT_EQ(own, library.count() - 1);
  EXPECT_EQ(library.Find("gem"), own);
  EXPECT_EQ(library.Get(own)->triangleCount(), 10);
}

}  // namespace
