#pragma once
// The player character's movement: a collision body that walks with acceleration and
// braking, jumps to a set height (lower when the button is let go early), has air jumps,
// slides down and jumps off walls, dashes, drops through one-way platforms, climbs ladders,
// and can be stunned, made invulnerable, staggered after a dash, killed or frozen in victory.
// Commands come from the player controller between physics steps and read the contacts of
// the step before; every physics step writes the character's state to its animator.
#include "engine/anim/Animator.h"
#include "game/combat/Attack_5.h"
#include "game/combat/Attack_6.h"
#include "game/physics/CharacterData.h"
#include "game/physics/CharacterSoundManager.h"
#include "game/physics/ObjectController2D.h"

namespace game {

class CharacterController2D : public ObjectController2D {
  QM_BEHAVIOUR(CharacterController2D)
 public:
  // Animator parameter names; they must match the character's animation content.
  static constexpr const char* ANIMATION_H_SPEED = "hSpeed";
  static constexpr const char* ANIMATION_V_SPEED = "vSpeed";
  static constexpr const char* ANIMATION_V_RAW_SPEED = "vRawSpeed";
  static constexpr const char* ANIMATION_EX_SPEED = "exSpeed";
  static constexpr const char* ANIMATION_JUMP = "jump";
  static constexpr const char* ANIMATION_GROUNDED = "grounded";
  static constexpr const char* ANIMATION_DASHING = "dashing";
  static constexpr const char* ANIMATION_WALL = "onWall";
  static constexpr const char* ANIMATION_FACING = "facingRight";
  static constexpr const char* ANIMATION_LADDER = "onLadder";
  static constexpr const char* ANIMATION_INVULNERABLE = "invulnerable";
  static constexpr const char* ANIMATION_DOWN = "down";
  static constexpr const char* ANIMATION_ATTACK = "attack";
  static constexpr const char* ANIMATION_DEAD = "dead";
  static constexpr const char* ANIMATION_VICTORY = "victory";

  static constexpr const char* kAirJumpLine = "Jump-> Air Jump";
  static constexpr const char* kLadderJumpBlockedLine = "Jump->Hit";

  // Taken from the same object on creation.
  engine::Ref<CharacterData> cData;
  engine::Ref<engine::Animator> animator;
  engine::Ref<CharacterSoundManager> soundManager;
  // Authored: the object showing the character's sprite, mirrored when facing left; may be
  // absent.
  engine::Ref<engine::GameObject> visual;
  float ignoreLaddersTime = 0.0f;
  int extraJumps = 0;  // authored starting value
  int airDashes = 0;   // authored starting value
  float dashCooldown = 0.0f;
  float airStaggerTime = 0.0f;
  float stunTime = 0.0f;
  float invulnerableTime = 0.0f;
  // Seconds left in which a knock-back's push does not turn the character.
  float knockbackHold = 0.0f;
  static constexpr float kKnockbackFacingSeconds = 0.3f;
  float ladderX = 0.0f;
  bool IsDown = false;
  bool OnLadder = false;
  bool Immobile = false;
  bool Dashing = false;
  // Authored: the attacks struck by an air jump and by a dash; may be absent.
  engine::Ref<Attack_5> attack_5;
  engine::Ref<Attack_6> attack_6;
  bool IsDead = false;

  bool Stunned() const { return stunTime > 0.0f; }
  bool Invulnerable() const { return invulnerableTime > 0.0f; }
  bool CanMove() const { return !Stunned() && !Immobile; }

  // Commands.
  void Walk(float direction);
  void ClimbLadder(float direction);
  void Jump();
  void EndJump();
  void JumpDown();
  void Dash(engine::Vec2 direction);
  void StopDash();
  bool Attack(int attackSkil);
  void EndAttack();
  void Down() {}
  void EndDown();
  engine::Routine AutoEndDown();
  void Dead();
  void Victory();
  void Knockback(engine::Vec2 force, float stunDuration);
  void SetAirStagger(float duration) { airStaggerTime = duration; }
  void setInvunerable(float duration) { invulnerableTime = duration; }
  void IgnorePlatforms() { ignorePlatformsTime = owPlatformDelay; }
  void IgnoreLadders() { ignoreLaddersTime = ladderDelay; }
  void ResetJumpsAndDashes();
  void UpdateDash();

  // Handlers and the overridden steps of a move.
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void VisitRefs(engine::RefVisitor& v) override;
  engine::Vec2 Move(engine::Vec2 deltaMove) override;
  void VerticalCollisions(engine::Vec2& deltaMove) override;
  void HandleSlopeChange(engine::Vec2& deltaMove) override;
  void UpdateGravity() override;
  void UpdateExternalForce() override;
  void SetForce(engine::Vec2 force) override;

  // Touching a wall: the last horizontal ray that blocked the character hit a wall.
  bool TouchingWall() const { return static_cast<bool>(collisions.hHit); }

 private:
  void UpdateAnimations();
  void MirrorVisual();
  // A collider of `mask` contains the middle of the top or of the bottom edge of the box.
  bool EdgeInside(engine::LayerMask mask) const;
  engine::Collider2D* PointInside(engine::Vec2 point, engine::LayerMask mask) const;
  engine::Animator* Anim() const { return animator.Get(); }
  // The places of the parameters UpdateAnimations writes every frame, found once for the
  // animator they were found on.
  struct AnimationPlaces {
    std::weak_ptr<engine::Behaviour> animator;
    int hSpeed = -1, vSpeed = -1, exSpeed = -1, grounded = -1, dashing = -1, wall = -1, facing = -1,
        ladder = -1, invulnerable = -1;
  };
  engine::NotCloned<AnimationPlaces> places_;
};

}  // namespace game
