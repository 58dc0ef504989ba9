#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameBinary.h"
#include "app/LevelRun.h"
#include "content/player/PlayerBuilder.h"
#include "content/touch/TouchLayout.h"

#include "content/level/LevelObjects.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameLevelService.h"
#include "game/data/GameManager.h"
#include "game/data/RepositoryManager.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelRunSetUp.h"
#include "tools/common/Png.h"
#include "tools/pilot/Pilot.h"

namespace fs = std::filesystem;

namespace {

// Assets of the source tree with a level 1 map of our own: a floor, a start, a finish.
struct TestAssets {
  fs::path dir = fs::temp_directory_path() / ("qm-e2e-" + std::to_string(::getpid()));
  TestAssets() {
    fs::create_directories(dir / "Levels");
    fs::path src = QM_SOURCE_ASSETS;
    fs::copy_file(src / "ColorTable.json", dir / "ColorTable.json");
    fs::create_directory_symlink(src / "sprites", dir / "sprites");
    fs::create_directory_symlink(src / "sounds", dir / "sounds");
  }
  ~TestAssets() { fs::remove_all(dir); }
};

void Pixel(engine::Image& img, int x, int y, uint32_t rgb) {
  uint8_t* p = img.At(x, img.height - 1 - y);
  p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
  p[3] = 255;
}

}  // namespace

// An engine with the source tree's assets, a level 1 map of the test's own (a floor, the start at
// x = 2, a coin on the way at x = 8 and the finish at x = 25) and progress in a fresh folder.
struct LevelRunFixture : ::testing::Test {
  TestAssets assets;
  engine::Engine e;
  static constexpr int kFinishX = 25;

  LevelRunFixture() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    e.log.echoToStderr = false;
    engine::sdl::InstallBackends(e);
    e.Module<engine::Platform>().SetPersistentDataPath((assets.dir / "data").string());
    e.Module<engine::Resources>().SetAssetsFolder(assets.dir);
    engine::Image map(30, 8, 0);
    for (int x = 0; x < 30; ++x) Pixel(map, x, 0, 0x000000), Pixel(map, x, 1, 0x000000);
    Pixel(map, 2, 2, 0x00ff00);         // start
    Pixel(map, 8, 2, 0xffd200);         // coin
    Pixel(map, kFinishX, 2, 0xff0000);  // finish
    EXPECT_EQ(e.Module<engine::ImageIO>().EncodePng(map, (assets.dir / "Levels" / "level_1.png").string()), "");
    content::RegisterGameScenes(e);
  }
  ~LevelRunFixture() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
  // Frames until the level is won or `seconds` have passed.
  void Play(float seconds) {
    auto& state = content::LevelRunState::Of(e);
    for (int frame = 0; frame < static_cast<int>(60 * seconds) && !state.won; ++frame) e.RunFrame(1.0f / 60.0f);
  }
};

TEST_F(LevelRunFixture, RunningRightPicksTheCoinAndWinsWithTheFinishBonus) {
  app::EnterLevel(e, 1);
  e.Module<engine::InputSystem>().PlayScript(
      engine::InputScript::Parse("0.10 press <Keyboard>/rightArrow\n", "run right"));
  Play(20);
  ASSERT_TRUE(content::LevelRunState::Of(e).won);
  engine::GameObject* player = e.Find("Player");
  ASSERT_NE(player, nullptr);
  // The cage's bars stand 1.25 either side of its cell.
  EXPECT_GE(player->transform().Position().x, kFinishX - 1.25f - 0.5f);
  EXPECT_EQ(e.ActiveScene()->BuildIndex(), 2) << "the loading screen handed over to the level";
  // One coin at gold level 1 is worth 1; the finish adds 10.
  auto* game = e.FindOfType<game::GameController>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetTotalCoin(), 11);
  EXPECT_EQ(e.Find("Coin Text")->GetBehaviour<engine::UIText>()->text, "11");
}

