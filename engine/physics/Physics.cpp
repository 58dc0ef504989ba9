/*
 * Keeps game objects and a Box2D world in step. Enabled colliders and bodies register with the
 * world, which gives them fixtures; static ones share bodies, and boxes standing flush in a row
 * share one fixture. Later changes are only marked, and SyncTransforms applies them before a step
 * or a query. After the step, dynamic poses are written back and the touching pairs are compared
 * with the last step's to make events. Many lists here hold raw pointers, so whatever destroys a
 * fixture, body or collider must also clear its entries and close the region.
 */
#include "engine/physics/Physics.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {

// A row of mergeable boxes sharing one fixture, members in order of x.
struct Run {
  // Runs in parallel with maxX. FlushMerges makes a row only from two or more boxes, so a row is
  // not empty.
  std::vector<Collider2D*> members;
  std::vector<float> maxX;  // right edge of each member
  b2Fixture* fixture = nullptr;
  // Copied from the members when the row is formed, which is why OnLayerChanged has to break the
  // row up.
  int layer = 0;
};

namespace {

constexpr int kFixturesPerStaticBody = 128;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// A fixture's user data is its collider, or its run with the lowest bit set.
Run* RunOf(b2Fixture* f) {
  // The lowest bit is free to serve as a mark because both kinds of object are aligned to more
  // than one byte.
  uintptr_t p = f->GetUserData().pointer;
  return (p & 1u) ? reinterpret_cast<Run*>(p & ~uintptr_t{1}) : nullptr;
}

// The collider of a fixture; for a run the member standing at x.
Collider2D* ColliderAt(b2Fixture* f, float x) {
  if (Run* run = RunOf(f)) {
    // Finds the first member whose right edge is at or beyond x. With edges {1, 2, 3}, x = 1.5
    // gives the second member and x = 1 the first; x = 3.01, past the end through rounding, gives
    // the last.
    auto it = std::lower_bound(run->maxX.begin(), run->maxX.end(), x);
    size_t i = it == run->maxX.end() ? run->members.size() - 1 : static_cast<size_t>(it - run->maxX.begin());
    return run->members[i];
  }
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// For a row the first member answers for all of them. That is enough to test whether there is a
// collider; to learn which box was met, use ColliderAt.
Collider2D* ColliderOf(b2Fixture* f) {
  if (Run* run = RunOf(f)) return run->members.front();
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

int LayerOf(b2Fixture* f) {
  // A row answers from its stored layer, while a single collider is asked each time and so follows
  // a layer change without a new fixture.
  if (Run* run = RunOf(f)) return run->layer;
  Collider2D* c = ColliderOf(f);
  return c ? c->Layer() : 0;
}

// Area-checked convex hull input for Box2D, which asserts on degenerate polygons.
bool UsablePolygon(const std::vector<Vec2>& pts) {
  // Box2D takes from 3 to b2_maxPolygonVertices corners.
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  float area2 = 0.0f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& a = pts[i];
    const Vec2& b = pts[(i + 1) % pts.size()];
    // Sums up twice the signed area. The sign depends on the winding, so only its size is tested
    // below, and points in either direction pass.
    area2 += a.x * b.y - b.x * a.y;
  }
  // Points on one line sum to about 0 and are refused; a unit square sums to 2 and passes.
  if (std::fabs(area2) < 1e-5f) return false;
  // Box2D welds points closer than half a linear slop; every point must stay distinct.
  for (size_t i = 0; i < pts.size(); ++i)
    for (size_t j = i + 1; j < pts.size(); ++j)
      if ((pts[i] - pts[j]).SqrMagnitude() < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop * 4.0f) return false;
  return true;
}

}  // namespace

struct PhysicsWorld::Impl {
  // One shared static body and the number of fixtures on it, where a whole row counts as one.
  // TakeStaticSlot and ReleaseStaticSlot keep the count.
  struct StaticChunk {
    b2Body* body;
    int count;
  };
  std::vector<StaticChunk> chunks;
  // Holds each collider at most once, guarded by its dirty_ flag. RemoveCollider takes it out
  // again, so no entry outlives its registration.
  std::vector<Collider2D*> dirtyColliders;
  // Mergeable boxes waiting for their rows to be formed, by the order they came in.
  std::map<uint64_t, Collider2D*> pendingMerges;
  // Fixtures and members point at the Run objects, so they are held by unique_ptr: their addresses
  // stay put while the vector grows or shrinks.
  std::vector<std::unique_ptr<Run>> runs;
  // Starts at 1 because a ticket of 0 means that the collider has none yet.
  uint64_t nextMergeTicket = 1;
  std::vector<Rigidbody2D*> dirtyBodies;
  std::vector<Rigidbody2D*> bodies;
  // Set while the step writes poses back, so that OnTransformChanged does not take them for moves
  // made by the game.
  bool syncingBack = false;


  // Active means that a Region object is open; valid means that its candidates still match the
  // world. Creating or destroying a fixture clears only the second, and rays then go to the world
  // until another region is opened.
  bool regionActive = false;
  bool regionValid = false;
  Bounds regionBounds{};
  // Candidates of the open region with their boxes side by side, for a tight first test.
  struct RegionEntry {
    b2AABB box;
    b2Fixture* fixture;
  };
  std::vector<RegionEntry> regionFixtures;

  // Weak pointers, so that remembering a pair does not keep its colliders alive.
  struct Pair {
    std::weak_ptr<Behaviour> a;
    std::weak_ptr<Behaviour> b;
    bool trigger = false;
  };
  using Key = std::pair<Collider2D*, Collider2D*>;
  // The pairs that touched at the last dispatch. The keys are raw addresses, so RemoveCollider
  // must erase a collider's pairs before its memory can be used for another one.
  std::map<Key, Pair> touching;
  // Kept alive (colliders and their objects) until the exit has been delivered.
  struct PendingExit {
    std::shared_ptr<Behaviour> a;
    std::shared_ptr<Behaviour> b;
    std::shared_ptr<GameObject> ga;
    std::shared_ptr<GameObject> gb;
  };
  // Filled by RemoveCollider and emptied by the next DispatchContacts.
  std::vector<PendingExit> pendingExits;

  // Bit y of entry x tells whether layers x and y collide. SetLayersCollide writes both
  // directions, so the order of the two fixtures does not matter.
  uint32_t collideMatrix[kLayerCount];

