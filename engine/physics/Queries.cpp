// Queries: closest and all ray hits, point, circle and box overlaps. They see trigger colliders,
// read each collider's layer at the moment of the query, and report the member box of a
// merged row that was hit.
#include <box2d/b2_distance.h>

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Box2D reports fixtures along the ray in no set order. Each accepted report shortens the ray to
// its own fraction, so a later one can't lie farther away, and the last one stored is the closest.
class ClosestCallback : public b2RayCastCallback {
 public:
  explicit ClosestCallback(LayerMask m) : mask(m) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    // With -1 Box2D passes over this fixture and keeps the ray's current length; 0 would end the
    // whole cast.
    if (!Accept(f, mask)) return -1.0f;
    best = f;
    bestPoint = point;
    bestNormal = normal;
    bestFraction = fraction;
    return fraction;
  }
  LayerMask mask;
  b2Fixture* best = nullptr;
  b2Vec2 bestPoint{};
  b2Vec2 bestNormal{};
  float bestFraction = 1.0f;
};

// Builds the result from a fraction of the ray's length: 0.25 on a ray of length 8 gives distance
// 2. In a merged row, the x of the hit point picks the member reported.
RaycastHit2D MakeHit(b2Fixture* f, b2Vec2 point, b2Vec2 normal, float fraction, float distance) {
  RaycastHit2D h;
  h.hit = true;
  h.collider = ColliderAt(f, point.x)->Handle();
  h.point = FromB2(point);
  h.normal = FromB2(normal);
  h.fraction = fraction;
  h.distance = fraction * distance;
  return h;
}

// Taking the minimum and maximum per axis keeps the box valid for rays that run left or down.
b2AABB SegmentBox(b2Vec2 a, b2Vec2 b) {
  b2AABB box;
  box.lowerBound = b2Min(a, b);
  box.upperBound = b2Max(a, b);
  return box;
}

bool Contains(const b2AABB& box, b2Vec2 p) {
  return p.x >= box.lowerBound.x && p.x <= box.upperBound.x && p.y >= box.lowerBound.y && p.y <= box.upperBound.y;
}

// Distance between a query shape and a fixture's exact shape (Box2D's polygon skin ignored).
float ShapeDistance(const b2Shape& query, const b2Transform& qxf, b2Fixture* f, float queryRadius) {
  b2DistanceInput in;
  in.proxyA.Set(&query, 0);
  in.proxyB.Set(f->GetShape(), 0);
  in.transformA = qxf;
  in.transformB = f->GetBody()->GetTransform();
  // Without radii, the result is the distance between the bare shapes. This drops the polygon
  // skin, but a circle then counts as its centre point, so its radius is subtracted below. A query
  // radius of 1 and a circle of radius 0.5 with centres 1.4 apart give 1.4 - 1 - 0.5 = -0.1: zero
  // or less means touching.
  in.useRadii = false;
  b2SimplexCache cache;
  // b2Distance reads the cache for a starting simplex, so the count must be zero on a first call.
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  float otherRadius = f->GetShape()->GetType() == b2Shape::e_circle ? f->GetShape()->m_radius : 0.0f;
  return out.distance - queryRadius - otherRadius;
}

}  // namespace

// ---------------------------------------------------------------- rays

