/*
 * Builds the level-select screen, the two templates it is filled from, and the texts that name the
 * skills. BuildLevelSelect sets up the repository and settings objects, then a canvas with a paged
 * scroll view. It hands the view's content object and snap control to the level controller,
 * together with a template for a page and one for a level button. The arrows and the page dots
 * work on that same snap control, so the current page is kept in one place. The skill unlock table
 * feeds both the settings and a Markdown listing.
 */
#include <string>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/menus/LevelPageGrid.h"
#include "content/menus/MenuLook.h"
#include "content/menus/Menus.h"
#include "content/menus/PageIndicator.h"
#include "content/player/PlayerBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBackHandler.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIScrollSnap.h"
#include "game/data/DefaultSettings.h"
#include "game/data/RepositoryManager.h"
#include "game/data/UIButtonController.h"
#include "game/screens/LevelButtonController.h"
#include "game/screens/LevelController.h"

namespace content::menus {

using engine::Vec2;
using game::EnmSkil;

namespace {

// The grid cell in MakeLevelPage is 112 by 104, so buttons of this size stand 12 pixels apart in
// both directions. A size larger than the cell would make neighbours overlap.
constexpr Vec2 kButtonSize{100, 92};
// Shared by the page template, the view, its content and the snap control's pageWidth. They have
// to agree, or one step of the snap control no longer matches one page.
constexpr float kPageWidth = 640.0f;

// The skills in the order of their marks' frames in ui_skills.png.
constexpr EnmSkil kMarkOrder[6] = {EnmSkil::Critic, EnmSkil::Shield, EnmSkil::Dash,
                                   EnmSkil::Stun,   EnmSkil::Zone,   EnmSkil::Wind};

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enum values can point at a
// skill added without a name. Such a value reaches the last line and is shown by its number: 9
// without a case gives "Skill 9".
std::string SkillName(EnmSkil skil) {
  switch (skil) {
    case EnmSkil::Critic: return "Critical hits (the shop's critical-hit upgrade)";
    case EnmSkil::Shield: return "Shield (the shop's shield upgrade)";
    case EnmSkil::Dash: return "Dash (attack button 5)";
    case EnmSkil::Stun: return "Stun shot (attack button 3)";
    case EnmSkil::Zone: return "Blast (attack button 2)";
    case EnmSkil::Wind: return "Wind shot (attack button 4)";
  }
  return "Skill " + std::to_string(static_cast<int>(skil));
}

std::string SkillUnlockMarkdown() {
  std::vector<game::LevelUnlockSkilMap> rows = SkillUnlockTable();
  // Sorts a local copy by level. The stable sort keeps rows that share a level in the table's own
  // order, so the listing comes out the same each time.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.LevelNumber < b.LevelNumber; });
  std::string s = "| level | unlocks |\n|---|---|\n";
  for (const auto& row : rows) s += "| " + std::to_string(row.LevelNumber) + " | " + SkillName(row.Skil) + " |\n";
  return s;
}

// The three looks lie on top of each other at full button size, and the controller gets a
// reference to each of them. Texts that depend on the level stay empty, or "0" for the score,
// until the button is filled in.
engine::Template MakeLevelButton(engine::Engine& e) {
  engine::Template t = e.CreateTemplate("Level Button");
  auto& rect = engine::UIRect::Of(*t);
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.size = kButtonSize;
  MakeObject make = InTemplate(e, *t);
  SpriteLibrary& sprites = SpriteLibrary::Of(e);

  auto look = [&](const std::string& name) -> engine::GameObject& {
    return Node(make, t.get(), name, {0, 0}, kButtonSize);
  };
  // Completed: number, score and stars.
  engine::GameObject& old = look("Old");
  engine::GameObject& oldPanel = Panel(make, &old, "Old Panel", {0, 0}, kButtonSize).gameObject();
  auto& oldNumber = Label(make, &oldPanel, "Number", "", {0, 22}, {90, 30}, 24, kText);
  Label(make, &oldPanel, "Score Caption", "Score", {0, 2}, {90, 10}, 8, kMuted);
  auto& score = Label(make, &oldPanel, "Score", "0", {0, -10}, {96, 14}, 12, kHighlight);
  engine::GameObject* stars[3];
  // The middle star is at x 0 and its neighbours 18 pixels to either side: i = 0, 1, 2 gives -18,
  // 0, 18.
  for (int i = 0; i < 3; ++i)
    stars[i] = &Picture(make, &oldPanel, "Star" + std::to_string(i + 1), sprites.One("ui_star"),
                        {(i - 1) * 18.0f, -31}).gameObject();
  // Next: highlighted.
  engine::GameObject& current = look("Current");
  engine::GameObject& currentPanel = Panel(make, &current, "Current Panel", {0, 0}, kButtonSize, kHighlight).gameObject();
  auto& currentNumber = Label(make, &currentPanel, "Number", "", {0, 14}, {90, 30}, 24, kInk);
  Label(make, &currentPanel, "Play", "Play", {0, -20}, {90, 16}, 16, kInk);
  // Locked: a padlock.
  engine::GameObject& lock = look("Lock");
  engine::GameObject& lockPanel = Panel(make, &lock, "Lock Panel", {0, 0}, kButtonSize, kLocked).gameObject();
  auto& lockNumber = Label(make, &lockPanel, "Number", "", {0, 24}, {90, 20}, 16, kMuted);
  Picture(make, &lockPanel, "Padlock", sprites.One("ui_padlock"), {0, -10}, {32, 32});

  // Skill marks, top right, over every look; shown by the level that unlocks the skill.
  const auto& markFrames = sprites.Strip("ui_skills");
  std::vector<game::LevelUnlockSkilMap> marks;
  // The index i ties kMarkOrder to the frames of the strip. Reordering one without the other puts
  // the wrong picture on a skill.
  for (int i = 0; i < 6; ++i) {
    // A strip with fewer than six frames gives a null sprite for the rest instead of a read past
    // its end, and the list still gets all six marks.
    std::shared_ptr<engine::Sprite> frame = i < static_cast<int>(markFrames.size()) ? markFrames[i] : nullptr;
    // The name carries the skill's enum number, not the frame index. On a 100 by 92 button the
    // centre lands at (36, 32), 14 pixels in from the right and top edges.
    engine::GameObject& mark = Picture(make, t.get(), "Skill Mark " + std::to_string(static_cast<int>(kMarkOrder[i])),
                                       frame, {kButtonSize.x / 2 - 14, kButtonSize.y / 2 - 14})
                                   .gameObject();
    mark.SetActive(false);
    // The 0 is only a filler: the real unlock levels are in the table that BuildLevelSelect gives
    // to DefaultSettings.
    marks.push_back({0, mark.SelfRef(), kMarkOrder[i]});
  }

  // Only the locked look stays active, so a button that has not been set up yet appears locked.
  old.SetActive(false);
  current.SetActive(false);
  t->AddBehaviourWith<game::LevelButtonController>([&](game::LevelButtonController& b) {
    // The same order as the looks were built: completed, next, locked.
    b.TxtLeves = {engine::MakeRef(&oldNumber), engine::MakeRef(&currentNumber), engine::MakeRef(&lockNumber)};
    b.LockObj = lock.SelfRef();
    b.OldObj = old.SelfRef();
    b.CurrentObj = current.SelfRef();
    b.Star1 = stars[0]->SelfRef();
    b.Star2 = stars[1]->SelfRef();
    b.Star3 = stars[2]->SelfRef();
    b.TextScore = engine::MakeRef(&score);
    b.levelUnlockSkilMaps = marks;
  });
  return t;
}

// Five columns of 112 take 560 of the 640 pixels, and two rows of 104 take 208 of the 220, so a
// page has room for ten buttons.
engine::Template MakeLevelPage(engine::Engine& e) {
  engine::Template t = e.CreateTemplate("Level Page");
  auto& rect = engine::UIRect::Of(*t);
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.size = {kPageWidth, 220};
  t->AddBehaviourWith<LevelPageGrid>([](LevelPageGrid& g) {
    g.columns = 5;
    g.cell = {112, 104};
  });
  return t;
}

// The order matters: the snap control must exist before the arrows, the page indicator and the
// level controller can refer to it.
void BuildLevelSelect(engine::Scene& scene) {
  engine::Engine& e = scene.engine();
  scene.CreateObject("Repository").AddBehaviour<game::RepositoryManager>();
  scene.CreateObject("Settings").AddBehaviourWith<game::DefaultSettings>([&](game::DefaultSettings& s) {
    s._levelUnlockSkilMaps = SkillUnlockTable();
    AuthorAudio(scene.engine(), s);
  });
  engine::GameObject& canvas = AddMenuScreen(scene);
  MakeObject make = InScene(scene);

  Label(make, &canvas, "Title", "Select a level", {0, 150}, {300, 32}, 24, kHighlight);
  engine::UIButton& back = Button(make, &canvas, "BackButton", "Back", {-260, 150}, {90, 32});
  back.onClick.AddListener([] { game::UIButtonController::GOMenuScreen(); });

  // The pages: the scroll-snap control's content holds them side by side.
  engine::GameObject& view = Node(make, &canvas, "Level Pages", {0, -4}, {kPageWidth, 220});
  // Starts empty and one page wide; the level controller receives this same object further down as
  // the place for its pages.
  engine::GameObject& content = Node(make, &view, "Content", {0, 0}, {kPageWidth, 220});
  auto& snap = view.AddBehaviourWith<engine::UIScrollSnap>([&](engine::UIScrollSnap& s) {
    s.content = content.SelfRef();
    s.pageWidth = kPageWidth;
  });
  // The click handlers outlive this function, so they copy this reference and look the control up
  // at each click, doing nothing if it is gone.
  engine::Ref<engine::UIScrollSnap> snapRef = engine::MakeRef(&snap);

  // Arrows and page dots.
  engine::UIButton& previous = Button(make, &canvas, "PreviousPageButton", "<", {-300, -4}, {28, 60});
  previous.onClick.AddListener([snapRef] {
    if (engine::UIScrollSnap* s = snapRef.Get()) s->MoveToPage(s->CurrentPage() - 1);
  });
  engine::UIButton& next = Button(make, &canvas, "NextPageButton", ">", {300, -4}, {28, 60});
  next.onClick.AddListener([snapRef] {
    if (engine::UIScrollSnap* s = snapRef.Get()) s->MoveToPage(s->CurrentPage() + 1);
  });
  engine::GameObject& dots = Node(make, &canvas, "Page Dots", {0, -150}, {300, 12});
  // Dots are plain 8 by 8 squares without a sprite, and they let the pointer through.
  engine::Template dot = e.CreateTemplate("Page Dot");
  engine::UIRect::Of(*dot).size = {8, 8};
  dot->AddBehaviourWith<engine::UIImage>([](engine::UIImage& i) {
    i.color = kMuted;
    i.raycastTarget = false;
  });
  // Added after the arrows and the dot holder because it takes references to them.
  canvas.AddBehaviourWith<PageIndicator>([&](PageIndicator& p) {
    p.scrollSnap = snapRef;
    p.dot = dot;
    p.dots = dots.SelfRef();
    p.previous = previous.gameObject().SelfRef();
    p.next = next.gameObject().SelfRef();
  });

  scene.CreateObject("Level Controller").AddBehaviourWith<game::LevelController>([&](game::LevelController& l) {
    l.levelButton = MakeLevelButton(e);
    l.LevelPage = MakeLevelPage(e);
    l.content = content.SelfRef();
    l.scrollSnap = snapRef;
  });

  // Back (Escape, gamepad east) does what the Back button does.
  canvas.AddBehaviour<engine::UIBackHandler>().onBack.AddListener([] { game::UIButtonController::GOMenuScreen(); });
}

}  // namespace content::menus
