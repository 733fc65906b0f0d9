/*
 * Keeps a list of named scene builders and swaps scenes in two stages: a request only stores a
 * name, and a later run tears the old scene down and builds the new one. Loaded callbacks fire
 * after the builder returns. Removal during that dispatch only flags an entry, and the outermost
 * dispatch sweeps the flagged ones out.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

void SceneManager::Register(std::string name, Builder builder) {
  for (auto& e : m_scenes)
    if (e.name == name) {
      // Replacing in place keeps names unique, so a lookup by name has one possible match.
      e.build = std::move(builder);
      return;
    }
  m_scenes.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::HasScene(const std::string& name) const {
  return std::any_of(m_scenes.begin(), m_scenes.end(), [&](const Entry& e) { return e.name == name; });
}

void SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Write(LogLevel::Error, "Error - SceneManager::LoadScene() - Scene '" + name + "' is not registered...");
    return;
  }
  // One slot, not a queue: a second request before the run replaces the first.
  m_pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  LoadScene(name);
  RunPending();
}

void SceneManager::RunPending() {
  if (m_pending.empty()) return;
  std::string name;
  // Emptied before loading, so a scene requested by the builder or a callback stays pending for
  // the next run.
  name.swap(m_pending);
  Load(name);
}

void SceneManager::Load(const std::string& name) {
  auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const Entry& e) { return e.name == name; });
  m_engine.DestroyAllForSceneChange();
  m_active = name;
  // Copy: the builder may register scenes.
  Builder build = it->build;
  build(m_engine);

  ++m_dispatchDepth;
  // Callbacks added during the dispatch lie beyond n and first run at the next load.
  const size_t n = m_callbacks.size();
  for (size_t i = 0; i < n; ++i) {
    if (m_callbacks[i].removed) continue;
    // Call through a copy so a callback that removes itself stays alive.
    LoadedCallback fn = m_callbacks[i].fn;
    fn(name);
  }
  --m_dispatchDepth;
  if (m_dispatchDepth == 0) std::erase_if(m_callbacks, [](const Callback& c) { return c.removed; });
}

int SceneManager::AddSceneLoaded(LoadedCallback cb) {
  const int id = m_nextId++;
  m_callbacks.push_back({id, std::move(cb), false});
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  for (auto& c : m_callbacks)
    if (c.id == id) c.removed = true;
  if (m_dispatchDepth == 0) std::erase_if(m_callbacks, [](const Callback& c) { return c.removed; });
}

}  // namespace engine
