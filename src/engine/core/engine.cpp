/*
 * Drives the life of world objects: creation, cloning, waking, the per-frame callbacks and
 * deferred removal. Register enters a component once into the live world and Awaken runs its
 * Awake; Step then calls Start, Update and LateUpdate by walking m_behaviours. Destroy only marks
 * objects or queues components. ReclaimDestroyed does the freeing, and Step calls it after its
 * behaviour loops because those loops hold raw pointers.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
  // Engines that overlap hand the current role back when they are destroyed in reverse order of
  // creation.
  m_previousCurrent = g_current;
  g_current = this;
  m_behaviours.reserve(1024);
  m_objects.reserve(1024);
}

Engine::~Engine() {
  // Objects go first, while the subsystems they detach from still exist.
  for (auto& o : m_objects) MarkDestroyed(o.get());
  ReclaimDestroyed();
  m_templates.clear();
  // The order list holds raw pointers into m_subsystems, so it is emptied before the owners are.
  m_subsystemOrder.clear();
  m_subsystems.clear();
  if (g_current == this) g_current = m_previousCurrent;
}

Engine* Engine::Current() { return g_current; }
void Engine::MakeCurrent() { g_current = this; }

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  m_objects.push_back(std::make_unique<GameObject>(std::move(name), this));
  GameObject* obj = m_objects.back().get();
  if (parent) obj->transform().SetParent(parent, false);
  return obj;
}

GameObject* Engine::CreateTemplate(std::string name, Transform* parent) {
  // The null engine is what makes this a template: AttachComponent then neither registers nor
  // wakes its components.
  m_templates.push_back(std::make_unique<GameObject>(std::move(name), nullptr));
  GameObject* obj = m_templates.back().get();
  if (parent) obj->transform().SetParent(parent, false);
  return obj;
}

GameObject* Engine::CloneInto(const GameObject& src, Transform* parent, detail::CloneContext& ctx) {
  m_objects.push_back(std::make_unique<GameObject>(src.m_name, this));
  GameObject* dst = m_objects.back().get();
  dst->m_tag = src.m_tag;
  dst->m_layer = src.m_layer;
  dst->m_activeSelf = src.m_activeSelf;
  // Stays inactive until the whole copy exists, so nothing wakes early.
  dst->m_activeInHierarchy = false;
  Transform& t = dst->m_transform;
  t.m_localPosition = src.m_transform.m_localPosition;
  t.m_localRotation = src.m_transform.m_localRotation;
  t.m_localScale = src.m_transform.m_localScale;
  if (parent) {
    t.m_parent = parent;
    parent->m_children.push_back(&t);
  }
  // Objects, transforms and components are each paired with their copy. Remap has to wait for the
  // whole subtree, since a component may refer to an object that is cloned after it.
  ctx.Map(&src, dst);
  ctx.Map(&src.m_transform, &t);
  for (const auto& c : src.m_components) {
    std::unique_ptr<Component> copy = c->Clone();
    // A subclass without the macro inherits its base's Clone, which builds only the base type, so
    // the dynamic types differ. The copy is still attached after the error is logged.
    if (typeid(*copy) != typeid(*c)) {
      Log::Write(LogLevel::Error, std::string("Error - Engine::Instantiate() - ") + typeid(*c).name() +
                                      " does not declare ENGINE_COMPONENT; its copy is incomplete...");
    }
    copy->m_gameObject = dst;
    ctx.Map(c.get(), copy.get());
    dst->m_components.push_back(std::move(copy));
  }
  for (const Transform* child : src.m_transform.children()) CloneInto(*child->gameObject(), &t, ctx);
  return dst;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  // A live copy must not hang under a template, so it becomes a root instead.
  if (parent && parent->gameObject()->IsTemplate()) parent = nullptr;
  // CloneInto only appends, so the new objects start at this index.
  const size_t first = m_objects.size();
  GameObject* root;
  {
    detail::CloneContext ctx;
    root = CloneInto(original, parent, ctx);
    ctx.Remap();
  }
  // Register every component, then wake the copy top-down.
  for (size_t i = first; i < m_objects.size(); ++i)
    for (auto& c : m_objects[i]->m_components) Register(c.get());
  // The copies were forced inactive, so turning active counts as a change and triggers their
  // Awake. Under an inactive parent they stay asleep until it is activated.
  root->RefreshActiveInHierarchy();
  return root;
}

void Engine::Register(Component* c) {
  // Makes a repeated call harmless: one m_behaviours entry and one OnAttach per attachment.
  if (c->m_attached) return;
  c->m_attached = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) m_behaviours.push_back(b);
  c->OnAttach(*this);
}

void Engine::Awaken(GameObject* obj) {
  // Index loop: Awake may add components.
  for (size_t i = 0; i < obj->m_components.size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(obj->m_components[i].get()); b && !b->m_awoken) {
      // Set before the call, because an Awake that adds a component re-enters Awaken for this same
      // object and would otherwise run again.
      b->m_awoken = true;
      b->Awake();
      // Components not yet reached keep m_awoken false and wake when the object is next activated.
      if (!obj->m_activeInHierarchy) return;  // Awake switched its object off
    }
  }
}

void Engine::MarkDestroyed(GameObject* obj) {
  // Null is accepted because a timed destroy can outlive its target. Stopping at a marked object
  // also skips its subtree.
  if (!obj || obj->m_engine != this || obj->m_destroyed) return;
  obj->m_destroyed = true;
  m_anyDestroyed = true;
  for (Transform* c : obj->transform().children()) MarkDestroyed(c->gameObject());
}

void Engine::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->m_engine != this) return;
  if (delay > 0.f)
    m_timedDestroys.push_back({Ref<GameObject>(obj), delay});
  else
    MarkDestroyed(obj);
}

void Engine::Destroy(Component* component) {
  if (!component || !component->IsLive()) return;
  // Listed twice in one round, a component would be freed through the first entry and read again
  // through the second.
  if (std::find(m_destroyedComponents.begin(), m_destroyedComponents.end(), component) == m_destroyedComponents.end())
    m_destroyedComponents.push_back(component);
  m_anyDestroyed = true;
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj || obj->m_engine != this) return;
  // DestroyAllForSceneChange tests the root of each object, so one flag there keeps the whole
  // hierarchy.
  obj->transform().root()->gameObject()->m_persistent = true;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : m_objects)
    if (!o->m_destroyed && o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
  return nullptr;
}

void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& o : m_objects)
    if (!o->m_destroyed && o->activeInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : m_objects)
    if (!o->m_destroyed && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

void Engine::Step(float dt) {
  MakeCurrent();
  m_clock.deltaTime = dt;
  m_clock.frameCount++;

  // Index loop: a subsystem may make another one; that one joins at once.
  for (size_t i = 0; i < m_subsystemOrder.size(); ++i) m_subsystemOrder[i]->BeginFrame(*this);

  // Only behaviours that existed when the frame began take part in it.
  const size_t n = m_behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = m_behaviours[i];
    if (!b->m_started && b->m_awoken && b->isActiveAndEnabled()) {
      b->m_started = true;
      b->Start();
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = m_behaviours[i];
    // Asked again before each call, since an earlier callback may have disabled the behaviour or
    // destroyed its object.
    if (b->m_started && b->isActiveAndEnabled()) b->Update();
  }
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = m_behaviours[i];
    if (b->m_started && b->isActiveAndEnabled()) b->LateUpdate();
  }

  if (!m_timedDestroys.empty()) {
    for (auto& t : m_timedDestroys) {
      // A delay of 0.05 requested during Update, with dt 0.02, leaves 0.03, 0.01 and then -0.01,
      // so the object goes at the end of the third frame, counting the one that asked.
      t.remaining -= dt;
      if (t.remaining <= 0.f) MarkDestroyed(t.target.Get());
    }
    std::erase_if(m_timedDestroys, [](const TimedDestroy& t) { return t.remaining <= 0.f || !t.target; });
  }
  ReclaimDestroyed();
  m_sceneManager.RunPending();
  m_input.EndFrame();
  // Added last, so callbacks during the frame read the time from before this dt.
  m_clock.time += dt;
}

void Engine::ReclaimDestroyed() {
  // OnDestroy may destroy more; go on until nothing new is marked.
  for (int round = 0; m_anyDestroyed && round < 16; ++round) {
    m_anyDestroyed = false;
    std::vector<Component*> components;
    components.swap(m_destroyedComponents);
    for (auto& o : m_objects) {
      if (!o->m_destroyed) continue;
      for (auto& c : o->m_components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // A behaviour that never woke gets no OnDestroy. The flag also covers one that is queued
        // itself while its object is destroyed too.
        if (b && b->m_awoken && !b->m_destroyCalled) {
          b->m_destroyCalled = true;
          b->OnDestroy();
        }
      }
    }
    for (Component* c : components) {
      auto* b = dynamic_cast<Behaviour*>(c);
      if (b && b->m_awoken && !b->m_destroyCalled) {
        b->m_destroyCalled = true;
        b->OnDestroy();
      }
    }
    // Detaching starts after this round's OnDestroy calls, so those still run with their
    // components registered.
    auto detach = [this](Component* c) {
      if (!c->m_attached) return;
      c->OnDetach(*this);
      c->m_attached = false;
    };
    for (auto& o : m_objects)
      if (o->m_destroyed)
        for (auto& c : o->m_components) detach(c.get());
    for (Component* c : components) detach(c);

    // These raw pointers must go before the owning lists below free the behaviours, and the test
    // itself still reads them.
    std::erase_if(m_behaviours, [](Behaviour* b) {
      return b->m_destroyCalled || b->gameObject()->m_destroyed || !b->m_attached;
    });
    for (Component* c : components) {
      auto& list = c->m_gameObject->m_components;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (auto& o : m_objects)
      if (o->m_destroyed) {
        o->transform().DetachFromParent();
        // A child must not keep pointing at a parent that is about to be freed.
        for (Transform* child : o->transform().m_children) child->m_parent = nullptr;
        o->transform().m_children.clear();
      }
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyed; });
  }
}

void Engine::DestroyAllForSceneChange() {
  for (auto& o : m_objects)
    if (!o->transform().root()->gameObject()->m_persistent) MarkDestroyed(o.get());
  ReclaimDestroyed();
}

namespace Screen {
int width() { auto* e = Engine::Current(); return e ? e->screen().width : 0; }
int height() { auto* e = Engine::Current(); return e ? e->screen().height : 0; }
}  // namespace Screen

}  // namespace engine
