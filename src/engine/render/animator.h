// The animation controller of an object: a set of named states, one of them
// current, and named bool parameters that transitions may read. This is the
// model the renderer's skinning will play; for now it keeps the current
// state, the last cross-fade and the time spent in the state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Animator : public Behaviour {
  ENGINE_COMPONENT(Animator)
 public:
  // The first state added is the default one, current from the start.
  void AddState(std::string name);
  bool HasState(std::string_view name) const { return IndexOf(name) >= 0; }
  // Switches to `stateName`, blending over `normalizedTransitionDuration`
  // (a fraction of the state's length). An unknown state logs a warning and
  // keeps the current one.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration);

  // Empty while the controller has no state.
  std::string_view currentState() const;
  float transitionDuration() const { return m_transitionDuration; }
  // Seconds since the current state was entered.
  float stateTime() const { return m_stateTime; }

  void AddBool(std::string name, bool value = false);
  bool HasBool(std::string_view name) const;
  // Parameters must be declared with AddBool; an unknown name logs a
  // warning, and GetBool then answers false.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

 protected:
  void Update() override;

 private:
  struct BoolParameter {
    std::string name;
    bool value;
  };
  int IndexOf(std::string_view state) const;
  const BoolParameter* FindBool(std::string_view name) const;

  std::vector<std::string> m_states;
  std::vector<BoolParameter> m_bools;
  int m_current = -1;
  float m_transitionDuration = 0.f;
  float m_stateTime = 0.f;
};

}  // namespace engine
