// The world step and contact dispatch: Box2D's touching contacts, plus trigger overlaps between
// two non-dynamic bodies that Box2D does not pair, are compared with the last step's to give
// enter, stay and exit events, which are delivered after the step when the world is unlocked.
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

void PhysicsWorld::DispatchContacts() {
  Impl& impl = *impl_;
  struct Touch {
    Collider2D* a;
    Collider2D* b;
    bool trigger;
    b2Contact* contact;
  };
  std::map<Impl::Key, Touch> now;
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
    now[Impl::MakeKey(a, b)] = {a, b, trigger, c};
  }
  // Box2D makes no contacts between two non-dynamic bodies: find trigger overlaps of
  // kinematic and static bodies ourselves.
  for (Rigidbody2D* rb : impl.bodies) {
    b2Body* body = rb->body_ ? rb->body_->body : nullptr;
    if (!body || body->GetType() == b2_dynamicBody) continue;
    for (b2Fixture* fa = body->GetFixtureList(); fa; fa = fa->GetNext()) {
      CollectCallback cb;
      impl.world.QueryAABB(&cb, fa->GetAABB(0));
      for (b2Fixture* fb : cb.fixtures) {
        if (fb->GetBody() == fa->GetBody() || fb->GetBody()->GetType() == b2_dynamicBody) continue;
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderAt(fb, fa->GetAABB(0).GetCenter().x);
        if (!a || !b || a->IsRemoved() || b->IsRemoved()) continue;
        auto key = Impl::MakeKey(a, b);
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
  for (auto& [key, p] : impl.touching)
    if (!now.count(key) && p.trigger) events.push_back({Kind::TriggerExit, p.a, p.b, {}, {}});

  impl.touching.clear();
  for (auto& [key, t] : now) impl.touching[key] = {t.a->weak_from_this(), t.b->weak_from_this(), t.trigger};

  // Handlers may remove, move and spawn freely: every event re-checks its parties.
  auto deliver = [](Collider2D& self, Collider2D& other, Kind kind, const Collision2D& col) {
    std::vector<GameObject*> targets{&self.gameObject()};
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
      targets.push_back(&rb->gameObject());
    for (GameObject* g : targets) {
      if (g->IsRemoved() || !g->ActiveInHierarchy()) continue;
      auto list = g->Behaviours();
      for (auto& b : list) {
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
    if (!sa || !sb) continue;
    bool exit = e.kind == Kind::TriggerExit;
    // Exits still reach a party whose partner was removed; other events need both alive.
    if (!exit && (sa->IsRemoved() || sb->IsRemoved())) continue;
    if (!sa->IsRemoved()) deliver(*sa, *sb, e.kind, e.ca);
    if (!sb->IsRemoved()) deliver(*sb, *sa, e.kind, e.cb);
  }
}

}  // namespace engine
