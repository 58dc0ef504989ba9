// Headless sandbox runs of the game binary: input scripts drive the player, the outcome line
// says where it went, and the per-step trace is the same byte for byte for the same script,
// seed and build.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameBinary.h"
#include "app/Trace.h"
#include "engine/platform/Json.h"
#include "engine/platform/TestFolder.h"
#include "game/player/PlayerFixture.h"

namespace {

using testing_support::ReadAll;

struct GameRun {
  int exitCode = -1;
  std::string out;
};

// Runs the game binary headless on the sandbox with the arguments; stdout is kept.
GameRun RunSandbox(const std::string& args, const std::string& folder) {
  std::string outFile = folder + "/stdout.txt";
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY +
                    "\" --headless --sandbox " + args + " >\"" + outFile + "\"";
  GameRun r;
  r.exitCode = testing_support::RunKeepingErrors(cmd, folder + "/stderr.txt");
  r.out = ReadAll(outFile);
  return r;
}

TEST(SandboxRunTest, TheDemoWalksThroughAndTheTraceRepeatsByteForByte) {
  testing_support::TestFolder folder;
  std::string a = folder.Path() + "/a.jsonl", b = folder.Path() + "/b.jsonl";
  GameRun first = RunSandbox("--seed 7 --trace \"" + a + "\"", folder.Path());
  GameRun second = RunSandbox("--seed 7 --trace \"" + b + "\"", folder.Path());
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.out, second.out);
  std::string traceA = ReadAll(a);
  ASSERT_FALSE(traceA.empty());
  EXPECT_TRUE(traceA == ReadAll(b));

  // The walk-through: every coin, one soft respawn, the dash, the ladder, ending on the loft.
  auto outcome = engine::Json::Parse(first.out);
  EXPECT_EQ(outcome["coins"].AsInteger(), 4);
  EXPECT_EQ(outcome["softRespawns"].AsInteger(), 1);
  std::vector<std::string> touched;
  for (const engine::Json& t : outcome["touched"].Items()) touched.push_back(t.AsString());
  for (const char* t : {"Slope 45", "One-Way Platform", "Checkpoint Area", "Soft-Respawn Zone", "Ladder", "Loft",
                        "(dashed)", "(on a ladder)"})
    EXPECT_NE(std::find(touched.begin(), touched.end(), t), touched.end()) << t;
  EXPECT_GT(outcome["position"][0].AsDouble(), 78.0);
  EXPECT_GT(outcome["position"][1].AsDouble(), 4.4);

  // One line per physics step, each a JSON object with the traced fields.
  std::istringstream lines(traceA);
  std::string line;
  int count = 0;
  double lastT = 0;
  while (std::getline(lines, line)) {
    auto j = engine::Json::Parse(line);
    double t = j["t"].AsDouble();
    EXPECT_NEAR(t - lastT, 0.02, 1e-6);
    lastT = t;
    ++count;
  }
  EXPECT_NEAR(count * 0.02, outcome["time"].AsDouble(), 0.03);
}

TEST(SandboxRunTest, AnInputScriptDrivesThePlayer) {
  testing_support::TestFolder folder;
  std::string script = folder.Path() + "/walk.txt";
  std::ofstream(script) << "# walk left with the gamepad stick, then stop\n"
                           "0.10 set <Gamepad>/leftStick/x -1\n"
                           "0.80 set <Gamepad>/leftStick/x 0\n";
  GameRun run = RunSandbox("--input \"" + script + "\"", folder.Path());
  ASSERT_EQ(run.exitCode, 0);
  auto outcome = engine::Json::Parse(run.out);
  // Seven tenths of a second at full speed to the left of the start.
  double x = outcome["position"][0].AsDouble();
  EXPECT_LT(x, -5.0);
  EXPECT_GT(x, -6.0);
  EXPECT_TRUE(outcome["onGround"].AsBool());

  std::ofstream(script) << "0.10 press <Keyboard>/nosuchkey\n";
  EXPECT_EQ(RunSandbox("--input \"" + script + "\"", folder.Path()).exitCode, 2);
}

struct TraceTest : playertest::GameStateFixture {};

TEST_F(TraceTest, WritesOneLinePerPhysicsStepOnceAttached) {
  engine::Engine e;
  auto& scene = e.CreateScene("Level");
  scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
  auto hud = content::AddPlayerHud(scene);
  content::AddCameraFader(scene);
  auto& player = content::AddPlayer(scene, {1, 0}, hud);
  std::ostringstream out;
  auto& trace = e.Module<app::Trace>();
  e.RunFrame(0.02f);
  trace.Attach(player, out);
  e.RunFrame(0.04f);  // two physics steps of a fall from the air
  EXPECT_EQ(trace.LinesWritten(), 2u);
  std::istringstream lines(out.str());
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first,
            "{\"t\":0.0400,\"pos\":[1.0000,0.4130],\"speed\":[0.0000,0.0000],\"force\":[0.0000,-1.0200],"
            "\"above\":false,\"below\":false,\"left\":false,\"right\":false,\"onGround\":false,"
            "\"groundAngle\":0.0000,\"onLadder\":false,\"dashing\":false,\"health\":50.0000,\"enemies\":[]}");
  trace.Detach();
  e.RunFrame(0.02f);
  EXPECT_EQ(trace.LinesWritten(), 2u);
}

}  // namespace
