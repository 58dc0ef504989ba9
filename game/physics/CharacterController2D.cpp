#include "game/physics/CharacterController2D.h"

#include <cmath>

#include "game/data/AssistSettings.h"

namespace game {

using engine::Bounds;
using engine::LayerMask;
using engine::RaycastHit2D;
using engine::Sign;
using engine::Vec2;

// ---------------------------------------------------------------- Set-up and the physics step

void CharacterController2D::OnFirstFrame() {
  cData = engine::MakeRef(GetBehaviour<CharacterData>());
  animator = engine::MakeRef(GetBehaviour<engine::Animator>());
  soundManager = engine::MakeRef(GetBehaviour<CharacterSoundManager>());
  OnLadder = false;
  Dashing = false;
  ObjectController2D::OnFirstFrame();
}

void CharacterController2D::VisitRefs(engine::RefVisitor& v) {
  ObjectController2D::VisitRefs(v);
  v(cData, animator, soundManager, visual, attack_5, attack_6);
}

void CharacterController2D::OnPhysicsStep() {
  if (!Ready() || !cData) return;
  // Dead (or victorious) and standing: frozen where it landed.
  if (IsDead && collisions.onGround) return;

  const float dt = Dt();
  if (ignorePlatformsTime > 0.0f) ignorePlatformsTime -= dt;
  if (ignoreLaddersTime > 0.0f) ignoreLaddersTime -= dt;
  if (stunTime > 0.0f) stunTime -= dt;
  if (knockbackHold > 0.0f) knockbackHold -= dt;
  if (invulnerableTime > 0.0f) invulnerableTime -= dt;
  UpdateDash();

  // After a dash the character brakes linearly, whatever the friction.
  if (airStaggerTime > 0.0f && !Dashing) {
    airStaggerTime -= dt;
    float brake = Config().staggerSpeedFalloff * dt;
    externalForce = Vec2::MoveTowards(externalForce, Vec2{}, brake);
    speed = Vec2::MoveTowards(speed, Vec2{}, brake);
  }

  collisions.Reset();
  Move(TotalSpeed() * dt);
  PostMove();
  if (!IsDead) UpdateAnimations();
}

void CharacterController2D::UpdateDash() {
  if (dashCooldown > 0.0f) dashCooldown -= Dt();
}

// ---------------------------------------------------------------- The move

void CharacterController2D::UpdateGravity() {
  // Gravity rests on a ladder, in a dash and during the stagger after it; otherwise a level dash
  // would sag.
  if (!OnLadder && !Dashing && airStaggerTime <= 0.0f) ObjectController2D::UpdateGravity();
}

void CharacterController2D::UpdateExternalForce() {
  // A dash keeps its speed in externalForce, so the base step must not touch it until dash and
  // stagger are over.
  if (!Dashing && airStaggerTime <= 0.0f) ObjectController2D::UpdateExternalForce();
}

void CharacterController2D::SetForce(Vec2 force) {
  ObjectController2D::SetForce(force);
  // A launch (a jump pad) ends a dash and its stagger.
  Dashing = false;
  airStaggerTime = 0.0f;
}

void CharacterController2D::HandleSlopeChange(Vec2& d) {
  // Without dashDownSlopes a level or falling dash is not bent to follow a change of slope.
  if (d.y <= 0.0f && (Dashing || airStaggerTime > 0.0f) && !cData->dashDownSlopes) return;
  ObjectController2D::HandleSlopeChange(d);
}

Vec2 CharacterController2D::Move(Vec2 d) {
  engine::GameObject& self = gameObject();
  int layer = self.Layer();
  self.SetLayer(engine::kReservedLayer);
  engine::PhysicsWorld::Region region(engine::PhysicsWorld::Of(engine()), MoveRegion(d));
  const CharacterData& data = *cData;
  CollisionInfo& ci = collisions;

  PreMove(d);
  float dir = Sign(d.x);

  if (d.x != 0.0f) {
    if (d.y <= 0.0f && data.canUseSlopes && ci.onSlope()) {
      if (dir != ci.groundDirection)
        ClimbSlope(d);
      else if ((!Dashing && airStaggerTime <= 0.0f) || data.dashDownSlopes)
        DescendSlope(d);
    }
    HorizontalCollisions(d);
  }

  // Wall slide: a fixed speed down a touched wall.
  if (TouchingWall() && data.canWallSlide && TotalSpeed().y <= 0.0f) {
    externalForce.y = 0.0f;
    speed.y = -data.wallSlideSpeed;
    if (auto* a = Anim()) a->SetFloat(ANIMATION_V_RAW_SPEED, speed.y);
  }

  // A slope at wall steepness under a falling character: slide down along it.
  if (ci.onSlope() && ci.groundAngle >= minWallAngle && ci.groundDirection != dir && speed.y < 0.0f) {
    float a = ci.groundAngle * engine::kDeg2Rad;
    float step = data.wallSlideSpeed * Dt();
    d = Vec2{std::cos(a) * step * ci.groundDirection, -std::sin(a) * step};
    speed.x = 0.0f;
    speed.y = -data.wallSlideSpeed;
    ci.hHit = Cast(raycastOrigins.bottomRight, Vec2{-ci.groundDirection, 0.0f}, 1.0f, collisionMask);
  }

  // Slope transitions come before the vertical collisions for the character.
  if (ci.onGround && d.x != 0.0f && speed.y <= 0.0f) HandleSlopeChange(d);
  if (d.y > 0.0f || (d.y < 0.0f && (d.x == 0.0f || !ci.onSlope()))) VerticalCollisions(d);

  transform().Translate(d);

  float vy = TotalSpeed().y;
  if (ci.vHit && ((ci.below && vy < 0.0f) || (ci.above && vy > 0.0f))) {
    if (ci.below) {
      extraJumps = data.maxExtraJumps + AssistSettings::ExtraAirJumps;
      airDashes = data.maxAirDashes;
    }
    if (!ci.onSlope() || ci.groundAngle < minWallAngle) {
      speed.y = 0.0f;
      externalForce.y = 0.0f;
    }
  }

  self.SetLayer(layer);
  return d;
}

engine::Collider2D* CharacterController2D::PointInside(Vec2 point, LayerMask mask) const {
  return engine::PhysicsWorld::Of(engine()).OverlapPoint(point, mask);
}

bool CharacterController2D::EdgeInside(LayerMask mask) const {
  Bounds b = myCollider->bounds();
  Vec2 c = b.Center();
  float e = b.Extents().y;
  return PointInside(c + Vec2{0.0f, e}, mask) != nullptr || PointInside(c - Vec2{0.0f, e}, mask) != nullptr;
}

void CharacterController2D::VerticalCollisions(Vec2& d) {
  const PhysicsConfig& config = Config();
  if (OnLadder) {
    // Climbing passes through ground that also holds a ladder and stops only at solid ground
    // without one: test the middle of the leading edge after this step's move.
    collisions.Reset();
    Bounds b = myCollider->bounds();
    // With a half height of 1 and a d.y of -0.1, the tested point lies 1.1 below the centre.
    Vec2 p = b.Center() + Vec2{0.0f, d.y + b.Extents().y * Sign(d.y)};
    if (!PointInside(p, collisionMask) || PointInside(p, config.ladderMask)) return;
  }

  if (verticalRayCount <= 0.0f) return;
  // Direction and rising are fixed before the loop, because a hit closer than skinWidth turns the
  // sign of d.y to push the character back out.
  float dirY = Sign(d.y);
  bool rising = d.y >= 0.0f;
  float rayLength = std::fabs(d.y) + skinWidth;
  for (int i = 0; i < verticalRayCount; ++i) {
    // d.x has already been settled, so the rays start from where the character will stand after
    // its sideways move.
    Vec2 origin = (dirY == -1.0f ? raycastOrigins.bottomLeft : raycastOrigins.topLeft) +
                  Vec2{i * verticalRaySpacing + d.x, 0.0f};
    Vec2 rayDir{0.0f, dirY};
    RaycastHit2D hit = Cast(origin, rayDir, rayLength, collisionMask);
    // One-way platforms are tested only on the way down, after the ray has missed solid ground,
    // and not while a drop through them is still running. On the way up they never block.
    if (!hit && dirY < 0.0f && ignorePlatformsTime <= 0.0f) {
      // Of the platforms along the ray, the last one the ray does not start inside of.
      const std::vector<RaycastHit2D>& hits = CastAll(origin, rayDir, rayLength, config.owPlatformMask);
      for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->distance > 0.0f) {
          hit = *it;
          break;
        }
    }
    if (!hit) continue;
    // With d.y -0.5 and skinWidth 0.02 the ray is 0.52 long. A hit at 0.22 cuts d.y to -0.2, and
    // the rays after it reach only 0.22, so just a nearer obstacle can shorten the move further.
    d.y = dirY * (hit.distance - skinWidth);
    rayLength = hit.distance;
    if (collisions.onSlope() && rising) {
      // A ceiling met while climbing a slope cuts the sideways move too, to stay on the slope's
      // line: at 45 degrees a d.y cut to 0.1 leaves 0.1 sideways.
      d.x = d.y / std::tan(collisions.groundAngle * engine::kDeg2Rad) * Sign(d.x);
      speed.x = 0.0f;
      externalForce.x = 0.0f;
    }
    collisions.above = rising;
    collisions.below = dirY < 0.0f;
    collisions.vHit = hit;
    if (dirY < 0.0f && OnLadder) {
      // Climbing down onto solid ground ends the climb.
      OnLadder = false;
      // ClimbLadder refuses while this runs, so input still held down does not grab the ladder
      // again at once.
      ignoreLaddersTime = ladderDelay;
    }
  }
}

