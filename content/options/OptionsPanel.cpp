/*
 * Builds the options screen as a tree of UI objects, using small helpers that place each piece
 * relative to its parent's centre. The root carries the controller, and the panel below it is what
 * the player sees; the keys and assist lists are children of that panel, laid over its body and
 * hidden until their buttons show them. Widgets are made before the behaviours that drive them,
 * and listeners are added last, since each step needs references to the one before. Listeners
 * capture references and test them on every call, so they hold no raw pointers to the objects.
 */
#include "content/options/OptionsPanel.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/ui/Palette.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UIBackHandler.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "content/options/AssistOptionList.h"
#include "content/options/FullscreenToggle.h"
#include "content/options/KeyRebindList.h"
#include "game/data/AssistSettings.h"
#include "game/screens/ButtonSoundController.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

constexpr Color kOutline = ui::kInk;
using ui::kHighlight;
using ui::kPanel;
using ui::kText;
constexpr Color kPreview = Color::Hex(0x41a6f6);

// Anchors the new object to its parent's centre, so every position passed here is an offset from
// that centre. In the 260-high body, whose half height is 130, the title at y 108 lies near the
// top and Close at -100 near the bottom.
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
    // Text does not take the pointer, so a caption lying over a button lets the click reach the
    // button's own image.
    t.raycastTarget = false;
  });
}

std::string VolumeText(float decibels) {
  // The lower end of the volume sliders, -80, reads as "off". Values above it are rounded to whole
  // decibels, so -30.4 shows "-30 dB".
  if (decibels <= -80.0f) return "off";
  return std::to_string(static_cast<int>(std::lround(decibels))) + " dB";
}

// Rounds to the nearest whole percent: 0.256 shows "26%".
std::string PercentText(float alpha) { return std::to_string(static_cast<int>(std::lround(alpha * 100.0f))) + "%"; }

// One row: its label, a slider over [min, max] starting at `authored`, and the value beside
// it, kept up to date by the slider's notifications.
engine::UISlider& SliderRow(engine::Scene& scene, engine::GameObject& panel, const std::string& name,
                            const std::string& label, float y, float min, float max, float authored,
                            std::string (*format)(float)) {
  Text(scene, panel, name + " Label", label, {-95, y}, {110, 16}, 12, kText, engine::TextAlign::MiddleLeft);
  // The track is both the slider's own object and its target graphic. The fill covers it
  // completely and has the same size, which is why the fill must not take the pointer: the drag
  // has to land on the track.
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
  // The value text was already written from `authored`, so the starting value needs no
  // notification.
  slider.SetValueWithoutNotify(authored);
  // The text reference and the function pointer are copied into the listener, so it does not
  // depend on this call's locals once the row is built.
  slider.onValueChanged.AddListener([text = engine::MakeRef(&value), format](float v) {
    if (engine::UIText* t = text.Get()) t->text = format(v);
  });
  return slider;
}

// A plain button of the panel with its caption and click sound.
engine::UIButton& PanelButton(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                              const std::string& caption, Vec2 position, Vec2 size, engine::UIText** captionOut = nullptr) {
  auto& image = Image(scene, parent, name, position, size, kOutline);
  // Without this the sound would be set to play as the button wakes, not on a click.
  image.gameObject().AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) { s.playOnAwake = false; });
  image.gameObject().AddBehaviour<game::ButtonSoundController>();
  auto& button = image.gameObject().AddBehaviourWith<engine::UIButton>(
      [&](engine::UIButton& b) { b.targetGraphic = engine::MakeRef<engine::UIGraphic>(&image); });
  engine::UIText& text =
      Text(scene, image.gameObject(), "Caption", caption, {0, 0}, size, 12, kText, engine::TextAlign::MiddleCenter);
  // Lets a caller that changes the caption later, such as the two lists, keep hold of the text;
  // others pass nothing.
  if (captionOut) *captionOut = &text;
  return button;
}