TEST_F(LevelRunFixture, TheControlsTakeTheStoredTransparencies) {
  // A fresh store gets the defaults written; a stored value is used as it is.
  app::EnterLevel(e, 1);
  Play(0.5f);
  auto& prefs = e.Module<engine::Preferences>();
  EXPECT_FLOAT_EQ(prefs.GetFloat("GameButtonAlpha", -1), 0.8f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("GameJoystickAlpha", -1), 0.8f);
  EXPECT_FLOAT_EQ(game::DefaultSettings::GameButtonAlpha, 0.8f);
  engine::GameObject* button = e.Find("Attack 1 Button");
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->GetBehaviour<engine::UIImage>()->color.a, 0.8f) << "the attack button is drawn";

  prefs.SetFloat("GameButtonAlpha", 0.3f);
  prefs.SetFloat("GameJoystickAlpha", 0.5f);
  game::LoadControlAlphas(e);
  EXPECT_FLOAT_EQ(game::DefaultSettings::GameButtonAlpha, 0.3f);
  EXPECT_FLOAT_EQ(game::DefaultSettings::GameJoystickAlpha, 0.5f);
}

TEST_F(LevelRunFixture, OnlyLevelsUpToTheNextPlayableOneAreOpen) {
  game::RepositoryManager::StartUp(&e);
  EXPECT_TRUE(game::IsLevelOpen(e, 1));
  EXPECT_FALSE(game::IsLevelOpen(e, 2));
  game::GameLevelService service(&e);
  for (int n : {1, 2}) {
    game::GameLevel record;
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = n;
    service.Create(record);
  }
  EXPECT_TRUE(game::IsLevelOpen(e, 2));
  EXPECT_TRUE(game::IsLevelOpen(e, 3));
  EXPECT_FALSE(game::IsLevelOpen(e, 4));
  game::RefreshMaxLevel(e);
  EXPECT_EQ(game::DefaultSettings::MaxLevel, 2);
}

// ---------------------------------------------------------------- Level runs of the game binary

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct BinaryRun {
  int exitCode = -1;
  std::string out;    // the outcome line
  std::string trace;  // one line per physics step
};

// Runs the game binary on a level with a script, headless unless `window` (then through SDL's
// dummy video driver, which opens a window nobody sees).
BinaryRun RunGame(const testing_support::TestFolder& folder, int level, const std::string& script,
                  const std::string& extra = "", bool window = false) {
  std::ofstream(folder / "script.txt") << script;
  std::string tracePath = folder / (window ? "window.jsonl" : "headless.jsonl");
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                    (window ? "DISPLAY=:qm-test ASAN_OPTIONS=detect_leaks=0 " : "") + "\"" + QM_BINARY + "\"" +
                    (window ? "" : " --headless") + " --level " + std::to_string(level) + " --data-dir \"" +
                    (folder / "data") + "\" --input \"" + (folder / "script.txt") + "\" --trace \"" + tracePath +
                    "\" " + extra + " >\"" + (folder / "stdout.txt") + "\"";
  BinaryRun r;
  r.exitCode = testing_support::RunKeepingErrors(cmd, folder / "stderr.txt");
  r.out = ReadFile(folder / "stdout.txt");
  r.trace = ReadFile(tracePath);
  return r;
}

std::vector<engine::Json> TraceLines(const std::string& trace) {
  std::vector<engine::Json> lines;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) lines.push_back(engine::Json::Parse(line));
  return lines;
}

// Saves completed standard levels into the data folder, as winning them would.
void SaveCompletedLevels(const testing_support::TestFolder& folder, std::initializer_list<int> levels) {
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(folder / "data");
  game::RepositoryManager::StartUp(&e);
  game::GameLevelService service(&e);
  for (int n : levels) {
    game::GameLevel record;
    record.GameTypeId = game::EnumGameType::Standart;
    record.Level = n;
    ASSERT_EQ(service.Create(record), 1);
  }
}

const char* kDashTwice =
    "1.00 press <Keyboard>/5\n1.10 release <Keyboard>/5\n"
    "2.00 press <Keyboard>/5\n2.10 release <Keyboard>/5\n";

}  // namespace

TEST(LevelRunBinary, SkillsOfCompletedLevelsAreOnInTheLevel) {
  // The dash unlocks with level 2: a fresh save cannot dash, a save with level 2 completed can.
  struct Case {
    std::vector<int> saved;
    int level;
    bool dashes;
  };
  for (const Case& c : {Case{{}, 1, false}, Case{{1}, 2, false}, Case{{1, 2}, 3, true}}) {
    testing_support::TestFolder folder;
    if (c.saved.size() == 1) SaveCompletedLevels(folder, {c.saved[0]});
    if (c.saved.size() == 2) SaveCompletedLevels(folder, {c.saved[0], c.saved[1]});
    BinaryRun run = RunGame(folder, c.level, kDashTwice, "--max-seconds 3");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.trace.find("\"dashing\":true") != std::string::npos, c.dashes) << "level " << c.level;
  }
}

