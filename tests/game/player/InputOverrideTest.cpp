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
  for (const auto& k : InputMaster::RebindableKeys())
    if (k.label == label) return k.bindingId;
  ADD_FAILURE() << "no rebindable key " << label;
  return "";
}

// An engine whose data folder is the test's, with the player's map made after `file` (if
// any) was written there.
struct Keys {
  testing_support::TestFolder& folder;
  engine::Engine engine;
  engine::LogCapture log{engine.log};
  engine::InputSystem& input = engine.Module<engine::InputSystem>();
  std::unique_ptr<InputMaster> controls;

  explicit Keys(testing_support::TestFolder& f, const std::string* file = nullptr) : folder(f) {
    engine.log.echoToStderr = false;
    engine.Module<engine::Platform>().SetPersistentDataPath(folder.Path());
    if (file) std::ofstream(FilePath()) << *file;
    controls = std::make_unique<InputMaster>(engine);
    controls->Player().Enable();
    engine.RunFrame(1.0f / 60.0f);
  }
  fs::path FilePath() const { return fs::path(folder.Path()) / engine::InputBindingOverrides::kFileName; }
  // Whether pressing the key starts "Jump".
  bool Jumps(const std::string& key) {
    bool started = false;
    controls->Player().Jump().started.Add([&](const auto&) { started = true; }, this);
    input.Press(key);
    engine.RunFrame(1.0f / 60.0f);
    input.Release(key);
    engine.RunFrame(1.0f / 60.0f);
    controls->Player().Jump().started.RemoveOwner(this);
    return started;
  }
};

TEST(InputOverride, ThePlayersKeysAreSavedAndTakeEffectAtOnce) {
  testing_support::TestFolder folder;
  {
    Keys keys(folder);
    EXPECT_TRUE(keys.Jumps("<Keyboard>/space"));
    auto& overrides = engine::InputBindingOverrides::Of(keys.engine);
    EXPECT_FALSE(overrides.Set(KeyId("Jump"), "<Gamepad>/buttonSouth")) << "only keys are rebound";
    ASSERT_TRUE(overrides.Set(KeyId("Jump"), "<Keyboard>/k"));
    EXPECT_TRUE(keys.Jumps("<Keyboard>/k")) << "the live map follows";
    EXPECT_FALSE(keys.Jumps("<Keyboard>/space"));
    EXPECT_TRUE(keys.Jumps("<Gamepad>/buttonSouth")) << "the pad, and so the on-screen jump, keep theirs";
  }
  {
    Keys next(folder);  // a later run reads them back
    EXPECT_TRUE(next.Jumps("<Keyboard>/k"));
    EXPECT_EQ(next.log.CountLevel(LogLevel::Error), 0);
    engine::InputBindingOverrides::Of(next.engine).Clear();
    EXPECT_TRUE(next.Jumps("<Keyboard>/space"));
    EXPECT_FALSE(next.Jumps("<Keyboard>/k"));
  }
}

TEST(InputOverride, ADamagedFileFallsBackToTheBuiltInKeysWithOneErrorLine) {
  const std::string jump = KeyId("Jump");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"bindings\": ["},
      {"no list", "{\"keys\": {}}"},
      {"a binding without its path", "{\"bindings\": [{\"id\": \"" + jump + "\"}]}"},
      {"a path that is no key", "{\"bindings\": [{\"id\": \"" + jump + "\", \"path\": \"<Gamepad>/start\"}]}"},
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
    testing_support::TestFolder folder;
    Keys keys(folder, &c.text);
    EXPECT_EQ(keys.log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(keys.log.ContainsPart(LogLevel::Error, "are damaged"));
    EXPECT_TRUE(keys.Jumps("<Keyboard>/space"));
    EXPECT_FALSE(keys.Jumps("<Keyboard>/k"));
    // The file is kept aside, not read again nor written over.
    EXPECT_FALSE(fs::exists(keys.FilePath()));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(folder.Path())))
      if (entry.path().filename().string().find("damaged") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
    InputMaster another(keys.engine);
    EXPECT_EQ(keys.log.CountLevel(LogLevel::Error), 1) << "one line for the run";
  }
}

TEST(InputOverride, TheOptionsListEveryActionsFirstKey) {
  auto keys = InputMaster::RebindableKeys();
  std::vector<std::string> labels;
  for (const auto& k : keys) {
    labels.push_back(k.label + " " + k.builtInPath);
    EXPECT_FALSE(k.bindingId.empty());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "Move Up <Keyboard>/upArrow", "Move Down <Keyboard>/downArrow", "Move Left <Keyboard>/leftArrow",
                        "Move Right <Keyboard>/rightArrow", "Jump <Keyboard>/space", "Dash <Keyboard>/5",
                        "Interact <Keyboard>/e", "Attack 1 <Keyboard>/1", "Attack 2 <Keyboard>/2",
                        "Attack 3 <Keyboard>/3", "Attack 4 <Keyboard>/4", "Drop down <Keyboard>/ctrl",
                        "Throw <Keyboard>/q", "Pause <Keyboard>/escape"}));
}

}  // namespace
