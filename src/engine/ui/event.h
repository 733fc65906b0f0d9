// A list of listeners that a UI element calls when something happens to it
// (a click, a new slider value). Each listener gets an id when added, by
// which it can be removed again.
//
// Listeners run in the order they were added. A listener may add or remove
// listeners, itself included, while the event runs: a removed listener that
// has not run yet is skipped, an added one first runs on the next Invoke. A
// removed listener's function is kept alive until the outermost Invoke
// returns, because it may be the one running.
//
// Listeners are copied with a template. A listener that should reach the
// copy's parts must capture engine::Ref values (the copy remaps them), never
// raw pointers into the template.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // Each listener is copied straight into its final place: a template copy
  // records where the Refs inside the functions live and rewrites them there.
  Event(const Event& other) : m_nextId(other.m_nextId) {
    m_entries.reserve(other.m_entries.size() + other.m_pending.size());
    for (auto* list : {&other.m_entries, &other.m_pending})
      for (const Entry& e : *list)
        if (e.id != 0) m_entries.push_back(e);
  }
  Event& operator=(const Event&) = delete;

  // Answers the listener's id (never 0), or 0 for an empty function.
  int AddListener(Listener listener) {
    if (!listener) return 0;
    const int id = m_nextId++;
    // Appending while running could move the function that is running.
    (m_invokeDepth > 0 ? m_pending : m_entries).push_back({id, std::move(listener)});
    return id;
  }

  // Answers whether a listener with that id was there.
  bool RemoveListener(int id) {
    if (id == 0) return false;
    for (auto* list : {&m_entries, &m_pending}) {
      for (Entry& e : *list) {
        if (e.id != id) continue;
        e.id = 0;
        if (m_invokeDepth == 0) Compact();
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    for (Entry& e : m_entries) e.id = 0;
    m_pending.clear();
    if (m_invokeDepth == 0) m_entries.clear();
  }

  int listenerCount() const {
    int n = 0;
    for (auto* list : {&m_entries, &m_pending})
      for (const Entry& e : *list) n += e.id != 0 ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++m_invokeDepth;
    // The list does not grow while running, so indices stay valid.
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].id != 0) m_entries[i].fn(args...);
    if (--m_invokeDepth == 0) Compact();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };

  void Compact() {
    std::erase_if(m_entries, [](const Entry& e) { return e.id == 0; });
    for (Entry& e : m_pending)
      if (e.id != 0) m_entries.push_back(std::move(e));
    m_pending.clear();
  }

  std::vector<Entry> m_entries;
  std::vector<Entry> m_pending;  // added while running
  int m_nextId = 1;
  int m_invokeDepth = 0;
};

}  // namespace engine::ui
