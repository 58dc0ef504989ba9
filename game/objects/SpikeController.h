#pragma once
// A row of spikes that rises and falls on a fixed rhythm: every 1.3 seconds its animators are
// told "up" or "down" and a tenth of a second later its box collider follows (on when up). What
// the raised collider does to the player is up to the other behaviours on the object.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class SpikeController : public engine::Behaviour {
  QM_BEHAVIOUR(SpikeController)
 public:
  // Authored: the spike sprites to animate.
  std::vector<engine::Ref<engine::Animator>> spikeAnimation;

  bool IsSpikeActive() const { return isSpikeActive; }

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(boxCollider, body);
    for (auto& a : spikeAnimation) v(a);
  }

 private:
  engine::Routine Rhythm();
  engine::Ref<engine::BoxCollider2D> boxCollider;
  engine::Ref<engine::Rigidbody2D> body;
  bool isSpikeActive = false;
};

}  // namespace game
