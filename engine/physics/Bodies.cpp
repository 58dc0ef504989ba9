// Rigid bodies: their Box2D body, velocity, forces and type, and how the colliders below a
// body become its fixtures while it is in the world.
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Any value other than Dynamic and Kinematic ends up static.
b2BodyType B2Type(BodyType type) {
  return type == BodyType::Dynamic ? b2_dynamicBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
}

}  // namespace

// A copy takes over the settings but not body_, so it gets a Box2D body of its own only when it is
// enabled itself.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Behaviour(o), bodyType(o.bodyType), mass(o.mass), gravityScale(o.gravityScale), linearDrag(o.linearDrag),
      freezeRotation(o.freezeRotation), initialVelocity(o.initialVelocity) {}

void Rigidbody2D::OnEnable() { PhysicsWorld::Of(engine()).AddBody(*this); }
void Rigidbody2D::OnDisable() { PhysicsWorld::Of(engine()).RemoveBody(*this); }

// Without a Box2D body the stored initialVelocity answers. AddBody gives it to the new body and
// RemoveBody saves the last velocity in it, so a body disabled at (3, 0) starts at (3, 0) when it
// is enabled again.
Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->body->GetLinearVelocity()) : initialVelocity; }
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_)
    body_->body->SetLinearVelocity(ToB2(v));
  else
    initialVelocity = v;
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->body->GetAngularVelocity() * kRad2Deg : 0.0f; }
// Degrees per second come in and Box2D takes radians. Without a body the value is dropped, whereas
// SetVelocity keeps its value for later.
void Rigidbody2D::SetAngularVelocity(float dps) {
  if (body_) body_->body->SetAngularVelocity(dps * kDeg2Rad);
}
// A force acts over the next step, an impulse changes the velocity at once, and both wake a
// sleeping body.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!body_ || bodyType != BodyType::Dynamic) return;
  if (mode == ForceMode2D::Force)
    body_->body->ApplyForceToCenter(ToB2(force), true);
  else
    body_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
}
void Rigidbody2D::SetGravityScale(float s) {
  gravityScale = s;
  if (body_) body_->body->SetGravityScale(s);
}
void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType = type;
  if (!body_) return;
  // Box2D recomputes the mass from the fixtures on a type change, so ApplyMass has to follow.
  body_->body->SetType(B2Type(type));
  ApplyMass();
}
Vec2 Rigidbody2D::position() const { return body_ ? FromB2(body_->body->GetPosition()) : transform().Position(); }
// Only the transform is written. The Box2D body follows at the next SyncTransforms, and until then
// position() still gives the old place.
void Rigidbody2D::MovePosition(Vec2 p) { transform().SetPosition(p); }

void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->body->GetType() != b2_dynamicBody) return;
  b2Body* body = body_->body;
  b2MassData md;
  body->ResetMassData();
  body->GetMassData(&md);
  float m = mass > 0.0f ? mass : 1.0f;
  // The inertia scales with the mass: fixtures weighing 8 with inertia 4 and a wanted mass of 2
  // give 4 * 2 / 8 = 1.
  if (md.mass > 0.0f) md.I *= m / md.mass;
  md.mass = m;
  body->SetMassData(&md);
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  Transform& t = rb.transform();
  b2BodyDef def;
  def.type = B2Type(rb.bodyType);
  def.position = ToB2(t.Position());
  def.angle = t.Rotation() * kDeg2Rad;
  def.gravityScale = rb.gravityScale;
  def.fixedRotation = rb.freezeRotation;
  def.linearDamping = rb.linearDrag;
  def.linearVelocity = ToB2(rb.initialVelocity);
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  // The list owns the record and rb.body_ only points at it; the unique_ptr keeps its address
  // fixed while the list grows.
  impl_->bodyRecords.push_back(std::make_unique<BodyRecord>());
  rb.body_ = impl_->bodyRecords.back().get();
  rb.body_->body = impl_->world.CreateBody(&def);
  impl_->bodies.push_back(&rb);
  // Colliders below this body (and not below a nearer one) become its fixtures.
  for (Collider2D* c : rb.gameObject().GetBehavioursInChildren<Collider2D>()) {
    if (!c->registered_) continue;
    if (c->gameObject().GetBehaviourInParent<Rigidbody2D>() != &rb) continue;
    DestroyFixture(*c);
    c->body_ = &rb;
    CreateFixture(*c);
  }
  rb.ApplyMass();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  for (Collider2D* c : rb.gameObject().GetBehavioursInChildren<Collider2D>(true)) {
    if (c->body_ != &rb) continue;
    // Fixtures go one by one before DestroyBody, which would free them and leave the colliders
    // pointing at nothing.
    DestroyFixture(*c);
    c->body_ = nullptr;
    if (c->registered_ && !c->IsRemoved() && c->gameObject().ActiveInHierarchy()) CreateFixture(*c);
  }
  rb.initialVelocity = FromB2(rb.body_->body->GetLinearVelocity());
  impl_->world.DestroyBody(rb.body_->body);
  BodyRecord* record = rb.body_;
  rb.body_ = nullptr;
  std::erase_if(impl_->bodyRecords, [record](const std::unique_ptr<BodyRecord>& r) { return r.get() == record; });
  std::erase(impl_->bodies, &rb);
  std::erase(impl_->dirtyBodies, &rb);
  rb.dirty_ = false;
  impl_->regionValid = false;
}

}  // namespace engine
