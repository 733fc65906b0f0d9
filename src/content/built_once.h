// The base of the content's asset holders: a subsystem of the engine whose
// assets are built on the first Of(engine) and then shared by every scene
// of the run. A holder derives as `class X : public BuiltOnce<X>`, declares
// `friend class BuiltOnce<X>;` and defines a private Build(engine::Engine&).
#pragma once

#include "engine/core/engine.h"

namespace content {

template <class Holder>
class BuiltOnce : public engine::Subsystem {
 public:
  // The holder of `engine`, built on the first call. It counts as built
  // before Build runs, so a builder that reaches its own holder again (or
  // one holder that reaches another) does not start a second build.
  static Holder& Of(engine::Engine& engine) {
    Holder& holder = engine.Get<Holder>();
    if (!holder.m_built) {
      holder.m_built = true;
      holder.Build(engine);
    }
    return holder;
  }

 private:
  bool m_built = false;
};

}  // namespace content