// Whether any trace line with `t` in [from, to] has the player dashing while off the ground.
bool DashedInTheAir(const std::vector<engine::Json>& lines, double from, double to) {
  for (const engine::Json& l : lines) {
    double t = l["t"].AsDouble();
    if (t >= from && t <= to && l["dashing"].AsBool() && !l["onGround"].AsBool()) return true;
  }
  return false;
}

TEST(LevelRunBinary, TheAirDashPowerUpGivesOneDashInTheAirUntilTheLanding) {
  testing_support::TestFolder folder;
  std::string error;
  ASSERT_TRUE(pilot::SeedProgress(folder / "data", 18, error)) << error;
  const std::string script = ReadFile(std::string(QM_SOURCE_ASSETS) + "/../tests/app/scripts/air-dash-level-18.txt");
  ASSERT_FALSE(script.empty());
  BinaryRun run = RunGame(folder, 18, script, "--seed 1 --max-seconds 13.5");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  auto lines = TraceLines(run.trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_FALSE(DashedInTheAir(lines, 9.7, 10.5)) << "without the power-up there is no air dash";
  EXPECT_TRUE(DashedInTheAir(lines, 11.08, 11.3)) << "the power-up's dash, in the air";
  EXPECT_FALSE(DashedInTheAir(lines, 11.55, 12.3)) << "one granted: a second in the same flight is refused";
  bool landed = false;
  for (const engine::Json& l : lines)
    if (double t = l["t"].AsDouble(); t > 11.7 && t < 12.6 && l["onGround"].AsBool()) landed = true;
  EXPECT_TRUE(landed);
  EXPECT_TRUE(DashedInTheAir(lines, 12.8, 13.05)) << "the landing gives the air dash back";
}

TEST(LevelRunBinary, ADeathEndsWithTheKillingBlowsHealth) {
  // Level 5 held right from the save a player has on reaching it: the enemies at x = 27 strike
  // until the player dies; nothing lands afterwards, through the end sequence.
  testing_support::TestFolder folder;
  std::string error;
  ASSERT_TRUE(pilot::SeedProgress(folder / "data", 5, error)) << error;
  BinaryRun run = RunGame(folder, 5, "0.50 press <Keyboard>/rightArrow\n", "--max-seconds 60");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  engine::Json outcome = engine::Json::Parse(run.out);
  ASSERT_EQ(outcome["result"].AsString(), "lost") << run.out;
  auto lines = TraceLines(run.trace);
  size_t killing = lines.size();
  for (size_t i = 0; i < lines.size() && killing == lines.size(); ++i)
    if (lines[i]["health"].AsDouble() < 0.0) killing = i;
  ASSERT_LT(killing, lines.size());
  const double killed = lines[killing]["health"].AsDouble();
  EXPECT_GT(killed, -40.0) << "one blow's worth below 0";
  EXPECT_NEAR(outcome["health"].AsDouble(), killed, 1e-4) << run.out;
  EXPECT_GT(lines.size() - killing, 200u) << "the trace runs on through the end sequence";
  for (size_t i = killing; i < lines.size(); ++i)
    ASSERT_EQ(lines[i]["health"].AsDouble(), killed) << "a blow landed at t = " << lines[i]["t"].AsDouble();
}

TEST(LevelRunBinary, TheOutcomeLineWritesNumbersWithFourDecimals) {
  testing_support::TestFolder folder;
  BinaryRun run = RunGame(folder, 1, "0.10 press <Keyboard>/rightArrow\n0.50 release <Keyboard>/rightArrow\n",
                          "--max-seconds 1.5");
  ASSERT_EQ(run.exitCode, 0);
  // {"coins":0,"health":70.0000,"kills":0,"level":1,"position":[x,y],"result":"timeout","score":0,
  //  "time":1.5000}: a fresh save's health of 50 + 20 for heal level 1.
  const std::string head = "{\"coins\":0,\"health\":70.0000,\"kills\":0,\"level\":1,\"position\":[";
  const std::string tail = "],\"result\":\"timeout\",\"saved\":true,\"score\":0,\"time\":1.5000}\n";
  ASSERT_EQ(run.out.rfind(head, 0), 0u) << run.out;
  ASSERT_GT(run.out.size(), head.size() + tail.size());
  ASSERT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
  std::string position = run.out.substr(head.size(), run.out.size() - head.size() - tail.size());
  size_t comma = position.find(',');
  ASSERT_NE(comma, std::string::npos);
  for (const std::string& n : {position.substr(0, comma), position.substr(comma + 1)}) {
    size_t dot = n.find('.');
    ASSERT_NE(dot, std::string::npos) << n;
    EXPECT_EQ(n.size() - dot - 1, 4u) << n;
  }
}

TEST(LevelRunBinary, AFallIntoAPitComesBackAtTheLastCheckpoint) {
  // Level 2: a checkpoint post at x = 17, then a two-cell pit at x = 21 with return cells at its
  // bottom. Running right passes the post and drops into the pit.
  testing_support::TestFolder folder;
  BinaryRun run = RunGame(folder, 2, "0.10 press <Keyboard>/rightArrow\n3.20 release <Keyboard>/rightArrow\n",
                          "--max-seconds 7");
  ASSERT_EQ(run.exitCode, 0);
  auto lines = TraceLines(run.trace);
  ASSERT_FALSE(lines.empty());
  double lowest = 100;
  size_t lowestAt = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (double y = lines[i]["pos"][1].AsDouble(); y < lowest) lowest = y, lowestAt = i;
  EXPECT_LT(lowest, 1.0) << "the player fell into the pit";
  // The return waits for its fade; meanwhile the faller stays within the level's outer bounds
  // (the return floor under the map is ten deep, with solid ground under it).
  EXPECT_GT(lowest, -0.5 - content::LevelBounds::kDepth) << "fell out of the level while the return faded";
  // After the fall it stands at the post, feet on the floor (ground top at y = 3.5).
  auto& last = lines.back();
  EXPECT_NEAR(last["pos"][0].AsDouble(), 17.0, 1e-3);
  EXPECT_NEAR(last["pos"][1].AsDouble() - content::kPlayerSize.y / 2, 3.5, 0.02);
  EXPECT_GT(lines.size(), lowestAt + 1);
  // Exactly one return: once back it never falls again in this run.
  int returns = 0;
  for (size_t i = 1; i < lines.size(); ++i)
    if (std::abs(lines[i]["pos"][0].AsDouble() - lines[i - 1]["pos"][0].AsDouble()) > 2.0) ++returns;
  EXPECT_EQ(returns, 1);
}

TEST(LevelRunBinary, WallJumpsUpLevel100sLeftWallStayInsideTheLevel) {
  // Chained wall jumps climb level 100's left wall, the full height of the map, to the top, and
  // the level's edges keep the player inside: right of x = -0.5 and below the map's top edge.
  tools::Image map;
  std::string error;
  ASSERT_TRUE(tools::LoadPng(std::string(QM_SOURCE_ASSETS) + "/Levels/level_100.png", map, error)) << error;
  const double top = map.height - 0.5;
  testing_support::TestFolder folder;
  std::string script = "0.10 press <Keyboard>/leftArrow\n";
  for (int i = 0; i < 50; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f press <Keyboard>/space\n%.2f release <Keyboard>/space\n", 0.5 + 0.3 * i,
                  0.65 + 0.3 * i);
    script += line;
  }
  BinaryRun run = RunGame(folder, 100, script, "--max-seconds 16");
  ASSERT_EQ(run.exitCode, 0);
  double highest = -100, leftmost = 100;
  for (auto& l : TraceLines(run.trace)) {
    highest = std::max(highest, l["pos"][1].AsDouble());
    leftmost = std::min(leftmost, l["pos"][0].AsDouble());
  }
  EXPECT_GT(highest, top - 3.0) << "the climb got to the top of the map";
  EXPECT_GE(leftmost - content::kPlayerSize.x / 2, -0.5 - 1e-3);
  EXPECT_LE(highest + content::kPlayerSize.y / 2, top + 1e-3);
}