// ---------------------------------------------------------------- Animations

void CharacterController2D::MirrorVisual() {
  if (engine::GameObject* v = visual.Get()) v->transform().SetMirrored(!FacingRight);
}

void CharacterController2D::UpdateAnimations() {
  // The facing follows the movement; while a knock-back carries the body, only its own
  // walking turns it, so a character pushed back by a blow still faces what struck it.
  Vec2 total = TotalSpeed();
  float heading = knockbackHold > 0.0f ? speed.x : total.x;
  if (heading != 0.0f) {
    FacingRight = heading > 0.0f;
    MirrorVisual();
  }
  engine::Animator* a = Anim();
  if (!a) return;
  AnimationPlaces& at = places_.get();
  if (at.animator.lock().get() != a) {
    using Type = engine::AnimatorParameterType;
    at.animator = a->weak_from_this();
    at.hSpeed = a->PlaceFor(ANIMATION_H_SPEED, Type::Float);
    at.vSpeed = a->PlaceFor(ANIMATION_V_SPEED, Type::Float);
    at.exSpeed = a->PlaceFor(ANIMATION_EX_SPEED, Type::Float);
    at.grounded = a->PlaceFor(ANIMATION_GROUNDED, Type::Bool);
    at.dashing = a->PlaceFor(ANIMATION_DASHING, Type::Bool);
    at.wall = a->PlaceFor(ANIMATION_WALL, Type::Bool);
    at.facing = a->PlaceFor(ANIMATION_FACING, Type::Bool);
    at.ladder = a->PlaceFor(ANIMATION_LADDER, Type::Bool);
    at.invulnerable = a->PlaceFor(ANIMATION_INVULNERABLE, Type::Bool);
  }
  a->SetFloatAt(at.hSpeed, speed.x);
  a->SetFloatAt(at.vSpeed, total.y);
  a->SetFloatAt(at.exSpeed, externalForce.x);
  a->SetBoolAt(at.grounded, collisions.onGround);
  a->SetBoolAt(at.dashing, Dashing);
  a->SetBoolAt(at.wall, TouchingWall());
  a->SetBoolAt(at.facing, FacingRight);
  a->SetBoolAt(at.ladder, OnLadder);
  a->SetBoolAt(at.invulnerable, Invulnerable());
}

