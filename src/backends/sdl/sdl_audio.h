// The SDL2 audio device: opens the default output as float stereo (48 kHz
// unless the device insists on another rate, which the mixer then adopts)
// and pulls every buffer from the engine's Mixer on SDL's audio thread.
// The window backend pauses it when the game loses focus; closing (or
// destroying) it waits for the callback to finish, so it must go before
// the engine whose mixer it reads.
//
// Finding and opening a device can take a tenth of a second or more (a
// sound server to reach, a missing card that fails slowly), so the game
// opens it in the background: OpenInBackground starts the search on a
// thread of its own and the frame loop calls Poll until the device is
// there. Until then the game runs as if silent (sounds played meanwhile
// are not heard); nothing waits for the device but Close.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

struct SDL_Thread;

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
  // The same on a thread of its own: answers at once. Main thread only,
  // with no other SDL subsystem starting or stopping until Poll answers.
  void OpenInBackground(Mixer& mixer) { OpenInBackground(mixer, Options{}); }
  void OpenInBackground(Mixer& mixer, Options options);
  // Main thread, once a frame: takes over a device the background search
  // has opened (and starts it, unless paused meanwhile), or logs its
  // warning. Answers IsOpen().
  bool Poll();
  // Whether a background search is still under way.
  bool opening() const { return m_pendingMixer != nullptr; }
  // Waits for a background search, if any, then closes.
  void Close();
  bool IsOpen() const { return m_device != 0; }

  // Stops pulling from the mixer (the sources hold their positions) or
  // resumes. While a search is under way it is kept for the device it
  // finds.
  void SetPaused(bool paused);
  bool paused() const { return m_paused; }

  // What the device gave; 0 while closed.
  int sampleRate() const { return m_sampleRate; }
  int bufferFrames() const { return m_bufferFrames; }

 private:
  // What a search found: a device opened paused, or why there is none.
  struct Found {
    unsigned int device = 0;  // SDL_AudioDeviceID
    int sampleRate = 0;
    int bufferFrames = 0;
    std::string failure;
    double searchMs = 0.0;
  };
  Found Search(const Options& options);  // timed
  Found SearchDevice(const Options& options);
  bool Adopt(Mixer& mixer, Found found);
  static void Callback(void* user, unsigned char* stream, int len);

  unsigned int m_device = 0;  // SDL_AudioDeviceID
  Mixer* m_mixer = nullptr;
  int m_sampleRate = 0;
  int m_bufferFrames = 0;
  bool m_paused = false;

  // The background search: its thread (one of SDL's, which frees what SDL
  // keeps per thread when it ends), its result (written by the thread
  // before m_found is set) and the mixer it is for.
  static int RunSearch(void* self);
  void JoinSearch();
  SDL_Thread* m_opener = nullptr;
  Options m_searchOptions;
  Found m_pending;
  std::atomic<bool> m_found{false};
  Mixer* m_pendingMixer = nullptr;
};

}  // namespace engine::sdl
