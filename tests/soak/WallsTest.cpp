// Walls and floors hold at every frame length: levels drawn as text are built by the level
// generator from the game's colour table and cell templates, the player is the one content
// builds, and the soak's watch looks at the player, every enemy and every bullet after each
// physics step. Frames of 1/60 s, 250 ms and 5 s (the engine caps a frame at a third of a
// second of steps); an enemy's approach step is taken once per frame, so the long frames are
// the ones that carry it furthest in one go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/level/ColorTable.h"
#include "content/level/LevelTemplates.h"
#include "content/objects/ObjectTemplates.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlBackends.h"
#include "game/enemies/BaseEnemyController.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/level/LevelGenerator.h"
#include "game/physics/CharacterController2D.h"
#include "game/player/PlayerFixture.h"
#include "tools/soak/Soak.h"

namespace {

using engine::Vec2;

struct WallScene : playertest::PlayerLevel {
  content::LevelTemplates cells;
  game::LevelGenerator* gen = nullptr;

  WallScene() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
    engine.log.echoToStderr = false;
    engine::sdl::InstallBackends(engine);
    content::ConfigureLevelPhysics(*engine.FindOfType<game::PhysicsConfig>());
  }
  ~WallScene() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }

  // Builds the map drawn by `rows` (the top row first) as level `level`: '#' ground, 'W' wall,
  // a digit or letter the enemy kind of `kinds` at that place in the string ("a" is
  // kinds[0], ...), anything else empty. The player stands with its feet at `feet`.
  void Level(const std::vector<std::string>& rows, int level, const std::vector<std::string>& kinds, Vec2 feet) {
    playertest::PlayLevel(1, 1);
    game::GameLevel record = *game::GameManager::GameLevel;
    record.Level = level;
    game::GameManager::GameLevel = record;
    gen = &scene.CreateObject("Level Generator").AddBehaviour<game::LevelGenerator>();
    cells = content::MakeLevelTemplates(engine);
    gen->colorMappings = content::LoadColorTableFile(engine, cells);
    ASSERT_FALSE(gen->colorMappings.empty());
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    gen->map = engine::Texture::Create(engine::Image(w, h, 0));
    auto colour = [&](const std::string& name) {
      for (const game::ColorToPrefab& r : gen->colorMappings)
        if (r.prefab && r.prefab->name == name) return r.color;
      ADD_FAILURE() << "no colour for " << name;
      return engine::Color{};
    };
    for (int row = 0; row < h; ++row)
      for (int x = 0; x < w; ++x) {
        const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
        std::string name = c == '#' ? "Ground" : c == 'W' ? "Wall" : "";
        if (c >= 'a' && c <= 'z' && static_cast<size_t>(c - 'a') < kinds.size()) name = kinds[static_cast<size_t>(c - 'a')];
        if (!name.empty()) gen->map->SetPixel(x, h - 1 - row, colour(name));
      }
    ASSERT_TRUE(gen->Build(level));
    soak::SolidWatch::Of(engine);
    Build(feet, false);
  }

  void Play(float frame, float seconds) {
    for (float t = 0.0f; t < seconds; t += std::min(frame, engine::Time::kMaxFrameTime)) engine.RunFrame(frame);
  }
  const std::vector<std::string>& Faults() { return soak::SolidWatch::Of(engine).Faults(); }
  std::vector<game::BaseEnemyController*> Enemies() { return engine.FindAllOfType<game::BaseEnemyController>(); }
};

struct FrameLength : ::testing::TestWithParam<float> {};

// The cell rows of a room between a ceiling and a floor, cut in two by a wall at x = 8; `left`
// is put at x = 4 of the row standing on the floor.
std::vector<std::string> WalledRoom(char left) {
  std::vector<std::string> rows(4, "........W...........");
  rows.insert(rows.begin(), std::string(20, '#'));
  rows.back()[4] = left;
  rows.push_back(std::string(20, '#'));
  return rows;
}

// Brutes and a walker (the chasers the soak caught in a wall), a bat (a flier) and a hit-and-run
// imp, each in a room cut in two by a wall, with the player standing still on the far side
// within their sight: each goes after the player, presses against the wall and stays on its
// own side.
TEST_P(FrameLength, EnemiesChasingThePlayerStopAtAWall) {
  const std::vector<std::string> kinds = {"Enemy_17", "Enemy_7", "Enemy_1", "Enemy_10", "Enemy_6"};
  for (size_t k = 0; k < kinds.size(); ++k) {
    SCOPED_TRACE(kinds[k]);
    WallScene s;
    s.Level(WalledRoom(static_cast<char>('a' + k)), 60, kinds, {10.0f, 0.5f});
    ASSERT_EQ(s.Enemies().size(), 1u);
    game::BaseEnemyController& enemy = *s.Enemies()[0];
    const float start = enemy.transform().Position().x;
    s.Play(GetParam(), 8.0f);
    EXPECT_GT(enemy.transform().Position().x, start + 0.5f) << "it went after the player";
    EXPECT_LT(enemy.collider2D->bounds().max.x, 7.5f + 0.01f) << "its body stays out of the wall";
    for (const std::string& f : s.Faults()) ADD_FAILURE() << f;
  }
}

// An archer shooting at the player across the wall: its arrows break on it.
TEST_P(FrameLength, EnemyBulletsBreakOnAWall) {
  WallScene s;
  std::vector<std::string> rows = WalledRoom('.');
  rows[4][2] = 'a';
  s.Level(rows, 10, {"Enemy_3"}, {11.0f, 0.5f});
  int bullets = 0;
  for (float t = 0.0f; t < 10.0f; t += std::min(GetParam(), engine::Time::kMaxFrameTime)) {
    s.engine.RunFrame(GetParam());
    bullets = std::max(bullets, static_cast<int>(s.engine.FindAllOfType<game::EnemyBulletController>().size()));
    for (auto* b : s.engine.FindAllOfType<game::EnemyBulletController>())
      ASSERT_LT(b->transform().Position().x, 7.5f) << "a bullet is past the wall";
  }
  EXPECT_GT(bullets, 0) << "the archer shot";
  for (const std::string& f : s.Faults()) ADD_FAILURE() << f;
}

// The player falling at its top speed (gravity / air friction) onto a floor one cell thick,
// from a few heights so that the landing step falls at different places in a frame.
TEST_P(FrameLength, ThePlayerAtItsTopFallSpeedLandsOnAOneCellFloor) {
  for (float height : {1.0f, 2.3f, 4.7f, 9.9f}) {
    SCOPED_TRACE("from " + std::to_string(height));
    WallScene s;
    std::vector<std::string> rows(14, std::string(12, '.'));
    rows.push_back(std::string(12, '#'));
    rows.push_back(std::string(12, '.'));
    rows.push_back(std::string(12, '.'));
    s.Level(rows, 1, {}, {5.0f, 2.5f + height});
    const game::PhysicsConfig& config = *s.engine.FindOfType<game::PhysicsConfig>();
    const float top = -config.gravity / config.airFriction;
    s.ch->externalForce = {0.0f, -top};
    s.Play(GetParam(), 3.0f);
    EXPECT_TRUE(s.ch->collisions.onGround);
    EXPECT_NEAR(s.Feet().y, 2.5f, 0.05f) << "on the floor's top";
    for (const std::string& f : s.Faults()) ADD_FAILURE() << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameLength, ::testing::Values(1.0f / 60.0f, 0.25f, 5.0f),
                         [](const auto& info) {
                           return info.param < 0.1f ? std::string("Frame60Hz")
                                                    : info.param < 1.0f ? std::string("Frame250ms") : std::string("Frame5s");
                         });

}  // namespace
