#include "content/level/LevelTemplates.h"

#include <fstream>
#include <sstream>

#include "content/Sprites.h"
#include "content/enemies/HitAndRunEnemies.h"
#include "content/enemies/HoverEnemies.h"
#include "content/enemies/MeleeEnemies.h"
#include "content/enemies/ShooterEnemies.h"
#include "content/level/Backgrounds.h"
#include "content/level/ColorTable.h"
#include "content/level/FinishCage.h"
#include "content/level/LevelObjects.h"
#include "content/objects/ObjectTemplates.h"
#include "content/player/PlayerBuilder.h"
#include "engine/anim/SpriteStates.h"
#include "engine/physics/Physics.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/ColorMatch.h"
#include "game/objects/CheckpointReturnTrigger.h"
#include "game/objects/ChekpointArea.h"

namespace content {

using engine::Template;
using engine::Vec2;

namespace {

std::string Name(std::string_view templateName) { return std::string(templateName); }

// Drawing order of the level's layers.
constexpr int kTileOrder = 0;
constexpr int kPickupOrder = 5;
constexpr int kStandInOrder = 3;
// Cells above a checkpoint's own that still count as passing it (a jump over the post).
constexpr float kCheckpointReach = 6.0f;

Template Cell(engine::Engine& e, const std::string& name, const char* layer, const char* tag,
              std::shared_ptr<engine::Sprite> sprite, int order = kTileOrder) {
  Template t = e.CreateTemplate(name);
  t->SetLayer(engine::NameToLayer(layer));
  t->tag = tag;
  t->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = std::move(sprite);
    r.sortingOrder = order;
  });
  return t;
}

void Box(Template& t, Vec2 size, Vec2 offset = {}, bool trigger = false, bool mergeable = false) {
  t->AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = size;
    c.offset = offset;
    c.isTrigger = trigger;
    c.mergeable = mergeable;
  });
}

void Triangle(Template& t, std::vector<Vec2> pts) {
  t->AddBehaviourWith<engine::PolygonCollider2D>([&](engine::PolygonCollider2D& c) { c.points = std::move(pts); });
}

}  // namespace

Template LevelTemplates::Placeholder(engine::Engine& e, const std::string& name) {
  std::string key = name + " (stand-in)";
  if (auto it = byName.find(key); it != byName.end()) return it->second;
  bool enemy = IsEnemyTemplate(name);
  Template t = Cell(e, key, "Default", enemy ? "Enemy" : "Untagged", SpriteLibrary::Of(e).One("placeholder"),
                    kStandInOrder);
  if (enemy) t->AddBehaviour<PlaceholderEnemy>();
  byName[key] = t;
  return t;
}

