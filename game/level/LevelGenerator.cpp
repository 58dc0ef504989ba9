/*
 * Turns the current level's map picture into spawned objects when the level scene comes up.
 * OnFirstFrame loads the map, prepares the backdrop and the ground picture, then calls Build,
 * which first has MissingFromMap count what would be spawned and spawns only if nothing is wrong.
 * Both passes read cells through IsEmpty, Match and SpawnsOwnTemplate, so a change to how a cell
 * is chosen must be made in both. A missing level, a missing map or a failed build leads back to
 * the menu.
 */
#include "game/level/LevelGenerator.h"

#include <algorithm>

#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/GameManager.h"
#include "game/data/UIButtonController.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/flow/LevelRunState.h"
#include "game/level/ColorMatch.h"
#include "game/level/LevelMapLimits.h"

namespace game {

bool LevelGenerator::IsEmpty(const engine::Color& c) { return IsEmptyCell(c.g, c.b, c.a); }

const ColorToPrefab* LevelGenerator::Match(const engine::Color& p) const {
  // Table order decides between close colours: if two rows' reds are 100 and 102 and the rest is
  // equal, a pixel with red 101 matches both and gets the earlier row.
  for (const ColorToPrefab& row : colorMappings)
    if (!row.IsDisabled && ColorMatches(row.color.r, row.color.g, row.color.b, p.r, p.g, p.b)) return &row;
  return nullptr;
}

void LevelGenerator::BackToMenu() { UIButtonController::GOMenuScreen(); }

void LevelGenerator::VisitRefs(engine::RefVisitor& v) { v(backgroundImagesController, backgroundMusicController); }

void LevelGenerator::OnFirstFrame() {
  if (!GameManager::GameLevel) {
    BackToMenu();
    return;
  }
  engine::Scene* active = engine().ActiveScene();
  // The build runs only while the active scene is "Loading"; in any other scene the generator
  // stays idle and built stays false.
  if (!active || active->Name() != "Loading") return;

  int level = GameManager::GameLevel->Level;
  std::string path = MapPath(level);
  map = engine().Module<engine::Resources>().LoadTexture(path, MapLimits());
  if (!map) {
    engine().log.Error("Level " + std::to_string(level) + ": no map at \"" + path + "\"; back to the menu");
    BackToMenu();
    return;
  }

  // Must run before Build: the picture is set on the ground template itself, and the tiles spawned
  // from it are meant to carry it. GetGround also lays out the backdrop.
  for (ColorToPrefab& row : colorMappings) {
    if (row.Description != "Ground") continue;
    if (BackgroundImagesController* bg = backgroundImagesController.Get()) {
      // The set changes every five levels and repeats after 25: level 4 uses set 0, level 12 set
      // 2, level 25 set 0 again.
      std::shared_ptr<engine::Sprite> ground = bg->GetGround((level / 5) % 5);
      if (row.prefab)
        if (auto* renderer = row.prefab->GetBehaviour<engine::SpriteRenderer>()) renderer->sprite = ground;
    }
    break;
  }

  // Integer division: no boss below level 10, one from 10 to 19, two from 20 to 29. Build reads
  // this limit, so it is set first.
  maxBossCount = level / 10;
  if (!Build(level)) {
    BackToMenu();
    return;
  }
  GameManager::GameLevel->LastScore = 0;
  LevelRunState::Of(engine()).levelBuilt = true;
  if (BackgroundMusicController* music = backgroundMusicController.Get()) music->BgMusicSelectAndPlay(level);
}

std::vector<std::string> LevelGenerator::MissingFromMap(int level) const {
  const ColorToPrefab* substitute = nullptr;
  for (const ColorToPrefab& row : colorMappings)
    if (row.IsDefaultObjectDiffrentLevel) {
      substitute = &row;
      break;
    }
  bool anyCell = false, anyKnown = false;
  std::vector<bool> found(requiredTemplates.size(), false);
  std::vector<int> spawnedOfRow(colorMappings.size(), 0);
  // A null map counts as 0 by 0, so it is reported below as having only empty cells.
  const int width = map ? map->Width() : 0;
  const int height = map ? map->Height() : 0;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      engine::Color p = map->GetPixel(x, y);
      if (IsEmpty(p)) continue;
      anyCell = true;
      const ColorToPrefab* row = Match(p);
      if (!row) continue;
      anyKnown = true;
      // What is spawned counts: a start held back for a later level is not on this one.
      const ColorToPrefab* spawned = SpawnsOwnTemplate(row->MinLevel, level) ? row : substitute;
      if (!spawned || !spawned->prefab) continue;
      // spawned points into colorMappings, so the pointer difference is its row index. A
      // substitute is counted under its own row, not under the row the pixel matched.
      ++spawnedOfRow[static_cast<size_t>(spawned - colorMappings.data())];
      for (size_t i = 0; i < requiredTemplates.size(); ++i)
        if (spawned->prefab->name == requiredTemplates[i].second) found[i] = true;
    }
  std::vector<std::string> out;
  if (!anyCell) {
    out.push_back("every cell is empty (transparent or white)");
    return out;
  }
  if (!anyKnown) out.push_back("no cell has a colour of the colour table");
  for (size_t i = 0; i < requiredTemplates.size(); ++i)
    if (!found[i]) out.push_back("no " + requiredTemplates[i].first);
  // Far more objects than a level is made of: refused before one is spawned.
  std::vector<std::pair<std::string, int>> counts;
  // The caps apply to each template name, so rows sharing a template are added together: 300 and
  // 250 cells of one kind count as 550. A row with a count above 0 has a template, since rows
  // without one were skipped while counting.
  for (size_t i = 0; i < colorMappings.size(); ++i) {
    if (spawnedOfRow[i] == 0) continue;
    const std::string& name = colorMappings[i].prefab->name;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
    if (it == counts.end()) counts.emplace_back(name, spawnedOfRow[i]);
    else it->second += spawnedOfRow[i];
  }
  for (std::string& fault : SpawnCapFaults(counts)) out.push_back(std::move(fault));
  return out;
}

