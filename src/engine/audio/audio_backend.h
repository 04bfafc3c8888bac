#pragma once
// Where sounds go. The engine service AudioOutput holds one backend; it is silent until the
// window plugs in a real device, so headless runs play "silently" with the same timing.
//
// Clips are named sounds the backend synthesises itself ("bite", "ambient"); their lengths are
// fixed here so that silent and audible runs agree on when a clip has finished.

#include <cstdint>
#include <memory>
#include <string_view>

namespace myrmex {

using VoiceId = uint32_t;  // 0 = no voice

struct AudioClips {
  static constexpr std::string_view kBite = "bite";
  static constexpr std::string_view kAmbient = "ambient";
  // Seconds; 0 for an unknown clip.
  static float length(std::string_view clip);
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip`; volume 0..1 (already including mute). Returns the voice, 0 if it cannot play.
  virtual VoiceId play(std::string_view clip, float volume, bool loop) = 0;
  virtual void set_volume(VoiceId voice, float volume) = 0;
  virtual void stop(VoiceId voice) = 0;
};

class SilentAudioBackend final : public AudioBackend {
 public:
  VoiceId play(std::string_view, float, bool) override { return ++last_voice_; }
  void set_volume(VoiceId, float) override {}
  void stop(VoiceId) override {}

 private:
  VoiceId last_voice_ = 0;
};

class AudioOutput {
 public:
  AudioOutput() : backend_(std::make_shared<SilentAudioBackend>()) {}
  AudioBackend& backend() const { return *backend_; }
  void set_backend(std::shared_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<SilentAudioBackend>();
  }

 private:
  std::shared_ptr<AudioBackend> backend_;
};

}  // namespace myrmex
