/*
 * Builds the canvases a level run shows over its HUD: the pause button, the pause overlay, the end
 * sequence's loading screen and the results panel. Small helpers create nodes, boxes, captions and
 * buttons from centre-based positions, and one public function assembles the screens from them.
 * Data then flows through references: the text labels, buttons and canvases made here are handed
 * to the run controller and the game over controller, which fill and show them later. Button
 * presses go the other way, through listeners that call those controllers or open a level. The
 * overlay, loading screen and results are built active and hidden at the end.
 */
#include "content/flow/LevelFlowScreens.h"

#include <string>

#include "content/Sounds.h"
#include "content/options/OptionsPanel.h"
#include "content/touch/TouchLayout.h"
#include "content/ui/Palette.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/ads/Interstitial_Ads.h"
#include "game/data/GameManager.h"
#include "game/data/UIButtonController.h"
#include "game/flow/LevelRunSetUp.h"
#include "game/flow/NextLevelCaption.h"
#include "game/screens/LoadingScene.h"
#include "game/ObjectNames.h"

namespace content {

using engine::Color;
using engine::UIAnchor;
using engine::Vec2;

namespace {

constexpr Color kOutline = ui::kInk;
using ui::kButton;
using ui::kHighlight;
using ui::kMuted;
using ui::kPanel;
using ui::kText;
// Drawing order of the flow's canvases: above the HUD, under the camera fader.
constexpr int kPauseOrder = 40;
// Above the pause overlay, so results cover it if both are active.
constexpr int kResultsOrder = 45;
// Highest of the flow's canvases: the loading screen hides the pause overlay and the results under
// it.
constexpr int kLoadingOrder = 50;

// Base of the other helpers. The position is an offset from the chosen anchor, with y growing
// upwards; a null parent makes a root object. The size is set here because RoundedBox reads it
// back from the rect.
engine::GameObject& Node(engine::Scene& scene, const std::string& name, engine::GameObject* parent, UIAnchor anchor,
                         Vec2 position, Vec2 size) {
  auto& o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  auto& rect = engine::UIRect::Of(o);
  rect.SetAnchor(anchor);
  rect.anchoredPosition = position;
  rect.size = size;
  return o;
}

// Rects of one parent overlap around its centre, so callers create the one that must end up on top
// last.
engine::UIImage& Rect(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vec2 size, Color colour) {
  auto& o = Node(scene, name, &parent, UIAnchor::Center, {0, 0}, size);
  return o.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& i) { i.color = colour; });
}

// A rounded box: a two-pixel dark outline with stepped corners around a fill. Returns the fill.
engine::UIImage& RoundedBox(engine::Scene& scene, engine::GameObject& box, Color fill) {
  // The box must already have its size. For a 30 by 22 button the outline pieces are 26x22, 30x18
  // and 28x20, whose union steps in by one pixel at a time at each corner. The 26x18 fill then
  // leaves two pixels of outline on every side.
  Vec2 s = engine::UIRect::Of(box).size;
  Rect(scene, box, "Outline", {s.x - 4, s.y}, kOutline);
  Rect(scene, box, "Outline", {s.x, s.y - 4}, kOutline);
  Rect(scene, box, "Outline", {s.x - 2, s.y - 2}, kOutline);
  return Rect(scene, box, "Fill", {s.x - 4, s.y - 4}, fill);
}

// Returns the panel's node, not its fill, so that what callers add is placed from the panel's
// centre and comes after the box.
engine::GameObject& Panel(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vec2 position,
                          Vec2 size) {
  auto& panel = Node(scene, name, &parent, UIAnchor::Center, position, size);
  RoundedBox(scene, panel, kPanel);
  return panel;
}

// The position is the centre of the text's box, measured from the parent's centre; the alignment
// then places the words inside that box.
engine::UIText& Text(engine::Scene& scene, engine::GameObject& parent, const std::string& name, const std::string& text,
                     Vec2 position, Vec2 size, int fontSize, Color colour = kText,
                     engine::TextAlign align = engine::TextAlign::MiddleCenter) {
  auto& o = Node(scene, name, &parent, UIAnchor::Center, position, size);
  return o.AddBehaviourWith<engine::UIText>([&](engine::UIText& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = align;
  });
}