bool PhysicsWorld::BeginRay(Vec2 origin, Vec2 direction, float distance, LayerMask mask, RayQuery& ray) {
  // The recorder gets the arguments as passed, including those of rays rejected below.
  if (rayRecorder_) rayRecorder_(origin, direction, distance, mask);
  // Must come before the region test below, since bringing fixtures up to date can clear
  // regionValid.
  SyncTransforms();
  Vec2 d = direction.Normalized();
  // Written as a negation so that a NaN distance is refused as well; a distance of 0 is allowed.
  if (d == Vec2{} || !(distance >= 0.0f)) return false;
  Vec2 end = origin + d * distance;
  ray.p1 = ToB2(origin);
  ray.p2 = ToB2(end);
  ray.direction = d;
  ray.distance = distance;
  const Impl& impl = *impl_;
  // With both ends inside the region's box, the whole segment is inside it, so the region's
  // candidates can stand in for a world query.
  ray.useRegion =
      impl.regionActive && impl.regionValid && impl.regionBounds.Contains(origin) && impl.regionBounds.Contains(end);
  return true;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  RayQuery ray;
  if (!BeginRay(origin, direction, distance, mask, ray)) return {};
  const b2Vec2 p1 = ray.p1, p2 = ray.p2;
  // A ray that starts inside a collider crosses no surface, so its hit gets the reversed direction
  // as normal.
  const b2Vec2 back = ToB2(-ray.direction);
  if (ray.useRegion) {
    b2RayCastInput in{p1, p2, 1.0f};
    b2Fixture* best = nullptr;
    b2RayCastOutput bestOut{};
    // Above the largest fraction a cast can return (1), so that a hit right at the ray's end still
    // counts.
    bestOut.fraction = 2.0f;
    b2AABB segment = SegmentBox(p1, p2);
    for (const auto& entry : impl_->regionFixtures) {
      const b2AABB& box = entry.box;
      if (!b2TestOverlap(box, segment)) continue;
      b2Fixture* f = entry.fixture;
      if (!Accept(f, mask)) continue;
      // Box2D's own ray cast finds nothing when it starts inside a shape, hence the separate point
      // test. Nothing can be nearer than 0, so the search ends here.
      if (Contains(box, p1) && f->TestPoint(p1)) return MakeHit(f, p1, back, 0.0f, distance);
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
    CollectCallback cb(impl_->queryFixtures);
    b2AABB box{p1 - b2Vec2(1e-4f, 1e-4f), p1 + b2Vec2(1e-4f, 1e-4f)};
    impl_->world.QueryAABB(&cb, box);
    for (b2Fixture* f : cb.fixtures)
      if (Accept(f, mask) && f->TestPoint(p1)) return MakeHit(f, p1, back, 0.0f, distance);
  }
  // A ray without length can only hit what it starts in, and Box2D's tree asserts on a zero-length
  // ray.
  if (distance <= 0.0f) return {};
  ClosestCallback cb(mask);
  impl_->world.RayCast(&cb, p1, p2);
  if (!cb.best) return {};
  return MakeHit(cb.best, cb.bestPoint, cb.bestNormal, cb.bestFraction, distance);
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  std::vector<RaycastHit2D> out;
  RaycastAll(origin, direction, distance, mask, out);
  return out;
}

void PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                              std::vector<RaycastHit2D>& out) {
  // Cleared before the ray is checked, so a refused ray leaves an empty list rather than earlier
  // hits.
  out.clear();
  RayQuery ray;
  if (!BeginRay(origin, direction, distance, mask, ray)) return;
  const b2Vec2 p1 = ray.p1, p2 = ray.p2;
  b2RayCastInput in{p1, p2, 1.0f};
  // Adds at most one hit per fixture, so a merged row appears once, as the member at the hit
  // point, even if the ray runs through several.
  auto test = [&](b2Fixture* f) {
    if (!Accept(f, mask)) return;
    if (f->TestPoint(p1)) {
      out.push_back(MakeHit(f, p1, ToB2(-ray.direction), 0.0f, distance));
      return;
    }
    if (distance <= 0.0f) return;
    b2RayCastOutput o;
    if (f->RayCast(&o, in, 0)) out.push_back(MakeHit(f, p1 + o.fraction * (p2 - p1), o.normal, o.fraction, distance));
  };
  if (ray.useRegion) {
    for (const auto& entry : impl_->regionFixtures) test(entry.fixture);
  } else {
    CollectCallback cb(impl_->queryFixtures);
    b2AABB box = SegmentBox(p1, p2);
    // A level or upright ray has a box without height or width; the margin gives it some.
    box.lowerBound -= b2Vec2(1e-4f, 1e-4f);
    box.upperBound += b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&cb, box);
    for (b2Fixture* f : cb.fixtures) test(f);
  }
  // Nearest first, hits at the same distance in the order found (an insertion sort: a ray
  // meets few colliders, and it needs no buffer).
  for (size_t i = 1; i < out.size(); ++i) {
    RaycastHit2D hit = out[i];
    size_t j = i;
    for (; j > 0 && hit.distance < out[j - 1].distance; --j) out[j] = out[j - 1];
    out[j] = hit;
  }
}

