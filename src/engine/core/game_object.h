// A GameObject is a named node of the world: a Transform, a tag, a layer,
// an active flag and the components it owns. Live objects belong to the
// Engine; template objects belong to the engine's template store and are
// never updated, drawn or hit by ray casts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;

class GameObject : public Trackable {
 public:
  GameObject(std::string name, Engine* engine);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return m_name; }
  void SetName(std::string n) { m_name = std::move(n); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string t) { m_tag = std::move(t); }
  bool CompareTag(std::string_view t) const { return m_tag == t; }
  int layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  // The engine this object lives in; null for templates.
  Engine* engine() const { return m_engine; }
  bool IsTemplate() const { return m_engine == nullptr; }
  bool IsDestroyed() const { return m_destroyed; }

  // Adds a component. On a live, active object its Awake runs before this
  // returns, as instantiation would.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first, this object first. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : m_transform.children())
      if (auto* t = c->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    GetComponents(out);
    for (Transform* c : m_transform.children())
      c->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
      if (auto* c = t->gameObject()->template GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

 private:
  friend class Engine;
  friend class Transform;
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy();
  // The two halves of it: the new state down the subtree (true when some
  // object is to wake), then the waking.
  bool UpdateActiveInHierarchy();
  void WakePending();

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_wakePending = false;
  bool m_destroyed = false;
  bool m_persistent = false;
  Engine* m_engine;
  Transform m_transform{this};
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
