// The loading screen as content builds it: the progress count for fast and slow loads, the
// hand-over of the display and of the active scene to the loaded scene, the fade and the
// removal of the screen, and the animated caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/data/Enums.h"
#include "game/data/GameManager.h"
#include "game/player/PlayerFixture.h"
#include "game/screens/LoadingScene.h"

namespace {

using game::LoadingScene;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevelScene = static_cast<int>(game::EnumScene::STANDART);

// Notes which scene was active on the loaded scene's first frame (the level generator builds
// only while it is the loading screen).
class ActiveSceneProbe : public engine::Behaviour {
  QM_BEHAVIOUR(ActiveSceneProbe)
 public:
  std::string seen;
  void OnFirstFrame() override { seen = engine().ActiveScene()->Name(); }
};

// What one progress step showed, and when.
struct Shown {
  int frame;
  double time;
  std::string text;
};

// The loading scene of content opened on an engine of its own.
struct LoadingRun {
  engine::Engine engine;
  LoadingScene* loading = nullptr;
  engine::Ref<engine::UIText> percent;  // gone with the screen
  engine::Ref<engine::GameObject> ownCamera;  // the loading scene's "Main Camera"
  int frame = -1;                             // frames run since the loading scene opened
  std::vector<Shown> shown;                   // every change of the percentage text

  // Opens the loading scene for level 7 in place of every other scene, with a small level scene that
  // takes `loadFrames` frames to load.
  void Open(int loadFrames) {
    content::RegisterGameScenes(engine);
    engine.RegisterScene(
        kLevelScene, "Level",
        [](engine::Scene& s) {
          s.CreateObject("Main Camera");
          s.CreateObject("Level Probe").AddBehaviour<ActiveSceneProbe>();
        },
        loadFrames);
    game::GameLevel level;
    level.Level = 7;
    game::GameManager::GameLevel = level;
    game::GameManager::SceneId = kLevelScene;
    engine.LoadSceneNow(static_cast<int>(game::EnumScene::LOADING));
    loading = engine.FindOfType<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    percent = engine::MakeRef(engine.Find("Percent")->GetBehaviour<engine::UIText>());
    ownCamera = engine.Find("Main Camera")->SelfRef();
  }
  void Frame() {
    engine.RunFrame(kFrame);
    ++frame;
    if (percent && (shown.empty() || shown.back().text != percent->text))
      shown.push_back({frame, engine.time.time, percent->text});
  }
  bool LoadingActive() const { return engine.ActiveScene()->Name() == "Loading"; }
  // Runs frames while the loading screen is the active scene; false if it stays so too long.
  bool RunUntilHandedOver(int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && LoadingActive(); ++i) Frame();
    return !LoadingActive();
  }
  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
  }
};

std::vector<std::string> Percents(const std::vector<int>& values) {
  std::vector<std::string> out;
  for (int v : values) out.push_back(std::to_string(v) + "%");
  return out;
}

// The class-wide game state is reset around each test.
struct LoadingSceneTest : playertest::GameStateFixture, LoadingRun {};
struct LoadingCountTest : playertest::GameStateFixture {};

constexpr int kSlowLoad = 25 * 60;  // frames: done 25 s after the request

TEST_F(LoadingCountTest, CountUntilTheHandOver) {
  struct Case {
    const char* name;
    int loadFrames;
    std::vector<int> shown;  // every value the percentage showed, the last one at the hand-over
  } cases[] = {
      // Done at the first step: +6 every 0.01 s from 0; the 17th step (count 101) finishes.
      {"done at the first step", 0, {0, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96}},
      // The engine's own timing: done two frames after the request, between the second step
      // (one frame in) and the third (0.2 s later), which already counts 6 on from 2.
      {"done two frames in", 2, {0, 1, 2, 8, 14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74, 80, 86, 92, 98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadingRun t;
    t.Open(c.loadFrames);
    ASSERT_TRUE(t.RunUntilHandedOver());
    EXPECT_EQ(t.ShownTexts(), Percents(c.shown));
    EXPECT_FLOAT_EQ(t.engine.Find("Bar")->GetBehaviour<engine::UIImage>()->fillAmount, c.shown.back() / 100.0f);
    EXPECT_TRUE(t.loading->IsFinish());
    EXPECT_EQ(t.shown.back().frame, t.frame) << "the step that shows the last value hands over";
    // From the first load-done step on, one step per 0.01 s wait, which is one frame.
    EXPECT_EQ(t.shown.back().frame - t.shown[c.shown.size() - 16].frame, 15);
  }
}

TEST_F(LoadingSceneTest, ALoadSlowerThanTwentySecondsHoldsAtOneHundredPercent) {
  Open(kSlowLoad);
  ASSERT_TRUE(RunUntilHandedOver());
  const double done = (kSlowLoad + 1) * static_cast<double>(kFrame);  // the request's frame ends at 1/60 s

  // 1 % every 0.2 s (the first step one frame in) until 100 %, reached after 20 s.
  ASSERT_EQ(shown.size(), 101u);
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].text, std::to_string(i) + "%");
  EXPECT_EQ(shown[1].frame, 1);
  for (size_t i = 2; i < shown.size(); ++i) {
    EXPECT_GE(shown[i].time - shown[i - 1].time, 0.2 - 1e-6) << i;
    EXPECT_LT(shown[i].time - shown[i - 1].time, 0.2 + kFrame) << i;
  }
  EXPECT_NEAR(shown.back().time, 20.0, 0.25);
  EXPECT_TRUE(loading->IsFinish());
  // It holds there until the load is done, and finishes at the first step after it.
  EXPECT_EQ(percent->text, "100%");
  EXPECT_GT(engine.time.time, done);
  EXPECT_LE(engine.time.time, done + 0.2 + kFrame);
}

