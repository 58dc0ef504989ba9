/*
 * Checks the force once on the first frame, then launches each ray-cast body that enters. The
 * check is not repeated, so a force changed later is used as it stands.
 */
#include "game/objects/JumpPad.h"

#include <cmath>

#include "game/physics/CharacterController2D.h"

namespace game {

void JumpPad::OnFirstFrame() {
  animator = engine::MakeRef(GetBehaviour<engine::Animator>());
  audioSource = engine::MakeRef(GetBehaviour<engine::AudioSource>());
  // A pad that pushes down, sideways only, or by nothing would pin or fling what steps on it.
  if (!(force.y > 0.0f) || !std::isfinite(force.x) || !std::isfinite(force.y)) {
    // A force of (3, 0) or (0, -5) ends here, as does an infinite or NaN part; (3, 8) passes.
    inert_ = true;
    engine().log.Error("Jump pad \"" + gameObject().name + "\" has no upward force (" + std::to_string(force.x) +
                       ", " + std::to_string(force.y) + "); it stays inert");
  }
}

void JumpPad::OnTriggerEnter(engine::Collider2D& other) {
  if (inert_) return;
  auto* body = other.gameObject().GetBehaviour<ObjectController2D>();
  if (!body) return;
  body->SetForce(force);
  body->IgnoreFriction = true;
  // Other ray-cast bodies are launched too, but only a character has jumps and dashes to restore.
  if (auto* character = dynamic_cast<CharacterController2D*>(body)) character->ResetJumpsAndDashes();
  if (engine::Animator* a = animator.Get()) a->SetTrigger(jumpAnimation);
  if (engine::AudioSource* s = audioSource.Get()) s->Play();
}

}  // namespace game
