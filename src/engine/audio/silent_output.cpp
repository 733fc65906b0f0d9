/*
 * Converts elapsed seconds to whole sample frames and mixes them in chunks.
 */
#include "engine/audio/silent_output.h"

#include "engine/audio/mixer.h"

namespace engine {

void SilentOutput::Advance(Mixer& mixer, float seconds) {
  m_owed += static_cast<double>(seconds) * mixer.sampleRate();
  // With 100.75 frames owed, 100 are mixed and 0.75 waits for the next call.
  auto frames = static_cast<long long>(m_owed);
  m_owed -= static_cast<double>(frames);
  while (frames > 0) {
    const int chunk = frames < kChunkFrames ? static_cast<int>(frames) : kChunkFrames;
    mixer.Mix(m_scratch.data(), chunk);
    frames -= chunk;
  }
}

}  // namespace engine
