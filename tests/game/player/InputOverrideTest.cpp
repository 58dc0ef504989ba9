/*
 * Checks that a player's own bindings are saved in the data folder, change a live map at once,
 * return in a later run and give way to the built-in keys when their file is damaged. Each Keys
 * object is one run of the game with its own engine, and two of them on the same folder stand for
 * two runs. The data path and the file must be in place before the map is made, so the constructor
 * fixes that order. Tests then judge the bindings by whether a press really starts Jump.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestFolder.h"
#include "game/player/InputMaster.h"

namespace {

using engine::LogLevel;
using game::InputMaster;
namespace fs = std::filesystem;

// The id of the player's first key for an action, from the options' list.
std::string KeyId(const std::string& label) {
  // Rows are found by their label in the options, such as "Jump", and the id is what an override
  // is stored under.
  for (const auto& k : InputMaster::RebindableKeys())
    if (k.label == label) return k.bindingId;
  // A non-fatal failure, because gtest's fatal assertions cannot be used in a function that
  // returns a value; the caller goes on with an empty id.
  ADD_FAILURE() << "no rebindable key " << label;
  return "";
}

// The id of the gamepad binding in the same row.
std::string PadId(const std::string& label) {
  for (const auto& k : InputMaster::RebindableKeys())
    if (k.label == label) return k.padBindingId;
  ADD_FAILURE() << "no rebindable key " << label;
  return "";
}

// An engine whose data folder is the test's, with the player's map made after `file` (if
// any) was written there.
struct Keys {
  // Only referenced, so the folder and its files outlast this run and a second Keys can read them.
  testing_support::TestFolder& folder;
  engine::Engine engine;
  // Capturing starts before the map exists, so errors logged while the map is being made are
  // counted too.
  engine::LogCapture log{engine.log};
  engine::InputSystem& input = engine.Module<engine::InputSystem>();
  // Held by pointer because the map can only be made in the constructor's body, after the data
  // path is set and the file written.
  std::unique_ptr<InputMaster> controls;

  explicit Keys(testing_support::TestFolder& f, const std::string* file = nullptr) : folder(f) {
    engine.log.echoToStderr = false;
    engine.Module<engine::Platform>().SetPersistentDataPath(folder.Path());
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the map is made.
    if (file) std::ofstream(FilePath()) << *file;
    controls = std::make_unique<InputMaster>(engine);
    controls->Player().Enable();
    engine.RunFrame(1.0f / 60.0f);
  }
  fs::path FilePath() const { return fs::path(folder.Path()) / engine::InputBindingOverrides::kFileName; }
  // Whether pressing the key starts "Jump".
  bool Jumps(const std::string& key) {
    // The listener captures this local by reference, so it has to be removed before the function
    // returns; the owner passed with it is what the removal goes by.
    bool started = false;
    controls->Player().Jump().started.Add([&](const auto&) { started = true; }, this);
    input.Press(key);
    engine.RunFrame(1.0f / 60.0f);
    input.Release(key);
    // A second frame delivers the release, so the next call starts with the key up and its press
    // counts as new.
    engine.RunFrame(1.0f / 60.0f);
    controls->Player().Jump().started.RemoveOwner(this);
    return started;
  }
};

TEST(InputOverride, ThePlayersKeysAreSavedAndTakeEffectAtOnce) {
  testing_support::TestFolder folder;
  {
    // The inner scope ends the first run, engine and all, before the second one opens the same
    // folder.
    Keys keys(folder);
    EXPECT_TRUE(keys.Jumps("<Keyboard>/space"));
    auto& overrides = engine::InputBindingOverrides::Of(keys.engine);
    // The refused calls come first, and the later presses show they left no trace: the pad's south
    // button still jumps.
    EXPECT_FALSE(overrides.Set(KeyId("Jump"), "<Gamepad>/buttonSouth")) << "a key binding takes only keys";
    EXPECT_FALSE(overrides.Set(PadId("Jump"), "<Keyboard>/k")) << "a pad binding only pad controls";
    EXPECT_FALSE(overrides.Set(PadId("Jump"), "<Gamepad>/leftStick")) << "nor a whole stick";
    ASSERT_TRUE(overrides.Set(KeyId("Jump"), "<Keyboard>/k"));
    EXPECT_TRUE(keys.Jumps("<Keyboard>/k")) << "the live map follows";
    // An override replaces the built-in path instead of adding to it.
    EXPECT_FALSE(keys.Jumps("<Keyboard>/space"));
    EXPECT_TRUE(keys.Jumps("<Gamepad>/buttonSouth")) << "the pad keeps its own";
    ASSERT_TRUE(overrides.Set(PadId("Jump"), "<Gamepad>/rightShoulder"));
    EXPECT_TRUE(keys.Jumps("<Gamepad>/rightShoulder"));
    EXPECT_FALSE(keys.Jumps("<Gamepad>/buttonSouth"));
    // Maps a built-in path to the one now in force: the south button gives the right shoulder,
    // while a path without an override, like the north button, comes back unchanged.
    EXPECT_EQ(overrides.Current("<Gamepad>/buttonSouth"), "<Gamepad>/rightShoulder")
        << "what the on-screen jump now presses";
    EXPECT_EQ(overrides.Current("<Gamepad>/buttonNorth"), "<Gamepad>/buttonNorth");
  }
  {
    Keys next(folder);  // a later run reads them back
    EXPECT_TRUE(next.Jumps("<Keyboard>/k"));
    EXPECT_TRUE(next.Jumps("<Gamepad>/rightShoulder"));
    EXPECT_EQ(next.log.CountLevel(LogLevel::Error), 0);
    // Clearing works on the live map as well, without making a new one.
    engine::InputBindingOverrides::Of(next.engine).Clear();
    EXPECT_TRUE(next.Jumps("<Keyboard>/space"));
    EXPECT_FALSE(next.Jumps("<Keyboard>/k"));
  }
}

TEST(InputOverride, ADamagedFileFallsBackToTheBuiltInKeysWithOneErrorLine) {
  const std::string jump = KeyId("Jump");
  // Each text fails at a different stage: parsing, structure, the kind of control, the id, or
  // size. The last is valid JSON padded with spaces to 16 bytes over the cap, so only its size can
  // rule it out.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"bindings\": ["},
      {"no list", "{\"keys\": {}}"},
      {"a binding without its path", "{\"bindings\": [{\"id\": \"" + jump + "\"}]}"},
      {"a gamepad control for a key", "{\"bindings\": [{\"id\": \"" + jump + "\", \"path\": \"<Gamepad>/start\"}]}"},
      {"a path that is no control", "{\"bindings\": [{\"id\": \"" + jump + "\", \"path\": \"<Mouse>/leftButton\"}]}"},
      {"an unknown key", "{\"bindings\": [{\"id\": \"" + jump + "\", \"path\": \"<Keyboard>/spcae\"}]}"},
      // The first binding applies before the second fails: none of it may stay.
      {"an id the map lacks", "{\"bindings\": [{\"id\": \"" + jump +
                                  "\", \"path\": \"<Keyboard>/k\"}, {\"id\": \"nope\", \"path\": \"<Keyboard>/j\"}]}"},
      // Nesting deep enough to take a recursive reader down the stack.
      {"a whole file of nested lists", std::string(20000, '[') + std::string(20000, ']')},
      {"nested lists as its bindings", "{\"bindings\": " + std::string(20000, '[') + std::string(20000, ']') + "}"},
      {"larger than its cap", "{\"bindings\": []}" + std::string(engine::InputBindingOverrides::kMaxFileBytes, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the count of files set aside below starts from zero.
    testing_support::TestFolder folder;
    Keys keys(folder, &c.text);
    EXPECT_EQ(keys.log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(keys.log.ContainsPart(LogLevel::Error, "are damaged"));
    EXPECT_TRUE(keys.Jumps("<Keyboard>/space"));
    // Matters most for the unknown id case, whose first entry moves Jump to K before the second
    // entry fails.
    EXPECT_FALSE(keys.Jumps("<Keyboard>/k"));
    // The file is kept aside, not read again nor written over.
    EXPECT_FALSE(fs::exists(keys.FilePath()));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(folder.Path())))
      if (entry.path().filename().string().find("damaged") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
    // A second map on the same engine must not report the damage again.
    InputMaster another(keys.engine);
    EXPECT_EQ(keys.log.CountLevel(LogLevel::Error), 1) << "one line for the run";
  }
}

TEST(InputOverride, TheOptionsListEveryActionsFirstKey) {
  auto keys = InputMaster::RebindableKeys();
  std::vector<std::string> labels;
  for (const auto& k : keys) {
    // Joins label, key and pad control into one string, so a single comparison covers the row's
    // contents and the order of the list.
    labels.push_back(k.label + " " + k.builtInPath + " " + k.padBuiltInPath);
    // An override refers to its binding by id, so a row without one could not be rebound.
    EXPECT_FALSE(k.bindingId.empty());
    EXPECT_FALSE(k.padBindingId.empty());
  }
  // Movement takes four rows, one per direction, and lists the arrows and the dpad because those
  // composites precede WASD and the stick in the map. The other ten actions have one row each.
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "Move Up <Keyboard>/upArrow <Gamepad>/dpad/up",
                        "Move Down <Keyboard>/downArrow <Gamepad>/dpad/down",
                        "Move Left <Keyboard>/leftArrow <Gamepad>/dpad/left",
                        "Move Right <Keyboard>/rightArrow <Gamepad>/dpad/right",
                        "Jump <Keyboard>/space <Gamepad>/buttonSouth",
                        "Dash <Keyboard>/5 <Gamepad>/buttonEast",
                        "Interact <Keyboard>/e <Gamepad>/buttonNorth",
                        "Attack 1 <Keyboard>/1 <Gamepad>/buttonWest",
                        "Attack 2 <Keyboard>/2 <Gamepad>/leftShoulder",
                        "Attack 3 <Keyboard>/3 <Gamepad>/rightShoulder",
                        "Attack 4 <Keyboard>/4 <Gamepad>/rightTrigger",
                        "Drop down <Keyboard>/ctrl <Gamepad>/leftStick/down",
                        "Throw <Keyboard>/q <Gamepad>/leftTrigger",
                        "Pause <Keyboard>/escape <Gamepad>/start"}));
}

}  // namespace
