// Timed routines: start, the kinds of wait, nesting and stopping.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::Engine;
using engine::NextFrame;
using engine::Routine;
using engine::Wait;
using engine::WaitRealtime;
using engine::WaitUntil;

// Counts its destruction: shows when a routine's frame (and its locals) is freed.
struct Guard {
  // Points at a counter in the test, which must outlive the routine because the destructor writes
  // through it.
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// The name is taken by value on purpose: the coroutine frame keeps its own copy, while a reference
// to the caller's temporary would dangle after the first wait.
Routine Lines(Journal* j, std::string name, float seconds) {
  j->push_back(name + " start");
  co_await Wait{seconds};
  j->push_back(name + " resumed");
}

Routine Nothing(Journal* j) {
  j->push_back("ran");
  // Makes the function a coroutine although it never waits; without it there would be no Routine
  // to return.
  co_return;
}

class RoutineTest : public CoreTest {
 protected:
  Plain& owner = engine.CreateObject("owner").AddBehaviour<Plain>();
};

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
  owner.StartRoutine(Lines(&journal, "a", 1.0f));
  journal.push_back("caller");
  EXPECT_EQ(journal, (Journal{"a start", "caller"}));

  owner.StartRoutine(Nothing(&journal));  // ends inside the start call
  EXPECT_EQ(journal.back(), "ran");
  Frames(1);
  // The routine that ended inside its start call is not counted, while "a" still has most of its
  // second to wait.
  EXPECT_EQ(engine.RoutineCount(), 1u);  // only the waiting one is left
}

TEST_F(RoutineTest, WaitResumesAfterItsSecondsOfScaledGameTime) {
  struct Case {
    float seconds;
    float timeScale;
    float frameDt;
    int resumeFrame;  // frames run after the start, counting from 1
  };
  // Each frame adds its length times the time scale. At scale 0.5 a 1/60 s frame adds 1/120 s, so
  // 0.1 s takes 12 frames; at scale 2 it adds 1/30 s, so 0.5 s takes 15. A wait of zero still
  // takes one frame.
  const Case cases[] = {
      {0.1f, 1.0f, kFrame, 6},   {0.1f, 0.5f, kFrame, 12},   {0.5f, 2.0f, kFrame, 15},
      {0.001f, 1.0f, kFrame, 1}, {0.0f, 1.0f, kFrame, 1},    {0.001f, 1.0f, 0.0005f, 2},
      {1.0f, 1.0f, 1.0f, 3},  // frames are capped at 1/3 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wait " << c.seconds << " scale " << c.timeScale << " dt " << c.frameDt);
    Journal j;
    Engine eng;
    eng.SetTimeScale(c.timeScale);
    auto& p = eng.CreateObject("o").AddBehaviour<Plain>();
    p.StartRoutine(Lines(&j, "w", c.seconds));
    int frame = 0;
    // Ends at the "resumed" line; the limit of 1000 frames turns a routine that never resumes into
    // a failed check instead of a hang.
    while (j.size() < 2 && frame < 1000) {
      eng.RunFrame(c.frameDt);
      ++frame;
    }
    EXPECT_EQ(frame, c.resumeFrame);
  }
}

