// Level music chosen by level number, and the menu music that lives through the menu scenes
// and ends when a level scene becomes active.
#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "engine/audio/AudioSystem.h"
#include "game/data/Enums.h"
#include "game/screens/BackgroundMusicController.h"

namespace {

// The track changes every five levels and repeats after five tracks: level / 5 % 5 in whole
// numbers. Level 14 gives 2, level 25 gives 5 % 5 = 0 and level 100 gives 20 % 5 = 0.
TEST(LevelMusic, PlaysTheWorldTrackOfTheLevelOneSecondAfterTheCall) {
  struct Case {
    int level;
    int track;
  };
  for (Case c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{14, 2}, Case{19, 3}, Case{24, 4}, Case{25, 0}, Case{29, 0},
                 Case{30, 1}, Case{100, 0}}) {
    SCOPED_TRACE(c.level);
    // A new engine for each row, so the recorder starts empty and the counts below belong to this
    // level alone.
    engine::Engine e;
    engine::Scene& scene = e.CreateScene("Level", 2);
    game::BackgroundMusicController& music = content::AddLevelMusic(scene);
    ASSERT_EQ(music.audioClips.size(), 5u);
    for (const auto& clip : music.audioClips) ASSERT_NE(clip, nullptr) << "the build makes every loop";
    auto& recorder = *engine::AudioSystem::Of(e).Recorder();
    e.RunFrame(1.0f / 60.0f);
    music.BgMusicSelectAndPlay(c.level);
    e.RunFor(0.9f);
    EXPECT_EQ(recorder.PlayedSounds().size(), 0u) << "not before a second";
    // Brings the time since the call to 1.1 s; with the check at 0.9 s this encloses the
    // one-second delay.
    e.RunFor(0.2f);
    ASSERT_EQ(recorder.PlayedSounds().size(), 1u);
    const auto& played = recorder.PlayedSounds()[0];
    EXPECT_EQ(played.clip, content::WorldMusicNames()[static_cast<size_t>(c.track)]);
    EXPECT_EQ(played.group, "Music");
    EXPECT_TRUE(played.loop);
  }
}

// Both menu scenes bring their own music object, while the level scene brings none. The recorder
// refers into the engine, so the engine must be declared first.
struct MenuMusicTest : ::testing::Test {
  engine::Engine e;
  engine::HeadlessAudioBackend& recorder = *engine::AudioSystem::Of(e).Recorder();
  MenuMusicTest() {
    e.RegisterScene(0, "MainMenu", [](engine::Scene& s) { content::AddMenuMusic(s); }, 0);
    e.RegisterScene(1, "LevelSelect", [](engine::Scene& s) { content::AddMenuMusic(s); }, 0);
    e.RegisterScene(2, "Level", [](engine::Scene&) {}, 0);
  }
  // LoadScene only requests the change; the frames after it let the load finish and surplus or
  // ended music objects go.
  void Open(int scene) {
    e.LoadScene(scene);
    for (int i = 0; i < 3; ++i) e.RunFrame(1.0f / 60.0f);
  }
  int Managers() { return static_cast<int>(e.FindAllWithTag("BgMusicManager").size()); }
};

// Count() adds up every start of the clip during the test, while PlayingCount() tells what sounds
// now. Together they tell music that played on from music that was stopped and started again.
TEST_F(MenuMusicTest, PlaysOnAcrossMenusWithoutRestartingAndEndsInALevel) {
  Open(0);
  EXPECT_EQ(recorder.Count("menu"), 1);
  EXPECT_EQ(recorder.PlayingCount(), 1);
  Open(1);
  EXPECT_EQ(Managers(), 1) << "the level select's own music object removed itself";
  EXPECT_EQ(recorder.Count("menu"), 1) << "the music did not restart";
  EXPECT_EQ(recorder.PlayingCount(), 1);
  Open(0);
  EXPECT_EQ(recorder.Count("menu"), 1);

  Open(2);
  EXPECT_EQ(Managers(), 0);
  EXPECT_EQ(recorder.PlayingCount(), 0) << "the music stops with its object";
  // Back in the menu, the menu scene brings a new music object.
  Open(0);
  EXPECT_EQ(Managers(), 1);
  // The first object ended in the level, so this is a second start, with one sound playing.
  EXPECT_EQ(recorder.Count("menu"), 2);
  EXPECT_EQ(recorder.PlayingCount(), 1);
}

}  // namespace
