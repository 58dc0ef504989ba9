#include <string>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/combat/CombatTemplates.h"
#include "content/menus/MenuLook.h"
#include "content/menus/Menus.h"
#include "content/options/OptionsPanel.h"
#include "content/player/PlayerBuilder.h"
#include "engine/platform/WindowState.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIBackHandler.h"
#include "game/ads/PopupCloseController.h"
#include "game/ads/RankMenuController.h"
#include "game/ads/Rewarded_Ads.h"
#include "game/data/DefaultSettings.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UIButtonController.h"
#include "game/flow/CoinManager.h"
#include "game/flow/ScoreManager.h"
#include "game/screens/EnergyManager.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/SaveHeldNotice.h"
#include "game/screens/SkilManager.h"
#include "game/screens/WatchVideoButton.h"
#include "game/ObjectNames.h"

namespace content::menus {

using engine::Vec2;
using game::EnumPowerType;

// Raising a power from level k costs k × its factor. Gold per coin is the cheapest to raise, so
// the first upgrades pay for the rest; qm_economy (tools/economy) checks against the level maps
// that the next upgrade never costs more than a level's win and two replays of it.
const std::vector<ShopPower>& ShopPowers() {
  // Built on the first call and shared by reference afterwards. Each row gives type, caption,
  // factor and highest level. By the rule above, raising Gold from level 3 costs 3 × 30 = 90, and
  // Critical hits 3 × 150 = 450.
  static const std::vector<ShopPower> powers = {
      {EnumPowerType::Energy, "Energy", 50, 20},   {EnumPowerType::Heal, "Health", 50, 20},
      {EnumPowerType::DamagePower, "Damage", 75, 20}, {EnumPowerType::Gold, "Gold", 30, 10},
      {EnumPowerType::Shield, "Shield", 100, 10},  {EnumPowerType::Critic, "Critical hits", 150, 10},
  };
  return powers;
}

namespace {

// A burst over the gold counter when a watched video pays out.
engine::Template MakeEarnCoinEffect(engine::Engine& e) {
  engine::Template t = e.CreateTemplate("Earn Coin Effect");
  // The effect brings its own canvas; the sorting order of 50 puts it over canvases with a lower
  // one.
  t->AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) { c.sortingOrder = 50; });
  MakeObject make = InTemplate(e, *t);
  // Lies just under the gold panel, which BuildMainMenu centres at (-240, 150) with a height of
  // 32.
  engine::GameObject& burst = Node(make, nullptr, "Burst", {-240, 122}, {130, 20});
  Label(make, &burst, "Text", "+ gold", {8, 0}, {100, 20}, 12, kHighlight);
  Picture(make, &burst, "Coin", SpriteLibrary::Of(e).One("coin"), {-30, 0});
  t->AddBehaviourWith<TimedEffect>([](TimedEffect& fx) { fx.lifetime = 1.2f; });
  return t;
}

// One power's panel: caption, level, bar, and the upgrade button with its price.
void ShopPanel(const MakeObject& make, engine::GameObject& shop, const ShopPower& power, Vec2 pos) {
  engine::Engine& e = shop.engine();
  engine::UIImage& panel = Panel(make, &shop, std::string(power.caption) + " Panel", pos, {206, 58});
  engine::GameObject& g = panel.gameObject();
  Label(make, &g, "Name", power.caption, {-34, 14}, {126, 16}, 12, kText, engine::TextAlign::MiddleLeft);
  auto& level = Label(make, &g, "Level", "", {-34, 0}, {126, 12}, 8, kMuted, engine::TextAlign::MiddleLeft);
  Panel(make, &g, "Bar Back", {-34, -15}, {130, 10}, kBarBack);
  auto& bar = Node(make, &g, "Bar", {-34, -15}, {126, 6}).AddBehaviourWith<engine::UIImage>([](engine::UIImage& i) {
    i.color = kHighlight;
    i.fillMethod = engine::FillMethod::Horizontal;
    i.fillAmount = 0;
    i.raycastTarget = false;
  });
  // Drawn under the button, so it shows once the button is hidden at the highest level.
  Label(make, &g, "Max", "MAX", {68, 0}, {60, 40}, 12, kHighlight);
  engine::UIButton& upgrade = Button(make, &g, "Upgrade Button", "", {68, 0}, {60, 44}, kHighlight);
  // It spends gold: the focus reaches it only by a deliberate move, never by falling onto it.
  upgrade.fallbackFocus = false;
  engine::GameObject& button = upgrade.gameObject();
  Label(make, &button, "Plus", "Upgrade", {0, 10}, {56, 12}, 8, kInk);
  Picture(make, &button, "Coin", SpriteLibrary::Of(e).One("coin"), {-16, -7});
  auto& price = Label(make, &button, "Price", "", {8, -7}, {40, 16}, 12, kInk);

  auto& manager = g.AddBehaviourWith<game::EnergyManager>([&](game::EnergyManager& m) {
    m.factor = power.factor;
    m.MaxPowerLevel = power.maxLevel;
    m.PowerType = power.type;
    m.TxtPrice = engine::MakeRef(&price);
    m.ProgresLevel = engine::MakeRef(&bar);
    m.TxtPowerLevel = engine::MakeRef(&level);
    m.UpgrateButton = button.SelfRef();
  });
  engine::Ref<game::EnergyManager> ref = engine::MakeRef(&manager);
  upgrade.onClick.AddListener([ref] {
    if (game::EnergyManager* m = ref.Get()) m->Set();
  });
}

