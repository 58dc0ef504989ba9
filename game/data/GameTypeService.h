#pragma once
// The game modes: a built-in list, not stored.
#include <stdexcept>

#include "game/data/BaseService.h"
#include "game/data/Records.h"

namespace game {

// Thrown by the operations a service leaves out.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class GameTypeService : public BaseService<GameType> {
 public:
  using BaseService::BaseService;

  // Inserts into a "GameType" table, which the start-up does not create; nothing calls it.
  int Create(GameType& model) override;
  // A new list with the one built-in mode, "Maze Race"; no database access.
  engine::db::RecordSequence<GameType> List(const GameType& model) override;
  // The built-in mode whose GameTypeId equals Id, or none.
  std::optional<GameType> Get(int Id) override;
  // Not implemented: throw NotImplementedError.
  int Delete(int Id) override;
  int Update(const GameType& model) override;

  // The built-in modes, without a service.
  static std::vector<GameType> BuiltIn();

 protected:
  const char* ServiceName() const override { return "GameTypeService"; }
};

}  // namespace game