bool LevelGenerator::Build(int level) {
  engine().log.Info("Oluşturuluyor");
  // This check also covers a null map, which is why map can be used without a test further down.
  if (std::vector<std::string> missing = MissingFromMap(level); !missing.empty()) {
    std::string why;
    for (const std::string& m : missing) why += (why.empty() ? "" : ", ") + m;
    engine().log.Error("Level " + std::to_string(level) + ": map \"" + MapPath(level) + "\" (" +
                       std::to_string(map ? map->Width() : 0) + " x " + std::to_string(map ? map->Height() : 0) +
                       ") cannot be played: " + why);
    return false;
  }
  const ColorToPrefab* substitute = nullptr;
  for (const ColorToPrefab& row : colorMappings)
    if (row.IsDefaultObjectDiffrentLevel) {
      substitute = &row;
      break;
    }
  const int width = map->Width();
  const int height = map->Height();
  engine::Transform* parent = &transform();
  // Columns run from left to right, and the boss rule below relies on it: x only grows as bosses
  // are handed out.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      engine::Color p = map->GetPixel(x, y);
      if (IsEmpty(p)) continue;
      const ColorToPrefab* row = Match(p);
      if (!row) continue;
      const engine::Template* chosen = &row->prefab;
      if (!SpawnsOwnTemplate(row->MinLevel, level)) {
        if (!substitute) {
          engine().log.Error("Level " + std::to_string(level) + ": map \"" + MapPath(level) + "\" uses \"" +
                             row->Description + "\" (from level " + std::to_string(row->MinLevel) +
                             ") but the colour table has no substitute row");
          return false;
        }
        chosen = &substitute->prefab;
      }
      if (!*chosen) continue;
      // One map pixel is one world unit: pixel (x, y) spawns at position (x, y) under the
      // generator's own transform.
      engine::GameObject& spawned =
          engine().Spawn(*chosen, engine::Vec2{static_cast<float>(x), static_cast<float>(y)}, 0.0f, parent);

      // The tag is read from the matched row's template, though a substitute may have been spawned
      // instead; hence the separate test that the spawned object has an enemy controller.
      if (row->prefab && row->prefab->tag == "Enemy") {
        engine().log.Info(row->prefab->name);
        BaseEnemyController* enemy = spawned.GetBehaviour<BaseEnemyController>();
        const int m = maxBossCount, b = bossCount;
        // For m = 2 and a width of 300, the first boss needs x > 3 * 300 / 4 = 225 and the second
        // x > 2 * 300 / 4 = 150. The second limit is already passed by then, so the next enemy
        // whose row has isBoss set takes it.
        if (b < m && x > ((m + 1 - b) * width) / (m + 2) && enemy && row->isBoss) {
          bossCount = b + 1;
          enemy->SetBoss(level, bossCount, m);
        }
      }
    }
  }
  built = true;
  return true;
}

}  // namespace game
