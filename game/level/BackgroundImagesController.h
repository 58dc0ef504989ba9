#pragma once
// The level's backdrop: background sets chosen by level number give three layer pictures,
// the camera's clear colour and the picture of the ground tiles.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

struct BackgroundImagesDto {
  std::shared_ptr<engine::Sprite> Background_1;
  std::shared_ptr<engine::Sprite> Background_2;
  std::shared_ptr<engine::Sprite> Background_3;
  std::shared_ptr<engine::Sprite> Ground;
  bool IsTest = false;
  engine::Color BackgroundColor = engine::Color::Black();
};

class BackgroundImagesController : public engine::Behaviour {
  QM_BEHAVIOUR(BackgroundImagesController)
 public:
  engine::Ref<engine::SpriteRenderer> Background_1;
  engine::Ref<engine::SpriteRenderer> Background_2;
  engine::Ref<engine::SpriteRenderer> Background_3;
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<engine::Camera> mainCamera;
  engine::Vec2 screenBounds{};
  float choke = 0.0f;
  float scrollSpeed = 0.0f;
  engine::Ref<engine::GameObject> player;
  bool isStart = false;
  std::vector<BackgroundImagesDto> BackGoundImages;
  float distanceX = 0.0f;
  float smoothingX = 1.0f;

  // Sets up background set `index` and returns its ground picture (null without one).
  std::shared_ptr<engine::Sprite> GetGround(int index);
  void GenerteBg(int index);
  void GenerateBackground(const BackgroundImagesDto& set);

  void VisitRefs(engine::RefVisitor& v) override;

 private:
  const BackgroundImagesDto* Choose(int index) const;
};

}  // namespace game
