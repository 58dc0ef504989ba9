#include "game/level/BackgroundImagesController.h"

namespace game {

const BackgroundImagesDto* BackgroundImagesController::Choose(int index) const {
  for (const auto& set : BackGoundImages)
    if (set.IsTest) return &set;
  if (index >= 0 && index < static_cast<int>(BackGoundImages.size())) return &BackGoundImages[static_cast<size_t>(index)];
  return nullptr;
}

std::shared_ptr<engine::Sprite> BackgroundImagesController::GetGround(int index) {
  GenerteBg(index);
  const BackgroundImagesDto* set = Choose(index);
  return set ? set->Ground : nullptr;
}

void BackgroundImagesController::GenerteBg(int index) {
  if (const BackgroundImagesDto* set = Choose(index)) GenerateBackground(*set);
  if (engine::GameObject* p = engine().Find("Player")) player = p->SelfRef();
  if (engine::Camera* cam = mainCamera.Get()) {
    engine::Vec2 corner = cam->ScreenToWorldPoint({640.0f, 360.0f});
    screenBounds = corner;
  }
  isStart = true;
}

void BackgroundImagesController::GenerateBackground(const BackgroundImagesDto& set) {
  if (auto* r = Background_1.Get()) r->sprite = set.Background_1;
  if (auto* r = Background_2.Get()) r->sprite = set.Background_2;
  if (auto* r = Background_3.Get()) r->sprite = set.Background_3;
  if (auto* cam = mainCamera.Get()) cam->backgroundColor = set.BackgroundColor;
}

void BackgroundImagesController::VisitRefs(engine::RefVisitor& v) {
  v(Background_1, Background_2, Background_3, levels, mainCamera, player);
}

}  // namespace game
