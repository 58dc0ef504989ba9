#include "game/data/RepositoryManager.h"

#include "engine/core/Engine.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/CharacterService.h"
#include "game/data/DatabaseFile.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/UserInfoService.h"
#include "game/data/ValueLabelService.h"

namespace game {

void RepositoryManager::OnCreate() { StartUp(&engine()); }

void RepositoryManager::StartUp(engine::Engine* engine) {
  // The first of these may copy the packaged database into place.
  UserInfoService(engine).CreateDB();
  CharacterService(engine).CreateDB();
  GameLevelService(engine).CreateDB();
  ValueLabelService(engine).CreateDB();
  CharacterPowerLevelService(engine).CreateDB();

  UserInfoService users(engine);
  std::optional<std::optional<UserInfo>> read = users.Read();
  if (read && *read) {
    GameManager::UserInfo = **read;
    return;
  }
  // A save another program holds may well have a player: a new player's record is not taken
  // for it. The record read before (if any) stays, and the screens say what they cannot read.
  if (!read && engine->Module<DatabaseFile>().HeldByAnotherProgram()) return;
  UserInfo user;
  user.Id = 0;
  user.Gold = 100;
  user.TotalScore = 0;
  user.LastSelectedCharacterId = 0;
  // Only an empty table gets a new player row: after a failed read the file may well hold one,
  // and a second row must not appear. The game then plays on the unsaved record.
  if (read) users.Create(user);
  GameManager::UserInfo = user;
}

}  // namespace game
