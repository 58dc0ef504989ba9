#pragma once
// The menu music: its object (tagged "BgMusicManager", with the music's audio source) lives on
// through the menu scenes and is removed, silencing the music, once a level scene is active.
// A second such object arriving with another menu scene removes itself, so the music plays on
// without restarting.
#include "engine/core/Engine.h"

namespace game {

class UIBackgroundMusicManager : public engine::Behaviour {
  QM_BEHAVIOUR(UIBackgroundMusicManager)
 public:
  static constexpr const char* kTag = "BgMusicManager";

  void OnFirstFrame() override;
  void OnFrameStep() override;
};

}  // namespace game