// ---------------------------------------------------------------- Walking and climbing

void CharacterController2D::Walk(float direction) {
  if (!cData) return;
  const CharacterData& data = *cData;
  const CollisionInfo& ci = collisions;
  // No walking on slopes too steep to climb.
  if (ci.onSlope() && SteeperThanMaxSlope(ci.groundAngle) && ci.groundAngle < minWallAngle) direction = 0.0f;
  if (Stunned() || Immobile || Dashing || airStaggerTime > 0.0f) return;
  // Sideways input on a ladder only turns the character; ClimbLadder decides its x position.
  if (OnLadder) {
    if (direction != 0.0f) {
      FacingRight = direction > 0.0f;
      MirrorVisual();
    }
    return;
  }

  bool air = data.advancedAirControl && !ci.below;
  float acc = air ? data.airAccelerationTime : data.accelerationTime;
  float dec = air ? data.airDecelerationTime : data.decelerationTime;
  const float dt = Dt();

  // Without input only the braking below acts, so that a release slows the character over
  // the deceleration time instead of stopping it at once.
  if (direction != 0.0f) {
    float s = Sign(direction);
    if (acc > 0.0f) {
      // With full input, an acceleration time of 0.2, maxSpeed 6 and a step of 0.02 s this is 0.6,
      // so full speed takes ten steps.
      float step = direction / acc * data.maxSpeed * dt;
      if (externalForce.x == 0.0f || Sign(externalForce.x) == s) {
        if (std::fabs(speed.x) < data.maxSpeed) {
          speed.x += step;
          // Partial input lowers the limit: half input at maxSpeed 6 allows 3. A speed already at
          // or above maxSpeed is not cut here, as the test before this leaves it alone.
          speed.x = Sign(speed.x) * std::min(std::fabs(speed.x), std::fabs(direction) * data.maxSpeed);
        }
      } else {
        // Walking against a push works against the push instead of building speed.
        externalForce.x += step;
      }
    } else {
      speed.x = direction * data.maxSpeed;
    }
    // Input against the present speed carries on to the braking below, so a turn gets both the
    // acceleration and the deceleration in one step.
    if (Sign(direction) == Sign(speed.x)) return;
  }

  if (dec > 0.0f)
    speed.x = engine::MoveTowards(speed.x, 0.0f, (1.0f / dec) * data.maxSpeed * dt);
  else
    speed.x = 0.0f;
}

