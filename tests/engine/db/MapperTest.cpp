/*
 * Checks the mapper that stores C++ structs as rows of SQLite tables: creating and widening
 * tables, writing and querying rows, live sequences, error lines and transactions. A test opens
 * connections to a database file in the fixture's own temporary folder, acts through the db
 * functions, then compares what they return with the rows, the schema or the captured log. Some
 * checks go through Raw, which reads the file over a separate connection and so sees only what has
 * been committed.
 */
#include "engine/db/Mapper.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/TestFolder.h"

namespace mappertest {

// The values are neither zero-based nor consecutive, so a row that comes back as Blue shows that
// the number 7 itself was stored, not a position in the list.
enum class Shade : int32_t { Red = 1, Blue = 7 };

struct Item {
  int Id = 0;
  Shade Colour = Shade::Red;
  int64_t Big = 0;
  std::string Name;
  int Count = 0;
  // Compares every field, so comparing whole rows in the tests also covers keys and columns that
  // have no check of their own.
  bool operator==(const Item&) const = default;
};

// The parameter is unnamed and serves only to choose the overload. Because the function sits in
// Item's namespace, an unqualified call with an Item pointer finds it by argument-dependent
// lookup.
const engine::db::Table<Item>& DescribeTable(const Item*) {
  using engine::db::Col;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The order of the columns here is the order the schema test expects in CREATE TABLE.
  static const engine::db::Table<Item> table("Item", {
                                                         Col<&Item::Id>("Id", engine::db::kPrimaryKey),
                                                         Col<&Item::Colour>("Colour"),
                                                         Col<&Item::Big>("Big"),
                                                         Col<&Item::Name>("Name"),
                                                         Col<&Item::Count>("Count"),
                                                     });
  return table;
}

}  // namespace mappertest

namespace {

using mappertest::Item;
using mappertest::Shade;
namespace db = engine::db;

class MapperTest : public ::testing::Test {
 protected:
  db::Connection Open(const std::string& label = "test") { return db::Connection::Open(dbLog, path, label); }
  // Runs the SQL on a fresh connection and returns each row as text, so numbers are compared as
  // strings such as "1". Reading stops at the first result that is not SQLITE_ROW.
  std::vector<std::vector<std::string>> Raw(const std::string& sql) {
    db::Connection c = Open();
    db::Statement s(c, sql, "raw");
    std::vector<std::vector<std::string>> rows;
    while (s.Step() == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < s.ColumnCount(); ++i) row.push_back(s.ColumnText(i));
      rows.push_back(row);
    }
    return rows;
  }
  // Leaves Id and Big at 0; a successful Insert fills in Id.
  Item Make(Shade colour, std::string name, int count = 0) {
    Item it;
    it.Colour = colour;
    it.Name = std::move(name);
    it.Count = count;
    return it;
  }

  engine::Log dbLog;  // the mapper needs no engine, only a log for its error lines
  // Must be declared after dbLog, which it is constructed from; likewise path after folder, since
  // members are initialised in declaration order.
  engine::LogCapture log{dbLog};
  testing_support::TestFolder folder;
  std::string path = folder / "items.db";
};

