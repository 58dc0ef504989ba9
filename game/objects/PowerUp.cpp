/*
 * Applies a pick-up in two parts: the change to the toucher's CharacterData, chosen by type, then
 * the show of animations, glow, particles and sound. CharacterController2D reads those data as it
 * moves, so most changes need no further call. A toucher without CharacterData still gets the show
 * and uses up the power-up.
 */
#include "game/objects/PowerUp.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "game/physics/CharacterController2D.h"
#include "game/physics/CharacterData.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {

// The particles' pictures take the colour.
void Tint(engine::GameObject& particles, engine::Color color) {
  for (engine::SpriteRenderer* r : particles.GetBehavioursInChildren<engine::SpriteRenderer>(true)) r->color = color;
}

// Halves go to the even neighbour.
int RoundToEven(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void PowerUp::OnFirstFrame() {
  animator = engine::MakeRef(GetBehaviour<engine::Animator>());
  if (engine::GameObject* particles = powerUpParticles.Get()) Tint(*particles, color);
}

void PowerUp::OnTriggerEnter(engine::Collider2D& other) {
  engine::GameObject& toucher = other.gameObject();
  if (playerOnly && !toucher.GetBehaviour<PlayerController>()) return;

  if (auto* data = toucher.GetBehaviour<CharacterData>()) {
    switch (type) {
      case PowerUpType::MoveSpeed: data->maxSpeed += value; break;
      // Sets the limit where speed and air dashes add to theirs; the jumps in hand change only at
      // the next refill, such as a landing.
      case PowerUpType::ExtraJump: data->maxExtraJumps = RoundToEven(value); break;
      // Gives the ground dash only: off the ground, Dash also needs airDashes above 0.
      case PowerUpType::Dash: data->canDash = true; break;
      case PowerUpType::AirDash:
        data->canDash = true;
        // A value of 2.5 adds 2 dashes, 3.5 adds 4.
        data->maxAirDashes += RoundToEven(value);
        // Taken in the air, the new dashes are in hand at once rather than after a landing.
        if (auto* ch = toucher.GetBehaviour<CharacterController2D>())
          ch->airDashes = std::max(0, ch->airDashes + RoundToEven(value));
        break;
      case PowerUpType::WallJump:
        data->canWallSlide = true;
        data->canWallJump = true;
        break;
    }
  }

  if (engine::Animator* own = animator.Get()) own->SetTrigger(ANIMATION_PICKUP);
  if (auto* theirs = toucher.GetBehaviour<engine::Animator>()) theirs->SetTrigger(ANIMATION_PICKUP);
  // The glow stays on the character after the particles are gone.
  if (auto* look = toucher.GetBehaviourInChildren<engine::SpriteRenderer>()) look->glowColor = color;
  engine::GameObject* particles = powerUpParticles.Get();
  if (particles) {
    engine::Vec2 at = other.transform().Position();
    // Moved under the character first, so that the particles follow it and no longer hang on the
    // power-up; the position is set afterwards, from the touching collider's place plus the
    // offset.
    particles->transform().SetParent(&toucher.transform());
    particles->transform().SetPosition({at.x + powerUpOffset.x, at.y + powerUpOffset.y});
    Tint(*particles, color);
    particles->SetActive(true);
    // No longer a child of the power-up, the particles need their own removal.
    engine().Remove(*particles, destroyDelay);
  }
  if (auto* sound = GetBehaviour<engine::AudioSource>()) sound->Play();
  engine().Remove(gameObject(), destroyDelay);
}

}  // namespace game
