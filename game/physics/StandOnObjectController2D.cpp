/*
 * Finds the bodies resting on the box's top edge with short upward rays, then passes the box's
 * displacement to each through its own Move.
 */
#include "game/physics/StandOnObjectController2D.h"

#include <algorithm>
#include <vector>

namespace game {

using engine::Vec2;

void StandOnObjectController2D::MoveObjectsAbove(Vec2 d) {
  if (!Ready()) return;
  std::vector<ObjectController2D*> riders;
  const engine::LayerMask mask = Config().standOnCollisionMask;
  // The leading top corner first.
  const bool right = d.x >= 0.0f;
  Vec2 first = right ? raycastOrigins.topRight : raycastOrigins.topLeft;
  // The scan runs from the leading corner backwards, so the rider in front moves first and makes
  // room for those behind. With d.x > 0, a spacing of 0.25 and i = 2, the ray starts 0.5 left of
  // the top right corner.
  float step = right ? -verticalRaySpacing : verticalRaySpacing;
  for (int i = 0; i < verticalRayCount; ++i) {
    Vec2 origin = first + Vec2{i * step, 0.0f};
    for (const engine::RaycastHit2D& hit : CastAll(origin, Vec2::Up(), 2.0f * skinWidth, mask)) {
      engine::GameObject* o = hit.gameObject();
      auto* body = o ? o->GetBehaviour<ObjectController2D>() : nullptr;
      // A hit at distance 0 starts inside the collider, so that body overlaps the box and does not
      // stand on it.
      if (!body || body == this || !(hit.distance > 0.0f)) continue;
      // A wide body meets several rays but must move once. Moving waits until the scan ends, so no
      // ray sees a body already shifted.
      if (std::find(riders.begin(), riders.end(), body) == riders.end()) riders.push_back(body);
    }
  }
  for (ObjectController2D* body : riders) body->Move(d);
}

}  // namespace game