  class Filter : public b2ContactFilter {
   public:
    explicit Filter(Impl& impl) : impl_(impl) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      // A fixture without a collider behind it collides with everything.
      if (!ColliderOf(a) || !ColliderOf(b)) return true;
      return (impl_.collideMatrix[LayerOf(a)] >> LayerOf(b)) & 1u;
    }

   private:
    Impl& impl_;
  };
  Filter filter{*this};

  Impl() {
    // Every layer collides with every other, and with itself, until SetLayersCollide says
    // otherwise.
    for (auto& m : collideMatrix) m = 0xffffffffu;
  }

  // Orders the two addresses, so a pair has the same key whichever collider comes first.
  static Key MakeKey(Collider2D* a, Collider2D* b) { return a < b ? Key{a, b} : Key{b, a}; }
};

// ---------------------------------------------------------------- hits

GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
// Null when the ray hit nothing.
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* Collision2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// ---------------------------------------------------------------- colliders

Collider2D::Collider2D(const Collider2D& o)
    : Behaviour(o), isTrigger(o.isTrigger), offset(o.offset), density(o.density), friction(o.friction),
      bounciness(o.bounciness) {}

// Enabling registers the collider and disabling takes it out, so a disabled collider has no
// fixture and is found by no query.
void Collider2D::OnEnable() { PhysicsWorld::Of(engine()).AddCollider(*this); }
void Collider2D::OnDisable() { PhysicsWorld::Of(engine()).RemoveCollider(*this); }

// An unregistered collider needs no mark, because its fixture is built from the current shape when
// it is enabled.
void Collider2D::ShapeChanged() {
  if (registered_) PhysicsWorld::Of(engine()).MarkDirty(*this);
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger = trigger;
  // A fixture can change between solid and trigger in place, with no need to build it again.
  if (fixture_) fixture_->SetSensor(trigger);
  // A merged box that becomes a trigger leaves its row.
  if ((run_ || pendingMerge_) && registered_) PhysicsWorld::Of(engine()).MarkDirty(*this);
}

Bounds Collider2D::bounds() const {
  // Boxes take the corners from an array on the stack, which spares them the vector that
  // WorldPoints would allocate.
  if (auto* box = dynamic_cast<const BoxCollider2D*>(this)) {
    Vec2 c[4];
    box->WorldCorners(c);
    Bounds b{c[0], c[0]};
    for (const Vec2& p : c) {
      b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
      b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
  }
  // Has to come before the points are asked for, since a circle returns none.
  if (IsCircle()) {
    Vec2 c;
    float r;
    WorldCircle(c, r);
    return {c - Vec2{r, r}, c + Vec2{r, r}};
  }
  auto pts = WorldPoints();
  // With no points there is nothing to enclose, so the box shrinks to the object's position.
  if (pts.empty()) return {transform().Position(), transform().Position()};
  Bounds b{pts[0], pts[0]};
  for (auto& p : pts) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  // fixture_ is null for a box in a row or waiting for one. Such a box is not rotated, so its
  // bounds are its exact shape.
  if (run_ || pendingMerge_) return bounds().Contains(p);
  if (fixture_) {
    Engine& e = engine();
    PhysicsWorld::Of(e).SyncTransforms();
    return fixture_->TestPoint(ToB2(p));
  }
  return false;
}

// Size (2, 1) without offset gives (-1, -0.5), (1, -0.5), (1, 0.5) and (-1, 0.5) before the
// transform is applied.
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

std::vector<Vec2> CircleCollider2D::WorldPoints() const { return {}; }

void CircleCollider2D::WorldCircle(Vec2& centre, float& r) const {
  centre = transform().TransformPoint(offset);
  Vec2 s = transform().LossyScale();
  // Negative scales count by their size, so mirroring an object leaves its circle as large as
  // before.
  r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

std::vector<Vec2> PolygonCollider2D::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(points.size());
  // The offset is added before the transform, so it turns and scales with the object.
  for (auto& p : points) out.push_back(transform().TransformPoint(p + offset));
  return out;
}

// ---------------------------------------------------------------- bodies

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Behaviour(o), bodyType(o.bodyType), mass(o.mass), gravityScale(o.gravityScale), linearDrag(o.linearDrag),
      freezeRotation(o.freezeRotation), initialVelocity(o.initialVelocity) {}

void Rigidbody2D::OnEnable() { PhysicsWorld::Of(engine()).AddBody(*this); }
void Rigidbody2D::OnDisable() { PhysicsWorld::Of(engine()).RemoveBody(*this); }

// While there is no Box2D body, initialVelocity holds the value for reading and writing alike.
Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : initialVelocity; }
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_)
    body_->SetLinearVelocity(ToB2(v));
  else
    initialVelocity = v;
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRad2Deg : 0.0f; }
void Rigidbody2D::SetAngularVelocity(float dps) {
  if (body_) body_->SetAngularVelocity(dps * kDeg2Rad);
}
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Forces on a disabled body, or on one that is not dynamic, are dropped and not saved up.
  if (!body_ || bodyType != BodyType::Dynamic) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(ToB2(force), true);
  else
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
}
void Rigidbody2D::SetGravityScale(float s) {
  gravityScale = s;
  if (body_) body_->SetGravityScale(s);
}
void Rigidbody2D::SetBodyType(BodyType type) {
  bodyType = type;
  if (!body_) return;
  body_->SetType(type == BodyType::Dynamic ? b2_dynamicBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody);
  // The type change made Box2D work out the mass from the fixtures' densities, so the configured
  // mass is put back.
  ApplyMass();
}
// Reads the Box2D body, which can lag behind a transform changed since the last sync.
Vec2 Rigidbody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : transform().Position(); }
void Rigidbody2D::MovePosition(Vec2 p) { transform().SetPosition(p); }

// Gives a dynamic body its configured mass, with the fixtures deciding only how it is spread. It
// has to run again after a fixture is added, because Box2D then recomputes the mass from the
// densities.
void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  b2MassData md;
  body_->ResetMassData();
  body_->GetMassData(&md);
  // A mass of zero or less counts as 1.
  float m = mass > 0.0f ? mass : 1.0f;
  // Fixtures weighing 4 with inertia 2 and a wanted mass of 1 give 2 * 1 / 4 = 0.5. Without any
  // fixture mass there is nothing to scale, and the test avoids dividing by zero.
  if (md.mass > 0.0f) md.I *= m / md.mass;
  md.mass = m;
  body_->SetMassData(&md);
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), impl_(std::make_unique<Impl>()) {
  // The world keeps only a pointer to the filter, which lives in impl_.
  world_->SetContactFilter(&impl_->filter);
  engine_.ListenToTransforms(this);
}

PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::Gravity() const { return FromB2(world_->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { world_->SetGravity(ToB2(g)); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  // Layers out of range are ignored here, and LayersCollide answers false for them.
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
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

size_t PhysicsWorld::StaticBodyCount() const { return impl_->chunks.size(); }

// Tells whether a box may join a row: solid, static, not rotated and not mirrored, so that its
// bounds are its exact shape. The answer can change while a box waits, so FlushMerges asks again.
bool PhysicsWorld::Mergeable(const Collider2D& c) const {
  auto* box = dynamic_cast<const BoxCollider2D*>(&c);
  if (!box || !box->mergeable || c.isTrigger || c.body_) return false;
  // A body above the collider rules it out even while that body is disabled, since AddBody will
  // claim the collider later.
  if (c.gameObject().GetBehaviourInParent<Rigidbody2D>()) return false;
  Vec2 s = c.transform().LossyScale();
  return c.transform().Rotation() == 0.0f && s.x > 0.0f && s.y > 0.0f;
}

// Body and collider may be enabled in either order. If the body came first, the collider joins it
// here; if not, the collider starts out static and AddBody moves it over.
void PhysicsWorld::AddCollider(Collider2D& c) {
  if (c.registered_) return;
  c.registered_ = true;
  Rigidbody2D* rb = c.gameObject().GetBehaviourInParent<Rigidbody2D>();
  c.body_ = rb && rb->body_ ? rb : nullptr;
  if (Mergeable(c)) {
    // Rows are formed at the next step or query, once the whole level stands.
    c.pendingMerge_ = true;
    // The ticket stays with the collider when its row is broken up, so it returns to its old place
    // in the queue.
    c.mergeTicket_ = impl_->nextMergeTicket++;
    impl_->pendingMerges[c.mergeTicket_] = &c;
    return;
  }
  CreateFixture(c);
}

// Breaks up a row and queues its members to be merged anew, except the one that is leaving. The
// row is freed here, so the caller must not use the pointer afterwards.
void PhysicsWorld::Unmerge(Run* run, Collider2D* leaving) {
  if (run->fixture) {
    // The body is fetched first because the fixture cannot be asked once it is destroyed.
    b2Body* body = run->fixture->GetBody();
    body->DestroyFixture(run->fixture);
    run->fixture = nullptr;
    ReleaseStaticSlot(body);
  }
  for (Collider2D* m : run->members) {
    m->run_ = nullptr;
    if (m == leaving || !m->registered_) continue;
    m->pendingMerge_ = true;
    impl_->pendingMerges[m->mergeTicket_] = m;
  }
  std::erase_if(impl_->runs, [run](const std::unique_ptr<Run>& r) { return r.get() == run; });
  impl_->regionValid = false;
}

// Turns the waiting boxes into as few fixtures as it can: it sorts them so that neighbours in a
// row follow each other, then joins each stretch of boxes that touch side by side.
void PhysicsWorld::FlushMerges() {
  if (impl_->pendingMerges.empty()) return;
  std::vector<Collider2D*> boxes;
  for (auto& [ticket, c] : impl_->pendingMerges) {
    c->pendingMerge_ = false;
    // A box may have been rotated, scaled or made a trigger since it was queued; it then gets a
    // fixture of its own.
    if (!c->registered_) continue;
    if (Mergeable(*c))
      boxes.push_back(c);
    else
      CreateFixture(*c);
  }
  impl_->pendingMerges.clear();
  struct Item {
    Collider2D* c;
    Bounds b;
    int layer;
  };
  std::vector<Item> items;
  items.reserve(boxes.size());
  for (Collider2D* c : boxes) items.push_back({c, c->bounds(), c->Layer()});
  auto key = [](const Item& i) {
    // Boxes alike in layer, material and height come together, from left to right. The ticket
    // settles ties, so the order does not depend on memory addresses.
    return std::make_tuple(i.layer, i.c->density, i.c->friction, i.c->bounciness, i.b.min.y, i.b.max.y, i.b.min.x,
                           i.c->mergeTicket_);
  };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return key(a) < key(b); });
  constexpr float kTouch = 1e-4f;
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    // Right edge of the row so far. Boxes spanning x 0 to 1, 1 to 2 and 3 to 4 at one height give
    // a row from 0 to 2 with edges {1, 2}, and the third box stays alone.
    float right = items[i].b.max.x;
    while (j < items.size()) {
      const Item& a = items[i];
      const Item& n = items[j];
      // Layer and material must match exactly, because one fixture can carry only one of each;
      // positions may differ by rounding.
      bool same = n.layer == a.layer && n.c->density == a.c->density && n.c->friction == a.c->friction &&
                  n.c->bounciness == a.c->bounciness && std::fabs(n.b.min.y - a.b.min.y) < kTouch &&
                  std::fabs(n.b.max.y - a.b.max.y) < kTouch && std::fabs(n.b.min.x - right) < kTouch;
      if (!same) break;
      right = n.b.max.x;
      ++j;
    }
    if (j - i == 1) {
      CreateFixture(*items[i].c);
    } else {
      auto run = std::make_unique<Run>();
      run->layer = items[i].layer;
      for (size_t k = i; k < j; ++k) {
        run->members.push_back(items[k].c);
        run->maxX.push_back(items[k].b.max.x);
        items[k].c->run_ = run.get();
      }
      b2Body* target = StaticBodyWithRoom();
      TakeStaticSlot(target);
      b2PolygonShape box;
      // Shared static bodies stand unrotated at the origin, so world coordinates serve directly as
      // the body's local ones.
      Vec2 lo{items[i].b.min.x, items[i].b.min.y}, hi{right, items[i].b.max.y};
      box.SetAsBox((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, ToB2((lo + hi) * 0.5f), 0.0f);
      b2FixtureDef def;
      def.shape = &box;
      def.density = items[i].c->density;
      def.friction = items[i].c->friction;
      def.restitution = items[i].c->bounciness;
      // The set bit is what RunOf later tests to tell a row from a collider.
      def.userData.pointer = reinterpret_cast<uintptr_t>(run.get()) | uintptr_t{1};
      run->fixture = target->CreateFixture(&def);
      impl_->runs.push_back(std::move(run));
    }
    i = j;
  }
  impl_->regionValid = false;
}

void PhysicsWorld::OnLayerChanged(GameObject& object) {
  // Only rows store a layer. Waiting boxes are asked when the row is formed, and single fixtures
  // each time they are tested.
  for (auto& b : object.Behaviours())
    if (auto* c = dynamic_cast<Collider2D*>(b.get()); c && c->run_) Unmerge(c->run_, nullptr);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  if (c.pendingMerge_) {
    // The queue holds raw pointers, so the entry must go before the collider does.
    impl_->pendingMerges.erase(c.mergeTicket_);
    c.pendingMerge_ = false;
  }
  // The other members return to the queue and form new rows at the next sync. A merged box has no
  // fixture of its own, so DestroyFixture then does nothing.
  if (c.run_) Unmerge(c.run_, &c);
  DestroyFixture(c);
  c.body_ = nullptr;
  if (c.dirty_) {
    c.dirty_ = false;
    std::erase(impl_->dirtyColliders, &c);
  }
  // Pairs that end because this collider goes away: both sides hear of it on the next step.
  for (auto it = impl_->touching.begin(); it != impl_->touching.end();) {
    if (it->first.first == &c || it->first.second == &c) {
      // Only trigger pairs owe an exit. Erasing the pair as well keeps the next dispatch from
      // reporting the same exit twice.
      if (it->second.trigger) {
        auto a = it->second.a.lock();
        auto b = it->second.b.lock();
        if (a && b)
          impl_->pendingExits.push_back(
              {a, b, a->gameObject().shared_from_this(), b->gameObject().shared_from_this()});
      }
      it = impl_->touching.erase(it);
    } else {
      ++it;
    }
  }
}

// Finds a shared static body that is not full, or makes one. The count is left alone, so the
// caller must follow up with TakeStaticSlot. From an empty world, 300 fixtures added in turn fill
// bodies with 128, 128 and 44.
b2Body* PhysicsWorld::StaticBodyWithRoom() {
  for (auto& ch : impl_->chunks)
    if (ch.count < kFixturesPerStaticBody) return ch.body;
  b2BodyDef def;
  def.type = b2_staticBody;
  b2Body* body = world_->CreateBody(&def);
  impl_->chunks.push_back({body, 0});
  return body;
}

void PhysicsWorld::TakeStaticSlot(b2Body* body) {
  for (auto& ch : impl_->chunks)
    if (ch.body == body) ++ch.count;
}

void PhysicsWorld::ReleaseStaticSlot(b2Body* body) {
  for (auto it = impl_->chunks.begin(); it != impl_->chunks.end(); ++it)
    if (it->body == body) {
      // The last fixture takes the shared body with it, so the caller must not touch the body
      // afterwards.
      if (--it->count == 0) {
        world_->DestroyBody(body);
        impl_->chunks.erase(it);
      }
      return;
    }
}

// Builds the fixture from the shape as it stands in the world now, turned into the target body's
// frame. Position and scale are baked in, so a collider that moves against its body has to be
// built again.
void PhysicsWorld::CreateFixture(Collider2D& c) {
  b2Body* target = nullptr;
  // The collider's body may be known but have no Box2D body; it then counts as static.
  if (c.body_ && c.body_->body_) {
    target = c.body_->body_;
  } else {
    c.body_ = nullptr;
    target = StaticBodyWithRoom();
  }
  const b2Transform& xf = target->GetTransform();
  b2CircleShape circle;
  b2PolygonShape poly;
  b2FixtureDef def;
  if (c.IsCircle()) {
    Vec2 centre;
    float r;
    c.WorldCircle(centre, r);
    // A circle of no size gets no fixture but stays registered, so a later shape change can still
    // bring it into the world.
    if (r <= 0.0f) return;
    circle.m_p = b2MulT(xf, ToB2(centre));
    circle.m_radius = r;
    def.shape = &circle;
  } else {
    auto pts = c.WorldPoints();
    std::vector<Vec2> local;
    local.reserve(pts.size());
    // For a body at (5, 0) without rotation, the world point (6, 1) becomes (1, 1).
    for (auto& p : pts) local.push_back(FromB2(b2MulT(xf, ToB2(p))));
    // Checked before Set, which asserts on bad input. The collider stays registered without a
    // fixture.
    if (!UsablePolygon(local)) {
      LogError("Collider on \"" + c.gameObject().name + "\" has no usable shape (too small, flat or over 8 points)");
      return;
    }
    std::vector<b2Vec2> bp;
    for (auto& p : local) bp.push_back(ToB2(p));
    poly.Set(bp.data(), static_cast<int32>(bp.size()));
    def.shape = &poly;
  }
  def.density = c.density;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.isSensor = c.isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.fixture_ = target->CreateFixture(&def);
  c.b2body_ = target;
  // Static fixtures are counted against their shared body. On a rigidbody, the new fixture made
  // Box2D recompute the mass, so the configured one is applied again.
  if (!c.body_)
    TakeStaticSlot(target);
  else
    c.body_->ApplyMass();
  impl_->regionValid = false;
}

// Does nothing without a fixture, so callers need not check. The region is closed because its
// candidate list may still hold the pointer.
void PhysicsWorld::DestroyFixture(Collider2D& c) {
  if (!c.fixture_) return;
  b2Body* body = c.b2body_;
  body->DestroyFixture(c.fixture_);
  c.fixture_ = nullptr;
  c.b2body_ = nullptr;
  ReleaseStaticSlot(body);  // nothing to do for a rigidbody's own body
  impl_->regionValid = false;
}

// Creates the Box2D body from the component's settings and pose, then moves the colliders that
// belong to it over from the static bodies.
void PhysicsWorld::AddBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  Transform& t = rb.transform();
  b2BodyDef def;
  def.type = rb.bodyType == BodyType::Dynamic     ? b2_dynamicBody
             : rb.bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                  : b2_staticBody;
  def.position = ToB2(t.Position());
  def.angle = t.Rotation() * kDeg2Rad;
  def.gravityScale = rb.gravityScale;
  def.fixedRotation = rb.freezeRotation;
  def.linearDamping = rb.linearDrag;
  def.linearVelocity = ToB2(rb.initialVelocity);
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  impl_->bodies.push_back(&rb);
  // Colliders below this body (and not below a nearer one) become its fixtures.
  for (Collider2D* c : rb.gameObject().GetBehavioursInChildren<Collider2D>()) {
    // Colliders not yet enabled are left out; AddCollider attaches them when their turn comes.
    if (!c->registered_) continue;
    // A collider below a nested body belongs to that nearer one.
    if (c->gameObject().GetBehaviourInParent<Rigidbody2D>() != &rb) continue;
    DestroyFixture(*c);
    c->body_ = &rb;
    CreateFixture(*c);
  }
  rb.ApplyMass();
}

