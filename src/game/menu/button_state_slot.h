// Holds the state object a list button behaves by (locked or open). The
// button owns it alone: a copied button (a template instance) starts with
// no state and is set up again before it is used, so two buttons never
// share one swing.
#pragma once

#include <memory>
#include <utility>

namespace Veltrane {

template <class T>
class ButtonStateSlot {
 public:
  ButtonStateSlot() = default;
  ButtonStateSlot(const ButtonStateSlot&) {}
  ButtonStateSlot& operator=(const ButtonStateSlot&) {
    m_state.reset();
    return *this;
  }

  void Reset(std::unique_ptr<T> state) { m_state = std::move(state); }
  T* get() const { return m_state.get(); }
  explicit operator bool() const { return static_cast<bool>(m_state); }

 private:
  std::unique_ptr<T> m_state;
};

}  // namespace Veltrane
