/*
 * Plays levels of the game headless under a driver's key presses, searches for a run that wins,
 * and replays a saved script in a child process to prove it. SeedProgress first fills a data
 * folder with the save a level needs; Play, or the child, then opens the game on that folder.
 * Within Play each frame goes from Read, which turns the game's state into a View, through the
 * driver's Decide to HeldKeys, which sends the changed keys before the frame runs. SearchLevel
 * repeats this, redrawing the parameters around the move where an attempt ended.
 */
#include "tools/pilot/Pilot.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>

#include "app/Session.h"
#include "content/menus/Menus.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Resources.h"
#include "game/combat/AttackController.h"
#include "game/combat/EnergyController.h"
#include "game/combat/HealManager.h"
#include "game/data/Enums.h"
#include "game/data/CharacterPowerLevelService.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/flow/LevelRunState.h"
#include "tools/economy/Economy.h"
#include "game/physics/CharacterController2D.h"
#include "game/physics/PlatformController.h"
#include "game/player/PlayerController.h"
#include "game/screens/LoadingScene.h"
#include "tools/pilot/Grid.h"
#include "tools/pilot/RoutePilot.h"

namespace fs = std::filesystem;

namespace pilot {

namespace {

// A file that cannot be opened reads as an empty string, which the callers take as no outcome line
// or no seed.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---------------------------------------------------------------- Reading the player

View Read(engine::Engine& e) {
  // Every early return leaves `ready` as it was constructed, and Play then holds no keys. The
  // level must be built, the loading scene finished and the player's collider present before the
  // driver is asked anything.
  View v;
  auto& state = game::LevelRunState::Of(e);
  if (!state.levelBuilt) return v;
  if (auto* loading = e.FindOfType<game::LoadingScene>(); loading && !loading->IsFinish()) return v;
  engine::GameObject* player = e.Find("Player");
  if (!player) return v;
  auto* ch = player->GetBehaviour<game::CharacterController2D>();
  if (!ch || !ch->myCollider) return v;
  v.ready = true;
  v.time = e.time.time;
  const engine::Bounds b = ch->myCollider->bounds();
  v.pos = b.Center();
  v.feet = {v.pos.x, b.min.y};
  v.speed = ch->speed + ch->externalForce;
  v.grounded = ch->collisions.below;
  v.wallLeft = ch->collisions.left && ch->TouchingWall();
  v.wallRight = ch->collisions.right && ch->TouchingWall();
  v.onLadder = ch->OnLadder;
  v.dashing = ch->Dashing;
  v.immobile = ch->Immobile || ch->IsDead;
  v.facingRight = ch->FacingRight;
  v.extraJumps = ch->extraJumps;
  v.cellX = static_cast<int>(std::lround(v.pos.x));
  // Cells are centred on whole numbers, so cell 3 begins at y = 2.5. Feet at 2.5 give floor(3.05)
  // = 3, and the extra 0.05 keeps feet that have sunk slightly, say to 2.46, in cell 3 instead of
  // dropping them to cell 2.
  v.cellY = static_cast<int>(std::floor(v.feet.y + 0.5f + 0.05f));
  if (ch->pConfig)
    v.ladderHere = !engine::PhysicsWorld::Of(e).OverlapBoxAll(b, ch->pConfig->ladderMask).empty();
  if (auto* heal = player->GetBehaviour<game::HealManager>()) v.health = heal->CurrentHeal;
  if (auto* pc = player->GetBehaviour<game::PlayerController>()) {
    if (auto* pool = pc->energyController.Get()) v.energy = pool->CurrentEnergy;
    // The first four slots are the attacks and the fifth is the dash. The three attack lists grow
    // together, so one index means the same attack in each. Readiness here also needs enough
    // energy, which is why the pool is read before this loop.
    for (size_t i = 0; i < pc->attackDurationDto.size() && i < 5; ++i) {
      game::AttackController* slot = pc->attackDurationDto[i].attackController.Get();
      const bool open = slot && slot->gameObject().ActiveInHierarchy();
      const bool ready = open && slot->ReadyAttack();
      const float need = game::AttackController::RequiredEnergyOf(static_cast<int>(i) + 1);
      if (i < 4) {
        v.attackOpen.push_back(open);
        v.attackReady.push_back(ready && v.energy >= need);
        v.attackEnergy.push_back(need);
      } else {
        v.dashOpen = open;
        v.dashReady = ready && v.energy >= need;
      }
    }
  }
  for (game::BaseEnemyController* enemy : e.FindAllOfType<game::BaseEnemyController>()) {
    if (enemy->IsInert() || enemy->isDead) continue;
    // The transform's position is only a fallback; the collider's centre is used when there is
    // one, to match how the player's position is measured.
    engine::Vec2 at = enemy->gameObject().transform().Position();
    if (engine::Collider2D* c = enemy->collider2D.Get()) at = c->bounds().Center();
    v.enemies.push_back({at, enemy->enemyLevel > 0});
  }
  for (game::PlatformController* platform : e.FindAllOfType<game::PlatformController>()) {
    engine::Collider2D* c = platform->myCollider.Get();
    if (!c) continue;
    const engine::Bounds pb = c->bounds();
    v.platforms.push_back({pb.Center(), pb.Size(), platform->speed, platform->crumbled});
  }
  return v;
}

// ---------------------------------------------------------------- Pressing keys

constexpr const char* kRight = "<Keyboard>/rightArrow";
constexpr const char* kLeft = "<Keyboard>/leftArrow";
constexpr const char* kUp = "<Keyboard>/upArrow";
constexpr const char* kDown = "<Keyboard>/downArrow";
constexpr const char* kJump = "<Keyboard>/space";
constexpr const char* kDash = "<Keyboard>/5";
constexpr const char* kAttacks[] = {"<Keyboard>/1", "<Keyboard>/2", "<Keyboard>/3", "<Keyboard>/4"};

// The keys down after the last frame, changed key by key so that a recording holds only the
// presses and releases a player would make.
struct HeldKeys {
  // These flags must agree with what the input system was last told. Set is the one place that
  // changes both, so a key is never pressed twice without a release between.
  bool right = false, left = false, up = false, down = false, jump = false, dash = false;
  bool attack[4] = {false, false, false, false};