// A routine started inside a frame resumes at the earliest on the next one, whatever it waits for.
TEST_F(RoutineTest, WaitsStartedInAFrameResumeNoSoonerThanTheNextFrame) {
  enum Kind { kWaitZero, kWaitMillisecond, kNextFrame };
  // The lambda captures nothing and gets its data as parameters, which the coroutine frame copies.
  // Captures would stay in the lambda object and be lost if it went before the routine did.
  auto make = [](Journal* j, Kind kind) -> Routine {
    if (kind == kWaitZero) co_await Wait{0.0f};
    if (kind == kWaitMillisecond) co_await Wait{0.001f};
    if (kind == kNextFrame) co_await NextFrame{};
    j->push_back("resumed");
  };
  for (Kind kind : {kWaitZero, kWaitMillisecond, kNextFrame}) {
    SCOPED_TRACE(kind);
    Journal j;
    Engine eng;
    Recorder proto;
    proto.onFrameStep = [&](Recorder& self) {
      uint64_t f = self.engine().time.frameCount;
      j.push_back("step " + std::to_string(f));
      // The start falls inside the FrameStep of frame 1, before that frame's routines have had
      // their turn. The expected journal shows that turn between FrameStep and LateStep, and
      // "resumed" must still wait until frame 2.
      if (f == 1) self.StartRoutine(make(&j, kind));
    };
    proto.onLateStep = [&](Recorder& self) { j.push_back("late " + std::to_string(self.engine().time.frameCount)); };
    eng.CreateObject("o").AddBehaviour<Recorder>(proto);
    for (int i = 0; i < 3; ++i) eng.RunFrame(kFrame);
    EXPECT_EQ(j, (Journal{"step 0", "late 0", "step 1", "late 1", "step 2", "resumed", "late 2"}));
  }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsEveryWaitButNotRealtimeWaits) {
  owner.StartRoutine(Lines(&journal, "short", 0.001f));
  owner.StartRoutine(Lines(&journal, "long", 1.0f));
  auto realtime = [](Journal* j) -> Routine {
    co_await WaitRealtime{0.1f};
    j->push_back("realtime resumed");
  };
  owner.StartRoutine(realtime(&journal));
  engine.SetTimeScale(0.0f);
  // These frames make 2 s of real time, far beyond the 0.1 s realtime wait. Scaled time does not
  // move, so even the 0.001 s wait holds.
  Frames(120);
  EXPECT_EQ(journal, (Journal{"short start", "long start", "realtime resumed"}));

  engine.SetTimeScale(1.0f);
  Frames(1);
  EXPECT_EQ(journal.back(), "short resumed");
  // Together with the frame before, 61 frames of scaled time have passed, just over the 1 s wait.
  Frames(60);
  EXPECT_EQ(journal.back(), "long resumed");
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameItsConditionHolds) {
  bool open = false;
  auto r = [](Journal* j, bool* flag) -> Routine {
    // The condition is tested again on later frames until it holds. It reads the flag through a
    // pointer, so the test's variable must live as long as the wait.
    co_await WaitUntil{[flag] { return *flag; }};
    j->push_back("open");
  };
  owner.StartRoutine(r(&journal, &open));
  Frames(5);
  EXPECT_TRUE(journal.empty());
  open = true;
  Frames(1);
  EXPECT_EQ(journal, (Journal{"open"}));
}

Routine Child(Journal* j) {
  j->push_back("child 1");
  co_await Wait{0.1f};
  j->push_back("child 2");
  co_await NextFrame{};
  j->push_back("child 3");
}

Routine Quick(Journal* j) {
  j->push_back("quick");
  co_return;
}

