// Screen-space widgets: placement by anchor, fills, canvas-group alpha, canvases and texts,
// drawn with the software renderer over the world.
#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace {

using namespace engine;
using qmtest::Opaque;
using qmtest::ScreenPixel;

// Checks where screen-space widgets land and which pixels they leave. Each test builds objects on
// the fixture's engine, then either compares a computed ScreenRect or renders a frame and probes
// single pixels. Coordinates are screen points on a 640 x 360 view with y growing upwards, so an
// upper edge has the larger y. The black clear colour stands for "nothing drawn here", which is
// why the probes use other colours for the widgets.
constexpr uint32_t kClear = 0x000000;
constexpr uint32_t kYellow = 0xffcd75;

class UITest : public qmtest::RenderFixture {
 protected:
  // With the camera at the world origin, that origin falls on the screen's centre, (320, 180); the
  // world-to-screen numbers in the tests below rest on this.
  UITest() { MakeCamera({0, 0}, kClear); }

  // An image object with a rect of the given size, its bottom-left corner at (x, y).
  UIImage& MakeImage(Vec2 bottomLeft, Vec2 size, uint32_t rgb, Transform* parent = nullptr) {
    auto& o = engine.CreateObject("Image", parent);
    auto& rect = UIRect::Of(o);
    // The anchor also picks the corner of the rect that the position refers to, so with BottomLeft
    // the position is the rect's own bottom-left corner.
    rect.SetAnchor(UIAnchor::BottomLeft);
    rect.anchoredPosition = bottomLeft;
    rect.size = size;
    auto& img = o.AddBehaviour<UIImage>();
    img.color = Color::Hex(rgb);
    return img;
  }
};

TEST_F(UITest, RectsHangFromTheirAnchorInsideTheParent) {
  auto& panel = engine.CreateObject("Panel");
  auto& pr = UIRect::Of(panel);
  pr.SetAnchor(UIAnchor::TopRight);
  // Offsets run from the parent's top-right corner to the rect's: right edge 640 - 10 = 630, top
  // edge 360 - 10 = 350, so the rect starts at (430, 250).
  pr.anchoredPosition = {-10, -10};
  pr.size = {200, 100};
  EXPECT_EQ(pr.ScreenRect(), (Rect{430, 250, 200, 100}));
  auto& label = engine.CreateObject("Label", &panel.transform());
  auto& lr = UIRect::Of(label);
  // The panel's centre is (530, 300); half the label's size less gives (505, 290).
  lr.size = {50, 20};  // centred in the panel
  EXPECT_EQ(lr.ScreenRect(), (Rect{505, 290, 50, 20}));
  // A graphic without a rect of its own fills its parent's.
  auto& fill = engine.CreateObject("Fill", &panel.transform()).AddBehaviour<UIImage>();
  EXPECT_EQ(fill.ScreenRect(), (Rect{430, 250, 200, 100}));
}

TEST_F(UITest, FillAmountShowsThatShareOfTheRect) {
  // A 200 x 100 rect from (100, 100) to (300, 200).
  struct Case {
    const char* name;
    FillMethod method;
    // The meaning depends on the method: 0 and 1 are left and right for Horizontal, bottom and top
    // for Vertical, while 2 starts Radial360 at the top.
    int origin;
    float amount;
    // For the partial straight fills the two probes lie 5 points either side of the fill's edge: a
    // left quarter of 200 ends at x = 150, so 145 is filled and 155 is empty.
    Vec2 filled;
    Vec2 empty;
  } cases[] = {
      {"left quarter", FillMethod::Horizontal, 0, 0.25f, {145, 150}, {155, 150}},
      {"right quarter", FillMethod::Horizontal, 1, 0.25f, {255, 150}, {245, 150}},
      {"bottom half", FillMethod::Vertical, 0, 0.5f, {200, 145}, {200, 155}},
      {"top 30%", FillMethod::Vertical, 1, 0.3f, {200, 175}, {200, 165}},
      {"radial half clockwise from the top", FillMethod::Radial360, 2, 0.5f, {250, 150}, {150, 150}},
      {"radial quarter clockwise from the top", FillMethod::Radial360, 2, 0.25f, {250, 190}, {250, 110}},
      {"empty", FillMethod::Horizontal, 0, 0.0f, {300, 300}, {101, 101}},
      {"full radial", FillMethod::Radial360, 0, 1.0f, {101, 101}, {301, 150}},
  };
  // One image serves all cases, so each case must set all three fill fields, or it would inherit
  // the previous one's.
  UIImage& img = MakeImage({100, 100}, {200, 100}, kYellow);
  for (const Case& c : cases) {
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillAmount = c.amount;
    Image frame = Render();
    // An amount of 0 has no filled point, so that case's first probe is a dummy and is skipped.
    if (c.amount > 0) {
      EXPECT_EQ(ScreenPixel(frame, int(c.filled.x), int(c.filled.y)), Opaque(kYellow)) << c.name;
    }
    EXPECT_EQ(ScreenPixel(frame, int(c.empty.x), int(c.empty.y)), Opaque(kClear)) << c.name;
  }
  EXPECT_FLOAT_EQ(img.fillAmount, 1.0f) << "the value holds as set";
}

