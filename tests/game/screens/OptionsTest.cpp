// The options panel as the game builds it: first start, saved values reaching the mixer and
// the on-screen controls' transparencies through the sliders, and changes applied and saved.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "content/Sounds.h"
#include "content/options/OptionsPanel.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderFixture.h"
#include "engine/sdl/Runtime.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIText.h"
#include "game/data/DefaultSettings.h"
#include "game/player/InputMaster.h"

namespace {

using game::DefaultSettings;

// Each test drives a real engine with the settings object and the options panel in one scene.
// Start() builds that world, but saved values reach the sliders, the mixer and the transparencies
// only in the first Frame(), so a test can plant values in between. The data folder belongs to the
// fixture and outlives every engine, which makes a second Start() in one test the next run of the
// game. Members are destroyed in reverse order: the panel goes before its engine, and the engine
// before the folder.
struct OptionsTest : ::testing::Test {
  testing_support::TestFolder data;
  std::unique_ptr<engine::Engine> e;
  engine::Scene* scene = nullptr;
  content::OptionsPanel* options = nullptr;
  std::unique_ptr<content::OptionsPanel> built;

  // DefaultSettings keeps its values in statics that outlive an engine, so they are reset on both
  // sides of a test. Start() does not reset them itself.
  OptionsTest() { DefaultSettings::Reset(); }
  ~OptionsTest() override { DefaultSettings::Reset(); }

