/*
 * Runs an endless routine, started on the first frame, that alternates the spikes between up and
 * down. Apart from that rhythm, touching the ground makes the body static.
 */
#include "game/objects/SpikeController.h"

namespace game {

void SpikeController::OnFirstFrame() {
  body = engine::MakeRef(GetBehaviour<engine::Rigidbody2D>());
  boxCollider = engine::MakeRef(GetBehaviour<engine::BoxCollider2D>());
  StartRoutine(Rhythm());
}

engine::Routine SpikeController::Rhythm() {
  for (;;) {
    co_await engine::Wait{1.2f};
    for (auto& ref : spikeAnimation)
      if (engine::Animator* a = ref.Get()) a->SetTrigger(isSpikeActive ? "down" : "up");
    co_await engine::Wait{0.1f};
    // isSpikeActive still holds the old state here, as it did for the animators, so the collider
    // gets its opposite. The flip must come last.
    if (engine::BoxCollider2D* box = boxCollider.Get()) box->SetEnabled(!isSpikeActive);
    isSpikeActive = !isSpikeActive;
  }
}

void SpikeController::OnTriggerEnter(engine::Collider2D& other) {
  if (other.gameObject().tag != "Ground") return;
  // Covers a contact that arrives before OnFirstFrame has found the body.
  if (!body) body = engine::MakeRef(GetBehaviour<engine::Rigidbody2D>());
  if (engine::Rigidbody2D* rb = body.Get()) rb->SetBodyType(engine::BodyType::Static);
}

}  // namespace game