TEST(LevelRunBinary, AScriptPlaysInAWindowAsItDoesHeadless) {
  testing_support::TestFolder folder;
  const std::string script = "0.10 press <Keyboard>/rightArrow\n1.00 press <Keyboard>/space\n1.30 release <Keyboard>/space\n";
  BinaryRun headless = RunGame(folder, 1, script, "--max-seconds 2");
  BinaryRun window = RunGame(folder, 1, script, "--max-seconds 2", true);
  ASSERT_EQ(headless.exitCode, 0);
  ASSERT_EQ(window.exitCode, 0);
  ASSERT_FALSE(headless.trace.empty());
  EXPECT_TRUE(window.trace == headless.trace) << "the same script gives the same trace";
}

// A thumb put on the stick's zone while the loading screen fades, or in the level's first
// second, steers once the level can be played: it counts as a fresh press where it went down.
TEST(LevelRunBinary, AThumbAlreadyDownWhenTheLevelStartsSteers) {
  for (double down : {0.5, 1.0, 1.5}) {
    SCOPED_TRACE(down);
    char script[160];
    std::snprintf(script, sizeof script, "%.2f touch 0 down 80 290\n%.2f touch 0 move 130 290\n5.90 touch 0 up 130 290\n",
                  down, down + 0.1);
    testing_support::TestFolder folder;
    BinaryRun run = RunGame(folder, 1, script, "--max-seconds 6");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    engine::Json j = engine::Json::Parse(run.out);
    EXPECT_GT(j["position"][0].AsDouble(), 20.0) << "the player starts at x = 3: " << run.out;
  }
}

