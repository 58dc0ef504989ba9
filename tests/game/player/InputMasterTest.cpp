/*
 * Checks the player's input map from its stored JSON to the callbacks it fires. The fixture owns
 * one engine and one map built on it. Tests queue control values, run a frame so the engine
 * handles them, and then read an action's value, the recorder's lines or a receiver's calls. A
 * queued value has no effect before that frame, so the order matters in every test that presses
 * something. The construction tests do without the fixture because they look at the stored text,
 * or at a constructor that must throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTestSupport.h"
#include "game/player/InputMaster.h"

using namespace engine;
using game::InputMaster;
using inputtest::Recorder;
using Lines = std::vector<std::string>;

namespace {

// Sixty frames a second; the script test turns event times into frame numbers on this basis, so
// 0.50 s is frame 30.
constexpr float kFrame = 1.0f / 60.0f;

// Member order matters: the engine is built first because the module reference and the map both
// need it, and the recorder comes last so it is destroyed before the actions it listens to.
struct InputMasterTest : ::testing::Test {
  Engine engine;
  InputSystem& input = engine.Module<InputSystem>();
  InputMaster controls{engine};
  InputMaster::PlayerActions player = controls.Player();
  Recorder rec;

  void SetUp() override { player.Enable(); }
  // A fatal assertion in a helper leaves only the helper, so after a bad path the test body still
  // runs on; the printed path shows which control was not accepted.
  void Set(const std::string& path, float value) { ASSERT_TRUE(input.QueueControl(path, value)) << path; }
  void Frame() { engine.RunFrame(kFrame); }
};

// Both tables are compared by position, so they pin the order of actions and bindings as well as
// their contents. Moving an entry in the asset means moving its row here.
TEST_F(InputMasterTest, HoldsThePlayerMapAsAuthored) {
  struct ActionRow {
    const char* name;
    InputActionType type;
    // True for the Value actions and false for the Button ones. With the check, a control already
    // held when the map is enabled still drives the action.
    bool initialStateCheck;
  } actions[] = {
      {"Movement", InputActionType::Value, true}, {"Jump", InputActionType::Value, true},
      {"Dash", InputActionType::Value, true},     {"Interact", InputActionType::Value, true},
      {"Attack 1", InputActionType::Value, true}, {"Down", InputActionType::Button, false},
      {"Attack 2", InputActionType::Button, false}, {"Attack 3", InputActionType::Button, false},
      {"Attack 4", InputActionType::Button, false}, {"Pause", InputActionType::Button, false},
      {"Throw", InputActionType::Button, false},
  };
  auto mapActions = player.Get().actions();
  // Fatal on purpose: the loop below indexes the table with the map's own count and would run past
  // its end if the map were longer.
  ASSERT_EQ(mapActions.size(), std::size(actions));
  for (size_t i = 0; i < mapActions.size(); ++i) {
    EXPECT_EQ(mapActions[i]->name(), actions[i].name);
    EXPECT_EQ(mapActions[i]->type(), actions[i].type) << actions[i].name;
    EXPECT_EQ(mapActions[i]->wantsInitialStateCheck(), actions[i].initialStateCheck) << actions[i].name;
  }
  // Compares addresses: the named accessor and the lookup by path must reach the same action
  // object, not two equal ones.
  EXPECT_EQ(&player.Attack1(), controls.FindAction("Player/Attack 1"));

  // action | path | part name | groups | processors; a composite row has no groups.
  const char* stickParts = "StickDeadzone,AxisDeadzone";
  // Written out with its limits because processor text is compared as a string; the parts' shorter
  // form, without arguments, must match just as exactly.
  const char* axisZone = "AxisDeadzone(min=0.125,max=0.925)";
  // The part column has three uses: the composite's own name on a 2DVector row, the direction on
  // the rows of its parts, and empty for a plain binding. Parts follow directly after their
  // composite.
  struct BindingRow {
    const char *action, *path, *part, *groups, *processors;
  } rows[] = {
      {"Jump", "<Keyboard>/space", "", "Keyboard", ""},
      {"Jump", "<Gamepad>/buttonSouth", "", "Gamepad", ""},
      {"Dash", "<Keyboard>/5", "", "Keyboard", ""},
      {"Dash", "<Gamepad>/buttonEast", "", "Gamepad", ""},
      {"Interact", "<Keyboard>/e", "", "Keyboard", ""},
      {"Interact", "<Gamepad>/buttonNorth", "", "Gamepad", ""},
      {"Movement", "2DVector", "arrowKeys", "", ""},
      {"Movement", "<Keyboard>/upArrow", "up", "Keyboard", ""},
      {"Movement", "<Keyboard>/downArrow", "down", "Keyboard", ""},
      {"Movement", "<Keyboard>/leftArrow", "left", "Keyboard", ""},
      {"Movement", "<Keyboard>/rightArrow", "right", "Keyboard", ""},
      {"Movement", "2DVector", "wasdKeys", "", ""},
      {"Movement", "<Keyboard>/w", "up", "Keyboard", ""},
      {"Movement", "<Keyboard>/s", "down", "Keyboard", ""},
      {"Movement", "<Keyboard>/a", "left", "Keyboard", ""},
      {"Movement", "<Keyboard>/d", "right", "Keyboard", ""},
      {"Movement", "2DVector(normalize=false)", "dpad", "", axisZone},
      {"Movement", "<Gamepad>/dpad/up", "up", "Gamepad", ""},
      {"Movement", "<Gamepad>/dpad/down", "down", "Gamepad", ""},
      {"Movement", "<Gamepad>/dpad/left", "left", "Gamepad", ""},
      {"Movement", "<Gamepad>/dpad/right", "right", "Gamepad", ""},
      {"Movement", "2DVector(normalize=false)", "leftStick", "", axisZone},
      {"Movement", "<Gamepad>/leftStick/up", "up", "Gamepad", stickParts},
      {"Movement", "<Gamepad>/leftStick/down", "down", "Gamepad", stickParts},
      {"Movement", "<Gamepad>/leftStick/left", "left", "Gamepad", stickParts},
      {"Movement", "<Gamepad>/leftStick/right", "right", "Gamepad", stickParts},
      {"Attack 1", "<Keyboard>/1", "", "Keyboard", ""},
      {"Attack 1", "<Gamepad>/buttonWest", "", "Gamepad", ""},
      {"Down", "<Gamepad>/leftStick/down", "", "Gamepad", ""},
      {"Down", "<Keyboard>/ctrl", "", "Keyboard", ""},
      {"Attack 2", "<Keyboard>/2", "", "Keyboard", ""},
      {"Attack 3", "<Keyboard>/3", "", "", ""},
      {"Attack 4", "<Keyboard>/4", "", "", ""},
      // Added to the authored map: gamepad buttons for attacks 2 to 4, and the pause action.
      {"Attack 2", "<Gamepad>/leftShoulder", "", "Gamepad", ""},
      {"Attack 3", "<Gamepad>/rightShoulder", "", "Gamepad", ""},
      {"Attack 4", "<Gamepad>/rightTrigger", "", "Gamepad", ""},
      {"Pause", "<Keyboard>/escape", "", "Keyboard", ""},
      {"Pause", "<Gamepad>/start", "", "Gamepad", ""},
      {"Throw", "<Keyboard>/q", "", "Keyboard", ""},
      {"Throw", "<Gamepad>/leftTrigger", "", "Gamepad", ""},
  };
  auto bindings = controls.bindings();
  ASSERT_EQ(bindings.size(), std::size(rows));
  for (size_t i = 0; i < bindings.size(); ++i) {
    const auto& b = bindings[i];
    const auto& r = rows[i];
    // Counts from one, so "binding 1" in a failure message is the first row of the table.
    SCOPED_TRACE("binding " + std::to_string(i + 1));
    EXPECT_EQ(b.action, r.action);
    EXPECT_EQ(b.path, r.path);
    EXPECT_EQ(b.name, r.part);
    EXPECT_EQ(b.groups, r.groups);
    EXPECT_EQ(b.processors, r.processors);
    // The prefix test also covers "2DVector(normalize=false)", where the path carries an argument.
    EXPECT_EQ(b.isComposite, std::string(r.path).starts_with("2DVector"));
    // A named row that is no composite must be a part: "up" gives true, "wasdKeys" is a composite
    // and gives false, and a Jump row has no name and gives false.
    EXPECT_EQ(b.isPartOfComposite, !b.isComposite && *r.part != '\0');
  }

  EXPECT_EQ(controls.KeyboardScheme().bindingGroup, "Keyboard");
  ASSERT_EQ(controls.KeyboardScheme().deviceRequirements.size(), 1u);
  EXPECT_EQ(controls.KeyboardScheme().deviceRequirements[0].controlPath, "<Keyboard>");
  EXPECT_FALSE(controls.KeyboardScheme().deviceRequirements[0].isOptional);
  EXPECT_EQ(controls.GamepadScheme().name, "Gamepad");
  EXPECT_TRUE(controls.GamepadScheme().deviceRequirements[0].isOptional);
  // No mask is set on a new map, so keyboard and gamepad bindings are both live from the start.
  EXPECT_FALSE(controls.bindingMask());
}

TEST_F(InputMasterTest, MovementValues) {
  // Each component of a unit vector at 45 degrees, about 0.7071. The keyboard composites normalise
  // their diagonals; the dpad composite does not and gives (1, 1).
  const float d = std::sqrt(0.5f);
  // The stick's right half at 0.5 passes the stick and axis dead zones of its part, then the
  // composite's axis dead zone: 0.5 -> 0.46875 -> 0.4296875 -> 0.380859375.
  const float halfStick = 0.380859375f;
  // The controls of a case are all queued before one frame. Opposite keys cancel out, so left,
  // right and up give (0, 1). In the last case the stick's 0.6 shrinks to about 0.576 in the dead
  // zones, less than the arrow key's full 1, so the key wins.
  struct Case {
    std::vector<std::pair<std::string, float>> controls;
    Vec2 expected;
  } cases[] = {
      {{{"<Keyboard>/rightArrow", 1}, {"<Keyboard>/d", 1}}, {1, 0}},
      {{{"<Keyboard>/rightArrow", 1}, {"<Keyboard>/upArrow", 1}}, {d, d}},
      {{{"<Keyboard>/a", 1}, {"<Keyboard>/s", 1}}, {-d, -d}},
      {{{"<Keyboard>/leftArrow", 1}, {"<Keyboard>/rightArrow", 1}, {"<Keyboard>/upArrow", 1}}, {0, 1}},
      {{{"<Gamepad>/dpad/up", 1}, {"<Gamepad>/dpad/right", 1}}, {1, 1}},  // not normalised
      {{{"<Gamepad>/leftStick/x", 0.5f}}, {halfStick, 0}},
      {{{"<Gamepad>/leftStick/x", -0.5f}, {"<Gamepad>/leftStick/y", 0.5f}}, {-halfStick, halfStick}},
      {{{"<Gamepad>/leftStick/x", 0.1f}}, {0, 0}},  // inside the dead zone
      {{{"<Gamepad>/leftStick/x", 0.6f}, {"<Keyboard>/leftArrow", 1}}, {-1, 0}},  // most actuated
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& [path, value] : c.controls) {
      Set(path, value);
      label += path + "=" + std::to_string(value) + " ";
    }
    Frame();
    Vec2 v = player.Movement().ReadValue<Vec2>();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << label;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << label;
    // The action is in progress exactly when its value is not zero: a stick at 0.1 lies under the
    // 0.125 limit and must not start it.
    EXPECT_EQ(player.Movement().inProgress(), c.expected != Vec2{}) << label;
    // Everything is released and a frame run, so the next case starts from rest and cannot inherit
    // a held control.
    for (const auto& [path, value] : c.controls) Set(path, 0);
    Frame();
    EXPECT_FALSE(player.Movement().inProgress()) << label;
  }
}

// One stick movement feeds two actions: the down part of Movement's stick composite and the
// separate binding of Down.
TEST_F(InputMasterTest, StickFullyDownSteersDownAndStartsDown) {
  rec.Listen(player.Movement(), true);
  rec.Listen(player.Down(), true);
  Set("<Gamepad>/leftStick/y", -1);
  Frame();
  // Taking the lines also empties the recorder, which is why the later check sees only the
  // cancellations.
  EXPECT_EQ(rec.Take(), (Lines{"Movement started 0.00,-1.00", "Movement performed 0.00,-1.00", "Down started 1.00",
                               "Down performed 1.00"}));
  Set("<Gamepad>/leftStick/y", 0);
  Frame();
  EXPECT_EQ(rec.Take(), (Lines{"Movement canceled 0.00,0.00", "Down canceled 0.00"}));
}

TEST_F(InputMasterTest, PressHoldReleaseOfAValueAndAButtonAction) {
  rec.Listen(player.Jump(), true);
  rec.Listen(player.Down(), true);
  Set("<Keyboard>/space", 1);
  Set("<Keyboard>/ctrl", 1);
  Frame();
  // Half a second of holding must add no lines: performed comes once with the press, for the Value
  // action Jump and the Button action Down alike.
  for (int i = 0; i < 30; ++i) Frame();
  Set("<Keyboard>/space", 0);
  Set("<Keyboard>/ctrl", 0);
  Frame();
  EXPECT_EQ(rec.Take(), (Lines{"Jump started 1.00", "Jump performed 1.00", "Down started 1.00", "Down performed 1.00",
                               "Jump canceled 0.00", "Down canceled 0.00"}));
}

// The keyboard rows of attacks 3 and 4 have no group, so a mask by group does not shut them out,
// not even the gamepad's mask.
TEST_F(InputMasterTest, KeysThreeAndFourWorkWhateverTheScheme) {
  InputDevice& pad = input.AddDevice(InputDeviceLayout::Gamepad, "Pad");
  std::optional<InputBinding> masks[] = {std::nullopt, InputBinding::MaskByGroup("Keyboard"),
                                         InputBinding::MaskByGroup("Gamepad")};
  for (const auto& mask : masks) {
    SCOPED_TRACE(mask ? mask->groups : "no mask");
    controls.SetBindingMask(mask);
    Frame();
    Set("<Keyboard>/3", 1);
    Set("<Keyboard>/4", 1);
    Frame();
    EXPECT_TRUE(player.Attack3().inProgress());
    EXPECT_TRUE(player.Attack4().inProgress());
    // Both keys go up before the next mask is set, so each round needs a fresh press to pass.
    Set("<Keyboard>/3", 0);
    Set("<Keyboard>/4", 0);
    Frame();
  }
  // With no mask (as the game runs) both schemes' bindings work side by side.
  controls.SetBindingMask(std::nullopt);
  // Queued on the added pad itself rather than through a path, in the same frame as a keyboard
  // key, so Jump and Interact are driven from two devices at once.
  input.QueueControl(pad, *FindControl(InputDeviceLayout::Gamepad, "buttonSouth"), 1);
  Set("<Keyboard>/e", 1);
  Frame();
  EXPECT_TRUE(player.Jump().inProgress());
  EXPECT_TRUE(player.Interact().inProgress());
}

// The build embeds assets/InputMaster.json: the map the game plays with is that file as it
// stands in the source tree (a build that missed a change to it fails here).
TEST(InputMasterConstruction, TheStoredMapIsTheAssetFile) {
  // Binary mode keeps line endings untranslated, since the embedded text is compared byte for
  // byte.
  std::ifstream in(std::string(QM_SOURCE_ASSETS) + "/InputMaster.json", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  // An unreadable file also yields empty text; stopping here tells that apart from a map that
  // differs.
  ASSERT_FALSE(file.str().empty());
  EXPECT_EQ(InputMaster::StoredJson(), file.str());
}

TEST(InputMasterConstruction, MissingMapOrActionFailsLoudly) {
  Engine engine;
  std::string text(InputMaster::StoredJson());
  // Swaps the first occurrence in a copy of the stored text. If the text to replace is not there,
  // std::string::replace throws std::out_of_range, so a case cannot quietly run on an unchanged
  // map.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {replaced("\"name\": \"Player\"", "\"name\": \"Hero\""), "Cannot find action map 'Player' in 'InputMaster'"},
      {replaced("\"name\": \"Attack 1\"", "\"name\": \"Attack One\""), "Cannot find action 'Attack 1' in map 'Player'"},
  };
  for (const auto& c : cases) {
    try {
      InputMaster broken(engine, c.text);
      // Reached only when the constructor returns normally, which would mean the missing name went
      // unnoticed.
      ADD_FAILURE() << "constructed";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Logs each callback as slot and phase, for example "Dash started". Slot names follow the methods,
// so it is "Attack2" here but "Attack 2" in the map.
struct Receiver : InputMaster::IPlayerActions {
  Lines calls;
  void Note(const char* slot, const InputMaster::CallbackContext& c) {
    calls.push_back(std::string(slot) + " " + inputtest::PhaseName(c.phase()));
  }
  void OnMovement(const InputMaster::CallbackContext& c) override { Note("Movement", c); }
  void OnJump(const InputMaster::CallbackContext& c) override { Note("Jump", c); }
  void OnDash(const InputMaster::CallbackContext& c) override { Note("Dash", c); }
  void OnInteract(const InputMaster::CallbackContext& c) override { Note("Interact", c); }
  void OnAttack1(const InputMaster::CallbackContext& c) override { Note("Attack1", c); }
  void OnDown(const InputMaster::CallbackContext& c) override { Note("Down", c); }
  void OnAttack2(const InputMaster::CallbackContext& c) override { Note("Attack2", c); }
  void OnAttack3(const InputMaster::CallbackContext& c) override { Note("Attack3", c); }
  void OnAttack4(const InputMaster::CallbackContext& c) override { Note("Attack4", c); }
};

TEST_F(InputMasterTest, SetCallbacksReplacesTheReceiver) {
  Receiver first, second;
  player.SetCallbacks(&first);
  Set("<Keyboard>/5", 1);
  Set("<Keyboard>/2", 1);
  Frame();
  // The receiver changes while both keys are held: the second one must get the cancellations
  // alone, without a repeated start, and the first must hear nothing more.
  player.SetCallbacks(&second);
  Set("<Keyboard>/5", 0);
  Set("<Keyboard>/2", 0);
  Frame();
  player.SetCallbacks(nullptr);
  Set("<Keyboard>/1", 1);
  Frame();
  EXPECT_EQ(first.calls, (Lines{"Dash started", "Dash performed", "Attack2 started", "Attack2 performed"}));
  EXPECT_EQ(second.calls, (Lines{"Dash canceled", "Attack2 canceled"}));
  // A null receiver must leave no listener behind, so the count is checked as well as the silence
  // of both receivers.
  EXPECT_EQ(player.Attack1().started.Count(), 0u);
}

TEST_F(InputMasterTest, ScriptDrivesTheActions) {
  rec.Listen(player.Movement(), true);
  rec.Listen(player.Jump(), true);
  input.PlayScript(InputScript::Parse(R"(
0.50 press <Keyboard>/rightArrow
0.75 press <Keyboard>/space
0.80 release <Keyboard>/space
1.00 release <Keyboard>/rightArrow
1.00 set <Gamepad>/leftStick/x -1
)"));
  std::vector<std::pair<double, std::string>> seen;
  // Ninety frames are 1.5 s, well past the last event at 1.00. Lines are taken after each frame so
  // that each is stamped with the time of the frame that produced it.
  for (int i = 0; i < 90; ++i) {
    Frame();
    for (auto& line : rec.Take()) seen.emplace_back(engine.time.unscaledTime, line);
  }
  // At 60 frames a second the events land on frames 30, 45, 48 and 60.
  ASSERT_EQ(seen.size(), 8u);
  // Rounding absorbs the small error of summed frame times: a time near 0.75 gives 45.
  auto at = [](double t) { return std::round(t * 60.0); };
  EXPECT_EQ(at(seen[0].first), 30);
  EXPECT_EQ(seen[0].second, "Movement started 1.00,0.00");
  EXPECT_EQ(at(seen[2].first), 45);
  EXPECT_EQ(seen[2].second, "Jump started 1.00");
  EXPECT_EQ(at(seen[4].first), 48);
  EXPECT_EQ(seen[4].second, "Jump canceled 0.00");
  // The key goes up and the scripted stick goes left in the same frame: the keyboard and the
  // gamepad are separate devices, so the key's release is seen first.
  EXPECT_EQ(at(seen[5].first), 60);
  // Both changes share frame 60, yet the action must pass through zero: it is canceled first and
  // then starts afresh to the left.
  EXPECT_EQ(seen[5].second, "Movement canceled 0.00,0.00");
  EXPECT_EQ(seen[6].second, "Movement started -1.00,0.00");
  EXPECT_EQ(seen[7].second, "Movement performed -1.00,0.00");
}

}  // namespace
