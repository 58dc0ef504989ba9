/*
 * Settles a fallen arrow on contact: the first frame caches the body and box that the contact
 * handler freezes, and stuck_ lets the ground branch run once.
 */
#include "game/enemies/ArrowDestroyEffectController.h"

namespace game {

void ArrowDestroyEffectController::OnFirstFrame() {
  rigidbody2D = engine::MakeRef(GetBehaviour<engine::Rigidbody2D>());
  collider2D = engine::MakeRef(GetBehaviour<engine::BoxCollider2D>());
}

void ArrowDestroyEffectController::OnCollisionEnter(const engine::Collision2D& collision) {
  if (stuck_) return;
  engine::GameObject* other = collision.gameObject();
  if (other && other->Layer() == engine::NameToLayer("Ground")) {
    stuck_ = true;
    // Static holds it in place, and as a trigger its box no longer blocks other bodies during the
    // wait.
    if (engine::Rigidbody2D* body = rigidbody2D.Get()) body->SetBodyType(engine::BodyType::Static);
    if (engine::BoxCollider2D* box = collider2D.Get()) box->SetTrigger(true);
    engine().Remove(gameObject(), kStuckSeconds);
    return;
  }
  engine().RemoveNow(gameObject());
}

}  // namespace game