TEST_F(MapperTest, CreatesTheTableOnceWithDeclaredTypesInOrder) {
  db::Connection c = Open();
  ASSERT_TRUE(db::CreateTable<Item>(c));
  auto schema = Raw("SELECT sql FROM sqlite_master WHERE name = 'Item'");
  ASSERT_TRUE(db::CreateTable<Item>(c));
  // The stored CREATE text is unchanged, so the second call neither rebuilt nor altered the table.
  EXPECT_EQ(Raw("SELECT sql FROM sqlite_master WHERE name = 'Item'"), schema);
  EXPECT_EQ(schema[0][0],
            "CREATE TABLE \"Item\" (\"Id\" integer primary key autoincrement not null, \"Colour\" "
            "integer, \"Big\" bigint, \"Name\" varchar, \"Count\" integer)");
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(MapperTest, AddsMissingColumnsAndKeepsRows) {
  {
    // Sets up a table that has only two of the five declared columns, then closes it before the
    // mapper sees it.
    db::Connection c = Open();
    ASSERT_TRUE(c.Exec("CREATE TABLE \"Item\" (\"Id\" integer primary key autoincrement not null, \"Name\" varchar)", "old"));
    ASSERT_TRUE(c.Exec("INSERT INTO \"Item\" (\"Name\") VALUES ('kept')", "old"));
  }
  db::Connection c = Open();
  ASSERT_TRUE(db::CreateTable<Item>(c));
  // Missing columns are appended in declared order, so positions in the file can differ from the
  // declaration: Name is second here but fourth in the description.
  EXPECT_EQ(*db::TableColumns(c, "Item"), (std::vector<std::string>{"Id", "Name", "Colour", "Big", "Count"}));
  auto rows = db::Select<Item>(c);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].Name, "kept");
  EXPECT_EQ((*rows)[0].Count, 0);  // NULL in the new column reads as 0
}

TEST_F(MapperTest, InsertUpdateDeleteByKeyWithIdsNeverReused) {
  db::Connection c = Open();
  ASSERT_TRUE(db::CreateTable<Item>(c));
  Item a = Make(Shade::Blue, "a"), b = Make(Shade::Red, "b");
  // 2^40 does not fit in 32 bits, so reading it back proves that the column keeps its full width.
  a.Big = int64_t{1} << 40;
  a.Id = 99;  // ignored: the database assigns the key
  ASSERT_TRUE(db::Insert(c, a));
  ASSERT_TRUE(db::Insert(c, b));
  EXPECT_EQ(a.Id, 1);
  EXPECT_EQ(b.Id, 2);

  b.Count = 5;
  b.Name = "b2";
  EXPECT_EQ(db::Update(c, b), 1);
  Item ghost = Make(Shade::Red, "ghost");
  ghost.Id = 42;
  // No row has key 42: that is a count of 0, not a failure, which is reported as -1.
  EXPECT_EQ(db::Update(c, ghost), 0);
  EXPECT_EQ(db::Delete<Item>(c, 2), 1);
  EXPECT_EQ(db::Delete<Item>(c, 2), 0);

  // The highest key, 2, has just been deleted. Without autoincrement SQLite would take the largest
  // remaining key plus one and hand out 2 again.
  Item d = Make(Shade::Red, "d");
  ASSERT_TRUE(db::Insert(c, d));
  EXPECT_EQ(d.Id, 3);  // 2 is not given out again
  auto rows = db::Select<Item>(c);
  ASSERT_TRUE(rows);
  EXPECT_EQ(*rows, (std::vector<Item>{a, d}));
  EXPECT_EQ((*rows)[0].Big, int64_t{1} << 40);
  EXPECT_EQ((*rows)[0].Colour, Shade::Blue);
}

