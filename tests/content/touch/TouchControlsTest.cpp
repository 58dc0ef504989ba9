#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../../game/player/PlayerFixture.h"
#include "content/player/AttackSlotLayout.h"
#include "content/touch/TouchControls.h"
#include "content/touch/TouchLayout.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputRecorder.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestFolder.h"
#include "engine/sdl/SdlBackends.h"
#include "engine/ui/UIText.h"
#include "game/player/InputMaster.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;
namespace layout = content::touch_layout;

// A centre of the right-hand cluster as a screen point (bottom-left origin).
Vec2 Right(Vec2 fromBottomRight) { return {layout::kScreenWidth + fromBottomRight.x, fromBottomRight.y}; }
const Vec2 kJump = Right(layout::kJump);
const Vec2 kAttack1 = Right(layout::kSlots[0]);
// A point of the joystick's zone, away from its resting base.
const Vec2 kThumb{120, 60};

struct TouchTest : playertest::PlayerScene {
  // The level with a fresh save's values, built on the first use so that a test can set the
  // options first.
  void BuildLevel() {
    playertest::PlayLevel(1, 1);
    Solid("Floor", {{-30, -2}, {30, 0}});
    Build();
  }
  void Finger(PointerPhase phase, int id, Vec2 at, int frames = 1) {
    input.QueuePointer({phase, id, at});
    Frame(frames);
  }
  float OnScreen(const std::string& control) { return input.OnScreenDevice().Read(control).vector.x; }
  // Whether the touch-only controls are drawn: the groups over their pictures.
  float ShownAlpha() {
    return hud.touch.canvas->transform().Find("Jump Button")->Find("Face")->gameObject()
        .GetBehaviour<engine::UICanvasGroup>()->alpha;
  }
};

TEST_F(TouchTest, TheStickSteersWhileOtherFingersJumpAndAttack) {
  BuildLevel();
  FramesFor(0.4f);  // the pool's first refill readies slot 1
  ASSERT_TRUE(Slot(0).ReadyAttack());
  Finger(PointerPhase::Down, 0, kThumb);
  Finger(PointerPhase::Move, 0, kThumb + Vec2{layout::kStickRadius, 0});
  Frame();
  EXPECT_NEAR(pc->axis.x, 1.0f, 1e-4);
  EXPECT_NEAR(pc->axis.y, 0.0f, 1e-4);

  float energy = hud.energy->CurrentEnergy;
  Finger(PointerPhase::Down, 1, kJump, 6);
  EXPECT_FALSE(ch->collisions.onGround) << "the jump button jumps";
  Finger(PointerPhase::Down, 2, kAttack1);
  EXPECT_LT(hud.energy->CurrentEnergy, energy) << "the attack slot pays its attack";
  EXPECT_FALSE(Slot(0).ReadyAttack()) << "and starts its cooldown";
  Finger(PointerPhase::Up, 2, kAttack1);
  Finger(PointerPhase::Up, 1, kJump);
  EXPECT_NEAR(pc->axis.x, 1.0f, 1e-4) << "the other fingers leave the stick alone";

  Finger(PointerPhase::Up, 0, kThumb + Vec2{layout::kStickRadius, 0});
  EXPECT_EQ(pc->axis, Vec2(0, 0));
  EXPECT_FALSE(hud.touch.stick->Held());
}

