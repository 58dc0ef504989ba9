#include "content/options/OptionsPanel.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/UIBackHandler.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/screens/ButtonSoundController.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

constexpr Color kOutline = Color::Hex(0x1a1c2c);
constexpr Color kPanel = Color::Hex(0x333c57);
constexpr Color kText = Color::Hex(0xf4f4f4);
constexpr Color kHighlight = Color::Hex(0xffcd75);
constexpr Color kPreview = Color::Hex(0x41a6f6);

engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vec2 position,
                          Vec2 size) {
  auto& g = scene.CreateObject(name, &parent.transform());
  auto& rect = g.AddBehaviour<engine::UIRect>();
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.anchoredPosition = position;
  rect.size = size;
  return g;
}

engine::UIImage& Image(engine::Scene& scene, engine::GameObject& parent, const std::string& name, Vec2 position,
                       Vec2 size, Color colour) {
  return Child(scene, parent, name, position, size).AddBehaviourWith<engine::UIImage>([&](engine::UIImage& i) {
    i.color = colour;
  });
}

engine::UIText& Text(engine::Scene& scene, engine::GameObject& parent, const std::string& name, const std::string& text,
                     Vec2 position, Vec2 size, int fontSize, Color colour, engine::TextAlign align) {
  return Child(scene, parent, name, position, size).AddBehaviourWith<engine::UIText>([&](engine::UIText& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = align;
    t.raycastTarget = false;
  });
}

std::string VolumeText(float decibels) {
  if (decibels <= -80.0f) return "off";
  return std::to_string(static_cast<int>(std::lround(decibels))) + " dB";
}

std::string PercentText(float alpha) { return std::to_string(static_cast<int>(std::lround(alpha * 100.0f))) + "%"; }

// One row: its label, a slider over [min, max] starting at `authored`, and the value beside
// it, kept up to date by the slider's notifications.
engine::UISlider& SliderRow(engine::Scene& scene, engine::GameObject& panel, const std::string& name,
                            const std::string& label, float y, float min, float max, float authored,
                            std::string (*format)(float)) {
  Text(scene, panel, name + " Label", label, {-95, y}, {110, 16}, 12, kText, engine::TextAlign::MiddleLeft);
  engine::UIImage& track = Image(scene, panel, name + " Slider", {20, y}, {110, 8}, kOutline);
  engine::UIImage& fill = Image(scene, track.gameObject(), "Fill", {0, 0}, {110, 8}, kHighlight);
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.raycastTarget = false;
  engine::UIText& value = Text(scene, panel, name + " Value", format(authored), {100, y}, {50, 16}, 12, kHighlight,
                               engine::TextAlign::MiddleRight);
  auto& slider = track.gameObject().AddBehaviourWith<engine::UISlider>([&](engine::UISlider& s) {
    s.minValue = min;
    s.maxValue = max;
    s.fillImage = engine::MakeRef(&fill);
    s.targetGraphic = engine::MakeRef<engine::UIGraphic>(&track);
  });
  slider.SetValueWithoutNotify(authored);
  slider.onValueChanged.AddListener([text = engine::MakeRef(&value), format](float v) {
    if (engine::UIText* t = text.Get()) t->text = format(v);
  });
  return slider;
}

}  // namespace

OptionsPanel AddOptionsPanel(engine::Scene& scene, engine::GameObject& canvas) {
  auto& root = Child(scene, canvas, "Options", {0, 0}, {640, 360});
  auto& panel = Child(scene, root, "Options Panel", {0, 0}, {640, 360});
  // A dimmed screen behind the panel takes the pointer while the options are open.
  Image(scene, panel, "Shade", {0, 0}, {640, 360}, Color::Hex(0x0b0f1a, 0.6f));
  Image(scene, panel, "Outline", {0, 0}, {344, 224}, kOutline);
  auto& body = Image(scene, panel, "Body", {0, 0}, {340, 220}, kPanel).gameObject();
  Text(scene, body, "Title", "Options", {0, 88}, {200, 24}, 16, kHighlight, engine::TextAlign::MiddleCenter);

  // The volume sliders start at the mixer's own starting volumes and the transparency sliders
  // at 0, the transparencies before any option applies: a saved value equal to the slider's
  // raises no notification, and then what it would have set is already in place.
  engine::UISlider& music = SliderRow(scene, body, "Music", "Music volume", 50, -80, 0, -45, VolumeText);
  engine::UISlider& sound = SliderRow(scene, body, "Sound", "Effects volume", 18, -80, 0, -30, VolumeText);
  engine::UISlider& joystick = SliderRow(scene, body, "Joystick", "Joystick", -14, 0, 1, 0, PercentText);
  engine::UISlider& buttons = SliderRow(scene, body, "Buttons", "Buttons", -46, 0, 1, 0, PercentText);
  engine::UIImage& joystickPreview = Image(scene, body, "Joystick Preview", {143, -14}, {16, 16}, kPreview);
  engine::UIImage& buttonPreview = Image(scene, body, "Buttons Preview", {143, -46}, {16, 16}, kPreview);
  joystickPreview.color.a = 0.0f;
  buttonPreview.color.a = 0.0f;

  auto& close = Image(scene, body, "Close", {0, -86}, {90, 24}, kOutline);
  close.gameObject().AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
  close.gameObject().AddBehaviour<game::ButtonSoundController>();
  auto& closeButton = close.gameObject().AddBehaviourWith<engine::UIButton>(
      [&](engine::UIButton& b) { b.targetGraphic = engine::MakeRef<engine::UIGraphic>(&close); });
  Text(scene, close.gameObject(), "Caption", "Close", {0, 0}, {90, 24}, 12, kText, engine::TextAlign::MiddleCenter);

  auto& controller = root.AddBehaviourWith<game::OptionsController>([&](game::OptionsController& c) {
    c.SliderChangeMusicLevel = engine::MakeRef(&music);
    c.SliderChangeSoundLevel = engine::MakeRef(&sound);
    c.SliderGameJoystickAlpha = engine::MakeRef(&joystick);
    c.SliderGameButtonAlpha = engine::MakeRef(&buttons);
    c.GameJoystickAlphaTestImg = engine::MakeRef(&joystickPreview);
    c.GameButtonAlphaTestImg = engine::MakeRef(&buttonPreview);
    c.OptionMenuPanel = panel.SelfRef();
  });
  auto ref = engine::MakeRef(&controller);
  music.onValueChanged.AddListener([ref](float) {
    if (auto* c = ref.Get()) c->ChangeMusicLevel();
  });
  sound.onValueChanged.AddListener([ref](float) {
    if (auto* c = ref.Get()) c->ChangeSoundLevel();
  });
  joystick.onValueChanged.AddListener([ref](float) {
    if (auto* c = ref.Get()) c->ChangeGameJoystickAlpha();
  });
  buttons.onValueChanged.AddListener([ref](float) {
    if (auto* c = ref.Get()) c->ChangeGameButtonAlpha();
  });
  closeButton.onClick.AddListener([ref] {
    if (auto* c = ref.Get()) c->CloseOptionMenu();
  });
  // Back (Escape, gamepad east) closes the options as their Close button does.
  panel.AddBehaviour<engine::UIBackHandler>().onBack.AddListener([ref] {
    if (auto* c = ref.Get()) c->CloseOptionMenu();
  });
  return {panel, controller};
}

}  // namespace content
