#pragma once
// A character built the way content builds the player: box collider, tuning, animator,
// audio source with the jump sound, and the movement, in movement scenes made in code.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsSceneFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/combat/BaseAttack.h"
#include "game/physics/CharacterController2D.h"

namespace testscene {

// Counts the strikes the movement asks for.
class CountingAttack : public game::BaseAttack {
  QM_BEHAVIOUR(CountingAttack)
 public:
  int attacks = 0;
  int ends = 0;
  void Attack() override { ++attacks; }
  void EndAttack() override { ++ends; }
};

// The tuning the tests assume unless they change it.
inline void DefaultTuning(game::CharacterData& d) {
  d.maxSpeed = 6.0f;
  d.accelerationTime = 0.5f;
  d.decelerationTime = 0.25f;
  d.canUseSlopes = true;
  d.maxExtraJumps = 1;
  d.maxJumpHeight = 2.0f;
  d.minJumpHeight = 0.5f;
  d.canWallSlide = true;
  d.wallSlideSpeed = 2.0f;
  d.canWallJump = true;
  d.wallJumpSpeed = 8.0f;
  d.canDash = true;
  d.dashDistance = 3.0f;
  d.dashSpeed = 15.0f;
  d.dashStagger = 0.2f;
  d.maxDashCooldown = 0.5f;
  d.maxAirDashes = 1;
  d.ladderSpeed = 4.0f;
  d.ladderAccelerationTime = 0.2f;
  d.ladderDecelerationTime = 0.1f;
  d.ladderJumpHeight = 1.5f;
  d.ladderJumpSpeed = 5.0f;
}

struct CharacterScene : MovementScene {
  game::CharacterController2D* ch = nullptr;
  game::CharacterData* data = nullptr;
  engine::Animator* anim = nullptr;
  CountingAttack* airStrike = nullptr;
  CountingAttack* dashStrike = nullptr;
  engine::LogCapture log{engine.log};

  engine::AudioSystem& Audio() { return engine::AudioSystem::Of(engine); }
  engine::HeadlessAudioBackend& Played() { return *Audio().Recorder(); }

  // A character 0.5 wide and 0.8 high whose feet stand at `feet`, set up by one step.
  game::CharacterController2D& MakeCharacter(Vec2 feet) {
    auto& g = engine.CreateObject("Player");
    g.tag = "Player";
    g.SetLayer(engine::NameToLayer("Character"));
    g.transform().SetPosition({feet.x, feet.y + 0.4f});
    g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.5f, 0.8f}; });
    data = &g.AddBehaviourWith<game::CharacterData>(DefaultTuning);
    anim = &g.AddBehaviour<engine::Animator>();
    g.AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
    g.AddBehaviourWith<game::CharacterSoundManager>(
        [](game::CharacterSoundManager& m) { m.jumpSound = engine::AudioClip::Make("jump", 0.2f); });
    auto& strikes = engine.CreateObject("Strikes", &g.transform());
    airStrike = &strikes.AddBehaviour<CountingAttack>();
    dashStrike = &strikes.AddBehaviour<CountingAttack>();
    ch = &g.AddBehaviourWith<game::CharacterController2D>([&](game::CharacterController2D& c) {
      c.extraJumps = 1;
      c.attack_5 = engine::MakeRef<game::BaseAttack>(airStrike);
      c.attack_6 = engine::MakeRef<game::BaseAttack>(dashStrike);
    });
    Step();
    return *ch;
  }

  Vec2 Feet() const { return MovementScene::Feet(*ch); }
  void Floor(float top = 0.0f, float x0 = -30.0f, float x1 = 30.0f) { Solid("Floor", {{x0, top - 2}, {x1, top}}); }
  // Steps until the character stands on something, at most `maxSteps`.
  bool StepUntilGrounded(int maxSteps = 200) {
    for (int i = 0; i < maxSteps; ++i) {
      Step();
      if (ch->collisions.onGround) return true;
    }
    return false;
  }
};

}  // namespace testscene
