/*
 * Builds the templates for what stands on a level map: pickups, breakables, hazards, platforms,
 * crates, switches and doors. The ObjectTemplates constructor assembles them once from small
 * helpers, and AddTo files the placeable ones under their template names. Those names matter again
 * after placement, when platforms and doors read the map's pixels around their own cell to find a
 * route marker or a switch. Reading the map happens in OnCreate; linking to other live objects, or
 * changing what another behaviour sets on its first frame, waits for OnFirstFrame. Physics values
 * and the player's interaction set-up sit here too, since both depend on the layers chosen for
 * these templates.
 */
#include "content/objects/ObjectTemplates.h"

#include <cmath>
#include <filesystem>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/combat/CombatTemplates.h"
#include "content/level/ColorTable.h"
#include "engine/anim/SpriteStates.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/LevelGenerator.h"
#include "game/objects/BarrelFeatureController.h"
#include "game/objects/ChestlFeatureController.h"
#include "game/objects/CoinGameObject.h"
#include "game/objects/HazardController.h"
#include "game/objects/HealFeatureController.h"
#include "game/objects/InteractSystem.h"
#include "game/objects/InteractableTrigger.h"
#include "game/objects/JumpPad.h"
#include "game/objects/ManaGameObject.h"
#include "game/objects/PickUpObject.h"
#include "content/objects/MapPowerUps.h"
#include "game/objects/PowerUp.h"
#include "game/objects/SpikeController.h"
#include "game/objects/TriggerObject.h"
#include "game/objects/Triggerable.h"
#include "game/physics/PlatformController.h"
#include "game/physics/StandOnObjectController2D.h"

namespace content {

using engine::Template;
using engine::Vec2;
namespace t = templates;

namespace {

// Sorting orders are relative to each other: the route waypoint takes this one minus 2 and the
// interact icon takes the effects' plus 1, so moving one value shifts those with it.
constexpr int kObjectOrder = 4;
constexpr int kPickupOrder = 5;
constexpr int kEffectOrder = 20;

// A cell template: its layer, tag and picture.
Template Object(engine::Engine& e, const std::string& name, const char* layer, const char* tag,
                const std::shared_ptr<engine::Sprite>& sprite, int order = kObjectOrder) {
  Template o = e.CreateTemplate(name);
  o->SetLayer(engine::NameToLayer(layer));
  o->tag = tag;
  o->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = sprite;
    r.sortingOrder = order;
  });
  return o;
}

engine::BoxCollider2D& Box(Template& o, Vec2 size, Vec2 offset, bool trigger) {
  return o->AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = size;
    c.offset = offset;
    c.isTrigger = trigger;
  });
}

// Always a trigger: pickups are touched, not bumped into.
void Circle(Template& o, float radius) {
  o->AddBehaviourWith<engine::CircleCollider2D>([&](engine::CircleCollider2D& c) {
    c.radius = radius;
    c.isTrigger = true;
  });
}

void Kinematic(Template& o) {
  o->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.bodyType = engine::BodyType::Kinematic; });
}

// Frames shown on a loop.
void Loop(engine::Engine& e, Template& o, const std::string& strip, float fps) {
  // A single looping state needs neither parameters nor a chooser.
  auto& anim = o->AddBehaviour<engine::Animator>();
  anim.SetController(std::make_unique<engine::SpriteStateMachine>(engine::SpriteState{"loop", SpriteLibrary::Of(e).Strip(strip), fps, true}));
}

// One frame per state of a strip; the chooser picks the state by its place in `names`, from
// the parameters named in `parameters` (by their places there).
void States(engine::Engine& e, Template& o, const std::string& strip, const std::vector<std::string>& names,
            std::vector<std::string> parameters, engine::SpriteStateMachine::Chooser chooser) {
  const auto& frames = SpriteLibrary::Of(e).Strip(strip);
  std::vector<engine::SpriteState> states;
  // Every name gets a state even when the strip has too few frames; that state just has no
  // picture. Skipping it would shift the later states and break the choosers, which return plain
  // indices.
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<std::shared_ptr<engine::Sprite>> one;
    if (i < frames.size()) one.push_back(frames[i]);
    states.push_back({names[i], one, 1.0f, false});
  }
  o->AddBehaviour<engine::Animator>().SetController(
      std::make_unique<engine::SpriteStateMachine>(std::move(states), std::move(parameters), std::move(chooser)));
}

