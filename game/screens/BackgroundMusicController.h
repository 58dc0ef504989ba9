#pragma once
// The level's music: one track per background set, chosen by level number.
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace game {

class BackgroundMusicController : public engine::Behaviour {
  QM_BEHAVIOUR(BackgroundMusicController)
 public:
  std::vector<engine::AudioClipPtr> audioClips;
  // Whether a track's sound is there to play; none when every track always is. A track on its
  // way (the browser fetches a loop when it is first wanted) starts as soon as it has come.
  std::function<bool(const engine::AudioClip&)> arrived;

  // After one second, plays track (level / 5) mod 5 on the object's audio source.
  void BgMusicSelectAndPlay(int level);
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  engine::Routine PlayAfterDelay(int level);
  engine::Ref<engine::AudioSource> bgMusic;
};

}  // namespace game