TEST_F(TouchTest, TheStickReadsFromWhereTheThumbLanded) {
  BuildLevel();
  struct Case {
    const char* name;
    Vec2 drag;   // from where the thumb went down, in pixels
    Vec2 value;  // the stick's value, before the action map's dead zones
  } cases[] = {
      {"half right", {20, 0}, {0.5f, 0}},
      {"past the rim, left", {-200, 0}, {-1, 0}},
      {"past the rim, diagonally", {100, 100}, {0.70711f, 0.70711f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Finger(PointerPhase::Down, 0, kThumb);
    Finger(PointerPhase::Move, 0, kThumb + c.drag);
    EXPECT_NEAR(hud.touch.stick->Value().x, c.value.x, 1e-4);
    EXPECT_NEAR(hud.touch.stick->Value().y, c.value.y, 1e-4);
    EXPECT_NEAR(OnScreen("leftStick/x"), c.value.x, 1e-4);
    EXPECT_NEAR(OnScreen("leftStick/y"), c.value.y, 1e-4);
    Finger(PointerPhase::Up, 0, kThumb + c.drag);
  }

  // A second finger in the zone neither takes the stick nor moves it.
  Finger(PointerPhase::Down, 0, kThumb);
  Finger(PointerPhase::Move, 0, kThumb + Vec2{0, -layout::kStickRadius});
  EXPECT_LT(pc->axis.y, -0.99f) << "pushed down";
  Finger(PointerPhase::Down, 1, {30, 200});
  Finger(PointerPhase::Move, 1, {200, 200});
  Finger(PointerPhase::Up, 1, {200, 200});
  EXPECT_NEAR(hud.touch.stick->Value().y, -1.0f, 1e-4);
  EXPECT_TRUE(hud.touch.stick->Held());
  Finger(PointerPhase::Up, 0, kThumb);
  EXPECT_EQ(OnScreen("leftStick/y"), 0.0f);
}

TEST_F(TouchTest, TouchOnlyControlsShowWhileTouchIsUsed) {
  BuildLevel();
  EXPECT_EQ(ShownAlpha(), 0.0f) << "a run starts without them";
  // The mouse neither shows them nor presses them while hidden; the attack slots, always shown,
  // take it.
  Finger(PointerPhase::Down, engine::kMousePointerId, kJump);
  EXPECT_EQ(OnScreen("buttonSouth"), 0.0f);
  Finger(PointerPhase::Up, engine::kMousePointerId, kJump);
  Finger(PointerPhase::Down, engine::kMousePointerId, Right(layout::kRowSlots[0]));
  EXPECT_EQ(OnScreen("buttonWest"), 1.0f);
  Finger(PointerPhase::Up, engine::kMousePointerId, Right(layout::kRowSlots[0]));
  EXPECT_EQ(ShownAlpha(), 0.0f);

  // The touch that shows them also presses.
  Finger(PointerPhase::Down, 0, kJump);
  EXPECT_EQ(ShownAlpha(), 1.0f);
  EXPECT_EQ(OnScreen("buttonSouth"), 1.0f);
  Finger(PointerPhase::Up, 0, kJump);

  struct Case {
    const char* path;
    float value;
    bool hides;
  } cases[] = {
      {"<Keyboard>/rightArrow", 1, true},
      {"<Gamepad>/buttonSouth", 1, true},
      {"<Gamepad>/leftStick/x", 0.2f, false},  // a resting stick's drift
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Finger(PointerPhase::Down, 0, kJump);
    Finger(PointerPhase::Up, 0, kJump);
    Set(c.path, c.value);
    Frame();
    EXPECT_EQ(ShownAlpha(), c.hides ? 0.0f : 1.0f);
    Set(c.path, 0);
    Frame();
  }
  for (content::TouchButton* b : {hud.touch.jump, hud.touch.interact})
    EXPECT_TRUE(b->gameObject().ActiveInHierarchy()) << "hidden controls still catch the touch that shows them";
}

// Keyboard, mouse and gamepad play: the slots are a row of small icons along the bottom edge,
// each with the key that plays it (the player's own once rebound, the pad's button after a
// pad is used) and a padlock where a slot is still locked; the first touch turns them into
// thumb buttons in the corner's arc at once, and a key turns them back.
TEST_F(TouchTest, TheSlotsAreAKeyedRowUntilATouchMakesThemThumbButtons) {
  testing_support::TestFolder folder;
  engine.Module<engine::Platform>().SetPersistentDataPath(folder.Path());
  BuildLevel();  // a fresh save: attack 1 only, the others locked
  Frame();
  auto rectOf = [&](int slot) { return engine::UIRect::Of(Slot(slot).gameObject()).ScreenRect(); };
  auto label = [&](int slot) {
    return Slot(slot).gameObject().transform().Find("Key")->gameObject().GetBehaviour<engine::UIText>()->text;
  };
  auto lockShown = [&](int slot) {
    std::string name = slot == 4 ? "Dash Button Lock" : "Attack " + std::to_string(slot + 1) + " Button Lock";
    engine::Transform* lock = Slot(0).gameObject().transform().Parent()->Find(name);
    return lock && lock->gameObject().ActiveInHierarchy();
  };
  auto expectRow = [&](const char* firstLabel) {
    const engine::Rect r = rectOf(0);
    EXPECT_NEAR(r.width, layout::kRowSlotSize, 1e-3);
    EXPECT_NEAR(r.x + r.width / 2, layout::kScreenWidth + layout::kRowSlots[0].x, 1e-3);
    EXPECT_LE(r.y + r.height, 40.0f) << "along the bottom edge";
    EXPECT_EQ(label(0), firstLabel);
    for (int slot = 1; slot < 5; ++slot) EXPECT_TRUE(lockShown(slot)) << "slot " << slot;
  };
  expectRow("1");

  // The player's own key for attack 1.
  for (const auto& key : game::InputMaster::RebindableKeys()) {
    if (key.label == "Attack 1") {
      ASSERT_TRUE(engine::InputBindingOverrides::Of(engine).Set(key.bindingId, "<Keyboard>/k"));
    }
  }
  Frame();
  EXPECT_EQ(label(0), "K");
  Set("<Gamepad>/buttonNorth", 1);
  Frame();
  EXPECT_EQ(label(0), "X") << "the pad's button once a pad is used";
  Set("<Gamepad>/buttonNorth", 0);
  Frame();
  for (const auto& key : game::InputMaster::RebindableKeys()) {
    if (key.label == "Attack 1") {
      ASSERT_TRUE(engine::InputBindingOverrides::Of(engine).Set(key.padBindingId, "<Gamepad>/leftShoulder"));
    }
  }
  Frame();
  EXPECT_EQ(label(0), "LB") << "the player's own pad button";

  Finger(PointerPhase::Down, 0, kThumb);
  const engine::Rect r = rectOf(0);
  EXPECT_NEAR(r.width, layout::kSlotSize, 1e-3) << "thumb-sized in the same frame";
  EXPECT_NEAR(r.x + r.width / 2, layout::kScreenWidth + layout::kSlots[0].x, 1e-3);
  EXPECT_EQ(label(0), "");
  for (int slot = 1; slot < 5; ++slot) EXPECT_FALSE(lockShown(slot));
  Finger(PointerPhase::Up, 0, kThumb);

  Set("<Keyboard>/rightArrow", 1);
  Frame();
  Set("<Keyboard>/rightArrow", 0);
  Frame();
  expectRow("K");
}

// In touch play every target is at least 44 CSS pixels on a phone screen 390 CSS pixels tall,
// the stick keeps to the left third and the buttons to the bottom-right corner, none over
// another; every button shows an icon drawn for it, and no caption.
TEST_F(TouchTest, EveryTouchTargetIsThumbSizedAndTheButtonsKeepToTheCorner) {
  game::DefaultSettings::MaxLevel = 20;  // every slot open
  engine::sdl::InstallBackends(engine);   // the icons are read from their files
  BuildLevel();
  Finger(PointerPhase::Down, 0, kThumb);
  Finger(PointerPhase::Up, 0, kThumb);
  std::vector<std::pair<std::string, engine::Rect>> buttons;
  for (content::TouchButton* b : engine.FindAllOfType<content::TouchButton>())
    if (b->gameObject().ActiveInHierarchy()) buttons.push_back({b->gameObject().name, engine::UIRect::Of(b->gameObject()).ScreenRect()});
  ASSERT_EQ(buttons.size(), 7u) << "four attacks, the dash, jump and interact";
  for (size_t i = 0; i < buttons.size(); ++i) {
    const auto& [name, r] = buttons[i];
    SCOPED_TRACE(name);
    EXPECT_GE(r.width, layout::kMinTouchTarget);
    EXPECT_GE(r.height, layout::kMinTouchTarget);
    EXPECT_GE(r.x, layout::kScreenWidth * 2 / 3) << "the right thumb's corner";
    EXPECT_LE(r.y + r.height, layout::kScreenHeight * 0.6f);
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const engine::Rect& o = buttons[j].second;
      const bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
      EXPECT_TRUE(apart) << "overlaps " << buttons[j].first;
    }
  }
  for (game::AttackController* slot : hud.slots) {
    auto* icon = slot->gameObject().transform().Find("Icon")->gameObject().GetBehaviour<engine::UIImage>();
    EXPECT_TRUE(icon->sprite) << slot->gameObject().name;
  }
  for (content::TouchButton* b : {hud.touch.jump, hud.touch.interact}) {
    EXPECT_TRUE(b->gameObject().transform().Find("Face")->Find("Icon")) << b->gameObject().name;
    EXPECT_FALSE(b->gameObject().transform().Find("Face")->Find("Caption")) << b->gameObject().name;
  }
  const engine::Rect zone = engine::UIRect::Of(hud.touch.stick->gameObject()).ScreenRect();
  EXPECT_NEAR(zone.x, 0.0f, 1e-3);
  EXPECT_NEAR(zone.width, layout::kScreenWidth / 3, 1e-3);
}

TEST_F(TouchTest, TheControlsTakeTheChosenTransparencies) {
  game::DefaultSettings::GameJoystickAlpha = 0.5f;
  game::DefaultSettings::GameButtonAlpha = 0.8f;
  BuildLevel();
  auto alpha = [&](engine::GameObject& o, const char* child) {
    return o.transform().Find(child)->gameObject().GetBehaviour<engine::UIImage>()->color.a;
  };
  engine::GameObject& stick = hud.touch.stick->gameObject();
  EXPECT_FLOAT_EQ(alpha(stick, "Joystick Base"), 0.5f);
  EXPECT_FLOAT_EQ(stick.transform().Find("Joystick Base")->Find("Joystick Knob")->gameObject()
                      .GetBehaviour<engine::UIImage>()->color.a, 0.5f);
  EXPECT_FLOAT_EQ(alpha(hud.touch.jump->gameObject(), "Face"), 0.8f);
  EXPECT_FLOAT_EQ(alpha(hud.touch.interact->gameObject(), "Face"), 0.8f);
  // A held button darkens and comes back with its transparency.
  Finger(PointerPhase::Down, 0, kJump);
  Finger(PointerPhase::Up, 0, kJump);
  auto* face = hud.touch.jump->gameObject().transform().Find("Face")->gameObject().GetBehaviour<engine::UIImage>();
  EXPECT_FLOAT_EQ(face->color.a, 0.8f);
  EXPECT_FLOAT_EQ(face->color.r, engine::Color::Hex(0x566c86).r);
}

TEST_F(TouchTest, AButtonIsHeldUntilItsLastFingerLeavesAndLetsGoWhenRemoved) {
  BuildLevel();
  Finger(PointerPhase::Down, 0, kJump);
  Finger(PointerPhase::Down, 1, kJump + Vec2{5, 5});
  Finger(PointerPhase::Up, 0, kJump);
  EXPECT_EQ(OnScreen("buttonSouth"), 1.0f);
  // A finger that slides off the button still holds it.
  Finger(PointerPhase::Move, 1, {300, 200});
  EXPECT_EQ(OnScreen("buttonSouth"), 1.0f);
  Finger(PointerPhase::Up, 1, {300, 200});
  EXPECT_EQ(OnScreen("buttonSouth"), 0.0f);

  // With jump's gamepad control rebound, the on-screen jump presses the new one, and lets go of
  // the one it pressed even if the binding changes while it is held.
  std::string padJump;
  for (const auto& key : game::InputMaster::RebindableKeys())
    if (key.label == "Jump") padJump = key.padBindingId;
  auto& overrides = engine::InputBindingOverrides::Of(engine);
  ASSERT_TRUE(overrides.Set(padJump, "<Gamepad>/rightShoulder"));
  Finger(PointerPhase::Down, 0, kJump);
  EXPECT_EQ(OnScreen("rightShoulder"), 1.0f);
  EXPECT_EQ(OnScreen("buttonSouth"), 0.0f);
  overrides.Clear();
  Finger(PointerPhase::Up, 0, kJump);
  EXPECT_EQ(OnScreen("rightShoulder"), 0.0f);

  // The level closing under held fingers leaves nothing pressed for the next one.
  Finger(PointerPhase::Down, 0, kJump);
  Finger(PointerPhase::Down, 1, kThumb);
  Finger(PointerPhase::Move, 1, kThumb + Vec2{layout::kStickRadius, 0});
  ASSERT_EQ(OnScreen("buttonSouth"), 1.0f);
  engine.Remove(*hud.touch.canvas);
  Frame(2);
  EXPECT_EQ(OnScreen("buttonSouth"), 0.0f);
  EXPECT_EQ(OnScreen("leftStick/x"), 0.0f);
}

TEST_F(TouchTest, ARecordedTouchRunHoldsTheTouchesNotTheOnScreenPad) {
  BuildLevel();
  std::ostringstream script;
  {
    engine::InputRecorder recorder(engine, script);
    Finger(PointerPhase::Down, 0, kJump);
    Finger(PointerPhase::Up, 0, kJump);
  }
  EXPECT_NE(script.str().find("touch 0 down"), std::string::npos) << script.str();
  // Played back, the touches press the pad again; a recorded press would be a second one.
  EXPECT_EQ(script.str().find("buttonSouth"), std::string::npos) << script.str();
}

TEST_F(TouchTest, AThumbBesideThePictureSteersFromWhereItLanded) {
  // On a screen wider than the picture the thumb rests in the bar left of it (x below 0): it
  // takes the stick as at the picture's edge, and the stick reads its true travel.
  BuildLevel();
  const struct {
    const char* name;
    Vec2 down, move;
    float x;
  } cases[] = {
      {"left bar, pushed right inside the bar", {-60, 100}, {-40, 100}, 0.5f},
      {"left bar, pushed right into the picture", {-30, 40}, {30, 40}, 1.0f},
      {"below the picture's bottom-left corner", {-10, -20}, {-50, -20}, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Finger(PointerPhase::Down, 0, c.down);
    ASSERT_TRUE(hud.touch.stick->Held());
    Finger(PointerPhase::Move, 0, c.move);
    EXPECT_NEAR(hud.touch.stick->Value().x, c.x, 1e-4);
    Finger(PointerPhase::Up, 0, c.move);
  }
  // A press in the bar beside the picture's top, where nothing lies at the edge, takes nothing.
  Finger(PointerPhase::Down, 0, {-30, 350});
  EXPECT_FALSE(hud.touch.stick->Held());
  Finger(PointerPhase::Up, 0, {-30, 350});
}

}  // namespace