// The sound "sounds/<name>.wav" (a missing one is reported by the loader).
engine::AudioClipPtr SoundIfMade(engine::Engine& e, const std::string& name) { return GameSound(e, name); }

// With `onAppear` false the source only holds its clip ready, for objects that sound when used and
// not when the level appears.
void Sound(engine::Engine& e, Template& o, const std::string& name, bool onAppear) {
  engine::AudioClipPtr clip = SoundIfMade(e, name);
  o->AddBehaviourWith<engine::AudioSource>([&](engine::AudioSource& s) {
    s.clip = clip;
    s.playOnAwake = onAppear;
  });
}

// An effect: a strip played through once, with its sound, gone after `lifetime`.
Template Effect(engine::Engine& e, const std::string& name, const std::string& strip, size_t firstFrame,
                engine::Color tint, const std::string& sound, float lifetime) {
  // `firstFrame` is clamped in two ways. The still picture needs a real frame, so it stops at the
  // last one; the played range may start at the end, which gives an empty animation and not an
  // iterator past the strip. With a one-frame strip and firstFrame 1, the picture is frame 0 and
  // nothing is played.
  const auto& frames = SpriteLibrary::Of(e).Strip(strip);
  Template o = Object(e, name, "Effect", "Untagged", frames.empty() ? nullptr : frames[std::min(firstFrame, frames.size() - 1)],
                      kEffectOrder);
  o->GetBehaviour<engine::SpriteRenderer>()->color = tint;
  std::vector<std::shared_ptr<engine::Sprite>> shown(frames.begin() + static_cast<long>(std::min(firstFrame, frames.size())),
                                                     frames.end());
  // At 10 frames a second a lifetime of 0.4 leaves time for four frames, 0.6 for six and 0.8 for
  // eight; a longer strip needs a longer lifetime to be seen whole.
  o->AddBehaviour<engine::Animator>().SetController(std::make_unique<engine::SpriteStateMachine>(engine::SpriteState{"play", shown, 10.0f, false}));
  Sound(e, o, sound, true);
  o->AddBehaviourWith<TimedEffect>([&](TimedEffect& l) { l.lifetime = lifetime; });
  return o;
}

// A platform: a plank over the top of its cell that carries what lands on it, on a kinematic
// body, with the rider area just above the plank.
Template Platform(engine::Engine& e, const std::string& name, const std::string& strip) {
  Template o = Object(e, name, "OWPlatform", "Untagged", SpriteLibrary::Of(e).One(strip), kObjectOrder);
  Kinematic(o);
  // Spans 0.25 to 0.5 above the cell's centre, so the plank's top is flush with the top of its
  // cell and lines up with neighbouring ground.
  Box(o, {1.0f, 0.25f}, {0.0f, 0.375f}, false);
  // The area is a child because it needs a layer of its own: the plank stays on OWPlatform while
  // this is a trigger.
  engine::GameObject& area = e.CreateTemplateChild(*o, "Rider Area");
  area.SetLayer(engine::NameToLayer("Trigger"));
  area.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) {
    // Reaches from 0.47 to 0.77, overlapping the plank's top at 0.5 a little so that something
    // resting exactly on it still counts. It ends 0.02 short of the plank on each side, which
    // leaves out a body that merely touches the plank's end.
    c.size = {0.96f, 0.3f};
    c.offset = {0.0f, 0.62f};
    c.isTrigger = true;
  });
  area.AddBehaviour<game::PlatformRiderArea>();
  return o;
}

}  // namespace

