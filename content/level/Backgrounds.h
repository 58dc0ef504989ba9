#pragma once
// The level's backdrop: the five worlds' background sets and the three layers they dress, far
// to near, each carried by a holder that shifts it against the player's movement.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/level/BackgroundImagesController.h"

namespace content {

inline constexpr int kWorldCount = 5;
// The clear colour of each world.
inline constexpr uint32_t kWorldSkyColours[kWorldCount] = {0x73eff7, 0xffcd75, 0x94b0c2, 0x29366f, 0x5d275d};
// How far each layer, far to near, is carried along with the player: the far sky moves with
// it almost fully (it drifts by slowly), the near layer scrolls at half the ground's speed.
inline constexpr float kLayerCarry[3] = {-0.92f, -0.75f, -0.5f};
// Drawing order of the layers, below everything else.
inline constexpr int kLayerOrder[3] = {-300, -200, -100};

// Lifts a backdrop layer as the camera rises, by a share of the camera's climb above the map's
// bottom, so distant layers stay in view over tall levels and scroll past slower vertically too.
class BackdropLift : public engine::Behaviour {
  QM_BEHAVIOUR(BackdropLift)
 public:
  // Authored.
  engine::Ref<engine::Camera> camera;
  // The layer's height with the view on the map's bottom edge, and the share of the climb.
  float floor = 0.0f;
  float rise = 0.0f;

  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override { v(camera); }
};

// The five sets: world N's layers "sprites/bg_N_1" to "bg_N_3", its surface tile and colour.
std::vector<game::BackgroundImagesDto> WorldBackgroundSets(engine::Engine& engine);

// Builds the backdrop (the controller on "Backgrounds" and the layers "Background_1" to
// "Background_3", standing near the level's ground) showing world 0 until the level picks.
game::BackgroundImagesController& AddBackdrop(engine::Scene& scene, engine::Camera& camera, engine::GameObject& player);

}  // namespace content
