/*
 * Lays out a strip of test ground from boxes and polygons, adds HUD, player, arena, object room
 * and camera, and draws the colliders as shapes. BuildSandboxWorld does this for both scenes and
 * returns the player, on which BuildSandbox puts a SandboxTracker and the arena scene a tracker of
 * its own. Its order matters: the HUD comes before the game-over controller and the player, and
 * the camera comes after the player, whom it finds by name. Coins, tracker and drawer then run
 * from engine callbacks.
 */
#include "content/sandbox/Sandbox.h"

#include <cmath>
#include <vector>

#include "content/level/PlayerLook.h"
#include "content/player/PlayerBuilder.h"
#include "content/sandbox/Arena.h"
#include "content/objects/ObjectTemplates.h"
#include "content/sandbox/ObjectRoom.h"
#include "content/player/PlayerHealth.h"
#include "engine/camera/CameraFollow.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugShapes.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/objects/CheckpointReturnTrigger.h"
#include "game/objects/ChekpointArea.h"
#include "game/physics/CharacterController2D.h"
#include "game/physics/PhysicsConfig.h"
#include "game/ObjectNames.h"

namespace content {

using engine::Vec2;

// Runs at each physics step but adds to a set, so a surface touched for many steps is listed once.
// Entries in round brackets are states, not object names, and share that set.
void SandboxTracker::OnPhysicsStep() {
  auto* ch = GetBehaviour<game::CharacterController2D>();
  if (!ch) return;
  // The character's contacts of the step before.
  const auto& c = ch->collisions;
  if (c.vHit && c.vHit.collider) touched.insert(c.vHit.collider->gameObject().name);
  if (c.hHit && c.hHit.collider) touched.insert(c.hHit.collider->gameObject().name);
  if (c.left || c.right) touched.insert("(blocked sideways)");
  if (ch->OnLadder) touched.insert("(on a ladder)");
  if (ch->Dashing) touched.insert("(dashed)");
}

// A coin is known by its tag, a return zone by its behaviour. Each entry counts, so a second fall
// into the zone makes softRespawns 2.
void SandboxTracker::OnTriggerEnter(engine::Collider2D& other) {
  engine::GameObject& o = other.gameObject();
  if (o.tag == "Coin") ++coins;
  if (o.GetBehaviour<game::CheckpointReturnTrigger>()) ++softRespawns;
  touched.insert(o.name);
}

// The tag test leaves the coin in place when an enemy or another body enters it.
void SandboxCoin::OnTriggerEnter(engine::Collider2D& other) {
  if (other.gameObject().tag == game::names::kPlayerTag) engine().Remove(gameObject());
}

// Writes static fields, so the state outlasts a scene until something assigns it again. The power
// list is replaced, not merged.
void PrepareSandboxProgress() {
  // The controls' transparencies the options would choose.
  game::DefaultSettings::GameButtonAlpha = 0.8f;
  game::DefaultSettings::GameJoystickAlpha = 0.8f;
  game::GameLevel level;
  level.GameTypeId = game::EnumGameType::Standart;
  level.Level = 1;
  // PrepareArenaProgress tests that this is set before it changes the level number.
  game::GameManager::GameLevel = level;
  game::GameManager::CharacterPowerLevels = engine::db::RecordSequence<game::CharacterPowerLevel>::Of({
      {1, game::EnumPowerType::Energy, 1, 0},
      {2, game::EnumPowerType::Heal, 1, 1},
      {3, game::EnumPowerType::Shield, 1, 1},
      {4, game::EnumPowerType::Gold, 1, 1},
      {5, game::EnumPowerType::DamagePower, 1, 1},
      {6, game::EnumPowerType::Critic, 1, 1},
  });
}

namespace {

// The bounds are in world units: the ground {{-6, -7}, {66, 0}} becomes a box of 72 by 7 centred
// at (30, -3.5). A trigger does not get the "Ground" tag, whatever its layer.
engine::GameObject& Box(engine::Scene& scene, const std::string& name, engine::Bounds b, const char* layer,
                        bool trigger = false) {
  auto& g = scene.CreateObject(name);
  g.SetLayer(engine::NameToLayer(layer));
  if (!trigger) g.tag = "Ground";
  g.transform().SetPosition(b.Center());
  g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = b.Size();
    c.isTrigger = trigger;
  });
  return g;
}

