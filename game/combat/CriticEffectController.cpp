#include "game/combat/CriticEffectController.h"
#include "game/ObjectNames.h"

namespace game {

void CriticEffectController::OnFirstFrame() {
  engine::GameObject* camera = engine().Find(game::names::kMainCamera);
  MainCamera = camera ? camera->RefTo(camera->GetBehaviour<engine::Camera>()) : engine::Ref<engine::Camera>{};
  if (auto* canvas = Canvas.Get()) canvas->worldCamera = MainCamera;
}

void RiseAndFade::OnFirstFrame() {
  age_ = 0.0f;
  if (auto* g = group.Get()) startAlpha_ = g->alpha;
  // A lifetime that is not positive (or not a number) removes the pop-up on its next frame.
  engine().Remove(gameObject(), lifetime > 0.0f ? lifetime : 0.0f);
}

void RiseAndFade::OnFrameStep() {
  float dt = engine().time.deltaTime;
  age_ += dt;
  transform().Translate({0.0f, riseSpeed * dt});
  if (auto* g = group.Get()) {
    float left = lifetime > 0.0f ? 1.0f - age_ / lifetime : 0.0f;
    g->alpha = startAlpha_ * (left < 0.0f ? 0.0f : left);
  }
}

}  // namespace game
