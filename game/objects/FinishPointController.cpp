#include "game/objects/FinishPointController.h"
#include "game/ObjectNames.h"

namespace game {

void FinishPointController::OnFirstFrame() {
  body = engine::MakeRef(GetBehaviour<engine::Rigidbody2D>());
  finishPoint = engine::MakeRef(GetBehaviour<engine::SpriteRenderer>());
  if (engine::GameObject* o = engine().Find(game::names::kGameOverController))
    overController = engine::MakeRef(o->GetBehaviour<GameOverController>());
  if (engine::GameObject* o = engine().Find(game::names::kPlayer))
    playerController = engine::MakeRef(o->GetBehaviour<PlayerController>());

  // Each place draws on its own: the same person may stand in the cage more than once.
  if (Humans.empty()) return;
  const int count = static_cast<int>(Humans.size());
  for (auto* place : {&HumanInCage_1, &HumanInCage_2, &HumanInCage_3, &HumanInCage_4, &HumanInCage_5})
    if (engine::SpriteRenderer* r = place->Get()) r->sprite = Humans[static_cast<size_t>(engine().random.Range(0, count))];
}

void FinishPointController::OnCollisionEnter(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (opened || !other || other->tag != game::names::kPlayerTag) return;
  opened = true;
  if (engine::SpriteRenderer* r = finishPoint.Get()) r->sprite = OpenCageSprite;
  if (engine::Rigidbody2D* b = body.Get()) b->SetBodyType(engine::BodyType::Static);
  // The level's result first, then the pose, which pays the finish bonus into the run's coins.
  if (GameOverController* over = overController.Get()) over->GameOverNextLevel();
  if (PlayerController* player = playerController.Get()) player->Victory();
}

}  // namespace game
