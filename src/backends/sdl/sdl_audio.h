// The SDL2 audio device: opens the default output as float stereo (48 kHz
// unless the device insists on another rate, which the mixer then adopts)
// and pulls every buffer from the engine's Mixer on SDL's audio thread.
// The window backend pauses it when the game loses focus; closing (or
// destroying) it waits for the callback to finish, so it must go before
// the engine whose mixer it reads.
#pragma once

struct SDL_AudioSpec;

namespace engine {
class Mixer;
}

namespace engine::sdl {

class SdlAudioDevice {
 public:
  struct Options {
    int sampleRate = 48000;
    int bufferFrames = 1024;
  };

  SdlAudioDevice() = default;
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Opens the device and starts playback. On failure logs one warning
  // (with SDL's reason) and answers false; the game then runs silent.
  bool Open(Mixer& mixer) { return Open(mixer, Options{}); }
  bool Open(Mixer& mixer, Options options);
  void Close();
  bool IsOpen() const { return m_device != 0; }

  // Stops pulling from the mixer (the sources hold their positions) or
  // resumes.
  void SetPaused(bool paused);
  bool paused() const { return m_paused; }

  // What the device gave; 0 while closed.
  int sampleRate() const { return m_sampleRate; }
  int bufferFrames() const { return m_bufferFrames; }

 private:
  unsigned int OpenDefault(const Options& options, SDL_AudioSpec& have);
  static void Callback(void* user, unsigned char* stream, int len);

  unsigned int m_device = 0;  // SDL_AudioDeviceID
  Mixer* m_mixer = nullptr;
  int m_sampleRate = 0;
  int m_bufferFrames = 0;
  bool m_paused = false;
};

}  // namespace engine::sdl
