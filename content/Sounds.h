#pragma once
// The game's sound: effects (WAV files in assets/sounds made by qm_soundgen from
// tools/soundgen/sounds), music loops (made by the same tool from tools/soundgen/music into the
// build's generated assets, "music/<name>.wav") and the mixer they play through.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace game {
class BackgroundMusicController;
class DefaultSettings;
}  // namespace game

namespace content {

// The game's mixer, one per engine so the volumes hold across scenes: groups "Effect" and
// "Music" under the master group, each volume exposed under the group's name. They start at
// the options' authored slider values (-30 and -45 dB). Sources that name no group play
// through "Effect", so every effect follows the sound-effect volume.
class GameAudio : public engine::EngineModule {
 public:
  static constexpr float kEffectDecibels = -30.0f;
  static constexpr float kMusicDecibels = -45.0f;

  explicit GameAudio(engine::Engine& engine);
  static GameAudio& Of(engine::Engine& e) { return e.Module<GameAudio>(); }

  std::shared_ptr<engine::AudioMixer> mixer;
  engine::AudioMixerGroupPtr effect;
  engine::AudioMixerGroupPtr music;
};

// The names of the music loops: the menu's, then one per background set in set order.
inline constexpr const char* kMenuMusic = "menu";
inline const std::vector<std::string>& WorldMusicNames() {
  static const std::vector<std::string> names = {"meadow", "canyon", "peaks", "forest", "cavern"};
  return names;
}

// The clip of "sounds/<name>.wav", or null with an error line naming the path when the file is
// missing or cannot be loaded.
engine::AudioClipPtr GameSound(engine::Engine& engine, const std::string& name);
// The clip of "music/<name>.wav", looked up in the assets folder and then in the packaged
// folders (the build's generated assets); null with an error line when it is in none.
engine::AudioClipPtr GameMusic(engine::Engine& engine, const std::string& name);

// The settings object's audio: the game's mixer and groups, and the button click.
void AuthorAudio(engine::Engine& engine, game::DefaultSettings& settings);
// The menu music object: tagged "BgMusicManager", looping the menu loop through "Music".
engine::GameObject& AddMenuMusic(engine::Scene& scene);
// The level music object "Level Music": a looping source through "Music" and the controller
// with the five world loops.
game::BackgroundMusicController& AddLevelMusic(engine::Scene& scene);
// Gives a button the click sound of the settings (an AudioSource and a ButtonSoundController
// on its object).
void AddClickSound(engine::GameObject& button);

}  // namespace content