void CharacterController2D::ClimbLadder(float direction) {
  if (!cData || !Ready()) return;
  if (ignoreLaddersTime > 0.0f || Dashing) return;
  const CharacterData& data = *cData;
  const LayerMask ladders = Config().ladderMask;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine());
  const float dt = Dt();

  Bounds b = myCollider->bounds();
  Vec2 c = b.Center();
  float r = b.Extents().x;
  float e = b.Extents().y;
  // T: centre of the largest circle that fits in the top of the box; B: one such radius plus
  // a skin width below the box.
  Vec2 top = c + Vec2{0.0f, e - r};
  // Lying below the feet, this probe lets a character standing on top of a ladder find it and
  // climb down.
  Vec2 bottom = c - Vec2{0.0f, e + r + skinWidth};

  if (direction != 0.0f && !OnLadder && std::fabs(direction) > ladderClimbThreshold) {
    // Only a direction of exactly -1 looks below the feet; other values look at the top of the
    // box.
    Vec2 probe = direction == -1.0f ? bottom : top;
    if (engine::Collider2D* ladder = world.OverlapCircle(probe, r, ladders)) {
      speed.x = 0.0f;
      OnLadder = true;
      externalForce = Vec2{};
      ladderX = ladder->transform().Position().x;
    }
  }
  if (!OnLadder) return;

  // Pulled onto the ladder's centre line.
  Vec2 p = transform().Position();
  // The pull is 5 units a second, or 0.1 in a step of 0.02 s, so a character that grabbed the
  // ladder off centre glides in and does not jump sideways.
  transform().SetPosition({engine::MoveTowards(p.x, ladderX, 5.0f * dt), p.y});

  // Refilled on every step of the climb, so leaving the ladder starts with a full set.
  ResetJumpsAndDashes();

  if (data.ladderAccelerationTime > 0.0f) {
    if (std::fabs(speed.y) < data.ladderSpeed)
      speed.y += (1.0f / data.ladderAccelerationTime) * direction * data.ladderSpeed * dt;
  } else {
    speed.y = data.ladderSpeed * direction;
  }
  // Also brakes when the input opposes the motion, on top of the acceleration above, so reversing
  // is quicker than starting from rest.
  if (direction == 0.0f || Sign(direction) != Sign(speed.y)) {
    if (data.ladderDecelerationTime > 0.0f)
      speed.y = engine::MoveTowards(speed.y, 0.0f, (1.0f / data.ladderDecelerationTime) * data.ladderSpeed * dt);
    else
      speed.y = 0.0f;
  }
  // Upward speed is capped; downward is not.
  if (std::fabs(speed.y) > data.ladderSpeed) speed.y = std::min(speed.y, data.ladderSpeed);

  // Stay while the top edge or the feet still touch a ladder after this step's climb.
  float s = speed.y * dt;
  if (world.OverlapPoint(top + Vec2{0.0f, r + s}, ladders)) return;
  // The terms add up to a small circle centred four skin widths below the feet: with skinWidth
  // 0.02 that is 0.08, shifted by this step's climb.
  if (world.OverlapCircle(bottom + Vec2{0.0f, r + s - 3.0f * skinWidth}, skinWidth, ladders)) return;
  OnLadder = false;
  if (speed.y > 0.0f) speed.y = 0.0f;  // climbing out at the top does not throw upwards
}

