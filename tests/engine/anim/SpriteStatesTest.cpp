// Sprite-frame states: the chooser picks states by their place in the machine's list and reads
// the parameters it named by their place in its own list, each animator's found once.
#include "engine/anim/SpriteStates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"

namespace {

using engine::Animator;
using engine::SpriteStateMachine;

constexpr float kDt = 0.05f;

struct SpriteStatesTest : ::testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Anim");
  std::shared_ptr<engine::Texture> texture = engine::Texture::Create(engine::Image(4, 1));
  // Frame i is column i of the texture.
  std::shared_ptr<engine::Sprite> frames[4] = {
      engine::Sprite::Create(texture, engine::RectInt{0, 0, 1, 1}), engine::Sprite::Create(texture, engine::RectInt{1, 0, 1, 1}),
      engine::Sprite::Create(texture, engine::RectInt{2, 0, 1, 1}), engine::Sprite::Create(texture, engine::RectInt{3, 0, 1, 1})};

  // idle (frame 0), run (frames 1 and 2 at 10 a second), hurt (frame 3, kept once taken), read
  // from "speed" and the trigger "hit".
  std::unique_ptr<SpriteStateMachine> Machine() {
    enum { kIdle, kRun, kHurt };
    return std::make_unique<SpriteStateMachine>(
        std::vector<engine::SpriteState>{{"idle", {frames[0]}, 0.0f, false},
                                         {"run", {frames[1], frames[2]}, 10.0f, true},
                                         {"hurt", {frames[3]}, 0.0f, false}},
        std::vector<std::string>{"speed", "hit"}, [](SpriteStateMachine::Parameters& p, int current) {
          if (current == kHurt || p.ConsumeTrigger(1)) return int{kHurt};
          return p.Float(0) > 0.5f ? int{kRun} : int{kIdle};
        });
  }
  static int Shown(engine::GameObject& o, const std::shared_ptr<engine::Sprite> (&frames)[4]) {
    auto& sprite = o.GetBehaviour<engine::SpriteRenderer>()->sprite;
    for (int i = 0; i < 4; ++i)
      if (sprite == frames[i]) return i;
    return -1;
  }
};

TEST_F(SpriteStatesTest, ParametersMadeAfterTheFirstFrameAreStillRead) {
  auto& hero = engine.CreateObject("Hero");
  hero.AddBehaviour<engine::SpriteRenderer>();
  auto& anim = hero.AddBehaviour<Animator>();
  anim.SetBool("other", true);  // a parameter the chooser does not read, before the ones it does
  anim.SetController(Machine());
  auto* machine = static_cast<SpriteStateMachine*>(anim.Controller());
  EXPECT_EQ(machine->CurrentState(), "");

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* state;
    int frame;
  };
  const Step steps[] = {
      {"nothing written yet", [] {}, "idle", 0},
      {"speed made by its first write", [&] { anim.SetFloat("speed", 1.0f); }, "run", 1},
      {"the run cycle's next frame", [] {}, "run", 1},  // 0.05 s into a 0.1 s frame
      {"a frame later", [] {}, "run", 2},
      {"the trigger made and taken", [&] { anim.SetTrigger("hit"); }, "hurt", 3},
      {"the end state kept", [&] { anim.SetFloat("speed", 0.0f); }, "hurt", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    engine.RunFrame(kDt);
    EXPECT_EQ(machine->CurrentState(), s.state);
    EXPECT_EQ(Shown(hero, frames), s.frame);
  }
  EXPECT_FALSE(anim.IsTriggerSet("hit"));
}

TEST_F(SpriteStatesTest, EachSpawnedCloneFindsTheParametersInItsOwnAnimator) {
  auto tpl = engine.CreateTemplate("Enemy");
  tpl->AddBehaviour<engine::SpriteRenderer>();
  tpl->AddBehaviour<Animator>().SetController(Machine());
  engine::GameObject& a = engine.Spawn(tpl, {0, 0});
  engine::GameObject& b = engine.Spawn(tpl, {1, 0});
  engine.RunFrame(kDt);
  // The same names land at different places in the two animators.
  a.GetBehaviour<Animator>()->SetFloat("speed", 1.0f);
  b.GetBehaviour<Animator>()->SetTrigger("hit");
  b.GetBehaviour<Animator>()->SetFloat("speed", 1.0f);
  engine.RunFrame(kDt);
  EXPECT_EQ(Shown(a, frames), 1);
  EXPECT_EQ(Shown(b, frames), 3);
  EXPECT_EQ(static_cast<SpriteStateMachine*>(a.GetBehaviour<Animator>()->Controller())->CurrentState(), "run");
}

TEST_F(SpriteStatesTest, AChoiceOutsideTheListChangesNothing) {
  auto& o = engine.CreateObject("Lamp");
  o.AddBehaviour<engine::SpriteRenderer>().sprite = frames[2];
  o.AddBehaviour<Animator>().SetController(std::make_unique<SpriteStateMachine>(
      std::vector<engine::SpriteState>{{"on", {frames[0]}, 0.0f, false}}, std::vector<std::string>{},
      [](SpriteStateMachine::Parameters&, int) { return 1; }));
  engine.RunFrame(kDt);
  EXPECT_EQ(Shown(o, frames), 2);
  EXPECT_EQ(static_cast<SpriteStateMachine*>(o.GetBehaviour<Animator>()->Controller())->CurrentState(), "");
}

}  // namespace
