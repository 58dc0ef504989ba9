#pragma once
// The Box2D side of the physics world, shared by its translation units and by nothing else:
// the records that tie colliders and bodies to their fixtures and bodies, merged rows, the
// world's own state, and the small conversions between our types and Box2D's.
#include <box2d/box2d.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

// A collider's fixture and the Box2D body holding it (null while it is not in the world).
// The record stays with its collider from its first registration until its removal; then
// its generation moves on, so that handles made before no longer match.
struct ColliderRecord {
  Collider2D* collider = nullptr;
  uint32_t generation = 1;
  // Numbers the colliders in the order they first entered the world (a reused record takes a
  // new one).
  uint64_t serial = 0;
  b2Fixture* fixture = nullptr;
  b2Body* body = nullptr;
  // The fixture's leaf in the world's tree of static triggers, while it is one.
  int32 sensorProxy = b2_nullNode;
};

struct BodyRecord {
  b2Body* body = nullptr;
};

// A row of mergeable boxes sharing one fixture, members in order of x.
struct Run {
  std::vector<Collider2D*> members;
  std::vector<float> maxX;  // right edge of each member
  b2Fixture* fixture = nullptr;
  int layer = 0;
};

constexpr int kFixturesPerStaticBody = 128;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// The first body on the object or its nearest ancestor that has one, as
// GetBehaviourInParent<Rigidbody2D>() finds it, without a cast per behaviour.
inline Rigidbody2D* BodyInParent(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr)
    for (auto& b : o->Behaviours())
      if (!b->IsRemoved())
        if (Rigidbody2D* rb = b->AsRigidbody2D()) return rb;
  return nullptr;
}

// A fixture's user data is its collider, or its run with the lowest bit set.
inline Run* RunOf(b2Fixture* f) {
  uintptr_t p = f->GetUserData().pointer;
  return (p & 1u) ? reinterpret_cast<Run*>(p & ~uintptr_t{1}) : nullptr;
}

