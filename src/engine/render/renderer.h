// Renderers put an object on screen with a material. The renderer backend
// reads them each frame; behaviours only change their properties.
//
// The material is a shared asset. material() gives the renderer a copy of
// its own on first use, so tinting one object does not tint every object
// that shares the asset; sharedMaterial() then answers that copy too.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
 public:
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }

  const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
  // Replaces the material (and forgets any copy made by material()).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material, copied from the shared one on first use;
  // null while the renderer has no material.
  Material* material();
  bool hasInstanceMaterial() const { return m_instanced; }

 protected:
  Renderer() = default;
  // A copy shares the asset, but never another renderer's own copy.
  Renderer(const Renderer& other);

 private:
  bool m_enabled = true;
  bool m_instanced = false;
  std::shared_ptr<Material> m_material;
};

// Draws a mesh of the renderer backend's mesh library, found by name (the
// id is the backend's cache of that lookup; -1 until resolved).
class MeshRenderer : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string meshName, std::shared_ptr<Material> material = nullptr);

  const std::string& meshName() const { return m_meshName; }
  void SetMeshName(std::string name) {
    m_meshName = std::move(name);
    m_meshId = -1;
  }
  int meshId() const { return m_meshId; }
  void SetMeshId(int id) { m_meshId = id; }

 private:
  std::string m_meshName;
  int m_meshId = -1;
};

}  // namespace engine
