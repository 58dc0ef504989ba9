// The frame loop: the order of phases in a frame, the fixed physics step, the global time
// scale and the cap on a frame's time.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::Engine;
using engine::EngineModule;
using engine::NextFrame;
using engine::Routine;
using engine::Time;

// A platform module writing its frame hooks into a journal, as the physics world would run.
class ProbeModule : public EngineModule {
 public:
  // Takes the engine because Module<ProbeModule>() builds the module from it; the probe has no use
  // for it.
  explicit ProbeModule(Engine&) {}
  Journal* journal = nullptr;
  float lastDt = 0.0f;
  void OnFrameBegin() override { Note("module.FrameBegin"); }
  void OnPhysicsStep(float dt) override {
    lastDt = dt;
    Note("module.PhysicsStep");
  }
  void OnFrameEnd() override { Note("module.FrameEnd"); }

 private:
  // The journal is optional, so a test that wants just lastDt can leave it null.
  void Note(const char* s) {
    if (journal) journal->push_back(s);
  }
};

// The text is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle by the time the routine resumes. The journal must outlive the
// routine.
Routine NoteNextFrame(Journal* j, std::string text) {
  co_await NextFrame{};
  j->push_back(std::move(text));
}

class FrameLoopTest : public CoreTest {};

TEST_F(FrameLoopTest, OneFrameRunsItsPhasesInOrder) {
  engine.onFrameBegin = [this] { journal.push_back("input"); };
  engine.onRender = [this] { journal.push_back("render"); };
  engine.Module<ProbeModule>().journal = &journal;
  Recorder& a = MakeRecorder("a");
  Recorder& b = MakeRecorder("b");
  // A warm-up frame gets the creation and first-frame handlers out of the way before the journal
  // is cleared. It runs one 0.02 s step and leaves 0.005 s owed, so the next frame has 0.03 s:
  // again one step.
  engine.RunFrame(0.025f);
  journal.clear();

  a.Invoke("call", 0.0f, [this] { journal.push_back("delayed call"); });
  a.StartRoutine(NoteNextFrame(&journal, "routine"));
  // Removing b from inside a's late step shows that removal is deferred: b still gets its own
  // LateStep, and its Disable and Remove come after all late steps but before the module's frame
  // end.
  a.onLateStep = [&b](Recorder& self) { self.engine().Remove(b.gameObject()); };
  engine.RunFrame(0.025f);  // owes exactly one physics step
  EXPECT_EQ(journal, (Journal{"input", "module.FrameBegin", "a.PhysicsStep", "b.PhysicsStep", "module.PhysicsStep",
                              "a.FrameStep", "b.FrameStep", "delayed call", "routine", "a.LateStep", "b.LateStep",
                              "b.Disable", "b.Remove", "module.FrameEnd", "render"}));
}

TEST_F(FrameLoopTest, PhysicsStepsAreOwedByScaledGameTime) {
  struct Case {
    float frameDt;
    int frames;
    float timeScale;
    int steps;
  };
  // Steps are whole 0.02 s slices of the game time gathered so far, and the remainder carries
  // over. One capped frame of 1/3 s gives 16 steps with about 0.013 s left; three give 50, where
  // dropping the remainders would give 48.
  const Case cases[] = {
      {1.0f / 60, 60, 1.0f, 50}, {0.02f, 10, 1.0f, 10}, {0.05f, 4, 1.0f, 10},  {0.001f, 100, 1.0f, 5},
      {1.0f / 60, 60, 2.0f, 100}, {1.0f / 60, 60, 0.5f, 25}, {1.0f / 60, 60, 0.0f, 0},
      {1.0f, 1, 1.0f, 16},  // a frame counts at most 1/3 s
      {1.0f, 3, 1.0f, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.frameDt << " x" << c.frames << " scale " << c.timeScale);
    int steps = 0;
    // A new engine for each case, so no owed time leaks into the next. The counter is declared
    // before it because the hook refers to it.
    Engine eng;
    eng.SetTimeScale(c.timeScale);
    Recorder proto;
    proto.onPhysicsStep = [&steps](Recorder&) { ++steps; };
    eng.CreateObject("counter").AddBehaviour<Recorder>(proto);
    for (int i = 0; i < c.frames; ++i) eng.RunFrame(c.frameDt);
    EXPECT_EQ(steps, c.steps);
    double gameTime = std::min(c.frameDt, Time::kMaxFrameTime) * c.frames * c.timeScale;
    EXPECT_NEAR(eng.time.time, gameTime, 1e-4);
  }
}

TEST_F(FrameLoopTest, StepDurationIsFixedDuringAPhysicsStepAndScaledInAFrameStep) {
  auto& probe = engine.Module<ProbeModule>();
  std::vector<float> physicsDt, frameDt;
  std::vector<bool> inStep;
  Recorder& r = MakeRecorder("a");
  r.journal = nullptr;
  r.onPhysicsStep = [&](Recorder& self) {
    physicsDt.push_back(self.engine().time.deltaTime);
    inStep.push_back(self.engine().time.inPhysicsStep);
  };
  r.onFrameStep = [&](Recorder& self) {
    frameDt.push_back(self.engine().time.deltaTime);
    inStep.push_back(self.engine().time.inPhysicsStep);
  };
  engine.SetTimeScale(2.0f);
  engine.RunFrame(0.05f);  // 0.1 s of game time: five steps
  ASSERT_EQ(physicsDt.size(), 5u);
  for (float dt : physicsDt) EXPECT_FLOAT_EQ(dt, Time::kFixedDeltaTime);
  EXPECT_FLOAT_EQ(probe.lastDt, Time::kFixedDeltaTime);
  ASSERT_EQ(frameDt.size(), 1u);
  EXPECT_FLOAT_EQ(frameDt[0], 0.1f);
  // The order also shows that a frame's physics steps all run before its frame step.
  EXPECT_EQ(inStep, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_FLOAT_EQ(engine.time.unscaledDeltaTime, 0.05f);
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsGameTimeButNotFrames) {
  MakeRecorder("a");
  engine.SetTimeScale(0.0f);
  Frames(30);
  EXPECT_EQ(CountOf(journal, "a.PhysicsStep"), 0);
  EXPECT_EQ(CountOf(journal, "a.FrameStep"), 30);
  EXPECT_DOUBLE_EQ(engine.time.time, 0.0);
  EXPECT_FLOAT_EQ(engine.time.deltaTime, 0.0f);
  EXPECT_NEAR(engine.time.unscaledTime, 0.5, 1e-4);

  engine.SetTimeScale(-1.0f);  // a negative scale counts as 0
  EXPECT_FLOAT_EQ(engine.time.timeScale, 0.0f);

  engine.SetTimeScale(1.0f);
  Frames(3);
  // Three frames add 0.05 s, enough for two steps. Had the half second at scale 0 been saved up,
  // there would be about 27.
  EXPECT_EQ(CountOf(journal, "a.PhysicsStep"), 2);
}

}  // namespace
}  // namespace coretest
