// The Engine is the running world: it owns every live GameObject and the
// template store, runs the frame (Start, Update, LateUpdate, destruction,
// scene change) and holds the clock, the random source, the input state,
// the screen size and the subsystems (physics, rendering, audio...).
// Backends create one, feed it input and call Step once per frame; game
// code reaches it through Engine::Current() or the facades.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

struct ScreenState {
  int width = 720;
  int height = 1280;
  float dpi = 96.f;
};

class Engine;

// Base of the engine's subsystems (physics, renderer, audio), created on
// first use and owned by the engine.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // At the start of every frame, before any Start or Update, in the order
  // the subsystems were made; the UI routes the pointer here.
  virtual void BeginFrame(Engine&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to. The newest engine becomes current; it
  // stops being current when destroyed.
  static Engine* Current();
  void MakeCurrent();

  // Objects.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // A template object: kept outside the world, never updated; Instantiate
  // copies it.
  GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);
  // Deep copy of `original` (a template or a live object) into the world:
  // components copied, Refs inside the hierarchy pointed at the copy, Awake
  // run on the copy before returning. With a parent the copy keeps its
  // local placement under it.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Marks an object (and its children) for destruction at the end of this
  // frame, or after `delay` seconds.
  void Destroy(GameObject* obj, float delay = 0.f);
  void Destroy(Component* component);
  // The object's root survives scene loads.
  void DontDestroyOnLoad(GameObject* obj);

  GameObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : m_objects) {
      if (o->m_destroyed || !o->activeInHierarchy()) continue;
      if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

  // One frame of `dt` seconds.
  void Step(float dt);

  SceneManager& sceneManager() { return m_sceneManager; }
  Clock& clock() { return m_clock; }
  RandomSource& random() { return m_random; }
  InputState& input() { return m_input; }
  ScreenState& screen() { return m_screen; }

  template <class S>
  S& Get() {
    auto& slot = m_subsystems[std::type_index(typeid(S))];
    if (!slot) {
      slot = std::make_unique<S>();
      m_subsystemOrder.push_back(slot.get());
    }
    return static_cast<S&>(*slot);
  }

 private:
  friend class GameObject;
  friend class SceneManager;

  GameObject* CloneInto(const GameObject& src, Transform* parent, detail::CloneContext& ctx);
  void Register(Component* c);
  void Awaken(GameObject* obj);
  void MarkDestroyed(GameObject* obj);
  void ReclaimDestroyed();
  void RunSceneChange();
  void DestroyAllForSceneChange();

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<std::unique_ptr<GameObject>> m_templates;
  std::vector<Behaviour*> m_behaviours;  // creation order
  struct TimedDestroy {
    Ref<GameObject> target;
    float remaining;
  };
  std::vector<TimedDestroy> m_timedDestroys;
  std::vector<Component*> m_destroyedComponents;
  bool m_anyDestroyed = false;

  Clock m_clock;
  RandomSource m_random;
  InputState m_input;
  ScreenState m_screen;
  SceneManager m_sceneManager{*this};
  std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> m_subsystems;
  std::vector<Subsystem*> m_subsystemOrder;  // creation order, for BeginFrame
  Engine* m_previousCurrent = nullptr;
};

// Facade over the current engine, named as game code uses it.
namespace Screen {
int width();
int height();
}  // namespace Screen

}  // namespace engine
