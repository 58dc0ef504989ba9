/*
 * Gives a player object its sprite child and hands its Animator a machine that picks one sprite
 * state from the character's parameters. AddPlayerLook builds the state list, ChooseState returns
 * an index into it, and Parameters() lists the names behind the indexes ChooseState reads. Only
 * position ties these together, so a change to either enum needs the same change in its list.
 */
#include "content/level/PlayerLook.h"

#include <cmath>

#include "content/Sprites.h"
#include "engine/anim/SpriteStates.h"
#include "engine/render/SpriteRenderer.h"
#include "game/physics/CharacterController2D.h"

namespace content {

using C = game::CharacterController2D;

namespace {

// The states, in the order of the list AddPlayerLook makes, and the parameters the chooser
// reads, in the order of kParameters.
enum State { kIdle, kRun, kJump, kFall, kWallslide, kDash, kClimb, kClimbStill, kAttack, kDead, kVictory };
// Each value is an index into the list from Parameters(): kLadder is 3, the fourth name there.
enum Parameter { kDeadTrigger, kVictoryTrigger, kJumpTrigger, kLadder, kVSpeed, kDashing, kAttacking, kGrounded, kWall, kHSpeed };

std::vector<std::string> Parameters() {
  return {C::ANIMATION_DEAD,    C::ANIMATION_VICTORY, C::ANIMATION_JUMP,     C::ANIMATION_LADDER, C::ANIMATION_V_SPEED,
          C::ANIMATION_DASHING, C::ANIMATION_ATTACK,  C::ANIMATION_GROUNDED, C::ANIMATION_WALL,   C::ANIMATION_H_SPEED};
}

// The state for the character's parameters; the end states (dead, victory) stay once taken.
int ChooseState(engine::SpriteStateMachine::Parameters& a, int current) {
  // Death is tested first, so it also replaces a victory already showing.
  if (current == kDead || a.ConsumeTrigger(kDeadTrigger)) return kDead;
  if (current == kVictory || a.ConsumeTrigger(kVictoryTrigger)) return kVictory;
  // The result is dropped, since the jump picture follows from the vertical speed below; the call
  // just uses the trigger up.
  a.ConsumeTrigger(kJumpTrigger);
  // A ladder outranks dash, attack and air states. The absolute speed makes climbing down animate
  // as well as climbing up.
  if (a.Bool(kLadder)) return std::fabs(a.Float(kVSpeed)) > 0.01f ? kClimb : kClimbStill;
  if (a.Bool(kDashing)) return kDash;
  if (a.Int(kAttacking) > 0) return kAttack;
  if (!a.Bool(kGrounded)) {
    if (a.Bool(kWall)) return kWallslide;
    // A vertical speed of exactly 0 in the air counts as falling.
    return a.Float(kVSpeed) > 0.0f ? kJump : kFall;
  }
  return std::fabs(a.Float(kHSpeed)) > 0.1f ? kRun : kIdle;
}

}  // namespace

void AddPlayerLook(engine::GameObject& player) {
  SpriteLibrary& sprites = SpriteLibrary::Of(player.engine());
  // Characters stand on their pivot: the bottom centre of the frame.
  const engine::Vec2 feet{0.5f, 0.0f};
  auto strip = [&](const char* name) { return sprites.Strip(name, feet); };
  const auto& climb = strip("player_climb");
  // Same order as State. The climb_still entry holds the first climb frame alone; an empty strip
  // stays empty, because front() needs at least one element.
  std::vector<engine::SpriteState> states = {
      {"idle", strip("player_idle"), 2.0f, true},
      {"run", strip("player_run"), 12.0f, true},
      {"jump", strip("player_jump"), 0.0f, false},
      {"fall", strip("player_fall"), 0.0f, false},
      {"wallslide", strip("player_wallslide"), 0.0f, false},
      {"dash", strip("player_dash"), 0.0f, false},
      {"climb", climb, 6.0f, true},
      {"climb_still", climb.empty() ? climb : std::vector<std::shared_ptr<engine::Sprite>>{climb.front()}, 0.0f, false},
      {"attack", strip("player_attack"), 16.0f, false},
      {"dead", strip("player_dead"), 0.0f, false},
      {"victory", strip("player_victory"), 0.0f, false},
  };

  auto* box = player.GetBehaviour<engine::BoxCollider2D>();
  // The bottom edge of the box: height 0.8 with no offset gives -0.4, the same as the value used
  // without a box.
  float feetOffset = box ? -box->size.y * 0.5f + box->offset.y : -0.4f;
  // The "Visual" child the player's builder made (the attacks read the facing from its sprite),
  // or a new one.
  engine::Scene* scene = player.scene();
  engine::Transform* made = player.transform().Find("Visual");
  engine::GameObject& visual = made ? made->gameObject()
                               : scene ? scene->CreateObject("Visual", &player.transform())
                                       : player.engine().CreateTemplateChild(player, "Visual");
  visual.transform().SetLocalPosition({0.0f, feetOffset});
  engine::SpriteRenderer* renderer = visual.GetBehaviour<engine::SpriteRenderer>();
  if (!renderer) renderer = &visual.AddBehaviour<engine::SpriteRenderer>();
  // Shows the first idle frame, and has to come before the list is moved into the state machine
  // below.
  renderer->sprite = states.front().frames.empty() ? nullptr : states.front().frames.front();
  renderer->sortingOrder = 10;
  if (auto* animator = player.GetBehaviour<engine::Animator>())
    animator->SetController(
        std::make_unique<engine::SpriteStateMachine>(std::move(states), Parameters(), ChooseState, "Visual"));
  if (auto* character = player.GetBehaviour<C>()) character->visual = visual.SelfRef();
}

}  // namespace content
