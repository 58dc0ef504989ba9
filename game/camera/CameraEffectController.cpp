#include "game/camera/CameraEffectController.h"

#include "game/data/AssistSettings.h"

namespace game {

void CameraEffectController::Shake() {
  // Reduce motion: the camera never shakes.
  if (AssistSettings::ReduceMotion) return;
  if (engine::CameraImpulseSource* source = cameraImpulseSource.Get()) source->GenerateImpulse();
}

}  // namespace game