// The order of construction matters: templates are stored in one another as they are built. The
// effects come before the objects that spawn them, and coin, mana and heal before the barrel and
// chest that list them as contents. A template moved above one it uses would store an empty
// handle.
ObjectTemplates::ObjectTemplates(engine::Engine& e) {
  SpriteLibrary& sprites = SpriteLibrary::Of(e);

  coinEffect = Effect(e, "Coin Sparkle", "sparkle", 0, engine::Color::Hex(0xffcd75), "coin", 0.4f);
  manaEffect = Effect(e, "Mana Sparkle", "sparkle", 0, engine::Color::Hex(0x41a6f6), "mana", 0.4f);
  healEffect = Effect(e, "Heal Sparkle", "sparkle", 0, engine::Color::Hex(0xff5277), "heal", 0.4f);
  barrelEffect = Effect(e, "Barrel Staves", "barrel", 1, engine::Color::White(), "barrel_break", 0.6f);
  chestEffect = Effect(e, "Chest Opened", "chest", 1, engine::Color::White(), "chest_open", 0.8f);

  // Coins spin and vanish in a sparkle; the player controller counts them by their tag.
  coin = Object(e, std::string(t::kCoin), "Coin", "Coin", sprites.One("coin"), kPickupOrder);
  Circle(coin, 0.35f);
  Loop(e, coin, "coin", 8.0f);
  coin->AddBehaviourWith<game::CoinGameObject>([&](game::CoinGameObject& c) { c.DestroyEffect = coinEffect; });

  // Shares the coins' layer but not their tag: the player controller counts coins by tag, so a
  // tagged mana drop would be counted as money. The heart and the power-up follow the same rule.
  mana = Object(e, std::string(t::kMana), "Coin", "Untagged", sprites.One("mana"), kPickupOrder);
  Circle(mana, 0.35f);
  Loop(e, mana, "mana", 3.0f);
  mana->AddBehaviourWith<game::ManaGameObject>([&](game::ManaGameObject& m) {
    m.addEnergyQuantity = 30.0f;
    m.DestroyEffect = manaEffect;
  });

  heal = Object(e, std::string(t::kHealth), "Coin", "Untagged", sprites.One("heart"), kPickupOrder);
  Circle(heal, 0.35f);
  Loop(e, heal, "heart", 3.0f);
  heal->AddBehaviourWith<game::HealFeatureController>([&](game::HealFeatureController& h) {
    h.HealAmount = 50.0f;
    h.DestroyEffect = healEffect;
  });

  // Barrels and chests stand on the enemies' layer, where the player's strikes reach them.
  barrel = Object(e, std::string(t::kBarrel), "Enemy", "Untagged", sprites.One("barrel"));
  // From -0.5 to 0.4, so the box rests on the cell's floor; as a trigger it can be struck without
  // blocking the way. The chest's box below also starts at the floor and ends lower, at 0.2.
  Box(barrel, {0.7f, 0.9f}, {0.0f, -0.05f}, true);
  barrel->AddBehaviourWith<game::BarrelFeatureController>([&](game::BarrelFeatureController& b) {
    b.DestroyEffect = barrelEffect;
    // Copies of the handles built above; adding a kind of drop means building its template before
    // this point.
    b.Features = {coin, mana};
  });
  chest = Object(e, std::string(t::kChest), "Enemy", "Untagged", sprites.One("chest"));
  Box(chest, {0.8f, 0.7f}, {0.0f, -0.15f}, true);
  chest->AddBehaviourWith<game::ChestlFeatureController>([&](game::ChestlFeatureController& c) {
    c.DestroyEffect = chestEffect;
    c.Features = {coin, heal, mana};
  });

  // Fire over a pit: hurts the player once per entry, more on later levels.
  hazard = Object(e, std::string(t::kHazard), "Hazard", "Untagged", sprites.One("hazard"));
  Box(hazard, {1.0f, 0.7f}, {0.0f, -0.1f}, true);
  Loop(e, hazard, "hazard", 6.0f);
  hazard->AddBehaviourWith<game::HazardController>([](game::HazardController& h) {
    h.damage = 0.3f;
    h.playerOnly = true;
    h.softRespawn = true;
  });

  // A spike row on the cell's floor: lowered (harmless) at first, then up and down in turn.
  spikes = Object(e, std::string(t::kSpikes), "Hazard", "Untagged", sprites.One("spikes"));
  // The box covers the lower half of the cell, -0.5 to 0. It starts disabled to agree with the
  // chooser below, whose first state is "down".
  Box(spikes, {0.9f, 0.5f}, {0.0f, -0.25f}, true).SetEnabled(false);
  // Mind the two orders: states are down, up, but parameters are up, down, so trigger 0 leads to
  // state 1 and trigger 1 to state 0. A negative `current` means no state has been chosen yet. If
  // both triggers are pending, "up" wins and "down" stays pending for the next call, because its
  // ConsumeTrigger is not reached.
  States(e, spikes, "spikes", {"down", "up"}, {"up", "down"}, [](engine::SpriteStateMachine::Parameters& a, int current) {
    enum { kDown, kUp };
    if (a.ConsumeTrigger(0)) return int{kUp};
    if (a.ConsumeTrigger(1)) return int{kDown};
    return current < 0 ? int{kDown} : current;
  });
  spikes->AddBehaviourWith<game::HazardController>([](game::HazardController& h) {
    h.damage = 0.2f;
    h.playerOnly = true;
    h.softRespawn = true;
  });
  // The rhythm tells the row's own picture when to rise and fall.
  spikes->AddBehaviourWith<game::SpikeController>([&](game::SpikeController& s) {
    // The animator has to exist already, so this must stay after the call to States.
    s.spikeAnimation = {engine::MakeRef(spikes->GetBehaviour<engine::Animator>())};
  });

  jumpPad = Object(e, std::string(t::kJumpPad), "Trigger", "Untagged", sprites.One("jumppad"));
  Box(jumpPad, {0.9f, 0.45f}, {0.0f, -0.25f}, true);
  {
    // Sprung for a moment on each launch, then back at rest (the strip's last frame).
    const auto& pad = sprites.Strip("jumppad");
    std::vector<std::shared_ptr<engine::Sprite>> sprung;
    // Two frames of the sprung picture at 8 a second hold it for a quarter of a second, then the
    // resting picture stays.
    if (pad.size() >= 2) sprung = {pad[1], pad[1], pad[0]};
    std::vector<std::shared_ptr<engine::Sprite>> rest;
    if (!pad.empty()) rest = {pad[0]};
    // No transition leads back to "rest": after a launch the machine remains in "sprung", whose
    // last frame is the same picture as "rest". Changing the end of that strip would therefore
    // change how a used pad looks at rest.
    jumpPad->AddBehaviour<engine::Animator>().SetController(std::make_unique<engine::SpriteStateMachine>(
        std::vector<engine::SpriteState>{{"rest", rest, 1.0f, false}, {"sprung", sprung, 8.0f, false}},
        std::vector<std::string>{"jump"}, [](engine::SpriteStateMachine::Parameters& a, int current) {
          enum { kRest, kSprung };
          if (a.ConsumeTrigger(0)) return int{kSprung};
          return current < 0 ? int{kRest} : current;
        }));
  }
  jumpPad->AddBehaviourWith<game::JumpPad>([](game::JumpPad& p) { p.force = {0.0f, 40.0f}; });
  // Silent on appearing, otherwise pads would sound as the level is built.
  Sound(e, jumpPad, "jump_pad", false);

  movingPlatform = Platform(e, std::string(t::kMovingPlatform), "platform_moving");
  // Reads the map around the platform's cell and hands the controller its first waypoint; without
  // a marker in reach the controller's waypoint is left alone.
  movingPlatform->AddBehaviour<MapPlatformRoute>();
  movingPlatform->AddBehaviourWith<game::PlatformController>([](game::PlatformController& p) {
    p.maxSpeed = 2.0f;
    p.accelerationDistance = 0.5f;
    p.decelerationDistance = 0.5f;
    p.waitTime = 0.8f;
  });
  // Its name is what IsRouteMarker looks for in the map. Half transparent and with a lower order
  // than the platforms, it reads as a hint of the route and not as an object.
  waypoint = Object(e, std::string(t::kPlatformWaypoint), "Default", "Untagged", sprites.One("waypoint"), kObjectOrder - 2);
  waypoint->GetBehaviour<engine::SpriteRenderer>()->color = engine::Color{1, 1, 1, 0.5f};

  crumblingPlatform = Platform(e, std::string(t::kCrumblingPlatform), "platform_crumble");
  // The parameters' order is what the chooser relies on: crumbling shows the cracks, crumble the
  // fall, restore the whole plank. The first two names differ by a few letters only, so check them
  // when editing. The tests run in that order too, so when crumbling and crumble are both pending
  // the cracks are chosen first and the fall on the next call.
  States(e, crumblingPlatform, "platform_crumble", {"whole", "cracked", "fallen"},
         {game::PlatformController::ANIMATION_CRUMBLING, game::PlatformController::ANIMATION_CRUMBLE,
          game::PlatformController::ANIMATION_RESTORE},
         [](engine::SpriteStateMachine::Parameters& a, int current) {
           enum { kWhole, kCracked, kFallen };
           if (a.ConsumeTrigger(0)) return int{kCracked};
           if (a.ConsumeTrigger(1)) return int{kFallen};
           if (a.ConsumeTrigger(2)) return int{kWhole};
           return current < 0 ? int{kWhole} : current;
         });
  crumblingPlatform->AddBehaviourWith<game::PlatformController>([](game::PlatformController& p) {
    p.crumbleTime = 0.8f;
    p.restoreTime = 3.0f;
    p.onlyPlayerCrumble = true;
  });

  powerUp = Object(e, std::string(t::kPowerUp), "Coin", "Untagged", sprites.One("powerup"), kPickupOrder);
  Circle(powerUp, 0.4f);
  Loop(e, powerUp, "powerup", 4.0f);
  Sound(e, powerUp, "mana", false);
  {
    // A child made inactive, so the sparkle stays unseen until something activates it through the
    // reference handed to PowerUp below.
    engine::GameObject& sparkle = e.CreateTemplateChild(*powerUp, "Power-Up Sparkle");
    sparkle.AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
      r.sprite = sprites.One("sparkle");
      r.sortingOrder = kEffectOrder;
    });
    sparkle.AddBehaviour<engine::Animator>().SetController(std::make_unique<engine::SpriteStateMachine>(engine::SpriteState{"loop", sprites.Strip("sparkle"), 6.0f, true}));
    sparkle.SetActive(false);
    powerUp->AddBehaviourWith<game::PowerUp>([&](game::PowerUp& p) {
      p.powerUpParticles = sparkle.SelfRef();
      p.powerUpOffset = {0.0f, 0.2f};
      p.destroyDelay = 1.5f;
    });
  }
  // Type, value and colour are not set on the template, since they depend on the column where each
  // copy is placed.
  powerUp->AddBehaviour<MapPowerUpKind>();

  // A crate on the cell's floor: carries what stands on it, can be picked up and thrown.
  pickUp = Object(e, std::string(t::kPickUp), "Box", "Untagged", sprites.One("crate"));
  // Its underside is at -0.5, on the cell's floor, and its top at 0.26. Being 0.76 wide it leaves
  // 0.12 free on either side within its cell. Unlike the pickups it is solid.
  Box(pickUp, {0.76f, 0.76f}, {0.0f, -0.12f}, false);
  Kinematic(pickUp);
  pickUp->AddBehaviour<game::StandOnObjectController2D>();
  pickUp->AddBehaviour<game::PickUpObject>();
  pickUp->AddBehaviour<StackingCrate>();

  // A switch: walking into it or using it flips it.
  toggle = Object(e, std::string(t::kSwitch), "Interactable", "Untagged", sprites.One("switch"));
  Box(toggle, {0.8f, 0.8f}, {0.0f, -0.1f}, true);
  // Driven by a bool and not by triggers, so the picture is worked out from the switch's present
  // value each time and the current state can be ignored.
  States(e, toggle, "switch", {"off", "on"}, {game::TriggerObject::ANIMATION_ACTIVE},
         [](engine::SpriteStateMachine::Parameters& a, int) {
           enum { kOff, kOn };
           return a.Bool(0) ? int{kOn} : int{kOff};
         });
  toggle->AddBehaviour<game::TriggerObject>();
  toggle->AddBehaviour<game::InteractableTrigger>();

  // A door: an iron gate standing on its cell's floor, as tall as a double jump, raised while
  // its switch is on.
  constexpr float kDoorTall = static_cast<float>(t::kDoorHeight);
  // Its picture is a strip of frames one cell wide and kDoorHeight cells tall.
  std::vector<std::shared_ptr<engine::Sprite>> leaves;
  // The frame width comes from the height, since a frame is one cell wide. If kDoorHeight were 3,
  // a 32 x 48 texture would give w = 16 and two frames, shut and open. The test w > 0 also keeps
  // the loop from running forever on a texture shorter than kDoorHeight pixels. The pivot lies
  // half a cell above the bottom edge, so the door's position is the centre of its lowest cell.
  if (auto tex = e.Module<engine::Resources>().LoadTexture("sprites/door")) {
    int w = tex->Height() / t::kDoorHeight;
    for (int x = 0; w > 0 && x + w <= tex->Width(); x += w)
      leaves.push_back(engine::Sprite::Create(tex, {x, 0, w, tex->Height()}, {0.5f, 0.5f / kDoorTall}));
  }
  door = Object(e, std::string(t::kDoor), "Ground", "Untagged", leaves.empty() ? nullptr : leaves[0], kObjectOrder);
  // Matches the picture's pivot: the box runs from -0.5, the floor of the lowest cell, to
  // kDoorTall - 0.5. With a height of 3 the offset is 1 and the box reaches 2.5.
  Box(door, {0.9f, kDoorTall}, {0.0f, kDoorTall * 0.5f - 0.5f}, false);
  {
    std::vector<engine::SpriteState> states;
    // Both states are made before frames are added, so the chooser's indices 0 and 1 hold even
    // when the texture gave fewer than two leaves.
    for (size_t i = 0; i < 2; ++i) states.push_back({i ? "open" : "shut", {}, 1.0f, false});
    for (size_t i = 0; i < 2 && i < leaves.size(); ++i) states[i].frames.push_back(leaves[i]);
    door->AddBehaviour<engine::Animator>().SetController(std::make_unique<engine::SpriteStateMachine>(
        std::move(states), std::vector<std::string>{game::Triggerable::ANIMATION_ACTIVE},
        [](engine::SpriteStateMachine::Parameters& a, int) {
          enum { kShut, kOpen };
          return a.Bool(0) ? int{kOpen} : int{kShut};
        }));
  }
  // DoorLeaf reads this same parameter back with GetBool, so picture and collider follow one flag.
  door->GetBehaviour<engine::Animator>()->AddParameter(game::Triggerable::ANIMATION_ACTIVE,
                                                       engine::AnimatorParameterType::Bool);
  // MapDoorSwitch finds the switch and gives it to Triggerable as its trigger; DoorLeaf then makes
  // the collider agree with the animator's flag.
  door->AddBehaviour<MapDoorSwitch>();
  door->AddBehaviour<game::Triggerable>();
  door->AddBehaviour<DoorLeaf>();
}

