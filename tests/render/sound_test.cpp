/*
 * Checks the synthesized sounds by measuring their samples, and the mixer by rendering short
 * blocks and reading single output values. The mixer tests share a fixture whose one clip is
 * constant, so each expected value is just the clip level times the volume, summed over the
 * voices. Voices carry on from one mix call to the next, so the order and length of the blocks
 * matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/sound_synth.h"

namespace myrmex::render {
namespace {

// Largest absolute sample in the half-open range [from, to), with the end clamped to the buffer.
// An empty range gives 0.
float peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0.f;
  for (size_t i = from; i < std::min(to, samples.size()); ++i)
    p = std::max(p, std::abs(samples[i]));
  return p;
}

TEST(SoundSynth, BiteIsAShortAudibleSnapThatFadesOut) {
  const SoundClip bite = synthesize_bite(0.35f);
  EXPECT_NEAR(bite.seconds(), 0.35f, 1e-3f);
  // kSampleRate / 20 samples are 50 ms: the snap must be loud within the first 50 ms and nearly
  // gone in the last. The clip has to be longer than that, because the start index of the tail is
  // an unsigned subtraction.
  EXPECT_GT(peak(bite.samples, 0, kSampleRate / 20), 0.3f);
  EXPECT_LT(peak(bite.samples, bite.samples.size() - kSampleRate / 20), 0.01f);
  EXPECT_LE(peak(bite.samples), 1.f);
}

TEST(SoundSynth, AmbientLoopsWithoutAClick) {
  const SoundClip ambient = synthesize_ambient(8.f);
  EXPECT_NEAR(ambient.seconds(), 8.f, 1e-3f);
  EXPECT_GT(peak(ambient.samples), 0.02f);
  // Across the loop point the signal moves no more than between neighbours elsewhere.
  float largest_step = 0.f;
  for (size_t i = 1; i < ambient.samples.size(); ++i)
    largest_step = std::max(largest_step, std::abs(ambient.samples[i] - ambient.samples[i - 1]));
  // Looping puts the last sample right before the first, so that jump is held to the largest step
  // found inside the clip.
  EXPECT_LE(std::abs(ambient.samples.front() - ambient.samples.back()), largest_step);
}

struct MixerFixture : testing::Test {
  Mixer mixer;
  std::vector<float> out = std::vector<float>(64, 0.f);
  // At 100 samples the clip outlasts one 64-frame block, so a one-shot ends partway through the
  // second.
  void SetUp() override { mixer.add_clip("pulse", SoundClip{std::vector<float>(100, 0.5f)}); }
  void mix(int frames) {
    // Prefills with 9, a value no mix should produce, so silence has to be written by the mixer
    // and can't be left over from the buffer.
    out.assign(static_cast<size_t>(frames), 9.f);
    mixer.mix(out.data(), frames);
  }
};

TEST_F(MixerFixture, OneShotPlaysOnceAtItsVolumeThenEnds) {
  const uint32_t voice = mixer.play("pulse", 0.5f, false);
  ASSERT_NE(voice, 0u);
  mix(64);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_TRUE(mixer.is_playing(voice));
  mix(64);  // 36 samples left, then silence
  EXPECT_FLOAT_EQ(out[35], 0.25f);
  EXPECT_FLOAT_EQ(out[36], 0.f);
  EXPECT_FALSE(mixer.is_playing(voice));
  EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST_F(MixerFixture, LoopWrapsAndVoicesAddUp) {
  const uint32_t loop = mixer.play("pulse", 1.f, true);
  mixer.play("pulse", 0.5f, false);
  mix(150);
  // Both voices sound here: 0.5 * 1 + 0.5 * 0.5 = 0.75. By frame 120 the loop is at its sample 20
  // and sounds alone.
  EXPECT_FLOAT_EQ(out[10], 0.75f);
  EXPECT_FLOAT_EQ(out[120], 0.5f);  // the one-shot has ended, the loop started again
  EXPECT_TRUE(mixer.is_playing(loop));
}

TEST_F(MixerFixture, MutedAndStoppedVoicesAreSilent) {
  const uint32_t muted = mixer.play("pulse", 1.f, true);
  mixer.set_volume(muted, 0.f);
  mix(10);
  EXPECT_FLOAT_EQ(peak(out), 0.f);
  EXPECT_TRUE(mixer.is_playing(muted));  // mute silences without stopping
  mixer.set_volume(muted, 1.f);
  mixer.stop(muted);
  mix(10);
  EXPECT_FLOAT_EQ(peak(out), 0.f);
  EXPECT_FALSE(mixer.is_playing(muted));
}

TEST_F(MixerFixture, UnknownClipGivesNoVoice) {
  // Voice id 0 means that nothing was started.
  EXPECT_EQ(mixer.play("roar", 1.f, false), 0u);
  EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST_F(MixerFixture, LoudSumsAreClipped) {
  // Four voices at 0.5 add up to 2, which must come out limited to 1.
  for (int i = 0; i < 4; ++i) mixer.play("pulse", 1.f, false);
  mix(4);
  EXPECT_FLOAT_EQ(out[0], 1.f);
}

}  // namespace
}  // namespace myrmex::render
