#pragma once
// Sounds made at start-up (the game ships no sound files), and the voice mixer that plays them.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace myrmex::render {

inline constexpr int kSampleRate = 44100;

struct SoundClip {
  std::vector<float> samples;  // mono, -1..1
  float seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

// A short double snap of mandibles, `seconds` long.
SoundClip synthesize_bite(float seconds);
// A meadow: soft wind with chirping insects; it loops without a seam.
SoundClip synthesize_ambient(float seconds);

// Mixes playing voices into an output buffer. Not thread-safe: the audio device locks around it.
class Mixer {
 public:
  void add_clip(std::string name, SoundClip clip);
  bool has_clip(std::string_view name) const;
  // 0 when the clip is unknown.
  uint32_t play(std::string_view clip, float volume, bool loop);
  void set_volume(uint32_t voice, float volume);
  void stop(uint32_t voice);
  bool is_playing(uint32_t voice) const;
  size_t voice_count() const { return voices_.size(); }

  // Writes `frames` mono samples (overwriting `out`), advancing every voice; one-shot voices
  // that reach their end are dropped.
  void mix(float* out, int frames);

 private:
  struct Voice {
    uint32_t id;
    const SoundClip* clip;
    size_t position = 0;
    float volume = 1.f;
    bool loop = false;
  };
  std::unordered_map<std::string, SoundClip> clips_;
  std::vector<Voice> voices_;
  uint32_t next_id_ = 1;
};

}  // namespace myrmex::render
