#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace engine {

GameObject::GameObject(std::string name, Engine* engine) : m_name(std::move(name)), m_engine(engine) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = m_transform.parent();
  const bool now = m_activeSelf && (!p || p->gameObject()->m_activeInHierarchy);
  const bool changed = now != m_activeInHierarchy;
  m_activeInHierarchy = now;
  // Behaviours of an object created inactive wake when it first activates.
  if (changed && now && m_engine) m_engine->Awaken(this);
  for (size_t i = 0; i < m_transform.children().size(); ++i)
    m_transform.children()[i]->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->m_gameObject = this;
  m_components.push_back(std::move(c));
  if (m_engine) {
    m_engine->Register(raw);
    if (m_activeInHierarchy) m_engine->Awaken(this);
  }
}

Transform& Component::transform() const { return m_gameObject->transform(); }

bool Component::IsLive() const { return m_gameObject && m_gameObject->engine(); }

bool Behaviour::isActiveAndEnabled() const {
  return m_enabled && gameObject() && gameObject()->activeInHierarchy() && !gameObject()->IsDestroyed();
}

}  // namespace engine
