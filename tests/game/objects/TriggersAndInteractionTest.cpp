// Switches, pressure areas, logic gates and the player's interaction: the nearest thing in reach,
// its key icon, switches used by hand, crates carried and thrown.
#include <gtest/gtest.h>

#include "ObjectWorld.h"
#include "game/objects/AreaTrigger.h"
#include "game/objects/InteractSystem.h"
#include "game/objects/InteractableTrigger.h"
#include "game/objects/LogicGateTrigger.h"
#include "game/objects/PickUpObject.h"
#include "game/objects/TriggerObject.h"

namespace {

using engine::Vec2;
using game::LogicGateType;

// The gate is read straight after its inputs are set, with no frame between. With both inputs
// wired each type follows its truth table, and Not looks at A only. With B unwired only Not still
// works; the other types stay off, even Nand and Nor, which would be on for two inputs that are
// off. A type value outside the enum is off for all inputs.
TEST(LogicGate, FollowsItsTableWithOneOrTwoInputs) {
  engine::Engine e;
  e.CreateScene("Level");
  auto& a = e.CreateObject("A").AddBehaviour<game::TriggerObject>();
  auto& b = e.CreateObject("B").AddBehaviour<game::TriggerObject>();
  auto& gate = e.CreateObject("Gate").AddBehaviour<game::LogicGateTrigger>();
  gate.inputA = engine::MakeRef(&a);
  // Rows: type, then the output for (A, B) = 00, 01, 10, 11, then with A alone for A = 0, 1.
  struct Row {
    LogicGateType type;
    bool out[4];
    bool aloneOut[2];
  } rows[] = {
      {LogicGateType::Not, {true, true, false, false}, {true, false}},
      {LogicGateType::And, {false, false, false, true}, {false, false}},
      {LogicGateType::Or, {false, true, true, true}, {false, false}},
      {LogicGateType::Xor, {false, true, true, false}, {false, false}},
      {LogicGateType::Nand, {true, true, true, false}, {false, false}},
      {LogicGateType::Nor, {true, false, false, false}, {false, false}},
      {static_cast<LogicGateType>(9), {false, false, false, false}, {false, false}},
  };
  for (const Row& r : rows) {
    gate.type = r.type;
    gate.inputB = engine::MakeRef(&b);
    for (int i = 0; i < 4; ++i) {
      // The row index holds the inputs as bits, A the high one and B the low one. Index 2 is
      // binary 10, so A is on and B is off, which matches the third column.
      a.SetActive(i & 2);
      b.SetActive(i & 1);
      EXPECT_EQ(gate.Active(), r.out[i]) << "type " << static_cast<int>(r.type) << " inputs " << i;
    }
    gate.inputB.Reset();
    for (int i = 0; i < 2; ++i) {
      a.SetActive(i);
      EXPECT_EQ(gate.Active(), r.aloneOut[i]) << "type " << static_cast<int>(r.type) << " A alone " << i;
    }
  }
  // Not with no input must not count the missing one as off and invert it to on.
  gate.inputA.Reset();
  gate.type = LogicGateType::Not;
  EXPECT_FALSE(gate.Active()) << "no inputs: off";
}

// A gate is itself a trigger object, so it can feed another gate. With A off the inverter is on
// and the chained gate off; switching A on turns both round at once, although no frame has run.
TEST(LogicGate, ChainsReadFreshAndALoopIsReportedAndOff) {
  engine::Engine e;
  e.CreateScene("Level");
  engine::LogCapture log(e.log);
  auto& a = e.CreateObject("A").AddBehaviour<game::TriggerObject>();
  auto& inverter = e.CreateObject("Inverter").AddBehaviour<game::LogicGateTrigger>();
  inverter.type = LogicGateType::Not;
  inverter.inputA = engine::MakeRef(&a);
  auto& chained = e.CreateObject("Chained").AddBehaviour<game::LogicGateTrigger>();
  chained.type = LogicGateType::Not;
  chained.inputA = engine::MakeRef<game::TriggerObject>(&inverter);
  EXPECT_FALSE(chained.Active());
  a.SetActive(true);
  EXPECT_TRUE(chained.Active());

  auto& left = e.CreateObject("Left").AddBehaviour<game::LogicGateTrigger>();
  auto& right = e.CreateObject("Right").AddBehaviour<game::LogicGateTrigger>();
  left.type = right.type = LogicGateType::Nor;
  // Each gate takes the other as its input, so neither has a value to start from. One frame is
  // enough for both to report the loop, which gives two error lines, one per gate.
  left.inputA = engine::MakeRef<game::TriggerObject>(&right);
  right.inputA = engine::MakeRef<game::TriggerObject>(&left);
  e.RunFrame(0.02f);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Logic gate \"Left\" is wired in a loop; it stays inactive"), 1);
  EXPECT_FALSE(left.Active());
  EXPECT_FALSE(right.Active());
  e.RunFrame(0.02f);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2) << "reported once";
}

