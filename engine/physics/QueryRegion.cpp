// The region cache: while a region is open, ray casts inside it test the fixtures found by one
// query over the region instead of walking the whole tree each.
#include "engine/physics/PhysicsInternal.h"

namespace engine {

PhysicsWorld::Region::Region(PhysicsWorld& world, Bounds bounds) : world_(world) {
  Impl& impl = *world.impl_;
  previousActive_ = impl.regionActive;
  if (previousActive_) return;  // an outer region already answers
  if (world.regionRecorder_) world.regionRecorder_(bounds);
  world.SyncTransforms();
  CollectCallback cb(impl.queryFixtures);
  b2AABB box{ToB2(bounds.min), ToB2(bounds.max)};
  impl.world.QueryAABB(&cb, box);
  impl.regionFixtures.clear();
  impl.regionFixtures.reserve(cb.fixtures.size());
  for (b2Fixture* f : cb.fixtures) impl.regionFixtures.push_back({f->GetAABB(0), f});
  impl.regionBounds = bounds;
  impl.regionActive = true;
  impl.regionValid = true;
}

PhysicsWorld::Region::~Region() {
  if (previousActive_) return;
  Impl& impl = *world_.impl_;
  impl.regionActive = false;
  impl.regionValid = false;
  impl.regionFixtures.clear();
}

}  // namespace engine
