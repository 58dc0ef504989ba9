/*
 * Checks audio sources, mixer groups and clips without a sound device, by reading what a headless
 * backend recorded. Tests make sources through the fixture or directly on objects, play clips,
 * then compare two views of the recorder: the log of sounds started, with the volume each had at
 * its start, and the voices still playing with their current volumes. Voices age and changed
 * volumes reach them only as frames run, so tests of either step the engine first. The decibel
 * conversions are checked on their own, without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogLevel;

namespace {

// Member order matters: the scene, audio system and recorder are all reached through the engine,
// so it must be constructed first. The groups likewise need the mixer.
struct AudioTest : ::testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Audio");
  AudioSystem& audio = AudioSystem::Of(engine);
  engine::HeadlessAudioBackend& played = *audio.Recorder();
  std::shared_ptr<engine::AudioMixer> mixer = engine::AudioMixer::Create();
  engine::AudioMixerGroupPtr effect = mixer->AddGroup("Effect");
  engine::AudioMixerGroupPtr music = mixer->AddGroup("Music");

  AudioTest() {
    mixer->ExposeVolume("Effect", effect);
    mixer->ExposeVolume("Music", music);
  }
  // Turns playOnAwake off before the source can start, so the recorder holds just the sounds a
  // test asks for. With no group given, no mixer volume is set for the source.
  AudioSource& Source(const std::string& name, engine::AudioMixerGroupPtr group = nullptr) {
    auto& g = engine.CreateObject(name);
    return g.AddBehaviourWith<AudioSource>([&](AudioSource& s) {
      s.playOnAwake = false;
      s.outputAudioMixerGroup = group;
    });
  }
  void Frame() { engine.RunFrame(0.02f); }
};

// Turns playOnAwake off from its creation handler, as a button's sound set-up does.
class QuietOnCreate : public engine::Behaviour {
  QM_BEHAVIOUR(QuietOnCreate)
 public:
  void OnCreate() override { GetBehaviour<AudioSource>()->playOnAwake = false; }
};

// A device that cannot open any file.
class BrokenBackend : public engine::HeadlessAudioBackend {
 public:
  bool Load(const AudioClip&) override { return false; }
};

}  // namespace

TEST(Decibels, ToLinearWithSilenceAtMinusEighty) {
  struct Case {
    float db;
    float linear;
  };
  // The gain is 10^(dB/20), so -20 gives 0.1. The pair -79.9 and -80 pins the cut-off: the first
  // still gives about 0.0001, ten times the tolerance, while the second is exactly 0.
  for (Case c : {Case{0.0f, 1.0f}, Case{-20.0f, 0.1f}, Case{-6.0206f, 0.5f}, Case{6.0206f, 2.0f},
                 Case{-79.9f, 1.0116e-4f}, Case{-80.0f, 0.0f}, Case{-200.0f, 0.0f}})
    EXPECT_NEAR(engine::DecibelsToLinear(c.db), c.linear, 1e-5f) << c.db;
  EXPECT_EQ(engine::LinearToDecibels(0.0f), -80.0f);
  EXPECT_NEAR(engine::LinearToDecibels(0.1f), -20.0f, 1e-4f);
}

TEST_F(AudioTest, OneShotsPlayThroughTheGroupVolumes) {
  AudioSource& src = Source("Hero", effect);
  src.volume = 0.5f;
  EXPECT_TRUE(mixer->SetFloat("Effect", -20.0f));
  // No volume was exposed as "Voices", so the call reports failure.
  EXPECT_FALSE(mixer->SetFloat("Voices", -20.0f));
  float db = 0.0f;
  EXPECT_TRUE(mixer->GetFloat("Effect", db));
  EXPECT_EQ(db, -20.0f);

  src.PlayOneShot(AudioClip::Make("jump"), 1.0f);
  // Lowered after the first sound started; that sound's log entry must keep its starting volume of
  // 0.5 x 1.0 x 0.1 = 0.05. The second is 0.5 (source) x 0.5 (shot) x 0.1 (group) x 0.5 (master) =
  // 0.0125.
  mixer->Master()->SetVolumeDecibels(-6.0206f);
  src.PlayOneShot(AudioClip::Make("jump"), 0.5f);
  mixer->SetFloat("Effect", -80.0f);
  src.PlayOneShot(AudioClip::Make("coin"));

  ASSERT_EQ(played.PlayedSounds().size(), 3u);
  const auto& first = played.PlayedSounds()[0];
  EXPECT_EQ(first.clip, "jump");
  EXPECT_EQ(first.source, "Hero");
  EXPECT_EQ(first.group, "Effect");
  EXPECT_TRUE(first.oneShot);
  EXPECT_NEAR(first.volume, 0.05f, 1e-6f);
  EXPECT_NEAR(played.PlayedSounds()[1].volume, 0.0125f, 1e-6f) << "master and group multiply";
  EXPECT_EQ(played.PlayedSounds()[2].volume, 0.0f) << "-80 dB is silence";
  EXPECT_EQ(played.Count("jump"), 2);
}

TEST_F(AudioTest, PlayReplacesOneShotsOverlapStopEndsAll) {
  AudioSource& src = Source("Music");
  src.clip = AudioClip::Make("theme", 30.0f);
  src.loop = true;
  src.Play();
  src.Play();
  EXPECT_EQ(played.PlayingCount(), 1) << "a second Play restarts the clip";
  EXPECT_TRUE(src.isPlaying());
  for (int i = 0; i < 3; ++i) src.PlayOneShot(AudioClip::Make("click", 0.5f));
  EXPECT_EQ(played.PlayingCount(), 4);
  // Count tallies starts, so the theme that was replaced still counts, unlike in PlayingCount.
  EXPECT_EQ(played.Count("theme"), 2);
  src.Stop();
  EXPECT_EQ(played.PlayingCount(), 0);
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, VoicesEndByLengthAndVolumeChangesReachPlayingSounds) {
  AudioSource& loopSrc = Source("Music", music);
  loopSrc.clip = AudioClip::Make("theme", 0.05f);
  loopSrc.loop = true;
  loopSrc.Play();
  AudioSource& fx = Source("Fx", effect);
  fx.PlayOneShot(AudioClip::Make("hit", 0.1f));
  fx.PlayOneShot(AudioClip::Make("unknown-length"));
  EXPECT_EQ(played.PlayingCount(), 3);

  mixer->SetFloat("Music", -20.0f);
  Frame();
  EXPECT_EQ(played.PlayingCount(), 2) << "a clip of unknown length ends at the frame end";
  // Index 0 is the loop, the first voice started. Its group's -20 dB reached it while playing,
  // through the frame.
  EXPECT_NEAR(played.PlayingVolumes()[0], 0.1f, 1e-6f);
  loopSrc.volume = 0.5f;
  // With the frame above this makes six of 0.02 s, or 0.12 s: past the hit's 0.1 s and more than
  // two rounds of the 0.05 s loop.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(played.PlayingCount(), 1) << "the 0.1 s hit ended, the loop goes on";
  EXPECT_NEAR(played.PlayingVolumes()[0], 0.05f, 1e-6f);
  EXPECT_TRUE(loopSrc.isPlaying());
}

TEST_F(AudioTest, DisablingOrRemovingTheSourceStopsItsSounds) {
  AudioSource& a = Source("A");
  a.clip = AudioClip::Make("theme", 10.0f);
  a.Play();
  a.PlayOneShot(AudioClip::Make("hit", 10.0f));
  AudioSource& b = Source("B");
  b.PlayOneShot(AudioClip::Make("hit", 10.0f));
  EXPECT_EQ(played.PlayingCount(), 3);
  a.gameObject().SetActive(false);
  // No frame has run since SetActive, so disabling silences both of the source's voices at once.
  // Removal is checked after a frame instead.
  EXPECT_EQ(played.PlayingCount(), 1);
  engine.Remove(b.gameObject());
  Frame();
  EXPECT_EQ(played.PlayingCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnTheFirstFrameAndOnReEnable) {
  auto clip = AudioClip::Make("theme", 10.0f);
  auto& loud = engine.CreateObject("Loud");
  loud.AddBehaviourWith<AudioSource>([&](AudioSource& s) { s.clip = clip; });
  auto& quiet = engine.CreateObject("Quiet");
  quiet.AddBehaviourWith<AudioSource>([&](AudioSource& s) { s.clip = clip; });
  // Added after the source, so OnCreate can find it. The source must therefore read playOnAwake at
  // the first frame, not when it is attached.
  quiet.AddBehaviour<QuietOnCreate>();
  EXPECT_EQ(played.Count("theme"), 0) << "nothing plays before the first frame";
  Frame();
  ASSERT_EQ(played.Count("theme"), 1);
  EXPECT_EQ(played.PlayedSounds()[0].source, "Loud");
  loud.SetActive(false);
  loud.SetActive(true);
  // Re-enabling starts the clip within SetActive, with no frame in between.
  EXPECT_EQ(played.Count("theme"), 2);
}

TEST_F(AudioTest, ClipsLoadOncePerPathAndFailuresNameThePath) {
  auto clip = audio.LoadClip("Sounds/jump.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "jump");
  EXPECT_EQ(audio.LoadClip("Sounds/jump.wav"), clip);
  EXPECT_EQ(audio.FindClip("jump"), clip);
  auto tone = audio.AddClip(AudioClip::FromSamples("tone", std::vector<int16_t>(22050, 0), 22050));
  // Length comes from samples over rate: 22050 / 22050 = 1 s.
  EXPECT_NEAR(tone->length, 1.0f, 1e-6f);

  engine::LogCapture log(engine.log);
  audio.SetBackend(std::make_unique<BrokenBackend>());
  // Asks for the recorder again because the fixture's reference was bound to the backend just
  // replaced. The new one starts with an empty log.
  EXPECT_EQ(audio.Recorder()->PlayedSounds().size(), 0u);
  EXPECT_EQ(audio.LoadClip("Sounds/missing.wav"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip could not be loaded: Sounds/missing.wav"));
}
