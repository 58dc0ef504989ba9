// The finish cage as the level builds it: its captives, and what opens it.
#include <gtest/gtest.h>

#include "content/level/FinishCage.h"
#include "content/scenes/GameScenes.h"
#include "engine/physics/Physics.h"
#include "engine/sdl/SdlBackends.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelRunState.h"
#include "tests/game/data/DataFixture.h"

namespace {

class FinishPointTest : public testing_support::DataFixture {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    DataFixture::SetUp();
    engine::sdl::InstallBackends(*engine);
    engine::Scene& scene = engine->CreateScene("Level", 2);
    engine->SetActiveScene(&scene);
    // A floor whose top is the cage cell's floor (y = -0.5).
    auto& floor = engine->CreateObject("Floor");
    floor.SetLayer(engine::NameToLayer("Ground"));
    floor.tag = "Ground";
    floor.transform().SetPosition({0, -1});
    floor.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {40, 1}; });
    player = &content::BuildLevelPlayer(scene);
    player->transform().SetPosition({-8, 0});
    cageTemplate = content::MakeFinishCageTemplate(*engine);
  }

  game::FinishPointController& SpawnCage() {
    cage = &engine->Spawn(cageTemplate, engine::Vec2{0, 0});
    for (int i = 0; i < 30; ++i) engine->RunFrame(kFrame);
    return *cage->GetBehaviour<game::FinishPointController>();
  }

  // Moves `mover` from the left up to the cage's middle a little each frame, as a scripted
  // body moves.
  void Push(engine::GameObject& mover, float fromX) {
    for (float x = fromX; x < cage->transform().Position().x; x += 0.05f) {
      mover.transform().SetPosition({x, 0.0f});
      engine->RunFrame(kFrame);
    }
  }

  std::vector<engine::SpriteRenderer*> Captives() {
    std::vector<engine::SpriteRenderer*> out;
    for (int i = 1; i <= 5; ++i)
      out.push_back(cage->transform().Find("Captive " + std::to_string(i))->gameObject().GetBehaviour<engine::SpriteRenderer>());
    return out;
  }

  engine::GameObject* player = nullptr;
  engine::GameObject* cage = nullptr;
  engine::Template cageTemplate;
};

TEST_F(FinishPointTest, OneHumanSpriteFillsAllFivePlaces) {
  auto& authored = *cageTemplate->GetBehaviour<game::FinishPointController>();
  ASSERT_GE(authored.Humans.size(), 2u);
  authored.Humans = {authored.Humans[1]};
  SpawnCage();
  for (engine::SpriteRenderer* place : Captives()) EXPECT_EQ(place->sprite, authored.Humans[0]);
}

TEST_F(FinishPointTest, OnlyThePlayerOpensTheCage) {
  game::FinishPointController& finish = SpawnCage();
  auto* picture = cage->GetBehaviour<engine::SpriteRenderer>();
  auto closed = picture->sprite;

  // An enemy walking into it and a thrown object falling on it leave it closed.
  auto& enemy = engine->CreateObject("Enemy");
  enemy.tag = "Enemy";
  enemy.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.6f, 0.8f}; });
  enemy.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.bodyType = engine::BodyType::Kinematic; });
  Push(enemy, -3.0f);
  enemy.transform().SetPosition({-3.0f, 0.0f});
  auto& stone = engine->CreateObject("Stone");
  stone.transform().SetPosition({0.3f, 3.0f});
  stone.AddBehaviourWith<engine::CircleCollider2D>([](engine::CircleCollider2D& c) { c.radius = 0.2f; });
  stone.AddBehaviour<engine::Rigidbody2D>();
  for (int i = 0; i < 90; ++i) engine->RunFrame(kFrame);
  EXPECT_FALSE(finish.IsOpen());
  EXPECT_EQ(picture->sprite, closed);
  EXPECT_FALSE(game::LevelRunState::Of(*engine).won);
  EXPECT_NEAR(cage->transform().Position().x, 0.0f, 0.05f) << "shoved away";
  engine->RemoveNow(enemy);

  // The player bumping into it opens it once: the level is won, and the finish bonus paid once.
  Push(*player, -3.0f);
  Push(*player, -3.0f);
  EXPECT_TRUE(finish.IsOpen());
  EXPECT_EQ(picture->sprite, cageTemplate->GetBehaviour<game::FinishPointController>()->OpenCageSprite);
  EXPECT_EQ(cage->GetBehaviour<engine::Rigidbody2D>()->GetBodyType(), engine::BodyType::Static);
  EXPECT_TRUE(game::LevelRunState::Of(*engine).won);
  EXPECT_EQ(engine->FindOfType<game::GameController>()->TotalCoin, game::DefaultSettings::FinishEarnGold);

  // The captives hop out and are gone.
  for (int i = 0; i < 120; ++i) engine->RunFrame(kFrame);
  for (engine::SpriteRenderer* place : Captives()) EXPECT_FALSE(place->gameObject().ActiveSelf());
}

}  // namespace