  // A fresh run: an engine over the same data folder, a scene with the settings object and the
  // panel. `before` may store preferences first.
  void Start(const std::function<void(engine::Preferences&)>& before = nullptr) {
    // The panel refers to objects of the old engine's scene, so it goes before that engine is
    // replaced. Pointers and references a test took from the previous run are dead after the next
    // line.
    built.reset();
    e = std::make_unique<engine::Engine>();
    e->Module<engine::Platform>().SetPersistentDataPath(data.Path());
    if (before) {
      // Stored and written out before the scene exists, so the panel meets these values as an
      // earlier run's save.
      before(Prefs());
      Prefs().Save();
    }
    scene = &e->CreateScene("Menu", 0);
    scene->CreateObject("GameManager").AddBehaviourWith<DefaultSettings>([&](DefaultSettings& s) {
      content::AuthorAudio(*e, s);
    });
    auto& canvas = scene->CreateObject("Canvas");
    canvas.AddBehaviour<engine::UICanvas>();
    built = std::make_unique<content::OptionsPanel>(content::AddOptionsPanel(*scene, canvas));
    options = built.get();
  }
  engine::Preferences& Prefs() { return e->Module<engine::Preferences>(); }
  void Frame() { e->RunFrame(1.0f / 60.0f); }
  // Reads the mixer itself, not the slider or the stored preference. The starting 1 is a level no
  // test expects, so it cannot pass for a real reading.
  float Volume(const char* group) {
    float db = 1.0f;
    EXPECT_TRUE(DefaultSettings::AudioMixer->GetFloat(group, db));
    return db;
  }
  engine::UISlider& Slider(engine::Ref<engine::UISlider>& ref) { return *ref.Get(); }
  // Takes the first object of that name from the scene's own list without asking whether it is
  // active, so parts of a hidden panel are found too. Callers use the result unchecked: a wrong
  // name is reported here before the null is dereferenced.
  engine::GameObject* Find(const std::string& name) {
    for (auto& o : scene->Objects())
      if (o->name == name) return o.get();
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  std::string Caption(const std::string& button) {
    return Find(button)->transform().Find("Caption")->gameObject().GetBehaviour<engine::UIText>()->text;
  }
};

TEST_F(OptionsTest, FirstStartSavesTheDefaultsAndAppliesWhatDiffersFromTheSliders) {
  Start();
  // Planted after Start() so that the 0.8 expected below can only come from the first frame.
  DefaultSettings::GameJoystickAlpha = 0.0f;
  Frame();
  // The store on disk holds the four keys.
  engine::Engine reader;
  // A second engine on the same folder sees what reached the disk, not what the first one holds in
  // memory. The fallbacks of -1 and 1 differ from all four defaults, so a missing key fails.
  reader.Module<engine::Platform>().SetPersistentDataPath(data.Path());
  auto& saved = reader.Module<engine::Preferences>();
  EXPECT_FLOAT_EQ(saved.GetFloat("GameJoystickAlpha", -1), 0.8f);
  EXPECT_FLOAT_EQ(saved.GetFloat("GameButtonAlpha", -1), 0.8f);
  EXPECT_FLOAT_EQ(saved.GetFloat("Effect", 1), -30.0f);
  EXPECT_FLOAT_EQ(saved.GetFloat("Music", 1), -45.0f);

  EXPECT_FLOAT_EQ(DefaultSettings::GameJoystickAlpha, 0.8f);
  EXPECT_FLOAT_EQ(DefaultSettings::GameButtonAlpha, 0.8f);
  EXPECT_FLOAT_EQ(options->controller.GameJoystickAlphaTestImg.Get()->color.a, 0.8f);
  EXPECT_FLOAT_EQ(Volume("Effect"), -30.0f);
  // The music slider is authored at -45, so loading -45 changes nothing and sends no notification;
  // this is the level the mixer already had.
  EXPECT_FLOAT_EQ(Volume("Music"), -45.0f);
  EXPECT_FALSE(options->panel.ActiveSelf()) << "the panel starts hidden";
}

TEST_F(OptionsTest, SavedValuesReachTheMixerAndTheControlsOnlyThroughChangedSliders) {
  Start([](engine::Preferences& p) {
    p.SetFloat("GameJoystickAlpha", 0.3f);
    p.SetFloat("GameButtonAlpha", 0.0f);  // equal to the slider's authored value
    p.SetFloat("Effect", -10.0f);
    p.SetFloat("Music", -45.0f);  // equal too
  });
  // Markers that differ from the saved 0 and -45. If the panel applied an unchanged slider's
  // value, the first frame would overwrite them.
  DefaultSettings::GameButtonAlpha = 0.5f;
  content::GameAudio::Of(*e).music->SetVolumeDecibels(-12.0f);
  Frame();
  EXPECT_FLOAT_EQ(DefaultSettings::GameJoystickAlpha, 0.3f);
  EXPECT_FLOAT_EQ(Volume("Effect"), -10.0f);
  EXPECT_FLOAT_EQ(DefaultSettings::GameButtonAlpha, 0.5f) << "no notification, nothing applied";
  EXPECT_FLOAT_EQ(Volume("Music"), -12.0f) << "no notification, nothing applied";
}

TEST_F(OptionsTest, TheMusicKeyIsJudgedByTheEffectKey) {
  // With only this key stored the save no longer counts as a first start for sound, and Music is
  // left without a key.
  Start([](engine::Preferences& p) { p.SetFloat("Effect", -20.0f); });
  Frame();
  // No -45 default for music: the slider loads the store's 0 for a missing key, which differs
  // from its authored -45, so music goes to 0 dB and that is what is saved.
  EXPECT_FLOAT_EQ(Prefs().GetFloat("Music", 1), 0.0f);
  EXPECT_FLOAT_EQ(Volume("Music"), 0.0f);
  EXPECT_FLOAT_EQ(Volume("Effect"), -20.0f);
}

TEST_F(OptionsTest, SliderChangesApplyAtOnceReachPlayingSoundsAndAreSaved) {
  Start();
  Frame();
  auto& recorder = *engine::AudioSystem::Of(*e).Recorder();
  auto& fx = scene->CreateObject("Fx").AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) {
    s.playOnAwake = false;
  });
  // Ten seconds keep the sound playing while the sliders move, so its volume can be read
  // afterwards.
  fx.PlayOneShot(engine::AudioClip::Make("long", 10.0f));
  ASSERT_EQ(recorder.PlayedSounds().back().group, "Effect") << "a source without a group plays as an effect";