// No position is set here, so the points are given as world coordinates, while Box moves its
// object to the centre. The lambda moves pts out, so it can run only once, and before Poly
// returns.
engine::GameObject& Poly(engine::Scene& scene, const std::string& name, std::vector<Vec2> pts) {
  auto& g = scene.CreateObject(name);
  g.SetLayer(engine::NameToLayer("Ground"));
  g.tag = "Ground";
  g.AddBehaviourWith<engine::PolygonCollider2D>([&](engine::PolygonCollider2D& c) { c.points = std::move(pts); });
  return g;
}

// The height a slope gains over a width: 6 units at 30 degrees give about 3.46, 1 unit at 70
// degrees about 2.75, and 0.2 units at 85 degrees about 2.29. The angle must stay below 90, where
// the tangent has no value.
float Rise(float width, float degrees) { return width * std::tan(degrees * engine::kDeg2Rad); }

// Callers pass a centre 0.5 above a surface, such as y 3.5 over the ledge's top at 3. With the
// radius of 0.3 the coin's lower edge is then 0.2 clear of it.
void Coin(engine::Scene& scene, Vec2 at) {
  auto& g = scene.CreateObject("Coin");
  g.tag = "Coin";
  g.SetLayer(engine::NameToLayer("Coin"));
  g.transform().SetPosition(at);
  g.AddBehaviourWith<engine::CircleCollider2D>([](engine::CircleCollider2D& c) {
    c.radius = 0.3f;
    c.isTrigger = true;
  });
  g.AddBehaviour<SandboxCoin>();
}

}  // namespace

void BuildSandbox(engine::Scene& scene) { BuildSandboxWorld(scene, kSandboxStart).AddBehaviour<SandboxTracker>(); }

