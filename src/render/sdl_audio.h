#pragma once
// The audio device: an SDL2 output stream fed by the voice mixer, playing the sounds made at
// start-up. Plugged in as the engine's audio backend; without a device the game stays silent.

#include <memory>

#include "engine/audio/audio_backend.h"
#include "render/sound_synth.h"

namespace myrmex::render {

class SdlAudio final : public AudioBackend {
 public:
  // Null (and a log line) when SDL has no audio device to open.
  static std::shared_ptr<SdlAudio> open();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  VoiceId play(std::string_view clip, float volume, bool loop) override;
  void set_volume(VoiceId voice, float volume) override;
  void stop(VoiceId voice) override;
  bool is_playing(VoiceId voice);

 private:
  SdlAudio() = default;
  static void fill(void* self, unsigned char* stream, int bytes);

  uint32_t device_ = 0;
  Mixer mixer_;
};

}  // namespace myrmex::render
