// Every terrain tile a map places on the ground, platform and ladder layers takes the picture of
// the level's world, so a level shows one world's look from its ground to its ladders.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/Sprites.h"
#include "content/level/Backgrounds.h"
#include "content/level/ColorTable.h"
#include "content/level/LevelObjects.h"
#include "content/level/LevelTemplates.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"
#include "tools/mapcheck/MapCheck.h"

namespace {

struct WorldTileTest : testing::Test {
  engine::Engine e;
  content::LevelTemplates templates;
  std::vector<game::ColorToPrefab> rows;
  void SetUp() override {
    e.log.echoToStderr = false;
    engine::sdl::InstallBackends(e);
    e.CreateScene("Level");
    templates = content::MakeLevelTemplates(e);
    rows = content::LoadColorTableFile(e, templates);
    ASSERT_FALSE(rows.empty());
  }
  void TearDown() override { game::GameManager::Reset(); }
};

TEST_F(WorldTileTest, EveryMapTileShowsItsLevelsWorld) {
  // The pictures each kind shows, world by world.
  const std::map<std::string, std::string> stems = {{"Wall", "wall"},
                                                    {"OWPlatform", "platform"},
                                                    {"Ladder", "ladder"},
                                                    {"SlopeUpRight", "slope_up"},
                                                    {"SlopeDownRight", "slope_down"}};
  const std::set<int> tileLayers = {engine::NameToLayer("Ground"), engine::NameToLayer("OWPlatform"),
                                    engine::NameToLayer("Ladder")};
  content::SpriteLibrary& sprites = content::SpriteLibrary::Of(e);
  int checked = 0;
  for (const game::ColorToPrefab& row : rows) {
    const engine::Template& t = row.prefab;
    // The ground row takes the world's ground picture from the level generator; the level
    // objects (moving and crumbling platforms, doors, crates) keep one look in every world.
    if (!t || row.Description == content::kGroundDescription || !tileLayers.count(t->Layer())) continue;
    if (tools::IsLevelObjectTemplate(t->name)) continue;
    if (!t->GetBehaviour<engine::SpriteRenderer>()) continue;
    SCOPED_TRACE(t->name + " (" + row.Description + ")");
    ASSERT_NE(t->GetBehaviour<content::WorldTile>(), nullptr) << "a map tile without its world's look";
    auto stem = stems.find(t->name);
    ASSERT_NE(stem, stems.end()) << "a map tile kind this test does not know";
    for (int level : {1, 4, 5, 12, 19, 24, 25, 37, 49, 100}) {
      game::GameLevel record;
      record.Level = level;
      game::GameManager::GameLevel = record;
      engine::GameObject& cell = e.Spawn(t, {0, 0});
      e.RunFrame(1.0f / 60);
      const int world = (level / 5) % content::kWorldCount;
      EXPECT_EQ(cell.GetBehaviour<engine::SpriteRenderer>()->sprite, sprites.One(stem->second + "_" + std::to_string(world)))
          << "level " << level;
      e.RemoveNow(cell);
    }
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(stems.size()));
}

}  // namespace