// The collider of a fixture; for a run the member standing at x.
inline Collider2D* ColliderAt(b2Fixture* f, float x) {
  if (Run* run = RunOf(f)) {
    auto it = std::lower_bound(run->maxX.begin(), run->maxX.end(), x);
    size_t i = it == run->maxX.end() ? run->members.size() - 1 : static_cast<size_t>(it - run->maxX.begin());
    return run->members[i];
  }
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

inline Collider2D* ColliderOf(b2Fixture* f) {
  if (Run* run = RunOf(f)) return run->members.front();
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

inline int LayerOf(b2Fixture* f) {
  if (Run* run = RunOf(f)) return run->layer;
  Collider2D* c = ColliderOf(f);
  return c ? c->Layer() : 0;
}

// Whether queries against `mask` see the fixture.
inline bool Accept(b2Fixture* f, LayerMask mask) {
  if (RunOf(f)) return mask.Contains(LayerOf(f));
  Collider2D* c = ColliderOf(f);
  return c && !c->IsRemoved() && mask.Contains(c->Layer());
}

// Every fixture whose box meets the query box, into a list the world keeps for reuse (a query
// runs no code that queries again while its list is read).
class CollectCallback : public b2QueryCallback {
 public:
  explicit CollectCallback(std::vector<b2Fixture*>& out) : fixtures(out) { fixtures.clear(); }
  bool ReportFixture(b2Fixture* f) override {
    fixtures.push_back(f);
    return true;
  }
  std::vector<b2Fixture*>& fixtures;
};

// Two colliders, the one that entered the world first first. Pairs compare by those serial
// numbers, never by address: a step's events then go out in an order that follows the order
// the objects were made in, the same in every run of the same input, where addresses differ
// from one process (and one session) to the next.
struct ColliderPair {
  uint64_t firstSerial = 0, secondSerial = 0;
  Collider2D* first = nullptr;
  Collider2D* second = nullptr;
  bool operator==(const ColliderPair& o) const { return firstSerial == o.firstSerial && secondSerial == o.secondSerial; }
  bool operator<(const ColliderPair& o) const {
    return firstSerial < o.firstSerial || (firstSerial == o.firstSerial && secondSerial < o.secondSerial);
  }
};

// Two colliders found touching in one step.
struct ContactTouch {
  ColliderPair key;
  Collider2D* a;
  Collider2D* b;
  bool trigger;
  b2Contact* contact;
  uint32_t order;  // for a pair seen twice, which came first
};

struct PhysicsWorld::Impl {
  b2World world{b2Vec2(0.0f, -9.81f)};

  // Records live at fixed addresses for as long as the world does; freed ones are reused.
  std::deque<ColliderRecord> colliderRecords;
  std::vector<ColliderRecord*> freeColliderRecords;
  std::vector<std::unique_ptr<BodyRecord>> bodyRecords;

  // The shared static bodies that hold colliders without a body of their own.
  struct StaticChunk {
    b2Body* body;
    int count;
  };
  std::vector<StaticChunk> chunks;
  std::vector<Collider2D*> dirtyColliders;
  // Mergeable boxes waiting for their rows to be formed, by the order they came in.
  std::map<uint64_t, Collider2D*> pendingMerges;
  std::vector<std::unique_ptr<Run>> runs;
  uint64_t nextMergeTicket = 1;
  std::vector<Rigidbody2D*> dirtyBodies;
  std::vector<Rigidbody2D*> bodies;
  // The lists being brought up to date, kept so that their room is reused.
  std::vector<Rigidbody2D*> syncingBodies;
  std::vector<Collider2D*> syncingColliders;
  // The fixtures of the query being read.
  std::vector<b2Fixture*> queryFixtures;
  bool syncingBack = false;

  bool regionActive = false;
  bool regionValid = false;
  Bounds regionBounds{};
  // Candidates of the open region with their boxes side by side, for a tight first test.
  struct RegionEntry {
    b2AABB box;
    b2Fixture* fixture;
  };
  std::vector<RegionEntry> regionFixtures;

  struct Pair {
    std::weak_ptr<Behaviour> a;
    std::weak_ptr<Behaviour> b;
    bool trigger = false;
  };
  using Key = ColliderPair;
  struct Touching {
    Key key;
    Pair pair;
  };
  // The pairs that touched at the last step, in order of their key.
  std::vector<Touching> touching;

  // Triggers on the shared static bodies, in a tree of their own: the trigger pass asks it
  // which triggers a solid kinematic collider meets, instead of walking the whole world.
  b2DynamicTree staticSensors;
  void AddStaticSensor(ColliderRecord& record);
  void RemoveStaticSensor(ColliderRecord& record);
  void SetStaticSensor(ColliderRecord& record, bool sensor) {
    if (sensor)
      AddStaticSensor(record);
    else
      RemoveStaticSensor(record);
  }

  // What one contact dispatch works with, kept for their room.
  using Touch = ContactTouch;
  std::vector<Touch> contactTouches;
  std::vector<Touch> triggerTouches;
  std::vector<Touch> now;
  std::vector<b2Fixture*> bodySensors;
  enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    std::weak_ptr<Behaviour> a, b;
    Collision2D ca, cb;  // as seen by a and by b
  };
  std::vector<Event> events;
  std::vector<std::shared_ptr<Behaviour>> receivers;
  // Kept alive (colliders and their objects) until the exit has been delivered.
  struct PendingExit {
    std::shared_ptr<Behaviour> a;
    std::shared_ptr<Behaviour> b;
    std::shared_ptr<GameObject> ga;
    std::shared_ptr<GameObject> gb;
  };
  std::vector<PendingExit> pendingExits;

  uint32_t collideMatrix[kLayerCount];

  class Filter : public b2ContactFilter {
   public:
    explicit Filter(Impl& impl) : impl_(impl) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      if (!ColliderOf(a) || !ColliderOf(b)) return true;
      return (impl_.collideMatrix[LayerOf(a)] >> LayerOf(b)) & 1u;
    }

   private:
    Impl& impl_;
  };
  Filter filter{*this};

  Impl() {
    for (auto& m : collideMatrix) m = 0xffffffffu;
    world.SetContactFilter(&filter);
  }

  static Key MakeKey(Collider2D* a, Collider2D* b) {
    const uint64_t sa = a->record_ ? a->record_->serial : 0, sb = b->record_ ? b->record_->serial : 0;
    return sa < sb ? Key{sa, sb, a, b} : Key{sb, sa, b, a};
  }
  uint64_t nextColliderSerial = 0;

  ColliderRecord* NewColliderRecord(Collider2D& c);
  void FreeColliderRecord(ColliderRecord* record);

  // The shared static bodies hold at most a fixed number of fixtures each.
  b2Body* StaticBodyWithRoom();
  void TakeStaticSlot(b2Body* body);
  void ReleaseStaticSlot(b2Body* body);
};

struct PhysicsWorld::RayQuery {
  b2Vec2 p1{};
  b2Vec2 p2{};
  Vec2 direction{};  // unit length
  float distance = 0.0f;
  bool useRegion = false;
};

}  // namespace engine
