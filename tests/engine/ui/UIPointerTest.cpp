// Pointers on the UI: what a press hits, buttons' press look and clicks, sliders, the paged
// scroll-snap control's drag and swipe, and pointer handlers following several fingers.
#include <gtest/gtest.h>

#include "engine/ui/UIPointerHandler.h"
#include "engine/ui/UIScrollSnap.h"
#include "engine/ui/UISlider.h"
#include "tests/engine/ui/UIInputFixture.h"

namespace {

using namespace engine;
using uitest::UIInputFixture;

using UIPointerTest = UIInputFixture;

TEST_F(UIPointerTest, APressHitsTheTopmostTargetThatTakesPointers) {
  // Two canvases over one point: the higher sortingOrder is on top whatever the creation order.
  GameObject& front = MakeCanvas("Front", 5);
  GameObject& back = MakeCanvas("Back", 0);
  MakeButton(&back, "Under", {100, 100});
  MakeButton(&front, "Over", {100, 100});
  // In one tree, later objects lie over earlier ones.
  GameObject& tree = MakeCanvas("Tree");
  MakeButton(&tree, "First", {300, 100});
  MakeButton(&tree, "Second", {300, 100});
  // A graphic that is no raycast target lets the press through.
  MakeButton(&tree, "Below label", {500, 100});
  MakeImage(&tree, "Label", {500, 100}, {60, 30}).raycastTarget = false;
  // So do an inactive object and a canvas group that lets pointers through.
  MakeButton(&tree, "Below hidden", {100, 250});
  MakeImage(&tree, "Hidden", {100, 250}, {60, 30}).gameObject().SetActive(false);
  MakeButton(&tree, "Below overlay", {300, 250});
  MakeImage(&tree, "Overlay", {300, 250}, {60, 30}).gameObject().AddBehaviour<UICanvasGroup>().blocksRaycasts = false;
  // A button that is not interactable takes the press and clicks nothing, also under a group.
  MakeButton(&tree, "Under disabled", {500, 250});
  MakeButton(&tree, "Disabled", {500, 250}).interactable = false;
  GameObject& group = MakeNode(&tree, "Locked group", {500, 320}, {200, 40});
  group.AddBehaviour<UICanvasGroup>().interactable = false;
  MakeButton(&group, "Locked", {100, 20});

  const struct {
    Vec2 at;
    const char* clicked;
  } cases[] = {
      {{100, 100}, "Over"},         {{300, 100}, "Second"},       {{500, 100}, "Below label"},
      {{100, 250}, "Below hidden"}, {{300, 250}, "Below overlay"}, {{500, 250}, ""},
      {{500, 320}, ""},             {{20, 20}, ""},
  };
  for (const auto& c : cases) {
    clicks.clear();
    Click(c.at);
    EXPECT_EQ(clicks, c.clicked[0] ? std::vector<std::string>{c.clicked} : std::vector<std::string>{})
        << "at " << c.at.x << "," << c.at.y;
  }
}

TEST_F(UIPointerTest, AButtonShowsThePressWhileHeldAndClicksOnlyWhenReleasedOverIt) {
  GameObject& canvas = MakeCanvas();
  UIButton& ok = MakeButton(&canvas, "Ok", {100, 100});
  MakeButton(&canvas, "Other", {300, 100});
  UIGraphic& look = *ok.targetGraphic.Get();

  Pointer(PointerPhase::Down, {100, 100});
  Frame();
  Render();
  EXPECT_EQ(ok.State(), UISelectionState::Pressed);
  EXPECT_EQ(look.Tint(), ok.colors.pressedColor);
  EXPECT_TRUE(clicks.empty());
  // Released over another button: no click on either.
  Pointer(PointerPhase::Move, {300, 100});
  Pointer(PointerPhase::Up, {300, 100});
  Frame();
  Render();
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(look.Tint(), ok.colors.normalColor);
  // Wandering off and coming back before the release still clicks.
  Pointer(PointerPhase::Down, {100, 100});
  Pointer(PointerPhase::Move, {200, 200});
  Pointer(PointerPhase::Up, {105, 95});
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});

  // Not interactable: the disabled look, and no click.
  ok.interactable = false;
  Click({100, 100});
  Render();
  EXPECT_EQ(look.Tint(), ok.colors.disabledColor);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UIPointerTest, ClicksAndSubmitsDoNothingWhileASceneIsLoading) {
  engine.RegisterScene(7, "Next", [](Scene&) {});
  GameObject& canvas = MakeCanvas();
  UIButton& play = MakeButton(&canvas, "Play", {100, 100});
  events().SetFocus(&play);
  engine.LoadSceneOnTop(7);
  Click({100, 100});
  Tap("<Keyboard>/enter");
  EXPECT_TRUE(clicks.empty());
  // Once the load is done, both work again.
  Frame(2);
  ASSERT_FALSE(engine.SceneLoadPending());
  Click({100, 100});
  Tap("<Keyboard>/enter");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Play"}));
}