TEST(LevelRunBinary, TouchAloneWinsLevelOne) {
  // The demo's run by fingers on the on-screen controls: a thumb holds the stick right, another
  // taps jump at the steps, and a third taps attack 1 during a jump. The first touch comes once
  // the loading screen has gone.
  namespace layout = content::touch_layout;
  const engine::Vec2 jump = layout::ScriptPoint(layout::kJump);
  const engine::Vec2 attack = layout::ScriptPoint(layout::kSlots[0]);
  const engine::Vec2 thumb{80, 290};
  std::string script;
  auto line = [&](double t, int finger, const char* phase, engine::Vec2 at) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f touch %d %s %.0f %.0f\n", t + 1.2, finger, phase, at.x, at.y);
    script += text;
  };
  line(0.10, 0, "down", thumb);
  line(0.12, 0, "move", thumb + engine::Vec2{layout::kStickRadius + 10, 0});
  for (auto [down, up] : {std::pair{0.75, 1.10}, {1.60, 1.95}, {2.55, 2.90}, {3.50, 3.85}}) {
    line(down, 1, "down", jump);
    if (down == 1.60) line(1.70, 2, "down", attack), line(1.80, 2, "up", attack);
    line(up, 1, "up", jump);
  }
  testing_support::TestFolder folder;
  const std::string shot = folder / "touch.png";
  BinaryRun run = RunGame(folder, 1, script, "--max-seconds 20 --screenshot-at 3.0 --screenshot \"" + shot + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  engine::Json j = engine::Json::Parse(run.out);
  EXPECT_EQ(j["result"].AsString(), "won") << run.out;

  // A tenth of a second after the attack its slot is covered from the top by the cooldown
  // overlay (dark), and the stick's knob stands right of its base, under the thumb.
  engine::Engine e;
  e.log.echoToStderr = false;
  engine::sdl::InstallBackends(e);
  std::string bytes = ReadFile(shot);
  engine::ImageResult decoded = e.Module<engine::ImageIO>().DecodePng(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(decoded.image) << decoded.error;
  auto brightness = [&](engine::Vec2 p) {
    const uint8_t* px = decoded.image->At(static_cast<int>(p.x), static_cast<int>(p.y));
    return (px[0] + px[1] + px[2]) / 3;
  };
  const engine::Vec2 slotTop = attack - engine::Vec2{0, layout::kSlotSize / 2 - 4};
  EXPECT_LT(brightness(slotTop), 90) << "the slot cools down";
  const engine::Vec2 knob = thumb + engine::Vec2{layout::kStickRadius, 0};
  EXPECT_GT(brightness(knob), 180) << "the knob is drawn under the thumb";
}

// ---------------------------------------------------------------- Assists, through the binary

namespace {

// Stores assist options in the data folder's preference store, as the options panel would.
void StoreAssists(const testing_support::TestFolder& folder, const std::string& keys) {
  std::filesystem::create_directories(folder / "data");
  std::ofstream((folder / "data") + "/preferences.json") << "{" << keys << "}";
}

// Input events ("TIME press|release KEY") with every time multiplied by `stretch`.
std::string Stretched(const std::vector<std::pair<double, std::string>>& events, double stretch) {
  std::string s;
  for (const auto& [t, event] : events) {
    char line[96];
    std::snprintf(line, sizeof line, "%.4f %s\n", t * stretch, event.c_str());
    s += line;
  }
  return s;
}

// A player who lingers: a few steps right with a jump, then a wait, every 1.6 s until `until`,
// and never an attack.
std::string Lingering(double until) {
  std::string script;
  for (double t = 0.5; t < until; t += 1.6) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%.2f press <Keyboard>/rightArrow\n%.2f press <Keyboard>/space\n"
                  "%.2f release <Keyboard>/space\n%.2f release <Keyboard>/rightArrow\n",
                  t, t, t + 0.4, t + 0.4);
    script += line;
  }
  return script;
}