// Undoes AddBody. Colliders that are still enabled and active stay in the world as static
// fixtures.
void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  for (Collider2D* c : rb.gameObject().GetBehavioursInChildren<Collider2D>(true)) {
    if (c->body_ != &rb) continue;
    // Must come before DestroyBody, which frees the fixtures still on the body and would leave
    // fixture_ dangling.
    DestroyFixture(*c);
    c->body_ = nullptr;
    if (c->registered_ && !c->IsRemoved() && c->gameObject().ActiveInHierarchy()) CreateFixture(*c);
  }
  // Read while the body still exists, so that enabling it again carries on at the same speed.
  rb.initialVelocity = FromB2(rb.body_->GetLinearVelocity());
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  std::erase(impl_->bodies, &rb);
  // A body may wait in the dirty list at this point, and a pointer left there would be used at the
  // next sync.
  std::erase(impl_->dirtyBodies, &rb);
  rb.dirty_ = false;
  impl_->regionValid = false;
}

void PhysicsWorld::MarkDirty(Collider2D& c) {
  if (c.dirty_) return;
  c.dirty_ = true;
  impl_->dirtyColliders.push_back(&c);
}

// Only notes what moved. However often an object moves between two syncs, its body is set and its
// collider rebuilt once.
void PhysicsWorld::OnTransformChanged(GameObject& object) {
  // These changes come from Box2D itself. Marking them would set each body back to its own pose
  // and rebuild fixtures for nothing.
  if (impl_->syncingBack) return;
  for (auto& b : object.Behaviours()) {
    if (auto* rb = dynamic_cast<Rigidbody2D*>(b.get())) {
      if (rb->body_ && !rb->dirty_) {
        rb->dirty_ = true;
        impl_->dirtyBodies.push_back(rb);
      }
    } else if (auto* c = dynamic_cast<Collider2D*>(b.get())) {
      if (!c->registered_) continue;
      // A collider on its body's own object moves with the body.
      if (c->body_ && &c->body_->gameObject() == &object) continue;
      MarkDirty(*c);
    }
  }
}

