/*
 * Gives access to the player record, treating the first row as the player whatever Id is asked
 * for. Start-up needs Read rather than Get, because it may create a player only when the table is
 * known to be empty.
 */
#include "game/data/UserInfoService.h"

namespace game {

int UserInfoService::Create(UserInfo& model) { return InsertRow(model); }

engine::db::RecordSequence<UserInfo> UserInfoService::List(const UserInfo& /*model*/) {
  engine::db::Connection c = Connect("List");
  if (!c) return {};
  auto rows = engine::db::Select<UserInfo>(c);
  // A failed read gives an empty sequence, just as an empty table does.
  return rows ? engine::db::RecordSequence<UserInfo>::Of(std::move(*rows)) : engine::db::RecordSequence<UserInfo>{};
}

std::optional<UserInfo> UserInfoService::Get(int /*Id*/) { return FirstRow({}, "Get"); }

std::optional<std::optional<UserInfo>> UserInfoService::Read() {
  engine::db::Connection c = Connect("Get");
  if (!c) return std::nullopt;
  return engine::db::SelectFirst<UserInfo>(c);
}

int UserInfoService::Delete(int Id) { return DeleteRow(Id); }

int UserInfoService::Update(const UserInfo& model) { return UpdateRow(model); }

}  // namespace game
