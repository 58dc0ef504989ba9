// Behaviour handlers: their order over an object's life, the first frame, enabling and
// disabling, and the active flag inherited by children.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::GameObject;

class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, HandlersRunInLifeOrder) {
  Recorder& r = MakeRecorder("a");
  EXPECT_EQ(journal, (Journal{"a.Create", "a.Enable"}));  // at once, before any frame

  // The expected journal shows the physics steps owed per frame: none after 1/60 s, one after 2/60
  // s and one more after 3/60 s. Within a frame physics comes before FrameStep, and LateStep comes
  // last.
  Frames(1);  // 1/60 s: no physics step owed yet
  Frames(1);  // 2/60 s: one physics step
  // Remove only queues the object, so it still gets all the steps of the third frame before its
  // Disable and Remove.
  r.engine().Remove(r.gameObject());
  Frames(1);
  Frames(3);  // nothing more after removal
  EXPECT_EQ(journal, (Journal{"a.Create", "a.Enable", "a.FirstFrame", "a.FrameStep", "a.LateStep", "a.PhysicsStep",
                              "a.FrameStep", "a.LateStep", "a.PhysicsStep", "a.FrameStep", "a.LateStep", "a.Disable",
                              "a.Remove"}));
}

// The first frame runs once, before whichever step comes first.
TEST_F(LifecycleTest, FirstFrameComesBeforeTheFirstStepOfEitherKind) {
  struct Case {
    float frameDt;
    Journal firstFrame;
  };
  // A 0.01 s frame is too short to owe a physics step, so FrameStep is the first step. A 0.05 s
  // frame owes two, and FirstFrame must then come ahead of both.
  const Case cases[] = {
      {0.01f, {"a.FirstFrame", "a.FrameStep", "a.LateStep"}},
      {0.05f, {"a.FirstFrame", "a.PhysicsStep", "a.PhysicsStep", "a.FrameStep", "a.LateStep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameDt);
    Journal j;
    // Each case needs its own engine: frame time left over from an earlier case would change how
    // many physics steps are owed.
    engine::Engine eng;
    Recorder proto;
    proto.journal = &j;
    proto.label = "a";
    eng.CreateObject("a").AddBehaviour<Recorder>(proto);
    // Drops the Create and Enable lines written while the behaviour was added, so that only the
    // frame's own lines are compared.
    j.clear();
    eng.RunFrame(c.frameDt);
    EXPECT_EQ(j, c.firstFrame);
    eng.RunFrame(c.frameDt);
    EXPECT_EQ(CountOf(j, "a.FirstFrame"), 1);
  }
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedWhenFirstActivated) {
  auto& obj = engine.CreateObject("a");
  // The object must be inactive before the recorder is added; on an active object Create and
  // Enable would run inside the add.
  obj.SetActive(false);
  AddRecorder(obj, "a");
  Frames(3);
  EXPECT_TRUE(journal.empty());

  obj.SetActive(true);
  EXPECT_EQ(journal, (Journal{"a.Create", "a.Enable"}));
  Frames(1);
  EXPECT_EQ(Only(journal, {"FirstFrame"}), (Journal{"a.FirstFrame"}));

  // A second activation cycle runs enable and disable only.
  journal.clear();
  // Create and FirstFrame are spent by now, so they must be missing from this cycle even though a
  // frame follows it.
  obj.SetActive(false);
  obj.SetActive(true);
  Frames(1);
  EXPECT_EQ(Only(journal, {"Create", "Enable", "FirstFrame", "Disable"}), (Journal{"a.Disable", "a.Enable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoStepsAndStartsOnlyOnce) {
  Recorder& r = MakeRecorder("a");
  Frames(2);
  journal.clear();

  r.SetEnabled(false);
  EXPECT_FALSE(r.IsActiveAndEnabled());
  Frames(5);
  EXPECT_EQ(journal, (Journal{"a.Disable"}));

  journal.clear();
  r.SetEnabled(true);
  EXPECT_EQ(journal, (Journal{"a.Enable"}));
  Frames(2);
  // The journal was cleared after the real first frame, so a count of 0 means that enabling again
  // did not repeat it.
  EXPECT_EQ(CountOf(journal, "a.FirstFrame"), 0);
  EXPECT_GT(CountOf(journal, "a.FrameStep"), 0);
}

TEST_F(LifecycleTest, BehaviourDisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
  Recorder& r = MakeRecorder("a");
  // Disabled before any frame has run, the behaviour still has its FirstFrame ahead of it. The two
  // frames that follow must not use it up.
  r.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(CountOf(journal, "a.FirstFrame"), 0);
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(CountOf(journal, "a.FirstFrame"), 1);
}

TEST_F(LifecycleTest, ActiveFlagIsInheritedByChildren) {
  Recorder& parent = MakeRecorder("p");
  Recorder& child = MakeRecorder("c", &parent.transform());
  // The chain is p, c, g. Changes made at the top must reach the grandchild too, and handlers run
  // from the parent downwards.
  Recorder& grandchild = MakeRecorder("g", &child.transform());
  GameObject& p = parent.gameObject();
  GameObject& c = child.gameObject();
  GameObject& g = grandchild.gameObject();
  Frames(1);
  journal.clear();

  p.SetActive(false);
  EXPECT_EQ(journal, (Journal{"p.Disable", "c.Disable", "g.Disable"}));
  EXPECT_FALSE(c.ActiveInHierarchy());
  // ActiveSelf is the object's own flag and ignores its parents, while ActiveInHierarchy also
  // needs every ancestor to be active. Here c is true for the first and false for the second.
  EXPECT_TRUE(c.ActiveSelf());
  EXPECT_FALSE(g.ActiveInHierarchy());
  Frames(3);
  EXPECT_EQ(journal.size(), 3u);  // no steps while inactive

  journal.clear();
  p.SetActive(true);
  EXPECT_EQ(journal, (Journal{"p.Enable", "c.Enable", "g.Enable"}));
  EXPECT_TRUE(g.ActiveInHierarchy());

  // A child switched off itself stays off through its parent's cycle, and so does its subtree.
  c.SetActive(false);
  journal.clear();
  // With c off by its own flag, neither c nor g changes its effective state in this cycle, so they
  // get no handlers and only p is written.
  p.SetActive(false);
  p.SetActive(true);
  EXPECT_EQ(journal, (Journal{"p.Disable", "p.Enable"}));
  EXPECT_FALSE(g.ActiveInHierarchy());

  journal.clear();
  // The parent is active again, so c's own flag was all that held the subtree back: c and g are
  // enabled within this call.
  c.SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.Enable", "g.Enable"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
  auto& off = engine.CreateObject("off");
  off.SetActive(false);
  Recorder& r = MakeRecorder("a");
  journal.clear();
  r.transform().SetParent(&off.transform());
  EXPECT_EQ(journal, (Journal{"a.Disable"}));
  EXPECT_FALSE(r.gameObject().ActiveInHierarchy());
  // Back at the root no inactive ancestor is left. The object's own flag was never cleared, so
  // Enable follows without a SetActive call.
  r.transform().SetParent(nullptr);
  EXPECT_EQ(journal, (Journal{"a.Disable", "a.Enable"}));
}

TEST_F(LifecycleTest, RemovedBehaviourGetsDisableAndRemoveAndNothingMore) {
  Recorder& a = MakeRecorder("a");
  Recorder& b = AddRecorder(a.gameObject(), "b");
  Frames(1);
  journal.clear();
  // Removing a single behaviour runs its Disable and Remove inside this call and leaves the object
  // and its other behaviours in place. The count of one below is therefore checked before any
  // frame.
  a.gameObject().RemoveBehaviour(&b);
  EXPECT_EQ(journal, (Journal{"b.Disable", "b.Remove"}));
  EXPECT_EQ(a.gameObject().GetBehaviours<Recorder>().size(), 1u);
  Frames(2);
  EXPECT_EQ(CountOf(journal, "b.FrameStep"), 0);
  EXPECT_GT(CountOf(journal, "a.FrameStep"), 0);
}

TEST_F(LifecycleTest, BehaviourAddedFromAHandlerJoinsTheNextStep) {
  Recorder& a = MakeRecorder("a");
  // The size check adds "b" only once; without it each later FrameStep would add another recorder.
  a.onFrameStep = [this](Recorder& self) {
    if (self.gameObject().GetBehaviours<Recorder>().size() == 1) AddRecorder(self.gameObject(), "b");
  };
  Frames(1);
  EXPECT_EQ(Only(journal, {"Create", "Enable", "FirstFrame", "FrameStep"}),
            (Journal{"a.Create", "a.Enable", "a.FirstFrame", "a.FrameStep", "b.Create", "b.Enable"}));
  journal.clear();
  Frames(1);
  // Create and Enable of "b" ran inside the handler, but its first frame waited for this one. It
  // comes even before a.FrameStep, though "a" is the earlier behaviour, because pending first
  // frames run before the steps.
  EXPECT_EQ(Only(journal, {"FirstFrame", "FrameStep"}), (Journal{"b.FirstFrame", "a.FrameStep", "b.FrameStep"}));
}

}  // namespace
}  // namespace coretest
