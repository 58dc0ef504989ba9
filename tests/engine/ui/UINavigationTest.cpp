// Keyboard and gamepad on the UI: the focus moving between controls, submit, back, sliders,
// the focus look, and a screen without controls (a level) keeping no focus.
#include <gtest/gtest.h>

#include "engine/ui/UIBackHandler.h"
#include "engine/ui/UISlider.h"
#include "tests/engine/ui/UIInputFixture.h"

namespace {

using namespace engine;
using qmtest::Opaque;
using qmtest::ScreenPixel;

class UINavigationTest : public uitest::UIInputFixture {
 protected:
  // A menu of two rows:  Play   Shop
  //                      Options   (a little to the right of Play)
  //                      Quit      (far below)
  UINavigationTest() {
    GameObject& canvas = MakeCanvas();
    MakeButton(&canvas, "Play", {200, 250});
    MakeButton(&canvas, "Shop", {400, 250});
    MakeButton(&canvas, "Options", {230, 180});
    MakeButton(&canvas, "Quit", {200, 60});
    menu = &canvas;
  }
  GameObject* menu = nullptr;
};

TEST_F(UINavigationTest, DirectionsMoveTheFocusToTheNearestControlThatWay) {
  EXPECT_EQ(FocusName(), "none");
  // The first press only shows the focus, on the screen's first control.
  Tap("<Keyboard>/downArrow");
  EXPECT_EQ(FocusName(), "Play");
  const struct {
    const char* path;
    const char* then;
  } steps[] = {
      {"<Keyboard>/rightArrow", "Shop"},   {"<Keyboard>/rightArrow", "Shop"},  // nothing further right
      {"<Gamepad>/dpad/down", "Options"},  // below and to the left beats nothing
      {"<Keyboard>/downArrow", "Quit"},     {"<Gamepad>/leftStick/up", "Options"},
      {"<Keyboard>/upArrow", "Play"},      {"<Keyboard>/leftArrow", "Play"},
  };
  for (const auto& s : steps) {
    Tap(s.path);
    EXPECT_EQ(FocusName(), s.then) << s.path;
  }
  // Held, a direction repeats after a short delay.
  input().Press("<Keyboard>/downArrow");
  Frame();
  EXPECT_EQ(FocusName(), "Options");
  Frame(static_cast<int>(UIEventSystem::kRepeatDelay * 60) + 2);
  EXPECT_EQ(FocusName(), "Quit");
}

TEST_F(UINavigationTest, SubmitClicksTheFocusedControlAndMarkedControlsTakeTheFirstFocus) {
  menu->transform().Find("Options")->gameObject().GetBehaviour<UIButton>()->firstSelected = true;
  Tap("<Keyboard>/enter");  // nothing focused yet: nothing to click
  EXPECT_TRUE(clicks.empty());
  Tap("<Gamepad>/dpad/right");
  EXPECT_EQ(FocusName(), "Options");
  Tap("<Keyboard>/enter");
  Tap("<Gamepad>/buttonSouth");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Options", "Options"}));
}

TEST_F(UINavigationTest, TheFocusLeavesControlsThatAreHiddenCoveredOrDisabledAndDropsRemovedOnes) {
  Tap("<Keyboard>/downArrow");
  Tap("<Keyboard>/rightArrow");
  ASSERT_EQ(FocusName(), "Shop");
  // Hidden: the nearest visible control takes the focus.
  GameObject& shop = menu->transform().Find("Shop")->gameObject();
  shop.SetActive(false);
  Frame();
  EXPECT_EQ(FocusName(), "Options");
  // Navigation skips hidden and disabled controls too.
  menu->transform().Find("Quit")->gameObject().GetBehaviour<UIButton>()->interactable = false;
  Tap("<Keyboard>/downArrow");
  EXPECT_EQ(FocusName(), "Options");
  // Covered by a panel opened over the menu: the focus goes to the panel's control.
  GameObject& panel = MakeCanvas("Panel", 10);
  MakeImage(&panel, "Shade", {320, 180}, {640, 360}, 0x1a1c2c);
  MakeButton(&panel, "Close", {320, 100});
  Frame();
  EXPECT_EQ(FocusName(), "Close");
  Tap("<Keyboard>/upArrow");  // the menu under the shade is out of reach
  EXPECT_EQ(FocusName(), "Close");
  // Removed with its screen: no focus until the next direction press.
  engine.RemoveNow(panel);
  Frame();
  EXPECT_EQ(FocusName(), "none");
  Tap("<Keyboard>/upArrow");
  EXPECT_EQ(FocusName(), "Play");
}

TEST_F(UINavigationTest, BackNotifiesTheTopmostActiveBackHandler) {
  std::vector<std::string> backs;
  menu->AddBehaviour<UIBackHandler>().onBack.AddListener([&] { backs.push_back("menu"); });
  GameObject& options = MakeNode(menu, "Options panel", {320, 180}, {300, 200});
  options.AddBehaviour<UIBackHandler>().onBack.AddListener([&] { backs.push_back("options"); });
  Tap("<Keyboard>/escape");
  options.SetActive(false);
  Tap("<Gamepad>/buttonEast");
  // Opened again, the panel is on top again, even under the same canvas.
  options.SetActive(true);
  Tap("<Keyboard>/escape");
  EXPECT_EQ(backs, (std::vector<std::string>{"options", "menu", "options"}));
}

TEST_F(UINavigationTest, SidewaysOnAFocusedSliderChangesItsValue) {
  GameObject& volume = MakeImage(menu, "Volume", {400, 180}, {150, 20}).gameObject();
  auto& slider = volume.AddBehaviourWith<UISlider>([](UISlider& s) {
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
  });
  slider.SetValueWithoutNotify(5);
  int changes = 0;
  slider.onValueChanged.AddListener([&](float) { ++changes; });
  events().SetFocus(&slider);
  Tap("<Keyboard>/rightArrow");
  Tap("<Gamepad>/dpad/right");
  EXPECT_EQ(slider.Value(), 7.0f);
  Tap("<Keyboard>/leftArrow");
  EXPECT_EQ(slider.Value(), 6.0f);
  EXPECT_EQ(FocusName(), "Volume");
  // Up and down still move the focus.
  Tap("<Keyboard>/upArrow");
  EXPECT_EQ(FocusName(), "Shop");
  EXPECT_EQ(changes, 3);
}

TEST_F(UINavigationTest, TheFocusedControlShowsItsHighlightAndAFrameAroundIt) {
  MakeCamera({0, 0}, 0x000000);
  Tap("<Keyboard>/downArrow");
  UIButton& play = *menu->transform().Find("Play")->gameObject().GetBehaviour<UIButton>();
  Image frame = Render();
  EXPECT_EQ(play.targetGraphic->Tint(), play.colors.highlightedColor);
  // Play spans x 170..230, y 235..265; the frame is the two pixels outside it.
  const uint32_t focus = Opaque(UIEventSystem::kFocusFrameColor);
  EXPECT_EQ(ScreenPixel(frame, 168, 250), focus);
  EXPECT_EQ(ScreenPixel(frame, 231, 250), focus);
  EXPECT_EQ(ScreenPixel(frame, 200, 266), focus);
  EXPECT_EQ(ScreenPixel(frame, 200, 233), focus);
  EXPECT_EQ(ScreenPixel(frame, 167, 250), Opaque(0x000000));
  EXPECT_NE(ScreenPixel(frame, 200, 250), focus);
  // Shop, not focused, keeps its own colour.
  EXPECT_EQ(ScreenPixel(frame, 400, 250), Opaque(0x333c57));
}

TEST(UINavigationLevelTest, AScreenWithoutControlsKeepsNoFocusAndBackReachesNobody) {
  // A level: a HUD of pictures and an on-screen button kept out of navigation.
  Engine engine;
  auto& canvas = engine.CreateObject("HUD");
  canvas.AddBehaviour<UICanvas>();
  auto& jump = engine.CreateObject("Jump", &canvas.transform());
  UIRect::Of(jump).size = {40, 40};
  auto& img = jump.AddBehaviour<UIImage>();
  int presses = 0;
  auto& button = jump.AddBehaviourWith<UIButton>([&](UIButton& b) {
    b.targetGraphic = MakeRef(&img);
    b.navigable = false;
  });
  button.onClick.AddListener([&] { ++presses; });
  auto& input = engine.Module<InputSystem>();
  for (const char* path : {"<Gamepad>/dpad/up", "<Gamepad>/buttonSouth", "<Gamepad>/buttonEast", "<Keyboard>/escape"}) {
    input.Press(path);
    engine.RunFrame(1.0f / 60.0f);
    input.Release(path);
    engine.RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(engine.Module<UIEventSystem>().Focused(), nullptr);
  EXPECT_EQ(presses, 0);
}

}  // namespace