// Files each template under its own name, replacing an entry that has the same name. The effects
// are left out because they are reached through the objects that hold them. A new placeable
// template has to be added to this list to be found by name.
void ObjectTemplates::AddTo(std::map<std::string, Template>& byName) const {
  for (const Template& o : {coin, mana, heal, barrel, chest, hazard, spikes, jumpPad, movingPlatform, crumblingPlatform,
                            powerUp, pickUp, toggle, waypoint, door})
    byName[o->name] = o;
}

void ConfigureLevelPhysics(game::PhysicsConfig& config) {
  // The layers of the crate and the switch templates; if either template changes layer, this mask
  // must change too.
  config.interactableMask = engine::LayerMask::FromNames({"Box", "Interactable"});
  // A heavy gravity for a quick jump, and little air friction: falls accumulate in the
  // external force, which the air friction holds to gravity / airFriction (22.5 units a second
  // here), so a low value is what keeps a fall from floating. The same friction lets pushes in
  // the air (wall jumps, jump pads, throws, the run-out of a dash) carry further; their own
  // values are tuned against it (a jump pad sends the player three to four jumps high and
  // some eleven cells on at a run). The stagger after a dash brakes the dash's speed to a stop
  // within its stagger time.
  config.gravity = -45.0f;
  config.airFriction = 2.0f;
  config.groundFriction = 30.0f;
  config.staggerSpeedFalloff = 300.0f;
}

