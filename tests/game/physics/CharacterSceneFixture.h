#pragma once
// The player's character as content builds it (box collider on a kinematic body, tuning,
// animator, audio source with the jump sound, and the movement) in movement scenes made in
// code. Expectations come from the builder's authored values, not from copies of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsSceneFixture.h"
#include "content/player/PlayerBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/combat/Attack_5.h"
#include "game/combat/Attack_6.h"
#include "game/physics/CharacterController2D.h"

namespace testscene {

// Counts the strikes the movement asks for, in place of the attack of class A.
template <class A>
class CountingAttack : public A {
  QM_BEHAVIOUR(CountingAttack)
 public:
  int attacks = 0;
  int ends = 0;
  void Attack() override { ++attacks; }
  void EndAttack() override { ++ends; }

 protected:
  void CheckReferences() override {}
};

struct CharacterScene : MovementScene {
  game::CharacterController2D* ch = nullptr;
  game::CharacterData* data = nullptr;
  engine::Animator* anim = nullptr;
  CountingAttack<game::Attack_5>* airStrike = nullptr;
  CountingAttack<game::Attack_6>* dashStrike = nullptr;
  engine::LogCapture log{engine.log};

  engine::AudioSystem& Audio() { return engine::AudioSystem::Of(engine); }
  engine::HeadlessAudioBackend& Played() { return *Audio().Recorder(); }

  // The player's character as content builds it (its size, tuning and kinematic body) with its
  // feet at `feet`, set up by one step. Counters stand where the air-jump burst and the dash
  // sweep go.
  game::CharacterController2D& MakeCharacter(Vec2 feet) {
    auto& g = content::AddPlayerCharacter(scene, feet);
    data = g.GetBehaviour<game::CharacterData>();
    anim = g.GetBehaviour<engine::Animator>();
    ch = g.GetBehaviour<game::CharacterController2D>();
    auto& strikes = scene.CreateObject("Strikes", &g.transform());
    airStrike = &strikes.AddBehaviour<CountingAttack<game::Attack_5>>();
    dashStrike = &strikes.AddBehaviour<CountingAttack<game::Attack_6>>();
    ch->attack_5 = engine::MakeRef<game::Attack_5>(airStrike);
    ch->attack_6 = engine::MakeRef<game::Attack_6>(dashStrike);
    Step();
    return *ch;
  }
  // Half the character's width and height.
  static Vec2 HalfSize() { return content::kPlayerSize * 0.5f; }
  // Take-off speed of a jump to `height`, and the rise an early release leaves.
  float TakeOff(float height) const { return std::sqrt(-2.0f * config->gravity * height); }
  float FullTakeOff() const { return TakeOff(data->maxJumpHeight); }
  float EarlyCap() const { return TakeOff(data->minJumpHeight); }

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