TEST_F(UIPointerTest, ASliderTakesTheValueUnderThePointerAndNotifiesOnlyChanges) {
  GameObject& canvas = MakeCanvas();
  // 200 pixels wide, from x = 100 to 300.
  GameObject& o = MakeImage(&canvas, "Volume", {200, 100}, {200, 20}).gameObject();
  auto& slider = o.AddBehaviourWith<UISlider>([](UISlider& s) {
    s.minValue = -80;
    s.maxValue = 0;
  });
  slider.SetValueWithoutNotify(-80);
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  Pointer(PointerPhase::Down, {150, 100});  // a quarter along
  Frame();
  Pointer(PointerPhase::Move, {150, 140});  // same x, off the slider: no change
  Pointer(PointerPhase::Move, {400, 140});  // past the right end: the maximum
  Frame();
  Pointer(PointerPhase::Up, {250, 100});
  Frame();
  EXPECT_EQ(seen, (std::vector<float>{-60, 0, -20}));
}

class PagesTest : public UIInputFixture {
 protected:
  // Three full-screen pages, each with a button in its middle.
  PagesTest() {
    GameObject& canvas = MakeCanvas();
    GameObject& view = MakeNode(&canvas, "View", {320, 180}, {640, 360});
    GameObject& content = MakeNode(&view, "Content", {320, 180}, {640, 360});
    for (int i = 0; i < 3; ++i) {
      GameObject& page = MakeNode(&content, "Page " + std::to_string(i), {0, 0}, {640, 360});
      UIRect::Of(page).SetAnchor(UIAnchor::Center);
      MakeButton(&page, "Button " + std::to_string(i), {320, 180});
    }
    snap = &view.AddBehaviourWith<UIScrollSnap>([&](UIScrollSnap& s) {
      s.content = content.SelfRef();
      s.pageWidth = 640;
      s.snapSeconds = 0.25f;
    });
    Frame();
  }
  // A mouse drag from one point to another over `seconds`, one move per frame.
  void Drag(Vec2 from, Vec2 to, float seconds) {
    Pointer(PointerPhase::Down, from);
    Frame();
    int frames = std::max(1, static_cast<int>(seconds * 60.0f + 0.5f));
    for (int i = 1; i <= frames; ++i) {
      Pointer(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / frames));
      Frame();
    }
    Pointer(PointerPhase::Up, to);
    Frame();
  }
  UIScrollSnap* snap = nullptr;
};

TEST_F(PagesTest, ADragMovesThePagesAndTheReleaseSnapsToTheNearestOrTheSwipedPage) {
  // A slow drag a third of a page to the left: the pages follow, then snap back to page 0.
  Pointer(PointerPhase::Down, {500, 100});
  Frame();
  for (int i = 1; i <= 40; ++i) {
    Pointer(PointerPhase::Move, {500.0f - 5.0f * i, 100});
    Frame();
  }
  EXPECT_FLOAT_EQ(snap->Offset(), -200.0f);
  Pointer(PointerPhase::Up, {300, 100});
  Frame();
  EXPECT_EQ(snap->CurrentPage(), 0);
  EXPECT_TRUE(snap->IsSnapping());
  EXPECT_LT(snap->Offset(), 0.0f);
  Frame(15);  // the snap's quarter of a second
  EXPECT_FALSE(snap->IsSnapping());
  EXPECT_FLOAT_EQ(snap->Offset(), 0.0f);

  // Dragged past the middle of the next page, slowly: the nearest page is the next.
  Drag({600, 100}, {200, 100}, 2.0f);
  EXPECT_EQ(snap->CurrentPage(), 1);
  Frame(20);
  EXPECT_FLOAT_EQ(snap->Offset(), -640.0f);
  EXPECT_FLOAT_EQ(UIRect::Of(snap->content->transform().GetChild(2)->gameObject()).anchoredPosition.x, 640.0f);

  // A quick short swipe to the right turns back one page; one to the left at the last page
  // stays on it.
  Drag({300, 100}, {380, 100}, 0.1f);
  EXPECT_EQ(snap->CurrentPage(), 0);
  Frame(20);
  Drag({400, 100}, {330, 100}, 0.1f);
  Frame(20);
  Drag({400, 100}, {330, 100}, 0.1f);
  EXPECT_EQ(snap->CurrentPage(), 2);
  Drag({400, 100}, {330, 100}, 0.1f);
  Frame(20);
  EXPECT_EQ(snap->CurrentPage(), 2);
  EXPECT_FLOAT_EQ(snap->Offset(), -1280.0f);
}

