#pragma once
// 2D physics over Box2D: colliders, bodies, queries and contact notifications.
//
// A collider on an object without a Rigidbody2D (on itself or an ancestor) is a fixture of a
// shared static body. Colliders under a Rigidbody2D are fixtures of its body. Queries read a
// collider's layer from its object at the moment of the query and see trigger colliders too.
// Box2D itself stays behind engine/physics/PhysicsInternal.h, which only the physics sources
// include.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"

namespace engine {

class Collider2D;
class BoxCollider2D;
class Rigidbody2D;
class PhysicsWorld;
// The world's side of a collider and of a body (their Box2D fixture and body), kept by the
// world; defined with the world's internals.
struct ColliderRecord;
struct BodyRecord;
struct Run;

// A checked reference to a collider that may be kept across frames and physics steps. It
// reads as no collider once the collider was removed, even after the world has reused the
// collider's record for another one: the record's generation changes when its collider goes.
// It must not outlive the engine whose world made it.
class ColliderHandle {
 public:
  ColliderHandle() = default;
  ColliderHandle(std::nullptr_t) {}

  // The collider, or nullptr when there is none or it was removed.
  Collider2D* Get() const;
  Collider2D* operator->() const { return Get(); }
  Collider2D& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ColliderHandle& o) const { return Get() == o.Get(); }
  bool operator==(const Collider2D* c) const { return Get() == c; }

 private:
  friend class Collider2D;
  ColliderHandle(const ColliderRecord* record, uint32_t generation) : record_(record), generation_(generation) {}
  const ColliderRecord* record_ = nullptr;
  uint32_t generation_ = 0;
};

// What a ray cast reports. A hit may be kept (a body keeps its contacts from one physics step
// to the next); its collider then reads as none once that collider was removed.
struct RaycastHit2D {
  bool hit = false;
  ColliderHandle collider;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0.0f;
  float fraction = 0.0f;

  explicit operator bool() const { return hit; }
  GameObject* gameObject() const;
  Transform* transform() const;
};

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // the receiving object's own collider
  Rigidbody2D* rigidbody = nullptr;     // the other collider's body, if any
  Vec2 normal{};                        // from the receiver toward the other
  std::vector<Vec2> points;
  Vec2 relativeVelocity{};
  GameObject* gameObject() const;
};

class Collider2D : public Behaviour {
 public:
  // Authored.
  bool isTrigger = false;
  Vec2 offset{};
  float density = 1.0f;
  float friction = 0.4f;
  float bounciness = 0.0f;

  Collider2D() = default;
  Collider2D(const Collider2D& o);

  // World-space axis-aligned bounds of the shape.
  Bounds bounds() const;
  void SetTrigger(bool trigger);
  Rigidbody2D* attachedRigidbody() const { return body_; }
  int Layer() const { return gameObject().Layer(); }
  // True when the world point lies inside the shape.
  bool OverlapPoint(Vec2 worldPoint) const;
  Ref<Collider2D> SelfRef() { return MakeRef(this); }
  // A checked handle to this collider; none before it first entered the world.
  ColliderHandle Handle() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;
  Collider2D* AsCollider2D() final { return this; }
  // The box collider this is, if it is one.
  virtual const BoxCollider2D* AsBox() const { return nullptr; }

  // Shape in world coordinates: polygon corners, or a circle (centre, radius).
  virtual bool IsCircle() const { return false; }
  virtual std::vector<Vec2> WorldPoints() const = 0;
  virtual void WorldCircle(Vec2& centre, float& radius) const {
    centre = transform().TransformPoint(offset);
    radius = 0.0f;
  }

 protected:
  // Subclasses call this when their shape changes while enabled.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  ColliderRecord* record_ = nullptr;  // from its first registration until its removal
  Rigidbody2D* body_ = nullptr;
  bool dirty_ = false;
  bool registered_ = false;
  struct Run* run_ = nullptr;  // the merged row it belongs to
  bool pendingMerge_ = false;
  uint64_t mergeTicket_ = 0;
};

class BoxCollider2D : public Collider2D {
  QM_BEHAVIOUR(BoxCollider2D)
 public:
  Vec2 size{1.0f, 1.0f};
  // A static, unrotated, solid box that may share one fixture with its neighbours in a row
  // (level cells). Queries still report the box itself; all-hits casts report a row once.
  bool mergeable = false;
  void SetSize(Vec2 s) {
    size = s;
    ShapeChanged();
  }
  std::vector<Vec2> WorldPoints() const override;
  const BoxCollider2D* AsBox() const override { return this; }
  // The four corners in world space, without allocating.
  void WorldCorners(Vec2 (&corners)[4]) const;
};