// ---------------------------------------------------------------- Jumping

void CharacterController2D::Jump() {
  if (!cData || !Ready()) return;
  const CharacterData& data = *cData;
  if (IsDead || Stunned() || Immobile) return;
  if (Dashing && !data.canJumpDuringDash) return;

  if (!collisions.onGround) {
    if (extraJumps <= 0 && !(data.canWallJump && TouchingWall())) return;
    if (!OnLadder) {
      // A wall jump refills it below; with unlimited air jumps (an assist) none is used up.
      if (!AssistSettings::UnlimitedAirJumps()) extraJumps -= 1;
      externalForce = Vec2{};
      if (Attack_5* strike = attack_5.Get()) strike->Attack();
      engine().log.Info(kAirJumpLine);
    }
  }

  float height;
  if (OnLadder) {
    if (EdgeInside(collisionMask)) {
      engine().log.Info(kLadderJumpBlockedLine);
      return;
    }
    OnLadder = false;
    externalForce.x += data.ladderJumpSpeed * (FacingRight ? 1.0f : -1.0f);
    ignoreLaddersTime = ladderDelay;
    ResetJumpsAndDashes();
    height = data.ladderJumpHeight;
  } else {
    height = data.maxJumpHeight;
  }

  // The take-off speed that reaches `height` under gravity.
  speed.y = std::sqrt(height * Config().gravity * -2.0f);
  externalForce.y = 0.0f;
  if (auto* a = Anim()) a->SetTrigger(ANIMATION_JUMP);

  if (data.jumpCancelStagger) airStaggerTime = 0.0f;

  if (data.canWallJump && TouchingWall() && !collisions.below) {
    externalForce.x += collisions.left ? data.wallJumpSpeed : -data.wallJumpSpeed;
    ResetJumpsAndDashes();
  }

  const CollisionInfo& ci = collisions;
  if (ci.onSlope() && SteeperThanMaxSlope(ci.groundAngle) && ci.groundAngle < minWallAngle)
    speed.x = data.maxSpeed * ci.groundDirection;  // pushed away downhill

  ignorePlatformsTime = 0.0f;
  if (CharacterSoundManager* sound = soundManager.Get()) sound->PlayJumpSound(1.0f);
}

void CharacterController2D::EndJump() {
  if (!cData || !Ready()) return;
  // The same take-off formula with the smaller height. Gravity -20 and minJumpHeight 1 give a cap
  // of about 6.3, while a jump of height 4 starts at about 12.6. A character already slower than
  // the cap, or falling, is not changed.
  float cap = std::sqrt(Config().gravity * -2.0f * cData->minJumpHeight);
  if (speed.y > cap) speed.y = cap;
}

void CharacterController2D::JumpDown() {
  if (Stunned() || Immobile) return;
  // The ground of the last step; none if it was removed since.
  engine::Collider2D* ground = collisions.vHit ? collisions.vHit.collider.Get() : nullptr;
  // Standing on a one-way platform, the character drops for owPlatformDelay seconds; on any other
  // ground, or on none, the command becomes an ordinary jump.
  if (ground && Ready() && Config().owPlatformMask.Contains(ground->Layer())) {
    ignorePlatformsTime = owPlatformDelay;  // drop through
    return;
  }
  Jump();
}

// ---------------------------------------------------------------- Dashing

