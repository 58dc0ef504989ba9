// Colliders: their shapes in world space, bounds, point tests and trigger switching. The world
// turns them into fixtures (PhysicsWorld.cpp).
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

// A handle is good only while its generation equals the record's: one made at generation 3 gives
// null once the record stands at 4. A removed collider gives null too, so callers must test the
// result on each use.
Collider2D* ColliderHandle::Get() const {
  if (!record_ || record_->generation != generation_) return nullptr;
  Collider2D* c = record_->collider;
  return c && !c->IsRemoved() ? c : nullptr;
}

GameObject* RaycastHit2D::gameObject() const {
  Collider2D* c = collider.Get();
  return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit2D::transform() const {
  Collider2D* c = collider.Get();
  return c ? &c->transform() : nullptr;
}
GameObject* Collision2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// Only the settings are copied. The registration, body and record stay with the source, and the
// copy registers through its own OnEnable.
Collider2D::Collider2D(const Collider2D& o)
    : Behaviour(o), isTrigger(o.isTrigger), offset(o.offset), density(o.density), friction(o.friction),
      bounciness(o.bounciness) {}

ColliderHandle Collider2D::Handle() const {
  return record_ ? ColliderHandle(record_, record_->generation) : ColliderHandle();
}

void Collider2D::OnEnable() { PhysicsWorld::Of(engine()).AddCollider(*this); }
void Collider2D::OnDisable() { PhysicsWorld::Of(engine()).RemoveCollider(*this); }
void Collider2D::OnRemove() {
  if (record_) PhysicsWorld::Of(engine()).ReleaseRecord(*this);
}

// Marks the collider and leaves the rebuild to the next sync, so several changes in a row cost one
// new fixture.
void Collider2D::ShapeChanged() {
  if (registered_) PhysicsWorld::Of(engine()).MarkDirty(*this);
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger = trigger;
  if (record_ && record_->fixture) {
    record_->fixture->SetSensor(trigger);
    // Solid fixtures of non-dynamic bodies look for static triggers in the staticSensors tree, so
    // a collider without a body has to be switched there as well.
    if (!body_) PhysicsWorld::Of(engine()).impl_->SetStaticSensor(*record_, trigger);
  }
  // A merged box that becomes a trigger leaves its row.
  if ((run_ || pendingMerge_) && registered_) PhysicsWorld::Of(engine()).MarkDirty(*this);
}

// Encloses the world shape in an upright box: a 2 by 2 box turned by 45 degrees about the origin
// reaches from about -1.41 to 1.41 on both axes.
Bounds Collider2D::bounds() const {
  if (const BoxCollider2D* box = AsBox()) {
    Vec2 c[4];
    box->WorldCorners(c);
    Bounds b{c[0], c[0]};
    for (const Vec2& p : c) {
      b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
      b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
  }
  if (IsCircle()) {
    Vec2 c;
    float r;
    WorldCircle(c, r);
    return {c - Vec2{r, r}, c + Vec2{r, r}};
  }
  auto pts = WorldPoints();
  // A polygon without points gives a box of no size at the object's position.
  if (pts.empty()) return {transform().Position(), transform().Position()};
  Bounds b{pts[0], pts[0]};
  for (auto& p : pts) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  // A merged or waiting box has no fixture of its own, and being unrotated it fills its bounds
  // exactly.
  if (run_ || pendingMerge_) return bounds().Contains(p);
  if (record_ && record_->fixture) {
    Engine& e = engine();
    PhysicsWorld::Of(e).SyncTransforms();
    return record_->fixture->TestPoint(ToB2(p));
  }
  return false;
}

// The corners run counter-clockwise from the bottom left before the transform is applied.
void BoxCollider2D::WorldCorners(Vec2 (&c)[4]) const {
  Vec2 h = size * 0.5f;
  Vec2 local[4] = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                   offset + Vec2{-h.x, h.y}};
  transform().TransformPoints(local, c, 4);
}

std::vector<Vec2> BoxCollider2D::WorldPoints() const {
  Vec2 c[4];
  WorldCorners(c);
  return {c[0], c[1], c[2], c[3]};
}

// A circle has no corners; callers ask IsCircle first and use WorldCircle.
std::vector<Vec2> CircleCollider2D::WorldPoints() const { return {}; }

void CircleCollider2D::WorldCircle(Vec2& centre, float& r) const {
  centre = transform().TransformPoint(offset);
  Vec2 s = transform().LossyScale();
  // Box2D circles cannot be stretched, so the larger scale wins: radius 0.5 at scale (2, -3)
  // becomes 1.5.
  r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

std::vector<Vec2> PolygonCollider2D::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (auto& p : points) out.push_back(transform().TransformPoint(p + offset));
  return out;
}

}  // namespace engine