// The areas built here are two units wide, centred on x, and one unit high, so PressureArea(5,
// ...) covers x from 4 to 6. Only the Character and Box layers count in them.
struct TriggerScene : objecttest::ObjectScene {
  void SetUp() override { World(); }
  game::AreaTrigger& PressureArea(float x, bool playerOnly, bool oneShot) {
    auto& g = Area("Pressure Area", {{x - 1.0f, 0}, {x + 1.0f, 1}});
    return g.AddBehaviourWith<game::AreaTrigger>([&](game::AreaTrigger& a) {
      a.triggerMask = engine::LayerMask::FromNames({"Character", "Box"});
      a.playerOnly = playerOnly;
      a.oneShot = oneShot;
    });
  }
  game::InteractSystem& Hands() { return *player->GetBehaviour<game::InteractSystem>(); }
  engine::SpriteRenderer& Icon() { return *Hands().inputIcon.Get(); }
  // The press and the release each get a frame of their own, so a second tap of the same key
  // arrives as a new press.
  void Tap(const char* key) {
    Press(key);
    Frame();
    Release(key);
    Frame();
  }
};

// The area keeps count of what is on it and is active while the count is above zero. Crate and
// player make 2, the player leaving makes 1, and only moving the crate to x = 9, outside the 4 to
// 6 span, brings it to 0.
TEST_F(TriggerScene, AnAreaStaysActiveUntilEveryQualifyingObjectHasLeft) {
  game::AreaTrigger& area = PressureArea(5, false, false);
  Frame();
  engine::GameObject& crate = Put(objects->pickUp, {5.5f, 0.5f});
  Frame();
  StandAt(4.5f);
  EXPECT_EQ(area.ObjectCount(), 2);
  StandAt(-3);
  EXPECT_TRUE(area.Active()) << "the crate is still on it";
  crate.transform().SetPosition({9, 0.5f});
  Frame(2);
  EXPECT_FALSE(area.Active());
  EXPECT_EQ(area.ObjectCount(), 0);
}

TEST_F(TriggerScene, APlayerOnlyAreaIgnoresCratesAndAOneShotAreaLatches) {
  game::AreaTrigger& players = PressureArea(5, true, false);
  game::AreaTrigger& latch = PressureArea(12, false, true);
  Frame();
  Put(objects->pickUp, {5, 0.5f});
  FramesFor(0.1f);
  EXPECT_FALSE(players.Active());
  StandAt(5);
  EXPECT_TRUE(players.Active());
  StandAt(12);
  StandAt(0);
  StandAt(12);
  StandAt(0);
  EXPECT_TRUE(latch.Active());
  // The first entry fixed the count at 1. Leaving does not lower it and the second visit does not
  // raise it.
  EXPECT_EQ(latch.ObjectCount(), 1) << "later entries and exits are ignored";
}

TEST_F(TriggerScene, EachEntryFlipsASwitchAndAOneShotOneStaysOn) {
  auto& flip = *Put(objects->toggle, {3, 0.5f}).GetBehaviour<game::TriggerObject>();
  auto& once = *Put(objects->toggle, {-3, 0.5f}).GetBehaviour<game::TriggerObject>();
  once.oneShot = true;
  Frame();
  bool seen[3];
  for (bool& s : seen) {
    // Going back to x = 0 after each reading matters, because the switch flips on entering and not
    // while the player stays: the three visits read on, off, on.
    StandAt(3);
    s = flip.Active();
    StandAt(0);
  }
  EXPECT_TRUE(seen[0]);
  EXPECT_FALSE(seen[1]);
  EXPECT_TRUE(seen[2]);
  EXPECT_TRUE(flip.GetBehaviour<engine::Animator>()->GetBool(game::TriggerObject::ANIMATION_ACTIVE));
  StandAt(-3);
  StandAt(0);
  StandAt(-3);
  EXPECT_TRUE(once.Active());
}

