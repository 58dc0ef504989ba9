#include <gtest/gtest.h>

#include <filesystem>

#include "content/level/LevelObjects.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/sdl/SdlBackends.h"
#include "game/data/GameManager.h"

namespace fs = std::filesystem;

namespace {

// Assets of the source tree with a level 1 map of our own: a floor, a start, a finish.
struct TestAssets {
  fs::path dir = fs::temp_directory_path() / ("qm-e2e-" + std::to_string(::getpid()));
  TestAssets() {
    fs::create_directories(dir / "Levels");
    fs::path src = QM_SOURCE_ASSETS;
    fs::copy_file(src / "ColorTable.json", dir / "ColorTable.json");
    fs::create_directory_symlink(src / "sprites", dir / "sprites");
  }
  ~TestAssets() { fs::remove_all(dir); }
};

void Pixel(engine::Image& img, int x, int y, uint32_t rgb) {
  uint8_t* p = img.At(x, img.height - 1 - y);
  p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
  p[3] = 255;
}

}  // namespace

TEST(LevelRun, ScriptedRunRightReachesTheFinish) {
  TestAssets assets;
  game::GameManager::Reset();
  {
    engine::Engine e;
    e.log.echoToStderr = false;
    engine::sdl::InstallBackends(e);
    e.Module<engine::Platform>().SetPersistentDataPath((assets.dir / "data").string());
    e.Module<engine::Resources>().SetAssetsFolder(assets.dir);

    const int finishX = 25;
    engine::Image map(30, 8, 0);
    for (int x = 0; x < 30; ++x) Pixel(map, x, 0, 0x000000), Pixel(map, x, 1, 0x000000);
    Pixel(map, 2, 2, 0x00ff00);        // start
    Pixel(map, finishX, 2, 0xff0000);  // finish
    ASSERT_EQ(e.Module<engine::ImageIO>().EncodePng(map, (assets.dir / "Levels" / "level_1.png").string()), "");

    content::RegisterGameScenes(e);
    game::GameLevel record;
    record.Level = 1;
    game::GameManager::GameLevel = record;
    game::GameManager::SceneId = 2;
    e.LoadSceneNow(3);
    e.Module<engine::InputSystem>().PlayScript(
        engine::InputScript::Parse("0.10 press <Keyboard>/rightArrow\n", "run right"));

    auto& state = content::LevelRunState::Of(e);
    for (int frame = 0; frame < 60 * 20 && !state.won; ++frame) e.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(state.won);
    engine::GameObject* player = e.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_GE(player->transform().Position().x, finishX - 1.0f);
    EXPECT_EQ(e.ActiveScene()->BuildIndex(), 2) << "the loading screen handed over to the level";
  }
  game::GameManager::Reset();
}
