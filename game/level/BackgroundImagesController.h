#pragma once
// The level's backdrop. A background set, chosen by level number, gives three layer pictures,
// the camera's clear colour and the picture of the ground tiles. Each layer is laid out as a
// row of tiles (its own picture copied side by side, enough for three screen widths); the
// controller's object follows the player horizontally, smoothed, and every late step the tile
// that has fallen behind the view on one side jumps to the other end, so a layer never runs
// out however far the level reaches.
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
  // A test set is used for every level, whatever the index asked for.
  bool IsTest = false;
  engine::Color BackgroundColor = engine::Color::Black();
};

class BackgroundImagesController : public engine::Behaviour {
  QM_BEHAVIOUR(BackgroundImagesController)
 public:
  // Seconds of the smoothing that carries the controller's object after the player.
  static constexpr float kSmoothTime = 0.3f;
  // How far beyond the view's edge a layer's tiles must reach before one is moved.
  static constexpr float kRecycleMargin = 20.0f;

  // Authored: the three layer objects (each the parent of its tiles once laid out).
  engine::Ref<engine::SpriteRenderer> Background_1;
  engine::Ref<engine::SpriteRenderer> Background_2;
  engine::Ref<engine::SpriteRenderer> Background_3;
  // The layers being tiled, in order.
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<engine::Camera> mainCamera;
  // World position of the screen's top-right corner, taken at set-up.
  engine::Vec2 screenBounds{};
  // Overlap of neighbouring tiles, world units.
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
  // Lays out one layer as a row of tiles from x = 0.
  void loadChildObjects(engine::GameObject& layer);
  // Moves at most one of a layer's tiles from the end the view has left to the end it nears.
  void repositionChildObjects(engine::GameObject& layer);

  void OnFrameStep() override;
  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override;

  // One step of critically damped smoothing from rest toward `target`, `dt` seconds long.
  static float SmoothStep(float current, float target, float dt);

 private:
  const BackgroundImagesDto* Choose(int index) const;
};

}  // namespace game
