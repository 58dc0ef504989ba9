#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameBinary.h"
#include "app/LevelRun.h"
#include "app/HeadlessLevel.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/platform/Json.h"
#include "engine/platform/TestFolder.h"
#include "engine/platform/Unprivileged.h"
#include "engine/ui/UIText.h"
#include "game/data/DatabaseFile.h"
#include "game/data/GameManager.h"
#include "game/flow/LevelRunState.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game binary headless with the given arguments; returns the outcome line.
std::string RunHeadless(const testing_support::TestFolder& folder, const std::string& args, int* exitCode = nullptr) {
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY + "\" --headless " +
                    args + " >\"" + (folder / "stdout.txt") + "\"";
  const int code = testing_support::RunKeepingErrors(cmd, folder / "stderr.txt");
  if (exitCode) *exitCode = code;
  return ReadFile(folder / "stdout.txt");
}

}  // namespace

TEST(SessionBinary, TheDemoWinsLevelOneFromAFreshSave) {
  testing_support::TestFolder folder;
  int code = -1;
  std::string out = RunHeadless(folder, "--demo --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  engine::Json j = engine::Json::Parse(out);
  EXPECT_EQ(j["result"].AsString(), "won") << out;
  EXPECT_EQ(j["level"].AsInteger(), 1);
  // The three coins of the trail the demo runs along, and the finish bonus of 10. Blows after
  // the win do not count: the player keeps the health it finished with.
  EXPECT_EQ(j["coins"].AsInteger(), 13);
  EXPECT_DOUBLE_EQ(j["health"].AsDouble(), 70.0) << out;
}

TEST(SessionBinary, AScriptedRunThatStartsInTheMenuReportsTheSave) {
  testing_support::TestFolder folder;
  std::ofstream(folder / "menu.txt") << "0.50 press <Keyboard>/downArrow\n0.60 release <Keyboard>/downArrow\n";
  int code = -1;
  std::string out = RunHeadless(folder, "--input \"" + (folder / "menu.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  // Nothing played: the menu is on screen and the save is a fresh player's (100 gold).
  engine::Json j = engine::Json::Parse(out);
  EXPECT_EQ(j["scene"].AsString(), "MainMenu") << out;
  EXPECT_EQ(j["gold"].AsInteger(), 100);
  EXPECT_EQ(j["score"].AsInteger(), 0);
  EXPECT_EQ(j["best"].AsInteger(), 0);
  EXPECT_EQ(j["result"].AsString(), "none");
  // It ends two seconds after the script's last event.
  EXPECT_NEAR(j["time"].AsDouble(), 2.6, 0.05);
}

TEST(Session, IsSteppedOneFrameAtATimeByItsCaller) {
  // Another main loop (a browser's) drives the run frame by frame: the level is entered through
  // the loading screen and stepped without the session ever looping on its own.
  testing_support::TestFolder folder;
  app::Session session(testing_support::HeadlessLevel(folder, 1, 3.0f));
  ASSERT_TRUE(session.Start());
  int frames = 0;
  while (session.Frame()) ++frames;
  EXPECT_EQ(frames + 1, 180) << "3 s of 1/60 s frames, the last one ending the run";
  EXPECT_NE(session.engine().Find("Player"), nullptr);
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_FALSE(game::LevelRunState::Of(session.engine()).won);
}

TEST(SessionBinary, ALevelThatCannotOpenOrAnOutputThatCannotBeWrittenFailsTheRun) {
  testing_support::TestFolder folder;
  const std::string data = " --data-dir \"" + (folder / "data") + "\"";
  struct Case {
    std::string args;
    int exitCode;
    std::string result;
  };
  for (const Case& c : {
           // A full disk: the outcome is still printed, but the exit code says the file is bad.
           Case{"--level 1 --max-seconds 0.5 --trace /dev/full", 3, "timeout"},
           Case{"--level 1 --max-seconds 0.5 --screenshot /dev/full", 3, "timeout"},
       }) {
    int code = -1;
    std::string out = RunHeadless(folder, c.args + data, &code);
    EXPECT_EQ(code, c.exitCode) << c.args;
    EXPECT_EQ(engine::Json::Parse(out)["result"].AsString(), c.result) << c.args;
    if (c.result == "failed") {
      EXPECT_LT(engine::Json::Parse(out)["time"].AsDouble(), 1.0) << "no idling to the limit";
    }
  }
}

// A win that cannot be kept (a folder the game may not write, a database another program holds
// locked) still plays, the panel says "Not saved", and the outcome and the exit status say it.
TEST(SessionBinary, AWinThatCouldNotBeSavedSaysSoInTheOutcomeAndTheExitStatus) {
  testing_support::TestFolder folder;
  const std::string data = folder / "data";
  const std::string demo = "--demo --data-dir \"" + data + "\"";
  int code = -1;
  std::string out = RunHeadless(folder, demo, &code);  // a first start writes the save
  ASSERT_EQ(code, 0) << out;
  EXPECT_TRUE(engine::Json::Parse(out)["saved"].AsBool()) << out;
  EXPECT_EQ(engine::Json::Parse(out)["result"].AsString(), "won");

  // Another program holds the write lock for the whole run.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(std::string(data + "/SqlQuillmark.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  out = RunHeadless(folder, demo, &code);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(code, app::kExitNotSaved) << out;
  EXPECT_FALSE(engine::Json::Parse(out)["saved"].AsBool()) << out;

  // A data folder and save the player may not write. Root writes through permission bits, so
  // the run is made by an ordinary user ("nobody" when the tests run as root), given the folder.
  std::optional<std::string> report = testing_support::RunUnprivileged(folder.Path(), [&]() -> std::optional<std::string> {
    namespace fs = std::filesystem;
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(data + "/SqlQuillmark.db", fs::perms::owner_read);
    std::optional<std::string> r;
    if (std::FILE* probe = std::fopen((data + "/probe").c_str(), "w")) {
      std::fclose(probe);  // still writable: the case cannot be made here
    } else {
      int runCode = -1;
      std::string runOut = RunHeadless(folder, demo, &runCode);
      testing_support::ChildChecks checks;
      checks.Check(runCode == app::kExitNotSaved, "exit status " + std::to_string(runCode) + ", not 4: " + runOut);
      engine::Json j = engine::Json::Parse(runOut);
      checks.Check(j["result"].AsString() == "won", "not won: " + runOut);
      checks.Check(!j["saved"].AsBool(), "saved: " + runOut);
      r = checks.failures;
    }
    fs::permissions(data, fs::perms::owner_all);
    fs::permissions(data + "/SqlQuillmark.db", fs::perms::owner_read | fs::perms::owner_write);
    return r;
  });
  if (!report) GTEST_SKIP() << "a folder cannot be made unwritable to the game on this machine";
  EXPECT_EQ(*report, "");
}

TEST(SessionBinary, ADataFolderThatCannotBeUsedStopsTheRunWithItsReason) {
  testing_support::TestFolder folder;
  std::string longName(300, 'a');
  for (const std::string& dir : {folder / longName, std::string("/dev/null/quillmark")}) {
    int code = -1;
    std::string out = RunHeadless(folder, "--level 1 --max-seconds 0.5 --data-dir \"" + dir + "\"", &code);
    EXPECT_EQ(code, 2) << dir;
    EXPECT_EQ(out, "") << "no run, no outcome";
  }
}

namespace {

// The level 1 demo's keys, moved to start `offset` seconds later.
std::string ShiftedDemo(double offset) {
  std::istringstream in(app::DemoScript());
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    char time[32];
    std::snprintf(time, sizeof time, "%.4f", std::stod(line.substr(0, space)) + offset);
    out << time << line.substr(space) << "\n";
  }
  return out.str();
}

std::string TextOf(engine::Engine& e, const char* name) {
  engine::GameObject* o = e.Find(name);
  auto* t = o ? o->GetBehaviour<engine::UIText>() : nullptr;
  return t ? t->text : "(no " + std::string(name) + ")";
}

}  // namespace

TEST(Session, AFirstStartGoesFromTheMenuThroughLevelOneToTheShopAndLevelTwo) {
  // A new player: Play, level 1, the demo's run to the cage, the results, Menu, one Energy
  // upgrade, Play again and level 2, by the pointer as a player would click. The level's keys
  // start when level 1 has come up (1.48 s in): the demo's first key, 0.53 s into its own run
  // (the first frame its level stands ready), falls at 1.53 s.
  testing_support::TestFolder folder;
  std::string script = "0.50 click 100 120\n"  // Play
                       "1.50 click 96 132\n"   // level 1
                       + ShiftedDemo(1.0) +
                       "11.00 release <Keyboard>/rightArrow\n"
                       "17.20 click 320 246\n"  // Close, on the advertisement after its countdown
                       "18.00 click 394 280\n"  // Menu, on the results panel
                       "19.00 click 358 137\n"  // Energy's upgrade
                       "20.00 click 100 120\n"  // Play
                       "21.00 click 208 132\n";  // level 2, the next one now
  app::Options options;
  options.headless = true;
  options.dataDir = folder / "data";
  options.inputFile = folder / "first-start.txt";
  std::ofstream(options.inputFile) << script;
  options.maxSeconds = 24.0f;
  app::Session session(options);
  ASSERT_TRUE(session.Start());
  engine::Engine& e = session.engine();

  auto runUntil = [&](double t) {
    while (e.time.unscaledTime < t)
      if (!session.Frame()) return false;
    return true;
  };
  // The first column of the first row of a query on the saved progress.
  auto stored = [&](const char* sql) {
    std::string out = "(no row)";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(((folder / "data") + "/SqlQuillmark.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* v = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(v);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  };

  ASSERT_TRUE(runUntil(15.5));
  EXPECT_TRUE(game::LevelRunState::Of(e).won);
  ASSERT_NE(e.Find("Game Over Panel"), nullptr) << "the results are shown";
  ASSERT_NE(e.Find("Advertisement"), nullptr) << "under the interstitial asked for at the end";
  ASSERT_TRUE(runUntil(17.5));
  EXPECT_EQ(e.Find("Advertisement"), nullptr) << "closed";
  EXPECT_EQ(stored("SELECT Gold FROM UserInfo"), "113") << "the coins and the finish bonus banked";
  EXPECT_EQ(stored("SELECT group_concat(Level) FROM GameLevel"), "1");

  ASSERT_TRUE(runUntil(19.5));
  ASSERT_EQ(e.ActiveScene()->Name(), "MainMenu");
  EXPECT_EQ(TextOf(e, "Coin Text"), "63");
  EXPECT_EQ(TextOf(e, "Score Text"), "500");
  EXPECT_EQ(stored("SELECT Gold || ' ' || TotalScore FROM UserInfo"), "63 500") << "what the menu shows";
  EXPECT_EQ(stored("SELECT PowerLevel FROM CharacterPowerLevel WHERE PowerType = 1"), "2");

  ASSERT_TRUE(runUntil(23.5));
  ASSERT_TRUE(game::GameManager::GameLevel.has_value());
  EXPECT_EQ(game::GameManager::GameLevel->Level, 2) << "level 2 opened from its button";
  EXPECT_NE(e.FindScene("Level"), nullptr);
  EXPECT_EQ(session.Finish(), 0);
}

TEST(SessionBinary, AWinOnALevelPastTheUnlockedOnesIsPracticeAndSavesNothing) {
  // A fresh save has only level 1 open; level 3 from the command line is practice. Running
  // right and hopping wins it, and neither the level nor the coins are kept.
  testing_support::TestFolder folder;
  std::ostringstream hop;
  hop << "0.10 press <Keyboard>/rightArrow\n";
  for (int i = 0; i < 30; ++i) {
    double t = 0.5 + 0.9 * i;
    char line[160];
    std::snprintf(line, sizeof line, "%.2f press <Keyboard>/space\n%.2f release <Keyboard>/space\n"
                  "%.2f press <Keyboard>/space\n%.2f release <Keyboard>/space\n", t, t + 0.30, t + 0.35, t + 0.55);
    hop << line;
  }
  std::ofstream(folder / "hop.txt") << hop.str();
  int code = -1;
  std::string out = RunHeadless(folder, "--level 3 --max-seconds 30 --input \"" + (folder / "hop.txt") +
                                            "\" --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  engine::Json j = engine::Json::Parse(out);
  ASSERT_EQ(j["result"].AsString(), "won") << out;
  EXPECT_GT(j["coins"].AsInteger(), 10);
  // The save is a fresh player's still.
  std::ofstream(folder / "nothing.txt") << "";
  std::string menu = RunHeadless(folder, "--input \"" + (folder / "nothing.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
  engine::Json m = engine::Json::Parse(menu);
  EXPECT_EQ(m["best"].AsInteger(), 0) << menu;
  EXPECT_EQ(m["gold"].AsInteger(), 100);
}

TEST(SessionBinary, AVideoWatchedToTheEndInTheMenuGrantsGold) {
  // Watch video, the countdown, Close: gold level 1 grants 5 to 9 gold. Closing is only
  // offered once the countdown is over, so an early click does nothing.
  testing_support::TestFolder folder;
  std::ofstream(folder / "video.txt") << "2.00 click 100 180\n"  // Watch video
                                          "3.50 click 320 246\n"  // Close is not there yet
                                          "6.00 click 320 246\n";  // Close
  int code = -1;
  std::string out =
      RunHeadless(folder, "--input \"" + (folder / "video.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  engine::Json j = engine::Json::Parse(out);
  EXPECT_GE(j["gold"].AsInteger(), 105) << out;
  EXPECT_LE(j["gold"].AsInteger(), 109) << out;
  EXPECT_EQ(j["scene"].AsString(), "MainMenu");
}

TEST(SessionBinary, AFirstStartPlaysByKeysAloneAndByAGamepadAlone) {
  // The same first start as the pointer one, driven by the focus: arrows or the d-pad move it,
  // Enter or the south button press. Level 1 is won, the ad closed, the results left for the
  // menu, Energy bought for 50 gold (500 points) and level 2 opened from the level select.
  for (const char* file : {"first-start-keyboard.txt", "first-start-gamepad.txt"}) {
    testing_support::TestFolder folder;
    int code = -1;
    std::string script = std::string(QM_SOURCE_ASSETS) + "/../tests/app/scripts/" + file;
    std::string out = RunHeadless(
        folder, "--input \"" + script + "\" --max-seconds 26 --data-dir \"" + (folder / "data") + "\"", &code);
    ASSERT_EQ(code, 0) << file << ": " << out;
    engine::Json j = engine::Json::Parse(out);
    EXPECT_EQ(j["best"].AsInteger(), 1) << file << ": " << out;
    EXPECT_EQ(j["gold"].AsInteger(), 63) << file;
    EXPECT_EQ(j["score"].AsInteger(), 500) << file;
    EXPECT_EQ(j["scene"].AsString(), "Level") << file;
    EXPECT_EQ(j["result"].AsString(), "playing") << file;
  }
}

TEST(SessionBinary, AScriptRefusedAtTheStartPrintsItsReasonAndNoOutcome) {
  testing_support::TestFolder folder;
  std::ofstream(folder / "bad.txt") << "1.5 touch 0 80 300\n";
  int code = -1;
  std::string out = RunHeadless(folder, "--level 1 --input \"" + (folder / "bad.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(out, "");
}

namespace {

// The main menu's Options button chosen by the focus, opened, closed with "back", and then the
// submit pressed again: the focus is back on Options, so the panel opens again and nothing is
// bought. `down`, `submit` and `back` are the device's paths.
std::string OptionsEscapeEnter(const std::string& down, const std::string& submit, const std::string& back) {
  std::ostringstream s;
  auto tap = [&](double t, const std::string& path) {
    s << t << " press " << path << "\n" << t + 0.05 << " release " << path << "\n";
  };
  tap(1.5, down);    // the focus shows, on Play
  tap(1.7, down);    // Watch video (a video has loaded by now)
  tap(1.9, down);    // Options
  tap(2.1, submit);  // the options open
  tap(2.5, back);    // and close
  tap(2.9, submit);  // Options again, not an upgrade
  tap(3.3, back);
  tap(3.7, submit);
  tap(4.1, back);
  return s.str();
}

}  // namespace

TEST(SessionBinary, ClosingTheOptionsGivesTheFocusBackToOptionsByKeysAndByGamepad) {
  struct Case {
    const char* device;
    std::string script;
  };
  for (const Case& c : {Case{"keys", OptionsEscapeEnter("<Keyboard>/downArrow", "<Keyboard>/enter", "<Keyboard>/escape")},
                        Case{"gamepad", OptionsEscapeEnter("<Gamepad>/dpad/down", "<Gamepad>/buttonSouth",
                                                           "<Gamepad>/buttonEast")}}) {
    testing_support::TestFolder folder;
    std::ofstream(folder / "menu.txt") << c.script;
    int code = -1;
    std::string out =
        RunHeadless(folder, "--input \"" + (folder / "menu.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
    ASSERT_EQ(code, 0) << c.device << ": " << out;
    engine::Json j = engine::Json::Parse(out);
    EXPECT_EQ(j["gold"].AsInteger(), 100) << c.device << ": " << out;
    EXPECT_EQ(j["score"].AsInteger(), 0) << c.device;
    EXPECT_EQ(j["scene"].AsString(), "MainMenu") << c.device;
  }
}

TEST(SessionBinary, TheRatingPanelIsAnsweredWithAStarClick) {
  // A first start makes the save; then levels 1 to 11 are won, so the menu asks for a rating.
  testing_support::TestFolder folder;
  const std::string data = folder / "data";
  std::ofstream(folder / "nothing.txt") << "";
  RunHeadless(folder, "--input \"" + (folder / "nothing.txt") + "\" --data-dir \"" + data + "\"");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data + "/SqlQuillmark.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  for (int level = 1; level <= 11; ++level) {
    std::string sql = "INSERT INTO GameLevel (GameTypeId, StarCount, Level, LastScore) VALUES (1, 0, " +
                      std::to_string(level) + ", 100)";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(db);

  // Three stars: an answer, stored at once; no store page for a low rating.
  std::ofstream(folder / "rate.txt") << "1.00 click 320 190\n";
  int code = -1;
  std::string out = RunHeadless(folder, "--input \"" + (folder / "rate.txt") + "\" --data-dir \"" + data + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  engine::Json prefs = engine::Json::Parse(ReadFile(data + "/preferences.json"));
  EXPECT_EQ(prefs["IsShowRankPanel"].AsInteger(), 1) << ReadFile(data + "/preferences.json");
  EXPECT_EQ(engine::Json::Parse(out)["scene"].AsString(), "MainMenu");
}

TEST(SessionBinary, QuitEndsTheRunFromTheMainMenu) {
  testing_support::TestFolder folder;
  // The Quit button under Options, at the left of the menu.
  std::ofstream(folder / "quit.txt") << "1.00 click 100 296\n5.00 click 100 296\n";
  int code = -1;
  std::string out =
      RunHeadless(folder, "--input \"" + (folder / "quit.txt") + "\" --data-dir \"" + (folder / "data") + "\"", &code);
  ASSERT_EQ(code, 0) << out;
  engine::Json j = engine::Json::Parse(out);
  EXPECT_NEAR(j["time"].AsDouble(), 1.0, 0.1) << "ended at the click, not after the script: " << out;
  EXPECT_EQ(j["scene"].AsString(), "MainMenu");
}
// Another program holds the save while the menu opens. Under its write lock the save still
// reads: the menu shows the real gold. Under a lock that keeps readers out too, the gold is a
// dash, never a 0 taken for the save. Either way a line on screen says that progress is not
// being saved.
TEST(Session, AMenuOverASaveAnotherProgramHoldsShowsWhatItCanReadAndSaysSo) {
  testing_support::TestFolder folder;
  const std::string data = folder / "data";
  int code = -1;
  RunHeadless(folder, "--demo --data-dir \"" + data + "\"", &code);
  ASSERT_EQ(code, 0);
  const std::string db = data + "/SqlQuillmark.db";
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "UPDATE UserInfo SET Gold = 777, TotalScore = 555", nullptr, nullptr, nullptr), SQLITE_OK);
  std::ofstream(folder / "idle.txt") << "3.00 release <Keyboard>/space\n";
  const struct {
    const char* lock;
    const char* gold;
    const char* score;
  } cases[] = {{"BEGIN IMMEDIATE", "777", "555"}, {"BEGIN EXCLUSIVE", "-", "-"}};
  // The menu's first second in a session of its own: its gold, score and notice lines.
  auto menuTexts = [&](std::string& coin, std::string& scoreText, std::string& notice) {
    app::Options options;
    options.headless = true;
    options.dataDir = data;
    options.inputFile = folder / "idle.txt";
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    engine::Engine& e = session.engine();
    while (e.time.unscaledTime < 1.0 && session.Frame()) {
    }
    coin = TextOf(e, "Coin Text");
    scoreText = TextOf(e, "Score Text");
    notice = TextOf(e, "Save Notice");
  };
  std::string coin, scoreText, notice;
  for (const auto& [lock, gold, score] : cases) {
    SCOPED_TRACE(lock);
    ASSERT_EQ(sqlite3_exec(holder, lock, nullptr, nullptr, nullptr), SQLITE_OK);
    menuTexts(coin, scoreText, notice);
    EXPECT_EQ(coin, gold);
    EXPECT_EQ(scoreText, score);
    EXPECT_EQ(notice, game::DatabaseFile::kHeldNotice);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Free again: the notice is gone.
  sqlite3_close(holder);
  menuTexts(coin, scoreText, notice);
  EXPECT_EQ(coin, "777");
  EXPECT_EQ(notice, "");
}

