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
  // The whole subtree takes its new state first and wakes after, top-down:
  // a behaviour waking on a fresh copy finds its children already active,
  // as it would in a scene that was loaded whole.
  if (UpdateActiveInHierarchy()) WakePending();
}

bool GameObject::UpdateActiveInHierarchy() {
  const Transform* p = m_transform.parent();
  const bool now = m_activeSelf && (!p || p->gameObject()->m_activeInHierarchy);
  bool anyWoke = false;
  if (now != m_activeInHierarchy) {
    m_activeInHierarchy = now;
    // Behaviours of an object created inactive wake when it first activates.
    m_wakePending = now && m_engine;
    anyWoke = m_wakePending;
  } else if (!now) {
    m_wakePending = false;
  }
  for (size_t i = 0; i < m_transform.children().size(); ++i)
    anyWoke = m_transform.children()[i]->gameObject()->UpdateActiveInHierarchy() || anyWoke;
  return anyWoke;
}

void GameObject::WakePending() {
  if (m_wakePending) {
    m_wakePending = false;
    // An earlier Awake may have switched this object off again.
    if (m_activeInHierarchy) m_engine->Awaken(this);
  }
  // Index loop: an Awake may add or remove children.
  for (size_t i = 0; i < m_transform.children().size(); ++i) m_transform.children()[i]->gameObject()->WakePending();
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
