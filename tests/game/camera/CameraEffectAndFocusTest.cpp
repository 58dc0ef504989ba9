// The level camera's shake and its enemy focus, through the camera the level scene builds.
#include <gtest/gtest.h>

#include "content/camera/LevelCamera.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/data/AssistSettings.h"

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

// A level camera following a player at the origin, and enemies far off to the right.
struct CameraRig : ::testing::Test {
  engine::Engine e;
  engine::GameObject* player = nullptr;
  content::LevelCamera rig;

  CameraRig() {
    e.log.echoToStderr = false;
    auto& scene = e.CreateScene("Level");
    engine::PhysicsWorld::Of(e).SetGravity({0, 0});
    player = &scene.CreateObject("Player");
    player->tag = "Player";
    rig = content::AddLevelCamera(scene, *player, engine::Color::Hex(0x73eff7));
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.RunFrame(kStep);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }
  engine::GameObject& Body(const std::string& name, const char* layer, engine::Vec2 at) {
    auto& o = e.CreateObject(name);
    o.SetLayer(engine::NameToLayer(layer));
    o.transform().SetPosition(at);
    o.AddBehaviour<engine::Rigidbody2D>();
    o.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {1, 1}; });
    return o;
  }
  engine::GameObject& Enemy(const std::string& name) { return Body(name, "Enemy", {40, 0}); }
  // Into the area, or far out of it; each body keeps a place of its own so none pushes another.
  void Move(engine::GameObject& o, engine::Vec2 at) {
    auto* rb = o.GetBehaviour<engine::Rigidbody2D>();
    rb->MovePosition(at);
    rb->SetVelocity({0, 0});
  }
  void Near(engine::GameObject& o) { Move(o, {o.name == "B" ? -2.0f : 2.0f, 0}); }
  void Away(engine::GameObject& o) { Move(o, {o.name == "B" ? -40.0f : 40.0f, 0}); }
  float Width() const { return rig.follow->deadZoneWidth; }
};

TEST_F(CameraRig, OneEnemyHoldsTheFrameUntilASecondAfterItLeaves) {
  engine::LogCapture log(e.log);
  auto& a = Enemy("Goblin");
  Frames(2);
  EXPECT_EQ(Width(), 0.0f);
  Near(a);
  Frames(1);
  EXPECT_EQ(Width(), 2.0f);
  EXPECT_TRUE(rig.enemyFocus->hasEnemy);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Enter Enemy"));
  Frames(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Stay EnemyGoblin"));
  Away(a);
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Exit Enemy"));
  Seconds(0.9f);
  EXPECT_EQ(Width(), 2.0f);
  Seconds(0.2f);
  EXPECT_EQ(Width(), 0.0f);
  EXPECT_FALSE(rig.enemyFocus->hasEnemy);
}

TEST_F(CameraRig, AnEnemyStillInsideOrComingInCancelsTheRelease) {
  auto& a = Enemy("A");
  auto& b = Enemy("B");
  Near(a);
  Near(b);
  Frames(2);
  Away(a);  // B stays
  Seconds(2.0f);
  EXPECT_EQ(Width(), 2.0f);

  Away(b);
  Seconds(0.5f);
  Near(a);  // A comes back within B's second
  Seconds(1.0f);
  EXPECT_EQ(Width(), 2.0f);
  Away(a);  // and its own exit schedules the release, also after A has rested there a while
  Seconds(0.9f);
  EXPECT_EQ(Width(), 2.0f);
  Seconds(0.2f);
  EXPECT_EQ(Width(), 0.0f);
}

TEST_F(CameraRig, OnlyEnemiesCount) {
  const int64_t before = rig.enemyFocus->controlSwitch;
  Body("Crate", "Box", {40, 0}).GetBehaviour<engine::Rigidbody2D>()->MovePosition({1, 0});
  auto& ground = e.CreateObject("Ground");
  ground.SetLayer(engine::NameToLayer("Ground"));
  ground.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {20, 1}; });
  Seconds(0.5f);
  EXPECT_EQ(Width(), 0.0f);
  EXPECT_EQ(rig.enemyFocus->controlSwitch, before);
}

TEST_F(CameraRig, AShakeMovesTheViewAndSettlesBackToRest) {
  const engine::Vec2 rest = rig.camera->transform().Position();
  rig.effects->Shake();
  EXPECT_EQ(engine::CameraImpulses::Of(e).Emitted(), 1);
  float largest = 0.0f;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    largest = std::max(largest, (rig.camera->transform().Position() - rest).Magnitude());
  }
  EXPECT_GT(largest, 0.05f);
  Seconds(0.5f);
  EXPECT_FALSE(engine::CameraImpulses::Of(e).Running());
  EXPECT_EQ(rig.camera->transform().Position(), rest);

  // Without a source a shake does nothing.
  rig.effects->cameraImpulseSource = {};
  rig.effects->Shake();
  EXPECT_EQ(engine::CameraImpulses::Of(e).Emitted(), 1);
}

TEST_F(CameraRig, ReduceMotionKeepsTheViewStillThroughAShake) {
  const engine::Vec2 rest = rig.camera->transform().Position();
  game::AssistSettings::ReduceMotion = true;
  rig.effects->Shake();
  Frames(5);
  game::AssistSettings::Reset();
  EXPECT_EQ(engine::CameraImpulses::Of(e).Emitted(), 0);
  EXPECT_EQ(rig.camera->transform().Position(), rest);
}

}  // namespace
