#include "content/Sounds.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Resources.h"
#include "game/data/DefaultSettings.h"
#include "game/screens/BackgroundMusicController.h"
#include "game/screens/ButtonSoundController.h"
#include "game/screens/UIBackgroundMusicManager.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/WebFetch.h"
#endif

namespace content {

namespace fs = std::filesystem;

GameAudio::GameAudio(engine::Engine& engine) : mixer(engine::AudioMixer::Create("GameMixer")) {
  effect = mixer->AddGroup("Effect");
  music = mixer->AddGroup("Music");
  mixer->ExposeVolume(effect->Name(), effect);
  mixer->ExposeVolume(music->Name(), music);
  effect->SetVolumeDecibels(kEffectDecibels);
  music->SetVolumeDecibels(kMusicDecibels);
  // Click buttons and combat effects rely on this default, since they never set
  // outputAudioMixerGroup themselves.
  engine::AudioSystem::Of(engine).SetDefaultGroup(effect);
}

engine::AudioClipPtr GameSound(engine::Engine& e, const std::string& name) {
  GameAudio::Of(e);
  fs::path path = e.Module<engine::Resources>().ResolveFile("sounds/" + name + ".wav");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    e.log.Error("Sound \"" + name + "\" is missing: " + path.string());
    return nullptr;
  }
  return engine::AudioSystem::Of(e).LoadClip(path.string());
}

#ifdef __EMSCRIPTEN__
namespace {

// The browser build leaves the music out of its first download: the page's "music/NAME.ogg"
// is fetched into this folder when the loop is first wanted.
constexpr const char* kFetchedMusic = "/fetched/music/";

// Whether a loop has come (starting its fetch on the first ask); a loop that cannot be had
// never comes, and the game plays on without it.
bool MusicArrived(const engine::AudioClip& clip) {
  if (clip.path.rfind(kFetchedMusic, 0) != 0) return true;
  const std::string file = clip.path.substr(std::string(kFetchedMusic).size());
  return engine::web::FetchFile("music/" + file, clip.path) == engine::web::FetchState::Arrived;
}

// The menu's loop starts once it has come, and again whenever its source is enabled anew.
class FetchedMenuMusic : public engine::Behaviour {
  QM_BEHAVIOUR(FetchedMenuMusic)
 public:
  void OnEnable() override { started_ = false; }
  void OnFrameStep() override {
    if (started_) return;
    engine::AudioSource* source = GetBehaviour<engine::AudioSource>();
    if (!source || !source->IsActiveAndEnabled() || !source->clip || !MusicArrived(*source->clip)) return;
    started_ = true;
    if (!source->isPlaying()) source->Play();
  }

 private:
  bool started_ = false;
};

}  // namespace
#endif

engine::AudioClipPtr GameMusic(engine::Engine& e, const std::string& name) {
  GameAudio::Of(e);
#ifdef __EMSCRIPTEN__
  // Made known now, loaded when it has come: the mixer decodes it on its first play.
  return engine::AudioClip::FromPath(kFetchedMusic + name + ".ogg");
#endif
  const std::string relative = "music/" + name + ".wav";
  std::vector<fs::path> places = {e.Module<engine::Resources>().ResolveFile(relative)};
  for (const std::string& folder : e.Module<engine::Platform>().PackagedFolders()) places.push_back(fs::path(folder) / relative);
  std::error_code ec;
  for (const fs::path& path : places)
    if (!path.empty() && fs::is_regular_file(path, ec)) return engine::AudioSystem::Of(e).LoadClip(path.string());
  e.log.Error("Music \"" + name + "\" is missing: " + places.front().string());
  return nullptr;
}

void AuthorAudio(engine::Engine& e, game::DefaultSettings& settings) {
  GameAudio& audio = GameAudio::Of(e);
  settings._AudioMixer = audio.mixer;
  settings._Effect = audio.effect;
  settings._Music = audio.music;
  // Without the file the settings keep whatever click they already had. The cast only drops const
  // to fit the field; the clip is still shared.
  if (engine::AudioClipPtr click = GameSound(e, "button_click"))
    settings._ButtonClickSoundEffect = std::const_pointer_cast<engine::AudioClip>(click);
}

engine::GameObject& AddMenuMusic(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  auto& g = scene.CreateObject(game::UIBackgroundMusicManager::kTag);
  g.tag = game::UIBackgroundMusicManager::kTag;
  // The manager goes first: a duplicate silences its source before the source starts.
  g.AddBehaviour<game::UIBackgroundMusicManager>();
  engine::AudioClipPtr clip = GameMusic(e, kMenuMusic);
  engine::AudioMixerGroupPtr music = GameAudio::Of(e).music;
  g.AddBehaviourWith<engine::AudioSource>([&](engine::AudioSource& s) {
    s.clip = clip;
    s.loop = true;
    s.playOnAwake = true;
    s.outputAudioMixerGroup = music;
  });
#ifdef __EMSCRIPTEN__
  g.GetBehaviour<engine::AudioSource>()->playOnAwake = false;
  g.AddBehaviour<FetchedMenuMusic>();
#endif
  return g;
}

game::BackgroundMusicController& AddLevelMusic(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  auto& g = scene.CreateObject("Level Music");
  engine::AudioMixerGroupPtr music = GameAudio::Of(e).music;
  g.AddBehaviourWith<engine::AudioSource>([&](engine::AudioSource& s) {
    s.playOnAwake = false;
    s.loop = true;
    s.outputAudioMixerGroup = music;
  });
  return g.AddBehaviourWith<game::BackgroundMusicController>([&](game::BackgroundMusicController& c) {
    for (const std::string& name : WorldMusicNames()) c.audioClips.push_back(GameMusic(e, name));
#ifdef __EMSCRIPTEN__
    c.arrived = MusicArrived;
#endif
  });
}

void AddClickSound(engine::GameObject& button) {
  button.AddBehaviour<engine::AudioSource>();
  button.AddBehaviour<game::ButtonSoundController>();
}

}  // namespace content