  // The sign of each axis picks one key of its pair, so left and right, or up and down, are never
  // both held once this returns.
  void Apply(engine::InputSystem& input, const Keys& k) {
    Set(input, right, k.x > 0, kRight);
    Set(input, left, k.x < 0, kLeft);
    Set(input, up, k.y > 0, kUp);
    Set(input, down, k.y < 0, kDown);
    Set(input, jump, k.jump, kJump);
    // A tap goes down in one frame and up in the next; a second tap waits for the release.
    Set(input, dash, k.dash && !dash, kDash);
    // Attacks are numbered from 1 in Keys and from 0 here. Asking for the same attack on three
    // frames running gives down, up, down, as with the dash.
    for (int i = 0; i < 4; ++i) Set(input, attack[i], k.attack == i + 1 && !attack[i], kAttacks[i]);
  }
  static void Set(engine::InputSystem& input, bool& held, bool want, const char* path) {
    if (held == want) return;
    held = want;
    if (want)
      input.Press(path);
    else
      input.Release(path);
  }
};

// Sends this process's standard output and error to a file while it lives: the game's own
// progress and outcome lines of a run played in-process.
class Muffle {
 public:
  // Flushing before the switch keeps text already buffered out of the file. The two duplicates
  // remember where output went, so the destructor can put it back.
  explicit Muffle(const std::string& path) {
    std::fflush(stdout);
    std::fflush(stderr);
    out_ = dup(1);
    err_ = dup(2);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If the file cannot be opened, output simply goes on to where it went before.
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
  }
  // The flush must come before the descriptors are restored, or the last buffered lines, perhaps
  // the outcome itself, would land on the console instead of in the file.
  ~Muffle() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out_, 1);
    dup2(err_, 2);
    close(out_);
    close(err_);
  }
  // A copy would restore and close the same saved descriptors a second time.
  Muffle(const Muffle&) = delete;
  Muffle& operator=(const Muffle&) = delete;

 private:
  int out_ = -1, err_ = -1;
};

// Only lines that begin with '{' count, so progress text around the outcome is ignored. The result
// is empty when there is no such line.
std::string LastOutcomeLine(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '{') last = line;
  return last;
}

}  // namespace

// ---------------------------------------------------------------- Progress