TEST_F(MapperTest, SelectFiltersInStorageOrderWithALimit) {
  db::Connection c = Open();
  ASSERT_TRUE(db::CreateTable<Item>(c));
  for (auto [colour, name, count] : std::vector<std::tuple<Shade, std::string, int>>{
           {Shade::Red, "r1", 1}, {Shade::Blue, "b1", 1}, {Shade::Red, "r2", 2}, {Shade::Red, "r3", 1}}) {
    Item it = Make(colour, name, count);
    ASSERT_TRUE(db::Insert(c, it));
  }
  auto names = [&](db::Query<Item> q) {
    std::vector<std::string> out;
    auto rows = db::Select(c, q);
    EXPECT_TRUE(rows);
    if (rows)
      for (auto& it : *rows) out.push_back(it.Name);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names({}), (V{"r1", "b1", "r2", "r3"}));
  EXPECT_EQ(names(db::Query<Item>().Where<&Item::Colour>(Shade::Red)), (V{"r1", "r2", "r3"}));
  // Conditions are joined with AND: Red leaves r1, r2 and r3, then a count of 1 drops r2.
  EXPECT_EQ(names(db::Query<Item>().Where<&Item::Colour>(Shade::Red).Where<&Item::Count>(1)), (V{"r1", "r3"}));
  // The limit counts matching rows only. Cutting to two rows before filtering would leave r1
  // alone, as b1 is second in storage.
  EXPECT_EQ(names(db::Query<Item>().Where<&Item::Colour>(Shade::Red).Limit(2)), (V{"r1", "r2"}));
  EXPECT_EQ(names(db::Query<Item>().Where<&Item::Name>("nobody")), V{});
  // The result has two levels: the outer one says whether the query ran, the inner one whether a
  // row was found.
  auto first = db::SelectFirst(c, db::Query<Item>().Where<&Item::Count>(2));
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->Name, "r2");
  auto none = db::SelectFirst(c, db::Query<Item>().Where<&Item::Count>(9));
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST_F(MapperTest, TextIsBoundAsAValueNeverAsSql) {
  db::Connection c = Open();
  ASSERT_TRUE(db::CreateTable<Item>(c));
  // The quote after x would end a string literal if the text were pasted into a statement. The
  // same text is used both as an inserted value and as a filter.
  const std::string hostile = "x'); DROP TABLE \"Item\"; --\"";
  Item it = Make(Shade::Red, hostile);
  ASSERT_TRUE(db::Insert(c, it));
  auto rows = db::Select(c, db::Query<Item>().Where<&Item::Name>(hostile));
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].Name, hostile);
  EXPECT_EQ(Raw("SELECT count(*) FROM sqlite_master WHERE name = 'Item'")[0][0], "1");
}

TEST_F(MapperTest, LiveSequenceRunsItsQueryOnEveryTraversalWithItsOwnConnection) {
  {
    db::Connection c = Open();
    ASSERT_TRUE(db::CreateTable<Item>(c));
  }
  int opened = 0;
  auto seq = db::LiveSelect<Item>(
      [&] {
        ++opened;
        return Open("live");
      },
      db::Query<Item>().Where<&Item::Colour>(Shade::Blue));
  EXPECT_EQ(opened, 0);
  // Asking for begin runs the query and opens the first connection; the table is still empty. The
  // loop further down is the second traversal, which finds the row inserted in between, hence two
  // openings.
  EXPECT_EQ(std::distance(seq.begin(), seq.end()), 0);
  {
    db::Connection c = Open();
    Item blue = Make(Shade::Blue, "late"), red = Make(Shade::Red, "other");
    ASSERT_TRUE(db::Insert(c, blue));
    ASSERT_TRUE(db::Insert(c, red));
  }
  std::vector<std::string> seen;
  for (const Item& it : seq) seen.push_back(it.Name);
  EXPECT_EQ(seen, std::vector<std::string>{"late"});
  EXPECT_EQ(opened, 2);
  auto copy = seq;  // copies share the query
  EXPECT_EQ(copy.ToVector().size(), 1u);
  EXPECT_TRUE(copy.IsLive());

  auto fixed = db::RecordSequence<Item>::Of({Make(Shade::Red, "f")});
  EXPECT_FALSE(fixed.IsLive());
  EXPECT_EQ(fixed.ToVector().size(), 1u);
  EXPECT_EQ(db::RecordSequence<Item>{}.ToVector().size(), 0u);
}

