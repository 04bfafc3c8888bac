/*
 * Drives audio sources through a scene whose AudioOutput service has been given a recording
 * backend, then compares what a source reports with what the backend still holds as sounding. Time
 * advances through scene frames of 0.01 s, so a clip's end is reached by counting frames, not by
 * waiting. The scene and the recorder are shared between the fixture and the test body, and the
 * recorder has to be attached before a source plays, or its voice would go unseen.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"

namespace myrmex {
namespace {

// Records what reaches the device: the volume of every voice still sounding.
class RecordingBackend final : public AudioBackend {
 public:
  // A muted voice stays in the map with volume 0; stopping removes it, so an empty map means
  // silence.
  std::map<VoiceId, float> sounding;
  // Entries stay after a voice stops, unlike those in sounding.
  std::map<VoiceId, std::string> clips;
  VoiceId play(std::string_view clip, float volume, bool) override {
    // Counting up first makes the first voice 1, so a fresh recorder does not hand out 0.
    sounding[++last_] = volume;
    clips[last_] = std::string(clip);
    return last_;
  }
  void set_volume(VoiceId voice, float volume) override {
    // Without the check, operator[] would add a stopped voice again and make it look as if it
    // still sounded.
    if (sounding.count(voice)) sounding[voice] = volume;
  }
  void stop(VoiceId voice) override { sounding.erase(voice); }

 private:
  VoiceId last_ = 0;
};

struct AudioFixture : ::testing::Test {
  Scene scene;
  std::shared_ptr<RecordingBackend> device = std::make_shared<RecordingBackend>();
  void SetUp() override { scene.service<AudioOutput>().set_backend(device); }
  void run_seconds(float s) {
    // Adding 0.5 before the cast rounds to the nearest frame: 0.1 s gives 10.5, hence 10 frames.
    // Plain truncation could lose a frame to float error.
    for (int i = 0, n = static_cast<int>(s * 100.f + 0.5f); i < n; ++i) scene.frame(0.01f);
  }
};

TEST_F(AudioFixture, OneShotPlaysForItsClipLength) {
  AudioSource& bite =
      scene.create("bite").add_component<AudioSource>(std::string(AudioClips::kBite));
  EXPECT_FALSE(bite.is_playing());
  bite.play();
  EXPECT_TRUE(bite.is_playing());
  ASSERT_EQ(device->sounding.size(), 1u);
  EXPECT_EQ(device->clips.begin()->second, "bite");
  // Stops five frames short of the clip's end; the next run of ten frames then crosses it, with
  // room for rounding on both sides.
  run_seconds(AudioClips::length(AudioClips::kBite) - 0.05f);
  EXPECT_TRUE(bite.is_playing());
  run_seconds(0.1f);
  EXPECT_FALSE(bite.is_playing());
}

TEST_F(AudioFixture, LoopMuteVolumeAndStop) {
  AudioSource& ambient =
      scene.create("ambient").add_component<AudioSource>(std::string(AudioClips::kAmbient));
  ambient.loop = true;
  ambient.set_volume(0.207f);
  ambient.play();
  run_seconds(20.f);
  EXPECT_TRUE(ambient.is_playing()) << "a loop outlasts its clip";
  // One source is playing, so the first entry is its voice. The id is kept to check that muting
  // and unmuting act on this same voice.
  VoiceId voice = device->sounding.begin()->first;

  ambient.set_mute(true);
  EXPECT_TRUE(ambient.is_playing()) << "muted, still playing";
  EXPECT_FLOAT_EQ(device->sounding[voice], 0.f);
  EXPECT_FLOAT_EQ(ambient.volume(), 0.207f) << "mute keeps the volume setting";
  ambient.set_mute(false);
  EXPECT_FLOAT_EQ(device->sounding[voice], 0.207f);
  ambient.set_volume(3.f);
  EXPECT_FLOAT_EQ(ambient.volume(), 1.f);

  ambient.game_object().set_active(false);  // a hidden source falls silent
  EXPECT_FALSE(ambient.is_playing());
  EXPECT_TRUE(device->sounding.empty());
  ambient.play();
  EXPECT_TRUE(device->sounding.empty()) << "an inactive source cannot start";
  ambient.game_object().set_active(true);
  ambient.play();
  ambient.stop();
  EXPECT_FALSE(ambient.is_playing());
  EXPECT_TRUE(device->sounding.empty());
}

TEST_F(AudioFixture, PlayOnAwakeStartsWithTheObject) {
  GameObject& o = scene.create("ambient");
  // Made inactive before the component is added, so both flags can be set before activation starts
  // the source.
  o.set_active(false);
  AudioSource& source = o.add_component<AudioSource>(std::string(AudioClips::kAmbient));
  source.play_on_awake = true;
  source.loop = true;
  EXPECT_FALSE(source.is_playing());
  o.set_active(true);
  EXPECT_TRUE(source.is_playing());
  GameObject& copy = scene.instantiate(o);
  EXPECT_TRUE(copy.get_component<AudioSource>()->is_playing()) << "a copy starts its own voice";
  // One voice belongs to the original and one to the copy, so copying did not take over the
  // running voice.
  EXPECT_EQ(device->sounding.size(), 2u);
}

}  // namespace
}  // namespace myrmex