LevelTemplates MakeLevelTemplates(engine::Engine& e) {
  SpriteLibrary& sprites = SpriteLibrary::Of(e);
  LevelTemplates out;

  // Solid cells share one fixture per row of neighbours.
  Template ground = Cell(e, Name(templates::kGround), "Ground", "Ground", sprites.One("ground_top_0"));
  Box(ground, {1, 1}, {}, false, true);
  ground->AddBehaviourWith<GroundTile>([&](GroundTile& g) {
    for (int i = 0; i < 5; ++i)
      g.fills.push_back({sprites.One("ground_top_" + std::to_string(i)), sprites.One("ground_fill_" + std::to_string(i))});
  });
  out.byName[Name(templates::kGround)] = ground;

  // The tiles that take their world's picture: STEM_0 to STEM_4.
  auto worldLook = [&](const Template& t, const std::string& stem) {
    // The list's order is the world's number, which WorldTile uses as its index. The picture
    // ending in _0 that the cell was created with shows until the first frame, and stays if there
    // is no current level.
    t->AddBehaviourWith<WorldTile>([&](WorldTile& w) {
      for (int i = 0; i < kWorldCount; ++i) w.worlds.push_back(sprites.One(stem + "_" + std::to_string(i)));
    });
  };

  // Walls are solid ground that characters slide down and jump off.
  Template wall = Cell(e, Name(templates::kWall), "Ground", "Ground", sprites.One("wall_0"));
  Box(wall, {1, 1}, {}, false, true);
  worldLook(wall, "wall");
  out.byName[Name(templates::kWall)] = wall;

  Template platform = Cell(e, Name(templates::kOneWayPlatform), "OWPlatform", "Untagged", sprites.One("platform_0"));
  // A quarter of a cell thick and raised by 0.375, the box spans 0.25 to 0.5 above the cell's
  // centre, so its top is level with the tops of neighbouring ground cells.
  Box(platform, {1, 0.25f}, {0, 0.375f});
  worldLook(platform, "platform");
  out.byName[Name(templates::kOneWayPlatform)] = platform;

  // One below the tile order, so a ladder is drawn behind the tiles. Its box is a trigger, which
  // lets characters overlap it instead of being stopped.
  Template ladder = Cell(e, Name(templates::kLadder), "Ladder", "Untagged", sprites.One("ladder_0"), kTileOrder - 1);
  Box(ladder, {1, 1}, {}, true);
  worldLook(ladder, "ladder");
  out.byName[Name(templates::kLadder)] = ladder;

  // The name must go on starting with "Slope", because GroundTile uses that prefix to leave the
  // top picture on ground beneath a slope. The triangle's long side is the walking surface, from
  // the cell's lower left corner to its upper right.
  Template up = Cell(e, Name(templates::kSlopeUpRight), "Ground", "Ground", sprites.One("slope_up_0"));
  Triangle(up, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}});
  worldLook(up, "slope_up");
  out.byName[Name(templates::kSlopeUpRight)] = up;

  Template down = Cell(e, Name(templates::kSlopeDownRight), "Ground", "Ground", sprites.One("slope_down_0"));
  Triangle(down, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}});
  worldLook(down, "slope_down");
  out.byName[Name(templates::kSlopeDownRight)] = down;

  Template coin = Cell(e, Name(templates::kCoin), "Coin", "Coin", sprites.One("coin"), kPickupOrder);
  coin->AddBehaviourWith<engine::CircleCollider2D>([](engine::CircleCollider2D& c) {
    c.radius = 0.35f;
    c.isTrigger = true;
  });
  {
    auto& anim = coin->AddBehaviour<engine::Animator>();
    anim.SetController(std::make_unique<engine::SpriteStateMachine>(engine::SpriteState{"spin", sprites.Strip("coin"), 8.0f, true}));
  }
  out.byName[Name(templates::kCoin)] = coin;

  // The finish: the cage with its captives, standing on the cell's floor.
  out.byName[Name(templates::kFinishPoint)] = MakeFinishCageTemplate(e);

  // A checkpoint: passing anywhere over its post makes the post the place a fall comes back
  // to, the player's feet on the cell's floor.
  Template checkpoint = Cell(e, Name(templates::kCheckpoint), "Trigger", "Untagged", sprites.Strip("checkpoint")[0], kPickupOrder);
  // Six units high and raised by 2.5, the trigger runs from the cell's floor at -0.5 up to 5.5.
  Box(checkpoint, {1.0f, kCheckpointReach}, {0, (kCheckpointReach - 1.0f) * 0.5f}, true);
  {
    engine::GameObject& point = e.CreateTemplateChild(*checkpoint, "Return Point");
    // Half the player's height above the cell's floor, plus the same 0.01 gap PlayerStart leaves.
    // This counts on the player's position being the middle of its height.
    point.transform().SetLocalPosition({0, -0.5f + kPlayerSize.y * 0.5f + 0.01f});
    checkpoint->AddBehaviourWith<game::ChekpointArea>(
        [&](game::ChekpointArea& a) { a.checkpoint = point.SelfRef(); });
    checkpoint->AddBehaviourWith<CheckpointFlag>([&](CheckpointFlag& f) {
      f.furled = sprites.Strip("checkpoint")[0];
      f.raised = sprites.Strip("checkpoint")[1];
    });
  }
  out.byName[Name(templates::kCheckpoint)] = checkpoint;

  // The bottom of a pit: falling into it brings the player back to its last checkpoint.
  Template pitBottom = e.CreateTemplate(Name(templates::kCheckpointReturn));
  // Made without the Cell helper because it has no picture; only the trigger box matters.
  pitBottom->SetLayer(engine::NameToLayer("Trigger"));
  Box(pitBottom, {1, 1}, {}, true);
  pitBottom->AddBehaviour<game::CheckpointReturnTrigger>();
  out.byName[Name(templates::kCheckpointReturn)] = pitBottom;

  Template start = e.CreateTemplate(Name(templates::kPlayerStart));
  start->AddBehaviour<PlayerStart>();
  out.byName[Name(templates::kPlayerStart)] = start;

  // A merge does not overwrite: if a name is already in the map, the earlier template stays. The
  // order therefore matters both for equal names and for the hovering enemies, which are handed
  // the map as filled so far.
  out.byName.merge(MakeMeleeEnemyTemplates(e));
  out.byName.merge(MakeShooterEnemyTemplates(e));
  // The wisps summon walkers built above.
  out.byName.merge(MakeHoverEnemyTemplates(e, out.byName));
  out.byName.merge(MakeHitAndRunEnemyTemplates(e));
  // The level objects; their coin replaces the plain one above.
  ObjectTemplates::Of(e).AddTo(out.byName);
  return out;
}

