// A run recorded with --record plays back with --input to the same trace and outcome.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameBinary.h"
#include "engine/platform/TestFolder.h"

namespace {

using testing_support::ReadAll;

// Runs the game binary headless on level 1 with the arguments and a fresh save of its own;
// returns the outcome line, or nothing when the run failed.
std::string RunLevelOne(const std::string& folder, const std::string& name, const std::string& args) {
  // Output, errors and save folder all take their names from the run's name, so two runs can share
  // one folder without overwriting each other's files.
  std::string out = folder + "/" + name + ".out";
  // The inner quotes keep paths with spaces whole in the shell; args is pasted in unquoted, so
  // callers must quote their own paths.
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_BINARY +
                    "\" --headless --level 1 --max-seconds 9 --data-dir \"" + folder + "/" + name + "-data\" " + args +
                    " >\"" + out + "\"";
  // A nonzero exit and a run that printed nothing both come back as an empty string, so callers
  // test for empty.
  if (testing_support::RunKeepingErrors(cmd, folder + "/" + name + ".err") != 0) return {};
  return ReadAll(out);
}

TEST(RecordedRun, PlaysBackToTheSameTraceAndOutcome) {
  testing_support::TestFolder folder;
  const std::string dir = folder.Path();
  // Keys, a stick pushed part way and a tap within one frame.
  std::ofstream(dir + "/played.txt") << "0.10 press <Keyboard>/rightArrow\n"
                                        "0.62 press <Keyboard>/space\n"
                                        "0.92 release <Keyboard>/space\n"
                                        "1.00 release <Keyboard>/rightArrow\n"
                                        "1.05 set <Gamepad>/leftStick/x 0.61\n"
                                        "1.20 press <Keyboard>/space\n"
                                        "1.20 release <Keyboard>/space\n"
                                        "1.21 press <Keyboard>/space\n"
                                        "1.50 release <Keyboard>/space\n"
                                        "1.90 set <Gamepad>/leftStick/x 0\n"
                                        "2.00 press <Keyboard>/rightArrow\n"
                                        "2.00 press <Keyboard>/space\n"
                                        "2.11 release <Keyboard>/space\n"
                                        "2.75 press <Keyboard>/space\n"
                                        "3.05 release <Keyboard>/space\n";
  // One run both plays the script and records it, so its trace is the reference for the replay.
  std::string first = RunLevelOne(dir, "first",
                                  "--input \"" + dir + "/played.txt\" --record \"" + dir + "/recorded.txt\" --trace \"" +
                                      dir + "/first.jsonl\"");
  // Two failed runs would both return an empty string and compare equal below.
  ASSERT_FALSE(first.empty());
  std::string recorded = ReadAll(dir + "/recorded.txt");
  // The leading space and the line end pin the whole value: 0.61 must be written back exactly, at
  // whatever time stamp.
  EXPECT_NE(recorded.find(" set <Gamepad>/leftStick/x 0.61\n"), std::string::npos) << recorded;

  // The replay reads the recording, not played.txt, and starts from its own save, so nothing the
  // first run stored can affect it.
  std::string again = RunLevelOne(dir, "again", "--input \"" + dir + "/recorded.txt\" --trace \"" + dir + "/again.jsonl\"");
  EXPECT_EQ(again, first);
  std::string trace = ReadAll(dir + "/first.jsonl");
  // Two empty traces would also match, so the first must hold real content.
  ASSERT_GT(trace.size(), 1000u);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both traces in full.
  EXPECT_TRUE(ReadAll(dir + "/again.jsonl") == trace);
}

TEST(RecordedRun, AnUnwritableRecordingStopsTheRunAtOnce) {
  testing_support::TestFolder folder;
  // The test folder is new and nothing creates "no/such/folder" in it, so the recording has no
  // directory to go in.
  std::string out = RunLevelOne(folder.Path(), "run", "--record \"" + folder.Path() + "/no/such/folder/run.txt\"");
  EXPECT_TRUE(out.empty());
}

}  // namespace
