#include "game/screens/BackgroundMusicController.h"

namespace game {

void BackgroundMusicController::BgMusicSelectAndPlay(int level) { StartRoutine(PlayAfterDelay(level)); }

engine::Routine BackgroundMusicController::PlayAfterDelay(int level) {
  co_await engine::Wait{1.0f};
  bgMusic = GetBehaviour<engine::AudioSource>();
  if (!bgMusic) co_return;
  int track = (level / 5) % 5;
  if (track < 0 || track >= static_cast<int>(audioClips.size())) co_return;
  bgMusic->clip = audioClips[static_cast<size_t>(track)];
  bgMusic->Play();
}

}  // namespace game
