// The world step and contact dispatch: Box2D's touching contacts, plus trigger overlaps between
// two non-dynamic bodies that Box2D does not pair, are compared with the last step's to give
// enter, stay and exit events, which are delivered after the step when the world is unlocked.
#include <algorithm>
#include <iterator>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

void PhysicsWorld::OnPhysicsStep(float dt) {
  SyncTransforms();
  impl_->world.Step(dt, 8, 3);
  // Dynamic bodies write their pose back to their objects.
  impl_->syncingBack = true;
  for (Rigidbody2D* rb : impl_->bodies) {
    b2Body* body = rb->body_ ? rb->body_->body : nullptr;
    if (!body || body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
    Transform& t = rb->transform();
    t.SetPosition(FromB2(body->GetPosition()));
    t.SetRotation(body->GetAngle() * kRad2Deg);
  }
  impl_->syncingBack = false;
  // Children of moved bodies that carry their own colliders are already fixtures of the body.
  impl_->regionValid = false;
  DispatchContacts();
}

namespace {

using Touch = ContactTouch;

bool ByKeyThenOrder(const Touch& x, const Touch& y) {
  return x.key < y.key || (x.key == y.key && x.order < y.order);
}

// Sorts by key and keeps, of the touches with one key, the first or the last seen.
void SortUnique(std::vector<Touch>& touches, bool keepLast) {
  std::sort(touches.begin(), touches.end(), ByKeyThenOrder);
  size_t out = 0;
  for (size_t i = 0; i < touches.size(); ++i) {
    bool sameAsPrevious = out > 0 && touches[out - 1].key == touches[i].key;
    if (!sameAsPrevious)
      touches[out++] = touches[i];
    else if (keepLast)
      touches[out - 1] = touches[i];
  }
  touches.resize(out);
}

template <class List>
auto FindKey(List& list, const ColliderPair& key) {
  auto it = std::lower_bound(list.begin(), list.end(), key, [](const auto& e, const auto& k) { return e.key < k; });
  return it != list.end() && it->key == key ? it : list.end();
}

// At most this many triggers on kinematic and static bodies are tested one by one against a
// solid collider; past it the world's tree is asked.
constexpr size_t kFewBodySensors = 8;

constexpr float kOverlapTolerance = 1e-4f;

bool Overlap(const b2AABB& a, const b2AABB& b, float margin) {
  return a.lowerBound.x - margin <= b.upperBound.x && b.lowerBound.x - margin <= a.upperBound.x &&
         a.lowerBound.y - margin <= b.upperBound.y && b.lowerBound.y - margin <= a.upperBound.y;
}

class TreeCollect {
 public:
  TreeCollect(const b2DynamicTree& tree, std::vector<b2Fixture*>& out) : tree_(tree), out_(out) {}
  bool QueryCallback(int32 proxy) {
    out_.push_back(static_cast<b2Fixture*>(tree_.GetUserData(proxy)));
    return true;
  }

 private:
  const b2DynamicTree& tree_;
  std::vector<b2Fixture*>& out_;
};

}  // namespace

void PhysicsWorld::DispatchContacts() {
  Impl& impl = *impl_;
  using Kind = Impl::EventKind;
  // Box2D's touching contacts; a pair seen twice keeps its last contact.
  std::vector<Touch>& contacts = impl.contactTouches;
  contacts.clear();
  uint32_t order = 0;
  for (b2Contact* c = impl.world.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    float x = c->GetFixtureA()->GetAABB(0).GetCenter().x;
    if (RunOf(c->GetFixtureA()) || RunOf(c->GetFixtureB())) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      if (c->GetManifold()->pointCount > 0) x = wm.points[0].x;
      else x = (RunOf(c->GetFixtureA()) ? c->GetFixtureB() : c->GetFixtureA())->GetAABB(0).GetCenter().x;
    }
    Collider2D* a = ColliderAt(c->GetFixtureA(), x);
    Collider2D* b = ColliderAt(c->GetFixtureB(), x);
    if (!a || !b || a->IsRemoved() || b->IsRemoved()) continue;
    bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    contacts.push_back({Impl::MakeKey(a, b), a, b, trigger, c, order++});
  }
  SortUnique(contacts, true);

  // Box2D makes no contacts between two non-dynamic bodies: find trigger overlaps of
  // kinematic and static bodies ourselves. A trigger meets any non-dynamic collider, found in
  // the world's tree; a solid collider meets only triggers: those of the shared static bodies
  // (in their own tree) and those of kinematic and static bodies (few, tested one by one).
  std::vector<b2Fixture*>& bodySensors = impl.bodySensors;
  bodySensors.clear();
  for (Rigidbody2D* rb : impl.bodies) {
    b2Body* body = rb->body_ ? rb->body_->body : nullptr;
    if (!body || body->GetType() == b2_dynamicBody) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      if (f->IsSensor()) bodySensors.push_back(f);
  }
  std::vector<Touch>& triggers = impl.triggerTouches;
  triggers.clear();
  for (Rigidbody2D* rb : impl.bodies) {
    b2Body* body = rb->body_ ? rb->body_->body : nullptr;
    if (!body || body->GetType() == b2_dynamicBody) continue;
    for (b2Fixture* fa = body->GetFixtureList(); fa; fa = fa->GetNext()) {
      const b2AABB& box = fa->GetAABB(0);
      std::vector<b2Fixture*>& candidates = impl.queryFixtures;
      candidates.clear();
      if (fa->IsSensor() || bodySensors.size() > kFewBodySensors) {
        CollectCallback cb(candidates);
        impl.world.QueryAABB(&cb, box);
      } else {
        TreeCollect cb(impl.staticSensors, candidates);
        impl.staticSensors.Query(&cb, box);
        // The world's tree holds fattened boxes: test against as much room.
        for (b2Fixture* f : bodySensors)
          if (Overlap(f->GetAABB(0), box, b2_aabbExtension)) candidates.push_back(f);
      }
      for (b2Fixture* fb : candidates) {
        if (fb->GetBody() == fa->GetBody() || fb->GetBody()->GetType() == b2_dynamicBody) continue;
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderAt(fb, box.GetCenter().x);
        if (!a || !b || a->IsRemoved() || b->IsRemoved()) continue;
        auto key = Impl::MakeKey(a, b);
        if (FindKey(contacts, key) != contacts.end()) continue;
        // Shapes whose boxes lie apart do not overlap (Box2D counts shapes closer than ten
        // epsilons as overlapping: the margin keeps those).
        if (!Overlap(fb->GetAABB(0), box, kOverlapTolerance)) continue;
        if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                          fb->GetBody()->GetTransform()))
          triggers.push_back({key, a, b, true, nullptr, order++});
      }
    }
  }
  // A pair found twice keeps the first finding.
  SortUnique(triggers, false);
  std::vector<Touch>& now = impl.now;
  now.clear();
  std::merge(contacts.begin(), contacts.end(), triggers.begin(), triggers.end(), std::back_inserter(now),
             [](const Touch& x, const Touch& y) { return x.key < y.key; });

  // The list of events is the world's own while it is filled and delivered; a dispatch inside
  // a handler (none is known) would start on a fresh one.
  std::vector<Impl::Event> events;
  events.swap(impl.events);
  // The parties of exits owed since the last step stay alive until they have heard of them.
  std::vector<Impl::PendingExit> exits;
  exits.swap(impl.pendingExits);
  for (auto& pe : exits) events.push_back({Kind::TriggerExit, pe.a, pe.b, {}, {}});

  for (const Touch& t : now) {
    auto it = FindKey(impl.touching, t.key);
    std::weak_ptr<Behaviour> wa = t.a->weak_from_this(), wb = t.b->weak_from_this();
    if (it == impl.touching.end()) {
      if (t.trigger) {
        events.push_back({Kind::TriggerEnter, wa, wb, {}, {}});
      } else {
        Impl::Event e{Kind::CollisionEnter, wa, wb, {}, {}};
        b2WorldManifold wm;
        t.contact->GetWorldManifold(&wm);
        // Box2D's manifold normal points from fixture A to fixture B.
        bool aIsFixtureA = ColliderAt(t.contact->GetFixtureA(), wm.points[0].x) == t.a;
        Vec2 n = FromB2(wm.normal);
        if (!aIsFixtureA) n = -n;
        int count = t.contact->GetManifold()->pointCount;
        std::vector<Vec2> pts;
        for (int i = 0; i < count; ++i) pts.push_back(FromB2(wm.points[i]));
        auto velocityOf = [](const Collider2D& c) {
          return c.body_ && c.body_->body_ ? FromB2(c.body_->body_->body->GetLinearVelocity()) : Vec2{};
        };
        Vec2 va = velocityOf(*t.a);
        Vec2 vb = velocityOf(*t.b);
        e.ca = {t.b, t.a, t.b->body_, n, pts, vb - va};
        e.cb = {t.a, t.b, t.a->body_, -n, pts, va - vb};
        events.push_back(std::move(e));
      }
    } else if (t.trigger) {
      events.push_back({Kind::TriggerStay, wa, wb, {}, {}});
    }
  }
  for (const Impl::Touching& p : impl.touching)
    if (p.pair.trigger && FindKey(now, p.key) == now.end())
      events.push_back({Kind::TriggerExit, p.pair.a, p.pair.b, {}, {}});

  impl.touching.clear();
  for (const Touch& t : now) impl.touching.push_back({t.key, {t.a->weak_from_this(), t.b->weak_from_this(), t.trigger}});

  // Handlers may remove, move and spawn freely: every event re-checks its parties, and the
  // behaviours of a receiver are copied before any of them runs.
  auto deliver = [&impl](Collider2D& self, Collider2D& other, Kind kind, const Collision2D& col) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
      targets[1] = &rb->gameObject();
    for (GameObject* g : targets) {
      if (!g || g->IsRemoved() || !g->ActiveInHierarchy()) continue;
      std::vector<std::shared_ptr<Behaviour>> list;
      list.swap(impl.receivers);
      list.assign(g->Behaviours().begin(), g->Behaviours().end());
      for (auto& b : list) {
        if (b->IsRemoved() || g->IsRemoved()) continue;
        switch (kind) {
          case Kind::TriggerEnter: b->OnTriggerEnter(other); break;
          case Kind::TriggerStay: b->OnTriggerStay(other); break;
          case Kind::TriggerExit: b->OnTriggerExit(other); break;
          case Kind::CollisionEnter: b->OnCollisionEnter(col); break;
        }
      }
      list.clear();
      impl.receivers.swap(list);
    }
  };
  for (auto& e : events) {
    auto sa = std::static_pointer_cast<Collider2D>(e.a.lock());
    auto sb = std::static_pointer_cast<Collider2D>(e.b.lock());
    if (!sa || !sb) continue;
    bool exit = e.kind == Kind::TriggerExit;
    // Exits still reach a party whose partner was removed; other events need both alive.
    if (!exit && (sa->IsRemoved() || sb->IsRemoved())) continue;
    if (!sa->IsRemoved()) deliver(*sa, *sb, e.kind, e.ca);
    if (!sb->IsRemoved()) deliver(*sb, *sa, e.kind, e.cb);
  }
  events.clear();
  if (impl.events.capacity() < events.capacity()) impl.events.swap(events);
  exits.clear();
  if (impl.pendingExits.empty() && impl.pendingExits.capacity() < exits.capacity()) impl.pendingExits.swap(exits);
}

}  // namespace engine
