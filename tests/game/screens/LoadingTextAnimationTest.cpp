#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/screens/LoadingScene.h"

namespace {

using Texts = std::vector<std::string>;

// The animation keeps its text across frames: it must notice when the text is gone.
TEST(LoadingTextAnimation, CyclesTheDotsRestartsOnActivationAndOutlivesItsText) {
  engine::Engine engine;
  engine.CreateScene("Loading");
  engine::GameObject& label = engine.CreateObject("Loading Text");
  engine::UIText& text = label.AddBehaviour<engine::UIText>();
  label.AddBehaviour<game::LoadingTextAnimation>();
  // Sampled between the half-second steps.
  auto sample = [&](int count) {
    Texts seen{text.text};
    engine.RunFor(0.25f);
    for (int i = 1; i < count; ++i) {
      engine.RunFor(0.5f);
      seen.push_back(text.text);
    }
    return seen;
  };
  EXPECT_EQ(sample(6), (Texts{"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."}));

  label.SetActive(false);
  label.SetActive(true);
  EXPECT_EQ(sample(2), (Texts{"Loading", "Loading."}));

  label.RemoveBehaviour(&text);
  engine.RunFor(2.0f);  // the removed text is freed; the animation writes nowhere
  EXPECT_EQ(label.GetBehaviour<engine::UIText>(), nullptr);
}

}  // namespace
