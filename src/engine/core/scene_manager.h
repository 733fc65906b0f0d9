// Scenes by name. A scene is a builder function that creates its objects;
// loading one takes effect at the end of the frame: every object not marked
// to survive is destroyed, the builder runs (its objects Awake), then the
// scene-loaded callbacks run, all before the new objects' first frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;
  using LoadedCallback = std::function<void(const std::string& sceneName)>;

  explicit SceneManager(Engine& engine) : m_engine(engine) {}

  void Register(std::string name, Builder builder);
  bool HasScene(const std::string& name) const;
  // Asks for `name` at the end of the current frame. An unknown name logs an
  // error and changes nothing.
  void LoadScene(const std::string& name);
  // Loads at once; for start-up, tools and tests, never from inside a frame.
  void LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return m_active; }
  bool loadPending() const { return !m_pending.empty(); }

  // Callbacks may remove themselves (or others) while they run.
  int AddSceneLoaded(LoadedCallback cb);
  void RemoveSceneLoaded(int id);

 private:
  friend class Engine;
  void RunPending();
  void Load(const std::string& name);

  struct Entry {
    std::string name;
    Builder build;
  };
  struct Callback {
    int id;
    LoadedCallback fn;
    bool removed;
  };
  Engine& m_engine;
  std::vector<Entry> m_scenes;
  std::vector<Callback> m_callbacks;
  int m_nextId = 1;
  int m_dispatchDepth = 0;
  std::string m_active;
  std::string m_pending;
};

}  // namespace engine