  Slider(options->controller.SliderChangeSoundLevel).SetValue(-20.0f);
  Slider(options->controller.SliderChangeMusicLevel).SetValue(-80.0f);
  Slider(options->controller.SliderGameButtonAlpha).SetValue(0.25f);
  // Read before another frame runs: a slider's change must take effect inside SetValue.
  EXPECT_FLOAT_EQ(Volume("Effect"), -20.0f);
  EXPECT_FLOAT_EQ(Volume("Music"), -80.0f);
  EXPECT_FLOAT_EQ(DefaultSettings::GameButtonAlpha, 0.25f);
  EXPECT_FLOAT_EQ(options->controller.GameButtonAlphaTestImg.Get()->color.a, 0.25f);
  Frame();
  ASSERT_EQ(recorder.PlayingVolumes().size(), 1u);
  // -20 dB is 10^(-20/20) = 0.1 of full volume. The sound is in the Effect group, so the -80 set
  // for music must not show here.
  EXPECT_NEAR(recorder.PlayingVolumes()[0], 0.1f, 1e-5f);

  // The next run starts from the changed values.
  Start();
  Frame();
  EXPECT_FLOAT_EQ(Volume("Effect"), -20.0f);
  EXPECT_FLOAT_EQ(Volume("Music"), -80.0f);
  EXPECT_FLOAT_EQ(DefaultSettings::GameButtonAlpha, 0.25f);
}

TEST_F(OptionsTest, OpenAndCloseWithAClickThatSounds) {
  Start();
  Frame();
  options->controller.OpenOptionMenu();
  EXPECT_TRUE(options->panel.ActiveSelf());
  Frame();  // the close button starts with the shown panel
  engine::GameObject* close = nullptr;
  for (auto& o : scene->Objects())
    if (o->name == "Close") close = o.get();
  // Stops the test here, since the button is dereferenced below.
  ASSERT_NE(close, nullptr);
  auto& recorder = *engine::AudioSystem::Of(*e).Recorder();
  close->GetBehaviour<engine::UIButton>()->Click();
  EXPECT_FALSE(options->panel.ActiveSelf());
  // The click must be heard once even though it hides the panel its button sits on.
  ASSERT_EQ(recorder.Count("button_click"), 1);
  EXPECT_EQ(recorder.PlayedSounds().back().group, "Effect");
  EXPECT_TRUE(recorder.PlayedSounds().back().oneShot);
}

