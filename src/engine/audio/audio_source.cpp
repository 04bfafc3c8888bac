/*
 * Plays a clip through the backend while judging its end by the scene clock alone, from a flag and
 * a start time. Voice 0 means there is nothing to adjust or stop.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace myrmex {

float AudioClips::length(std::string_view clip) {
  if (clip == kBite) return 0.35f;
  if (clip == kAmbient) return 8.f;
  return 0.f;
}

// Voice, start time and playing flag keep their defaults; a copy sharing the voice would stop the
// original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other),
      clip(other.clip),
      loop(other.loop),
      play_on_awake(other.play_on_awake),
      volume_(other.volume_),
      mute_(other.mute_) {}

AudioBackend* AudioSource::backend() const {
  return &scene().service<AudioOutput>().backend();
}

void AudioSource::play() {
  if (!is_active_and_enabled()) return;
  stop();
  playing_ = true;
  started_at_ = scene().time().time;
  voice_ = backend()->play(clip, effective_volume(), loop);
}

void AudioSource::stop() {
  if (voice_) backend()->stop(voice_);
  voice_ = 0;
  playing_ = false;
}

bool AudioSource::is_playing() const {
  if (!playing_) return false;
  if (loop) return true;
  // A bite started at 10.0 s counts as playing until 10.35 s, even if the backend returned no
  // voice.
  return scene().time().time - started_at_ < AudioClips::length(clip);
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  if (voice_) backend()->set_volume(voice_, effective_volume());
}

void AudioSource::set_mute(bool mute) {
  mute_ = mute;
  if (voice_) backend()->set_volume(voice_, effective_volume());
}

void AudioSource::on_enable() {
  if (play_on_awake) play();
}

void AudioSource::on_disable() {
  stop();
}

}  // namespace myrmex