TEST_F(TriggerScene, TheNearestInReachIsOfferedTiesKeepTheFirstAndTheIconFollows) {
  // With the player at x = 0 the switch is 0.5 to the side and the crate 0.7, so the switch is the
  // nearer one.
  engine::GameObject& near = Put(objects->toggle, {0.5f, 0.5f});
  engine::GameObject& far = Put(objects->pickUp, {-0.7f, 0.5f});
  Frame(2);
  EXPECT_EQ(&Hands().ClosestObject()->gameObject(), &near);
  EXPECT_TRUE(Icon().enabled());
  EXPECT_EQ(Icon().transform().Parent(), &near.transform());
  EXPECT_EQ(Icon().transform().Position(), near.transform().Position() + Hands().iconPositionOffset);

  // Two at the very same distance: the one the overlap query returns first.
  far.transform().SetPosition({-0.5f, 0.5f});
  Frame();
  // The expected winner is found by repeating the search with the same centre, radius and layers
  // and taking the first interactable returned. This keeps the test free of assumptions about the
  // order in which the physics world lists colliders.
  game::InteractableObject* first = nullptr;
  for (engine::Collider2D* c : engine::PhysicsWorld::Of(engine).OverlapCircleAll(
           player->transform().Position() + Hands().rangePositionOffset, Hands().interactRange,
           engine::LayerMask::FromNames({"Box", "Interactable"})))
    if (auto* o = c->gameObject().GetBehaviour<game::InteractableObject>(); o && !first) first = o;
  EXPECT_EQ(Hands().ClosestObject(), first);

  // Out of reach: nothing offered, the icon hidden and back on the player.
  StandAt(10);
  Frame();
  EXPECT_EQ(Hands().ClosestObject(), nullptr);
  EXPECT_FALSE(Icon().enabled());
  EXPECT_EQ(Icon().transform().Parent(), &player->transform());
}

TEST_F(TriggerScene, AOneShotSwitchUsedByHandIsNoLongerOffered) {
  // The switch stands out of the player's way, so only the key reaches it.
  engine::GameObject& lever = Put(objects->toggle, {0.6f, 1.4f});
  auto& trigger = *lever.GetBehaviour<game::TriggerObject>();
  trigger.oneShot = true;
  Frame(2);
  ASSERT_EQ(&Hands().ClosestObject()->gameObject(), &lever);
  Tap("<Keyboard>/e");
  EXPECT_TRUE(trigger.Active());
  // Once latched on, a one-shot switch gives up being interactable, and that takes it off offer
  // although it is still in reach.
  EXPECT_FALSE(lever.GetBehaviour<game::InteractableTrigger>()->interactable);
  EXPECT_EQ(Hands().ClosestObject(), nullptr);
  EXPECT_FALSE(Icon().enabled());
}

TEST_F(TriggerScene, ACarriedCrateStaysInHandUntilThrownWithTheCharactersMotion) {
  engine::GameObject& crate = Put(objects->pickUp, {0.6f, 0.5f});
  auto& pick = *crate.GetBehaviour<game::PickUpObject>();
  // This crate lies within reach too, but at 0.75 against 0.6 it loses to the first one.
  engine::GameObject& other = Put(objects->pickUp, {-0.75f, 0.5f});
  FramesFor(0.2f);
  ASSERT_EQ(&Hands().ClosestObject()->gameObject(), &crate);
  Tap("<Keyboard>/e");
  ASSERT_EQ(Hands().PickedUpObject(), &pick);
  EXPECT_EQ(crate.transform().Parent(), &player->transform());
  EXPECT_EQ(Hands().ClosestObject(), nullptr) << "the other crate is not offered while one is carried";
  Tap("<Keyboard>/e");
  EXPECT_EQ(Hands().PickedUpObject(), &pick) << "interact does not drop it";
  EXPECT_NE(&other, nullptr);

  // Walking left, the throw goes left with the walking speed added.
  Press("<Keyboard>/leftArrow");
  FramesFor(0.6f);
  // The motion and the crate's own force are read before the throw, because the throw changes the
  // crate's force. The sum is then checked before a frame can alter it: the throw force with its x
  // turned to the left, plus the character's speed and external force, plus what the crate already
  // had.
  Vec2 motion = ch->speed + ch->externalForce;
  // Without real walking speed the sum below would not show that the character's motion is added.
  ASSERT_LT(motion.x, -1.0f);
  Vec2 own = pick.Controller()->externalForce;
  Hands().Throw();
  Vec2 thrown = pick.Controller()->externalForce;
  EXPECT_FLOAT_EQ(thrown.x, -Hands().throwForce.x + motion.x + own.x);
  EXPECT_FLOAT_EQ(thrown.y, Hands().throwForce.y + motion.y + own.y);
  EXPECT_EQ(Hands().PickedUpObject(), nullptr);
  EXPECT_EQ(crate.transform().Parent(), nullptr);
  float from = crate.transform().Position().x;
  Release("<Keyboard>/leftArrow");
  FramesFor(1.0f);
  EXPECT_LT(crate.transform().Position().x, from - 0.5f) << "it flew off to the left";

  // The throw key releases what is carried.
  StandAt(crate.transform().Position().x + 0.6f);
  Frame();
  Tap("<Keyboard>/e");
  ASSERT_EQ(Hands().PickedUpObject(), &pick);
  Tap("<Keyboard>/q");
  EXPECT_EQ(Hands().PickedUpObject(), nullptr);
}

}  // namespace
