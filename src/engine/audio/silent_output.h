// Stands in for a sound device where there is none (headless runs, a
// window without audio): runs the mixer for the time that passed into a
// scratch buffer, so sounds end on the frame they would end on.
#pragma once

#include <array>

namespace engine {

class Mixer;

class SilentOutput {
 public:
  void Advance(Mixer& mixer, float seconds);

 private:
  static constexpr int kChunkFrames = 1024;
  // Output frames owed to the mixer: a frame time is rarely a whole number
  // of sample frames, so the remainder carries over.
  double m_owed = 0.0;
  std::array<float, 2 * kChunkFrames> m_scratch{};
};

}  // namespace engine
