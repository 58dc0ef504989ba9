#pragma once
// The level pilot: plays a level of the real game headless, in this process, one frame at a
// time, reading the player after every frame and pressing the keys a player would press. Two
// drivers steer it:
//   - the route pilot follows the main path the map checker finds (tools::FindRoute), move by
//     move, with closed-loop jumps, air jumps, wall jumps, dashes, ladders, drop-throughs, pads
//     and rides, and fights what stands in its way; a lost run is tried again with seeded
//     variations of its timings, waits and attacks until one wins;
//   - the naive bot only holds right and jumps when it is blocked: a yardstick of how much a
//     level asks of a player.
// Every run is recorded as an input script (engine/input/InputRecorder), so a winning run is a
// script that plays back through the real binary with `--input`.
//
//   pilot::SearchSpec spec{.level = 12, .folder = scratch};
//   pilot::SearchResult r = pilot::SearchLevel(spec);
//   if (r.won) ... r.script ...
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pilot {

// Seeds a fresh data folder with the progress a player has on reaching `level`: levels 1 to
// level - 1 completed, and the power levels the economy's player (tools/economy: every level
// won once, each upgrade bought as soon as it is affordable) owns after level - 1.
// False with `error` when the folder cannot be made or written.
bool SeedProgress(const std::string& folder, int level, std::string& error);

// What the pilot reads of the player after a frame.
struct View {
  bool ready = false;         // the level is built and the player stands in it
  engine::Vec2 pos{};         // the body's centre
  engine::Vec2 feet{};        // the middle of the body's bottom edge
  engine::Vec2 speed{};       // the body's own speed plus its external force
  bool grounded = false;
  bool wallLeft = false, wallRight = false;
  bool onLadder = false;
  bool dashing = false;
  bool immobile = false;      // a soft respawn is under way
  bool facingRight = true;
  int extraJumps = 0;
  float energy = 0.0f;
  float health = 0.0f;
  int cellX = 0, cellY = 0;   // the map cell of the feet (y from the bottom row up)
  bool ladderHere = false;    // a ladder overlaps the body
  struct Enemy {
    engine::Vec2 pos{};
    bool boss = false;
  };
  std::vector<Enemy> enemies;
  struct Platform {
    engine::Vec2 centre{};    // of its collider
    engine::Vec2 size{};
    engine::Vec2 speed{};
    bool crumbled = false;
  };
  std::vector<Platform> platforms;
  std::vector<bool> attackOpen;   // attacks 1 to 4: the slot is shown (its skill is open)
  std::vector<bool> attackReady;  // and off its cooldown
  std::vector<float> attackEnergy;
  bool dashOpen = false, dashReady = false;
  double time = 0.0;          // game seconds since the start
};

// The keys a driver holds for the next frame. Attacks and the dash are taps: pressed in one
// frame and let go in the next.
struct Keys {
  int x = 0;  // -1 left, 1 right
  int y = 0;  // -1 down, 1 up
  bool jump = false;
  bool dash = false;
  int attack = 0;  // 1 to 4: tap that attack button
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual Keys Decide(const View& view) = 0;
  // The driver has given up (it is stuck): the run ends as lost.
  virtual bool GaveUp() const { return false; }
};

struct RunSpec {
  int level = 1;
  uint64_t seed = 1;
  std::string dataDir;     // seeded with SeedProgress before the run
  std::string recordFile;  // the run's input script; none when empty
  std::string traceFile;   // the run's per-step trace of the player; none when empty
  float maxSeconds = 240.0f;
};

struct RunResult {
  std::string result;  // "won", "lost", "timeout", "failed"
  double time = 0.0;
  engine::Vec2 position{};
  std::string outcome;  // the game's own outcome line, when it printed one
};

// Plays one run with the driver steering.
RunResult Play(const RunSpec& spec, Driver& driver);

// ---------------------------------------------------------------- The naive bot

// Holds right; when blocked (pressed against something, on the ground or in the air, or stopped
// on the ground), jumps with the button held; gives up after `patience` seconds without getting
// further right.
class NaiveBot : public Driver {
 public:
  explicit NaiveBot(double patience = 6.0) : patience_(patience) {}
  Keys Decide(const View& view) override;
  bool GaveUp() const override { return gaveUp_; }

 private:
  double patience_;
  double bestX_ = -1e9, bestAt_ = 0.0;
  double jumpUntil_ = -1.0, restUntil_ = -1.0;
  bool gaveUp_ = false;
};

// Plays the naive bot on a level from a seeded save; true when it wins. With `trace`, the run's
// per-step trace of the player is written there.
bool NaiveWins(int level, const std::string& scratch, const std::string& trace = "");

// ---------------------------------------------------------------- The route pilot

struct SearchSpec {
  int level = 1;
  std::string folder;    // scratch: saves and recordings of the attempts
  int attempts = 40;
  uint64_t seed = 1;     // the game's seed of the first attempt
  bool fixedSeed = false;  // every attempt on that seed (the demo plays level 1's script on seed 1)
  bool verbose = false;
};

struct SearchResult {
  bool won = false;
  bool routeFound = false;
  int attemptsUsed = 0;
  uint64_t seed = 1;          // the game's seed of the winning run
  std::string script;         // the winning run's input, as recorded
  std::string outcome;        // its outcome line
  int moves = 0;              // moves on the route
  int farthestMove = -1;      // the furthest move any attempt reached
  std::string failedMove;     // the move the best attempt failed on, in words
  std::string hardest;        // the route's hardest move, as the checker names it
};

// Looks for a winning run of the level: the route from the map checker, played and retried.
SearchResult SearchLevel(const SearchSpec& spec);

// ---------------------------------------------------------------- Scripts and proofs

// The seed a script names on its first line ("... --seed N ..."); `fallback` when it names none.
uint64_t ScriptSeed(const std::string& scriptText, uint64_t fallback = 1);
// The first line a committed script carries: how to replay it.
std::string ScriptHeader(int level, uint64_t seed);

// Plays the script through the game binary headless from a save seeded for the level, with the
// seed its first line names; returns the binary's outcome line ("" when it printed none).
// `errorTail` gets the last lines the game wrote to its standard error (its complaint about a
// bad script, a sanitizer report), for a caller to show when the proof fails.
std::string ProveScript(const std::string& binary, int level, const std::string& scriptPath,
                        const std::string& scratch, int* exitCode = nullptr, std::string* errorTail = nullptr);
// The last `lines` lines of a text (all of it when it is shorter), without its final line break.
std::string LastLines(const std::string& text, int lines);
// Whether an outcome line says the level was won.
bool OutcomeWon(const std::string& outcome);

}  // namespace pilot
