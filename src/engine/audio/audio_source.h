#pragma once
// AudioSource: plays one named clip at its object. A one-shot clip plays for its length in game
// time; a looping clip until stopped. Mute silences without stopping; disabling stops.

#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace myrmex {

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  explicit AudioSource(std::string clip_name) : clip(std::move(clip_name)) {}
  AudioSource(const AudioSource& other);

  std::string clip;
  bool loop = false;
  bool play_on_awake = false;

  void play();  // restarts when already playing
  void stop();
  bool is_playing() const;

  float volume() const { return volume_; }
  void set_volume(float volume);  // clamped to 0..1
  bool mute() const { return mute_; }
  void set_mute(bool mute);

  void on_enable() override;
  void on_disable() override;

 private:
  float effective_volume() const { return mute_ ? 0.f : volume_; }
  AudioBackend* backend() const;

  float volume_ = 1.f;
  bool mute_ = false;
  bool playing_ = false;
  double started_at_ = 0.0;
  VoiceId voice_ = 0;
};

}  // namespace myrmex
