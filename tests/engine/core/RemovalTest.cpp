// Removal at the end of the frame, at once and after a delay; what ends with a removed or
// deactivated object; and removals made from inside handlers, routines and delayed calls.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::Scene;
using engine::Template;
using engine::Wait;

struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

Routine Ticker(Journal* j, std::string name, int* destroyed) {
  Guard g{destroyed};
  while (true) {
    co_await Wait{0.02f};
    j->push_back(name + " tick");
  }
}

class RemovalTest : public CoreTest {
 protected:
  // The killer comes first in handler order, so it acts before the victim's handlers run.
  Recorder& killer = MakeRecorder("killer");
  Recorder& victim = MakeRecorder("victim");
  void SetUp() override {
    killer.journal = nullptr;
    Frames(1);
    journal.clear();
  }
};

TEST_F(RemovalTest, RemoveTakesEffectAtTheEndOfTheFrame) {
  Ref<GameObject> ref = victim.gameObject().SelfRef();
  bool asked = false;
  killer.onFrameStep = [&](Recorder& self) {
    if (asked) return;
    asked = true;
    self.engine().Remove(victim.gameObject());
  };
  killer.onLateStep = [&](Recorder& self) {
    if (!ref) return;
    EXPECT_TRUE(asked);
    EXPECT_NE(self.engine().Find("victim"), nullptr);
  };
  Frames(1);
  EXPECT_EQ(Only(journal, {"FrameStep", "LateStep", "Disable", "Remove"}),
            (Journal{"victim.FrameStep", "victim.LateStep", "victim.Disable", "victim.Remove"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.Find("victim"), nullptr);
  journal.clear();
  Frames(3);
  EXPECT_TRUE(journal.empty());
}

TEST_F(RemovalTest, RemoveNowTakesEffectAtOnce) {
  Ref<Recorder> ref = engine::MakeRef(&victim);
  const Journal removed{"victim.Disable", "victim.Remove"};
  killer.onFrameStep = [this, ref, removed](Recorder& self) {
    if (!ref) return;
    self.engine().RemoveNow(victim.gameObject());
    EXPECT_EQ(Only(journal, {"FrameStep", "LateStep", "Disable", "Remove"}), removed);
    EXPECT_FALSE(ref);
    EXPECT_EQ(self.engine().Find("victim"), nullptr);
  };
  Frames(4);
  EXPECT_EQ(Only(journal, {"FrameStep", "LateStep", "Disable", "Remove"}), removed);
}

TEST_F(RemovalTest, RemoveAfterADelayOfGameTime) {
  engine.SetTimeScale(0.5f);
  engine.Remove(victim.gameObject(), 0.1f);  // 0.2 s of real time at half speed
  Frames(11);
  EXPECT_EQ(CountOf(journal, "victim.Remove"), 0);
  Frames(1);
  EXPECT_EQ(Only(journal, {"Disable", "Remove"}), (Journal{"victim.Disable", "victim.Remove"}));
  EXPECT_EQ(journal[journal.size() - 3], "victim.LateStep");  // removed at the end of that frame
}

TEST_F(RemovalTest, ChildrenGoWithTheirParent) {
  Recorder& child = MakeRecorder("child", &victim.transform());
  MakeRecorder("grandchild", &child.transform());
  Recorder& sibling = MakeRecorder("sibling", &killer.transform());
  journal.clear();

  engine.RemoveNow(victim.gameObject());
  EXPECT_EQ(journal, (Journal{"victim.Disable", "victim.Remove", "child.Disable", "child.Remove", "grandchild.Disable",
                              "grandchild.Remove"}));

  // Removing a child detaches it from its living parent at once.
  engine.RemoveNow(sibling.gameObject());
  EXPECT_EQ(killer.transform().ChildCount(), 0);
  Frames(2);
  EXPECT_EQ(Only(journal, {"FrameStep"}), Journal{});
}

// Routines and delayed calls end with their object, whether it is removed or deactivated, and a
// reactivated object does not get them back.
TEST_F(RemovalTest, RoutinesAndDelayedCallsEndWithTheirObject) {
  enum How { kRemove, kRemoveNow, kDeactivate, kDeactivateParent };
  for (How how : {kRemove, kRemoveNow, kDeactivate, kDeactivateParent}) {
    SCOPED_TRACE(how);
    Recorder& parent = MakeRecorder("parent");
    Recorder& r = MakeRecorder("owner", &parent.transform());
    r.journal = parent.journal = nullptr;
    int destroyed = 0;
    Journal j;
    r.StartRoutine(Ticker(&j, "routine", &destroyed));
    r.Invoke("call", 0.1f, [&j] { j.push_back("call"); });
    Frames(3);
    ASSERT_FALSE(j.empty());
    j.clear();

    switch (how) {
      case kRemove: engine.Remove(r.gameObject()); break;
      case kRemoveNow: engine.RemoveNow(r.gameObject()); break;
      case kDeactivate: r.gameObject().SetActive(false); break;
      case kDeactivateParent: parent.gameObject().SetActive(false); break;
    }
    if (how != kRemove) {
      EXPECT_FALSE(r.IsInvoking("call"));
    }
    Frames(1);
    EXPECT_EQ(destroyed, 1);
    if (how == kRemove) j.clear();  // it lived to the end of that frame
    if (how == kDeactivate) r.gameObject().SetActive(true);
    if (how == kDeactivateParent) parent.gameObject().SetActive(true);
    Frames(20);
    EXPECT_EQ(j, Journal{});
    EXPECT_EQ(engine.RoutineCount(), 0u);
    engine.RemoveNow(parent.gameObject());
  }
}

TEST_F(RemovalTest, RemovedObjectGetsNoFurtherCallbacksWithinTheSameStep) {
  // In a physics step the killer removes the victim, which comes later in the same pass.
  killer.onPhysicsStep = [this](Recorder& self) {
    self.engine().RemoveNow(victim.gameObject());
    self.engine().RemoveNow(self.gameObject());
  };
  killer.onFrameStep = [](Recorder&) { ADD_FAILURE() << "a removed object stepped"; };
  engine.RunFrame(0.05f);
  EXPECT_EQ(journal, (Journal{"victim.Disable", "victim.Remove"}));
}

TEST_F(RemovalTest, HandlersMayRemoveEverythingIncludingThemselves) {
  Template bullet = engine.CreateTemplate("bullet");
  AddRecorder(*bullet, "bullet");
  killer.onFrameStep = [&](Recorder& self) {
    if (self.engine().time.frameCount != 2) return;
    for (int i = 0; i < 50; ++i) self.engine().Spawn(bullet, {0, 0});
    for (Scene* s : self.engine().LoadedScenes())
      for (GameObject* o : s->RootObjects()) self.engine().RemoveNow(*o);
  };
  Frames(3);
  EXPECT_EQ(CountOf(journal, "bullet.Remove"), 50);
  EXPECT_EQ(CountOf(journal, "victim.Remove"), 1);
  EXPECT_EQ(Only(journal, {"FrameStep", "LateStep"}), (Journal{"victim.FrameStep", "victim.LateStep"}));
  EXPECT_TRUE(engine.ActiveScene()->RootObjects().empty());
}

TEST_F(RemovalTest, RoutineMayRemoveItsOwnObject) {
  auto suicide = [](Recorder* self, Journal* j) -> Routine {
    co_await NextFrame{};
    self->engine().RemoveNow(self->gameObject());
    j->push_back("still running until the next wait");
    co_await NextFrame{};
    j->push_back("never");
  };
  victim.StartRoutine(suicide(&victim, &journal));
  Frames(3);
  EXPECT_EQ(journal, (Journal{"victim.PhysicsStep", "victim.FrameStep", "victim.Disable", "victim.Remove",
                              "still running until the next wait"}));
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RemovalTest, RoutineMayUnloadTheSceneThatOwnsIt) {
  engine.RegisterScene(4, "Next", [this](Scene& s) { AddRecorder(s.CreateObject("next"), "next"); });
  int destroyed = 0;
  auto loader = [](Recorder* self, int* destroyed) -> Routine {
    Guard g{destroyed};
    co_await NextFrame{};
    Scene& next = self->engine().LoadSceneNow(4);
    self->engine().SetActiveScene(&next);
    co_await Wait{1.0f};
  };
  victim.StartRoutine(loader(&victim, &destroyed));
  victim.StartRoutine(Ticker(&journal, "ticker", &destroyed));  // a second routine of the same owner
  Frames(5);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(CountOf(journal, "victim.Remove"), 1);
  EXPECT_EQ(CountOf(journal, "next.Create"), 1);
  EXPECT_GT(CountOf(journal, "next.FrameStep"), 1);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Next");
}

// A removal handler that asks for another object's removal while a whole scene is being closed.
TEST_F(RemovalTest, RemovalRequestedDuringASceneUnloadIsSafe) {
  engine.RegisterScene(4, "Next", {});
  // The killer is closed first and asks for the victim, which the unload then frees.
  killer.onRemove = [this](Recorder& self) { self.engine().Remove(victim.gameObject()); };
  killer.onDisable = [this](Recorder& self) { self.engine().Remove(victim.gameObject(), 0.5f); };
  engine.LoadScene(4);
  Frames(1);
  Frames(40);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Next");
  EXPECT_EQ(CountOf(journal, "victim.Remove"), 1);
}

// A routine whose locals read its behaviour as they are destroyed: the routine's frame must go
// before the removed behaviour is freed.
class Holder : public engine::Behaviour {
  QM_BEHAVIOUR(Holder)
 public:
  int value = 7;
  int* seen = nullptr;
  Routine Hold() {
    struct ReadsOwner {
      Holder* h;
      ~ReadsOwner() { *h->seen = h->value; }
    } reads{this};
    co_await Wait{100.0f};
  }
};

TEST_F(RemovalTest, RemovedBehavioursRoutinesAreFreedBeforeIt) {
  int seen = 0;
  auto& h = victim.gameObject().AddBehaviour<Holder>();
  h.seen = &seen;
  h.StartRoutine(h.Hold());
  // Removed after the frame's routines have run, so its routine is freed at the end of the frame.
  victim.onLateStep = [&h](Recorder& self) {
    if (!h.IsRemoved()) self.gameObject().RemoveBehaviour(&h);
  };
  Frames(1);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RemovalTest, ParentRemovedFromAChildsDisableHandler) {
  Recorder& child = MakeRecorder("child", &victim.transform());
  child.onDisable = [this](Recorder& self) { self.engine().RemoveNow(victim.gameObject()); };
  journal.clear();
  engine.RemoveNow(child.gameObject());
  EXPECT_EQ(journal, (Journal{"child.Disable", "victim.Disable", "victim.Remove", "child.Remove"}));
  Frames(2);
  EXPECT_EQ(CountOf(journal, "child.Remove"), 1);
}

TEST_F(RemovalTest, DelayedCallMayRemoveItsOwnerAndOthers) {
  killer.Invoke("purge", 0.02f, [this] {
    engine.RemoveNow(victim.gameObject());
    engine.RemoveNow(killer.gameObject());
  });
  killer.Invoke("later", 0.02f, [] { ADD_FAILURE() << "a call outlived its owner"; });
  Frames(3);
  EXPECT_EQ(CountOf(journal, "victim.Remove"), 1);
  EXPECT_EQ(CountOf(journal, "victim.LateStep"), 1);  // the frame before the purge
}

TEST_F(RemovalTest, CloneRemovingItselfAtCreationGetsNoFurtherHandlers) {
  Template t = engine.CreateTemplate("mayfly");
  AddRecorder(*t, "mayfly").onCreate = [](Recorder& self) { self.engine().RemoveNow(self.gameObject()); };
  GameObject& g = engine.Spawn(t, {0, 0});
  EXPECT_TRUE(g.IsRemoved());
  Frames(2);
  EXPECT_EQ(Only(journal, {"Create", "Enable", "FirstFrame", "Disable", "Remove"}),
            (Journal{"mayfly.Create", "mayfly.Remove"}));
}

TEST_F(RemovalTest, ObjectsPlacedUnderARemovedParentGoWithIt) {
  Template t = engine.CreateTemplate("spark");
  AddRecorder(*t, "spark");
  engine.RemoveNow(victim.gameObject());
  journal.clear();
  GameObject& spawned = engine.Spawn(t, &victim.transform());
  GameObject& moved = engine.CreateObject("moved");
  moved.transform().SetParent(&victim.transform());
  EXPECT_TRUE(spawned.IsRemoved());
  EXPECT_TRUE(moved.IsRemoved());
  Frames(3);  // the parent is freed at the end of the first frame
  EXPECT_EQ(Only(journal, {"FrameStep"}), Journal{});
  EXPECT_EQ(engine.Find("spark"), nullptr);
  EXPECT_EQ(engine.Find("moved"), nullptr);
}

}  // namespace
}  // namespace coretest
