#include "content/level/Backgrounds.h"

#include <algorithm>
#include <string>

#include "content/Sprites.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Parallax.h"

namespace content {

namespace {
// The map's bottom edge: cells sit on whole coordinates, one unit wide.
constexpr float kMapBottom = -0.5f;
// Layer pictures stand on their bottom row, this high with the view on the map's bottom edge:
// a little below the usual ground line, so the hills rise behind it.
constexpr float kLayerFloor = 1.5f;
// Rate of the parallax shift: high enough that each frame takes the whole shift at any frame
// rate the game runs at.
constexpr float kShiftRate = 240.0f;

// A level shows the pictures of its own world only: the others are decoded if they are ever
// shown, not while the level is built.
std::shared_ptr<engine::Sprite> LayerPicture(engine::Engine& e, int world, int layer) {
  return e.Module<engine::Resources>().LoadSpriteDeferred(
      "sprites/bg_" + std::to_string(world) + "_" + std::to_string(layer), engine::Sprite::kDefaultPixelsPerUnit,
      {0.5f, 0.0f});
}
}  // namespace

void BackdropLift::OnLateStep() {
  engine::Camera* cam = camera.Get();
  if (!cam) return;
  const float climb = cam->ViewBounds().min.y - kMapBottom;
  const engine::Vec2 at = transform().Position();
  transform().SetPosition({at.x, floor + rise * std::max(climb, 0.0f)});
}

std::vector<game::BackgroundImagesDto> WorldBackgroundSets(engine::Engine& engine) {
  std::vector<game::BackgroundImagesDto> sets;
  for (int i = 0; i < kWorldCount; ++i) {
    game::BackgroundImagesDto set;
    set.Background_1 = LayerPicture(engine, i, 1);
    set.Background_2 = LayerPicture(engine, i, 2);
    set.Background_3 = LayerPicture(engine, i, 3);
    set.Ground = SpriteLibrary::Of(engine).One("ground_top_" + std::to_string(i));
    set.BackgroundColor = engine::Color::Hex(kWorldSkyColours[i]);
    sets.push_back(std::move(set));
  }
  return sets;
}

game::BackgroundImagesController& AddBackdrop(engine::Scene& scene, engine::Camera& camera, engine::GameObject& player) {
  std::vector<game::BackgroundImagesDto> sets = WorldBackgroundSets(scene.engine());
  engine::SpriteRenderer* layers[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto& holder = scene.CreateObject("Backdrop Layer " + std::to_string(i + 1));
    holder.transform().SetPosition({0.0f, kLayerFloor});
    holder.AddBehaviourWith<game::Parallax>([&](game::Parallax& p) {
      p.player = player.SelfRef();
      p.distanceX = kLayerCarry[i];
      p.smoothingX = kShiftRate;
    });
    holder.AddBehaviourWith<BackdropLift>([&](BackdropLift& l) {
      l.camera = engine::MakeRef(&camera);
      l.floor = kLayerFloor;
      l.rise = -kLayerCarry[i];
    });
    auto& layer = scene.CreateObject("Background_" + std::to_string(i + 1), &holder.transform());
    layer.transform().SetLocalPosition({0.0f, 0.0f});
    layers[i] = &layer.AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
      r.sortingOrder = kLayerOrder[i];
      const game::BackgroundImagesDto& first = sets.front();
      r.sprite = i == 0 ? first.Background_1 : i == 1 ? first.Background_2 : first.Background_3;
    });
  }
  auto& backgrounds = scene.CreateObject("Backgrounds");
  return backgrounds.AddBehaviourWith<game::BackgroundImagesController>([&](game::BackgroundImagesController& b) {
    b.Background_1 = engine::MakeRef(layers[0]);
    b.Background_2 = engine::MakeRef(layers[1]);
    b.Background_3 = engine::MakeRef(layers[2]);
    b.mainCamera = engine::MakeRef(&camera);
    b.choke = 0.0f;
    b.BackGoundImages = std::move(sets);
  });
}

}  // namespace content
