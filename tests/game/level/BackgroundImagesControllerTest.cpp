// The backdrop: choosing a set, laying out a layer's tiles, following the player and moving
// tiles from the end the view has left to the end it nears; the parallax shift.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/BackgroundImagesController.h"
#include "game/level/Parallax.h"

namespace {

using engine::Color;
using engine::Vec2;
using game::BackgroundImagesController;
using game::BackgroundImagesDto;

// A sprite `width` units wide (one texture pixel per unit).
std::shared_ptr<engine::Sprite> Picture(int width) {
  return engine::Sprite::Create(engine::Texture::Create(engine::Image(width, 1, 0xffffffff)), {0.5f, 0.5f}, 1.0f);
}

// A camera at the origin (its top-right corner at x = 10), a player and one layer 12 wide.
struct Backdrop {
  engine::Engine e;
  engine::Camera* camera;
  engine::GameObject* player;
  engine::GameObject* layer;
  BackgroundImagesController* bg;

  explicit Backdrop(float choke, int layerWidth = 12) {
    e.log.echoToStderr = false;
    e.CreateScene("Level");
    camera = &e.CreateObject("Main Camera").AddBehaviour<engine::Camera>();
    player = &e.CreateObject("Player");
    layer = &e.CreateObject("Layer");
    layer->transform().SetPosition({5.0f, 3.0f});
    auto& r = layer->AddBehaviourWith<engine::SpriteRenderer>([&](auto& s) { s.sprite = Picture(layerWidth); });
    bg = &e.CreateObject("Backgrounds").AddBehaviourWith<BackgroundImagesController>([&](auto& b) {
      b.Background_1 = engine::MakeRef(&r);
      b.mainCamera = engine::MakeRef(camera);
      b.choke = choke;
    });
    e.RunFrame(1.0f / 60.0f);
  }
  void SetUp() {
    bg->levels = {layer->SelfRef()};
    bg->GenerteBg(0);
  }
  std::vector<float> TileXs() const {
    std::vector<float> xs;
    for (engine::Transform* t : layer->transform().Children()) xs.push_back(t->Position().x);
    return xs;
  }
};

TEST(BackgroundImagesControllerTest, LaysOutEnoughTilesForThreeScreensFromZero) {
  Backdrop b(2.0f);  // w = 12 - 2 = 10; n = ceil(10 * 3 / 10) = 3
  b.SetUp();
  EXPECT_FLOAT_EQ(b.bg->screenBounds.x, 10.0f);
  EXPECT_EQ(b.TileXs(), (std::vector<float>{0, 10, 20, 30}));
  for (int i = 0; i < 4; ++i) {
    engine::Transform* t = b.layer->transform().GetChild(i);
    EXPECT_EQ(t->gameObject().name, "Layer" + std::to_string(i));
    EXPECT_FLOAT_EQ(t->Position().y, 3.0f);  // the layer's height
    ASSERT_NE(t->gameObject().GetBehaviour<engine::SpriteRenderer>(), nullptr);
  }
  b.e.RunFrame(1.0f / 60.0f);
  // Only the tiles draw: the layer's own picture and the pattern copy are gone.
  EXPECT_EQ(b.layer->GetBehaviour<engine::SpriteRenderer>(), nullptr);
  EXPECT_EQ(b.e.Find("Layer")->transform().ChildCount(), 4);
  EXPECT_EQ(b.e.FindAllOfType<engine::SpriteRenderer>().size(), 4u);
  EXPECT_TRUE(b.bg->isStart);
  EXPECT_EQ(b.bg->player.Get(), b.player);
}

TEST(BackgroundImagesControllerTest, ALayerWithoutAPictureIsLeftUntiled) {
  Backdrop b(12.0f);  // no width left after the overlap: it would take endless tiles
  b.SetUp();
  EXPECT_EQ(b.layer->transform().ChildCount(), 0);
  b.e.RunFrame(1.0f / 60.0f);  // and the late step has nothing to move
  EXPECT_EQ(b.layer->transform().ChildCount(), 0);
}

TEST(BackgroundImagesControllerTest, ATestSetWinsOverTheIndex) {
  Backdrop b(0.0f);
  for (int i = 0; i < 3; ++i) {
    BackgroundImagesDto set;
    set.Background_1 = Picture(4 + i);
    set.Ground = Picture(1);
    set.BackgroundColor = Color{0.1f * static_cast<float>(i), 0, 0, 1};
    set.IsTest = i == 2;
    b.bg->BackGoundImages.push_back(set);
  }
  const BackgroundImagesDto& test = b.bg->BackGoundImages[2];
  EXPECT_EQ(b.bg->GetGround(0), test.Ground);
  EXPECT_EQ(b.camera->backgroundColor, test.BackgroundColor);
  // The test set's picture was laid out (7 wide: n = ceil(30 / 7) = 5, six tiles).
  ASSERT_EQ(b.layer->transform().ChildCount(), 6);
  EXPECT_EQ(b.layer->transform().GetChild(0)->gameObject().GetBehaviour<engine::SpriteRenderer>()->sprite,
            test.Background_1);

  // Without a test set an empty index leaves pictures and colour alone and gives no ground.
  Backdrop plain(0.0f);
  plain.bg->BackGoundImages.resize(1);
  plain.bg->BackGoundImages[0].BackgroundColor = Color::White();
  Color before = plain.camera->backgroundColor;
  EXPECT_EQ(plain.bg->GetGround(3), nullptr);
  EXPECT_EQ(plain.camera->backgroundColor, before);
  EXPECT_TRUE(plain.bg->isStart);
}

TEST(BackgroundImagesControllerTest, TilesJumpFromTheEndTheViewLeftOnePerLateStep) {
  Backdrop b(2.0f);
  b.SetUp();  // tiles at 0, 10, 20, 30; a recycling step of 2 * (6 - 2) = 8
  auto viewAt = [&](float x) {
    b.bg->transform().SetPosition({x, 0.0f});
    b.player->transform().SetPosition({x, 0.0f});
    b.e.RunFrame(1.0f / 60.0f);
  };
  // The view's right edge plus the margin (40 + 10 + 20) reaches past the last tile (30 + 4).
  viewAt(40.0f);
  EXPECT_EQ(b.TileXs(), (std::vector<float>{10, 20, 30, 38}));
  EXPECT_EQ(b.layer->transform().GetChild(3)->gameObject().name, "Layer0");
  viewAt(40.0f);
  EXPECT_EQ(b.TileXs(), (std::vector<float>{20, 30, 38, 46}));
  viewAt(40.0f);
  viewAt(40.0f);  // the tile at 30 is in view (30 .. 50): it stays
  EXPECT_EQ(b.TileXs(), (std::vector<float>{30, 38, 46, 54}));

  // Far back to the left: the last tile goes before the first, again one per step.
  viewAt(-40.0f);
  EXPECT_EQ(b.TileXs(), (std::vector<float>{22, 30, 38, 46}));
  viewAt(-40.0f);
  EXPECT_EQ(b.TileXs(), (std::vector<float>{14, 22, 30, 38}));
}

TEST(BackgroundImagesControllerTest, ATileStillInViewIsNeverMoved) {
  // Four tiles 10 apart cannot span the view (10 either side) and both margins of 20: the end
  // rules would swap a tile from one end to the other every step, in sight.
  Backdrop b(2.0f);
  b.SetUp();
  b.bg->transform().SetPosition({5.0f, 0.0f});
  b.player->transform().SetPosition({5.0f, 0.0f});
  for (int i = 0; i < 4; ++i) {
    b.e.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(b.TileXs(), (std::vector<float>{0, 10, 20, 30}));
  }
}

TEST(BackgroundImagesControllerTest, FollowsThePlayerWithSmoothingFromRestEachFrame) {
  Backdrop b(0.0f, 32);
  b.SetUp();
  b.bg->transform().SetPosition({0.0f, 4.0f});
  b.player->transform().SetPosition({10.0f, 7.0f});
  const float d = 1.0f / 60.0f, k = 2.0f * d / 0.3f;
  const float keep = (1 + k) / (1 + k + 0.48f * k * k + 0.235f * k * k * k);  // about 0.9944
  b.e.RunFrame(d);
  Vec2 at = b.bg->transform().Position();
  EXPECT_NEAR(at.x, 10.0f - 10.0f * keep, 1e-4f);
  EXPECT_NEAR(at.y, 4.0f * keep, 1e-4f);  // toward y = 0, not the player's height
  // No speed is carried over: the second frame closes the same share of what is left.
  b.e.RunFrame(d);
  EXPECT_NEAR(b.bg->transform().Position().x, 10.0f - 10.0f * keep * keep, 1e-4f);
  // A frame of no time leaves it where it is.
  b.e.SetTimeScale(0.0f);
  float before = b.bg->transform().Position().x;
  b.e.RunFrame(d);
  EXPECT_FLOAT_EQ(b.bg->transform().Position().x, before);
}

TEST(BackgroundImagesControllerTest, DoesNothingBeforeSetUp) {
  Backdrop b(0.0f);
  b.player->transform().SetPosition({10.0f, 0.0f});
  b.e.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(b.bg->transform().Position().x, 0.0f);
  EXPECT_EQ(b.layer->transform().ChildCount(), 0);
}

TEST(ParallaxTest, ShiftsAgainstThePlayersStep) {
  struct Case {
    float distanceX, smoothingX, expectedShift;
  } cases[] = {
      {0.5f, 1.0f, -0.5f / 60.0f},  // the walk right of 1 unit moves the layer left
      {-0.8f, 240.0f, 0.8f},        // a rate of a whole frame or more takes the whole shift
      {0.0f, 1.0f, 0.0f},           // switched off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distanceX);
    engine::Engine e;
    e.CreateScene("Level");
    auto& player = e.CreateObject("Player");
    auto& layer = e.CreateObject("Layer");
    layer.transform().SetPosition({3.0f, 2.0f});
    auto& p = layer.AddBehaviourWith<game::Parallax>([&](game::Parallax& px) {
      px.player = player.SelfRef();
      px.distanceX = c.distanceX;
      px.smoothingX = c.smoothingX;
    });
    e.RunFrame(1.0f / 60.0f);  // the first frame measures from the origin, where the player is
    player.transform().SetPosition({1.0f, 5.0f});
    e.RunFrame(1.0f / 60.0f);
    EXPECT_NEAR(layer.transform().Position().x, 3.0f + c.expectedShift, 1e-6f);
    EXPECT_FLOAT_EQ(layer.transform().Position().y, 2.0f);
    // Switched off or not, the player's position is recorded.
    EXPECT_EQ(p.previousCamPos.x, 1.0f);
    EXPECT_EQ(p.previousCamPos.y, 5.0f);
  }
}

}  // namespace