// Brings Box2D up to date with the objects. Bodies go first, because CreateFixture measures
// colliders against their body's pose; rows are formed last, once every box stands where it
// belongs.
void PhysicsWorld::SyncTransforms() {
  if (impl_->dirtyBodies.empty() && impl_->dirtyColliders.empty() && impl_->pendingMerges.empty()) return;
  // Taken out of the world's list before the loop, which leaves that list empty for new marks.
  auto bodies = std::move(impl_->dirtyBodies);
  impl_->dirtyBodies.clear();
  for (Rigidbody2D* rb : bodies) {
    rb->dirty_ = false;
    if (!rb->body_) continue;
    Transform& t = rb->transform();
    rb->body_->SetTransform(ToB2(t.Position()), t.Rotation() * kDeg2Rad);
  }
  auto colliders = std::move(impl_->dirtyColliders);
  impl_->dirtyColliders.clear();
  for (Collider2D* c : colliders) {
    c->dirty_ = false;
    if (!c->registered_) continue;
    if (c->run_) {
      // If the middle one of five boxes is lifted out, the flush below forms a row on its left, a
      // row on its right and a single fixture for the box itself.
      Unmerge(c->run_, nullptr);  // the row is formed again around the moved box
      continue;
    }
    // Already queued, perhaps because another member of the same row was handled earlier in this
    // loop.
    if (c->pendingMerge_) continue;
    DestroyFixture(*c);
    if (Mergeable(*c)) {
      c->pendingMerge_ = true;
      // Keeps an old ticket if there is one and draws a new one otherwise.
      impl_->pendingMerges[c->mergeTicket_ ? c->mergeTicket_ : (c->mergeTicket_ = impl_->nextMergeTicket++)] = c;
    } else {
      CreateFixture(*c);
    }
  }
  FlushMerges();
  impl_->regionValid = false;
}

// ---------------------------------------------------------------- queries

namespace {

struct Candidate {
  b2Fixture* fixture;
  Collider2D* collider;
};

bool Accept(b2Fixture* f, LayerMask mask) {
  // A row is judged by its layer alone, since a member that is disabled breaks the row up through
  // RemoveCollider.
  if (RunOf(f)) return mask.Contains(LayerOf(f));
  Collider2D* c = ColliderOf(f);
  return c && !c->IsRemoved() && mask.Contains(c->Layer());
}

class ClosestCallback : public b2RayCastCallback {
 public:
  explicit ClosestCallback(LayerMask m) : mask(m) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    // For Box2D, -1 means to skip this fixture and carry on with the ray unchanged.
    if (!Accept(f, mask)) return -1.0f;
    best = f;
    bestPoint = point;
    bestNormal = normal;
    bestFraction = fraction;
    // Returning the fraction shortens the ray to this hit, so later reports can only be nearer and
    // the last one kept is the closest.
    return fraction;
  }
  LayerMask mask;
  b2Fixture* best = nullptr;
  b2Vec2 bestPoint{};
  b2Vec2 bestNormal{};
  float bestFraction = 1.0f;
};

class AllCallback : public b2RayCastCallback {
 public:
  explicit AllCallback(LayerMask m) : mask(m) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!Accept(f, mask)) return -1.0f;
    hits.push_back({f, point, normal, fraction});
    // Returning 1 leaves the ray at full length, so the fixtures behind this one are reported too.
    return 1.0f;
  }
  struct Hit {
    b2Fixture* f;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
  };
  LayerMask mask;
  std::vector<Hit> hits;
};

class CollectCallback : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* f) override {
    fixtures.push_back(f);
    // True keeps the query going. The tree stores enlarged boxes, so what is collected are
    // candidates that still need an exact test.
    return true;
  }
  std::vector<b2Fixture*> fixtures;
};

RaycastHit2D MakeHit(b2Fixture* f, b2Vec2 point, b2Vec2 normal, float fraction, float distance) {
  RaycastHit2D h;
  h.hit = true;
  // For a row the hit point's x picks the box that was struck.
  h.collider = ColliderAt(f, point.x);
  h.point = FromB2(point);
  h.normal = FromB2(normal);
  h.fraction = fraction;
  // The fraction is a share of the ray: 0.25 of a ray 8 long is a distance of 2.
  h.distance = fraction * distance;
  return h;
}

