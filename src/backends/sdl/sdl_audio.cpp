#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "backends/sdl/quiet_stderr.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine::sdl {

namespace {

// ALSA prints every failed probe of a missing card to stderr. The
// synchronous open points stderr elsewhere meanwhile; a background search
// cannot, since the game's own lines go to stderr at the same time, so it
// gives ALSA an error handler that keeps quiet instead (SDL's error string
// still says what failed). Without the library there is nothing to quiet.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
#ifdef __linux__
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // Never closed: the handler must stay for as long as ALSA may call it.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&IgnoreAlsaError);
#endif
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(Mixer& mixer, Options options) {
  Close();
  Found found;
  {
    QuietStderr quiet;
    found = Search(options);
  }
  return Adopt(mixer, std::move(found));
}

void SdlAudioDevice::OpenInBackground(Mixer& mixer, Options options) {
  Close();
  m_pendingMixer = &mixer;
  m_searchOptions = options;
  m_found.store(false, std::memory_order_relaxed);
  m_opener = SDL_CreateThread(&SdlAudioDevice::RunSearch, "SoundDevice", this);
  if (!m_opener) {
    // No thread to spare: search here, as Open does.
    QuietStderr quiet;
    m_pending = Search(options);
    m_found.store(true, std::memory_order_release);
  }
}

int SdlAudioDevice::RunSearch(void* user) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  QuietAlsa();
  self->m_pending = self->Search(self->m_searchOptions);
  self->m_found.store(true, std::memory_order_release);
  return 0;
}

void SdlAudioDevice::JoinSearch() {
  if (!m_opener) return;
  SDL_WaitThread(m_opener, nullptr);
  m_opener = nullptr;
}

bool SdlAudioDevice::Poll() {
  if (m_pendingMixer && m_found.load(std::memory_order_acquire)) {
    JoinSearch();
    Adopt(*m_pendingMixer, std::exchange(m_pending, Found{}));
    m_pendingMixer = nullptr;
  }
  return IsOpen();
}

SdlAudioDevice::Found SdlAudioDevice::Search(const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  Found found = SearchDevice(options);
  found.searchMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return found;
}

SdlAudioDevice::Found SdlAudioDevice::SearchDevice(const Options& options) {
  Found found;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    found.failure = std::string("No audio (") + SDL_GetError() + ")";
    return found;
  }
  SDL_AudioSpec want{};
  want.freq = options.sampleRate > 0 ? options.sampleRate : Mixer::kDefaultSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(options.bufferFrames > 0 && options.bufferFrames <= 8192 ? options.bufferFrames
                                                                                              : 1024);
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Format and channels stay ours (SDL converts if the hardware differs);
  // rate and buffer size may follow the device. It opens paused: the
  // callback runs only once Adopt has set what it reads.
  found.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (found.device == 0) {
    found.failure = std::string("Couldn't open the audio device (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return found;
  }
  found.sampleRate = have.freq;
  found.bufferFrames = have.samples;
  return found;
}

bool SdlAudioDevice::Adopt(Mixer& mixer, Found found) {
  if (found.device == 0) {
    char took[48];
    std::snprintf(took, sizeof took, " after %.1f ms", found.searchMs);
    Log::Write(LogLevel::Warning,
               "Warning - SdlAudioDevice::Open() - " + found.failure + took + "; playing silent...");
    m_paused = false;
    return false;
  }
  char line[160];
  std::snprintf(line, sizeof line, "Sound device: %d Hz, %d-frame buffers, found in %.1f ms", found.sampleRate,
                found.bufferFrames, found.searchMs);
  Log::Write(LogLevel::Info, line);
  m_device = found.device;
  m_mixer = &mixer;
  m_sampleRate = found.sampleRate;
  m_bufferFrames = found.bufferFrames;
  mixer.SetSampleRate(found.sampleRate);
  // A pause asked for while the search ran (the window lost focus) holds.
  SDL_PauseAudioDevice(m_device, m_paused ? 1 : 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (m_pendingMixer) {
    // A search under way is finished first, so nothing is left half open.
    JoinSearch();
    if (m_pending.device != 0) {
      SDL_CloseAudioDevice(m_pending.device);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_pending = Found{};
    m_pendingMixer = nullptr;
  }
  if (m_device) {
    // Blocks until a running callback has returned.
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  m_device = 0;
  m_mixer = nullptr;
  m_sampleRate = 0;
  m_bufferFrames = 0;
  m_paused = false;
}

void SdlAudioDevice::SetPaused(bool paused) {
  if (!m_device && !m_pendingMixer) return;
  m_paused = paused;
  if (m_device) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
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
