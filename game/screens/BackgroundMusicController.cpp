/*
 * Starts a level's background track from a delayed routine, so the request returns at once and the
 * audio source is looked up only after the wait.
 */
#include "game/screens/BackgroundMusicController.h"

namespace game {

void BackgroundMusicController::VisitRefs(engine::RefVisitor& v) { v(bgMusic); }

void BackgroundMusicController::BgMusicSelectAndPlay(int level) { StartRoutine(PlayAfterDelay(level)); }

engine::Routine BackgroundMusicController::PlayAfterDelay(int level) {
  co_await engine::Wait{1.0f};
  bgMusic = engine::MakeRef(GetBehaviour<engine::AudioSource>());
  engine::AudioSource* source = bgMusic.Get();
  if (!source) co_return;
  // Level 7 gives track 1 and level 25 wraps to 0; a negative level can give a negative track,
  // hence the lower bound below.
  int track = (level / 5) % 5;
  if (track < 0 || track >= static_cast<int>(audioClips.size())) co_return;
  engine::AudioClipPtr clip = audioClips[static_cast<size_t>(track)];
  if (!clip) co_return;
  while (arrived && !arrived(*clip)) co_await engine::Wait{0.25f};
  // Resolved again because the source may have gone during the waits.
  source = bgMusic.Get();
  if (!source) co_return;
  source->clip = clip;
  source->Play();
}

}  // namespace game
