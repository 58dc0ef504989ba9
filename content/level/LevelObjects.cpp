/*
 * Fits a level's objects to the map they stand in: the player is moved to the start cell, the map
 * is closed in by solid edges with a return floor below, and tiles choose their pictures.
 * PlayerStart acts as soon as it is created, while the bounds and tiles wait for their first
 * frame, when they read the generator's map or the current level. They do nothing if what they
 * need is absent.
 */
#include "content/level/LevelObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "game/data/GameManager.h"
#include "game/level/LevelGenerator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/CheckpointReturnTrigger.h"
#include "game/objects/CheckpointSystem.h"
#include "game/physics/CharacterController2D.h"
#include "game/player/PlayerController.h"
#include "game/ObjectNames.h"

namespace content {

// Stands the player's feet on the floor of this cell, whatever the size of its box. With the cell
// at y = 3 and the box reaching 0.75 below the player's position, the player goes to 3 - 0.5 +
// 0.75 + 0.01 = 3.26.
void PlayerStart::OnCreate() {
  engine::GameObject* player = engine().Find(game::names::kPlayer);
  if (!player) return;
  engine::Vec2 cell = transform().Position();
  float halfHeight = 0.5f;
  if (auto* box = player->GetBehaviour<engine::BoxCollider2D>()) {
    engine::Bounds b = box->bounds();
    // Measured from the player's position to the box's bottom, not as half the box's size, so a
    // box set off centre still lands right.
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

// Changes only the picture; entering again sets the same one.
void CheckpointFlag::OnTriggerEnter(engine::Collider2D& other) {
  if (other.gameObject().tag != game::names::kPlayerTag) return;
  if (auto* renderer = GetBehaviour<engine::SpriteRenderer>()) renderer->sprite = raised;
}

void LevelBounds::OnFirstFrame() {
  auto* generator = GetBehaviour<game::LevelGenerator>();
  if (!generator || !generator->built || !generator->map) return;
  // Cells sit on whole coordinates, each one unit wide: the map spans -0.5 .. size - 0.5.
  const float w = static_cast<float>(generator->map->Width());
  const float h = static_cast<float>(generator->map->Height());
  // A map of 100 by 20 cells spans -0.5 to 99.5 across and -0.5 to 19.5 up.
  const float left = -0.5f, right = w - 0.5f, bottom = -0.5f, top = h - 0.5f;
  engine::Transform* parent = &transform();
  auto edge = [&](const char* name, engine::Vec2 centre, engine::Vec2 size) {
    auto& o = engine().CreateObject(name, parent);
    o.SetLayer(engine::NameToLayer("Ground"));
    o.tag = "Ground";
    o.transform().SetPosition(centre);
    o.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = size; });
    return &o;
  };
  // The sides run from the top edge's upper face down to the return floor's bottom, leaving no gap
  // at either end. For a map 20 high, a kDepth of 4 would give a height of 25 centred on y = 8,
  // from -4.5 to 20.5.
  const float sideHeight = top + 1.0f - (bottom - kDepth);
  const float sideCentre = (top + 1.0f + bottom - kDepth) * 0.5f;
  edge("Level Edge Left", {left - 0.5f, sideCentre}, {1.0f, sideHeight});
  edge("Level Edge Right", {right + 0.5f, sideCentre}, {1.0f, sideHeight});
  // Two units wider than the map, to cover the side walls as well and close the corners.
  edge("Level Edge Top", {(left + right) * 0.5f, top + 0.5f}, {right - left + 2.0f, 1.0f});

  auto& floor = engine().CreateObject("Level Return Floor", parent);
  floor.SetLayer(engine::NameToLayer("Trigger"));
  floor.transform().SetPosition({(left + right) * 0.5f, bottom - kDepth * 0.5f});
  floor.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = {right - left, kDepth};
    // A trigger does not hold the faller up, so it sinks through to the catch floor.
    c.isTrigger = true;
  });
  floor.AddBehaviour<game::CheckpointReturnTrigger>();
  // Under the return floor a solid one: the return waits for its fade (about a second), and a
  // faller lands there instead of dropping on out of the level's bounds in the meantime.
  edge("Level Catch Floor", {(left + right) * 0.5f, bottom - kDepth - 0.5f}, {right - left + 2.0f, 1.0f});
}

void WorldTile::OnFirstFrame() {
  auto* renderer = GetBehaviour<engine::SpriteRenderer>();
  if (!renderer || worlds.empty() || !game::GameManager::GameLevel) return;
  // A negative level would give a negative remainder and so an index far out of range.
  int level = std::max(game::GameManager::GameLevel->Level, 0);
  // The picture changes every five levels and starts over after the last: with five worlds, level
  // 12 takes picture 2 and level 25 picture 0 again.
  renderer->sprite = worlds[static_cast<size_t>((level / 5) % static_cast<int>(worlds.size()))];
}

void GroundTile::OnFirstFrame() {
  auto* renderer = GetBehaviour<engine::SpriteRenderer>();
  if (!renderer) return;
  // The level's map says what stands in the cell above.
  engine::Transform* parent = transform().Parent();
  auto* generator = parent ? parent->gameObject().GetBehaviour<game::LevelGenerator>() : nullptr;
  if (!generator || !generator->map) return;
  engine::Vec2 cell = transform().Position();
  // Rounded, not cut off: a y of 2.9999 must count as row 3, making the cell above row 4.
  int x = static_cast<int>(std::lround(cell.x)), y = static_cast<int>(std::lround(cell.y)) + 1;
  // Nothing stands above the map's top row, so its tiles keep their surface picture.
  if (y >= generator->map->Height()) return;
  engine::Color above = generator->map->GetPixel(x, y);
  if (game::LevelGenerator::IsEmpty(above)) return;
  const game::ColorToPrefab* row = generator->Match(above);
  // Only full ground above buries this tile. Under a slope, or a colour without a row or template,
  // the surface picture stays.
  if (!row || !row->prefab || row->prefab->tag != "Ground" || row->prefab->name.rfind("Slope", 0) == 0) return;
  for (auto& [top, fill] : fills)
    if (renderer->sprite == top) {
      renderer->sprite = fill;
      // Stops at the first pair, so a fill that is also listed as a top is not swapped again.
      return;
    }
}

void PlaceholderEnemy::SetBoss(int level, int bosscount, int maxbossCount) {
  // The base goes first, so that the test below sees enemyLevel as that call leaves it.
  BaseEnemyController::SetBoss(level, bosscount, maxbossCount);
  if (enemyLevel > 0)
    if (auto* r = GetBehaviour<engine::SpriteRenderer>()) r->color = engine::Color::Hex(0xff5277);
}

}  // namespace content
