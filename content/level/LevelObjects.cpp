#include "content/level/LevelObjects.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "game/level/LevelGenerator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/CheckpointSystem.h"
#include "game/physics/CharacterController2D.h"

namespace content {

void PlayerStart::OnCreate() {
  engine::GameObject* player = engine().Find("Player");
  if (!player) return;
  engine::Vec2 cell = transform().Position();
  float halfHeight = 0.5f;
  if (auto* box = player->GetBehaviour<engine::BoxCollider2D>()) {
    engine::Bounds b = box->bounds();
    halfHeight = player->transform().Position().y - b.min.y;
  }
  engine::Vec2 at{cell.x, cell.y - 0.5f + halfHeight + 0.01f};
  player->transform().SetPosition(at);
  // The start is where a fall comes back to until a checkpoint says otherwise.
  if (auto* checkpoints = player->GetBehaviour<game::CheckpointSystem>()) {
    checkpoints->softCheckpoint = at;
    checkpoints->hardCheckpoint = at;
  }
}

void FinishGoal::OnTriggerEnter(engine::Collider2D& other) {
  if (reached || other.gameObject().tag != "Player") return;
  reached = true;
  if (auto* character = other.gameObject().GetBehaviour<game::CharacterController2D>()) character->Victory();
  auto& state = LevelRunState::Of(engine());
  if (!state.won && !state.lost) {
    state.won = true;
    state.endedAt = engine().time.time;
  }
}

void GroundTile::OnFirstFrame() {
  auto* renderer = GetBehaviour<engine::SpriteRenderer>();
  if (!renderer) return;
  // The level's map says what stands in the cell above.
  engine::Transform* parent = transform().Parent();
  auto* generator = parent ? parent->gameObject().GetBehaviour<game::LevelGenerator>() : nullptr;
  if (!generator || !generator->map) return;
  engine::Vec2 cell = transform().Position();
  int x = static_cast<int>(std::lround(cell.x)), y = static_cast<int>(std::lround(cell.y)) + 1;
  if (y >= generator->map->Height()) return;
  engine::Color above = generator->map->GetPixel(x, y);
  if (game::LevelGenerator::IsEmpty(above)) return;
  const game::ColorToPrefab* row = generator->Match(above);
  if (!row || !row->prefab || row->prefab->tag != "Ground" || row->prefab->name.rfind("Slope", 0) == 0) return;
  for (auto& [top, fill] : fills)
    if (renderer->sprite == top) {
      renderer->sprite = fill;
      return;
    }
}

void PlaceholderEnemy::SetBoss(int level, int bosscount, int maxbossCount) {
  BaseEnemyController::SetBoss(level, bosscount, maxbossCount);
  if (enemyLevel > 0)
    if (auto* r = GetBehaviour<engine::SpriteRenderer>()) r->color = engine::Color::Hex(0xff5277);
}

}  // namespace content