TEST_F(UITest, CanvasGroupsMultiplyTheirAlphaAndADisabledCanvasHidesItsTree) {
  auto& root = engine.CreateObject("Canvas");
  auto& canvas = root.AddBehaviour<UICanvas>();
  root.AddBehaviour<UICanvasGroup>().alpha = 0.5f;
  auto& group = engine.CreateObject("Group", &root.transform());
  group.AddBehaviour<UICanvasGroup>().alpha = 0.5f;
  UIImage& img = MakeImage({0, 0}, {640, 360}, 0xffffff, &group.transform());
  EXPECT_FLOAT_EQ(img.EffectiveAlpha(), 0.25f);
  // White at 0.5 x 0.5 = 0.25 over black is 63.75, about 0x40; the tolerance of 1 absorbs
  // rounding.
  EXPECT_PRED3(qmtest::Near, ScreenPixel(Render(), 10, 10), Opaque(0x404040), 1);
  canvas.SetEnabled(false);
  EXPECT_EQ(ScreenPixel(Render(), 10, 10), Opaque(kClear));
}

TEST_F(UITest, InterfaceDrawsOverTheWorldAndCanvasesInSortingOrder) {
  MakeSprite({0, 0}, 0xff0000);  // screen 304..335 x 164..195
  auto& front = engine.CreateObject("Front");
  front.AddBehaviour<UICanvas>().sortingOrder = 1;
  MakeImage({316, 176}, {8, 8}, 0x00ff00, &front.transform());
  auto& back = engine.CreateObject("Back");
  back.AddBehaviour<UICanvas>();
  // Covers x 0 to 321, so it overlaps the green square at 318 and the sprite at 306 but leaves the
  // sprite bare at 330.
  MakeImage({0, 0}, {322, 360}, 0x0000ff, &back.transform());
  Image frame = Render();
  EXPECT_EQ(ScreenPixel(frame, 318, 180), Opaque(0x00ff00)) << "the higher canvas over the later, lower one";
  EXPECT_EQ(ScreenPixel(frame, 306, 170), Opaque(0x0000ff)) << "the interface over the sprite";
  EXPECT_EQ(ScreenPixel(frame, 330, 170), Opaque(0xff0000)) << "the sprite where no interface is";
}

TEST_F(UITest, WorldSpaceCanvasFollowsItsObjectOnScreen) {
  auto& enemy = engine.CreateObject("Enemy");
  enemy.transform().SetPosition({2, 1});
  auto& bar = engine.CreateObject("HealBarCanvas", &enemy.transform());
  bar.AddBehaviour<UICanvas>().renderMode = UIRenderMode::WorldSpace;
  UIRect::Of(bar).size = {20, 4};
  auto& img = bar.AddBehaviour<UIImage>();
  // World (2, 1) is screen (384, 212).
  EXPECT_EQ(img.ScreenRect(), (Rect{374, 210, 20, 4}));
  // Two units left of the centre at 32 points each is x = 320 - 64 = 256.
  enemy.transform().SetPosition({-2, 1});
  EXPECT_EQ(ScreenPixel(Render(), 256, 212), Opaque(0xffffff));
}

TEST_F(UITest, TextIsDrawnInsideItsRectAtItsAlignment) {
  auto& o = engine.CreateObject("Label");
  auto& rect = UIRect::Of(o);
  rect.size = {300, 100};  // centred: (170, 130) to (470, 230)
  auto& text = o.AddBehaviour<UIText>();
  text.text = "Level 12";
  text.fontSize = 24;
  text.color = Color::Hex(0xff0000);
  // The box around the text's pixels, in screen points.
  auto inked = [&](const Image& frame) {
    // Starts inverted so the first inked pixel sets every bound; with no ink the width comes out
    // negative and the assertion on it fails.
    Rect box{1e9f, 1e9f, 0, 0};
    float maxX = -1, maxY = -1;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 640; ++x)
        if ((ScreenPixel(frame, x, y) >> 24) > 0x80) {
          box.x = std::min(box.x, float(x)), box.y = std::min(box.y, float(y));
          maxX = std::max(maxX, float(x)), maxY = std::max(maxY, float(y));
        }
    // Both end pixels count, hence the + 1.
    box.width = maxX - box.x + 1;
    box.height = maxY - box.y + 1;
    return box;
  };
  text.alignment = TextAlign::UpperLeft;
  Rect upperLeft = inked(Render());
  ASSERT_GT(upperLeft.width, 40) << "the text is drawn";
  EXPECT_GE(upperLeft.x, 170);
  EXPECT_LT(upperLeft.x, 175);
  EXPECT_LE(upperLeft.y + upperLeft.height, 230);
  EXPECT_GT(upperLeft.y + upperLeft.height, 220);
  text.alignment = TextAlign::LowerRight;
  Rect lowerRight = inked(Render());
  EXPECT_LE(lowerRight.x + lowerRight.width, 470);
  EXPECT_GT(lowerRight.x + lowerRight.width, 465);
  EXPECT_GE(lowerRight.y, 130);
  EXPECT_LT(lowerRight.y, 140);
}

}  // namespace
