#pragma once
// The base of the record services: one small stateless service per record type, created by
// the caller for a call or a few and dropped. Every operation opens a connection of its own
// and closes it before it returns. A failing statement writes an error line naming the
// operation and leaves the stored rows as they were; the operation then answers as for
// "nothing" (0, none, an empty sequence).
#include <cassert>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/db/Mapper.h"
#include "game/data/DatabaseFile.h"

namespace game {

template <class T>
class BaseService {
 public:
  // A service of `engine` (not null): its data folders, its database file and its log.
  explicit BaseService(engine::Engine* engine) : engine_((assert(engine), *engine)) {}
  virtual ~BaseService() = default;

  // The five operations, in this order: insert (the record gets the new Id; returns the rows
  // added), a sequence of rows for the model, the row with an Id, delete by Id, update by Id.
  virtual int Create(T& model) = 0;
  virtual engine::db::RecordSequence<T> List(const T& model) = 0;
  virtual std::optional<T> Get(int Id) = 0;
  virtual int Delete(int Id) = 0;
  virtual int Update(const T& model) = 0;

  // A new connection to the database file.
  engine::db::Connection SQLiteConnection() const { return Connect("SQLiteConnection"); }

  // Creates T's table if the file lacks it, and adds the columns an older table lacks.
  bool CreateDB() {
    engine::db::Connection c = Connect("CreateDB");
    return c && engine::db::CreateTable<T>(c);
  }

 protected:
  virtual const char* ServiceName() const = 0;

  engine::db::Connection Connect(std::string_view operation) const {
    std::string label = std::string(ServiceName()) + "." + std::string(operation);
    return engine_.Module<DatabaseFile>().Connect(label);
  }

  // Shared row-level effects.
  int InsertRow(T& model, std::string_view operation = "Create") const {
    engine::db::Connection c = Connect(operation);
    return c && engine::db::Insert(c, model) ? 1 : 0;
  }
  int UpdateRow(const T& model, std::string_view operation = "Update") const {
    engine::db::Connection c = Connect(operation);
    return c && engine::db::Update(c, model) >= 0 ? 1 : 0;
  }
  int DeleteRow(int id, std::string_view operation = "Delete") const {
    engine::db::Connection c = Connect(operation);
    return c && engine::db::Delete<T>(c, id) >= 0 ? 1 : 0;
  }
  std::optional<T> FirstRow(engine::db::Query<T> query, std::string_view operation) const {
    engine::db::Connection c = Connect(operation);
    if (!c) return std::nullopt;
    auto row = engine::db::SelectFirst(c, std::move(query));
    return row ? *row : std::nullopt;
  }
  std::optional<T> RowWithId(int id, std::string_view operation = "Get") const {
    engine::db::Query<T> q;
    q.template Where<&T::Id>(id);
    return FirstRow(std::move(q), operation);
  }
  // A live sequence: every traversal opens its own connection to this database file. It
  // outlives the service but belongs to the service's engine: traverse it while that lives.
  // `keep`, when given, passes on the rows of each traversal that reads may use.
  engine::db::RecordSequence<T> LiveRows(engine::db::Query<T> query, std::string_view operation = "List",
                                         std::function<std::vector<T>(std::vector<T>)> keep = {}) const {
    std::string path = engine_.Module<DatabaseFile>().Path();
    std::string label = std::string(ServiceName()) + "." + std::string(operation);
    engine::Engine* engine = &engine_;
    auto open = [engine, path, label] { return DatabaseFile::ConnectAt(*engine, path, label); };
    if (!keep) return engine::db::LiveSelect<T>(open, std::move(query));
    return engine::db::RecordSequence<T>::Live(
        [open, query = std::move(query), keep = std::move(keep)]() -> std::optional<std::vector<T>> {
          engine::db::Connection c = open();
          if (!c) return std::nullopt;
          auto rows = engine::db::Select(c, query);
          if (!rows) return std::nullopt;
          c.Close();
          return keep(std::move(*rows));
        });
  }

  engine::Engine& engine_;
};

}  // namespace game
