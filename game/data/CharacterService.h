#pragma once
// Reads and writes the character records.
#include "game/data/BaseService.h"
#include "game/data/Records.h"

namespace game {

class CharacterService : public BaseService<Character> {
 public:
  using BaseService::BaseService;

  int Create(Character& model) override;
  // Live sequence of every row in storage order; the argument is not used.
  engine::db::RecordSequence<Character> List(const Character& model) override;
  std::optional<Character> Get(int Id) override;
  int Delete(int Id) override;
  int Update(const Character& model) override;

 protected:
  const char* ServiceName() const override { return "CharacterService"; }
};

}  // namespace game