TEST_F(LoadingSceneTest, HandsTheDisplayAndTheActiveSceneToTheLoadedScene) {
  Open(2);
  engine::GameObject* screen = engine.Find("Loading Screen");
  engine::GameObject* uiCamera = engine.Find("Loading Camera");
  auto* group = screen->GetBehaviour<engine::UICanvasGroup>();
  Frame();
  EXPECT_EQ(engine.Find("Level Number")->GetBehaviour<engine::UIText>()->text, "7");

  // Built at the end of the next frame while the loading screen is still the active scene;
  // done at the end of the one after, when its camera is removed so that only the loaded
  // scene's main camera is left.
  Frame();
  ASSERT_NE(engine.FindScene("Level"), nullptr);
  Frame();
  EXPECT_EQ(engine.Find("Level Probe")->GetBehaviour<ActiveSceneProbe>()->seen, "Loading");
  EXPECT_TRUE(ownCamera);
  Frame();
  EXPECT_FALSE(ownCamera);
  ASSERT_NE(engine.Find("Main Camera"), nullptr);
  EXPECT_EQ(engine.Find("Main Camera")->scene(), engine.FindScene("Level"));
  EXPECT_TRUE(LoadingActive());
  EXPECT_TRUE(uiCamera->ActiveSelf());
  EXPECT_EQ(engine.CreateObject("made while loading").scene()->Name(), "Loading");

  // The hand-over: the screen's camera off, the level the active scene.
  ASSERT_TRUE(RunUntilHandedOver());
  EXPECT_FALSE(uiCamera->ActiveSelf());
  EXPECT_EQ(engine.ActiveScene(), engine.FindScene("Level"));
  EXPECT_EQ(engine.CreateObject("made after").scene()->Name(), "Level");

  // The fade: from 1 to 0 by the frames' elapsed time over 0.5 s, then the screen goes.
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  for (int k = 1; k <= 28; ++k) {
    Frame();
    ASSERT_NEAR(group->alpha, 1.0f - k * kFrame / 0.5f, 1e-4f) << "frame " << k;
  }
  EXPECT_NE(engine.Find("Loading Screen"), nullptr);
  for (int k = 0; k < 3; ++k) Frame();
  EXPECT_EQ(engine.Find("Loading Screen"), nullptr);
  EXPECT_EQ(engine.FindOfType<LoadingScene>(), nullptr);
  // The loading scene itself stays loaded underneath, without its cameras.
  ASSERT_NE(engine.FindScene("Loading"), nullptr);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Level");
  EXPECT_EQ(engine.Find("Loading Camera"), nullptr);
}

TEST_F(LoadingSceneTest, TheCaptionCyclesAndStartsOverWhenReactivated) {
  Open(kSlowLoad);  // the screen stays up throughout
  engine::GameObject* captionObject = engine.Find("Caption");
  auto* caption = captionObject->GetBehaviour<engine::UIText>();
  std::vector<std::string> seen;
  engine.RunFor(0.25f, kFrame);
  for (int i = 0; i < 5; ++i) {
    seen.push_back(caption->text);
    engine.RunFor(0.5f, kFrame);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
  ASSERT_EQ(caption->text, "Loading.");
  captionObject->SetActive(false);
  captionObject->SetActive(true);
  EXPECT_EQ(caption->text, "Loading");
  engine.RunFor(0.25f, kFrame);
  EXPECT_EQ(caption->text, "Loading");
  engine.RunFor(0.5f, kFrame);
  EXPECT_EQ(caption->text, "Loading.");
}

}  // namespace
