/*
 * Builds the touch canvas of a level: a joystick on the left, and jump and interact buttons on the
 * right. Each control is an object that catches the fingers, with its picture on a child under a
 * canvas group. Those groups are collected in one list while the controls are made and handed to
 * TouchControlsSwitch at the end, so a new control has to be added before that step. AddTouchPress
 * gives the same pressing behaviour to HUD buttons made elsewhere.
 */
#include "content/touch/TouchControls.h"

#include <cmath>

#include "content/Sprites.h"
#include "content/touch/TouchControlsSwitch.h"
#include "content/touch/TouchLayout.h"
#include "engine/render/Texture.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/player/JoystickButtonController.h"
#include "game/player/JumpButtonController.h"

namespace content {

using engine::Color;
using engine::Vec2;
namespace layout = touch_layout;

namespace {

// Over the HUD (0), under the pause button and overlay.
constexpr int kTouchOrder = 1;
// These four hold the same values as kMuted, kButton, kText and kInk in Palette.h but are separate
// constants, so a change to the palette does not reach them.
constexpr Color kFace = Color::Hex(0x94b0c2);
constexpr Color kButtonFace = Color::Hex(0x566c86);
constexpr Color kKnob = Color::Hex(0xf4f4f4);
constexpr Color kCaption = Color::Hex(0x1a1c2c);

// With the pivot in the middle, the position is the node's centre measured from the anchor point.
// The jump button, anchored at {1, 0} with position {-50, 50}, has its centre at x = 590 on the
// 640 wide canvas, 50 above the bottom.
engine::GameObject& Node(engine::Scene& scene, const std::string& name, engine::GameObject& parent, Vec2 anchor,
                         Vec2 position, Vec2 size) {
  auto& o = scene.CreateObject(name, &parent.transform());
  auto& rect = engine::UIRect::Of(o);
  rect.anchor = anchor;
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = position;
  rect.size = size;
  return o;
}

// The sprite is optional; button faces pass none and show only their colour.
engine::UIImage& Picture(engine::GameObject& o, Color colour, std::shared_ptr<engine::Sprite> sprite = nullptr) {
  return o.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& img) {
    img.color = colour;
    img.sprite = std::move(sprite);
  });
}

// The picture of a control under a canvas group of its own, so that the switch can fade it
// while the control above it keeps catching fingers.
engine::GameObject& Face(engine::Scene& scene, const std::string& name, engine::GameObject& parent, Vec2 anchor,
                         Vec2 position, Vec2 size, std::vector<engine::Ref<engine::UICanvasGroup>>& groups) {
  auto& o = Node(scene, name, parent, anchor, position, size);
  groups.push_back(engine::MakeRef(&o.AddBehaviour<engine::UICanvasGroup>()));
  return o;
}

// A square button of the right-hand cluster with a caption or an icon.
TouchButton& Button(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vec2 centre, float size,
                    const std::string& control, const std::string& caption, const std::string& icon,
                    std::vector<engine::Ref<engine::UICanvasGroup>>& groups) {
  // Anchored to the bottom-right corner, from which the layout's centres are measured.
  auto& o = Node(scene, name, parent, {1.0f, 0.0f}, centre, {size, size});
  auto& faceObject = Face(scene, "Face", o, {0.5f, 0.5f}, {0, 0}, {size, size}, groups);
  engine::UIImage& face = Picture(faceObject, kButtonFace);
  if (!icon.empty()) {
    // The icon's pixels at twice their size, as the game's sprites show.
    auto& i = Node(scene, "Icon", faceObject, {0.5f, 0.5f}, {0, 0}, {32, 32});
    // The icon lies over the face, so it must not take pointer hits itself.
    Picture(i, Color::White(), SpriteLibrary::Of(scene.engine()).One(icon)).raycastTarget = false;
  }
  // An empty caption or icon creates no child; both buttons made below use an icon alone.
  if (!caption.empty()) {
    auto& c = Node(scene, "Caption", faceObject, {0.5f, 0.5f}, {0, 0}, {size, 16});
    c.AddBehaviourWith<engine::UIText>([&](engine::UIText& t) {
      t.text = caption;
      t.fontSize = 12;
      t.color = kCaption;
      t.alignment = engine::TextAlign::MiddleCenter;
    });
  }
  o.AddBehaviourWith<game::JumpButtonController>(
      [&](game::JumpButtonController& c) { c.ButtonImages = {engine::MakeRef(&face)}; });
  // The control is named without its device, since TouchButton puts "<Gamepad>/" in front.
  // touchOnly keeps its default of true.
  return o.AddBehaviourWith<TouchButton>([&](TouchButton& b) {
    b.control = control;
    b.face = engine::MakeRef(&face);
  });
}

}  // namespace