namespace {

// The economy's simulated player on the committed maps, worked out once per process: its power
// levels after each level, in the shop's panel order.
const std::vector<int>* OwnedPowersAfter(int level, std::string& error) {
  // The statics hold the one simulation shared by all callers, and the lock keeps two threads from
  // starting it together.
  static std::mutex lock;
  static std::optional<economy::Simulation> run;
  static std::string failure;
  std::lock_guard<std::mutex> hold(lock);
  // A failure is remembered too: later calls report the same message without reading the files
  // again.
  if (!run && failure.empty()) {
    std::vector<std::string> errors;
    std::optional<economy::GameValues> values = economy::ReadGameValues(errors);
    std::vector<economy::LevelContents> levels;
    if (values) levels = economy::ReadLevels(std::string(QM_SOURCE_ASSETS) + "/Levels", *values, errors);
    if (!values || !errors.empty())
      failure = errors.empty() ? "cannot read the game's values" : errors.front();
    else
      run = economy::Simulate(*values, levels);
  }
  if (!run) {
    error = "the economy: " + failure;
    return nullptr;
  }
  // The pointer handed out leads into the static simulation, which is not replaced once made, so
  // it stays valid after the lock is released.
  for (const economy::Step& step : run->steps)
    if (step.level == level) return &step.owned;
  error = "the economy has no level " + std::to_string(level);
  return nullptr;
}

}  // namespace

// Whatever the folder held is deleted first, so the caller must pass a folder it can afford to
// lose. On failure `error` says which step failed.
bool SeedProgress(const std::string& folder, int level, std::string& error) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the data folder \"" + folder + "\": " + ec.message();
    return false;
  }
  // This engine serves only to write the save. It is separate from the one in the session that
  // later plays on the folder.
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(folder);
  game::RepositoryManager::StartUp(&e);
  game::GameLevelService service(&e);
  // Levels below the wanted one are recorded as completed: for level 4 that is 1, 2 and 3, and for
  // level 1 none.
  for (int n = 1; n < level; ++n) {
    game::GameLevel record;
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = n;
    if (service.Create(record) != 1) {
      error = "cannot save level " + std::to_string(n) + " as completed in \"" + folder + "\"";
      return false;
    }
  }
  // The powers the shop has sold by then to a player who wins each level once and buys as soon
  // as an upgrade is affordable, as the economy tool plays it on the committed maps.
  if (level > 1) {
    // The powers are those owned after the previous level, since the player meets this one before
    // earning anything from it. The list follows the shop's order, so index i is the same power in
    // both.
    const std::vector<int>* owned = OwnedPowersAfter(level - 1, error);
    if (!owned) return false;
    game::CharacterPowerLevelService powers(&e);
    const auto& shop = content::menus::ShopPowers();
    for (size_t i = 0; i < shop.size() && i < owned->size(); ++i) {
      if ((*owned)[i] < 1) continue;  // not on offer yet: the shop makes it at level 1 when it is
      game::CharacterPowerLevel record{0, shop[i].type, 1, (*owned)[i]};
      if (powers.Create(record) != 1) {
        error = "cannot save the power levels in \"" + folder + "\"";
        return false;
      }
    }
  }
  game::GameManager::Reset();
  return true;
}

// ---------------------------------------------------------------- One run

RunResult Play(const RunSpec& spec, Driver& driver) {
  // Plays one run to its end on a data folder the caller has already seeded, and leaves that
  // folder for the caller to remove.
  RunResult result;
  app::Options o;
  o.headless = true;
  o.level = spec.level;
  o.seed = spec.seed;
  o.dataDir = spec.dataDir;
  o.recordFile = spec.recordFile;
  o.traceFile = spec.traceFile;
  o.maxSeconds = spec.maxSeconds;
  // The console file sits beside the data folder, not inside it: "x-data" gives
  // "x-data-console.txt".
  const std::string console = spec.dataDir + "-console.txt";
  {
    // Declared before the session so that it is destroyed after it, and lines printed while the
    // session closes still reach the file. The enclosing block ends before the file is read back.
    Muffle muffle(console);
    app::Session session(o);
    if (!session.Start()) {
      result.result = "failed";
    } else {
      engine::Engine& e = session.engine();
      auto& input = e.Module<engine::InputSystem>();
      auto& state = game::LevelRunState::Of(e);
      HeldKeys held;
      for (;;) {
        View view = Read(e);
        // While the view is not ready an empty Keys releases everything, so no key stays down
        // through loading.
        held.Apply(input, view.ready ? driver.Decide(view) : Keys{});
        if (!session.Frame()) break;
        // Checked after the frame, so an ending is noticed before the driver is asked for another
        // move.
        if (state.won || state.lost || driver.GaveUp()) break;
      }
      // A driver that gave up counts as lost; "timeout" is left for a session that stopped by
      // itself with no ending. The time is the moment of the ending where there was one, otherwise
      // the game clock.
      result.result = state.won ? "won" : (state.lost || driver.GaveUp()) ? "lost" : "timeout";
      result.time = state.won || state.lost ? state.endedAt : e.time.time;
      if (engine::GameObject* p = e.Find("Player")) result.position = p->transform().Position();
      session.Finish();
    }
  }
  result.outcome = LastOutcomeLine(ReadFile(console));
  std::error_code ec;
  fs::remove(console, ec);
  return result;
}