// A rounded button with a caption; the fill shows the pressed and focused states.
engine::UIButton& Button(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                         const std::string& caption, Vec2 position, Vec2 size) {
  // The fill comes back from RoundedBox because it becomes the button's target graphic: state
  // colours change the fill and leave the outline alone.
  auto& o = Node(scene, name, &parent, UIAnchor::Center, position, size);
  engine::UIImage& fill = RoundedBox(scene, o, kButton);
  Text(scene, o, "Caption", caption, {0, 0}, size, 12);
  auto& button = o.AddBehaviourWith<engine::UIButton>([&](engine::UIButton& b) { b.targetGraphic = engine::MakeRef(&fill); });
  AddClickSound(o);
  return button;
}

// A root object of 640 by 360 units. The full-screen dims and the loading backdrop use the same
// size, so a change here has to be made there too.
engine::GameObject& Canvas(engine::Scene& scene, const std::string& name, int order) {
  auto& o = scene.CreateObject(name);
  o.AddBehaviourWith<engine::UICanvas>([&](engine::UICanvas& c) { c.sortingOrder = order; });
  engine::UIRect::Of(o).size = {640, 360};
  return o;
}

// The level being played, or 0.
int PlayedLevel() { return game::GameManager::GameLevel ? game::GameManager::GameLevel->Level : 0; }

// The words shown to the player, which differ from some enum names (Heal reads "Health", Critic
// "Critical"). They also form the row objects' names. A value outside the switch gives an empty
// name.
std::string PowerName(game::EnumPowerType type) {
  switch (type) {
    case game::EnumPowerType::Energy: return "Energy";
    case game::EnumPowerType::Heal: return "Health";
    case game::EnumPowerType::Shield: return "Shield";
    case game::EnumPowerType::Gold: return "Gold";
    case game::EnumPowerType::DamagePower: return "Damage";
    case game::EnumPowerType::Critic: return "Critical";
  }
  return "";
}

}  // namespace