// Every table row gives one result row, disabled ones included, so indices and the order in which
// colours are tried stay those of the table. A text that fails to parse gives no rows at all,
// while the problems found by CheckColorTable are only logged as warnings and the rows are still
// built.
std::vector<game::ColorToPrefab> LoadColorTable(engine::Engine& e, LevelTemplates& templates, const std::string& text,
                                                const std::string& fileName) {
  ColorTable table;
  std::vector<std::string> errors;
  if (!ParseColorTable(text, fileName, table, errors)) {
    // A broken table builds nothing rather than a level read differently from what the map
    // checker passed.
    for (const std::string& error : errors) e.log.Error("Colour table " + error);
    return {};
  }
  for (const std::string& problem : CheckColorTable(table)) e.log.Warning("Colour table " + fileName + ": " + problem);

  std::vector<game::ColorToPrefab> rows;
  rows.reserve(table.rows.size());
  for (const ColorRow& r : table.rows) {
    game::ColorToPrefab row;
    row.Description = r.Description;
    // The same fractions the map's pixels are read as, so the generator's match is the table's.
    row.color = {game::MapChannel(r.color.r), game::MapChannel(r.color.g), game::MapChannel(r.color.b), 1.0f};
    row.IsDisabled = r.IsDisabled;
    row.MinLevel = r.MinLevel;
    row.IsMapColor = r.IsMapColor;
    row.IsDefaultObjectDiffrentLevel = r.IsDefaultObjectDiffrentLevel;
    row.IsDefaultObjectForEveryLevel = r.IsDefaultObjectForEveryLevel;
    row.IsTest = r.IsTest;
    row.Count = r.Count;
    row.isBoss = r.isBoss;
    row.Altitude = r.Altitude;
    auto it = templates.byName.find(r.templateName);
    if (!r.placeholder && it != templates.byName.end())
      row.prefab = it->second;
    else
      row.prefab = templates.Placeholder(e, r.templateName.empty() ? r.Description : r.templateName);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<game::ColorToPrefab> LoadColorTableFile(engine::Engine& e, LevelTemplates& templates) {
  auto path = e.Module<engine::Resources>().ResolveFile("ColorTable.json");
  // Binary mode hands the parser the file's bytes as they are, with no line ending translation on
  // Windows.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    e.log.Error("Colour table \"" + path.string() + "\" could not be read");
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadColorTable(e, templates, ss.str(), path.string());
}

}  // namespace content