double HighestFeet(const std::vector<engine::Json>& lines) {
  double highest = -1e9;
  for (const auto& l : lines) highest = std::max(highest, l["pos"][1].AsDouble() - content::kPlayerSize.y / 2);
  return highest;
}

}  // namespace

TEST(AssistBinary, HalfGameSpeedTakesTwiceTheFramesAndKeepsTheMovesInGameTime) {
  // Level 1: a standing full jump, then a run to the right. At 50 % the script's times and the
  // run's length (frames) are doubled; what the player does, measured in game time, is the same.
  const std::vector<std::pair<double, std::string>> events = {{0.5, "press <Keyboard>/space"},
                                                              {1.1, "release <Keyboard>/space"},
                                                              {1.6, "press <Keyboard>/rightArrow"},
                                                              {2.8, "release <Keyboard>/rightArrow"}};
  struct Measured {
    double endTime, apex, runSpeed;
  };
  auto measure = [&](int percent) -> Measured {
    testing_support::TestFolder folder;
    StoreAssists(folder, "\"AssistGameSpeed\":" + std::to_string(percent));
    const double stretch = 100.0 / percent;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "--max-seconds %.2f", 3.2 * stretch);
    BinaryRun run = RunGame(folder, 1, Stretched(events, stretch), seconds);
    EXPECT_EQ(run.exitCode, 0);
    auto lines = TraceLines(run.trace);
    if (lines.size() < 60) return {0, 0, 0};
    const double ground = lines.front()["pos"][1].AsDouble() - content::kPlayerSize.y / 2;
    // The run speed over 0.4 s of game time, from 0.2 s after the player starts to move.
    size_t start = 0;
    while (start + 1 < lines.size() &&
           lines[start]["pos"][0].AsDouble() - lines.front()["pos"][0].AsDouble() < 1e-3)
      ++start;
    const size_t a = start + 10, b = start + 30;
    if (b >= lines.size()) return {0, 0, 0};
    return {lines.back()["t"].AsDouble(), HighestFeet(lines) - ground,
            (lines[b]["pos"][0].AsDouble() - lines[a]["pos"][0].AsDouble()) /
                (lines[b]["t"].AsDouble() - lines[a]["t"].AsDouble())};
  };
  const Measured full = measure(100), half = measure(50);
  ASSERT_GT(full.apex, 2.0);
  ASSERT_GT(full.runSpeed, 5.0);
  // Twice the frames (6.4 s of them against 3.2 s) reach the same game time: the loading screen
  // before the level plays at full speed, so the slow run ends a fraction of a step later.
  EXPECT_NEAR(half.endTime, full.endTime, 0.05);
  EXPECT_NEAR(half.apex / full.apex, 1.0, 0.01) << half.apex << " against " << full.apex;
  EXPECT_NEAR(half.runSpeed / full.runSpeed, 1.0, 0.01) << half.runSpeed << " against " << full.runSpeed;
}

TEST(AssistBinary, WithHeldActionsToggledATappedJumpRisesAsHighAsAHeldOne) {
  // Level 1, a standing jump: the key held for 0.6 s, or tapped for one twentieth of that.
  auto apex = [](bool toggle, double release) {
    testing_support::TestFolder folder;
    if (toggle) StoreAssists(folder, "\"ToggleHeldActions\":1");
    BinaryRun run = RunGame(folder, 1,
                            Stretched({{0.5, "press <Keyboard>/space"}, {release, "release <Keyboard>/space"}}, 1.0),
                            "--max-seconds 2");
    EXPECT_EQ(run.exitCode, 0);
    auto lines = TraceLines(run.trace);
    if (lines.empty()) return 0.0;
    return HighestFeet(lines) - (lines.front()["pos"][1].AsDouble() - content::kPlayerSize.y / 2);
  };
  const double held = apex(false, 1.1), tapped = apex(false, 0.53);
  ASSERT_GT(held, 2.0);
  EXPECT_LT(tapped, held * 0.8) << "letting go cuts a held jump short";
  EXPECT_NEAR(apex(true, 0.53), held, 1e-3) << "toggled, the tap is the whole jump";
  EXPECT_NEAR(apex(true, 1.1), held, 1e-3);
}

