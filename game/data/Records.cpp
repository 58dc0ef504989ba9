/*
 * Maps the saved record types to their database tables and holds the limits their numbers must
 * keep. Each DescribeTable overload is picked by the pointer type alone and never reads the
 * pointer, so a null pointer of the right type is enough. The description is a function-local
 * static: it is built on the first call and the same object is returned by reference from then on.
 * MaxPowerLevel feeds the range of the power level column, and GetNewUser fills a player record
 * without touching the database.
 */
#include "game/data/Records.h"

#include <limits>

namespace game {

using engine::db::Col;
using engine::db::kPrimaryKey;
using engine::db::Table;

namespace {

// Held in 64 bits so that the limits of 32-bit and 64-bit columns are given in the same type.
constexpr int64_t kMaxInt = std::numeric_limits<int>::max();
constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();

}  // namespace

// The switch names every enumerator and has no default, so a compiler can warn when a new power
// lacks a case. The return after it catches numbers outside the enumeration, such as the 0 of a
// default-built record, which get 20.
int MaxPowerLevel(EnumPowerType type) {
  switch (type) {
    case EnumPowerType::Gold:
    case EnumPowerType::Shield:
    case EnumPowerType::Critic:
      return 10;
    case EnumPowerType::Energy:
    case EnumPowerType::Heal:
    case EnumPowerType::DamagePower:
      return 20;
  }
  return 20;
}

// Id keeps its default 0, as the record has no row yet. RepositoryManager::StartUp fills in the
// same starting values by itself, so a change to the 100 gold has to be made in both places.
UserInfo UserInfo::GetNewUser(const std::string& /*userName*/, int CharacterId) {
  UserInfo user;
  user.Gold = 100;
  user.TotalScore = 0;
  user.LastSelectedCharacterId = CharacterId;
  return user;
}

// The ranges of Gold and TotalScore match the limits SaveLevelResult saturates at, so a total it
// has capped still lies within its column's range.
const Table<UserInfo>& DescribeTable(const UserInfo*) {
  static const Table<UserInfo> table("UserInfo", {
                                                     Col<&UserInfo::Id>("Id", kPrimaryKey),
                                                     Col<&UserInfo::Gold>("Gold").In(0, kMaxInt),
                                                     Col<&UserInfo::TotalScore>("TotalScore").In(0, kMaxInt64),
                                                     Col<&UserInfo::LastSelectedCharacterId>("LastSelectedCharacterId"),
                                                 });
  return table;
}

// LastScore is an int, so its upper limit excludes nothing and only the lower bound of 0 has an
// effect.
const Table<GameLevel>& DescribeTable(const GameLevel*) {
  static const Table<GameLevel> table("GameLevel", {
                                                       Col<&GameLevel::Id>("Id", kPrimaryKey),
                                                       Col<&GameLevel::GameTypeId>("GameTypeId"),
                                                       Col<&GameLevel::StarCount>("StarCount").In(0, 3),
                                                       // A level past the game's is damaged and left out of
                                                       // reads (GameLevelService), not moved to the last one.
                                                       Col<&GameLevel::Level>("Level"),
                                                       Col<&GameLevel::LastScore>("LastScore").In(0, kMaxInt),
                                                   });
  return table;
}

const Table<CharacterPowerLevel>& DescribeTable(const CharacterPowerLevel*) {
  static const Table<CharacterPowerLevel> table("CharacterPowerLevel",
                                                {
                                                    Col<&CharacterPowerLevel::Id>("Id", kPrimaryKey),
                                                    Col<&CharacterPowerLevel::PowerType>("PowerType"),
                                                    Col<&CharacterPowerLevel::CharacterId>("CharacterId"),
                                                    Col<&CharacterPowerLevel::PowerLevel>("PowerLevel").In(
                                                        [](const CharacterPowerLevel& row) {
                                                          // The upper limit depends on the row's own power: a
                                                          // Shield row allows 1 to 10, an Energy row 1 to 20.
                                                          return engine::db::ValueRange{1, MaxPowerLevel(row.PowerType)};
                                                        }),
                                                });
  return table;
}

const Table<Character>& DescribeTable(const Character*) {
  static const Table<Character> table("Character", {
                                                       Col<&Character::Id>("Id", kPrimaryKey),
                                                       Col<&Character::GUID>("GUID"),
                                                   });
  return table;
}

// Key and Value carry no range.
const Table<ValueLabel>& DescribeTable(const ValueLabel*) {
  static const Table<ValueLabel> table("ValueLabel", {
                                                         Col<&ValueLabel::Id>("Id", kPrimaryKey),
                                                         Col<&ValueLabel::Key>("Key"),
                                                         Col<&ValueLabel::Value>("Value"),
                                                         Col<&ValueLabel::Description>("Description"),
                                                     });
  return table;
}

// No column is marked as primary key, since the record has no Id field.
const Table<GameType>& DescribeTable(const GameType*) {
  static const Table<GameType> table("GameType", {
                                                     Col<&GameType::Name>("Name"),
                                                     Col<&GameType::GameTypeId>("GameTypeId"),
                                                     Col<&GameType::SceneId>("SceneId"),
                                                     Col<&GameType::LevelMaxCount>("LevelMaxCount"),
                                                 });
  return table;
}

}  // namespace game