// Starts from a fully transparent image and paints only the pixels that belong to the shape.
std::shared_ptr<engine::Sprite> TouchDisc(int diameter, int ring) {
  engine::Image image(diameter, diameter, 0);
  const float r = static_cast<float>(diameter) * 0.5f;
  for (int row = 0; row < diameter; ++row)
    for (int x = 0; x < diameter; ++x) {
      // Measures from the pixel's middle, which keeps the disc symmetrical: for a diameter of 20,
      // the first and last columns lie at -9.5 and 9.5.
      float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(row) + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      // Skips what is outside the circle and, for a ring, the hole. With diameter 48 and ring 3,
      // pixels between 21 and 24 from the centre stay. A ring of 0 leaves the disc filled.
      if (d > r || (ring > 0 && d < r - static_cast<float>(ring))) continue;
      uint8_t* p = image.At(x, row);
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  return engine::Sprite::Create(engine::Texture::Create(std::move(image), "touch disc"));
}

TouchControls AddTouchControls(engine::Scene& scene) {
  TouchControls out;
  auto& canvas = scene.CreateObject("Touch Controls");
  canvas.AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) { c.sortingOrder = kTouchOrder; });
  // The canvas takes the full logical screen, so anchors at its corners match the layout's
  // coordinates.
  engine::UIRect::Of(canvas).size = {layout::kScreenWidth, layout::kScreenHeight};
  out.canvas = &canvas;
  std::vector<engine::Ref<engine::UICanvasGroup>> groups;

  // The joystick: its zone catches the thumb anywhere in the left third.
  auto& zone = scene.CreateObject("Joystick", &canvas.transform());
  auto& zoneRect = engine::UIRect::Of(zone);
  zoneRect.SetAnchor(engine::UIAnchor::BottomLeft);
  zoneRect.size = layout::kStickZone;
  // 40 * 2 + 16 = 96, so the base reaches 8 pixels past the knob centre's furthest travel on each
  // side.
  const float baseSize = layout::kStickRadius * 2.0f + 16.0f;
  auto& base = Face(scene, "Joystick Base", zone, {0.0f, 0.0f}, layout::kStickRest, {baseSize, baseSize}, groups);
  // Half of 96 gives a 48 pixel disc, stretched to twice its size by the rect.
  engine::UIImage& baseImage = Picture(base, kFace, TouchDisc(static_cast<int>(baseSize / 2), 3));
  // A plain node under the base: it moves with the base and fades with the base's group, so it
  // needs no group of its own.
  auto& knob = Node(scene, "Joystick Knob", base, {0.5f, 0.5f}, {0, 0}, {40, 40});
  engine::UIImage& knobImage = Picture(knob, kKnob, TouchDisc(20));
  zone.AddBehaviourWith<game::JoystickButtonController>([&](game::JoystickButtonController& c) {
    c.ButtonImages = {engine::MakeRef(&baseImage), engine::MakeRef(&knobImage)};
  });
  out.stick = &zone.AddBehaviourWith<TouchStick>([&](TouchStick& s) {
    s.base = engine::MakeRef(&engine::UIRect::Of(base));
    s.knob = engine::MakeRef(&engine::UIRect::Of(knob));
    s.radius = layout::kStickRadius;
    // The same point the base was created at, so it does not shift when the stick returns it to
    // rest.
    s.restPosition = layout::kStickRest;
  });

  out.jump = &Button(scene, canvas, "Jump Button", layout::kJump, layout::kJumpSize, "buttonSouth", "", "icon_jump", groups);
  out.interact = &Button(scene, canvas, "Interact Button", layout::kInteract, layout::kSlotSize, "buttonNorth", "",
                         "interact_icon", groups);
  // Runs after every Face call, because the switch receives a copy of the list: the joystick's
  // group and one for each button.
  canvas.AddBehaviourWith<TouchControlsSwitch>([&](TouchControlsSwitch& s) { s.groups = groups; });
  return out;
}

// With touchOnly off, the mouse works on the button even while the touch controls are hidden. Its
// picture joins no group here, so the switch does not fade it.
TouchButton& AddTouchPress(engine::GameObject& button, const std::string& control, engine::UIImage* face) {
  return button.AddBehaviourWith<TouchButton>([&](TouchButton& b) {
    b.control = control;
    b.face = engine::MakeRef(face);
    b.touchOnly = false;
  });
}

}  // namespace content
