/*
 * Registers the game's scene builders with the engine and assembles the scenes built here. The
 * main menu, level select and ending are handed to the menus code, while the level and the loading
 * screen are put together from small helpers for canvases, texts, panels and cameras. A level is
 * built in dependency order: the player with its HUD, then the camera and backdrop that take the
 * player, then the music, and last the generator that refers to backdrop and music. Cell templates
 * and colour rows are shared between level builds through a module of the engine.
 */
#include "content/scenes/GameScenes.h"

#include <optional>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/camera/LevelCamera.h"
#include "content/flow/LevelFlowScreens.h"
#include "content/level/Backgrounds.h"
#include "content/level/ColorTable.h"
#include "content/level/LevelObjects.h"
#include "content/level/LevelTemplates.h"
#include "content/level/PlayerLook.h"
#include "content/menus/Menus.h"
#include "content/objects/ObjectTemplates.h"
#include "content/player/BossBar.h"
#include "content/player/PlayerBuilder.h"
#include "content/ui/Palette.h"
#include "content/player/PlayerHealth.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraFollow.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/data/DefaultSettings.h"
#include "game/data/Enums.h"
#include "game/level/BackgroundImagesController.h"
#include "game/level/LevelGenerator.h"
#include "game/physics/CharacterController2D.h"
#include "game/physics/CharacterData.h"
#include "game/physics/CharacterSoundManager.h"
#include "game/physics/PhysicsConfig.h"
#include "game/screens/BackgroundMusicController.h"
#include "game/screens/LoadingScene.h"
#include "game/ObjectNames.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

// The level cells' templates and the colour table's rows, made by the first level built on an
// engine and taken by every later one. Templates live as long as their engine: a fresh set for
// each build would pile up with every level played (some 100 kB a play). A table that could
// not be read is read again next time, with its error lines.
class LevelCellsCache : public engine::EngineModule {
 public:
  // The engine is not needed here: both members start empty, and that is how BuildLevelScene knows
  // it still has to fill them.
  explicit LevelCellsCache(engine::Engine&) {}
  std::optional<LevelTemplates> templates;
  // Loaded with the templates as input, so it can be filled only after them; an empty table counts
  // as not loaded.
  std::vector<game::ColorToPrefab> table;
};

using ui::kHighlight;
using ui::kPanel;
using ui::kText;

// The order decides which canvas lies on top: the higher number covers the lower.
engine::GameObject& Canvas(engine::Scene& scene, const std::string& name, int order) {
  auto& g = scene.CreateObject(name);
  g.AddBehaviourWith<engine::UICanvas>([&](engine::UICanvas& c) { c.sortingOrder = order; });
  return g;
}

// The position is the offset of the text's middle from the parent's middle, with y upwards: on the
// loading screen {0, 60} sits above {0, 30}, and {0, -45} lies below the centre.
engine::UIText& Text(engine::Scene& scene, engine::GameObject& parent, const std::string& name, const std::string& text,
                     Vec2 position, Vec2 size, int fontSize, Color colour = kText) {
  auto& g = scene.CreateObject(name, &parent.transform());
  auto& rect = g.AddBehaviour<engine::UIRect>();
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.anchoredPosition = position;
  rect.size = size;
  return g.AddBehaviourWith<engine::UIText>([&](engine::UIText& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = engine::TextAlign::MiddleCenter;
  });
}

// Placed like Text. The image is returned so that a caller can go on to shape it, as the loading
// bar does with its fill.
engine::UIImage& Panel(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vec2 position,
                       Vec2 size, Color colour) {
  auto& g = scene.CreateObject(name, &parent.transform());
  auto& rect = g.AddBehaviour<engine::UIRect>();
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.anchoredPosition = position;
  rect.size = size;
  return g.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& i) { i.color = colour; });
}

// Walks the scene's objects in order and gives the first one of that name. Objects already marked
// as removed can still be in the list, so they are passed over. The result is null when nothing
// matches, and callers have to check for it.
engine::GameObject* FindIn(engine::Scene& scene, std::string_view name) {
  for (auto& o : scene.Objects())
    if (o->name == name && !o->IsRemoved()) return o.get();
  return nullptr;
}

// The default depth of 0 puts this camera below the loading screen's UI camera, which has depth
// 10.
void PlainCamera(engine::Scene& scene, const std::string& name, Color clear, int depth = 0) {
  auto& cam = scene.CreateObject(name);
  cam.AddBehaviourWith<engine::Camera>([&](engine::Camera& c) {
    c.backgroundColor = clear;
    c.depth = depth;
  });
}

}  // namespace

// The enum's integer values are the scene numbers, so renumbering EnumScene moves the scenes with
// it. Each builder is registered here, not run.
void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(static_cast<int>(game::EnumScene::MENU), "MainMenu", BuildMenuScene);
  engine.RegisterScene(static_cast<int>(game::EnumScene::LEVEL), "LevelSelect", BuildLevelSelectScene);
  engine.RegisterScene(static_cast<int>(game::EnumScene::STANDART), "Level", BuildLevelScene);
  engine.RegisterScene(static_cast<int>(game::EnumScene::LOADING), "Loading", BuildLoadingScene);
  engine.RegisterScene(static_cast<int>(game::EnumScene::ENDING), "Ending", menus::BuildEnding);
}

void BuildMenuScene(engine::Scene& scene) { menus::BuildMainMenu(scene); }

void BuildLevelSelectScene(engine::Scene& scene) { menus::BuildLevelSelect(scene); }

