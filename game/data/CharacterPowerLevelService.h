#pragma once
// Reads and writes the bought power levels.
#include "game/data/BaseService.h"
#include "game/data/Records.h"

namespace game {

class CharacterPowerLevelService : public BaseService<CharacterPowerLevel> {
 public:
  using BaseService::BaseService;

  int Create(CharacterPowerLevel& model) override;
  // Live sequence of every row in storage order; the argument is not used.
  engine::db::RecordSequence<CharacterPowerLevel> List(const CharacterPowerLevel& model) override;
  std::optional<CharacterPowerLevel> Get(int Id) override;
  int Delete(int Id) override;
  int Update(const CharacterPowerLevel& model) override;

 protected:
  const char* ServiceName() const override { return "CharacterPowerLevelService"; }
};

}  // namespace game
