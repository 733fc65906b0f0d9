/*
 * Keeps states and bool parameters in two vectors that are searched linearly by name. CrossFade
 * resolves a state name to an index, makes that state current at once and restarts the clock that
 * Update advances by each frame's delta. The bool parameters are stored and read back here, but
 * they do not affect which state is current.
 */
#include "engine/render/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Animator::AddState(std::string name) {
  if (HasState(name)) return;
  m_states.push_back(std::move(name));
  // States are never removed, so an index stays valid once set.
  if (m_current < 0) m_current = 0;
}

int Animator::IndexOf(std::string_view state) const {
  for (size_t i = 0; i < m_states.size(); ++i)
    if (m_states[i] == state) return static_cast<int>(i);
  return -1;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration) {
  const int index = IndexOf(stateName);
  if (index < 0) {
    Log::Write(LogLevel::Warning, "Warning - Animator::CrossFade() - State " + std::string(stateName) +
                                      " is not found...");
    return;
  }
  m_current = index;
  m_transitionDuration = normalizedTransitionDuration;
  // Fading to the state that is already current restarts its time as well.
  m_stateTime = 0.f;
}

std::string_view Animator::currentState() const {
  return m_current < 0 ? std::string_view() : std::string_view(m_states[static_cast<size_t>(m_current)]);
}

void Animator::AddBool(std::string name, bool value) {
  if (HasBool(name)) return;
  m_bools.push_back({std::move(name), value});
}

// The pointer refers into m_bools, so it must not be kept across an AddBool, which may reallocate.
const Animator::BoolParameter* Animator::FindBool(std::string_view name) const {
  for (const auto& b : m_bools)
    if (b.name == name) return &b;
  return nullptr;
}

bool Animator::HasBool(std::string_view name) const { return FindBool(name) != nullptr; }

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* b = const_cast<BoolParameter*>(FindBool(name))) {
    b->value = value;
    return;
  }
  Log::Write(LogLevel::Warning, "Warning - Animator::SetBool() - Parameter " + std::string(name) + " is not found...");
}

bool Animator::GetBool(std::string_view name) const {
  if (const auto* b = FindBool(name)) return b->value;
  Log::Write(LogLevel::Warning, "Warning - Animator::GetBool() - Parameter " + std::string(name) + " is not found...");
  return false;
}

void Animator::Update() {
  if (m_current >= 0) m_stateTime += Time::deltaTime();
}

}  // namespace engine
