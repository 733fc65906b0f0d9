// Checked weak references. Every scene object, transform and component is a
// Trackable; a Ref<T> to one reads as null once its target is gone, so an
// optional reference that outlives its target behaves as "missing" instead
// of dangling.
//
// Refs also carry template instantiation: while a hierarchy is being copied,
// every Ref copied into the new components is recorded, and once the whole
// copy exists, Refs that pointed inside the template are pointed at the
// matching part of the copy.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Trackable {
 public:
  Trackable() : m_lifeToken(std::make_shared<char>(0)) {}
  // A copy is a new object with a life of its own.
  Trackable(const Trackable&) : Trackable() {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;

  const std::shared_ptr<char>& LifeToken() const { return m_lifeToken; }

 private:
  std::shared_ptr<char> m_lifeToken;
};

namespace detail {

// Records Ref slots written while a template copy is under way.
class CloneContext {
 public:
  struct Slot {
    Trackable** target;
    std::weak_ptr<char>* token;
  };

  static CloneContext* Active() { return s_active; }

  explicit CloneContext() : m_previous(s_active) { s_active = this; }
  ~CloneContext() { s_active = m_previous; }
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  void Map(const Trackable* from, Trackable* to) { m_map[from] = to; }
  void Record(Trackable** target, std::weak_ptr<char>* token) { m_slots.push_back({target, token}); }
  // Points every recorded slot that refers into the source at the copy.
  void Remap() {
    for (const Slot& s : m_slots) {
      auto it = m_map.find(*s.target);
      if (it != m_map.end()) {
        *s.target = it->second;
        *s.token = it->second->LifeToken();
      }
    }
  }
  Trackable* Find(const Trackable* from) const {
    auto it = m_map.find(from);
    return it == m_map.end() ? nullptr : it->second;
  }

 private:
  inline static thread_local CloneContext* s_active = nullptr;
  CloneContext* m_previous;
  std::unordered_map<const Trackable*, Trackable*> m_map;
  std::vector<Slot> m_slots;
};

}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  Ref(const Ref& o) : m_target(o.m_target), m_token(o.m_token) { RecordIfCloning(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(o.Get());
  }
  Ref& operator=(const Ref& o) {
    m_target = o.m_target;
    m_token = o.m_token;
    return *this;
  }
  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Reset(nullptr);
    return *this;
  }

  T* Get() const { return m_target && !m_token.expired() ? static_cast<T*>(m_target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  void Reset(T* p) {
    if (p) {
      m_target = static_cast<Trackable*>(p);
      m_token = p->LifeToken();
    } else {
      m_target = nullptr;
      m_token.reset();
    }
  }
  void RecordIfCloning() {
    if (m_target) {
      if (auto* ctx = detail::CloneContext::Active()) ctx->Record(&m_target, &m_token);
    }
  }

  Trackable* m_target = nullptr;
  std::weak_ptr<char> m_token;
};

}  // namespace engine
