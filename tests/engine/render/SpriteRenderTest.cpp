// Frames drawn with the software renderer: clear colour, sprite placement, order, mirroring,
// glow and debug shapes, checked pixel by pixel.
#include <gtest/gtest.h>

#include "engine/render/DebugShapes.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"

namespace {

using namespace engine;
using qmtest::Opaque;
using qmtest::ScreenPixel;

// Builds small scenes, draws them at 640 x 360 and compares chosen pixels with exact colours. The
// drawing tests keep the camera at the world origin, where a unit is 32 pixels, so world (x, y)
// lands on screen (320 + 32x, 180 + 32y). Objects may be changed between two Render() calls, and
// the second picture then shows the new state. The last test draws nothing and checks the camera's
// conversions by themselves.
class SpriteRenderTest : public qmtest::RenderFixture {};

// These are 0xRRGGBB values; Opaque() appends the alpha byte before they are compared with
// ScreenPixel().
constexpr uint32_t kClear = 0x29366f;
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kBlue = 0x0000ff;

TEST_F(SpriteRenderTest, SpriteCoversItsCellAtThirtyTwoPixelsPerUnitOverTheClearColour) {
  MakeCamera({0, 0}, kClear);
  // A one-unit sprite at world (3, 2): 32 x 32 screen pixels centred on (320 + 96, 180 + 64).
  MakeSprite({3, 2}, 0xa7f070);
  Image frame = Render();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 360);
  EXPECT_EQ(ScreenPixel(frame, 416, 244), Opaque(0xa7f070));
  // The cell runs from 416 - 16 = 400 to 431 across and from 244 - 16 = 228 to 259 up, so these
  // corner checks catch a shift of a single pixel.
  EXPECT_EQ(ScreenPixel(frame, 400, 228), Opaque(0xa7f070)) << "bottom-left pixel of the cell";
  EXPECT_EQ(ScreenPixel(frame, 431, 259), Opaque(0xa7f070)) << "top-right pixel of the cell";
  EXPECT_EQ(ScreenPixel(frame, 399, 244), Opaque(kClear)) << "just left of the cell";
  EXPECT_EQ(ScreenPixel(frame, 416, 260), Opaque(kClear)) << "just above the cell";
  EXPECT_EQ(ScreenPixel(frame, 320, 180), Opaque(kClear)) << "centre";
  EXPECT_EQ(ScreenPixel(frame, 0, 0), Opaque(kClear)) << "corner";
}

TEST_F(SpriteRenderTest, TheCameraWithTheHighestDepthDraws) {
  // The deeper camera is created first, so a rule that simply took the latest camera would give
  // green and fail.
  MakeCamera({0, 0}, kRed).depth = 1;
  MakeCamera({0, 0}, kGreen);
  EXPECT_EQ(ScreenPixel(Render(), 5, 5), Opaque(kRed));
}

TEST_F(SpriteRenderTest, SortingOrderFirstThenCreationOrder) {
  MakeCamera({0, 0}, kClear);
  SpriteRenderer& first = MakeSprite({0, 0}, kRed, 1);
  // Blue is the newer sprite but has the lower order, so red on top can only come from
  // sortingOrder.
  SpriteRenderer& second = MakeSprite({0, 0}, kBlue, 0);
  EXPECT_EQ(ScreenPixel(Render(), 320, 180), Opaque(kRed)) << "higher sortingOrder on top";
  second.sortingOrder = 1;
  EXPECT_EQ(ScreenPixel(Render(), 320, 180), Opaque(kBlue)) << "equal order: the later one on top";
  // Re-enabling does not make an old renderer newer.
  first.SetEnabled(false);
  first.SetEnabled(true);
  // If ties went by the time of enabling, red would now cover blue.
  EXPECT_EQ(ScreenPixel(Render(), 320, 180), Opaque(kBlue));
}

