#pragma once
// The progress database file "SqlQuillmark.db" in the persistent data folder, and how a
// connection to it is obtained. The first connection copies the packaged database into
// place; a file that is not a sound SQLite database is moved aside (never deleted) and
// replaced by the packaged copy. One per engine: engine.Module<game::DatabaseFile>().
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/db/Connection.h"

namespace game {

class DatabaseFile : public engine::EngineModule {
 public:
  static constexpr const char* kFileName = "SqlQuillmark.db";

  explicit DatabaseFile(engine::Engine& engine);

  // "{0}/{1}": the persistent data folder and the file name.
  std::string Path();
  // The packaged copy's location as the packaged-file reader takes it.
  std::string PackagedLocation();

  // A new read-write connection (READWRITE | CREATE). Copies the packaged database first if
  // no file (or an empty one) is at the path, and checks the file once per engine. `label`
  // names the operation in error lines. Closed (false) after an error line when the file
  // cannot be opened. Never call it inside a physics step: writes wait for the disk.
  engine::db::Connection Connect(const std::string& label);

  // A connection to the database at `path` for a live sequence of `engine`'s services: through
  // the engine's DatabaseFile while it still serves that path, else a plain open.
  static engine::db::Connection ConnectAt(engine::Engine& engine, const std::string& path, const std::string& label);

 private:
  // Puts the packaged copy (or a fresh database built from the record descriptions) at the
  // path, through a temporary file. Logs the two first-use lines.
  bool CopyPackaged(const std::string& path);
  // True when the file reads as a sound SQLite database; `reason` says what is wrong with it.
  // `retry` is set when the check could not run (locked, unreadable): no verdict, try again later.
  bool CheckFile(const std::string& path, std::string& reason, bool& retry);
  void MoveAsideDamaged(const std::string& path, const std::string& reason);

  engine::Engine& engine_;
  std::set<std::string> checked_;
};

// Writes a database holding the five saved tables, empty, to `path` through a temporary file
// renamed into place. Used for the packaged copy at build time and when that copy is missing;
// SQLite's failures go to `log`.
bool WriteFreshDatabase(engine::Log& log, const std::string& path, std::string* error = nullptr);

}  // namespace game
