#pragma once
// Reads and writes the player record.
#include "game/data/BaseService.h"
#include "game/data/Records.h"

namespace game {

class UserInfoService : public BaseService<UserInfo> {
 public:
  using BaseService::BaseService;

  int Create(UserInfo& model) override;
  // Every row, read at once; the argument is not used.
  engine::db::RecordSequence<UserInfo> List(const UserInfo& model) override;
  // The first row of the table (one row at most is read); the argument is not used.
  std::optional<UserInfo> Get(int Id) override;
  // As Get, telling a failed read (nullopt, after an error line) from an empty table.
  std::optional<std::optional<UserInfo>> Read();
  int Delete(int Id) override;
  int Update(const UserInfo& model) override;

 protected:
  const char* ServiceName() const override { return "UserInfoService"; }
};

}  // namespace game