engine::GameObject& BuildSandboxWorld(engine::Scene& scene, Vec2 start) {
  // The level's physics settings: the player moves here as in a level, and the object room's
  // switch and crates can be used.
  ConfigureLevelPhysics(scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>());
  // Every skill unlocked, so that all attack slots (and the dash) are shown.
  scene.CreateObject("Default Settings").AddBehaviourWith<game::DefaultSettings>([](game::DefaultSettings& s) {
    // The skills are written out one by one, so a new one has to be added here to be unlocked in
    // the sandbox.
    for (game::EnmSkil skil : {game::EnmSkil::Critic, game::EnmSkil::Shield, game::EnmSkil::Dash, game::EnmSkil::Stun,
                               game::EnmSkil::Zone, game::EnmSkil::Wind})
      s._levelUnlockSkilMaps.push_back({0, {}, skil});
  });

  // The ground, with a pit from x 66 to 70.
  Box(scene, "Ground", {{-6, -7}, {66, 0}}, "Ground");
  // Ends at x 90, where the arena's floor begins at the same height, so the ground goes on without
  // a step.
  Box(scene, "Ground East", {{70, -7}, {90, 0}}, "Ground");

  // A 30 degree hill: up, a plateau, down.
  float h30 = Rise(6, 30);
  // One height serves both slopes and the plateau because each slope is 6 wide, from 5 to 11 and
  // from 15 to 21. Changing one width alone would alter its angle.
  Poly(scene, "Slope 30 Up", {{5, 0}, {11, 0}, {11, h30}});
  Box(scene, "Hill Top", {{11, 0}, {15, h30}}, "Ground");
  Poly(scene, "Slope 30 Down", {{15, 0}, {21, 0}, {15, h30}});
  Coin(scene, {13, h30 + 0.5f});

  // A 45 degree ramp with a flat top and a sheer drop.
  Poly(scene, "Slope 45", {{25, 0}, {28, 0}, {28, 3}});
  Box(scene, "Ledge", {{28, 0}, {32, 3}}, "Ground");
  Coin(scene, {30, 3.5f});

  // Too steep to walk: 70 degrees.
  Poly(scene, "Slope 70", {{36, 0}, {37, 0}, {37, Rise(1, 70)}});
  Box(scene, "Slope 70 Back", {{37, 0}, {38, Rise(1, 70)}}, "Ground");

  // A wall at 85 degrees.
  Poly(scene, "Wall 85", {{42, 0}, {42.2f, 0}, {42.2f, Rise(0.2f, 85)}});
  Box(scene, "Wall 85 Back", {{42.2f, 0}, {42.6f, Rise(0.2f, 85)}}, "Ground");

  // A block on the wall layer only: blocks sideways, is no ground.
  Box(scene, "Wall Layer Block", {{48, 0}, {49, 1.6f}}, "Wall");

  // A one-way platform to jump up through, land on and drop through again.
  Box(scene, "One-Way Platform", {{53, 1.6f}, {59, 1.8f}}, "OWPlatform");
  Coin(scene, {56, 2.3f});

  // A checkpoint area before the pit, and the pit's soft-respawn zone.
  auto& point = scene.CreateObject("Checkpoint");
  point.transform().SetPosition(kSandboxCheckpoint);
  auto& area = Box(scene, "Checkpoint Area", {{61.5f, 0}, {62.5f, 3}}, "Trigger", true);
  area.AddBehaviourWith<game::ChekpointArea>([&](game::ChekpointArea& a) { a.checkpoint = point.SelfRef(); });
  Box(scene, "Pit Floor", {{66, -7}, {70, -5}}, "Ground");
  // Covers the pit's whole width and rests on the pit floor's top at -5, so a falling player meets
  // the zone's upper edge at -3.5 before the floor.
  auto& zone = Box(scene, "Soft-Respawn Zone", {{66, -5}, {70, -3.5f}}, "Trigger", true);
  zone.AddBehaviour<game::CheckpointReturnTrigger>();

  // A ladder up to a loft of one-way platform.
  Box(scene, "Ladder", {{75.6f, 0}, {76.4f, 4.6f}}, "Ladder", true);
  // The ladder ends at 4.6, which is 0.2 above this platform's top at 4.4, so it can be climbed
  // past the surface.
  Box(scene, "Loft", {{74, 4.2f}, {84, 4.4f}}, "OWPlatform");
  Coin(scene, {80, 4.9f});

  // The player's health takes its game-over controller from the HUD or by name from the scene, so
  // the controller has to exist before AddPlayer. The hurt flash tints the sprite of the "Visual"
  // child, so the look goes before it.
  PlayerHud hud = AddPlayerHud(scene);
  AddGameOverController(scene, hud);
  AddCameraFader(scene);
  auto& player = AddPlayer(scene, start, hud);
  AddPlayerLook(player);
  LinkHurtFlash(player);

  // East of the ground, the arena with its enemies.
  BuildArena(scene);
  // West of the start, behind its door, the room of level objects.
  BuildObjectRoom(scene);

  scene.CreateObject("Collider Drawer").AddBehaviour<ColliderDrawer>();
  AddSandboxCamera(scene);
  return player;
}

void AddSandboxCamera(engine::Scene& scene) {
  auto& cam = scene.CreateObject(game::names::kMainCamera);
  cam.AddBehaviourWith<engine::Camera>([](engine::Camera& c) { c.backgroundColor = engine::Color::Hex(0x1a1c2c); });
  // The search runs once, while the camera is being built. With no such object the target stays
  // unset; with several, the last one wins.
  cam.AddBehaviourWith<engine::CameraFollow>([&](engine::CameraFollow& f) {
    for (auto& o : scene.Objects())
      if (o->name == game::names::kPlayer) f.target = o->SelfRef();
    f.offset = {0, 1.5f};
    f.deadZoneWidth = 0.3f;
    f.deadZoneHeight = 0.4f;
  });
}

