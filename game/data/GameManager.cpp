/*
 * Finds a power's record by scanning the shared list, where the first match wins and is returned
 * as a copy.
 */
#include "game/data/GameManager.h"

namespace game {

std::optional<CharacterPowerLevel> GameManager::PowerLevelOf(EnumPowerType powerType) {
  for (const CharacterPowerLevel& p : CharacterPowerLevels)
    if (p.PowerType == powerType) return p;
  return std::nullopt;
}

void GameManager::Reset() {
  GameLevel.reset();
  UserInfo.reset();
  SceneId = 0;
  CharacterPowerLevels = {};
}

}  // namespace game