TEST_F(SpriteRenderTest, MirrorAndFlipXSwapTheSidesOfThePicture) {
  MakeCamera({0, 0}, kClear);
  // Two pixels wide: red on the left, green on the right; one unit tall.
  Image img(2, 1);
  // Four bytes a pixel, in the order red, green, blue, alpha.
  const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  std::copy(px, px + 8, img.pixels.begin());
  struct Case {
    bool mirroredParent;
    bool flipX;
    uint32_t left;
  } cases[] = {{false, false, kRed}, {true, false, kGreen}, {false, true, kGreen}, {true, true, kRed}};
  for (const Case& c : cases) {
    auto& parent = engine.CreateObject("Parent");
    parent.transform().SetMirrored(c.mirroredParent);
    auto& child = engine.CreateObject("Child", &parent.transform());
    auto& r = child.AddBehaviour<SpriteRenderer>();
    // At one pixel per unit the picture is 2 x 1 units, or screen x 288..351. Its halves meet at x
    // = 320, so x = 300 samples the left pixel and x = 340 the right one.
    r.sprite = Sprite::Create(Texture::Create(img), {0.5f, 0.5f}, 1.0f);
    r.flipX = c.flipX;
    Image frame = Render();
    EXPECT_EQ(ScreenPixel(frame, 300, 180), Opaque(c.left)) << c.mirroredParent << c.flipX;
    EXPECT_EQ(ScreenPixel(frame, 340, 180), Opaque(c.left == kRed ? kGreen : kRed)) << c.mirroredParent << c.flipX;
    // Clears this case's objects away so that the next frame shows only its own picture.
    engine.RemoveNow(parent);
  }
}

TEST_F(SpriteRenderTest, RotationAndScaleComeFromTheTransform) {
  MakeCamera({0, 0}, kClear);
  SpriteRenderer& r = MakeSprite({0, 0}, kRed);
  // The scale works along the sprite's own x axis and the rotation then turns that axis upright,
  // giving x 304..335 and y 116..243. Without the rotation the strip would cover (360, 180), which
  // has to stay clear.
  r.transform().SetLocalScale({4, 1});
  r.transform().SetLocalRotation(90);
  Image frame = Render();
  // Four units long along the world's y axis, one unit wide.
  EXPECT_EQ(ScreenPixel(frame, 320, 180 + 60), Opaque(kRed));
  EXPECT_EQ(ScreenPixel(frame, 320, 180 - 60), Opaque(kRed));
  EXPECT_EQ(ScreenPixel(frame, 320 + 40, 180), Opaque(kClear));
}

TEST_F(SpriteRenderTest, GlowOutlinesTheSpriteOnlyWhenItsAlphaIsAboveZero) {
  MakeCamera({0, 0}, 0x000000);
  SpriteRenderer& r = MakeSprite({0, 0}, kBlue);
  // Full yellow with zero alpha: the colour is set, so only the alpha can be what keeps the glow
  // away.
  r.glowColor = Color{1, 1, 0, 0};
  // The cell spans screen x 304..335; x 336 is the first pixel right of it.
  EXPECT_EQ(ScreenPixel(Render(), 336, 180), Opaque(0x000000));
  r.glowColor = Color{1, 1, 0, 1};
  Image frame = Render();
  EXPECT_EQ(ScreenPixel(frame, 336, 180), Opaque(0xffff00));
  // x = 338 is the third pixel outside the cell, so the outline may be at most two pixels wide
  // here.
  EXPECT_EQ(ScreenPixel(frame, 338, 180), Opaque(0x000000)) << "the glow is a thin outline";
  EXPECT_EQ(ScreenPixel(frame, 320, 180), Opaque(kBlue)) << "the sprite stays on top of its glow";
}

TEST_F(SpriteRenderTest, DebugShapesDrawOverSpritesUntilTheNextFrame) {
  MakeCamera({0, 0}, kClear);
  MakeSprite({0, 0}, kRed);
  auto& shapes = engine.Module<DebugShapes>();
  shapes.Rect(Vec2{0, 0}, Vec2{0.5f, 0.5f}, Color::Hex(kGreen), true);
  // At exactly -3 the line would fall on the border between two pixel rows (180 - 96 = 84); the
  // extra 0.01 puts it at 83.68, inside row 83.
  shapes.Line({-5, -3.01f}, {5, -3.01f}, Color::Hex(kBlue));
  shapes.Circle({6, 3}, 1.0f, Color::Hex(kGreen), true);
  shapes.Circle({-6, 3}, 1.0f, Color::Hex(kGreen), false);
  Image frame = Render();
  EXPECT_EQ(ScreenPixel(frame, 320, 180), Opaque(kGreen)) << "filled rectangle over the sprite";
  // x = 310 is 10 pixels, about 0.31 units, left of the centre: outside the half-unit rectangle
  // but inside the sprite, which starts at x = 304.
  EXPECT_EQ(ScreenPixel(frame, 310, 180), Opaque(kRed)) << "the sprite around it";
  // World y = -3.01 lies in the screen row 96.32 pixels below the centre row.
  EXPECT_EQ(ScreenPixel(frame, 320, 180 - 97), Opaque(kBlue)) << "the line";
  EXPECT_EQ(ScreenPixel(frame, 320 + 192, 180 + 96), Opaque(kGreen)) << "inside the filled circle";
  // The radius of one unit is 32 pixels, so a point 40 pixels from the centre is outside.
  EXPECT_EQ(ScreenPixel(frame, 320 + 192 + 40, 180 + 96), Opaque(kClear)) << "outside the filled circle";
  EXPECT_EQ(ScreenPixel(frame, 320 - 192, 180 + 96), Opaque(kClear)) << "inside the circle outline";
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(shapes.Count(), 0u);
  EXPECT_EQ(ScreenPixel(Render(), 320, 180), Opaque(kRed));
}

