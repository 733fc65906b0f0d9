// Base of the process-wide behaviours (UserDataManager, SoundManager): the
// first use of T::Instance() creates a scene object "<T's full name>
// Singleton" on the current engine, adds one T to it and marks it to survive
// scene loads. The base never searches the scene and a T added elsewhere is
// not the instance; the instance exists only through Instance().
//
// The instance is a checked reference, so once its object is destroyed (a
// scene cleared, or the engine itself gone, as between tests) the next
// Instance() makes a new one on whatever engine is current then. Once the
// application has begun to quit, Instance() yields null and creates nothing,
// so managers reached from teardown code cannot come back to life.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "game/util/debug_log.h"

namespace Veltrane::Utillity {

// The quitting flag, shared by every singleton type: the application quits
// once, for all of them.
class SingletonQuitState {
 public:
  // The app calls this as it shuts down; never undone in a run.
  static void OnApplicationQuit() { m_isApplicationIsQuitting = true; }
  static bool IsApplicationQuitting() { return m_isApplicationIsQuitting; }
  // Tests run many "applications" in one process.
  static void ResetForTesting() { m_isApplicationIsQuitting = false; }

 private:
  inline static bool m_isApplicationIsQuitting = false;
};

template <class T>
class SingletonBehaviour : public engine::Behaviour {
 public:
  static T* Instance();

 protected:
  SingletonBehaviour() = default;
  SingletonBehaviour(const SingletonBehaviour&) = default;

  // Called when the instance is created; the base does nothing.
  virtual void OnAwake() {}

  void Awake() override { OnAwake(); }

 private:
  static std::string TypeName();

  inline static engine::Ref<T> m_instance;
};

template <class T>
T* SingletonBehaviour<T>::Instance() {
  T* current = m_instance.Get();
  if (current && !current->gameObject()->IsDestroyed()) return current;
  m_instance = nullptr;
  if (SingletonQuitState::IsApplicationQuitting()) return nullptr;

  engine::Engine* engine = engine::Engine::Current();
  if (!engine) {
    DebugLog::WarningLog("Warning - SingletonBehaviour::Instance() - Engine is null...");
    return nullptr;
  }
  engine::GameObject* obj = engine->CreateGameObject(TypeName() + " Singleton");
  // Kept inactive while the behaviour is added, so that its OnAwake runs
  // with the instance already in place and may itself use Instance().
  obj->SetActive(false);
  T* created = obj->AddComponent<T>();
  m_instance = created;
  engine->DontDestroyOnLoad(obj);
  obj->SetActive(true);
  DebugLog::Log("Created singleton instance: " + obj->name());
  return m_instance.Get();
}

template <class T>
std::string SingletonBehaviour<T>::TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
}

}  // namespace Veltrane::Utillity
