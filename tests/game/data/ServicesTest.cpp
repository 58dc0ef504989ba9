/*
 * Runs the data services against a database file and compares what they answer with what raw SQL
 * finds in it. The fixture brings up an engine and the repositories, then empties the log, so
 * error counts refer to a test's own calls. Rows mostly go in through a service's Create, which
 * writes the new id back into the record it is given, and later reads, updates and deletes use
 * that id. Query and Scalar bypass the services, to plant values or look at stored columns. A
 * record passed to List acts as a filter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/data/CharacterPowerLevelService.h"
#include "game/data/CharacterService.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameTypeService.h"
#include "game/data/LevelResultSave.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"
#include "game/data/ValueLabelService.h"
#include "tests/game/data/DataFixture.h"

namespace {

using game::EnumGameType;
using game::GameLevel;
using testing_support::Rows;

class ServicesTest : public testing_support::DataFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first because StartUp needs its engine. Clearing the log comes
    // last, so lines written while starting do not count in the tests that expect an exact number.
    DataFixture::SetUp();
    game::RepositoryManager::StartUp(engine.get());
    log->Clear();
  }
  // The returned copy carries the id that Create assigned. A failed insert is reported but does
  // not stop the test, so the caller would go on with whatever id the record then holds.
  GameLevel AddLevel(int level, int score = 0, EnumGameType type = EnumGameType::Standart) {
    GameLevel g{0, type, 0, level, score};
    EXPECT_EQ(game::GameLevelService(engine.get()).Create(g), 1);
    return g;
  }
  std::vector<int> Ids(const engine::db::RecordSequence<GameLevel>& seq) {
    std::vector<int> out;
    for (const GameLevel& g : seq) out.push_back(g.Id);
    return out;
  }
};

TEST_F(ServicesTest, GetLevelGivesTheNextPlayableLevelOrTheOldestSavedRow) {
  game::GameLevelService service(engine.get());
  // The table is still empty, so asking for level 7 yields level 1, the first playable one, as a
  // record with Id 0 that has not been stored.
  GameLevel first = service.GetLevel(EnumGameType::Standart, 7);
  EXPECT_EQ(first.Level, 1);
  EXPECT_EQ(first.Id, 0);
  EXPECT_EQ(first.GameTypeId, EnumGameType::Standart);
  EXPECT_EQ(first.LastScore, 0);

  // Leaves levels 1, 2, 3 and a second 2 in the table and keeps the earlier of the two level 2
  // rows, the one with score 20.
  GameLevel oldestTwo = [&] {
    AddLevel(1, 10);
    GameLevel two = AddLevel(2, 20);
    AddLevel(3, 30);
    AddLevel(2, 99);
    return two;
  }();
  struct Case {
    int asked;
    int level;
    int id;  // 0: a new unsaved record
  };
  // The highest stored level is 3, so asking for 7 is cut back to 4 and asking for 4 gives 4, both
  // unsaved. Levels 2 and 1 exist and come back as stored; the literal id 1 relies on the table
  // having been empty before the first insert.
  for (Case c : std::vector<Case>{{7, 4, 0}, {4, 4, 0}, {2, 2, oldestTwo.Id}, {1, 1, 1}}) {
    SCOPED_TRACE(c.asked);
    GameLevel got = service.GetLevel(EnumGameType::Standart, c.asked);
    EXPECT_EQ(got.Level, c.level);
    EXPECT_EQ(got.Id, c.id);
    // Level 2 is stored with scores 20 and 99; reading 20 shows that the older row wins, not the
    // latest or the best.
    if (c.id == oldestTwo.Id) {
      EXPECT_EQ(got.LastScore, 20);
    }
  }
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ServicesTest, GameLevelListFiltersByTypeAndLevelInStorageOrder) {
  // The declarators are evaluated from left to right, so a, b and c are in insertion order, which
  // the expected lists below depend on.
  int a = AddLevel(5).Id, b = AddLevel(3).Id, c = AddLevel(5).Id;
  game::GameLevelService service(engine.get());
  using V = std::vector<int>;
  EXPECT_EQ(Ids(service.List({})), (V{a, b, c}));
  // A level of 0 or a type of None in the model does not restrict the result, while fields that
  // are set must all match.
  EXPECT_EQ(Ids(service.List({0, EnumGameType::Standart, 0, 0, 0})), (V{a, b, c}));
  EXPECT_EQ(Ids(service.List({0, EnumGameType::Standart, 0, 5, 0})), (V{a, c}));
  EXPECT_EQ(Ids(service.List({0, EnumGameType::None, 0, 3, 0})), (V{b}));
  EXPECT_EQ(Ids(service.List({0, static_cast<EnumGameType>(2), 0, 0, 0})), V{});
}

TEST_F(ServicesTest, CreatingAReadGameLevelAppendsARowAndGivesItTheNewId) {
  GameLevel saved = AddLevel(2, 40);
  game::GameLevelService service(engine.get());
  // The record read back still carries the stored row's id. Create ignores it, inserts a second
  // row and overwrites it, so the first row keeps its score of 40.
  GameLevel read = *service.Get(saved.Id);
  read.LastScore = 75;
  ASSERT_EQ(service.Create(read), 1);
  EXPECT_NE(read.Id, saved.Id);
  EXPECT_EQ(Query("SELECT Id, Level, LastScore FROM GameLevel ORDER BY Id"),
            (Rows{{std::to_string(saved.Id), "2", "40"}, {std::to_string(read.Id), "2", "75"}}));
}

TEST_F(ServicesTest, CommonOperationsGetUpdateAndDeleteById) {
  game::CharacterPowerLevelService powers(engine.get());
  game::CharacterPowerLevel heal{0, game::EnumPowerType::Heal, 1, 1};
  ASSERT_EQ(powers.Create(heal), 1);
  heal.PowerLevel = 3;
  EXPECT_EQ(powers.Update(heal), 1);
  EXPECT_EQ(powers.Get(heal.Id)->PowerLevel, 3);
  EXPECT_FALSE(powers.Get(heal.Id + 1));
  EXPECT_EQ(powers.Delete(heal.Id), 1);
  EXPECT_EQ(powers.Delete(heal.Id), 1);  // none left: nothing deleted, still answers 1
  EXPECT_FALSE(powers.Get(heal.Id));

  game::CharacterService characters(engine.get());
  game::Character hero{0, 1234};
  ASSERT_EQ(characters.Create(hero), 1);
  EXPECT_EQ(characters.Get(hero.Id)->GUID, 1234);

  game::UserInfoService users(engine.get());
  // The user row exists without the test creating it, and it is found under id 0. It starts with
  // 100 gold and no score, hence 70 and 30 after the update.
  game::UserInfo user = *users.Get(0);
  user.Gold -= 30;
  user.TotalScore += 30;
  ASSERT_EQ(users.Update(user), 1);
  EXPECT_EQ(Query("SELECT Gold, TotalScore FROM UserInfo"), (Rows{{"70", "30"}}));
  EXPECT_EQ(users.List({}).ToVector().size(), 1u);
  // The user list is a snapshot, unlike the power level and game level lists, which read again on
  // each pass.
  EXPECT_FALSE(users.List({}).IsLive());
  EXPECT_EQ(ErrorCount(), 0);

  game::UserInfo fresh = game::UserInfo::GetNewUser("ignored", 3);
  EXPECT_EQ(fresh.Gold, 100);
  EXPECT_EQ(fresh.TotalScore, 0);
  EXPECT_EQ(fresh.LastSelectedCharacterId, 3);
}

TEST_F(ServicesTest, LiveSequencesSeeRowsAddedAfterTheyWereMade) {
  // The service objects are temporaries gone by the end of each statement, so the sequences must
  // work without them. Their filters stay in force: of the levels 5 and 4 added later, only the 5
  // shows up in the second sequence.
  auto powers = game::CharacterPowerLevelService(engine.get()).List({});
  auto fives = game::GameLevelService(engine.get()).List({0, EnumGameType::Standart, 0, 5, 0});
  EXPECT_TRUE(powers.ToVector().empty());
  EXPECT_TRUE(fives.ToVector().empty());
  // The manager gets the sequence while the table is empty. PowerLevelOf still finds the row at
  // level 6 below, because the lookup goes back to the database.
  game::GameManager::CharacterPowerLevels = powers;
  game::CharacterPowerLevel energy{0, game::EnumPowerType::Energy, 1, 1};
  game::CharacterPowerLevelService(engine.get()).Create(energy);
  AddLevel(5);
  AddLevel(4);
  EXPECT_EQ(powers.ToVector().size(), 1u);
  EXPECT_EQ(fives.ToVector().size(), 1u);
  energy.PowerLevel = 6;
  game::CharacterPowerLevelService(engine.get()).Update(energy);
  EXPECT_EQ(game::GameManager::PowerLevelOf(game::EnumPowerType::Energy)->PowerLevel, 6);
}

TEST_F(ServicesTest, KeyedValueLabelCreateChangesOnlyTheValueOfTheExistingRow) {
  game::ValueLabelService labels(engine.get());
  game::ValueLabel first{0, game::EnumKeyValueLabel::HasShowRateGame, "0", "rate panel"};
  EXPECT_EQ(labels.Create(first), 1);
  game::ValueLabel other{0, game::EnumKeyValueLabel::RemoveAds, "1", "ads"};
  EXPECT_EQ(labels.Create(other), 1);

  game::ValueLabel again{0, game::EnumKeyValueLabel::HasShowRateGame, "1", "new description"};
  // For a key that is already stored, Create answers with the existing row's id instead of
  // inserting. Only the value moves from 0 to 1; the description stays "rate panel".
  EXPECT_EQ(labels.Create(again), first.Id);
  EXPECT_EQ(Query("SELECT Id, Key, Value, Description FROM ValueLabel ORDER BY Id"),
            (Rows{{std::to_string(first.Id), "5", "1", "rate panel"}, {std::to_string(other.Id), "1", "1", "ads"}}));

  EXPECT_EQ(labels.GetWithKey(game::EnumKeyValueLabel::HasShowRateGame)->Value, "1");
  EXPECT_FALSE(labels.GetWithKey(game::EnumKeyValueLabel::GoogleGamesId));
  auto count = [&](game::ValueLabel model) { return labels.List(model).ToVector().size(); };
  EXPECT_EQ(count({}), 2u);
  EXPECT_EQ(count({0, game::EnumKeyValueLabel::RemoveAds, "", ""}), 1u);
  // Both rows hold the value 1 by now, so filtering by value without a key finds two. With
  // RemoveAds and 0 together nothing matches, since both conditions must hold.
  EXPECT_EQ(count({0, game::EnumKeyValueLabel::None, "1", ""}), 2u);
  EXPECT_EQ(count({0, game::EnumKeyValueLabel::RemoveAds, "0", ""}), 0u);
}

TEST_F(ServicesTest, GameTypesAreBuiltInAndCannotBeChanged) {
  game::GameTypeService types(engine.get());
  auto list = types.List({}).ToVector();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "Maze Race");
  EXPECT_EQ(list[0].GameTypeId, EnumGameType::Standart);
  EXPECT_EQ(list[0].SceneId, 2);
  EXPECT_EQ(list[0].LevelMaxCount, 100);
  EXPECT_EQ(types.Get(1)->Name, "Maze Race");
  EXPECT_FALSE(types.Get(0));
  EXPECT_THROW(types.Delete(1), game::NotImplementedError);
  EXPECT_THROW(types.Update(list[0]), game::NotImplementedError);
  // Its table is never created: an insert is an error line, not a crash.
  EXPECT_EQ(types.Create(list[0]), 0);
  EXPECT_TRUE(log->ContainsPart(engine::LogLevel::Error, "GameTypeService.Create: "));
}

TEST_F(ServicesTest, EveryOperationOpensAndClosesItsOwnConnection) {
  // With no connection left open, the file can be swapped between calls.
  game::UserInfoService users(engine.get());
  ASSERT_TRUE(users.Get(0));
  // The rename takes the file away between two calls, so the next one cannot succeed by reusing
  // what the first had opened.
  std::filesystem::rename(dbPath, dbPath + ".moved");
  EXPECT_FALSE(std::filesystem::exists(dbPath));
  users.Get(0);  // a new connection: the file is missing, so the packaged copy is put back
  EXPECT_EQ(log->Count(engine::LogLevel::Info, "Database not in Persistent path"), 1);
  EXPECT_TRUE(std::filesystem::exists(dbPath));
}

// A service call from a physics step would stall the step on the disk: debug builds stop.
class ReadsInPhysicsStep : public engine::Behaviour {
  QM_BEHAVIOUR(ReadsInPhysicsStep)

 public:
  // The behaviour exists only to place a service call inside the step; the result of the read is
  // irrelevant.
  void OnPhysicsStep() override { game::UserInfoService(&engine()).Get(0); }
};

TEST_F(ServicesTest, NoServiceCallInsideAPhysicsStep) {
  engine->CreateObject("Reader").AddBehaviour<ReadsInPhysicsStep>();
  // The frame must be long enough to contain a physics step, or the behaviour is not called. In
  // builds with NDEBUG the macro merely runs the statement and expects no death.
  EXPECT_DEBUG_DEATH(engine->RunFrame(0.05f), "physics step");
}

TEST_F(ServicesTest, LevelsOutOfRangeAreDamagedDataLeftOutOfReadsAndReportedOnce) {
  for (int level : {1, 2, 3}) AddLevel(level);
  // Create stores these without complaint, as ids 4 to 7; the range is enforced when rows are
  // read.
  for (int level : {2147483647, 0, -5, 101}) AddLevel(level);
  game::GameLevelService service(engine.get());
  // The next playable level follows the sound rows only, whatever is asked for.
  for (int asked : {7, 2147483647, 4}) {
    SCOPED_TRACE(asked);
    EXPECT_EQ(service.GetLevel(EnumGameType::Standart, asked).Level, 4);
  }
  EXPECT_EQ(Ids(service.List({})), (std::vector<int>{1, 2, 3}));
  GameLevel top;
  top.Level = 2147483647;
  EXPECT_TRUE(Ids(service.List(top)).empty());

  // A won level 4 is banked; one past the damaged row is no level.
  game::LevelResult won{5, 50, true, service.GetLevel(EnumGameType::Standart, 4)};
  EXPECT_EQ(game::SaveLevelResult(*engine, won), game::LevelResultSave::Saved);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal. It
  // is also what 2147483647 plus one would wrap to. The result counts as practice, so no row is
  // added.
  game::LevelResult beyond{5, 50, true, GameLevel{0, EnumGameType::Standart, 0, -2147483647 - 1, 0}};
  EXPECT_EQ(game::SaveLevelResult(*engine, beyond), game::LevelResultSave::Practice);
  // Both calls sit at the top of the int range, where adding one to find the next level would
  // overflow.
  EXPECT_TRUE(game::IsLevelUnlocked(2147483647, 2147483647));
  EXPECT_FALSE(game::IsLevelUnlocked(2147483647, 5));

  // Every damaged row stays stored, and one line named them all.
  EXPECT_EQ(Scalar("SELECT count(*) FROM GameLevel"), "8");
  ASSERT_EQ(ErrorCount(), 1);
  EXPECT_EQ(log->Lines()[0].text,
            "Saved GameLevel rows hold levels outside 1 to 100 (record 4 level 2147483647, record 5 level 0, record 6 "
            "level -5, record 7 level 101); they are damaged, kept as stored and left out of every read");
}

// Numbers a save may hold that no game wrote: each is read within its column's range, with one
// error line for the run however often it is read, and sums from there saturate.
TEST_F(ServicesTest, NumbersOutOfRangeAreReadWithinTheirRangeOnceAndSumsSaturate) {
  ASSERT_EQ(Query("INSERT INTO CharacterPowerLevel (PowerType, CharacterId, PowerLevel) VALUES (1, 1, 1), (4, 1, 1)").size(), 0u);
  AddLevel(1, 10);
  // Each reader builds its service when called, so after StartEngine it uses the current engine
  // and really reads the database again.
  auto user = [&] { return *game::UserInfoService(engine.get()).Get(0); };
  auto power = [&](int type) {
    for (const auto& p : game::CharacterPowerLevelService(engine.get()).List({}))
      if (static_cast<int>(p.PowerType) == type) return static_cast<int64_t>(p.PowerLevel);
    return int64_t{-1};
  };
  auto level = [&] { return static_cast<int64_t>(game::GameLevelService(engine.get()).List({}).ToVector().at(0).LastScore); };
  auto stars = [&] { return static_cast<int64_t>(game::GameLevelService(engine.get()).List({}).ToVector().at(0).StarCount); };
  // The stored values are chosen to expose plain truncation: 4294967296 cut to 32 bits would be 0,
  // yet the expected score is the column's upper end, 2147483647. Negative values come back as 0,
  // and seven stars as 3.
  const struct {
    const char* column;
    const char* stored;  // SQL for the value
    std::function<int64_t()> read;
    int64_t expected;
  } cases[] = {
      {"UserInfo.Gold", "2147483648", [&] { return int64_t{user().Gold}; }, 2147483647},
      {"UserInfo.Gold", "9223372036854775807", [&] { return int64_t{user().Gold}; }, 2147483647},
      {"UserInfo.Gold", "-5", [&] { return int64_t{user().Gold}; }, 0},
      {"UserInfo.Gold", "'-99999999999'", [&] { return int64_t{user().Gold}; }, 0},
      {"UserInfo.TotalScore", "-1", [&] { return user().TotalScore; }, 0},
      {"GameLevel.LastScore", "4294967296", level, 2147483647},
      {"GameLevel.StarCount", "7", stars, 3},
      {"CharacterPowerLevel.PowerLevel", "1000000", [&] { return power(1); }, 20},
      {"CharacterPowerLevel.PowerLevel", "0", [&] { return power(1); }, 1},
      {"CharacterPowerLevel.PowerLevel", "11", [&] { return power(4); }, 10},  // Gold sells 10 levels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
    std::string table(c.column, std::strchr(c.column, '.'));
    // An expected value of 10 selects the type 4 row. A new power level case for type 1 that also
    // expects 10 would update the wrong row, so this choice would need changing with it.
    std::string where = std::string(c.column) == "CharacterPowerLevel.PowerLevel"
                            ? (c.expected == 10 ? " WHERE PowerType = 4" : " WHERE PowerType = 1")
                            : "";
    Query("UPDATE " + table + " SET " + (std::strchr(c.column, '.') + 1) + " = " + c.stored + where);
    // Out-of-range values are reported once per run, so each case needs a fresh start to get its
    // own line and a count of 1.
    StartEngine();
    EXPECT_EQ(c.read(), c.expected);
    // The repeated read is deliberate: it must give the same value without adding a second error
    // line.
    EXPECT_EQ(c.read(), c.expected);
    ASSERT_EQ(ErrorCount(), 1) << "one line, however often it is read";
    EXPECT_NE(log->Lines()[0].text.find("Saved " + table + " values out of range: "), std::string::npos)
        << log->Lines()[0].text;
    EXPECT_NE(log->Lines()[0].text.find(std::string(std::strchr(c.column, '.') + 1) + " of row "), std::string::npos);
    // The value 1 lies within the range of every column listed, so the next case reports only its
    // own column.
    Query("UPDATE " + table + " SET " + (std::strchr(c.column, '.') + 1) + " = 1" + where);
  }

  // Sums from the ends of the ranges stay there: no wrap, no overflow (the sanitizers stop one).
  Query("UPDATE UserInfo SET Gold = 2147483647, TotalScore = 9223372036854775807");
  StartEngine();
  // Only level 1 is stored, so asking for 2 gives the next playable level and the win is saved
  // rather than treated as practice.
  game::LevelResult won{50, 1000, true, game::GameLevelService(engine.get()).GetLevel(EnumGameType::Standart, 2)};
  EXPECT_EQ(game::SaveLevelResult(*engine, won), game::LevelResultSave::Saved);
  EXPECT_EQ(Scalar("SELECT Gold || ' ' || TotalScore FROM UserInfo"), "2147483647 9223372036854775807");
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
