// The shipped level scene dresses its backdrop with the world of the level's number: layered
// pictures laid out as tiles, the world's clear colour, and a camera inside the level.
#include <gtest/gtest.h>

#include "content/level/Backgrounds.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"

namespace {

// Builds the level scene once per case, each in an engine of its own, and compares the camera and
// the three backdrop layers with the expected world's colour and pictures. The cases fit (level /
// 5) % 5 in whole numbers: 14 gives 2, 15 gives 3, and 25 wraps round to 0.
TEST(BackgroundSetsTest, TheLevelSceneShowsTheWorldOfItsLevelNumber) {
  struct Case {
    int level, world;
  } cases[] = {{1, 0}, {5, 1}, {14, 2}, {15, 3}, {24, 4}, {25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    engine::Engine e;
    e.log.echoToStderr = false;
    engine::sdl::InstallBackends(e);
    e.Module<engine::Resources>().SetAssetsFolder(QM_SOURCE_ASSETS);
    game::GameLevel record;
    record.Level = c.level;
    // BuildLevelScene is handed only the scene, so the level number has to be in this static
    // record before the call.
    game::GameManager::GameLevel = record;
    content::BuildLevelScene(e.CreateScene("Loading"));
    // The layers' own renderers go away as frames run, which the null check on each layer below
    // relies on.
    for (int i = 0; i < 3; ++i) e.RunFrame(1.0f / 60.0f);

    engine::GameObject* cameraObj = e.Find("Main Camera");
    ASSERT_NE(cameraObj, nullptr);
    auto* camera = cameraObj->GetBehaviour<engine::Camera>();
    EXPECT_EQ(camera->backgroundColor, engine::Color::Hex(content::kWorldSkyColours[c.world]));
    // The camera stands inside the map, whose bottom-left cell is centred on the origin.
    EXPECT_GE(camera->ViewBounds().min.x, -0.5f - 1e-4f);
    // A one-unit cell centred on 0 begins at -0.5; the 1e-4 absorbs float rounding.
    EXPECT_GE(camera->ViewBounds().min.y, -0.5f - 1e-4f);

    std::vector<game::BackgroundImagesDto> sets = content::WorldBackgroundSets(e);
    const std::shared_ptr<engine::Sprite> pictures[3] = {sets[static_cast<size_t>(c.world)].Background_1,
                                                         sets[static_cast<size_t>(c.world)].Background_2,
                                                         sets[static_cast<size_t>(c.world)].Background_3};
    for (int layer = 0; layer < 3; ++layer) {
      SCOPED_TRACE(layer);
      engine::GameObject* o = e.Find("Background_" + std::to_string(layer + 1));
      ASSERT_NE(o, nullptr);
      ASSERT_NE(pictures[layer], nullptr);
      EXPECT_EQ(o->GetBehaviour<engine::SpriteRenderer>(), nullptr);
      ASSERT_GE(o->transform().ChildCount(), 3);
      auto* tile = o->transform().GetChild(0)->gameObject().GetBehaviour<engine::SpriteRenderer>();
      ASSERT_NE(tile, nullptr);
      // Comparing textures rather than sprites keeps the check valid even if the sets fetched here
      // wrap the same picture in separate sprite objects.
      EXPECT_EQ(tile->sprite->texture, pictures[layer]->texture);
      EXPECT_LT(tile->sortingOrder, 0);  // behind the level
    }
  }
  // These statics outlive the engines, so the last case's level would otherwise carry over into
  // later tests.
  game::GameManager::Reset();
  game::DefaultSettings::Reset();
}

}  // namespace