class CircleCollider2D : public Collider2D {
  QM_BEHAVIOUR(CircleCollider2D)
 public:
  float radius = 0.5f;
  bool IsCircle() const override { return true; }
  std::vector<Vec2> WorldPoints() const override;
  void WorldCircle(Vec2& centre, float& radius) const override;
};

// A convex polygon of at most 8 points, in the object's local coordinates.
class PolygonCollider2D : public Collider2D {
  QM_BEHAVIOUR(PolygonCollider2D)
 public:
  std::vector<Vec2> points;
  void SetPoints(std::vector<Vec2> p) {
    points = std::move(p);
    ShapeChanged();
  }
  std::vector<Vec2> WorldPoints() const override;
};

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Behaviour {
  QM_BEHAVIOUR(Rigidbody2D)
 public:
  // Authored.
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float linearDrag = 0.0f;
  bool freezeRotation = false;
  Vec2 initialVelocity{};

  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& o);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void SetGravityScale(float s);
  void SetBodyType(BodyType type);
  BodyType GetBodyType() const { return bodyType; }
  bool isKinematic() const { return bodyType == BodyType::Kinematic; }
  Vec2 position() const;
  // Moves the body (and its object) to a world position.
  void MovePosition(Vec2 p);

  void OnEnable() override;
  void OnDisable() override;
  Rigidbody2D* AsRigidbody2D() final { return this; }

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  void ApplyMass();
  BodyRecord* body_ = nullptr;  // while the body is in the world
  bool dirty_ = false;
};

class PhysicsWorld : public EngineModule {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  static PhysicsWorld& Of(Engine& engine) { return engine.Module<PhysicsWorld>(); }

  Vec2 Gravity() const;
  void SetGravity(Vec2 g);
  // Whether bodies on two layers collide (all pairs do by default). Triggers and queries are
  // not affected.
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // --- Queries (they see trigger colliders; a ray starting inside a collider hits it at 0) ---
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
  // The same into a list the caller keeps, which keeps its room from one cast to the next.
  void RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask, std::vector<RaycastHit2D>& out);
  Collider2D* OverlapPoint(Vec2 point, LayerMask mask);
  Collider2D* OverlapCircle(Vec2 centre, float radius, LayerMask mask);
  std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, LayerMask mask);
  std::vector<Collider2D*> OverlapBoxAll(Bounds box, LayerMask mask);

  // While a region is open, ray casts that lie inside it are answered from the fixtures found
  // by one query over the region instead of a walk of the whole tree each.
  class Region {
   public:
    Region(PhysicsWorld& world, Bounds bounds);
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

   private:
    PhysicsWorld& world_;
    bool previousActive_;
  };

  // Engine hooks.
  void OnPhysicsStep(float dt) override;
  void OnTransformChanged(GameObject& object) override;
  void OnLayerChanged(GameObject& object) override;

  // Sees every ray cast (origin, direction, length, mask); for benchmarks and tools.
  using RayRecorder = std::function<void(Vec2, Vec2, float, LayerMask)>;
  void SetRayRecorder(RayRecorder recorder) { rayRecorder_ = std::move(recorder); }
  // Sees every region opened.
  using RegionRecorder = std::function<void(Bounds)>;
  void SetRegionRecorder(RegionRecorder recorder) { regionRecorder_ = std::move(recorder); }

  // Brings fixtures of moved objects up to date (done before each step and query).
  void SyncTransforms();
  size_t FixtureCount() const;
  size_t StaticBodyCount() const;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  // Box2D's world and everything the world keeps beside it.
  struct Impl;
  // A ray cast's segment and whether the open region answers it.
  struct RayQuery;
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  void CreateFixture(Collider2D& c);
  void DestroyFixture(Collider2D& c);
  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  void MarkDirty(Collider2D& c);
  void ReleaseRecord(Collider2D& c);
  // The set-up both ray casts share; false when the ray can hit nothing.
  bool BeginRay(Vec2 origin, Vec2 direction, float distance, LayerMask mask, RayQuery& ray);
  template <class Visit>
  void VisitCircle(Vec2 centre, float radius, LayerMask mask, Visit&& visit);
  bool Mergeable(const Collider2D& c) const;
  void FlushMerges();
  void Unmerge(Run* run, Collider2D* leaving);
  void DispatchContacts();

  Engine& engine_;
  RayRecorder rayRecorder_;
  RegionRecorder regionRecorder_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