// ---------------------------------------------------------------- The naive bot

Keys NaiveBot::Decide(const View& v) {
  Keys k;
  k.x = 1;
  // Only a gain of more than a quarter of a cell counts as progress, so jittering against a wall
  // does not restart the patience clock.
  if (v.pos.x > bestX_ + 0.25) {
    bestX_ = v.pos.x;
    bestAt_ = v.time;
  }
  // Being immobile puts off giving up but does not reset the clock.
  if (!v.immobile && v.time - bestAt_ > patience_) gaveUp_ = true;
  if (v.time < jumpUntil_) {
    k.jump = true;
    return k;
  }
  // Blocked: pressed against something (on the ground or in the air, where the jump is a wall
  // jump), or standing still on the ground while holding right.
  const bool blocked = v.wallRight || (v.grounded && v.speed.x < 0.5f);
  if (blocked && v.time >= restUntil_) {
    k.jump = true;
    // Blocked at 10.00 s, the bot holds jump until 10.35 and may press again from 10.40.
    jumpUntil_ = v.time + 0.35;
    restUntil_ = jumpUntil_ + 0.05;  // the button comes up before the next jump
  }
  return k;
}

// A save that cannot be prepared also answers false, so false does not by itself prove that the
// bot lost. The seed is fixed at 1, so repeated calls play the same seed.
bool NaiveWins(int level, const std::string& scratch, const std::string& trace) {
  std::string error;
  const std::string data = scratch + "/naive-" + std::to_string(level);
  if (!SeedProgress(data, level, error)) return false;
  NaiveBot bot;
  RunResult r = Play({.level = level, .seed = 1, .dataDir = data, .recordFile = "", .traceFile = trace, .maxSeconds = 150.0f}, bot);
  std::error_code ec;
  fs::remove_all(data, ec);
  return r.result == "won";
}

// ---------------------------------------------------------------- Search

SearchResult SearchLevel(const SearchSpec& spec) {
  // When the search ends without a win, `failedMove` carries the reason, whether that is an
  // unreadable map, a missing route, a save error or the move that stopped the best attempt.
  SearchResult out;
  out.seed = spec.seed;
  Grid grid;
  std::string error;
  if (!grid.Load(spec.level, error)) {
    out.failedMove = error;
    return out;
  }
  const tools::Route& route = grid.route;
  out.routeFound = route.found;
  out.moves = static_cast<int>(route.moves.size());
  out.hardest = route.hardestText;
  if (!route.found) {
    out.failedMove = "the map checker finds no route to the cage";
    return out;
  }
  // One entry more than there are moves, so an index just past the last move is still in range.
  // The first attempt runs on the default values.
  std::vector<MoveParams> params(route.moves.size() + 1);
  // The level and the given seed fix the sequence of random parameters, so the same search draws
  // the same ones again.
  std::mt19937_64 rng(static_cast<uint64_t>(spec.level) * 0x9E3779B97F4A7C15ull + spec.seed);
  uint64_t seed = spec.seed;
  int bestReached = -1;
  std::string bestFailure;
  for (int attempt = 0; attempt < spec.attempts; ++attempt) {
    const std::string stem = spec.folder + "/level" + std::to_string(spec.level) + "-try" + std::to_string(attempt);
    if (!SeedProgress(stem + "-data", spec.level, error)) {
      out.failedMove = error;
      return out;
    }
    RoutePilot pilot(grid, params, attempt);
    RunResult r = Play({.level = spec.level, .seed = seed, .dataDir = stem + "-data", .recordFile = stem + ".script",
                        .traceFile = spec.verbose ? stem + ".jsonl" : "", .maxSeconds = 400.0f},
                       pilot);
    out.attemptsUsed = attempt + 1;
    std::error_code ec;
    fs::remove_all(stem + "-data", ec);
    if (spec.verbose)
      std::fprintf(stderr, "level %d try %d (seed %llu): %s, %s\n", spec.level, attempt,
                   static_cast<unsigned long long>(seed), r.result.c_str(), pilot.Failure().c_str());
    if (r.result == "won") {
      out.won = true;
      out.seed = seed;
      out.script = ReadFile(stem + ".script");
      out.outcome = r.outcome;
      out.farthestMove = static_cast<int>(route.moves.size());
      fs::remove(stem + ".script", ec);
      return out;
    }
    // Losing scripts are kept only in verbose mode.
    if (!spec.verbose) fs::remove(stem + ".script", ec);
    const int reached = pilot.MoveIndex();
    // A tie keeps the earlier attempt's failure text, so the report describes the first attempt
    // that got farthest, not the last one.
    if (reached > bestReached) {
      bestReached = reached;
      bestFailure = pilot.Failure();
    }
    // Vary what went wrong: the failed move and the one before it (its landing sets this one
    // up); the moves before keep what got the pilot there, so the run replays to the same place.
    const int from = std::max(0, reached - 1), to = std::min<int>(reached + 1, static_cast<int>(params.size()) - 1);
    for (int j = from; j <= to; ++j) params[j] = MoveParams::Random(rng);
    // Now and then another seed of the game's random source (enemy moves, critical hits).
    if (attempt % 6 == 5 && !spec.fixedSeed) seed = seed + 1;
  }
  out.farthestMove = bestReached;
  out.failedMove = bestFailure;
  return out;
}

