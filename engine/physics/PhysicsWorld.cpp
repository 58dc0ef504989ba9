// The world: gravity and the layer collision matrix, colliders coming in and going out, their
// fixtures, and bringing fixtures of moved objects up to date.
#include <cmath>
#include <span>
#include <string>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Area-checked convex hull input for Box2D, which asserts on degenerate polygons.
bool UsablePolygon(std::span<const Vec2> pts) {
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  float area2 = 0.0f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& a = pts[i];
    const Vec2& b = pts[(i + 1) % pts.size()];
    area2 += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area2) < 1e-5f) return false;
  // Box2D welds points closer than half a linear slop; every point must stay distinct.
  for (size_t i = 0; i < pts.size(); ++i)
    for (size_t j = i + 1; j < pts.size(); ++j)
      if ((pts[i] - pts[j]).SqrMagnitude() < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop * 4.0f) return false;
  return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  engine_.ListenToTransforms(this);
}

PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::Gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { impl_->world.SetGravity(ToB2(g)); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  auto set = [&](int x, int y) {
    if (collide)
      impl_->collideMatrix[x] |= 1u << y;
    else
      impl_->collideMatrix[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (impl_->collideMatrix[a] >> b) & 1u;
}

size_t PhysicsWorld::FixtureCount() const {
  size_t n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

size_t PhysicsWorld::StaticBodyCount() const { return impl_->chunks.size(); }

// ---------------------------------------------------------------- records

ColliderRecord* PhysicsWorld::Impl::NewColliderRecord(Collider2D& c) {
  ColliderRecord* r;
  if (!freeColliderRecords.empty()) {
    r = freeColliderRecords.back();
    freeColliderRecords.pop_back();
  } else {
    r = &colliderRecords.emplace_back();
  }
  r->collider = &c;
  r->serial = ++nextColliderSerial;
  return r;
}

void PhysicsWorld::Impl::FreeColliderRecord(ColliderRecord* r) {
  r->collider = nullptr;
  ++r->generation;
  r->fixture = nullptr;
  r->body = nullptr;
  freeColliderRecords.push_back(r);
}

void PhysicsWorld::ReleaseRecord(Collider2D& c) {
  if (!c.record_) return;
  RemoveCollider(c);
  impl_->FreeColliderRecord(c.record_);
  c.record_ = nullptr;
}

// ---------------------------------------------------------------- colliders in and out

void PhysicsWorld::AddCollider(Collider2D& c) {
  if (c.registered_) return;
  c.registered_ = true;
  if (!c.record_) c.record_ = impl_->NewColliderRecord(c);
  Rigidbody2D* rb = BodyInParent(c.gameObject());
  c.body_ = rb && rb->body_ ? rb : nullptr;
  if (Mergeable(c)) {
    // Rows are formed at the next step or query, once the whole level stands.
    c.pendingMerge_ = true;
    c.mergeTicket_ = impl_->nextMergeTicket++;
    impl_->pendingMerges[c.mergeTicket_] = &c;
    return;
  }
  CreateFixture(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  if (c.pendingMerge_) {
    impl_->pendingMerges.erase(c.mergeTicket_);
    c.pendingMerge_ = false;
  }
  if (c.run_) Unmerge(c.run_, &c);
  DestroyFixture(c);
  c.body_ = nullptr;
  if (c.dirty_) {
    c.dirty_ = false;
    std::erase(impl_->dirtyColliders, &c);
  }
  // Pairs that end because this collider goes away: both sides hear of it on the next step.
  std::erase_if(impl_->touching, [&](const Impl::Touching& t) {
    if (t.key.first != &c && t.key.second != &c) return false;
    if (t.pair.trigger) {
      auto a = t.pair.a.lock();
      auto b = t.pair.b.lock();
      if (a && b)
        impl_->pendingExits.push_back({a, b, a->gameObject().shared_from_this(), b->gameObject().shared_from_this()});
    }
    return true;
  });
}

// ---------------------------------------------------------------- fixtures

void PhysicsWorld::CreateFixture(Collider2D& c) {
  b2Body* target = nullptr;
  if (c.body_ && c.body_->body_) {
    target = c.body_->body_->body;
  } else {
    c.body_ = nullptr;
    target = impl_->StaticBodyWithRoom();
  }
  const b2Transform& xf = target->GetTransform();
  b2CircleShape circle;
  b2PolygonShape poly;
  b2FixtureDef def;
  if (c.IsCircle()) {
    Vec2 centre;
    float r;
    c.WorldCircle(centre, r);
    if (r <= 0.0f) return;
    circle.m_p = b2MulT(xf, ToB2(centre));
    circle.m_radius = r;
    def.shape = &circle;
  } else {
    // A box's corners come without a list; other polygons list their points.
    Vec2 corners[4];
    std::vector<Vec2> listed;
    std::span<const Vec2> pts;
    if (const BoxCollider2D* box = c.AsBox()) {
      box->WorldCorners(corners);
      pts = corners;
    } else {
      listed = c.WorldPoints();
      pts = listed;
    }
    Vec2 local[b2_maxPolygonVertices];
    b2Vec2 bp[b2_maxPolygonVertices];
    size_t n = std::min(pts.size(), static_cast<size_t>(b2_maxPolygonVertices));
    for (size_t i = 0; i < n; ++i) local[i] = FromB2(b2MulT(xf, ToB2(pts[i])));
    if (pts.size() > n || !UsablePolygon(std::span<const Vec2>(local, n))) {
      c.gameObject().engine().log.Error("Collider on \"" + c.gameObject().name +
                                        "\" has no usable shape (too small, flat or over 8 points)");
      return;
    }
    for (size_t i = 0; i < n; ++i) bp[i] = ToB2(local[i]);
    poly.Set(bp, static_cast<int32>(n));
    def.shape = &poly;
  }
  def.density = c.density;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.isSensor = c.isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.record_->fixture = target->CreateFixture(&def);
  c.record_->body = target;
  if (!c.body_) {
    impl_->TakeStaticSlot(target);
    if (c.isTrigger) impl_->AddStaticSensor(*c.record_);
  } else {
    c.body_->ApplyMass();
  }
  impl_->regionValid = false;
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
  if (!c.record_ || !c.record_->fixture) return;
  b2Body* body = c.record_->body;
  impl_->RemoveStaticSensor(*c.record_);
  body->DestroyFixture(c.record_->fixture);
  c.record_->fixture = nullptr;
  c.record_->body = nullptr;
  impl_->ReleaseStaticSlot(body);  // nothing to do for a rigidbody's own body
  impl_->regionValid = false;
}

// ---------------------------------------------------------------- moved objects

void PhysicsWorld::MarkDirty(Collider2D& c) {
  if (c.dirty_) return;
  c.dirty_ = true;
  impl_->dirtyColliders.push_back(&c);
}

void PhysicsWorld::OnTransformChanged(GameObject& object) {
  if (impl_->syncingBack) return;
  for (auto& b : object.Behaviours()) {
    if (Rigidbody2D* rb = b->AsRigidbody2D()) {
      if (rb->body_ && !rb->dirty_) {
        rb->dirty_ = true;
        impl_->dirtyBodies.push_back(rb);
      }
    } else if (Collider2D* c = b->AsCollider2D()) {
      if (!c->registered_) continue;
      // A collider on its body's own object moves with the body.
      if (c->body_ && &c->body_->gameObject() == &object) continue;
      MarkDirty(*c);
    }
  }
}

void PhysicsWorld::SyncTransforms() {
  if (impl_->dirtyBodies.empty() && impl_->dirtyColliders.empty() && impl_->pendingMerges.empty()) return;
  std::vector<Rigidbody2D*>& bodies = impl_->syncingBodies;
  bodies.swap(impl_->dirtyBodies);
  for (Rigidbody2D* rb : bodies) {
    rb->dirty_ = false;
    if (!rb->body_) continue;
    Transform& t = rb->transform();
    b2Body* body = rb->body_->body;
    body->SetTransform(ToB2(t.Position()), t.Rotation() * kDeg2Rad);
    // A moved body is woken: Box2D updates no contact between two sleeping bodies, so a
    // script-moved body (the player, a teleported enemy) would never touch a resting one, nor
    // report leaving it.
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
  }
  bodies.clear();
  std::vector<Collider2D*>& colliders = impl_->syncingColliders;
  colliders.swap(impl_->dirtyColliders);
  for (Collider2D* c : colliders) {
    c->dirty_ = false;
    if (!c->registered_) continue;
    if (c->run_) {
      Unmerge(c->run_, nullptr);  // the row is formed again around the moved box
      continue;
    }
    if (c->pendingMerge_) continue;
    DestroyFixture(*c);
    if (Mergeable(*c)) {
      c->pendingMerge_ = true;
      impl_->pendingMerges[c->mergeTicket_ ? c->mergeTicket_ : (c->mergeTicket_ = impl_->nextMergeTicket++)] = c;
    } else {
      CreateFixture(*c);
    }
  }
  colliders.clear();
  FlushMerges();
  impl_->regionValid = false;
}

}  // namespace engine