// The list of the player's keys over the options, two columns of buttons with Reset and Back.
engine::GameObject& AddKeysPanel(engine::Scene& scene, engine::GameObject& panel) {
  auto& keysPanel = Child(scene, panel, "Keys Panel", {0, 0}, {640, 360});
  Image(scene, keysPanel, "Shade", {0, 0}, {640, 360}, Color::Hex(0x0b0f1a, 0.6f));
  Image(scene, keysPanel, "Outline", {0, 0}, {464, 304}, kOutline);
  auto& body = Image(scene, keysPanel, "Body", {0, 0}, {460, 300}, kPanel).gameObject();
  Text(scene, body, "Title", "Keys", {0, 130}, {200, 24}, 16, kHighlight, engine::TextAlign::MiddleCenter);
  std::vector<game::InputMaster::RebindableKey> keys = game::InputMaster::RebindableKeys();
  std::vector<engine::Ref<engine::UIText>> captions;
  std::vector<engine::UIButton*> rows;
  // Rounds up, so an odd count puts the extra key in the left column: 9 keys give 5 on the left
  // and 4 on the right. With no keys this is 0, but then the loop that takes a remainder by it
  // does not run.
  const size_t perColumn = (keys.size() + 1) / 2;
  for (size_t i = 0; i < keys.size(); ++i) {
    float x = i < perColumn ? -112.0f : 112.0f;
    // The remainder restarts the rows at the top of the second column. With 5 per column, key 7 is
    // row 2 on the right, at y 100 - 60 = 40.
    float y = 100.0f - 30.0f * static_cast<float>(i % perColumn);
    engine::UIText* caption = nullptr;
    rows.push_back(&PanelButton(scene, body, keys[i].label + " Key", keys[i].label, {x, y}, {216, 24}, &caption));
    captions.push_back(engine::MakeRef(caption));
  }
  // Keys and captions were gathered in one loop, so an index means the same row in both, and in
  // the click listeners below. Skipping a row in just one of them would bind the wrong key.
  auto& list = body.AddBehaviourWith<KeyRebindList>([&](KeyRebindList& l) {
    l.keys = keys;
    l.captions = captions;
  });
  auto ref = engine::MakeRef(&list);
  // The clicks are wired in a second pass because they need the list, and the list needs the
  // captions made with the buttons.
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i]->onClick.AddListener([ref, i] {
      if (auto* l = ref.Get()) l->Listen(static_cast<int>(i));
    });
  PanelButton(scene, body, "Reset", "Reset keys", {-60, -126}, {100, 24}).onClick.AddListener([ref] {
    if (auto* l = ref.Get()) l->Reset();
  });
  // Used by both the Back button and the back handler. It hides the whole keys panel, shade
  // included, so the options below can take the pointer again.
  auto close = [k = keysPanel.SelfRef()] {
    if (engine::GameObject* o = k.Get()) o->SetActive(false);
  };
  PanelButton(scene, body, "Back", "Back", {60, -126}, {100, 24}).onClick.AddListener(close);
  // Back (Escape, gamepad east) leaves the list for the options; while a row waits for its
  // key, Escape only gives up the wait.
  keysPanel.AddBehaviour<engine::UIBackHandler>().onBack.AddListener([ref, close] {
    if (auto* l = ref.Get(); l && l->Listening() >= 0) return;
    close();
  });
  // Hidden only after everything is attached; the options' Keys button shows it.
  keysPanel.SetActive(false);
  return keysPanel;
}

// The assists over the options: a short note, one button per assist (the comfort options
// last) and Back.
engine::GameObject& AddAssistPanel(engine::Scene& scene, engine::GameObject& panel) {
  auto& assistPanel = Child(scene, panel, "Assist Panel", {0, 0}, {640, 360});
  Image(scene, assistPanel, "Shade", {0, 0}, {640, 360}, Color::Hex(0x0b0f1a, 0.6f));
  Image(scene, assistPanel, "Outline", {0, 0}, {324, 304}, kOutline);
  auto& body = Image(scene, assistPanel, "Body", {0, 0}, {320, 300}, kPanel).gameObject();
  Text(scene, body, "Title", "Assist", {0, 128}, {200, 24}, 16, kHighlight, engine::TextAlign::MiddleCenter);
  Text(scene, body, "Note", "Each assist makes play easier. Use any of them, at any time.", {0, 104}, {300, 16}, 10,
       kText, engine::TextAlign::MiddleCenter);
  std::vector<engine::Ref<engine::UIText>> captions;
  std::vector<engine::UIButton*> rows;
  // Runs in the order of the Option values, one button for each. Rows step down by 28 from y 76,
  // so the third, i = 2, is at 76 - 56 = 20; a longer list has to stay clear of Back at -124.
  for (int i = 0; i < game::AssistSettings::kOptionCount; ++i) {
    const std::string label = game::AssistSettings::Label(static_cast<game::AssistSettings::Option>(i));
    engine::UIText* caption = nullptr;
    rows.push_back(&PanelButton(scene, body, label, label, {0, 76.0f - 28.0f * static_cast<float>(i)}, {220, 24},
                                &caption));
    captions.push_back(engine::MakeRef(caption));
  }
  // The caption index is the Option value, and Press casts the click's index back to an Option, so
  // the rows must keep this order without gaps.
  auto& list = body.AddBehaviourWith<AssistOptionList>([&](AssistOptionList& l) { l.captions = captions; });
  auto ref = engine::MakeRef(&list);
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i]->onClick.AddListener([ref, i] {
      if (auto* l = ref.Get()) l->Press(static_cast<int>(i));
    });
  auto close = [a = assistPanel.SelfRef()] {
    if (engine::GameObject* o = a.Get()) o->SetActive(false);
  };
  PanelButton(scene, body, "Back", "Back", {0, -124}, {100, 24}).onClick.AddListener(close);
  // No row waits for input here, so back closes the list at once, with no condition as in the keys
  // list.
  assistPanel.AddBehaviour<engine::UIBackHandler>().onBack.AddListener(close);
  assistPanel.SetActive(false);
  return assistPanel;
}

}  // namespace