// Works on a player in a scene as well as on a player template: without a scene the icon is made
// as a template child. The icon comes first because the interaction system keeps a reference to
// its renderer.
void AddPlayerInteraction(engine::GameObject& player) {
  engine::Engine& e = player.engine();
  engine::Scene* scene = player.scene();
  engine::GameObject& icon = scene ? scene->CreateObject("Interact Icon", &player.transform())
                                   : e.CreateTemplateChild(player, "Interact Icon");
  auto& renderer = icon.AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = SpriteLibrary::Of(e).One("interact_icon");
    r.sortingOrder = kEffectOrder + 1;
  });
  player.AddBehaviourWith<game::InteractSystem>([&](game::InteractSystem& s) {
    s.interactRange = 0.8f;
    s.rangePositionOffset = {0.0f, -0.1f};
    s.inputIcon = engine::MakeRef(&renderer);
    s.iconPositionOffset = {0.0f, 0.9f};
    s.canPickup = true;
    s.pickupPositionOffset = {0.0f, 0.75f};
    s.throwForce = {9.0f, 7.0f};
  });
}

// ---------------------------------------------------------------- Map-read set-up

namespace {

// Looks at the direct parent only. Null means the object was not placed under a generator, and the
// callers then skip their map reading.
game::LevelGenerator* GeneratorAbove(engine::Transform& t) {
  engine::Transform* parent = t.Parent();
  return parent ? parent->gameObject().GetBehaviour<game::LevelGenerator>() : nullptr;
}

// The caller must have checked that `generator.map` is set. Cells outside the map are no markers,
// so a search may run past the edge. The marker is recognised by the prefab its colour maps to,
// not by the colour, so the colour table can be changed freely.
bool IsRouteMarker(game::LevelGenerator& generator, int x, int y) {
  if (x < 0 || y < 0 || x >= generator.map->Width() || y >= generator.map->Height()) return false;
  engine::Color c = generator.map->GetPixel(x, y);
  if (game::LevelGenerator::IsEmpty(c)) return false;
  const game::ColorToPrefab* row = generator.Match(c);
  return row && row->prefab && row->prefab->name == t::kPlatformWaypoint;
}

}  // namespace