TEST_F(SpriteRenderTest, OnlySpritesThatReachTheViewAreDrawn) {
  MakeCamera({0, 0}, kClear);
  MakeSprite({40, 0}, kRed);  // far off to the right
  // Its centre lies beyond the right edge (x = 10), but scaled to 30 units it reaches in.
  MakeSprite({20, 0}, kGreen).transform().SetLocalScale({30, 1});
  DrawList list;
  // The quads are counted in the draw list because a sprite beyond the edge leaves no pixels, and
  // a picture could not tell whether it was skipped.
  engine.Module<Graphics>().BuildFrame(list);
  EXPECT_EQ(list.quads.size(), 1u);
  // Screen x = 600 is world (600 - 320) / 32 = 8.75, within the scaled sprite's span.
  EXPECT_EQ(ScreenPixel(Render(), 600, 180), Opaque(kGreen)) << "it spans world x 5 to 35";
}

TEST_F(SpriteRenderTest, ChangedPixelsReachTheRendererAfterApply) {
  MakeCamera({0, 0}, kClear);
  SpriteRenderer& r = MakeSprite({0, 0}, 0xffffff);
  // One target serves both drawings, unlike Render(), which makes a new one each time. The change
  // therefore has to reach a renderer that has already drawn the old pixels.
  sdl::SoftwareTarget target(engine);
  ASSERT_TRUE(target.Render());
  EXPECT_EQ(ScreenPixel(target.ReadImage(), 320, 180), Opaque(0xffffff));
  Texture& tex = *r.sprite->texture;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tex.SetPixel(x, y, Color::Hex(kBlue));
  // One Apply() after the loops covers all 256 changed pixels.
  tex.Apply();
  ASSERT_TRUE(target.Render());
  EXPECT_EQ(ScreenPixel(target.ReadImage(), 320, 180), Opaque(kBlue));
}

TEST(CameraConversion, ScreenAndWorldPointsMapThroughTheView) {
  // A bare engine without the SDL backends is enough, since the conversions need no renderer.
  Engine engine;
  auto& o = engine.CreateObject("Main Camera");
  o.transform().SetPosition({5, 1});
  auto& cam = o.AddBehaviour<Camera>();
  EXPECT_EQ(cam.ViewSize(), (Vec2{20, 11.25f}));
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 32.0f);
  // The view is 640 / 32 = 20 by 360 / 32 = 11.25 units around (5, 1), so its top-right corner is
  // (5 + 10, 1 + 5.625).
  EXPECT_EQ(cam.ScreenToWorldPoint({640, 360}), (Vec2{15, 6.625f}));
  EXPECT_EQ(cam.ScreenToWorldPoint({0, 0}), (Vec2{-5, -4.625f}));
  EXPECT_EQ(cam.WorldToScreenPoint({6, 2}), (Vec2{352, 212}));
  EXPECT_EQ(cam.WorldToViewportPoint({5, 1}), (Vec2{0.5f, 0.5f}));
  // The value is half the view's height in units: the view becomes 40 x 22.5, and the top-right
  // corner (5 + 20, 1 + 11.25).
  cam.orthographicSize = 11.25f;  // zoomed out: twice the view
  EXPECT_EQ(cam.ScreenToWorldPoint({640, 360}), (Vec2{25, 12.25f}));
  EXPECT_EQ(Camera::Main(engine), &cam);
  o.SetActive(false);
  // A camera on an inactive object does not count as the main one, so callers have to expect null.
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

}  // namespace
