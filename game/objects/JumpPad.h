#pragma once
// A jump pad: any ray-cast body that touches it is launched with the pad's force (the
// character also gets its air jumps and dashes back). A pad whose force does not point up is
// reported once and stays inert.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace game {

class JumpPad : public engine::Behaviour {
  QM_BEHAVIOUR(JumpPad)
 public:
  // Authored.
  engine::Vec2 force{};
  // Found on the first frame; the sound may be absent.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::AudioSource> audioSource;
  std::string jumpAnimation = "jump";

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override { v(animator, audioSource); }

 private:
  bool inert_ = false;
};

}  // namespace game
