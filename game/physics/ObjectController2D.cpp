/*
 * Moves a box through the level by casting rays from an inset copy of its bounds and shortening
 * the step to fit what they hit. The first frame finds the collider, settings and ray spacing.
 * After that a physics step clears the contacts and runs Move, which senses the ground, bends the
 * step along a slope, cuts it at walls, then at floors or ceilings, and translates. The
 * displacement passes by reference between stages, so their order matters. Friction and gravity
 * applied during a move take effect in the next step.
 */
#include "game/physics/ObjectController2D.h"

#include <cmath>

namespace game {

using engine::Bounds;
using engine::LayerMask;
using engine::RaycastHit2D;
using engine::Sign;
using engine::Vec2;

namespace {
constexpr float kDeg2Rad = engine::kDeg2Rad;
}

float ObjectController2D::HitAngle(Vec2 normal) {
  Vec2 up{0.0f, 1.0f};
  float denom = std::sqrt(normal.SqrMagnitude() * up.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  float c = std::clamp(Vec2::Dot(normal, up) / denom, -1.0f, 1.0f);
  return std::acos(c) * 57.29578f;
}

PhysicsConfig& ObjectController2D::Config() const { return *pConfig.Get(); }

RaycastHit2D ObjectController2D::Cast(Vec2 origin, Vec2 direction, float length, LayerMask mask) const {
  return physics_->Raycast(origin, direction, length, mask);
}

const std::vector<RaycastHit2D>& ObjectController2D::CastAll(Vec2 origin, Vec2 direction, float length,
                                                             LayerMask mask) const {
  physics_->RaycastAll(origin, direction, length, mask, castAllHits_.get());
  return castAllHits_.get();
}

Bounds ObjectController2D::MoveRegion(Vec2 d) const {
  // The longest rays of a move are the one-unit probes below the corners and the casts along
  // the step itself.
  float reach = std::fabs(d.x) + std::fabs(d.y) + 1.0f + 4.0f * skinWidth + 0.05f;
  return myCollider->bounds().Expanded(reach);
}

void ObjectController2D::OnFirstFrame() {
  physics_ = &engine::PhysicsWorld::Of(engine());
  myCollider = engine::MakeRef(GetBehaviour<engine::BoxCollider2D>());
  if (myCollider) CalculateSpacing();
  PhysicsConfig* config = PhysicsConfig::FindInScene(engine());
  pConfig = engine::MakeRef(config);
  // Copied once, so a later change to this mask in the settings does not reach the body, while the
  // platform and wall masks are read from the settings as they are used.
  collisionMask = config->characterCollisionMask;
  FacingRight = true;
}

// An inset box 1 wide and 2 high at a spacing of 0.125 gets 16 rays along its height and 8 along
// its width, set 2/15 and 1/7 apart so that the outer rays sit on the corners.
void ObjectController2D::CalculateSpacing() {
  Bounds b = myCollider->bounds().Expanded(-skinWidth);
  Vec2 size = b.Size();
  float h = std::nearbyint(size.y / raySpacing);
  float v = std::nearbyint(size.x / raySpacing);
  // With fewer than two rays the spacing would divide by zero: use two.
  if (!(h >= 2.0f) || !(v >= 2.0f)) {
    engine().log.Error("ObjectController2D on \"" + gameObject().name +
                       "\" is too small for two rays in each direction; using two");
    if (!(h >= 2.0f)) h = 2.0f;
    if (!(v >= 2.0f)) v = 2.0f;
  }
  horizontalRayCount = h;
  verticalRayCount = v;
  horizontalRaySpacing = size.y / (horizontalRayCount - 1.0f);
  verticalRaySpacing = size.x / (verticalRayCount - 1.0f);
  if (!std::isfinite(horizontalRaySpacing)) horizontalRaySpacing = 0.0f;
  if (!std::isfinite(verticalRaySpacing)) verticalRaySpacing = 0.0f;
}

void ObjectController2D::UpdateRaycastOrigins() {
  Bounds b = myCollider->bounds().Expanded(-skinWidth);
  raycastOrigins.bottomLeft = {b.min.x, b.min.y};
  raycastOrigins.bottomRight = {b.max.x, b.min.y};
  raycastOrigins.topLeft = {b.min.x, b.max.y};
  raycastOrigins.topRight = {b.max.x, b.max.y};
}

void ObjectController2D::OnPhysicsStep() {
  if (!Ready()) return;
  // Contacts are cleared here and not in Move, so a move made by a carrier adds to the contacts
  // already found.
  collisions.Reset();
  Move(TotalSpeed() * Dt());
  PostMove();
}

// Gravity first uses up an upward speed; after that it gathers in externalForce, where friction
// limits it. With the default gravity of -30, scale 1 and air friction 15, that part of the fall
// settles near -2.
void ObjectController2D::UpdateGravity() {
  float g = Config().gravity * gravityScale * Dt();
  if (speed.y > 0.0f)
    speed.y += g;
  else
    externalForce.y += g;
}

void ObjectController2D::UpdateExternalForce() {
  if (IgnoreFriction) return;
  const PhysicsConfig& c = Config();
  float rate = collisions.onGround ? c.groundFriction : c.airFriction;
  float mag = externalForce.Magnitude();
  // The cut is proportional to the force: at a step of 0.02 s, ground friction 30 removes 60
  // percent and air friction 15 removes 30 percent.
  externalForce = Vec2::MoveTowards(externalForce, Vec2{}, rate * mag * Dt());
  // Proportional decay alone would never reach zero.
  if (externalForce.Magnitude() <= minimumMoveThreshold) externalForce = Vec2{};
}

void ObjectController2D::PreMove(Vec2& d) {
  // The order counts: CheckGround casts from the fresh corners, and friction picks its rate by the
  // ground just found.
  UpdateRaycastOrigins();
  CheckGround(Sign(d.x));
  UpdateExternalForce();
  UpdateGravity();
  const CollisionInfo& ci = collisions;
  if (ci.onGround && ci.groundAngle != 0.0f && SteeperThanMaxSlope(ci.groundAngle) &&
      (ci.groundAngle < minWallAngle || speed.x == 0.0f)) {
    const PhysicsConfig& c = Config();
    // Gravity is negative, so the product points along groundDirection, which is downhill. With
    // the default settings and a 0.02 s step it adds 4.5 per step.
    externalForce.x += c.gravity * c.groundFriction * ci.groundDirection * Dt() * (-0.25f);
  }
}

void ObjectController2D::CheckGround(float direction) {
  if (verticalRayCount <= 0.0f) return;
  const LayerMask platforms = Config().owPlatformMask;
  for (int i = 0; i < verticalRayCount; ++i) {
    // Starts at the trailing corner, and the first hit ends the search, so on a change of slope
    // the ground behind still decides.
    Vec2 origin = direction == 1.0f ? raycastOrigins.bottomLeft + Vec2{i * verticalRaySpacing, 0.0f}
                                    : raycastOrigins.bottomRight - Vec2{i * verticalRaySpacing, 0.0f};
    // Starting two skins up with a ray of four reaches two skins below the corner, which tolerates
    // small height errors.
    origin.y += 2.0f * skinWidth;
    RaycastHit2D hit = Cast(origin, Vec2::Down(), 4.0f * skinWidth, collisionMask);
    if (!hit && ignorePlatformsTime <= 0.0f) {
      RaycastHit2D p = Cast(origin, Vec2::Down(), 4.0f * skinWidth, platforms);
      if (p && p.distance > 0.0f) hit = p;
    }
    if (hit) {
      collisions.onGround = true;
      collisions.groundAngle = HitAngle(hit.normal);
      collisions.groundDirection = Sign(hit.normal.x);
      collisions.groundLayer = hit.collider->Layer();
      collisions.below = true;
      collisions.vHit = hit;
      return;
    }
  }
}

engine::Vec2 ObjectController2D::Move(Vec2 d) {
  engine::GameObject& self = gameObject();
  int layer = self.Layer();
  // The body leaves its own layer during the move so that its rays do not return its own box. An
  // early return added below would have to restore the layer too.
  self.SetLayer(engine::kReservedLayer);
  engine::PhysicsWorld::Region region(*physics_, MoveRegion(d));

  PreMove(d);
  float dir = Sign(d.x);
  if (d.x != 0.0f) {
    if (d.y <= 0.0f && collisions.onSlope()) {
      if (dir == collisions.groundDirection)
        DescendSlope(d);
      else if (collisions.groundAngle < minWallAngle)
        ClimbSlope(d);
    }
    HorizontalCollisions(d);
  }
  if (collisions.onSlope() && collisions.groundAngle >= minWallAngle && collisions.groundDirection != dir &&
      speed.y < 0.0f) {
    speed.x = 0.0f;
    collisions.hHit = Cast(raycastOrigins.bottomRight, Vec2{-collisions.groundDirection, 0.0f}, 1.0f, collisionMask);
  }
  // A carrier lifts what stands on it before its own vertical collisions shorten the rise.
  const bool carriedEarly = d.y > 0.0f;
  if (carriedEarly) CarryAbove(d);
  // Walking down a slope skips these casts, because DescendSlope has already set the fall that
  // matches the horizontal step.
  if (d.y > 0.0f || (d.y < 0.0f && (!collisions.onSlope() || d.x == 0.0f))) VerticalCollisions(d);
  if (collisions.onGround && d.x != 0.0f && speed.y <= 0.0f) HandleSlopeChange(d);

  transform().Translate(d);
  if (!carriedEarly) CarryAbove(d);

  float vy = speed.y + externalForce.y;
  // PreMove adds gravity even on the ground; clearing it at each contact keeps it from building up
  // under a standing body. A face at or beyond minWallAngle does not stop the fall.
  if (collisions.vHit && ((collisions.below && vy < 0.0f) || (collisions.above && vy > 0.0f)) &&
      (!collisions.onSlope() || collisions.groundAngle < minWallAngle)) {
    speed.y = 0.0f;
    externalForce.y = 0.0f;
  }
  self.SetLayer(layer);
  return d;
}

void ObjectController2D::DescendSlope(Vec2& d) {
  float a = collisions.groundAngle * kDeg2Rad;
  float dir = Sign(d.x);
  float len = std::fabs(d.x);
  // The horizontal length becomes the length along the slope: 0.2 at 30 degrees turns into (0.173,
  // -0.1), which keeps the pace of level ground.
  d = Vec2{dir * len * std::cos(a), -len * std::sin(a)};
  collisions.below = true;
  speed.y = 0.0f;
  externalForce.y = 0.0f;
}

void ObjectController2D::ClimbSlope(Vec2& d) {
  if (collisions.groundAngle >= minWallAngle) return;
  float a = collisions.groundAngle * kDeg2Rad;
  float len = std::fabs(d.x);
  float climb = len * std::sin(a);
  // A step that already rises more than the slope is a jump and stays as it is. Otherwise 0.2 at
  // 30 degrees becomes (0.173, 0.1).
  if (d.y <= climb) {
    d.y = climb;
    d.x = Sign(d.x) * len * std::cos(a);
    collisions.below = true;
    speed.y = 0.0f;
    externalForce.y = 0.0f;
  }
}

void ObjectController2D::BeginSlope(const RaycastHit2D& h, float angle, float dir, Vec2& d, float& rayLength) {
  collisions.onGround = true;
  collisions.groundAngle = angle;
  collisions.groundDirection = Sign(h.normal.x);
  float gap = h.distance - skinWidth;
  // Only the part of the step beyond the foot of the slope is turned. With a step of 0.2 and a gap
  // of 0.1, the other 0.1 climbs 30 degrees, giving (0.187, 0.05) in total.
  d.x -= dir * gap;
  ClimbSlope(d);
  d.x += dir * gap;
  rayLength = std::min(skinWidth + std::fabs(d.x), h.distance);
}

void ObjectController2D::Block(const RaycastHit2D& h, float dir, Vec2& d, float& rayLength, bool movingLeft,
                               bool movingRight) {
  // A wall nearer than the skin gives a negative distance, which pushes the body back out.
  d.x = dir * std::min(std::fabs(d.x), h.distance - skinWidth);
  rayLength = std::min(skinWidth + std::fabs(d.x), h.distance);
  if (collisions.onSlope() && collisions.groundAngle < minWallAngle) {
    if (d.y < 0.0f)
      d.y = 0.0f;
    else
      d.y = Sign(d.y) * std::tan(collisions.groundAngle * kDeg2Rad) * std::fabs(d.x);
  }
  speed.x = 0.0f;
  externalForce.x = 0.0f;
  collisions.left = movingLeft;
  collisions.right = movingRight;
}

void ObjectController2D::HorizontalCollisions(Vec2& d) {
  if (horizontalRayCount <= 0.0f) return;
  float dir = Sign(d.x);
  bool movingLeft = dir < 0.0f;
  bool movingRight = d.x >= 0.0f;
  float rayLength = std::fabs(d.x) + skinWidth;
  const LayerMask wallMask = Config().wallMask;
  for (int i = 0; i < horizontalRayCount; ++i) {
    Vec2 origin = (dir == -1.0f ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight) +
                  Vec2{0.0f, i * horizontalRaySpacing};
    Vec2 rayDir{dir, 0.0f};
    RaycastHit2D hit = Cast(origin, rayDir, rayLength, collisionMask);
    RaycastHit2D wallHit = Cast(origin, rayDir, rayLength, wallMask);

    if (wallHit) {
      float w = HitAngle(wallHit.normal);
      bool toMainRay = false;
      // Only the bottom ray can step onto a slope; the rays above it treat steep faces as walls.
      if (i == 0) {
        if (!collisions.onSlope()) {
          if (w < minWallAngle) BeginSlope(wallHit, w, dir, d, rayLength);
          if (collisions.onSlope()) toMainRay = true;
        } else {
          toMainRay = true;
        }
      }
      if (!toMainRay && SteeperThanMaxSlope(w)) {
        if (w < minWallAngle) continue;  // too steep to walk, not yet a wall
        Block(wallHit, dir, d, rayLength, movingLeft, movingRight);
      }
    }

    if (hit) {
      float m = HitAngle(hit.normal);
      if (i == 0) {
        if (!collisions.onSlope()) {
          if (m < minWallAngle) BeginSlope(hit, m, dir, d, rayLength);
          if (collisions.onSlope()) continue;
        } else {
          // On a slope the bottom ray meets the slope itself, which must not block the walk.
          continue;
        }
      }
      if (SteeperThanMaxSlope(m) && m >= minWallAngle) {
        Block(hit, dir, d, rayLength, movingLeft, movingRight);
        collisions.hHit = hit;
      }
    }
  }
}

void ObjectController2D::VerticalCollisions(Vec2& d) {
  if (verticalRayCount <= 0.0f) return;
  float dirY = Sign(d.y);
  bool rising = d.y >= 0.0f;
  float rayLength = std::fabs(d.y) + skinWidth;
  const LayerMask platforms = Config().owPlatformMask;
  for (int i = 0; i < verticalRayCount; ++i) {
    // Shifted by the d.x that the wall checks left, so the rays test the column where the body
    // will end up.
    Vec2 origin = (dirY == -1.0f ? raycastOrigins.bottomLeft : raycastOrigins.topLeft) +
                  Vec2{i * verticalRaySpacing + d.x, 0.0f};
    RaycastHit2D hit = Cast(origin, Vec2{0.0f, dirY}, rayLength, collisionMask);
    // One-way platforms are cast for only on the way down, which lets a body rise through them.
    if (!hit && dirY < 0.0f) hit = Cast(origin, Vec2{0.0f, dirY}, rayLength, platforms);
    if (hit) {
      d.y = dirY * (hit.distance - skinWidth);
      rayLength = hit.distance;
      if (collisions.onSlope() && rising) {
        d.x = d.y / std::tan(collisions.groundAngle * kDeg2Rad) * Sign(d.x);
        speed.x = 0.0f;
        externalForce.x = 0.0f;
      }
      collisions.above = rising;
      collisions.below = dirY < 0.0f;
      collisions.vHit = hit;
    }
  }
}

void ObjectController2D::HandleSlopeChange(Vec2& d) {
  float dir = Sign(d.x);
  float theta = collisions.groundAngle;
  float t = theta * kDeg2Rad;
  float skin = skinWidth;
  if (d.y > 0.0f) {
    // Climbing: the leading bottom corner meets a face of another angle, or crests.
    Vec2 corner = dir == 1.0f ? raycastOrigins.bottomRight : raycastOrigins.bottomLeft;
    RaycastHit2D h1 = Cast(corner + Vec2{0.0f, d.y}, Vec2{dir, 0.0f}, std::fabs(d.x) + 2.0f * skin, collisionMask);
    if (h1) {
      float a1 = HitAngle(h1.normal);
      if (a1 == theta) return;
      d.x = dir * (h1.distance - skin);
      collisions.groundAngle = a1;
      collisions.groundDirection = Sign(h1.normal.x);
      return;
    }
    RaycastHit2D h2 = Cast(corner + d, Vec2::Down(), 1.0f, collisionMask);
    if (!h2 || h2.collider->Layer() != collisions.groundLayer) return;
    float a2deg = HitAngle(h2.normal);
    if (!(a2deg < theta)) return;
    float a2 = a2deg * kDeg2Rad;
    float D = a2deg > 0.0f ? h2.distance * (2.0f * std::tan(a2) - std::tan(t)) / (std::sin(t) * (std::tan(a2) - std::tan(t)))
                           : h2.distance / std::sin(t);
    d.x += dir * (D * std::cos(a2) - D * std::cos(t));
    d.y += D * std::sin(a2) - D * std::sin(t) + skin;
    return;
  }
  // Level or descending: the trailing bottom corner reaches flatter ground, or the ground
  // ahead falls away more steeply.
  Vec2 corner = dir == 1.0f ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
  RaycastHit2D h1 = Cast(corner + Vec2{d.x, 0.0f}, Vec2::Down(), std::fabs(d.y) + skin, collisionMask);
  float a1 = h1 ? HitAngle(h1.normal) : 0.0f;
  if (h1 && a1 < theta) {
    d.y = -(h1.distance - skin);
    collisions.groundAngle = a1;
    collisions.groundDirection = Sign(h1.normal.x);
    return;
  }
  RaycastHit2D h2 = Cast(corner + d, Vec2::Down(), 1.0f, collisionMask);
  if (!h2) return;
  float n = Sign(h2.normal.x);
  float a2deg = HitAngle(h2.normal);
  if (n != dir || h2.collider->Layer() != collisions.groundLayer || !(a2deg > theta) ||
      n != (FacingRight ? 1.0f : -1.0f))
    return;
  float a2 = a2deg * kDeg2Rad;
  float D = theta > 0.0f ? std::cos(t) * h2.distance / (std::tan(a2) / std::cos(t) - std::sin(t))
                         : h2.distance / std::tan(a2);
  // From level ground to a 45 degree drop found 0.1 below the corner, D is 0.1: the run loses
  // 0.029 and the step goes down by 0.071 plus the skin.
  d.x += dir * (D * std::cos(a2) - D * std::cos(t));
  d.y += D * std::sin(t) - D * std::sin(a2) - skin;
}

// Replaces the external force where ApplyForce adds to it. A falling speed is dropped so that it
// does not eat into an upward launch; a rising speed is kept.
void ObjectController2D::SetForce(Vec2 force) {
  externalForce = force;
  if (speed.y < 0.0f) speed.y = 0.0f;
}

}  // namespace game