// The HUD comes first because the game-over controller and the player both take it, and the flow
// screens need that controller in turn. The look and the hurt flash are attached last, to the
// finished player object.
engine::GameObject& BuildLevelPlayer(engine::Scene& scene) {
  PlayerHud hud = AddPlayerHud(scene);
  game::GameOverController& over = AddGameOverController(scene, hud);
  // The HUD's game pointer is dereferenced here, so AddPlayerHud has to have set it.
  AddLevelFlowScreens(scene, *hud.game, over);
  AddBossBar(scene);
  AddCameraFader(scene);
  engine::GameObject& player = AddPlayer(scene, {2, 2}, hud);
  AddPlayerLook(player);
  LinkHurtFlash(player);
  return player;
}

// Each step below hands its result to a later one, so the order of the calls matters.
void BuildLevelScene(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  ConfigureLevelPhysics(scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>());

  engine::GameObject& player = BuildLevelPlayer(scene);

  // The settings object on "GameManager": the skill-unlock table.
  if (engine::GameObject* manager = FindIn(scene, game::names::kGameManager))
    manager->AddBehaviourWith<game::DefaultSettings>([&](game::DefaultSettings& s) {
      // Reached only if a live object with the manager's name exists by now; otherwise the level
      // is built without the unlock table and the audio set here.
      s._levelUnlockSkilMaps = SkillUnlockTable();
      AuthorAudio(e, s);
    });

  // The camera starts with the first sky colour, whichever level is about to be played.
  LevelCamera camera = AddLevelCamera(scene, player, Color::Hex(kWorldSkyColours[0]));
  // Needs both the camera and the player, so it cannot move above either.
  game::BackgroundImagesController& bg = AddBackdrop(scene, *camera.camera, player);

  game::BackgroundMusicController& music = AddLevelMusic(scene);

  // Taken by reference: what is filled in below stays in the engine's module for the next level
  // build.
  auto& cells = e.Module<LevelCellsCache>();
  // Templates before table, because the table loader takes them. If the table comes back empty,
  // the next build loads it again but reuses these templates.
  if (!cells.templates) cells.templates = MakeLevelTemplates(e);
  if (cells.table.empty()) cells.table = LoadColorTableFile(e, *cells.templates);
  // A copy: the generator keeps its rows as its own.
  std::vector<game::ColorToPrefab> table = cells.table;
  // The generator's references point at the backdrop and music made above. LevelBounds goes on the
  // same object, through the gameObject() call at the end.
  scene.CreateObject("Level Generator").AddBehaviourWith<game::LevelGenerator>([&](game::LevelGenerator& g) {
    g.backgroundImagesController = engine::MakeRef(&bg);
    g.backgroundMusicController = engine::MakeRef(&music);
    // Moves the local copy, not the cached rows: moving cells.table would leave the cache empty
    // and make the next level read the file again.
    g.colorMappings = std::move(table);
    g.requiredTemplates = {{"player start", std::string(content::templates::kPlayerStart)},
                           {"finish point", std::string(content::templates::kFinishPoint)}};
  }).gameObject().AddBehaviour<LevelBounds>();
}

void BuildLoadingScene(engine::Scene& scene) {
  // The loading screen's own main camera is removed when the level has loaded; its UI camera
  // keeps the screen up until the hand-over.
  PlainCamera(scene, game::names::kMainCamera, Color::Hex(0x1a1c2c));
  // Same clear colour as the main camera and a greater depth, so the background stays the same
  // when the main camera goes.
  auto& uiCamera = scene.CreateObject("Loading Camera");
  uiCamera.AddBehaviourWith<engine::Camera>([](engine::Camera& c) {
    c.backgroundColor = Color::Hex(0x1a1c2c);
    c.depth = 10;
  });

  auto& canvas = Canvas(scene, "Loading Screen", 100);
  // One group over the whole canvas lets LoadingScene act on the entire screen through a single
  // reference.
  auto& group = canvas.AddBehaviour<engine::UICanvasGroup>();
  Panel(scene, canvas, "Backdrop", {0, 0}, {640, 360}, Color::Hex(0x1a1c2c));
  Text(scene, canvas, "Level Caption", "Level", {0, 60}, {200, 20}, 16, kText);
  // Starts empty; LoadingScene gets a reference to it below as txtLevel.
  auto& level = Text(scene, canvas, "Level Number", "", {0, 30}, {200, 30}, 24, kHighlight);
  // Shares its centre with the bar but is 304 x 16 against 300 x 12, which leaves a 2 pixel border
  // on every side.
  Panel(scene, canvas, "Bar Back", {0, -20}, {304, 16}, kPanel);
  auto& bar = Panel(scene, canvas, "Bar", {0, -20}, {300, 12}, kHighlight);
  // The fill shows a fraction of the width: 0 shows nothing, 0.5 would show 150 of the 300 pixels.
  bar.fillMethod = engine::FillMethod::Horizontal;
  bar.fillAmount = 0.0f;
  auto& percent = Text(scene, canvas, "Percent", "0%", {0, -45}, {200, 20}, 12, kText);
  auto& caption = Text(scene, canvas, "Caption", "Loading", {0, -75}, {200, 20}, 12, kText);
  caption.gameObject().AddBehaviour<game::LoadingTextAnimation>();

  // Added after the widgets because it takes references to the bar, the texts and the group.
  canvas.AddBehaviourWith<game::LoadingScene>([&](game::LoadingScene& l) {
    l.loadingImagePercent = engine::MakeRef(&bar);
    l.LoadingpercentText = engine::MakeRef(&percent);
    l.txtLevel = engine::MakeRef(&level);
    l.canvasGroup = engine::MakeRef(&group);
    // Refers to the camera's whole object, not just its Camera behaviour.
    l.LoadingSceneCamera = uiCamera.SelfRef();
  });
}

}  // namespace content
