/*
 * Passes a shake request on to the linked source, if any.
 */
#include "game/camera/CameraEffectController.h"

namespace game {

void CameraEffectController::Shake() {
  if (engine::CameraImpulseSource* source = cameraImpulseSource.Get()) source->GenerateImpulse();
}

}  // namespace game