// ---------------------------------------------------------------- overlaps

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) {
  SyncTransforms();
  CollectCallback cb(impl_->queryFixtures);
  b2Vec2 p = ToB2(point);
  // The tree query compares enlarged boxes and may return fixtures that miss the point, so
  // TestPoint decides.
  impl_->world.QueryAABB(&cb, b2AABB{p - b2Vec2(1e-4f, 1e-4f), p + b2Vec2(1e-4f, 1e-4f)});
  for (b2Fixture* f : cb.fixtures)
    if (Accept(f, mask) && f->TestPoint(p)) return ColliderAt(f, p.x);
  return nullptr;
}

// Hands `visit` every collider within the circle, in the order of the query, until it returns
// false.
template <class Visit>
void PhysicsWorld::VisitCircle(Vec2 centre, float radius, LayerMask mask, Visit&& visit) {
  SyncTransforms();
  CollectCallback cb(impl_->queryFixtures);
  b2Vec2 c = ToB2(centre);
  impl_->world.QueryAABB(&cb, b2AABB{c - b2Vec2(radius, radius), c + b2Vec2(radius, radius)});
  b2CircleShape q;
  // The query shape is just the centre point; the real radius goes to ShapeDistance, which
  // subtracts it.
  q.m_radius = 0.0f;
  b2Transform xf;
  xf.Set(c, 0.0f);
  for (b2Fixture* f : cb.fixtures) {
    if (!Accept(f, mask)) continue;
    if (!(f->TestPoint(c) || ShapeDistance(q, xf, f, radius) <= 0.0f)) continue;
    // The fixture spans the whole row, so each member is checked against its own bounds. For a
    // member from (2, 0) to (3, 1) and a circle at (0, 0.5) of radius 2, the nearest point is (2,
    // 0.5); its squared distance 4 is within 4, so it is visited.
    if (Run* run = RunOf(f)) {
      // The members of a row that the circle reaches.
      for (Collider2D* m : run->members) {
        Bounds b = m->bounds();
        Vec2 nearest{std::clamp(centre.x, b.min.x, b.max.x), std::clamp(centre.y, b.min.y, b.max.y)};
        if ((nearest - centre).SqrMagnitude() <= radius * radius && !visit(m)) return;
      }
    } else if (!visit(ColliderOf(f))) {
      return;
    }
  }
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 centre, float radius, LayerMask mask) {
  std::vector<Collider2D*> out;
  VisitCircle(centre, radius, mask, [&](Collider2D* c) {
    out.push_back(c);
    return true;
  });
  return out;
}

// Stops at the first collider in query order, which need not be the nearest; null if there is
// none.
Collider2D* PhysicsWorld::OverlapCircle(Vec2 centre, float radius, LayerMask mask) {
  Collider2D* first = nullptr;
  VisitCircle(centre, radius, mask, [&](Collider2D* c) {
    first = c;
    return false;
  });
  return first;
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Bounds box, LayerMask mask) {
  SyncTransforms();
  std::vector<Collider2D*> out;
  CollectCallback cb(impl_->queryFixtures);
  impl_->world.QueryAABB(&cb, b2AABB{ToB2(box.min), ToB2(box.max)});
  b2PolygonShape q;
  Vec2 h = box.Extents();
  // These are half sizes: a box 0.002 or less wide or high finds nothing, and never becomes a
  // degenerate polygon.
  if (h.x <= 0.001f || h.y <= 0.001f) return out;
  q.SetAsBox(h.x, h.y);
  b2Transform xf;
  xf.Set(ToB2(box.Center()), 0.0f);
  for (b2Fixture* f : cb.fixtures) {
    // Shapes that only touch have distance 0 and are kept.
    if (!Accept(f, mask) || ShapeDistance(q, xf, f, 0.0f) > 0.0f) continue;
    if (Run* run = RunOf(f)) {
      // One row can add several colliders, but only members whose own bounds overlap the box.
      for (Collider2D* m : run->members)
        if (m->bounds().Overlaps(box)) out.push_back(m);
    } else {
      out.push_back(ColliderOf(f));
    }
  }
  return out;
}

}  // namespace engine