void CharacterController2D::Dash(Vec2 direction) {
  if (!cData || !Ready()) return;
  const CharacterData& data = *cData;
  if (IsDown || IsDead || Stunned() || Immobile || !data.canDash || dashCooldown > 0.0f) return;
  // Off the ground (a ladder included) a dash spends one of the air dashes, which only a
  // power-up grants; landing gives them back.
  bool inAir = !collisions.onGround;
  if (inAir && airDashes <= 0) return;
  if (OnLadder) {
    if (EdgeInside(collisionMask)) return;
    OnLadder = false;
  }
  if (inAir) --airDashes;

  Dashing = true;
  if (Attack_6* strike = attack_6.Get()) strike->Attack();

  Vec2 facing{FacingRight ? 1.0f : -1.0f, 0.0f};
  Vec2 v = direction;
  if (v.Magnitude() == 0.0f || (v.y < 0.0f && collisions.onGround)) v = facing;
  if (TouchingWall()) {
    v = -facing;  // away from the wall
    ResetJumpsAndDashes();
  }
  if (!data.omnidirectionalDash) v = Vec2{Sign(v.x), 0.0f};
  v = v.Normalized();

  speed = Vec2{};
  externalForce = v * data.dashSpeed;
  dashCooldown = data.maxDashCooldown;
  airStaggerTime = data.dashStagger;

  // A dash started while an earlier one's stop is pending keeps its own full length.
  CancelInvoke("StopDash");
  Invoke("StopDash", data.dashDistance / data.dashSpeed, [this] { StopDash(); });
}

void CharacterController2D::StopDash() {
  Dashing = false;
  if (Attack_6* strike = attack_6.Get()) strike->EndAttack();
  // Written directly because UpdateAnimations no longer runs once the character is dead.
  if (auto* a = Anim()) a->SetBool(ANIMATION_DASHING, false);
}

// ---------------------------------------------------------------- Attacks, states

bool CharacterController2D::Attack(int attackSkil) {
  if (!cData) return false;
  const CharacterData& data = *cData;
  if (IsDead || IsDown || Stunned() || Immobile || (Dashing && !data.canJumpDuringDash)) return false;
  // The same condition as for a jump in the air, but an attack does not spend the air jump it asks
  // for.
  if (!collisions.onGround && extraJumps <= 0 && !(data.canWallJump && TouchingWall())) return false;
  // The number stays set until EndAttack puts it back to 0. A refused attack returns before this
  // and leaves the animator as it was.
  if (auto* a = Anim()) a->SetInt(ANIMATION_ATTACK, attackSkil);
  return true;
}

void CharacterController2D::EndAttack() {
  if (auto* a = Anim()) a->SetInt(ANIMATION_ATTACK, 0);
}

void CharacterController2D::EndDown() {
  if (!cData) return;
  const CharacterData& data = *cData;
  if (IsDead || Stunned() || Immobile) return;
  if (Dashing && !data.canJumpDuringDash) return;
  if (!collisions.onGround && extraJumps <= 0 && !(data.canWallJump && TouchingWall())) return;
  IsDown = false;
  if (auto* a = Anim()) a->SetBool(ANIMATION_DOWN, false);
}

engine::Routine CharacterController2D::AutoEndDown() {
  // EndDown is tried once. If it refuses at that moment, for instance because of a stun, IsDown
  // stays set until something calls it again.
  co_await engine::Wait{1.0f};
  EndDown();
}

void CharacterController2D::Dead() {
  IsDead = true;
  if (auto* a = Anim()) a->SetTrigger(ANIMATION_DEAD);
}

void CharacterController2D::Victory() {
  // Victory shares IsDead with death: Jump, Dash and Attack refuse, and the physics step stops
  // once the character is on the ground.
  IsDead = true;
  if (auto* a = Anim()) a->SetTrigger(ANIMATION_VICTORY);
}

void CharacterController2D::Knockback(Vec2 force, float stunDuration) {
  if (Invulnerable()) return;
  Dashing = false;
  airStaggerTime = 0.0f;
  externalForce = Vec2{};
  speed = Vec2{};
  stunTime = stunDuration;
  knockbackHold = stunDuration + kKnockbackFacingSeconds;
  externalForce += force;
}

void CharacterController2D::ResetJumpsAndDashes() {
  if (!cData) return;
  extraJumps = cData->maxExtraJumps + AssistSettings::ExtraAirJumps;
  airDashes = cData->maxAirDashes;
}

}  // namespace game