// Both controllers must already exist; their fields are filled here. The returned struct holds
// plain pointers to objects the scene keeps, so they last only as long as those objects do.
LevelFlowScreens AddLevelFlowScreens(engine::Scene& scene, game::GameController& run, game::GameOverController& over) {
  engine::Engine* e = &scene.engine();
  LevelFlowScreens out;
  // The level is looked up when the button is pressed, not while the screens are built. With no
  // level being played it is 0 and the press does nothing. The engine pointer is captured by value
  // because the listener outlives this call.
  auto restartLevel = [e] {
    if (int level = PlayedLevel()) game::OpenLevel(*e, level);
  };
  // After the last level the way on is the ending, never a level beyond the last map.
  auto nextLevel = [e] {
    if (int level = PlayedLevel()) game::OpenLevelAfter(*e, level);
  };
  auto toMenu = [] { game::UIButtonController::GOMenuScreen(); };

  // The pause button, top right beside the purse (the top middle is kept clear), with a
  // thumb-sized area around it that takes the press.
  auto& buttonCanvas = Canvas(scene, "Pause Button Canvas", kPauseOrder - 1);
  engine::UIButton& pause = Button(scene, buttonCanvas, "Pause Button", "II", {0, 0}, {30, 22});
  pause.navigable = false;  // the arrows move the player in a level, not the focus
  // Button places everything from the centre, so the anchor is changed afterwards; the offset then
  // counts left and down from the top right corner.
  engine::UIRect::Of(pause.gameObject()).SetAnchor(UIAnchor::TopRight);
  engine::UIRect::Of(pause.gameObject()).anchoredPosition = {-118, -10};
  {
    const float side = content::touch_layout::kMinTouchTarget + 2.0f;
    // A child of the button, added after its box and caption, with a fully transparent image: it
    // widens the area that can be pressed without changing the look.
    auto& area = Node(scene, "Touch Area", &pause.gameObject(), UIAnchor::Center, {0, 0}, {side, side});
    area.AddBehaviourWith<engine::UIImage>([](engine::UIImage& img) { img.color = Color{0, 0, 0, 0}; });
  }
  // Calls the toggle only while the game is running, so a second press cannot resume it. The
  // reference gives null once the controller is gone, and the press is then ignored.
  pause.onClick.AddListener([ref = engine::MakeRef(&run)] {
    if (game::GameController* g = ref.Get(); g && !g->IsPaused()) g->PauseResumeToogle();
  });
  out.pauseButton = &pause.gameObject();

  // The pause overlay: the level and its score so far, resume, restart and menu.
  auto& pauseCanvas = Canvas(scene, "Pause Canvas", kPauseOrder);
  Rect(scene, pauseCanvas, "Dim", {640, 360}, Color{0.04f, 0.06f, 0.1f, 0.6f});
  auto& pausePanel = Panel(scene, pauseCanvas, "Pause Panel", {0, 0}, {240, 252});
  Text(scene, pausePanel, "Title", "Paused", {0, 102}, {200, 28}, 24, kHighlight);
  Text(scene, pausePanel, "Level Caption", "Level", {-50, 70}, {90, 16}, 12, kMuted);
  // Starts empty; the run controller receives this label and the score's as LevelText and
  // ScoreText below.
  engine::UIText& levelText = Text(scene, pausePanel, "Level Text", "", {-50, 52}, {90, 20}, 16);
  Text(scene, pausePanel, "Score Caption", "Score", {50, 70}, {90, 16}, 12, kMuted);
  engine::UIText& scoreText = Text(scene, pausePanel, "Score Text", "", {50, 52}, {90, 20}, 16);
  engine::UIButton& resume = Button(scene, pausePanel, "Resume Button", "Resume", {0, 20}, {150, 26});
  resume.onClick.AddListener([ref = engine::MakeRef(&run)] {
    if (game::GameController* g = ref.Get()) g->Resume();
  });
  engine::UIButton& pauseRestart = Button(scene, pausePanel, "Restart Button", "Restart", {0, -14}, {150, 26});
  pauseRestart.onClick.AddListener([ref = engine::MakeRef(&run)] {
    if (game::GameController* g = ref.Get()) g->Restart();
  });
  // A second listener on the same button: the one above tells the run controller to restart, this
  // one opens the level again. The restart button on the results has only this one.
  pauseRestart.onClick.AddListener(restartLevel);
  engine::UIButton& pauseOptions = Button(scene, pausePanel, "Options Button", "Options", {0, -48}, {150, 26});
  engine::UIButton& pauseMenu = Button(scene, pausePanel, "Menu Button", "Menu", {0, -82}, {150, 26});
  pauseMenu.onClick.AddListener(toMenu);
  // The options open over the overlay; the game stays paused under them.
  OptionsPanel options = AddOptionsPanel(scene, pauseCanvas);
  // Captures a reference to the controller, since the options struct itself is a local that ends
  // with this function.
  pauseOptions.onClick.AddListener([c = engine::MakeRef(&options.controller)] {
    if (game::OptionsController* o = c.Get()) o->OpenOptionMenu();
  });
  out.pauseCanvas = &pauseCanvas;
  out.resumeButton = &resume.gameObject();
  out.pauseRestartButton = &pauseRestart.gameObject();
  out.pauseMenuButton = &pauseMenu.gameObject();
  run.PauseCanvas = pauseCanvas.SelfRef();
  run.ScoreText = engine::MakeRef(&scoreText);
  run.LevelText = engine::MakeRef(&levelText);

  // The screen of the end sequence, while the interstitial is asked for.
  auto& loading = Canvas(scene, "End Loading Screen", kLoadingOrder);
  Rect(scene, loading, "Backdrop", {640, 360}, kOutline);
  engine::UIText& caption = Text(scene, loading, "Caption", "Loading", {0, 0}, {200, 24}, 16);
  caption.gameObject().AddBehaviour<game::LoadingTextAnimation>();
  out.loadingScreen = &loading;

  // The results panel: the level, its score and coins, the power levels, and the way on.
  auto& resultsCanvas = Canvas(scene, game::names::kGameOverCanvas, kResultsOrder);
  Rect(scene, resultsCanvas, "Dim", {640, 360}, Color{0.04f, 0.06f, 0.1f, 0.6f});
  auto& panel = Panel(scene, resultsCanvas, "Game Over Panel", {0, 0}, {340, 300});
  // The title says how the level ended ("Level complete" or "Level failed") once the panel opens.
  engine::UIText& title = Text(scene, panel, "Title", "Results", {0, 126}, {300, 28}, 24, kHighlight);
  // Centres 80 apart with boxes 78 wide leave two units between columns; the row spans -159 to
  // 159, inside the 340 wide panel.
  const float columns[4] = {-120, -40, 40, 120};
  const char* captions[4] = {"Level", "Score", "Coins", "Time"};
  // Indexed in the order of the captions. The wiring at the end relies on it, so reordering the
  // captions means changing those indexes as well.
  engine::UIText* totals[4];
  for (int i = 0; i < 4; ++i) {
    Text(scene, panel, std::string(captions[i]) + " Caption", captions[i], {columns[i], 98}, {78, 16}, 12, kMuted);
    totals[i] = &Text(scene, panel, std::string(captions[i]) + " Text", "", {columns[i], 78}, {78, 24}, 16, kHighlight);
  }
  auto& powers = Panel(scene, panel, "Powers", {0, 10}, {300, 84});
  std::vector<game::PowerTypeLevelDto> rows;
  for (size_t i = 0; i < std::size(kResultPowers); ++i) {
    // Fills two columns row by row. Index 3 is odd, so x is 72, and 3 / 2 is 1 in whole numbers,
    // so y is 24 - 24 = 0. Six powers take the rows 24, 0 and -24; a seventh would land at -48,
    // outside a panel that reaches only to -42.
    float x = i % 2 == 0 ? -72.0f : 72.0f;
    float y = 24.0f - static_cast<float>(i / 2) * 24.0f;
    Text(scene, powers, PowerName(kResultPowers[i]) + " Caption", PowerName(kResultPowers[i]), {x - 28, y}, {70, 16}, 12,
         kMuted, engine::TextAlign::MiddleLeft);
    engine::UIText& level = Text(scene, powers, PowerName(kResultPowers[i]) + " Level", "", {x + 36, y}, {66, 16}, 12,
                                 kText, engine::TextAlign::MiddleRight);
    // Each label is stored with its power type, so a row can be matched by type and not just by
    // its place.
    rows.push_back({kResultPowers[i], engine::MakeRef(&level)});
  }
  engine::UIText& note = Text(scene, panel, "Result Note", "", {0, -50}, {320, 16}, 12, kHighlight);
  engine::UIButton& restart = Button(scene, panel, "Restart Button", "Restart", {-74, -100}, {132, 28});
  restart.onClick.AddListener(restartLevel);
  // Shares its place and size with the restart button, so only one of the two can be shown
  // usefully at a time; both go to the game over controller.
  engine::UIButton& next = Button(scene, panel, "Next Level Button", "Next level", {-74, -100}, {132, 28});
  next.onClick.AddListener(nextLevel);
  // "The end" on the last level's results.
  if (engine::UIText* caption = next.gameObject().GetBehaviourInChildren<engine::UIText>(true))
    next.gameObject().AddBehaviourWith<game::NextLevelCaption>(
        [&](game::NextLevelCaption& c) { c.caption = engine::MakeRef(caption); });
  engine::UIButton& menu = Button(scene, panel, "Menu Button", "Menu", {74, -100}, {132, 28});
  menu.onClick.AddListener(toMenu);
  // The whole canvas, not the inner panel, so that switching it on or off takes the dim along.
  out.resultsPanel = &resultsCanvas;
  out.restartButton = &restart.gameObject();
  out.nextLevelButton = &next.gameObject();
  out.resultsMenuButton = &menu.gameObject();

  // Hidden until asked for; the controllers hide them again on their first frame.
  pauseCanvas.SetActive(false);
  loading.SetActive(false);
  // With this hidden, the pause button's canvas is the only one of the flow's that starts visible.
  resultsCanvas.SetActive(false);

  // Sits on its own root object, so hiding any of the canvases does not switch it off.
  auto& ads = scene.CreateObject("Interstitial Ads").AddBehaviour<game::Interstitial_Ads>();
  over.Level = engine::MakeRef(totals[0]);
  over.Score = engine::MakeRef(totals[1]);
  over.Gold = engine::MakeRef(totals[2]);
  over.RunTime = engine::MakeRef(totals[3]);
  over.Title = engine::MakeRef(&title);
  // The rows are moved out, so nothing after this line may read them.
  over.powerTypeLevelDtos = std::move(rows);
  over.RestartButton = restart.gameObject().SelfRef();
  over.NextLevelButton = next.gameObject().SelfRef();
  over.LoadingScreen = loading.SelfRef();
  over.interstitial = engine::MakeRef(&ads);
  over.GameOverPanel = resultsCanvas.SelfRef();
  over.ResultNote = engine::MakeRef(&note);
  return out;
}

}  // namespace content