TEST(AssistBinary, ThePauseStopsTheSlowedGameAndResumesAtTheChosenSpeed) {
  // Paused from 1 s to 3 s of a 5 s run: game time runs for the 3 s outside the pause, at the
  // chosen speed (less the short loading screen, which always plays at full speed).
  for (int percent : {100, 50}) {
    testing_support::TestFolder folder;
    StoreAssists(folder, "\"AssistGameSpeed\":" + std::to_string(percent));
    BinaryRun run = RunGame(folder, 1,
                            "1.00 press <Keyboard>/escape\n1.10 release <Keyboard>/escape\n"
                            "3.00 press <Keyboard>/escape\n3.10 release <Keyboard>/escape\n",
                            "--max-seconds 5");
    ASSERT_EQ(run.exitCode, 0);
    auto lines = TraceLines(run.trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines.back()["t"].AsDouble(), 3.0 * percent / 100.0, 0.05) << percent << " %";
  }
  // Chosen over the pause: Escape at 3 s, then Options, Assist, five presses on the game speed
  // (90 % down to 50 %), Back, Close and Resume at 6.2 s. The level then plays at half speed and
  // the choice is stored.
  testing_support::TestFolder folder;
  std::string script = "3.00 press <Keyboard>/escape\n3.10 release <Keyboard>/escape\n"
                       "3.50 click 320 228\n"  // Options
                       "4.00 click 210 280\n";  // Assist
  for (int i = 0; i < 5; ++i) script += std::to_string(4.3 + 0.2 * i) + " click 320 106\n";  // Game speed
  script += "5.50 click 320 304\n"  // Back
            "5.80 click 320 280\n"  // Close
            "6.20 click 320 160\n";  // Resume
  BinaryRun run = RunGame(folder, 1, script, "--max-seconds 8.2");
  ASSERT_EQ(run.exitCode, 0);
  auto lines = TraceLines(run.trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines.back()["t"].AsDouble(), 3.0 + 2.0 * 0.5, 0.05);
  EXPECT_NE(ReadFile((folder / "data") + "/preferences.json").find("\"AssistGameSpeed\": 50"), std::string::npos);
}

TEST(AssistBinary, SlowerEnemiesMoveAtTheChosenShareOfTheirSpeed) {
  // Level 5: a few steps right with a jump, then a wait, over and over, never attacking. The
  // walkers that chase the player move at half their speed at 50 %, and the player who dies
  // among them at full speed is still alive after the same 20 s.
  const std::string script = Lingering(20.0);
  double fastest[2] = {0, 0};
  std::string result[2];
  for (int slow : {0, 1}) {
    testing_support::TestFolder folder;
    SaveCompletedLevels(folder, {1, 2, 3, 4});
    StoreAssists(folder, slow ? "\"AssistEnemySpeed\":50" : "\"AssistEnemySpeed\":100");
    BinaryRun run = RunGame(folder, 5, script, "--seed 1 --max-seconds 20");
    ASSERT_EQ(run.exitCode, 0);
    result[slow] = engine::Json::Parse(run.out)["result"].AsString();
    auto lines = TraceLines(run.trace);
    for (size_t i = 1; i < lines.size(); ++i) {
      const auto &before = lines[i - 1]["enemies"], &after = lines[i]["enemies"];
      const double dt = lines[i]["t"].AsDouble() - lines[i - 1]["t"].AsDouble();
      for (size_t k = 0; k < before.size() && k < after.size(); ++k)
        fastest[slow] = std::max(fastest[slow], std::abs(after[k]["pos"][0].AsDouble() - before[k]["pos"][0].AsDouble()) / dt);
    }
  }
  EXPECT_EQ(result[0], "lost");
  EXPECT_EQ(result[1], "timeout");
  ASSERT_GT(fastest[0], 1.0);
  EXPECT_NEAR(fastest[1] / fastest[0], 0.5, 0.01) << fastest[1] << " against " << fastest[0];
}