OptionsPanel AddOptionsPanel(engine::Scene& scene, engine::GameObject& canvas) {
  // The controller sits on this root and not on the panel, so hiding the panel does not switch off
  // the object that has to open it again.
  auto& root = Child(scene, canvas, "Options", {0, 0}, {640, 360});
  auto& panel = Child(scene, root, "Options Panel", {0, 0}, {640, 360});
  // A dimmed screen behind the panel takes the pointer while the options are open.
  Image(scene, panel, "Shade", {0, 0}, {640, 360}, Color::Hex(0x0b0f1a, 0.6f));
  Image(scene, panel, "Outline", {0, 0}, {344, 264}, kOutline);
  auto& body = Image(scene, panel, "Body", {0, 0}, {340, 260}, kPanel).gameObject();
  Text(scene, body, "Title", "Options", {0, 108}, {200, 24}, 16, kHighlight, engine::TextAlign::MiddleCenter);

  // The volume sliders start at the mixer's own starting volumes and the transparency sliders
  // at 0, the transparencies before any option applies: a saved value equal to the slider's
  // raises no notification, and then what it would have set is already in place.
  engine::UISlider& music = SliderRow(scene, body, "Music", "Music volume", 72, -80, 0, -45, VolumeText);
  engine::UISlider& sound = SliderRow(scene, body, "Sound", "Effects volume", 42, -80, 0, -30, VolumeText);
  // Transparencies run from 0 to 1 where the volumes run in decibels, hence the other format
  // function.
  engine::UISlider& joystick = SliderRow(scene, body, "Joystick", "Joystick", 12, 0, 1, 0, PercentText);
  engine::UISlider& buttons = SliderRow(scene, body, "Buttons", "Buttons", -18, 0, 1, 0, PercentText);
  // Each preview shares its slider's y and stands right of the value text. That text ends at 100 +
  // 25 = 125 and the preview, 16 wide around 143, begins at 135.
  engine::UIImage& joystickPreview = Image(scene, body, "Joystick Preview", {143, 12}, {16, 16}, kPreview);
  engine::UIImage& buttonPreview = Image(scene, body, "Buttons Preview", {143, -18}, {16, 16}, kPreview);
  // The previews begin at alpha 0 like their sliders; an opaque one would contradict the "0%"
  // beside it until the slider moved.
  joystickPreview.color.a = 0.0f;
  buttonPreview.color.a = 0.0f;

  // The window and the keys, for players at a desk.
  engine::UIText* fullscreenCaption = nullptr;
  // The "off" is only a starting text: FullscreenToggle refreshes the caption when enabled and on
  // every frame.
  engine::UIButton& fullscreen =
      PanelButton(scene, body, "Fullscreen", "Fullscreen: off", {-76, -56}, {140, 24}, &fullscreenCaption);
  auto& toggle = fullscreen.gameObject().AddBehaviourWith<FullscreenToggle>(
      [&](FullscreenToggle& t) { t.caption = engine::MakeRef(fullscreenCaption); });
  fullscreen.onClick.AddListener([t = engine::MakeRef(&toggle)] {
    if (auto* f = t.Get()) f->Toggle();
  });
  // A child of the panel and not of the body, so its full-size shade covers all the options, and
  // hiding the options hides the list too.
  engine::GameObject& keysPanel = AddKeysPanel(scene, panel);
  PanelButton(scene, body, "Keys", "Keys", {76, -56}, {140, 24}).onClick.AddListener([k = keysPanel.SelfRef()] {
    if (engine::GameObject* o = k.Get()) o->SetActive(true);
  });

  engine::UIButton& closeButton = PanelButton(scene, body, "Close", "Close", {0, -100}, {90, 24});

  // The assists, a list of their own beside Close.
  engine::GameObject& assistPanel = AddAssistPanel(scene, panel);
  PanelButton(scene, body, "Assist", "Assist", {-110, -100}, {90, 24}).onClick.AddListener([a = assistPanel.SelfRef()] {
    if (engine::GameObject* o = a.Get()) o->SetActive(true);
  });

  // Made after the sliders and previews because it takes a reference to each, and before the
  // listeners below because they call it.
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
  // The new value is ignored here, since the controller holds a reference to the same slider. This
  // is the slider's second listener; the one from SliderRow updates the value text.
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
  // Closing goes through the controller instead of hiding the panel here, so the button and the
  // back handler share one path.
  closeButton.onClick.AddListener([ref] {
    if (auto* c = ref.Get()) c->CloseOptionMenu();
  });
  // Back (Escape, gamepad east) closes the options as their Close button does.
  panel.AddBehaviour<engine::UIBackHandler>().onBack.AddListener([ref] {
    if (auto* c = ref.Get()) c->CloseOptionMenu();
  });
  // The result holds plain references, valid only while these objects live. Code that runs later,
  // such as a listener, should keep a Ref to the controller instead.
  return {panel, controller};
}

}  // namespace content
