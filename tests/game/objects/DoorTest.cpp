// Doors in a map: the level generator spawns the door and its switch from the game's colour
// table, the door finds the switch that drives it and shuts the way until the switch is on.
#include <gtest/gtest.h>

#include "ObjectWorld.h"
#include "content/level/ColorTable.h"
#include "content/level/LevelTemplates.h"
#include "game/level/LevelGenerator.h"
#include "game/objects/TriggerObject.h"
#include "game/objects/Triggerable.h"

namespace {

using engine::Vec2;

struct DoorTest : objecttest::ObjectScene {
  game::LevelGenerator* gen = nullptr;
  content::LevelTemplates cells;

  // The map's row 1 stands on the floor (its top at y = 0.5); `row` draws it, 's' a switch and
  // 'D' a door.
  void Level(const std::string& row) {
    Solid("Floor", {{-40, -2}, {40, 0.5f}}).tag = "Ground";
    Build({0, 0.5f});
    gen = &scene.CreateObject("Level Generator").AddBehaviour<game::LevelGenerator>();
    cells = content::MakeLevelTemplates(engine);
    gen->colorMappings = content::LoadColorTableFile(engine, cells);
    ASSERT_FALSE(gen->colorMappings.empty());
    gen->map = engine::Texture::Create(engine::Image(static_cast<int>(row.size()), 3, 0));
    for (size_t x = 0; x < row.size(); ++x) {
      std::string_view name = row[x] == 's' ? content::templates::kSwitch : content::templates::kDoor;
      if (row[x] == '.') continue;
      for (const game::ColorToPrefab& r : gen->colorMappings)
        if (r.prefab && r.prefab->name == name) gen->map->SetPixel(static_cast<int>(x), 1, r.color);
    }
    ASSERT_TRUE(gen->Build(11));
    Frame();
  }
  std::vector<game::Triggerable*> Doors() { return engine.FindAllOfType<game::Triggerable>(); }
  float WalkRight(float seconds) {
    Press("<Keyboard>/rightArrow");
    FramesFor(seconds);
    Release("<Keyboard>/rightArrow");
    Frame();
    return player->transform().Position().x;
  }
  void SetDown(float x) {
    player->transform().SetPosition({x, 0.5f + content::kPlayerSize.y * 0.5f});
    Frame();
  }
};

TEST_F(DoorTest, ADoorShutsTheWayUntilTheSwitchToItsLeftIsOn) {
  Level("...s.....D......");
  ASSERT_EQ(Doors().size(), 1u);
  game::Triggerable& door = *Doors()[0];
  ASSERT_TRUE(door.trigger) << "linked to its switch";
  EXPECT_EQ(door.trigger->transform().Position(), (Vec2{3, 1}));
  EXPECT_TRUE(door.trigger->oneShot);

  SetDown(5.5f);  // past the switch without touching it
  EXPECT_LT(WalkRight(1.5f), 9.0f - 0.45f - content::kPlayerSize.x * 0.5f + 0.05f) << "stopped by the shut door";
  EXPECT_EQ(ErrorsMentioning("Door"), 0);

  SetDown(3.0f);  // onto the switch
  EXPECT_TRUE(door.trigger->Active());
  Frame();
  EXPECT_TRUE(door.GetBehaviour<engine::Animator>()->GetBool(game::Triggerable::ANIMATION_ACTIVE));
  SetDown(1.0f);
  EXPECT_GT(WalkRight(2.0f), 11.0f) << "through the open door";
  Press("<Keyboard>/leftArrow");
  FramesFor(2.0f);  // back over the switch
  Release("<Keyboard>/leftArrow");
  EXPECT_TRUE(door.trigger->Active()) << "a door's switch stays on";
}

TEST_F(DoorTest, ADoorWithNoSwitchInReachIsReportedAndStaysShut) {
  // A switch too far away, and one on the door's right: neither drives it.
  Level("s.........D.s...");
  ASSERT_EQ(Doors().size(), 1u);
  EXPECT_FALSE(Doors()[0]->trigger);
  EXPECT_EQ(ErrorsMentioning("Door \"Door\" at (10, 1) has no switch within 8 cells to its left in its row; it stays shut"), 1);
  SetDown(12.0f);
  SetDown(6.0f);
  EXPECT_LT(WalkRight(1.5f), 9.5f);
  FramesFor(1.0f);
  EXPECT_EQ(ErrorsMentioning("Door"), 1) << "reported once";
}

}  // namespace