TEST(AssistBinary, InvincibilityCarriesAPlayerWhoNeverAttacksThroughLevel6) {
  // Level 6 (spikes, fire and walkers, no boss): a few steps right with a jump, then a wait,
  // over and over, and never an attack. Lingering among the enemies and hazards kills the
  // player; with invincibility the same script reaches the cage with its health untouched.
  const std::string script = Lingering(44.0);
  for (bool invincible : {false, true}) {
    testing_support::TestFolder folder;
    SaveCompletedLevels(folder, {1, 2, 3, 4, 5});
    StoreAssists(folder, invincible ? "\"AssistInvincible\":1" : "\"AssistInvincible\":0");
    BinaryRun run = RunGame(folder, 6, script, "--seed 1 --max-seconds 45");
    ASSERT_EQ(run.exitCode, 0);
    engine::Json out = engine::Json::Parse(run.out);
    EXPECT_EQ(out["result"].AsString(), invincible ? "won" : "lost") << run.out;
    EXPECT_EQ(out["kills"].AsInteger(), 0);
    if (invincible) {
      auto lines = TraceLines(run.trace);
      ASSERT_FALSE(lines.empty());
      for (const auto& l : lines) ASSERT_EQ(l["health"].AsDouble(), lines.front()["health"].AsDouble());
    }
  }
}

TEST(AssistBinary, UnlimitedAirJumpsRiseToTheTopEdgeOfTheLevel) {
  // Level 1, standing at the start: a jump every 0.3 s. Without the assist the player gets no
  // higher than a jump and its one air jump; with unlimited air jumps every press rises again
  // until the level's top edge stops the climb.
  tools::Image map;
  std::string error;
  ASSERT_TRUE(tools::LoadPng(std::string(QM_SOURCE_ASSETS) + "/Levels/level_1.png", map, error)) << error;
  const double top = map.height - 0.5;
  std::string script;
  for (int i = 0; i < 40; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f press <Keyboard>/space\n%.2f release <Keyboard>/space\n", 0.5 + 0.3 * i,
                  0.65 + 0.3 * i);
    script += line;
  }
  double rise[2] = {0, 0};
  for (int unlimited : {0, 1}) {
    testing_support::TestFolder folder;
    StoreAssists(folder, unlimited ? "\"AssistAirJumps\":3" : "\"AssistAirJumps\":0");
    BinaryRun run = RunGame(folder, 1, script, "--max-seconds 14");
    ASSERT_EQ(run.exitCode, 0);
    auto lines = TraceLines(run.trace);
    ASSERT_FALSE(lines.empty());
    const double ground = lines.front()["pos"][1].AsDouble() - content::kPlayerSize.y / 2;
    rise[unlimited] = HighestFeet(lines) - ground;
    if (unlimited) {
      EXPECT_NEAR(HighestFeet(lines) + content::kPlayerSize.y, top, 1e-3) << "held at the top edge";
    }
  }
  // The feel table's highest jump with the air jump is 6 units at most.
  EXPECT_LT(rise[0], 6.0);
  EXPECT_GT(rise[1], 3 * 6.0);
}

TEST(AssistBinary, ReduceMotionTakesTheShakeOutOfTheViewAndNothingElse) {
  // Level 5, lingering among the walkers: each blow on the player shakes the camera. With
  // reduce motion the run plays the same, step for step, and its view differs from the shaken
  // one only in the moments after a blow, by the shake.
  const std::string script = Lingering(12.0);
  std::vector<engine::Json> runs[2];
  for (int reduced : {0, 1}) {
    testing_support::TestFolder folder;
    SaveCompletedLevels(folder, {1, 2, 3, 4});
    StoreAssists(folder, reduced ? "\"ReduceMotion\":1" : "\"ReduceMotion\":0");
    BinaryRun run = RunGame(folder, 5, script, "--seed 1 --max-seconds 12");
    ASSERT_EQ(run.exitCode, 0);
    runs[reduced] = TraceLines(run.trace);
  }
  const auto &shaken = runs[0], &still = runs[1];
  ASSERT_EQ(shaken.size(), still.size());
  double lastBlow = -1e9;
  int differing = 0, blows = 0;
  for (size_t i = 0; i < shaken.size(); ++i) {
    ASSERT_EQ(shaken[i]["pos"].Dump(), still[i]["pos"].Dump()) << "step " << i;
    const double t = shaken[i]["t"].AsDouble();
    if (i > 0 && shaken[i]["health"].AsDouble() < shaken[i - 1]["health"].AsDouble()) lastBlow = t, ++blows;
    if (shaken[i]["view"].Dump() != still[i]["view"].Dump()) {
      ++differing;
      EXPECT_LT(t - lastBlow, 0.5) << "a view apart from a shake at " << t;
    }
  }
  EXPECT_GT(blows, 0);
  EXPECT_GT(differing, 0) << "without the option a blow shakes the view";
}