// Searches to the right first and upwards only if that finds nothing, so a marker on the right
// wins over a nearer one above; left and down are not searched. A platform at (10, 4) with a
// marker at (13, 4) stops at d = 3 and gets (13, 4) as its far end.
void MapPlatformRoute::OnCreate() {
  auto* platform = GetBehaviour<game::PlatformController>();
  game::LevelGenerator* generator = GeneratorAbove(transform());
  if (!platform || !generator || !generator->map) return;
  // One cell is one unit, so the rounded position doubles as the pixel's coordinates.
  Vec2 at = transform().Position();
  int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
  Vec2 end = at;
  bool found = false;
  for (int d = 1; d <= t::kPlatformRouteReach && !found; ++d)
    if (IsRouteMarker(*generator, x + d, y)) end = {at.x + static_cast<float>(d), at.y}, found = true;
  for (int d = 1; d <= t::kPlatformRouteReach && !found; ++d)
    if (IsRouteMarker(*generator, x, y + d)) end = {at.x, at.y + static_cast<float>(d)}, found = true;
  if (!found) return;
  // The markers stand apart from the level's cells: they are the route, not map content.
  auto& home = engine().CreateObject(gameObject().name + " Route Start");
  home.transform().SetPosition(at);
  auto& far = engine().CreateObject(gameObject().name + " Route End");
  far.transform().SetPosition(end);
  auto& a = home.AddBehaviour<game::PlatformWaypoint>();
  auto& b = far.AddBehaviour<game::PlatformWaypoint>();
  // The two points name each other as next, which makes an endless round trip. The platform
  // already stands at the start, so its first target is the far end.
  a.nextWaipoint = engine::MakeRef(&b);
  b.nextWaipoint = engine::MakeRef(&a);
  platform->currentWaypoint = engine::MakeRef(&b);
}