TEST_F(MapperTest, FailuresAreErrorLinesNamingTheOperationAndChangeNothing) {
  {
    db::Connection c = Open();
    ASSERT_TRUE(db::CreateTable<Item>(c));
    Item it = Make(Shade::Red, "stored", 1);
    ASSERT_TRUE(db::Insert(c, it));
  }
  db::Connection ro = db::Connection::Open(dbLog, path, "Shop.Buy", SQLITE_OPEN_READONLY);
  ASSERT_TRUE(ro);
  Item it = Make(Shade::Blue, "new", 2);
  // Matches the stored row, so the update and delete below have a real target and fail only
  // because the connection is read-only.
  it.Id = 1;
  EXPECT_FALSE(db::Insert(ro, it));
  // A failed insert leaves the caller's key as it was.
  EXPECT_EQ(it.Id, 1);
  EXPECT_EQ(db::Update(ro, it), -1);
  EXPECT_EQ(db::Delete<Item>(ro, 1), -1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 3);
  for (const auto& line : log.Lines()) {
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(line.text.rfind("Shop.Buy: ", 0), 0u) << line.text;
    EXPECT_NE(line.text.find("readonly"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
  }
  EXPECT_EQ(Raw("SELECT Id, Name, Count FROM Item"), (std::vector<std::vector<std::string>>{{"1", "stored", "1"}}));

  // A table that is not there, and a file that cannot be opened.
  log.Clear();
  db::Connection c = Open();
  ASSERT_TRUE(c.Exec("DROP TABLE \"Item\"", "drop"));
  EXPECT_FALSE(db::Select<Item>(c));
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "no such table"));
  // SQLite can create a missing file but not the missing folders above it, so the open fails.
  db::Connection missing = db::Connection::Open(dbLog, folder / "no/such/dir/x.db", "Open.Test");
  EXPECT_FALSE(missing);
  EXPECT_TRUE(log.ContainsPart(engine::LogLevel::Error, "Open.Test: open failed"));
}

TEST_F(MapperTest, ConnectionsSyncFullyAndWaitOnLocks) {
  db::Connection c = Open();
  // Synchronous is a per-connection setting, so this reads what a newly opened connection gets.
  EXPECT_EQ(Raw("PRAGMA synchronous"), (std::vector<std::vector<std::string>>{{"2"}}));  // FULL
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(c.Handle(), "PRAGMA busy_timeout", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), db::Connection::kBusyTimeoutMs);
  // This statement was prepared directly through SQLite, so it has to be finalized by hand before
  // the connection closes.
  sqlite3_finalize(s);
}

TEST_F(MapperTest, ATransactionLeftOpenIsRolledBackOnClose) {
  {
    db::Connection c = Open();
    // Created before Begin, so the table outlives the rollback and the count below has something
    // to query.
    ASSERT_TRUE(db::CreateTable<Item>(c));
    ASSERT_TRUE(c.Begin("batch"));
    Item it = Make(Shade::Red, "half");
    ASSERT_TRUE(db::Insert(c, it));
  }
  EXPECT_EQ(Raw("SELECT count(*) FROM Item")[0][0], "0");
}

TEST_F(MapperTest, ABorrowedHandleWritesInsideTheOwnersTransactionAndCountsItsFailures) {
  db::Connection owner = Open("owner");
  ASSERT_TRUE(db::CreateTable<Item>(owner));
  {
    db::Transaction outer(owner, "action");
    ASSERT_TRUE(outer);
    {
      db::Connection step = owner.Borrow("step");
      ASSERT_TRUE(step.IsBorrowed());
      Item it = Make(Shade::Blue, "first");
      ASSERT_TRUE(db::Insert(step, it));
      // A transaction of a step joins the outer one: its commit commits nothing yet.
      db::Transaction inner(step, "step");
      ASSERT_TRUE(inner);
      EXPECT_TRUE(inner.Commit());
      EXPECT_TRUE(owner.InTransaction());
      // The table does not exist, so constructing the statement already logs the error; it is
      // never stepped.
      db::Statement bad(step, "SELECT * FROM Missing", "read a missing table");
    }  // the borrowed handle ends without closing the file or the transaction
    EXPECT_TRUE(owner.InTransaction());
    EXPECT_EQ(owner.Failures(), 1) << "the step's error line counts on the owner";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "step: read a missing table failed: no such table: Missing (" + path + ")"), 1);
    // Undoes the step's insert even though the inner transaction reported a successful commit. The
    // table stays, having been created before the outer transaction began.
    outer.Rollback();
  }
  EXPECT_EQ(Raw("SELECT count(*) FROM Item")[0][0], "0") << "the step's write went with the outer transaction";
}

}  // namespace