// Looks the colliders up afresh at each late step, so spawned and removed objects need no
// registration.
void ColliderDrawer::OnLateStep() {
  auto& shapes = engine().Module<engine::DebugShapes>();
  // Layers are told apart by name, and one not listed, such as "Trigger", gets the last colour.
  auto colour = [](int layer) {
    std::string_view n = engine::LayerToName(layer);
    if (n == "Ground") return engine::Color::Hex(0x94b0c2);
    if (n == "Wall") return engine::Color::Hex(0xef7d57);
    if (n == "OWPlatform") return engine::Color::Hex(0x73eff7);
    if (n == "Ladder") return engine::Color::Hex(0xffcd75);
    if (n == "Character") return engine::Color::Hex(0x41a6f6);
    return engine::Color::Hex(0xa7f070);
  };
  for (engine::Collider2D* c : engine().FindAllOfType<engine::Collider2D>()) {
    engine::Color col = colour(c->Layer());
    // Comes before the alpha is set, so a sandbox coin, being a trigger, is drawn in the ladder's
    // colour at alpha 0.6.
    if (c->gameObject().tag == "Coin") col = engine::Color::Hex(0xffcd75);
    if (c->isTrigger) col.a = 0.6f;
    bool body = c->gameObject().tag == game::names::kPlayerTag;
    // The player's body is filled while it has no picture of its own.
    bool filled = body && !c->gameObject().transform().Find("Visual");
    if (c->IsCircle()) {
      Vec2 centre;
      float r;
      c->WorldCircle(centre, r);
      shapes.Circle(centre, r, col);
    } else {
      shapes.Polygon(c->WorldPoints(), col, filled);
    }
    const std::string& name = c->gameObject().name;
    // The name goes at the left edge, 0.6 above the top: "Hill Top", from x 11 and about 3.46
    // high, is labelled near (11, 4.06).
    if (labels && !body && name != "Ground" && name != "Ground East" && name != "Arena Floor" && name != "Coin" &&
        c->gameObject().tag != "Enemy") {
      engine::Bounds b = c->bounds();
      shapes.Text({b.min.x, b.max.y + 0.6f}, name, col, 8);
    }
  }
}

std::string_view SandboxDemoScript() {
  return R"(# The sandbox walk-through, timed for the player's tuning.
# Right over the 30 degree hill and up the 45 degree ramp; jump off the ledge and air-jump at
# the top, over the 70 degree slope and the 85 degree wall; jump the wall-layer block and
# jump again onto the one-way platform.
0.20 press <Keyboard>/rightArrow
4.56 press <Keyboard>/space
4.81 release <Keyboard>/space
4.88 press <Keyboard>/space
5.13 release <Keyboard>/space
6.42 press <Keyboard>/space
6.67 release <Keyboard>/space
7.18 press <Keyboard>/space
7.43 release <Keyboard>/space
# Stop on the platform and drop through it (down + jump).
7.76 release <Keyboard>/rightArrow
8.16 press <Keyboard>/downArrow
8.36 press <Keyboard>/space
8.56 release <Keyboard>/space
8.66 release <Keyboard>/downArrow
# On, a dash through the checkpoint area, and into the pit: the soft-respawn zone at its
# bottom brings the player back to the checkpoint.
8.96 press <Keyboard>/rightArrow
9.21 press <Keyboard>/5
9.41 release <Keyboard>/5
10.31 release <Keyboard>/rightArrow
# Over the pit with a jump, to the ladder, up onto the loft and to its coin.
12.13 press <Keyboard>/rightArrow
12.53 press <Keyboard>/space
12.78 release <Keyboard>/space
13.89 release <Keyboard>/rightArrow
14.07 press <Keyboard>/upArrow
15.77 release <Keyboard>/upArrow
15.97 press <Keyboard>/rightArrow
16.77 release <Keyboard>/rightArrow
)";
}

}  // namespace content
