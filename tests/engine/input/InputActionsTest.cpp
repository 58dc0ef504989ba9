/*
 * Checks how queued control changes become action callbacks. Tests queue changes for controls or
 * pointers, run a frame so that the input phase applies them, and compare what the Recorder heard;
 * its Take() also empties it, so each comparison covers only what came since the last one. Most
 * tests share a fixture with one engine and one asset loaded from kMap, while the processor and
 * parser tests work on values and text directly. An action reports nothing until it is enabled.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTestSupport.h"

using namespace engine;
using inputtest::Recorder;
using Lines = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A small map: a normalised WASD vector, a button on space or the right trigger, and a float
// driven by the stick's x and by the right arrow key.
constexpr const char* kMap = R"json({
  "name": "Test",
  "maps": [{
    "name": "Play",
    "actions": [
      {"name": "Move", "type": "Value", "initialStateCheck": true},
      {"name": "Fire", "type": "Button"},
      {"name": "Aim", "type": "Value", "initialStateCheck": true}
    ],
    "bindings": [
      {"name": "keys", "path": "2DVector", "action": "Move", "isComposite": true},
      {"name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true},
      {"name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true},
      {"name": "left", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true},
      {"name": "right", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true},
      {"path": "<Keyboard>/space", "action": "Fire", "groups": ";Keyboard"},
      {"path": "<Gamepad>/rightTrigger", "action": "Fire", "groups": "Gamepad"},
      {"path": "<Gamepad>/leftStick/x", "action": "Aim"},
      {"path": "<Keyboard>/rightArrow", "action": "Aim"}
    ]
  }]
})json";

// Members are built from top to bottom: the asset needs the engine, and the action references
// point into the asset. Destruction runs the other way, so the asset goes before its engine.
struct InputActionsTest : ::testing::Test {
  Engine engine;
  InputSystem& input = engine.Module<InputSystem>();
  std::unique_ptr<InputActionAsset> asset = InputActionAsset::FromJson(engine, kMap);
  // An action can be looked up by map and name, as here, or by its bare name, as below.
  InputAction& move = *asset->FindAction("Play/Move", true);
  InputAction& fire = *asset->FindAction("Fire", true);
  InputAction& aim = *asset->FindAction("Aim", true);
  Recorder rec;

  // Only queues the change; it takes effect in the next Frame(). The ASSERT returns from this
  // helper alone, so the calling test goes on after a failure.
  void Set(const char* path, float value) { ASSERT_TRUE(input.QueueControl(path, value)) << path; }
  void Frame() { engine.RunFrame(kFrame); }
};

TEST(InputProcessors, DeadzonesRescaleBetweenMinAndMax) {
  InputProcessor axis{InputProcessor::Kind::AxisDeadzone};
  InputProcessor stick{InputProcessor::Kind::StickDeadzone};
  // The expected values follow from the range 0.125 to 0.925: (0.525 - 0.125) / 0.8 = 0.5, and
  // 0.95 lies past the top, giving 1. The stick rule works on the length: (0.3, 0.4) has length
  // 0.5, which becomes 0.375 / 0.8 = 0.46875 along the direction (0.6, 0.8). (0.08, 0.08) is about
  // 0.113 long and drops to zero, while (3, 4) is cut to length 1.
  struct Case {
    const InputProcessor& p;
    InputValue in;
    Vec2 out;
  } cases[] = {
      {axis, InputValue::Float(0.1f), {0, 0}},
      {axis, InputValue::Float(0.525f), {0.5f, 0}},
      {axis, InputValue::Float(-0.525f), {-0.5f, 0}},
      {axis, InputValue::Float(0.95f), {1, 0}},
      // Per component for a vector.
      {axis, InputValue::Vector({0.525f, 0.1f}), {0.5f, 0}},
      // On the length for a stick, keeping the direction.
      {stick, InputValue::Vector({0.0f, -0.525f}), {0, -0.5f}},
      {stick, InputValue::Vector({0.3f, 0.4f}), {0.6f * 0.46875f, 0.8f * 0.46875f}},
      {stick, InputValue::Vector({0.08f, 0.08f}), {0, 0}},
      {stick, InputValue::Vector({3.0f, 4.0f}), {0.6f, 0.8f}},
      {stick, InputValue::Float(-0.525f), {-0.5f, 0}},
  };
  for (const auto& c : cases) {
    InputValue out = c.p.Apply(c.in);
    // A single value stays single and a vector stays a vector; a single value is held in x with y
    // at 0.
    EXPECT_EQ(out.is2D, c.in.is2D);
    EXPECT_NEAR(out.vector.x, c.out.x, 1e-5f) << c.in.vector.x << "," << c.in.vector.y;
    EXPECT_NEAR(out.vector.y, c.out.y, 1e-5f) << c.in.vector.x << "," << c.in.vector.y;
  }
  // Kinds are matched without regard to case. The first entry gives no parameters and gets the
  // defaults, the second overrides both.
  auto parsed = InputProcessor::ParseList("StickDeadzone, axisDeadzone(min=0.2,max=0.8)");
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].kind, InputProcessor::Kind::StickDeadzone);
  EXPECT_FLOAT_EQ(parsed[0].min, 0.125f);
  EXPECT_FLOAT_EQ(parsed[0].max, 0.925f);
  EXPECT_FLOAT_EQ(parsed[1].min, 0.2f);
  EXPECT_FLOAT_EQ(parsed[1].max, 0.8f);
}

TEST(InputActionAssetText, MalformedTextFailsNamingTheProblem) {
  Engine engine;
  // Wraps the given text as the bindings of a map whose one action is Go. The text may hold
  // several rows separated by commas, as the composite part case does.
  auto withBinding = [](const std::string& binding) {
    return R"j({"name":"A","maps":[{"name":"M","actions":[{"name":"Go"}],"bindings":[)j" + binding + "]}]}";
  };
  // Each text has one mistake, and part is what the message must contain. Bindings are counted
  // from 1 in messages: the misspelt one is the only row and is called binding 1.
  struct Case {
    std::string text;
    std::string part;
  } cases[] = {
      {"{ not json", "not valid JSON"},
      {R"j({"maps":[{"name":"M","actions":[{"name":"Go","type":"Sometimes"}]}]})j", "unsupported type 'Sometimes'"},
      {R"j({"maps":[{"name":"M","actions":[{"name":"Go"},{"name":"go"}]}]})j", "two actions are named 'go'"},
      {withBinding(R"j({"path":"<Keyboard>/space","action":"Go","processors":"Wobble"})j"), "unknown processor 'Wobble'"},
      {withBinding(R"j({"path":"<Keyboard>/space","action":"Go","processors":"AxisDeadzone(lo=1)"})j"),
       "unknown parameter 'lo'"},
      {withBinding(R"j({"path":"<Keyboard>/space","action":"Go","processors":"AxisDeadzone(min=x)"})j"),
       "'x' is not a number"},
      {withBinding(R"j({"path":"<Keyboard>/spcae","action":"Go"})j"), "binding 1 ('<Keyboard>/spcae'): no such control"},
      {withBinding(R"j({"path":"<Keyboard>/space","action":"Go","interactions":"Hold"})j"), "interactions are not supported"},
      {withBinding(R"j({"path":"3DVector","action":"Go","isComposite":true})j"), "unknown composite '3DVector'"},
      {withBinding(R"j({"name":"up","path":"<Keyboard>/w","action":"Go","isPartOfComposite":true})j"),
       "a composite part follows no composite"},
      {withBinding(R"j({"path":"2DVector","action":"Go","isComposite":true},)j"
                   R"j({"name":"forward","path":"<Keyboard>/w","action":"Go","isPartOfComposite":true})j"),
       "unknown composite part 'forward'"},
      // Found by the action-map fuzzer: such a row attached to itself before it was stored.
      {withBinding(R"j({"path":"2DVector","action":"Go","isComposite":true,"isPartOfComposite":true})j"),
       "a composite cannot be a part of a composite"},
  };
  // A text that loads without throwing reaches ADD_FAILURE. An exception of another type is not
  // caught here and fails the test as well.
  for (const auto& c : cases) {
    try {
      InputActionAsset::FromJson(engine, c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
    }
  }
  // Other devices than ours are not an error: such bindings simply drive nothing.
  EXPECT_NO_THROW(InputActionAsset::FromJson(engine, withBinding(R"j({"path":"<Mouse>/leftButton","action":"Go"})j")));
}

TEST_F(InputActionsTest, ValueActionStartsPerformsOnEveryChangeAndCancelsAtZero) {
  rec.Listen(move);
  move.Enable();
  Set("<Keyboard>/d", 1);
  Frame();
  // The first change away from zero gives both events in the same frame; later changes give only
  // performed.
  EXPECT_EQ(rec.Take(), (Lines{"started 1.00,0.00", "performed 1.00,0.00"}));
  // Having performed, a value action rests in Started for as long as it is held, not in Performed.
  EXPECT_EQ(move.phase(), InputActionPhase::Started);
  for (int i = 0; i < 5; ++i) Frame();  // held: nothing new
  EXPECT_EQ(rec.Take(), Lines{});
  Set("<Keyboard>/w", 1);
  Frame();
  // Right and up together give (1, 1), which is normalised by its length: 1 / 1.414 = 0.71.
  EXPECT_EQ(rec.Take(), Lines{"performed 0.71,0.71"});
  Set("<Keyboard>/a", 1);  // left cancels right: straight up
  Frame();
  EXPECT_EQ(rec.Take(), Lines{"performed 0.00,1.00"});
  Set("<Keyboard>/w", 0);  // only opposite parts are left: back to zero
  Frame();
  EXPECT_EQ(rec.Take(), Lines{"canceled 0.00,0.00"});
  EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
  EXPECT_EQ(move.ReadValue<Vec2>(), Vec2{});
}

TEST_F(InputActionsTest, ButtonActionPressesPastHalfAndReleasesBelowThreeEighths) {
  rec.Listen(fire);
  fire.Enable();
  // The steps build on each other, because the action keeps its state from row to row. 0.45 lies
  // between the release point 0.375 and the press point 0.5, so it changes nothing: the action
  // stays held after 0.9 and stays released after 0.3.
  struct Step {
    float trigger;
    Lines expected;
  } steps[] = {
      {0.4f, {}},
      {0.6f, {"started 0.60", "performed 0.60"}},
      {0.9f, {}},
      {0.45f, {}},  // still held: above the release point
      {0.3f, {"canceled 0.30"}},
      {0.45f, {}},  // not yet pressed again
      {1.0f, {"started 1.00", "performed 1.00"}},
  };
  for (const auto& s : steps) {
    Set("<Gamepad>/rightTrigger", s.trigger);
    Frame();
    EXPECT_EQ(rec.Take(), s.expected) << "trigger " << s.trigger;
  }
  EXPECT_TRUE(fire.IsPressed());
}

TEST_F(InputActionsTest, PressAndReleaseWithinOneFrameStillMakeATap) {
  rec.Listen(fire);
  fire.Enable();
  // Both changes wait in the queue and are applied one after the other. Keeping only the last
  // value per frame would lose the tap.
  Set("<Keyboard>/space", 1);
  Set("<Keyboard>/space", 0);
  Frame();
  EXPECT_EQ(rec.Take(), (Lines{"started 1.00", "performed 1.00", "canceled 0.00"}));
}

TEST_F(InputActionsTest, MostActuatedBindingDrivesTheAction) {
  rec.Listen(aim);
  aim.Enable();
  Set("<Gamepad>/leftStick/x", 0.6f);
  Frame();
  Set("<Keyboard>/rightArrow", 1);
  Frame();
  Set("<Gamepad>/leftStick/x", -0.8f);  // less actuated than the key: the key keeps it
  Frame();
  Set("<Keyboard>/rightArrow", 0);  // the stick takes over without a cancel
  Frame();
  Set("<Gamepad>/leftStick/x", 0);
  Frame();
  // Strength is compared by size, without the sign. The key's 1 beats 0.6 and takes over; -0.8 is
  // weaker than 1, so that frame adds no line. Once the key is released, -0.8 is the strongest and
  // arrives as a performed, and only the return to zero cancels.
  EXPECT_EQ(rec.Take(), (Lines{"started 0.60", "performed 0.60", "performed 1.00", "performed -0.80", "canceled 0.00"}));
}

TEST_F(InputActionsTest, InitialStateCheckOnEnable) {
  // Held before enabling: the checked value action picks it up at the next input phase, the
  // unchecked button ignores it until it is pressed again.
  Set("<Keyboard>/d", 1);
  // Applied in the frame below, so both keys are already down when the actions are enabled.
  Set("<Keyboard>/space", 1);
  Frame();
  // With true the recorder puts the action's name in front, which tells the two actions apart.
  rec.Listen(move, true);
  rec.Listen(fire, true);
  move.Enable();
  fire.Enable();
  EXPECT_EQ(rec.Take(), Lines{}) << "nothing before the input phase";
  Frame();
  EXPECT_EQ(rec.Take(), (Lines{"Move started 1.00,0.00", "Move performed 1.00,0.00"}));
  // Letting go of the ignored press gives no cancel, since no start was reported. Only the fresh
  // press after it counts.
  Set("<Keyboard>/space", 0);
  Frame();
  EXPECT_EQ(rec.Take(), Lines{});
  Set("<Keyboard>/space", 1);
  Frame();
  EXPECT_EQ(rec.Take(), (Lines{"Fire started 1.00", "Fire performed 1.00"}));
}

TEST_F(InputActionsTest, DisablingCancelsWhatIsInProgress) {
  rec.Listen(fire);
  fire.Enable();
  Set("<Keyboard>/space", 1);
  Frame();
  // Drops the start and the performed, so that the next check sees only the cancel.
  rec.Take();
  fire.Disable();
  // The cancel comes from within Disable(); no frame has run in between.
  EXPECT_EQ(rec.Take(), Lines{"canceled 0.00"});
  EXPECT_EQ(fire.phase(), InputActionPhase::Disabled);
  // The key has to come up here, or the press further down would be no change.
  Set("<Keyboard>/space", 0);
  Frame();
  EXPECT_EQ(rec.Take(), Lines{});

  // A handler that disables its action on start: no performed follows the cancel.
  fire.started += [&](const InputAction::CallbackContext&) { fire.Disable(); };
  fire.Enable();
  Set("<Keyboard>/space", 1);
  Frame();
  // The recorder subscribed before the disabling handler, so it notes the start before the cancel
  // which that handler sets off.
  EXPECT_EQ(rec.Take(), (Lines{"started 1.00", "canceled 0.00"}));
}

TEST_F(InputActionsTest, HandlersRemovedDuringACallbackRunNoMore) {
  int second = 0;
  // Declared ahead of both handlers because the first one captures it by reference. The id is
  // filled in by the second subscription and read only when the callback runs.
  InputActionEvent::Id secondId = 0;
  fire.started += [&](const InputAction::CallbackContext&) { fire.started -= secondId; };
  secondId = fire.started += [&](const InputAction::CallbackContext&) { ++second; };
  fire.Enable();
  Set("<Keyboard>/space", 1);
  Frame();
  // The second handler was still subscribed when the callback began, yet it is skipped because the
  // first one removed it before its turn.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(fire.started.Count(), 1u);
}

TEST_F(InputActionsTest, RemovedGamepadCancelsWhatItDrove) {
  InputDevice& pad = input.AddDevice(InputDeviceLayout::Gamepad, "Pad");
  rec.Listen(aim);
  aim.Enable();
  // Goes to this particular device rather than through a path, so that removing the same device
  // takes the value away.
  input.QueueControl(pad, *FindControl(InputDeviceLayout::Gamepad, "leftStick/x"), 0.5f);
  Frame();
  input.RemoveDevice(pad.id());
  Frame();
  // The stick was not let go: losing the device counts as a return to zero.
  EXPECT_EQ(rec.Take(), (Lines{"started 0.50", "performed 0.50", "canceled 0.00"}));
  EXPECT_EQ(input.FirstDevice(InputDeviceLayout::Gamepad), nullptr);
}

TEST_F(InputActionsTest, BindingMaskKeepsMatchingAndGrouplessBindings) {
  // With a mask set, a binding takes part if it lists the group or lists none.
  asset->SetBindingMask(InputBinding::MaskByGroup("Gamepad"));
  fire.Enable();
  aim.Enable();
  Set("<Keyboard>/space", 1);        // group Keyboard: masked out
  Set("<Keyboard>/rightArrow", 1);   // no group: stays
  Frame();
  EXPECT_FALSE(fire.inProgress());
  EXPECT_TRUE(aim.inProgress());
  Set("<Gamepad>/rightTrigger", 1);
  Frame();
  EXPECT_TRUE(fire.inProgress());

  InputAction* found = nullptr;
  // The index counts all the rows of the map from 0: the composite header is 0, its four parts are
  // 1 to 4, space is 5 and the trigger is 6.
  EXPECT_EQ(asset->FindBinding(InputBinding::MaskByGroup("Gamepad"), found), 6);
  EXPECT_EQ(found, &fire);
  EXPECT_EQ(asset->FindBinding(InputBinding::MaskByGroup("Touch"), found), -1);
  // found still pointed at fire from the call before, so a search without a match clears it.
  EXPECT_EQ(found, nullptr);
}

TEST_F(InputActionsTest, DestroyedAssetLeavesTheInputSystemQuietly) {
  rec.Listen(fire);
  fire.Enable();
  Set("<Keyboard>/space", 1);
  Frame();
  rec.Take();
  // From here on the fixture's move, fire and aim refer to destroyed actions and must not be used.
  // The recorder remains.
  asset.reset();
  Set("<Keyboard>/space", 0);
  Frame();
  // Neither the destruction nor the later release of the key produced a line.
  EXPECT_EQ(rec.Take(), Lines{});
}

// An asset is driven by the engine it was loaded for, whichever engine was made last, and
// outliving that engine leaves its actions disabled for good.
TEST(InputActionAssetEngine, ActionsFollowTheEngineOfTheirAsset) {
  // Held by pointer so that it can be destroyed before the asset below.
  auto first = std::make_unique<Engine>();
  auto asset = InputActionAsset::FromJson(*first, kMap);
  Engine second;  // made later: not the asset's
  InputAction& fire = *asset->FindAction("Fire", true);
  Recorder rec;
  rec.Listen(fire);
  fire.Enable();
  ASSERT_TRUE(second.Module<InputSystem>().Press("<Keyboard>/space"));
  second.RunFrame(kFrame);
  // The press went to the other engine's keyboard, which does not drive this asset.
  EXPECT_EQ(rec.Take(), Lines{});
  ASSERT_TRUE(first->Module<InputSystem>().Press("<Keyboard>/space"));
  first->RunFrame(kFrame);
  EXPECT_EQ(rec.Take(), (Lines{"started 1.00", "performed 1.00"}));

  first.reset();
  EXPECT_FALSE(fire.enabled());
  // With its engine gone, enabling has no effect, and it does not attach to the engine that
  // remains.
  fire.Enable();
  EXPECT_FALSE(fire.enabled());
  second.RunFrame(kFrame);
  EXPECT_EQ(rec.Take(), Lines{});
}

}  // namespace

// A pointer listener that presses the on-screen pad's right trigger while a finger is down, as
// the on-screen buttons do.
struct TriggerFinger : PointerListener {
  InputSystem& input;
  // Registers itself and unregisters in the destructor, so the input system must outlive it. In
  // the tests it is a local and goes before the fixture's engine.
  explicit TriggerFinger(InputSystem& i) : input(i) { input.AddPointerListener(this); }
  ~TriggerFinger() override { input.RemovePointerListener(this); }
  void OnPointerEvent(const PointerEvent& e) override {
    // A move leaves the trigger as it is. Down sets it to 1, any other phase to 0, whichever
    // pointer it came from.
    if (e.phase == PointerPhase::Move) return;
    input.QueueControl(input.OnScreenDevice(), *FindControl(InputDeviceLayout::Gamepad, "rightTrigger"),
                       e.phase == PointerPhase::Down ? 1.0f : 0.0f);
  }
};

TEST_F(InputActionsTest, TheOnScreenPadDrivesActionsInTheFrameOfTheTouch) {
  TriggerFinger finger(input);
  rec.Listen(fire);
  fire.Enable();
  input.QueuePointer({PointerPhase::Down, 0, {10, 10}});
  Frame();
  // The press is queued while the pointer event is being handled and still reaches the action in
  // that same frame.
  EXPECT_EQ(rec.Take(), (Lines{"started 1.00", "performed 1.00"}));
  input.QueuePointer({PointerPhase::Up, 0, {10, 10}});
  Frame();
  EXPECT_EQ(rec.Take(), Lines{"canceled 0.00"});
  // Scripts and the other made-up devices never write into the on-screen pad.
  EXPECT_NE(&input.VirtualDevice(InputDeviceLayout::Gamepad), &input.OnScreenDevice());
  EXPECT_EQ(&input.OnScreenDevice(), &input.OnScreenDevice()) << "one pad for the run";
}

TEST_F(InputActionsTest, TheLastModeFollowsTouchesAndDevicesInUse) {
  TriggerFinger finger(input);
  // The mode carries over from row to row. TriggerFinger presses the on-screen pad for the mouse
  // too, yet the mode stays None, so that pad does not count as a device in use. A stick at 0.3 is
  // taken for drift and leaves the mode alone, while one at -0.8 switches it.
  struct Step {
    const char* what;
    std::function<void()> act;
    InputSystem::Mode mode;
  } steps[] = {
      {"the mouse", [&] { input.QueuePointer({PointerPhase::Down, kMousePointerId, {5, 5}}); }, InputSystem::Mode::None},
      {"a finger (which presses the on-screen pad)", [&] { input.QueuePointer({PointerPhase::Down, 0, {5, 5}}); },
       InputSystem::Mode::Touch},
      {"a drifting stick", [&] { Set("<Gamepad>/leftStick/x", 0.3f); }, InputSystem::Mode::Touch},
      {"a key", [&] { Set("<Keyboard>/space", 1); }, InputSystem::Mode::Device},
      {"a finger again", [&] { input.QueuePointer({PointerPhase::Down, 1, {5, 5}}); }, InputSystem::Mode::Touch},
      {"the stick pushed", [&] { Set("<Gamepad>/leftStick/x", -0.8f); }, InputSystem::Mode::Device},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Frame();
    EXPECT_EQ(input.LastMode(), s.mode);
  }
}