// Only notes where the switch should be, as the switch's own object may not exist yet. It scans
// left along the door's row and takes the nearest switch; other filled cells are passed over and
// do not end the search. A door at (20, 3) with a switch at (17, 3) stores (17, 3).
void MapDoorSwitch::OnCreate() {
  game::LevelGenerator* generator = GeneratorAbove(transform());
  if (!generator || !generator->map) return;
  fromMap_ = true;
  Vec2 at = transform().Position();
  int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
  for (int d = 1; d <= t::kDoorReach; ++d) {
    if (x - d < 0) break;
    engine::Color c = generator->map->GetPixel(x - d, y);
    if (game::LevelGenerator::IsEmpty(c)) continue;
    const game::ColorToPrefab* row = generator->Match(c);
    if (row && row->prefab && row->prefab->name == t::kSwitch) {
      switchAt_ = {at.x - static_cast<float>(d), at.y};
      return;
    }
  }
  switchAt_ = at;  // none: the door's own cell, where no switch stands
}

// Turns the noted position into a reference. Doors that were not read from a map, or that already
// have a trigger, keep what they have.
void MapDoorSwitch::OnFirstFrame() {
  auto* receiver = GetBehaviour<game::Triggerable>();
  if (!fromMap_ || !receiver || receiver->trigger) return;
  for (game::TriggerObject* s : engine().FindAllOfType<game::TriggerObject>()) {
    // Cells are a whole unit apart, so this tolerance absorbs rounding and cannot match a
    // neighbouring cell.
    if ((s->transform().Position() - switchAt_).Magnitude() > 0.01f) continue;
    // The door changes its switch here: one claimed by a door becomes one-shot, while others keep
    // their own setting. Doors that share a nearest switch each link to it.
    s->oneShot = true;
    receiver->trigger = engine::MakeRef(s);
    return;
  }
  engine().log.Error("Door \"" + gameObject().name + "\" at (" + std::to_string(std::lround(transform().Position().x)) +
                     ", " + std::to_string(std::lround(transform().Position().y)) + ") has no switch within " +
                     std::to_string(t::kDoorReach) + " cells to its left in its row; it stays shut");
}

