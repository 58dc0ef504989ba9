// The record services against the bare SQLite C API doing the same open, prepare, step and
// close on the same file. Each pair is timed side by side in one loop, alternating which
// goes first, and reported as a ratio (service time / bare time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/data/DatabaseFile.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UserInfoService.h"

namespace {

// One data folder with a started-up database for the whole run.
struct BenchDatabase {
  // The folder is set before StartUp, and the path is read back from DatabaseFile so that the bare
  // calls open the same file as the services.
  BenchDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so after success pattern itself holds the new folder's
    // name; on failure a relative folder name is used.
    folder = ::mkdtemp(pattern.data()) ? pattern : std::string("qm-bench");
    engine = std::make_unique<engine::Engine>();
    engine->Module<engine::Platform>().SetPersistentDataPath(folder);
    game::RepositoryManager::StartUp(engine.get());
    path = engine->Module<game::DatabaseFile>().Path();
    game::UserInfoService(engine.get()).Get(0);  // the once-per-run file check happens here
  }
  ~BenchDatabase() {
    // The engine goes first, so nothing it owns outlives the folder. The error_code overload
    // reports a failed removal without throwing, which matters in a destructor.
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  std::string path;
  std::unique_ptr<engine::Engine> engine;
};

// Built on the first call and shared by both benchmarks. They call it before their timing loops,
// so the set-up isn't measured.
BenchDatabase& Db() {
  static BenchDatabase db;
  return db;
}

// The field order matters: BM_UserInfoUpdate fills this by position, with last before score, while
// the SELECT returns them the other way round.
struct BareUser {
  int id = 0, gold = 0, last = 0;
  sqlite3_int64 score = 0;
};

BareUser BareGet(const std::string& path) {
  BareUser u;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT \"Id\", \"Gold\", \"TotalScore\", \"LastSelectedCharacterId\" FROM \"UserInfo\" "
                     "ORDER BY \"Id\" LIMIT ?",
                     -1, &s, nullptr);
  // Parameters count from 1 and columns from 0. A limit of 1 takes the row with the lowest Id;
  // with no row, the zeros of BareUser are returned.
  sqlite3_bind_int64(s, 1, 1);
  if (sqlite3_step(s) == SQLITE_ROW) {
    u.id = sqlite3_column_int(s, 0);
    u.gold = sqlite3_column_int(s, 1);
    u.score = sqlite3_column_int64(s, 2);
    u.last = sqlite3_column_int(s, 3);
  }
  // The statement must be finalized first: with one still alive, close_v2 puts off the real close,
  // and its cost would fall outside this call.
  sqlite3_finalize(s);
  sqlite3_close_v2(db);
  return u;
}

// With no explicit transaction around it, the UPDATE commits by itself, so the time includes one
// commit per call.
void BareUpdate(const std::string& path, const BareUser& u) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "UPDATE \"UserInfo\" SET \"Gold\" = ?, \"TotalScore\" = ?, \"LastSelectedCharacterId\" = ? "
                     "WHERE \"Id\" = ?",
                     -1, &s, nullptr);
  sqlite3_bind_int64(s, 1, u.gold);
  sqlite3_bind_int64(s, 2, u.score);
  sqlite3_bind_int64(s, 3, u.last);
  sqlite3_bind_int64(s, 4, u.id);
  sqlite3_step(s);
  sqlite3_finalize(s);
  sqlite3_close_v2(db);
}

// Swapping the order on each pass keeps one side from always profiting from what the other has
// just warmed up. Pass 1 times service then bare, pass 2 bare then service.
template <class Service, class Bare>
void Paired(benchmark::State& state, Service service, Bare bare) {
  using Clock = std::chrono::steady_clock;
  double serviceSeconds = 0, bareSeconds = 0;
  bool serviceFirst = true;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (serviceFirst) service(); else bare();
    auto t1 = Clock::now();
    if (serviceFirst) bare(); else service();
    auto t2 = Clock::now();
    double first = std::chrono::duration<double>(t1 - t0).count();
    double second = std::chrono::duration<double>(t2 - t1).count();
    serviceSeconds += serviceFirst ? first : second;
    bareSeconds += serviceFirst ? second : first;
    serviceFirst = !serviceFirst;
  }
  // kAvgIterations divides by the iteration count: 0.5 s over 10,000 passes shows as 50 us.
  state.counters["service_us"] = benchmark::Counter(serviceSeconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6, benchmark::Counter::kAvgIterations);
  // A ratio of the two sums, so one odd pass weighs no more than its own time.
  state.counters["ratio"] = bareSeconds > 0 ? serviceSeconds / bareSeconds : 0;
}

void BM_UserInfoGet(benchmark::State& state) {
  BenchDatabase& db = Db();
  game::UserInfoService service(db.engine.get());
  Paired(
      state, [&] { benchmark::DoNotOptimize(service.Get(0)); },
      [&] { benchmark::DoNotOptimize(BareGet(db.path)); });
}
BENCHMARK(BM_UserInfoGet)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_UserInfoUpdate(benchmark::State& state) {
  BenchDatabase& db = Db();
  game::UserInfoService service(db.engine.get());
  game::UserInfo user = *service.Get(0);
  // Taking the Id from the service's record makes both sides write the same row. Each keeps its
  // own gold count: starting from 10, both write 11 in the first pass and 12 in the second.
  BareUser bare{user.Id, user.Gold, user.LastSelectedCharacterId, user.TotalScore};
  Paired(
      state,
      [&] {
        ++user.Gold;
        benchmark::DoNotOptimize(service.Update(user));
      },
      [&] {
        ++bare.gold;
        BareUpdate(db.path, bare);
      });
}
BENCHMARK(BM_UserInfoUpdate)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

