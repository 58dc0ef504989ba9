/*
 * Builds a row of the game's interactive objects west of the sandbox floor, with a pit and a
 * moving platform between its two halves. Solid makes the plain boxes, and everything else is
 * spawned from the shared templates under one holder object. Objects that depend on each other,
 * such as switch and door or platform and route, are linked by references right after they are
 * spawned.
 */
#include "content/sandbox/ObjectRoom.h"

#include "content/objects/ObjectTemplates.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/CheckpointReturnTrigger.h"
#include "game/objects/PowerUp.h"
#include "game/objects/TriggerObject.h"
#include "game/objects/Triggerable.h"
#include "game/physics/PlatformController.h"
#include "game/physics/PlatformWaypoint.h"

namespace content {

using engine::Vec2;
namespace room = objectroom;

namespace {

// With trigger set, the box detects instead of blocking: it goes on the "Trigger" layer and does
// not get the "Ground" tag.
engine::GameObject& Solid(engine::Scene& scene, const std::string& name, engine::Bounds b, bool trigger = false) {
  auto& g = scene.CreateObject(name);
  g.SetLayer(engine::NameToLayer(trigger ? "Trigger" : "Ground"));
  if (!trigger) g.tag = "Ground";
  g.transform().SetPosition(b.Center());
  g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = b.Size();
    c.isTrigger = trigger;
  });
  return g;
}

}  // namespace

void BuildObjectRoom(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  const ObjectTemplates& objects = ObjectTemplates::Of(e);
  auto& holder = scene.CreateObject("Object Room");
  // The default height of 0.5 is the centre of the cell standing on the floor, whose top is at 0.
  auto put = [&](const engine::Template& t, float x, float y = 0.5f) -> engine::GameObject& {
    return e.Spawn(t, Vec2{x, y}, 0.0f, &holder.transform());
  };

  // The floor west of the sandbox's own, with the pit and the west wall.
  Solid(scene, "Room Floor", {{room::kPitEast + 0.5f, -7}, {-6, 0}});
  // The pit's opening reaches half a unit beyond kPitWest and kPitEast, which are the platform's
  // two end positions.
  Solid(scene, "Room Floor West", {{room::kWestWall, -7}, {room::kPitWest - 0.5f, 0}});
  Solid(scene, "Room Pit Floor", {{room::kPitWest - 0.5f, -7}, {room::kPitEast + 0.5f, -5}});
  // Fills the lowest 1.5 units of the pit above its solid floor, so a falling player enters the
  // trigger before landing at -5.
  Solid(scene, "Room Pit Bottom", {{room::kPitWest - 0.5f, -5}, {room::kPitEast + 0.5f, -3.5f}}, true)
      .AddBehaviour<game::CheckpointReturnTrigger>();
  Solid(scene, "Room West Wall", {{room::kWestWall - 1, -7}, {room::kWestWall, 8}});

  // The switch and the door it opens.
  auto& lever = *put(objects.toggle, room::kSwitch).GetBehaviour<game::TriggerObject>();
  lever.oneShot = true;
  // The door holds the reference to the switch, so the switch has to be spawned first.
  put(objects.door, room::kDoor).GetBehaviour<game::Triggerable>()->trigger = engine::MakeRef(&lever);

  for (int i = 0; i < 3; ++i) put(objects.coin, room::kCoins - static_cast<float>(i), 1.0f);
  put(objects.mana, room::kMana, 1.0f);
  put(objects.heal, room::kHeart, 1.0f);
  put(objects.barrel, room::kBarrel);
  put(objects.chest, room::kChest);

  struct Kind {
    game::PowerUpType type;
    float value;
    uint32_t colour;
  } kinds[] = {{game::PowerUpType::MoveSpeed, 1.5f, 0xffcd75},
               {game::PowerUpType::ExtraJump, 2.0f, 0xa7f070},
               {game::PowerUpType::AirDash, 1.0f, 0x41a6f6}};
  for (int i = 0; i < 3; ++i) {
    // Set 2 units apart going west: kPowerUps, then 2 and 4 units beyond it.
    engine::GameObject& o = put(objects.powerUp, room::kPowerUps - 2.0f * static_cast<float>(i), 1.0f);
    auto& p = *o.GetBehaviour<game::PowerUp>();
    p.type = kinds[i].type;
    p.value = kinds[i].value;
    p.color = engine::Color::Hex(kinds[i].colour);
    // The colour is set on the sprite as well as on the power-up, so the picture matches from the
    // start.
    o.GetBehaviour<engine::SpriteRenderer>()->color = p.color;
  }

  put(objects.jumpPad, room::kJumpPad);
  put(objects.spikes, room::kSpikes);
  put(objects.spikes, room::kSpikes - 1.0f);
  put(objects.hazard, room::kFire);

  // Across the pit: a platform level with the floor shuttling from its east edge to its west one.
  engine::GameObject& platform = put(objects.movingPlatform, room::kPitEast, -0.5f);
  auto& east = holder.engine().CreateObject("Room Route East", &holder.transform());
  east.transform().SetPosition({room::kPitEast, -0.5f});
  auto& west = holder.engine().CreateObject("Room Route West", &holder.transform());
  west.transform().SetPosition({room::kPitWest, -0.5f});
  auto& a = east.AddBehaviour<game::PlatformWaypoint>();
  auto& b = west.AddBehaviour<game::PlatformWaypoint>();
  // The two waypoints name each other as next, which makes the route an endless back and forth.
  a.nextWaipoint = engine::MakeRef(&b);
  b.nextWaipoint = engine::MakeRef(&a);
  // The platform is spawned at the east point, so its first target is the west one.
  platform.GetBehaviour<game::PlatformController>()->currentWaypoint = engine::MakeRef(&b);

  // Beyond the pit: crumbling steps up to a ledge, a crate to carry, two crates stacked.
  put(objects.crumblingPlatform, room::kPitWest - 2.0f, 0.5f);
  put(objects.crumblingPlatform, room::kPitWest - 4.0f, 1.5f);
  // Continues the climb of the two steps: their centres are at 0.5 and 1.5, the ledge's at 2.5,
  // with its top at 3.
  Solid(scene, "Room Ledge", {{room::kWestWall, 2}, {room::kPitWest - 5.5f, 3}});
  put(objects.pickUp, room::kCrate);
  put(objects.pickUp, room::kStack);
  // Same x as the crate before it, with its centre 0.8 higher, to form the stack.
  put(objects.pickUp, room::kStack, 1.3f);
}

}  // namespace content
