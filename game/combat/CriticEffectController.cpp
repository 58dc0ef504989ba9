#include "game/combat/CriticEffectController.h"

namespace game {

void CriticEffectController::OnFirstFrame() {
  engine::GameObject* camera = engine().Find("Main Camera");
  MainCamera = camera ? camera->RefTo(camera->GetBehaviour<engine::Camera>()) : engine::Ref<engine::Camera>{};
  if (auto* canvas = Canvas.Get()) canvas->worldCamera = MainCamera;
}

}  // namespace game