// ---------------------------------------------------------------- Scripts and proofs

uint64_t ScriptSeed(const std::string& text, uint64_t fallback) {
  // Only the first line is searched, and it must begin with '#', the form ScriptHeader writes.
  const std::string first = text.substr(0, text.find('\n'));
  const size_t at = first.find("--seed ");
  if (first.empty() || first[0] != '#' || at == std::string::npos) return fallback;
  try {
    // The number starts 7 characters on, after "--seed ", and reading stops at the first
    // non-digit: "--seed 42 --input" gives 42. Text that is no number, or one too large, throws
    // and leads to the fallback.
    return std::stoull(first.substr(at + 7));
  } catch (...) {
    return fallback;
  }
}

std::string ScriptHeader(int level, uint64_t seed) {
  const std::string n = std::to_string(level);
  // The wording mirrors what SeedProgress writes: level 5 needs "a save with levels 1 to 4
  // completed".
  const std::string save =
      level <= 1 ? "a fresh save" : level == 2 ? "a save with level 1 completed"
                                               : "a save with levels 1 to " + std::to_string(level - 1) + " completed";
  return "# replay with: quillmark --headless --level " + n + " --seed " + std::to_string(seed) +
         " --input tests/levels/level_" + n + ".script (from " + save + ")";
}

// This is a plain text match, so the outcome must be written without spaces around the colon. An
// empty outcome is not a win.
bool OutcomeWon(const std::string& outcome) { return outcome.find("\"result\":\"won\"") != std::string::npos; }

std::string LastLines(const std::string& text, int lines) {
  // Without the final line break; from just after the line break `lines` lines before the end.
  if (lines <= 0) return {};
  const size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
  size_t start = end;
  for (int n = 0; n < lines; ++n) {
    // Each pass steps back over one line break. For "a\nb\nc\n" and 2 lines, `end` is 5 and
    // `start` goes to 3 and then 1, giving "b\nc". The check for 0 matters because start - 1 would
    // wrap round and search from the end of the text again.
    const size_t newline = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
    if (newline == std::string::npos) return text.substr(0, end);
    start = newline;
  }
  return text.substr(start + 1, end - start - 1);
}

std::string ProveScript(const std::string& binary, int level, const std::string& scriptPath, const std::string& scratch,
                        int* exitCode, std::string* errorTail) {
  // An empty result means the save, the fork or the wait failed, or that the game printed no
  // outcome line. In the first three cases `exitCode` and `errorTail` are left untouched.
  std::string error;
  const std::string data = scratch + "/data";
  if (!SeedProgress(data, level, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return {};
  }
  const uint64_t seed = ScriptSeed(ReadFile(scriptPath));
  const std::string out = scratch + "/outcome.txt", errors = scratch + "/errors.txt";
  // The child writes to files, not pipes, so it cannot stall on a full pipe while this process
  // waits for it.
  pid_t child = fork();
  if (child == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
    if (err >= 0) dup2(err, 2);
    // Set in the child alone, so the game runs without a display or sound device and this process
    // keeps its own environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string levelText = std::to_string(level), seedText = std::to_string(seed);
    execl(binary.c_str(), binary.c_str(), "--headless", "--level", levelText.c_str(), "--seed", seedText.c_str(),
          "--data-dir", data.c_str(), "--input", scriptPath.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output copied from
    // the parent, which would otherwise run or print twice.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) return {};
  // -1 stands for a child that did not exit normally, such as one ended by a signal; 127 is what
  // the child above returns when the binary could not be started.
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (errorTail) *errorTail = LastLines(ReadFile(errors), 20);
  return LastOutcomeLine(ReadFile(out));
}

}  // namespace pilot