TEST_F(OptionsTest, TheOpenPanelIsDrawnOverTheScreenWithItsSliders) {
  Start([](engine::Preferences& p) { p.SetFloat("Effect", -40.0f), p.SetFloat("Music", -60.0f); });
  scene->CreateObject("Main Camera").AddBehaviourWith<engine::Camera>([](engine::Camera& c) {
    // A colour to recognise: the pixel at (20, 20) may no longer have it once the panel's shade
    // lies over the screen.
    c.backgroundColor = engine::Color::Hex(0x73eff7);
  });
  engine::sdl::Runtime rt(*e, {.headless = true});
  // The first run lets the saved levels reach the sliders while the panel is still hidden; the
  // second draws it open.
  rt.Run({.maxSeconds = 0.05});
  options->controller.OpenOptionMenu();
  rt.Run({.maxSeconds = 0.05});
  std::string path = ::testing::TempDir() + "qm-options-panel.png";
  ASSERT_TRUE(rt.SaveScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  engine::ImageResult shot = e->Module<engine::ImageIO>().DecodePng(bytes);
  ASSERT_TRUE(shot) << shot.error;
  using qmtest::Opaque;
  using qmtest::ScreenPixel;
  EXPECT_EQ(ScreenPixel(*shot.image, 160, 180), Opaque(0x333c57)) << "the panel's body";
  EXPECT_EQ(ScreenPixel(*shot.image, 149, 180), Opaque(0x1a1c2c)) << "its outline";
  EXPECT_NE(ScreenPixel(*shot.image, 20, 20), Opaque(0x73eff7)) << "the screen behind is shaded";
  // The music slider (its track from x 285 to 395 at y 252) is filled to the saved -60 dB.
  EXPECT_EQ(ScreenPixel(*shot.image, 288, 252), Opaque(0xffcd75));
  // The two samples lie 3 pixels after the track's start and 5 before its end. One filled and one
  // empty means the bar is partly full, which neither an empty nor a full slider would give.
  EXPECT_EQ(ScreenPixel(*shot.image, 390, 252), Opaque(0x1a1c2c));
}

TEST_F(OptionsTest, TheKeysListRebindsAGamepadButtonAsWellAsAKeyAndThePlayFollows) {
  Start();
  auto& input = e->Module<engine::InputSystem>();
  // Created before any rebinding, so the jumps counted below show that a change reaches controls
  // already in use.
  game::InputMaster controls(*e);  // the player's map of a level being played
  controls.Player().Enable();
  int jumps = 0;
  // `this` serves only as the owner's tag, by which RemoveOwner finds the handler again. The
  // handler writes to a local, so it must be removed before the test ends.
  controls.Player().Jump().started.Add([&](const auto&) { ++jumps; }, this);
  // A frame after the press and another after the release let the input system see both edges;
  // without the release the next press of the same control would not be a new one.
  auto press = [&](const char* path) {
    input.Press(path);
    Frame();
    input.Release(path);
    Frame();
  };
  Frame();
  options->controller.OpenOptionMenu();
  Frame();
  Find("Keys")->GetBehaviour<engine::UIButton>()->Click();
  Frame();
  // A row's caption names the key first and the gamepad's control second.
  EXPECT_EQ(Caption("Jump Key"), "Jump: space / A");
  EXPECT_EQ(Caption("Move Left Key"), "Move Left: leftArrow / D-Left");

  // A gamepad button held when the wait begins is not the new one; Y pressed afterwards is,
  // and only the gamepad's control changes.
  input.Press("<Gamepad>/buttonSouth");
  Frame();
  Find("Jump Key")->GetBehaviour<engine::UIButton>()->Click();
  EXPECT_EQ(Caption("Jump Key"), "Jump: press a key or button");
  Frame();
  input.Release("<Gamepad>/buttonSouth");
  Frame();
  input.Press("<Gamepad>/buttonNorth");
  Frame();
  input.Release("<Gamepad>/buttonNorth");
  Frame();
  EXPECT_EQ(Caption("Jump Key"), "Jump: space / Y");
  // The A button pressed before the rebinding was still bound to jump, so the count starts afresh.
  jumps = 0;
  press("<Gamepad>/buttonNorth");
  EXPECT_EQ(jumps, 1) << "the rebound button jumps at once";
  press("<Gamepad>/buttonSouth");
  EXPECT_EQ(jumps, 1) << "the old one no longer does";
  press("<Keyboard>/space");
  EXPECT_EQ(jumps, 2) << "the key stays";

  // A key in the same row changes the key only.
  Find("Jump Key")->GetBehaviour<engine::UIButton>()->Click();
  Frame();
  press("<Keyboard>/k");
  EXPECT_EQ(Caption("Jump Key"), "Jump: k / Y");

  // Both are in the one override file, which the next run reads back.
  {
    // Read while this run is still going: the file must be written when a control is rebound, not
    // when the engine shuts down.
    std::ifstream in(data.Path() + "/" + engine::InputBindingOverrides::kFileName);
    std::string file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(file.find("<Gamepad>/buttonNorth"), std::string::npos) << file;
    EXPECT_NE(file.find("<Keyboard>/k"), std::string::npos) << file;
  }
  // The controls were built on the current engine, which the next Start() destroys, so they are
  // released first.
  controls.Player().Jump().started.RemoveOwner(this);
  controls.Dispose();
  Start();
  game::InputMaster next(*e);
  next.Player().Enable();
  int nextJumps = 0;
  next.Player().Jump().started.Add([&](const auto&) { ++nextJumps; }, this);
  // `input` belonged to the engine that is gone, so the new one's input system has to be fetched.
  auto& nextInput = e->Module<engine::InputSystem>();
  Frame();
  nextInput.Press("<Gamepad>/buttonNorth");
  Frame();
  EXPECT_EQ(nextJumps, 1);
  next.Player().Jump().started.RemoveOwner(this);
  options->controller.OpenOptionMenu();
  Frame();
  Find("Keys")->GetBehaviour<engine::UIButton>()->Click();
  Frame();
  EXPECT_EQ(Caption("Jump Key"), "Jump: k / Y");
  Find("Reset")->GetBehaviour<engine::UIButton>()->Click();
  // One press of Reset restores the key and the gamepad button together, and the caption follows
  // without another frame.
  EXPECT_EQ(Caption("Jump Key"), "Jump: space / A");
}

}  // namespace