b2AABB SegmentBox(b2Vec2 a, b2Vec2 b) {
  b2AABB box;
  box.lowerBound = b2Min(a, b);
  box.upperBound = b2Max(a, b);
  return box;
}

bool Contains(const b2AABB& box, b2Vec2 p) {
  return p.x >= box.lowerBound.x && p.x <= box.upperBound.x && p.y >= box.lowerBound.y && p.y <= box.upperBound.y;
}

}  // namespace

// Collects the fixtures near an area once, so that many short rays inside it need not search the
// world each time. It holds while the object lives, and regions may nest.
PhysicsWorld::Region::Region(PhysicsWorld& world, Bounds bounds) : world_(world) {
  Impl& impl = *world.impl_;
  previousActive_ = impl.regionActive;
  if (previousActive_) return;  // an outer region already answers
  if (world.regionRecorder_) world.regionRecorder_(bounds);
  // Synced before the query, because syncing replaces fixtures and would leave stale pointers in
  // the list.
  world.SyncTransforms();
  CollectCallback cb;
  b2AABB box{ToB2(bounds.min), ToB2(bounds.max)};
  world.world_->QueryAABB(&cb, box);
  impl.regionFixtures.clear();
  impl.regionFixtures.reserve(cb.fixtures.size());
  for (b2Fixture* f : cb.fixtures) impl.regionFixtures.push_back({f->GetAABB(0), f});
  impl.regionBounds = bounds;
  impl.regionActive = true;
  impl.regionValid = true;
}

PhysicsWorld::Region::~Region() {
  // An inner region did not open anything, so it must leave the outer one standing.
  if (previousActive_) return;
  Impl& impl = *world_.impl_;
  impl.regionActive = false;
  impl.regionValid = false;
  impl.regionFixtures.clear();
}

// Returns the nearest hit, or an empty one. The open region answers if both ends of the ray lie
// within it; otherwise the world does. A collider that contains the origin wins at distance 0,
// with the normal pointing back along the ray.
RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  if (rayRecorder_) rayRecorder_(origin, direction, distance, mask);
  SyncTransforms();
  Vec2 d = direction.Normalized();
  // Written as a negation so that a distance that is not a number is turned away along with
  // negative ones.
  if (d == Vec2{} || !(distance >= 0.0f)) return {};
  b2Vec2 p1 = ToB2(origin);
  b2Vec2 p2 = ToB2(origin + d * distance);
  Impl& impl = *impl_;
  // Checked after the sync, which may just have closed the region.
  bool useRegion = impl.regionActive && impl.regionValid && impl.regionBounds.Contains(origin) &&
                   impl.regionBounds.Contains(origin + d * distance);
  if (useRegion) {
    b2RayCastInput in{p1, p2, 1.0f};
    b2Fixture* best = nullptr;
    b2RayCastOutput bestOut{};
    // Above the largest possible fraction of 1, so the first real hit replaces it.
    bestOut.fraction = 2.0f;
    b2AABB segment = SegmentBox(p1, p2);
    for (const auto& entry : impl.regionFixtures) {
      const b2AABB& box = entry.box;
      // Comparing two upright boxes is cheap and drops most candidates before the mask and shape
      // tests. For a slanted ray it can let through boxes that the ray misses.
      if (!b2TestOverlap(box, segment)) continue;
      b2Fixture* f = entry.fixture;
      if (!Accept(f, mask)) continue;
      // Box2D reports no hit on a shape that the ray starts in, so this case is tested apart.
      if (Contains(box, p1) && f->TestPoint(p1)) {
        return MakeHit(f, p1, ToB2(-d), 0.0f, distance);
      }
      b2RayCastOutput out;
      if (f->RayCast(&out, in, 0) && out.fraction < bestOut.fraction) {
        best = f;
        bestOut = out;
      }
    }
    if (!best) return {};
    return MakeHit(best, p1 + bestOut.fraction * (p2 - p1), bestOut.normal, bestOut.fraction, distance);
  }
  // A ray that starts inside a collider hits it at distance 0.
  {
    CollectCallback cb;
    b2AABB box{p1 - b2Vec2(1e-4f, 1e-4f), p1 + b2Vec2(1e-4f, 1e-4f)};
    world_->QueryAABB(&cb, box);
    for (b2Fixture* f : cb.fixtures)
      if (Accept(f, mask) && f->TestPoint(p1)) return MakeHit(f, p1, ToB2(-d), 0.0f, distance);
  }
  // A ray of no length can only hit what it starts in, and Box2D asserts on such a ray.
  if (distance <= 0.0f) return {};
  ClosestCallback cb(mask);
  world_->RayCast(&cb, p1, p2);
  if (!cb.best) return {};
  return MakeHit(cb.best, cb.bestPoint, cb.bestNormal, cb.bestFraction, distance);
}

// Returns the hits on all fixtures along the ray, nearest first, with at most one for each
// fixture.
std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  if (rayRecorder_) rayRecorder_(origin, direction, distance, mask);
  SyncTransforms();
  std::vector<RaycastHit2D> out;
  Vec2 d = direction.Normalized();
  if (d == Vec2{} || !(distance >= 0.0f)) return out;
  b2Vec2 p1 = ToB2(origin);
  b2Vec2 p2 = ToB2(origin + d * distance);
  Impl& impl = *impl_;
  bool useRegion = impl.regionActive && impl.regionValid && impl.regionBounds.Contains(origin) &&
                   impl.regionBounds.Contains(origin + d * distance);
  std::vector<b2Fixture*> candidates;
  if (useRegion) {
    for (const auto& entry : impl.regionFixtures) candidates.push_back(entry.fixture);
  } else {
    CollectCallback cb;
    b2AABB box = SegmentBox(p1, p2);
    // A little room on every side, since the box around a level or upright ray has no thickness.
    box.lowerBound -= b2Vec2(1e-4f, 1e-4f);
    box.upperBound += b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&cb, box);
    candidates = std::move(cb.fixtures);
  }
  b2RayCastInput in{p1, p2, 1.0f};
  for (b2Fixture* f : candidates) {
    if (!Accept(f, mask)) continue;
    if (f->TestPoint(p1)) {
      out.push_back(MakeHit(f, p1, ToB2(-d), 0.0f, distance));
      // The hit at distance 0 stands for this fixture, so it is not cast against as well.
      continue;
    }
    if (distance <= 0.0f) continue;
    b2RayCastOutput o;
    if (f->RayCast(&o, in, 0)) out.push_back(MakeHit(f, p1 + o.fraction * (p2 - p1), o.normal, o.fraction, distance));
  }
  // Stable, so hits at equal distance, such as several colliders around the origin, keep the order
  // they were found in.
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  return out;
}

