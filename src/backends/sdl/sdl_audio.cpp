#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backends/sdl/quiet_stderr.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine::sdl {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(Mixer& mixer, Options options) {
  Close();
  std::string failure;
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec have{};
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = std::string("No audio (") + SDL_GetError() + ")";
    } else {
      id = OpenDefault(options, have);
      if (id == 0) {
        failure = std::string("Couldn't open the audio device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (id == 0) {
    Log::Write(LogLevel::Warning, "Warning - SdlAudioDevice::Open() - " + failure + "; playing silent...");
    return false;
  }
  // The callback only starts after unpausing, so these are set before it reads them.
  m_device = id;
  m_mixer = &mixer;
  m_sampleRate = have.freq;
  m_bufferFrames = have.samples;
  mixer.SetSampleRate(have.freq);
  m_paused = false;
  SDL_PauseAudioDevice(id, 0);
  return true;
}

unsigned int SdlAudioDevice::OpenDefault(const Options& options, SDL_AudioSpec& have) {
  SDL_AudioSpec want{};
  want.freq = options.sampleRate > 0 ? options.sampleRate : Mixer::kDefaultSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(options.bufferFrames > 0 && options.bufferFrames <= 8192 ? options.bufferFrames
                                                                                              : 1024);
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  // Format and channels stay ours (SDL converts if the hardware differs);
  // rate and buffer size may follow the device.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

void SdlAudioDevice::Close() {
  if (!m_device) return;
  // Blocks until a running callback has returned.
  SDL_CloseAudioDevice(m_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_device = 0;
  m_mixer = nullptr;
  m_sampleRate = 0;
  m_bufferFrames = 0;
  m_paused = false;
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (!m_device) return;
  m_paused = paused;
  SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* user, unsigned char* stream, int len) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  self->m_mixer->Mix(reinterpret_cast<float*>(stream), frames);
  // A partial frame cannot happen with our format; silence it if it ever does.
  const int rest = len - frames * static_cast<int>(2 * sizeof(float));
  if (rest > 0) std::memset(stream + (len - rest), 0, static_cast<size_t>(rest));
}

}  // namespace engine::sdl
