#pragma once
// The state shared across scenes: the level being played, the player record, the scene the
// loading screen opens and the saved upgrade levels. Class-wide, kept for the whole run and
// never persisted; each field keeps the last value written.
#include <optional>

#include "engine/core/Object.h"
#include "engine/db/Mapper.h"
#include "game/data/Records.h"

namespace game {

class GameManager : public engine::Behaviour {
  QM_BEHAVIOUR(GameManager)

 public:
  // The level being entered or played (its number, game type and running score); empty
  // when no level is being played.
  static inline std::optional<::game::GameLevel> GameLevel;
  // The player's record as last read; Gold and TotalScore are kept in step with the stored ones.
  static inline std::optional<::game::UserInfo> UserInfo;
  // The scene the loading screen loads on top of itself.
  static inline int SceneId = 0;
  // The saved upgrade levels, one record per power type; every traversal re-reads the table.
  // Empty until a service list is stored here.
  static inline engine::db::RecordSequence<CharacterPowerLevel> CharacterPowerLevels;

  // The record of one power from CharacterPowerLevels, or none.
  static std::optional<CharacterPowerLevel> PowerLevelOf(EnumPowerType powerType);

  // Back to the start-of-program values (tests).
  static void Reset();
};

}  // namespace game