namespace {

// Distance between a query shape and a fixture's exact shape (Box2D's polygon skin ignored).
float ShapeDistance(const b2Shape& query, const b2Transform& qxf, b2Fixture* f, float queryRadius) {
  b2DistanceInput in;
  in.proxyA.Set(&query, 0);
  in.proxyB.Set(f->GetShape(), 0);
  in.transformA = qxf;
  in.transformB = f->GetBody()->GetTransform();
  // The radii are left out here and subtracted at the end, so only true circles count theirs.
  // Centres 2 apart with radii 1 and 0.5 give 2 - 1 - 0.5 = 0.5, which is a gap; zero or less
  // means touching.
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  float otherRadius = f->GetShape()->GetType() == b2Shape::e_circle ? f->GetShape()->m_radius : 0.0f;
  return out.distance - queryRadius - otherRadius;
}

}  // namespace

// Returns the first match in the tree's order, which says nothing about which collider is in
// front.
Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) {
  SyncTransforms();
  CollectCallback cb;
  b2Vec2 p = ToB2(point);
  world_->QueryAABB(&cb, b2AABB{p - b2Vec2(1e-4f, 1e-4f), p + b2Vec2(1e-4f, 1e-4f)});
  for (b2Fixture* f : cb.fixtures)
    if (Accept(f, mask) && f->TestPoint(p)) return ColliderAt(f, p.x);
  return nullptr;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 centre, float radius, LayerMask mask) {
  SyncTransforms();
  std::vector<Collider2D*> out;
  CollectCallback cb;
  b2Vec2 c = ToB2(centre);
  world_->QueryAABB(&cb, b2AABB{c - b2Vec2(radius, radius), c + b2Vec2(radius, radius)});
  b2CircleShape q;
  // The query shape is a bare point; the real radius goes to ShapeDistance, which subtracts it.
  q.m_radius = 0.0f;
  b2Transform xf;
  xf.Set(c, 0.0f);
  for (b2Fixture* f : cb.fixtures) {
    if (!Accept(f, mask)) continue;
    if (!(f->TestPoint(c) || ShapeDistance(q, xf, f, radius) <= 0.0f)) continue;
    if (Run* run = RunOf(f)) {
      // The members of a row that the circle reaches.
      for (Collider2D* m : run->members) {
        Bounds b = m->bounds();
        // The point of the box nearest to the centre. For a centre at (0, 0) and a box from (0.5,
        // 0) to (1.5, 1) it is (0.5, 0), so a radius of 0.5 just reaches it.
        Vec2 nearest{std::clamp(centre.x, b.min.x, b.max.x), std::clamp(centre.y, b.min.y, b.max.y)};
        if ((nearest - centre).SqrMagnitude() <= radius * radius) out.push_back(m);
      }
    } else {
      out.push_back(ColliderOf(f));
    }
  }
  return out;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 centre, float radius, LayerMask mask) {
  auto all = OverlapCircleAll(centre, radius, mask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Bounds box, LayerMask mask) {
  SyncTransforms();
  std::vector<Collider2D*> out;
  CollectCallback cb;
  world_->QueryAABB(&cb, b2AABB{ToB2(box.min), ToB2(box.max)});
  b2PolygonShape q;
  Vec2 h = box.Extents();
  // Boxes with a half size of 0.001 or less on either axis find nothing, as they are too thin for
  // a polygon shape.
  if (h.x <= 0.001f || h.y <= 0.001f) return out;
  q.SetAsBox(h.x, h.y);
  b2Transform xf;
  xf.Set(ToB2(box.Center()), 0.0f);
  for (b2Fixture* f : cb.fixtures) {
    if (!Accept(f, mask) || ShapeDistance(q, xf, f, 0.0f) > 0.0f) continue;
    if (Run* run = RunOf(f)) {
      // The box met the row as a whole, so each member is checked to keep only those it really
      // reaches.
      for (Collider2D* m : run->members)
        if (m->bounds().Overlaps(box)) out.push_back(m);
    } else {
      out.push_back(ColliderOf(f));
    }
  }
  return out;
}

// ---------------------------------------------------------------- stepping and contacts

void PhysicsWorld::OnPhysicsStep(float dt) {
  // Moves made by the game since the last step must reach Box2D before it steps.
  SyncTransforms();
  // 8 velocity and 3 position iterations for the solver.
  world_->Step(dt, 8, 3);
  // Dynamic bodies write their pose back to their objects.
  impl_->syncingBack = true;
  for (Rigidbody2D* rb : impl_->bodies) {
    // A sleeping body has not moved, so writing its pose would only cause needless transform
    // updates.
    if (!rb->body_ || rb->body_->GetType() != b2_dynamicBody || !rb->body_->IsAwake()) continue;
    Transform& t = rb->transform();
    t.SetPosition(FromB2(rb->body_->GetPosition()));
    t.SetRotation(rb->body_->GetAngle() * kRad2Deg);
  }
  impl_->syncingBack = false;
  // Children of moved bodies that carry their own colliders are already fixtures of the body.
  impl_->regionValid = false;
  // Comes after Step because Box2D locks its world while stepping, whereas handlers may create and
  // destroy bodies.
  DispatchContacts();
}

// Finds the pairs that touch now, compares them with the last step's, stores them and only then
// calls the handlers. Triggers get enter, stay and exit; solid pairs get only an enter.
void PhysicsWorld::DispatchContacts() {
  Impl& impl = *impl_;
  struct Touch {
    Collider2D* a;
    Collider2D* b;
    bool trigger;
    b2Contact* contact;
  };
  std::map<Impl::Key, Touch> now;
  for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    // The x at which a row is asked for its member. For a contact without a row the value does not
    // matter.
    float x = c->GetFixtureA()->GetAABB(0).GetCenter().x;
    if (RunOf(c->GetFixtureA()) || RunOf(c->GetFixtureB())) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      // Triggers have no contact points, so the centre of the other fixture is used in their
      // place.
      if (c->GetManifold()->pointCount > 0) x = wm.points[0].x;
      else x = (RunOf(c->GetFixtureA()) ? c->GetFixtureB() : c->GetFixtureA())->GetAABB(0).GetCenter().x;
    }
    Collider2D* a = ColliderAt(c->GetFixtureA(), x);
    Collider2D* b = ColliderAt(c->GetFixtureB(), x);
    if (!a || !b || a->IsRemoved() || b->IsRemoved()) continue;
    bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    // Two colliders may share more than one contact, for instance when a row is involved; the last
    // one seen is kept.
    now[Impl::MakeKey(a, b)] = {a, b, trigger, c};
  }
  // Box2D makes no contacts between two non-dynamic bodies: find trigger overlaps of
  // kinematic and static bodies ourselves.
  for (Rigidbody2D* rb : impl.bodies) {
    if (!rb->body_ || rb->body_->GetType() == b2_dynamicBody) continue;
    for (b2Fixture* fa = rb->body_->GetFixtureList(); fa; fa = fa->GetNext()) {
      CollectCallback cb;
      world_->QueryAABB(&cb, fa->GetAABB(0));
      for (b2Fixture* fb : cb.fixtures) {
        // Pairs with a dynamic body have been covered by Box2D's own contacts above.
        if (fb->GetBody() == fa->GetBody() || fb->GetBody()->GetType() == b2_dynamicBody) continue;
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderAt(fb, fa->GetAABB(0).GetCenter().x);
        if (!a || !b || a->IsRemoved() || b->IsRemoved()) continue;
        auto key = Impl::MakeKey(a, b);
        // Two kinematic bodies find each other from both sides; the first finding stands.
        if (now.count(key)) continue;
        if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                          fb->GetBody()->GetTransform()))
          now[key] = {a, b, true, nullptr};
      }
    }
  }

  enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    Kind kind;
    std::weak_ptr<Behaviour> a, b;
    Collision2D ca, cb;  // as seen by a and by b
  };
  std::vector<Event> events;
  // Held in a local until the function returns: the events have only weak pointers, and these
  // shared ones keep the removed parties alive for delivery.
  auto pendingExits = std::move(impl.pendingExits);
  impl.pendingExits.clear();
  for (auto& pe : pendingExits) events.push_back({Kind::TriggerExit, pe.a, pe.b, {}, {}});

  for (auto& [key, t] : now) {
    auto it = impl.touching.find(key);
    std::weak_ptr<Behaviour> wa = t.a->weak_from_this(), wb = t.b->weak_from_this();
    if (it == impl.touching.end()) {
      if (t.trigger) {
        events.push_back({Kind::TriggerEnter, wa, wb, {}, {}});
      } else {
        Event e{Kind::CollisionEnter, wa, wb, {}, {}};
        b2WorldManifold wm;
        t.contact->GetWorldManifold(&wm);
        // Box2D's manifold normal points from fixture A to fixture B.
        bool aIsFixtureA = ColliderAt(t.contact->GetFixtureA(), wm.points[0].x) == t.a;
        Vec2 n = FromB2(wm.normal);
        // Afterwards n points from a to b, whichever of them was Box2D's fixture A.
        if (!aIsFixtureA) n = -n;
        int count = t.contact->GetManifold()->pointCount;
        std::vector<Vec2> pts;
        for (int i = 0; i < count; ++i) pts.push_back(FromB2(wm.points[i]));
        // Colliders without a Box2D body count as standing still. The step is over, so these are
        // the speeds after the solver's response.
        Vec2 va = t.a->body_ && t.a->body_->body_ ? FromB2(t.a->body_->body_->GetLinearVelocity()) : Vec2{};
        Vec2 vb = t.b->body_ && t.b->body_->body_ ? FromB2(t.b->body_->body_->GetLinearVelocity()) : Vec2{};
        // Each side is told of the other one, with the normal pointing from itself to the other
        // and the other's velocity relative to its own. With a at (3, 0) and b at rest, a sees
        // (-3, 0) and b sees (3, 0).
        e.ca = {t.b, t.a, t.b->body_, n, pts, vb - va};
        e.cb = {t.a, t.b, t.a->body_, -n, pts, va - vb};
        events.push_back(std::move(e));
      }
    } else if (t.trigger) {
      events.push_back({Kind::TriggerStay, wa, wb, {}, {}});
    }
  }
  for (auto& [key, p] : impl.touching)
    if (!now.count(key) && p.trigger) events.push_back({Kind::TriggerExit, p.a, p.b, {}, {}});

  // Stored before any handler runs. If a coin removes itself on enter, RemoveCollider finds the
  // new pair here and queues the exit for the next step.
  impl.touching.clear();
  for (auto& [key, t] : now) impl.touching[key] = {t.a->weak_from_this(), t.b->weak_from_this(), t.trigger};

  // Handlers may remove, move and spawn freely: every event re-checks its parties.
  auto deliver = [](Collider2D& self, Collider2D& other, Kind kind, const Collision2D& col) {
    std::vector<GameObject*> targets{&self.gameObject()};
    // A collider on a child object also informs the object that carries the rigidbody; if both are
    // the same object, it hears of the event once.
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
      targets.push_back(&rb->gameObject());
    for (GameObject* g : targets) {
      if (g->IsRemoved() || !g->ActiveInHierarchy()) continue;
      // A copy, so handlers may add or remove behaviours without upsetting the loop.
      auto list = g->Behaviours();
      for (auto& b : list) {
        // Asked before each call, because an earlier handler may have removed the behaviour or its
        // object.
        if (b->IsRemoved() || g->IsRemoved()) continue;
        switch (kind) {
          case Kind::TriggerEnter: b->OnTriggerEnter(other); break;
          case Kind::TriggerStay: b->OnTriggerStay(other); break;
          case Kind::TriggerExit: b->OnTriggerExit(other); break;
          case Kind::CollisionEnter: b->OnCollisionEnter(col); break;
        }
      }
    }
  };
  for (auto& e : events) {
    auto sa = std::static_pointer_cast<Collider2D>(e.a.lock());
    auto sb = std::static_pointer_cast<Collider2D>(e.b.lock());
    // A party that no longer exists cannot be passed on as the other one, so the event is dropped.
    if (!sa || !sb) continue;
    bool exit = e.kind == Kind::TriggerExit;
    // Exits still reach a party whose partner was removed; other events need both alive.
    if (!exit && (sa->IsRemoved() || sb->IsRemoved())) continue;
    if (!sa->IsRemoved()) deliver(*sa, *sb, e.kind, e.ca);
    // Tested again after the first delivery, whose handlers may have removed this side.
    if (!sb->IsRemoved()) deliver(*sb, *sa, e.kind, e.cb);
  }
}

}  // namespace engine
