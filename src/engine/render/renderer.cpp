/*
 * Copies a shared material the first time a renderer asks for its own, and remembers in
 * m_instanced that the copy belongs to it.
 */
#include "engine/render/renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other), m_enabled(other.m_enabled), m_instanced(other.m_instanced), m_material(other.m_material) {
  // Otherwise both renderers would hold the same instance, and tinting one would tint the other.
  if (m_instanced && m_material) m_material = std::make_shared<Material>(*m_material);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  m_material = std::move(material);
  // Makes the next material() call copy the new asset instead of editing it.
  m_instanced = false;
}

Material* Renderer::material() {
  if (!m_material) return nullptr;
  if (!m_instanced) {
    auto copy = std::make_shared<Material>(*m_material);
    copy->SetName(m_material->name() + " (Instance)");
    m_material = std::move(copy);
    m_instanced = true;
  }
  return m_material.get();
}

MeshRenderer::MeshRenderer(std::string meshName, std::shared_ptr<Material> material)
    : m_meshName(std::move(meshName)) {
  SetSharedMaterial(std::move(material));
}

}  // namespace engine
