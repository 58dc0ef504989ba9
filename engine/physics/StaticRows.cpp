// Colliders without a body: the shared static bodies that hold them, and rows of mergeable
// level boxes that share one fixture per row.
#include <cmath>
#include <cstdint>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

// ---------------------------------------------------------------- shared static bodies

b2Body* PhysicsWorld::Impl::StaticBodyWithRoom() {
  // Returns the first body with room, or a new one recorded with a count of 0. The count does not
  // change here, so the caller has to follow with TakeStaticSlot for the limit per body to hold.
  for (auto& ch : chunks)
    if (ch.count < kFixturesPerStaticBody) return ch.body;
  b2BodyDef def;
  def.type = b2_staticBody;
  b2Body* body = world.CreateBody(&def);
  chunks.push_back({body, 0});
  return body;
}

void PhysicsWorld::Impl::TakeStaticSlot(b2Body* body) {
  for (auto& ch : chunks)
    if (ch.body == body) ++ch.count;
}

// A fixture has to be destroyed before its slot is given back: when the count reaches 0 the body
// goes too, and the caller's pointer to it dangles.
void PhysicsWorld::Impl::ReleaseStaticSlot(b2Body* body) {
  for (auto it = chunks.begin(); it != chunks.end(); ++it)
    if (it->body == body) {
      if (--it->count == 0) {
        world.DestroyBody(body);
        chunks.erase(it);
      }
      return;
    }
}

void PhysicsWorld::Impl::AddStaticSensor(ColliderRecord& record) {
  // A collider already in the tree is left alone, so a repeated call adds no second proxy. The
  // proxy carries the raw fixture pointer and has to be removed before that fixture is destroyed.
  if (record.sensorProxy != b2_nullNode || !record.fixture) return;
  b2AABB box;
  record.fixture->GetShape()->ComputeAABB(&box, record.body->GetTransform(), 0);
  record.sensorProxy = staticSensors.CreateProxy(box, record.fixture);
}

void PhysicsWorld::Impl::RemoveStaticSensor(ColliderRecord& record) {
  if (record.sensorProxy == b2_nullNode) return;
  staticSensors.DestroyProxy(record.sensorProxy);
  record.sensorProxy = b2_nullNode;
}

// ---------------------------------------------------------------- merged rows

bool PhysicsWorld::Mergeable(const Collider2D& c) const {
  const BoxCollider2D* box = c.AsBox();
  if (!box || !box->mergeable || c.isTrigger || c.body_) return false;
  if (BodyInParent(c.gameObject())) return false;
  Vec2 s = c.transform().LossyScale();
  // A row is one axis-aligned box built from its members' bounds, so a rotated or mirrored box
  // does not qualify. The rotation test is exact.
  return c.transform().Rotation() == 0.0f && s.x > 0.0f && s.y > 0.0f;
}

// Dissolves the whole row, not just one member. The other registered members are queued again
// under their old tickets and have no fixture until the next FlushMerges; a null `leaving`
// requeues every registered member. The run is freed here, so the caller's pointer to it is dead
// afterwards.
void PhysicsWorld::Unmerge(Run* run, Collider2D* leaving) {
  if (run->fixture) {
    b2Body* body = run->fixture->GetBody();
    body->DestroyFixture(run->fixture);
    run->fixture = nullptr;
    impl_->ReleaseStaticSlot(body);
  }
  for (Collider2D* m : run->members) {
    m->run_ = nullptr;
    if (m == leaving || !m->registered_) continue;
    m->pendingMerge_ = true;
    impl_->pendingMerges[m->mergeTicket_] = m;
  }
  std::erase_if(impl_->runs, [run](const std::unique_ptr<Run>& r) { return r.get() == run; });
  // The region's list may still hold the fixture destroyed above.
  impl_->regionValid = false;
}

void PhysicsWorld::FlushMerges() {
  if (impl_->pendingMerges.empty()) return;
  std::vector<Collider2D*> boxes;
  for (auto& [ticket, c] : impl_->pendingMerges) {
    c->pendingMerge_ = false;
    if (!c->registered_) continue;
    if (Mergeable(*c))
      boxes.push_back(c);
    else
      CreateFixture(*c);
  }
  impl_->pendingMerges.clear();
  // The sort key is copied into each item, so comparing two reads no collider.
  struct Item {
    Collider2D* c;
    Bounds b;
    int layer;
    float density, friction, bounciness;
    uint64_t ticket;
  };
  std::vector<Item> items;
  items.reserve(boxes.size());
  for (Collider2D* c : boxes)
    items.push_back({c, c->bounds(), c->Layer(), c->density, c->friction, c->bounciness, c->mergeTicket_});
  // Rows of one material and layer, each row's boxes from left to right; the ticket (the order
  // the boxes were queued in) breaks ties.
  auto before = [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.density < b.density) return true;
    if (b.density < a.density) return false;
    if (a.friction < b.friction) return true;
    if (b.friction < a.friction) return false;
    if (a.bounciness < b.bounciness) return true;
    if (b.bounciness < a.bounciness) return false;
    if (a.b.min.y < b.b.min.y) return true;
    if (b.b.min.y < a.b.min.y) return false;
    if (a.b.max.y < b.b.max.y) return true;
    if (b.b.max.y < a.b.max.y) return false;
    if (a.b.min.x < b.b.min.x) return true;
    if (b.b.min.x < a.b.min.x) return false;
    return a.ticket < b.ticket;
  };
  std::sort(items.begin(), items.end(), before);
  constexpr float kTouch = 1e-4f;
  // [i, j) grows while the next box starts where the last one ended. Boxes spanning x 0 to 1, 1 to
  // 2 and 2 to 3 give right = 3 and one fixture with centre 1.5 and half width 1.5; a fourth
  // starting at 3.5 begins a new row.
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    float right = items[i].b.max.x;
    while (j < items.size()) {
      const Item& a = items[i];
      const Item& n = items[j];
      bool same = n.layer == a.layer && n.density == a.density && n.friction == a.friction &&
                  n.bounciness == a.bounciness && std::fabs(n.b.min.y - a.b.min.y) < kTouch &&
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
      b2Body* target = impl_->StaticBodyWithRoom();
      impl_->TakeStaticSlot(target);
      b2PolygonShape box;
      Vec2 lo{items[i].b.min.x, items[i].b.min.y}, hi{right, items[i].b.max.y};
      box.SetAsBox((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, ToB2((lo + hi) * 0.5f), 0.0f);
      b2FixtureDef def;
      def.shape = &box;
      def.density = items[i].c->density;
      def.friction = items[i].c->friction;
      def.restitution = items[i].c->bounciness;
      // The alignment of Run leaves bit 0 of its address free, so it marks the pointer as a run;
      // it has to be masked off before the pointer is followed.
      def.userData.pointer = reinterpret_cast<uintptr_t>(run.get()) | uintptr_t{1};
      run->fixture = target->CreateFixture(&def);
      // Moving the unique_ptr leaves the Run where it is, so run_ and the tagged pointer stay
      // valid.
      impl_->runs.push_back(std::move(run));
    }
    i = j;
  }
  impl_->regionValid = false;
}

void PhysicsWorld::OnLayerChanged(GameObject& object) {
  // A run has a single layer, so it is broken up and the next FlushMerges reads the new one. Two
  // colliders of this object in one run cause one Unmerge, which clears run_ on both.
  for (auto& b : object.Behaviours())
    if (Collider2D* c = b->AsCollider2D(); c && c->run_) Unmerge(c->run_, nullptr);
}

}  // namespace engine
