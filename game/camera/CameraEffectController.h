#pragma once
// Shakes the level's camera on demand: each Shake emits one impulse from the linked source,
// whose strength and shape are authored on the source. Content binds Shake to whatever should
// jolt the view.
#include "engine/camera/CameraImpulse.h"
#include "engine/core/Engine.h"

namespace game {

class CameraEffectController : public engine::Behaviour {
  QM_BEHAVIOUR(CameraEffectController)
 public:
  // Authored.
  engine::Ref<engine::CameraImpulseSource> cameraImpulseSource;

  void Shake();

  void VisitRefs(engine::RefVisitor& v) override { v(cameraImpulseSource); }
};

}  // namespace game
