#pragma once
// The finish of a level: a closed cage holding five captives, each drawn at random from the
// authored people when the level starts. The player bumping into it (a solid contact) opens
// the cage, ends the level as won and strikes the player's victory pose, which adds the
// finish bonus. The cage opens once: a later contact changes nothing (the bonus is not paid
// twice).
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameOverController.h"
#include "game/player/PlayerController.h"

namespace game {

class FinishPointController : public engine::Behaviour {
  QM_BEHAVIOUR(FinishPointController)
 public:
  // Authored: the cage's picture once opened.
  std::shared_ptr<engine::Sprite> OpenCageSprite;
  // Authored: the captive pictures to choose from (at least one).
  std::vector<std::shared_ptr<engine::Sprite>> Humans;
  // Authored: the five captive places in the cage.
  engine::Ref<engine::SpriteRenderer> HumanInCage_1, HumanInCage_2, HumanInCage_3, HumanInCage_4, HumanInCage_5;

  // Whether the player has opened the cage.
  bool IsOpen() const { return opened; }

  void OnFirstFrame() override;
  void OnCollisionEnter(const engine::Collision2D& collision) override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(HumanInCage_1, HumanInCage_2, HumanInCage_3, HumanInCage_4, HumanInCage_5, finishPoint, body, overController,
      playerController);
  }

 private:
  engine::Ref<engine::SpriteRenderer> finishPoint;
  engine::Ref<engine::Rigidbody2D> body;
  engine::Ref<GameOverController> overController;
  engine::Ref<PlayerController> playerController;
  bool opened = false;
};

}  // namespace game
