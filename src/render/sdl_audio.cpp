/*
 * Opens SDL's audio output and routes the engine's sound calls to one mixer. SDL's audio thread
 * calls fill() for each block of samples, while play(), set_volume(), stop() and is_playing() hold
 * the device lock as they use the mixer. open() adds the clips first and starts the device last,
 * so the callback meets a ready mixer.
 */
#include "render/sdl_audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include "engine/core/log.h"

namespace myrmex::render {

namespace {

// Holds the device lock for a scope: the callback mixes on SDL's audio thread.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// ALSA prints a line per step of a failed device lookup; SDL's error says the same in one.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::shared_ptr<SdlAudio> SdlAudio::open() {
  // Has to precede the SDL start-up, which can already make ALSA print.
  snd_lib_error_set_handler(&quiet_alsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_info("no audio ({}): the game is silent", SDL_GetError());
    return nullptr;
  }
  // make_shared cannot reach the private constructor.
  std::shared_ptr<SdlAudio> audio(new SdlAudio());
  audio->mixer_.add_clip(std::string(AudioClips::kBite),
                         synthesize_bite(AudioClips::length(AudioClips::kBite)));
  audio->mixer_.add_clip(std::string(AudioClips::kAmbient),
                         synthesize_ambient(AudioClips::length(AudioClips::kAmbient)));
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudio::fill;
  want.userdata = audio.get();
  SDL_AudioSpec got{};
  // The last 0 allows no changes to the format, so SDL converts where the device differs and
  // fill() can count on mono floats.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (audio->device_ == 0) {
    log_info("no audio device ({}): the game is silent", SDL_GetError());
    // With device_ at 0 the destructor leaves the subsystem alone, so it is shut down here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(audio->device_, 0);
  log_info("audio on '{}'", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return audio;
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) {
    // Closing ends the callback, which holds a raw pointer to this object, before mixer_ is
    // destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  // SDL counts bytes and the mixer floats: 4096 bytes are 1024 samples.
  audio->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

VoiceId SdlAudio::play(std::string_view clip, float volume, bool loop) {
  DeviceLock lock(device_);
  return mixer_.play(clip, volume, loop);
}

void SdlAudio::set_volume(VoiceId voice, float volume) {
  DeviceLock lock(device_);
  mixer_.set_volume(voice, volume);
}

void SdlAudio::stop(VoiceId voice) {
  DeviceLock lock(device_);
  mixer_.stop(voice);
}

bool SdlAudio::is_playing(VoiceId voice) {
  DeviceLock lock(device_);
  return mixer_.is_playing(voice);
}

}  // namespace myrmex::render