TEST_F(PagesTest, ADragThatStartsOnAButtonMovesThePagesWithoutAClick) {
  Drag({320, 180}, {200, 180}, 0.5f);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(snap->content->transform().GetChild(0)->gameObject().GetBehaviourInChildren<UIButton>()->IsPressed());
  // A press that stays put is an ordinary click.
  Frame(20);
  Click({322, 181});
  EXPECT_EQ(clicks, std::vector<std::string>{"Button 0"});
}

TEST_F(PagesTest, MoveToPageShowsThatPageOrTheNearestOne) {
  for (auto [asked, shown] : {std::pair{1, 1}, {10, 2}, {-3, 0}}) {
    snap->MoveToPage(asked);
    Frame();
    EXPECT_EQ(snap->CurrentPage(), shown) << asked;
    EXPECT_FLOAT_EQ(snap->Offset(), -640.0f * shown) << asked;
    // The shown page's button is the one under the middle of the screen.
    clicks.clear();
    Click({320, 180});
    EXPECT_EQ(clicks, std::vector<std::string>{"Button " + std::to_string(shown)}) << asked;
  }
}

// Records what it is told, as "id:down@x,y".
class Pad : public UIPointerHandler {
  QM_BEHAVIOUR(Pad)
 public:
  std::vector<std::string> seen;
  void OnPointerDown(const UIPointerEventData& d) override { Note("down", d); }
  void OnPointerMove(const UIPointerEventData& d) override { Note("move", d); }
  void OnPointerUp(const UIPointerEventData& d) override { Note("up", d); }

 private:
  void Note(const char* what, const UIPointerEventData& d) {
    seen.push_back(std::to_string(d.pointerId) + ":" + what + "@" + std::to_string(int(d.position.x)) + "," +
                   std::to_string(int(d.position.y)));
  }
};

TEST_F(UIPointerTest, PointerHandlersFollowEachFingerFromItsPressToItsRelease) {
  GameObject& canvas = MakeCanvas();
  // A stick on the left, a button on the right; neither has a graphic: the rect catches.
  Pad& stick = MakeNode(&canvas, "Stick", {100, 100}, {160, 160}).AddBehaviour<Pad>();
  Pad& jump = MakeNode(&canvas, "Jump", {560, 80}, {60, 60}).AddBehaviour<Pad>();
  Pointer(PointerPhase::Down, {90, 110}, 0);
  Pointer(PointerPhase::Down, {560, 80}, 1);
  Pointer(PointerPhase::Move, {300, 110}, 0);  // far outside the stick: still the stick's
  Pointer(PointerPhase::Down, {600, 300}, 2);  // over nothing
  Pointer(PointerPhase::Move, {100, 100}, 2);
  Pointer(PointerPhase::Up, {560, 80}, 1);
  Frame();
  EXPECT_EQ(stick.seen, (std::vector<std::string>{"0:down@90,110", "0:move@300,110"}));
  EXPECT_EQ(jump.seen, (std::vector<std::string>{"1:down@560,80", "1:up@560,80"}));
  // Hiding the stick while a finger holds it lets the finger go.
  stick.gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(stick.seen.back(), "0:up@300,110");
  Pointer(PointerPhase::Move, {310, 110}, 0);
  Pointer(PointerPhase::Up, {310, 110}, 0);
  Frame();
  EXPECT_EQ(stick.seen.size(), 3u);
}

// A finger held where nothing took it (a loading screen over the controls, the stick not yet
// shown) is pressed on a handler that comes to lie where it went down, as a fresh press there
// that then moves to where the finger is; a finger that went down elsewhere is not.
TEST_F(UIPointerTest, AFingerAlreadyDownPressesAHandlerThatComesUnderIt) {
  GameObject& canvas = MakeCanvas();
  Pad& stick = MakeNode(&canvas, "Stick", {100, 100}, {160, 160}).AddBehaviour<Pad>();
  stick.gameObject().SetActive(false);
  Pointer(PointerPhase::Down, {90, 110}, 0);
  Pointer(PointerPhase::Move, {120, 110}, 0);
  Pointer(PointerPhase::Down, {600, 300}, 1);  // over nothing, and never over the stick
  Pointer(PointerPhase::Move, {100, 100}, 1);
  Frame();
  EXPECT_TRUE(stick.seen.empty());
  stick.gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(stick.seen, (std::vector<std::string>{"0:down@90,110", "0:move@120,110"}));
  Pointer(PointerPhase::Move, {140, 110}, 0);
  Pointer(PointerPhase::Up, {140, 110}, 0);
  Frame();
  EXPECT_EQ(stick.seen.back(), "0:up@140,110");
  EXPECT_EQ(stick.seen.size(), 4u) << "taken once";
}

}  // namespace
