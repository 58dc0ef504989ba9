#include "game/screens/UIBackgroundMusicManager.h"

#include "engine/audio/AudioSource.h"
#include "game/data/Enums.h"

namespace game {

void UIBackgroundMusicManager::OnFirstFrame() {
  if (engine().FindAllWithTag(kTag).size() < 2) {
    engine().KeepAcrossLoads(gameObject());
    return;
  }
  // A duplicate: its music must not sound, not even for the frame until it is gone.
  if (auto* music = GetBehaviour<engine::AudioSource>()) music->SetEnabled(false);
  engine().Remove(gameObject());
}

void UIBackgroundMusicManager::OnFrameStep() {
  engine::Scene* active = engine().ActiveScene();
  if (active && active->BuildIndex() == static_cast<int>(EnumScene::STANDART)) engine().Remove(gameObject());
}

}  // namespace game
