#pragma once
// What is left of an arrow where it ended: it drops until its first solid contact. On the
// ground it sticks there (its body turns static, its box a trigger) for 2 seconds; on anything
// else it vanishes at once.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class ArrowDestroyEffectController : public engine::Behaviour {
  QM_BEHAVIOUR(ArrowDestroyEffectController)
 public:
  // The object's own body and box, cached on the first frame step.
  engine::Ref<engine::Rigidbody2D> rigidbody2D;
  engine::Ref<engine::BoxCollider2D> collider2D;

  // Seconds a stuck arrow stays.
  static constexpr float kStuckSeconds = 2.0f;

  void OnFirstFrame() override;
  void OnCollisionEnter(const engine::Collision2D& collision) override;
  void VisitRefs(engine::RefVisitor& v) override { v(rigidbody2D, collider2D); }

 private:
  // Set once the arrow stuck: its removal is scheduled and later contacts change nothing.
  bool stuck_ = false;
};

}  // namespace game