Routine Parent(Journal* j, int* destroyed) {
  // This local lives in the parent's frame, so the counter shows when the parent is freed, not
  // when its child ends.
  Guard g{destroyed};
  j->push_back("parent 1");
  co_await Child(j);
  j->push_back("parent 2");
  co_await Quick(j);  // ends without waiting: the parent goes on at once
  j->push_back("parent 3");
  co_await NextFrame{};
  j->push_back("parent 4");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
  int destroyed = 0;
  owner.StartRoutine(Parent(&journal, &destroyed));
  // Awaiting the child runs it at once inside the start call, up to its own first wait; the parent
  // does not get past the await.
  EXPECT_EQ(journal, (Journal{"parent 1", "child 1"}));
  Frames(5);
  EXPECT_EQ(journal.back(), "child 1");
  Frames(1);  // 0.1 s
  EXPECT_EQ(journal.back(), "child 2");
  Frames(1);
  // All of this happened in one frame: "child 3" ends the child, the parent goes on without
  // waiting for another frame, Quick runs through, and the parent stops at its own NextFrame.
  EXPECT_EQ(journal, (Journal{"parent 1", "child 1", "child 2", "child 3", "parent 2", "quick", "parent 3"}));
  Frames(1);
  EXPECT_EQ(journal.back(), "parent 4");
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineEndsItAndItsAwaitedChild) {
  int destroyed = 0;
  uint64_t id = owner.StartRoutine(Parent(&journal, &destroyed));
  owner.StartRoutine(Lines(&journal, "other", 0.05f));
  Frames(2);
  // Stopping by the parent's id must also end the child that holds the actual wait, otherwise
  // "child 2" would appear later. Two frames are about 0.033 s, so neither the child's 0.1 s nor
  // the other routine's 0.05 s has passed yet.
  owner.StopRoutine(id);  // the parent waits inside its child
  // The stopped routine's frame must be gone once this frame has run, and the counter shows that
  // it was freed exactly once.
  Frames(1);
  EXPECT_EQ(destroyed, 1);
  Frames(10);
  EXPECT_EQ(journal, (Journal{"parent 1", "child 1", "other start", "other resumed"}));
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesEndsOnlyTheOwnersRoutines) {
  Plain& other = engine.CreateObject("other").AddBehaviour<Plain>();
  owner.StartRoutine(Lines(&journal, "a", 0.05f));
  owner.StartRoutine(Lines(&journal, "b", 0.05f));
  other.StartRoutine(Lines(&journal, "c", 0.05f));
  // Stops by owner: "a" and "b" end, while "c", with the same wait but started by another
  // behaviour, still resumes.
  owner.StopAllRoutines();
  Frames(10);
  EXPECT_EQ(journal, (Journal{"a start", "b start", "c start", "c resumed"}));
}

class SelfStopper : public engine::Behaviour {
  QM_BEHAVIOUR(SelfStopper)
 public:
  Journal* journal = nullptr;
  uint64_t id = 0;
  Routine Run() {
    journal->push_back("first");
    co_await NextFrame{};
    // Stopping the running routine does not cut it off here. The code goes on to the next co_await
    // and is never resumed from there.
    StopRoutine(id);
    journal->push_back("runs on to its next wait");
    co_await NextFrame{};
    journal->push_back("never");
  }
};

TEST_F(RoutineTest, RoutineCanStopItself) {
  auto& s = engine.CreateObject("s").AddBehaviour<SelfStopper>();
  s.journal = &journal;
  // Run goes up to its first wait before StartRoutine returns, so the id is stored only after
  // "first" is written. That is soon enough, because Run reads the id after that wait.
  s.id = s.StartRoutine(s.Run());
  Frames(5);
  EXPECT_EQ(journal, (Journal{"first", "runs on to its next wait"}));
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineOfAnInactiveObjectDoesNotStart) {
  engine.log.echoToStderr = false;
  engine::LogCapture log(engine.log);
  auto& obj = engine.CreateObject("off");
  auto& p = obj.AddBehaviour<Plain>();
  obj.SetActive(false);
  // An id of 0 means that nothing was started. The journal stays empty, without even "x start", so
  // the routine's body must not run before the active check.
  EXPECT_EQ(p.StartRoutine(Lines(&journal, "x", 0.0f)), 0u);
  Frames(2);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(engine.RoutineCount(), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Routine not started: 'off' is inactive"));
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutines) {
  owner.StartRoutine(Lines(&journal, "a", 0.05f));
  // Like delayed calls, routines depend on the object being active and not on the enabled flag of
  // the behaviour that started them.
  owner.SetEnabled(false);
  Frames(3);
  EXPECT_EQ(journal, (Journal{"a start", "a resumed"}));
}

TEST_F(RoutineTest, EngineDestructionFreesWaitingRoutines) {
  int destroyed = 0;
  {
    // The engine ends at the closing brace while the parent is still waiting inside its child. The
    // counter is declared outside the block because the guard writes to it during that
    // destruction.
    Engine eng;
    auto& p = eng.CreateObject("o").AddBehaviour<Plain>();
    p.StartRoutine(Parent(&journal, &destroyed));
    eng.RunFrame(kFrame);
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace coretest