// The rate-the-game panel, hidden until the rating controller shows it: a canvas of its own
// over the menu, whose shade keeps the pointer off the menu while it is open. Each star button
// is named after its count and passes itself to SetStarcount; Close and "back" close it
// without an answer, so it is asked again at the next start of the menu.
constexpr int kRankPanelOrder = 20;

engine::GameObject& RankPanel(engine::Scene& scene, const MakeObject& make, game::RankMenuController& rank) {
  engine::Engine& e = scene.engine();
  auto& canvas = scene.CreateObject("Rank Canvas");
  canvas.AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) { c.sortingOrder = kRankPanelOrder; });
  engine::GameObject& g = Node(make, &canvas, "Rank Panel", {0, 0}, {640, 360});
  g.AddBehaviourWith<engine::UIImage>([](engine::UIImage& i) { i.color = engine::Color::Hex(0x0b0f1a, 0.6f); });
  engine::GameObject& body = Panel(make, &g, "Rank Body", {0, 0}, {300, 140}).gameObject();
  Label(make, &body, "Title", "Enjoying the game?", {0, 46}, {280, 24}, 16, kHighlight);
  Label(make, &body, "Note", "Rate it with the stars", {0, 24}, {280, 16}, 12);
  engine::Ref<game::RankMenuController> rankRef = engine::MakeRef(&rank);
  for (int i = 1; i <= 5; ++i) {
    engine::UIButton& star = Button(make, &body, std::to_string(i), "", {(i - 3) * 40.0f, -10}, {32, 32});
    Picture(make, &star.gameObject(), "Star", SpriteLibrary::Of(e).One("ui_star"), {0, 0});
    star.onClick.AddListener([rankRef, starRef = star.gameObject().SelfRef()] {
      game::RankMenuController* r = rankRef.Get();
      engine::GameObject* button = starRef.Get();
      if (r && button) r->SetStarcount(*button);
    });
  }
  auto& close = g.AddBehaviour<game::PopupCloseController>();
  engine::Ref<game::PopupCloseController> closeRef = engine::MakeRef(&close);
  auto closePanel = [closeRef] {
    if (game::PopupCloseController* c = closeRef.Get()) c->ClosePanel();
  };
  Button(make, &body, "Rank Close", "Not now", {0, -50}, {90, 22}, kPanel, kText, 12).onClick.AddListener(closePanel);
  g.AddBehaviour<engine::UIBackHandler>().onBack.AddListener(closePanel);
  g.SetActive(false);
  return g;
}

}  // namespace

