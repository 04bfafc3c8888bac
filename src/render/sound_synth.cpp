/*
 * Builds two mono clips from seeded noise and sine tones, and plays stored clips by summing voices
 * into a buffer. Both synthesizers write raw samples first and clamp to -1..1 at the end. In the
 * mixer a voice holds a pointer to its clip in the map and a read position, so a clip must be
 * added before it is played; each mix moves the positions on and drops finished one-shot voices.
 */
#include "render/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/constants.hpp>

namespace myrmex::render {

namespace {

constexpr float kTau = glm::two_pi<float>();

size_t sample_count(float seconds) {
  // Negative lengths become 0 first, since converting a negative float to size_t is undefined.
  // Half a second gives 22050 samples.
  return static_cast<size_t>(std::max(0.f, seconds) * kSampleRate);
}

// One snap: a click of filtered noise over a short falling tone.
void add_snap(std::vector<float>& out, size_t start, float loudness, std::minstd_rand& rng) {
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  float low = 0.f;
  const size_t length = sample_count(0.09f);
  for (size_t i = 0; i < length && start + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    low += 0.35f * (noise(rng) - low);  // a gentle low-pass keeps the click from hissing
    const float click = low * std::exp(-t * 90.f);
    // The phase is (180 - 600t)t, so the heard pitch is its derivative, 180 - 1200t: 180 Hz at the
    // start, 72 Hz at 0.09 s.
    const float tone = std::sin(kTau * (180.f - 600.f * t) * t) * std::exp(-t * 40.f);
    out[start + i] += loudness * (0.8f * click + 0.6f * tone);
  }
}

}  // namespace

SoundClip synthesize_bite(float seconds) {
  SoundClip clip;
  clip.samples.assign(sample_count(seconds), 0.f);
  std::minstd_rand rng(7);
  add_snap(clip.samples, 0, 0.9f, rng);
  // Starts after the first snap's 0.09 s have ended. In a clip shorter than 0.13 s it adds
  // nothing, as add_snap stops at the buffer's end.
  add_snap(clip.samples, sample_count(0.13f), 0.6f, rng);
  for (float& s : clip.samples) s = std::clamp(s, -1.f, 1.f);
  return clip;
}

SoundClip synthesize_ambient(float seconds) {
  SoundClip clip;
  const size_t n = sample_count(seconds);
  // Made half a second longer; the extra tail is faded into the start.
  const size_t fade = std::min(n / 2, sample_count(0.5f));
  clip.samples.assign(n + fade, 0.f);
  std::minstd_rand rng(11);
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  // Wind: twice low-passed noise, swelling slowly with whole cycles over the clip.
  float a = 0.f, b = 0.f;
  for (size_t i = 0; i < n + fade; ++i) {
    // u passes 1 in the tail, but the sines make 2 and 5 whole cycles per clip, so the swell at n
    // + i equals the one at i.
    const float u = static_cast<float>(i) / static_cast<float>(n);
    a += 0.02f * (noise(rng) - a);
    b += 0.02f * (a - b);
    const float swell =
        0.6f + 0.25f * std::sin(kTau * u * 2.f) + 0.15f * std::sin(kTau * u * 5.f + 1.f);
    clip.samples[i] = 2.2f * b * swell;
  }
  // The noise does not repeat: sample n + i would follow sample n - 1, so blend it into sample i.
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the result is exactly sample n, the true successor of n - 1. With n below 2 fade is
    // 0 and nothing is divided.
    clip.samples[i] = clip.samples[i] * w + clip.samples[n + i] * (1.f - w);
  }
  clip.samples.resize(n);
  // Insects: chirps of a warbling tone at fixed places inside the loop.
  const float chirp_at[] = {0.7f, 0.85f, 2.9f, 3.05f, 3.2f, 5.6f, 6.4f, 6.55f};
  for (float at : chirp_at) {
    const size_t start = sample_count(at * seconds / 8.f);
    const size_t length = sample_count(0.07f);
    for (size_t i = 0; i < length && start + i < clip.samples.size(); ++i) {
      const float t = static_cast<float>(i) / kSampleRate;
      const float envelope = std::sin(glm::pi<float>() * t / 0.07f);
      clip.samples[start + i] +=
          0.05f * envelope * std::sin(kTau * (4300.f + 300.f * std::sin(kTau * 60.f * t)) * t);
    }
  }
  for (float& s : clip.samples) s = std::clamp(s, -1.f, 1.f);
  return clip;
}

void Mixer::add_clip(std::string name, SoundClip clip) {
  clips_[std::move(name)] = std::move(clip);
}

bool Mixer::has_clip(std::string_view name) const {
  return clips_.count(std::string(name)) != 0;
}

uint32_t Mixer::play(std::string_view clip, float volume, bool loop) {
  auto it = clips_.find(std::string(clip));
  // An empty clip is refused too: a looping voice would wrap to position 0 and read past its end.
  if (it == clips_.end() || it->second.samples.empty()) return 0;
  const uint32_t id = next_id_++;
  // Growing an unordered_map does not move its elements, so the clip pointer outlives later
  // add_clip calls.
  voices_.push_back({id, &it->second, 0, std::clamp(volume, 0.f, 1.f), loop});
  return id;
}

void Mixer::set_volume(uint32_t voice, float volume) {
  for (Voice& v : voices_)
    if (v.id == voice) v.volume = std::clamp(volume, 0.f, 1.f);
}

void Mixer::stop(uint32_t voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool Mixer::is_playing(uint32_t voice) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + std::max(frames, 0), 0.f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples;
    for (int i = 0; i < frames; ++i) {
      // Wrapping before the read lets a loop carry on across buffers.
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * v.volume;
    }
  }
  std::erase_if(voices_,
                [](const Voice& v) { return !v.loop && v.position >= v.clip->samples.size(); });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace myrmex::render
