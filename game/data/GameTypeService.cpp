/*
 * Serves the game modes from a list built anew on each call, so a caller can change its copy
 * without affecting others. List and Get never touch the database, while Create does.
 */
#include "game/data/GameTypeService.h"

namespace game {

std::vector<GameType> GameTypeService::BuiltIn() {
  GameType maze;
  maze.Name = "Maze Race";
  maze.GameTypeId = EnumGameType::Standart;
  maze.SceneId = 2;
  // Also the limit for saved levels: GameLevelService keeps level 100 and drops 101 as damaged.
  maze.LevelMaxCount = 100;
  return {maze};
}

int GameTypeService::Create(GameType& model) { return InsertRow(model); }

engine::db::RecordSequence<GameType> GameTypeService::List(const GameType& /*model*/) {
  return engine::db::RecordSequence<GameType>::Of(BuiltIn());
}

std::optional<GameType> GameTypeService::Get(int Id) {
  for (const GameType& t : BuiltIn())
    if (static_cast<int>(t.GameTypeId) == Id) return t;
  return std::nullopt;
}

int GameTypeService::Delete(int /*Id*/) { throw NotImplementedError("GameTypeService.Delete is not implemented"); }

int GameTypeService::Update(const GameType& /*model*/) {
  throw NotImplementedError("GameTypeService.Update is not implemented");
}

}  // namespace game