void BuildMainMenu(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  scene.CreateObject("Repository").AddBehaviour<game::RepositoryManager>();
  scene.CreateObject("Settings").AddBehaviourWith<game::DefaultSettings>([&](game::DefaultSettings& s) {
    s._levelUnlockSkilMaps = SkillUnlockTable();
    AuthorAudio(e, s);
  });
  auto& canvasObj = AddMenuScreen(scene);
  MakeObject make = InScene(scene);
  engine::GameObject& canvas = canvasObj;

  Label(make, &canvas, "Title", "Quillmark", {0, 150}, {300, 32}, 24, kHighlight);

  // Gold and score.
  engine::GameObject& goldPanel = Panel(make, &canvas, "Gold Panel", {-240, 150}, {140, 32}).gameObject();
  Picture(make, &goldPanel, "Coin Icon", SpriteLibrary::Of(e).One("coin"), {-50, 0});
  auto& coinText = Label(make, &goldPanel, "Coin Text", "0", {10, 0}, {96, 24}, 16, kHighlight,
                         engine::TextAlign::MiddleLeft);
  engine::GameObject& scorePanel = Panel(make, &canvas, "Score Panel", {240, 150}, {140, 32}).gameObject();
  Label(make, &scorePanel, "Score Caption", "Score", {-40, 0}, {50, 24}, 8, kMuted, engine::TextAlign::MiddleLeft);
  auto& scoreText = Label(make, &scorePanel, "Score Text", "0", {16, 0}, {100, 24}, 16, kText,
                          engine::TextAlign::MiddleLeft);

  // The rewarded video, the rating panel and the menu's controller.
  auto& ads = scene.CreateObject("Rewarded Ads").AddBehaviour<game::Rewarded_Ads>();
  auto& rank = scene.CreateObject("Rank Menu").AddBehaviour<game::RankMenuController>();
  auto& menuObj = scene.CreateObject(game::names::kMainManuController);
  menuObj.AddBehaviourWith<game::CoinManager>([&](game::CoinManager& c) { c.CoinText = engine::MakeRef(&coinText); });
  menuObj.AddBehaviourWith<game::ScoreManager>(
      [&](game::ScoreManager& s) { s.ScoreText = engine::MakeRef(&scoreText); });
  auto& menu = menuObj.AddBehaviourWith<game::MainMenuController>([&](game::MainMenuController& m) {
    m.rewarded_Ads = engine::MakeRef(&ads);
    m.EarnCoinEffect = MakeEarnCoinEffect(e);
    m.rankMenuController = engine::MakeRef(&rank);
  });
  engine::Ref<game::MainMenuController> menuRef = engine::MakeRef(&menu);

  // Play, the video for gold, options.
  engine::GameObject& actions = Panel(make, &canvas, "Actions", {-220, -20}, {160, 250}).gameObject();
  engine::UIButton& play = Button(make, &actions, "PlayButton", "Play", {0, 80}, {136, 44}, kHighlight, kInk, 24);
  play.onClick.AddListener([menuRef] {
    if (game::MainMenuController* m = menuRef.Get()) m->UpdateCharacterPowerLevelsForGameManager();
    game::UIButtonController::GOLevelScreen();
  });
  engine::UIButton& video = Button(make, &actions, "WatchVideoButton", "Watch video", {0, 20}, {136, 44});
  auto& videoNote = Label(make, &video.gameObject(), "Note", game::WatchVideoButton::kNoVideoCaption, {0, -14},
                          {130, 12}, 8, kMuted);
  video.interactable = false;  // until the first video has loaded
  engine::UIText* videoTitle = video.gameObject().GetBehaviourInChildren<engine::UIText>(true);
  if (videoTitle) videoTitle->color = kMuted;
  video.gameObject().AddBehaviourWith<game::WatchVideoButton>([&](game::WatchVideoButton& w) {
    w.rewarded_Ads = engine::MakeRef(&ads);
    w.button = engine::MakeRef(&video);
    w.caption = engine::MakeRef(&videoNote);
    w.title = engine::MakeRef(videoTitle);
    w.readyColor = kText;
    w.waitingColor = kMuted;
  });
  engine::Ref<game::Rewarded_Ads> adsRef = engine::MakeRef(&ads);
  video.onClick.AddListener([adsRef] {
    if (game::Rewarded_Ads* a = adsRef.Get()) a->RequestAds();
  });
  engine::UIButton& optionsButton = Button(make, &actions, "OptionsButton", "Options", {0, -40}, {136, 44});
#ifndef __EMSCRIPTEN__
  // Quit, on the desktop only: a page is closed by its browser.
  engine::UIButton& quit = Button(make, &actions, "QuitButton", "Quit", {0, -96}, {136, 36});
  quit.onClick.AddListener([ep = &e] { engine::WindowState::Of(*ep).RequestQuit(); });
#endif

  // The upgrade shop: two columns of three panels.
  engine::GameObject& shop = Panel(make, &canvas, "Shop", {84, -20}, {440, 250}).gameObject();
  shop.AddBehaviour<game::SkilManager>();
  Label(make, &shop, "Shop Title", "Upgrades", {0, 108}, {200, 24}, 16, kHighlight);
  const std::vector<ShopPower>& powers = ShopPowers();
  for (size_t i = 0; i < powers.size(); ++i) {
    float x = i % 2 == 0 ? -108.0f : 108.0f;
    float y = 62.0f - static_cast<float>(i / 2) * 66.0f;
    ShopPanel(make, shop, powers[i], {x, y});
  }

  // The rating panel, drawn over the menu and its shop.
  rank.RankPanel = RankPanel(scene, make, rank).SelfRef();
  // Under the shop: a line while another program holds the save.
  auto& notice = Label(make, &canvas, "Save Notice", "", {0, -162}, {600, 16}, 8, kHighlight);
  notice.gameObject().AddBehaviourWith<game::SaveHeldNotice>(
      [&](game::SaveHeldNotice& n) { n.Text = engine::MakeRef(&notice); });

  // The options, over everything else.
  OptionsPanel options = AddOptionsPanel(scene, canvas);
  optionsButton.onClick.AddListener([c = engine::MakeRef(&options.controller)] {
    if (game::OptionsController* o = c.Get()) o->OpenOptionMenu();
  });
}

}  // namespace content::menus