// Adds the crates' own layer to whatever the mask already holds, so that crates meet each other
// and can be stacked. Replacing the mask would lose the scene's ground layers.
void StackingCrate::OnFirstFrame() {
  // After the body's own first frame, which takes the scene's mask.
  if (auto* body = GetBehaviour<game::ObjectController2D>())
    body->collisionMask = body->collisionMask | engine::LayerMask::FromNames({"Box"});
}

// Keeps the collider opposite to the flag: open means no collision. `enabled() == open_` is true
// exactly when the two disagree, so SetEnabled is called only on a change. Without an animator the
// door counts as shut and stays solid.
void DoorLeaf::Follow() {
  auto* a = GetBehaviour<engine::Animator>();
  open_ = a && a->GetBool(game::Triggerable::ANIMATION_ACTIVE);
  if (auto* c = GetBehaviour<engine::BoxCollider2D>(); c && c->enabled() == open_) c->SetEnabled(!open_);
}

// Sets kind, strength and colour from the column, overwriting what the template held. Column 7
// gives 7 % 3 = 1, an extra jump; column -1 gives 2, an air dash. The map checker uses the same
// MapPowerUpAt, so the rule should change there and not here.
void MapPowerUpKind::OnCreate() {
  auto* p = GetBehaviour<game::PowerUp>();
  if (!p) return;
  switch (MapPowerUpAt(static_cast<int>(std::lround(transform().Position().x)))) {
    case MapPowerUp::MoveSpeed:
      p->type = game::PowerUpType::MoveSpeed;
      p->value = 1.5f;
      p->color = engine::Color::Hex(0xffcd75);
      break;
    case MapPowerUp::ExtraJump:
      p->type = game::PowerUpType::ExtraJump;
      p->value = 2.0f;
      p->color = engine::Color::Hex(0xa7f070);
      break;
    case MapPowerUp::AirDash:
      p->type = game::PowerUpType::AirDash;
      p->value = 1.0f;
      p->color = engine::Color::Hex(0x41a6f6);
      break;
  }
  // Tints the picture in the colour just given to PowerUp, so players can tell the kinds apart
  // before touching one.
  if (auto* r = GetBehaviour<engine::SpriteRenderer>()) r->color = p->color;
}

}  // namespace content
