// Numbered scenes: loading in place at the end of the frame, loading on top with progress and
// completion, the active scene, objects kept across loads, and finding objects.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::SceneLoad;

class SceneTest : public CoreTest {
 protected:
  // Scene n holds one recorded object named "s<n>", and scene 2 a child "s2/child" under it.
  void SetUp() override {
    for (int n : {0, 1, 2}) {
      engine.RegisterScene(n, "Scene" + std::to_string(n), [this, n](Scene& scene) {
        auto& obj = scene.CreateObject("s" + std::to_string(n));
        AddRecorder(obj, "s" + std::to_string(n));
        if (n == 2) AddRecorder(scene.CreateObject("child", &obj.transform()), "s2/child");
      });
    }
  }
  static std::vector<int> Indices(const std::vector<Scene*>& scenes) {
    std::vector<int> out;
    for (Scene* s : scenes) out.push_back(s->BuildIndex());
    return out;
  }
};

TEST_F(SceneTest, BuilderObjectsAreCreatedOnceTheWholeSceneExists) {
  engine.RegisterScene(5, "Two", [this](Scene& scene) {
    auto& a = scene.CreateObject("a");
    AddRecorder(a, "a").onCreate = [](Recorder& self) {
      // The builder has finished: objects made after this one are already there.
      EXPECT_NE(self.engine().Find("b"), nullptr);
    };
    AddRecorder(scene.CreateObject("b"), "b");
    EXPECT_TRUE(journal.empty());
  });
  Scene& s = engine.LoadSceneNow(5);
  EXPECT_EQ(s.Name(), "Two");
  EXPECT_EQ(engine.ActiveScene(), &s);
  EXPECT_EQ(journal, (Journal{"a.Create", "a.Enable", "b.Create", "b.Enable"}));
}

TEST_F(SceneTest, LoadInPlaceHappensAtTheEndOfTheFrame) {
  engine.LoadSceneNow(0);
  Frames(1);
  journal.clear();

  Recorder& old = *engine.Find("s0")->GetBehaviour<Recorder>();
  old.onFrameStep = [](Recorder& self) { self.engine().LoadScene(1); };
  old.onLateStep = [](Recorder& self) { EXPECT_EQ(self.engine().ActiveScene()->BuildIndex(), 0); };
  Frames(1);
  EXPECT_EQ(Only(journal, {"LateStep", "Disable", "Remove", "Create", "Enable"}),
            (Journal{"s0.LateStep", "s0.Disable", "s0.Remove", "s1.Create", "s1.Enable"}));
  EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 1);
  EXPECT_EQ(engine.ActiveScene()->Name(), "Scene1");
  EXPECT_EQ(Indices(engine.LoadedScenes()), (std::vector<int>{1}));
  EXPECT_EQ(engine.Find("s0"), nullptr);
  ASSERT_NE(engine.Find("s1"), nullptr);

  journal.clear();
  Frames(1);
  EXPECT_EQ(Only(journal, {"FirstFrame"}), (Journal{"s1.FirstFrame"}));
}

TEST_F(SceneTest, LoadOnTopReportsProgressAndCompletion) {
  Scene& menu = engine.LoadSceneNow(0);
  std::shared_ptr<SceneLoad> op = engine.LoadSceneOnTop(2);
  int completions = 0;
  op->completed.push_back([&](SceneLoad& done) {
    ++completions;
    EXPECT_EQ(&done, op.get());
    EXPECT_TRUE(done.isDone);
  });
  EXPECT_FALSE(op->isDone);
  EXPECT_LT(op->progress, 1.0f);

  std::vector<float> progress;
  int frames = 0;
  while (!op->isDone && frames < 20) {
    Frames(1);
    ++frames;
    progress.push_back(op->progress);
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_GT(frames, 1);  // built over the following frames, not at once
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(completions, 1);
  Frames(3);
  EXPECT_EQ(completions, 1);

  // Both scenes are open; the new one's objects live in it; the active scene has not changed.
  ASSERT_NE(op->scene, nullptr);
  EXPECT_EQ(op->scene->BuildIndex(), 2);
  EXPECT_EQ(Indices(engine.LoadedScenes()), (std::vector<int>{0, 2}));
  EXPECT_EQ(engine.ActiveScene(), &menu);
  EXPECT_EQ(engine.Find("s2")->scene(), op->scene);
  EXPECT_EQ(engine.Find("child")->scene(), op->scene);
  EXPECT_EQ(CountOf(journal, "s0.Disable"), 0);
  EXPECT_EQ(CountOf(journal, "s2/child.Create"), 1);

  // New objects go to the active scene, which can be set.
  EXPECT_EQ(engine.CreateObject("in menu").scene(), &menu);
  engine.SetActiveScene(op->scene);
  EXPECT_EQ(engine.ActiveScene(), op->scene);
  EXPECT_EQ(engine.CreateObject("in level").scene(), op->scene);
  EXPECT_EQ(engine.FindScene("Scene2"), op->scene);

  // Loading in place closes both.
  engine.LoadScene(1);
  Frames(1);
  EXPECT_EQ(Indices(engine.LoadedScenes()), (std::vector<int>{1}));
  EXPECT_EQ(CountOf(journal, "s2/child.Remove"), 1);
}

TEST_F(SceneTest, LoadFramesSetHowLongALoadOnTopTakes) {
  struct Case {
    int loadFrames;
    int builtAfter, doneAfter;  // frames after the request's frame, at whose end it is built / done
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {6, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "load frames " << c.loadFrames);
    engine::Engine e;
    e.CreateScene("Base");
    e.RegisterScene(7, "Big", [](Scene& s) { s.CreateObject("big"); }, c.loadFrames);
    std::shared_ptr<SceneLoad> op;
    int completions = 0;
    Recorder asker;
    asker.onFirstFrame = [&](Recorder& self) {
      op = self.engine().LoadSceneOnTop(7);
      op->completed.push_back([&](SceneLoad& l) {
        ++completions;
        EXPECT_TRUE(l.isDone);
      });
    };
    e.CreateObject("asker").AddBehaviour<Recorder>(asker);
    int built = -1, done = -1;
    for (int k = 0; k <= c.doneAfter + 2; ++k) {
      e.RunFrame(kFrame);  // frame 0 asks
      ASSERT_TRUE(op);
      if (op->scene && built < 0) built = k;
      if (op->isDone && done < 0) done = k;
      EXPECT_EQ(completions, op->isDone ? 1 : 0) << "notified once, at the end of the frame it is done";
    }
    EXPECT_EQ(built, c.builtAfter);
    EXPECT_EQ(done, c.doneAfter);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(e.ActiveScene()->Name(), "Base");
    ASSERT_NE(e.Find("big"), nullptr);
    EXPECT_EQ(e.Find("big")->scene(), op->scene);
  }
}

TEST_F(SceneTest, KeptObjectSurvivesLoadsWithItsChildren) {
  engine.LoadSceneNow(0);
  Recorder& keeper = MakeRecorder("keeper");
  Recorder& child = MakeRecorder("kept child", &keeper.transform());
  engine.KeepAcrossLoads(child.gameObject());  // keeps the whole tree from its root
  auto ticking = [](Journal* j) -> engine::Routine {
    for (int i = 0;; ++i) {
      co_await engine::NextFrame{};
      j->push_back("kept routine " + std::to_string(i));
    }
  };
  keeper.StartRoutine(ticking(&journal));
  engine.LoadScene(1);
  Frames(1);
  engine.LoadSceneNow(2);
  Frames(1);
  EXPECT_EQ(CountOf(journal, "keeper.Remove"), 0);
  EXPECT_EQ(CountOf(journal, "kept child.Remove"), 0);
  EXPECT_EQ(CountOf(journal, "s0.Remove"), 1);
  EXPECT_EQ(CountOf(journal, "s1.Remove"), 1);
  EXPECT_EQ(engine.Find("keeper"), &keeper.gameObject());
  EXPECT_EQ(keeper.transform().ChildCount(), 1);
  EXPECT_EQ(engine.ActiveScene()->BuildIndex(), 2);
  EXPECT_GT(CountOf(journal, "kept child.FrameStep"), 1);
  EXPECT_EQ(CountOf(journal, "kept routine 1"), 1);  // its routines go on across the loads
}

TEST_F(SceneTest, FindSeesActiveObjectsOnly) {
  engine.LoadSceneNow(0);
  engine.LoadSceneOnTop(1);
  Frames(3);  // s0 and s1 in two open scenes
  GameObject& tagged = engine.CreateObject("Hero");
  tagged.tag = "Player";
  auto& inactiveParent = engine.CreateObject("Parent");
  GameObject& hidden = engine.CreateObject("Hidden", &inactiveParent.transform());
  hidden.tag = "Player";
  hidden.AddBehaviour<Plain>();
  inactiveParent.SetActive(false);
  GameObject& gone = engine.CreateObject("Gone");
  gone.tag = "Player";
  gone.AddBehaviour<Plain>();
  engine.RemoveNow(gone);

  struct Case {
    const char* name;
    bool found;
  };
  for (const Case& c : {Case{"s0", true}, Case{"s1", true}, Case{"Hero", true}, Case{"Hidden", false},
                        Case{"Parent", false}, Case{"Gone", false}, Case{"Nobody", false}}) {
    SCOPED_TRACE(c.name);
    GameObject* found = engine.Find(c.name);
    EXPECT_EQ(found != nullptr, c.found);
    if (found) {
      EXPECT_EQ(found->name, c.name);
    }
  }

  EXPECT_EQ(engine.FindWithTag("Player"), &tagged);
  EXPECT_EQ(engine.FindAllWithTag("Player"), (std::vector<GameObject*>{&tagged}));
  EXPECT_EQ(engine.FindWithTag("Enemy"), nullptr);

  // By type: the first active one, and none while every carrier is inactive or gone.
  EXPECT_EQ(engine.FindOfType<Plain>(), nullptr);
  EXPECT_EQ(engine.FindAllOfType<Recorder>().size(), 2u);
  inactiveParent.SetActive(true);
  EXPECT_EQ(engine.FindOfType<Plain>(), hidden.GetBehaviour<Plain>());
  EXPECT_EQ(engine.FindWithTag("Player"), &tagged);
  EXPECT_EQ(engine.FindAllWithTag("Player").size(), 2u);
}

// Finding by tag answers from an index the engine keeps: after every change to objects and
// scenes it must give what a walk over the loaded scenes' object lists gives.
TEST_F(SceneTest, FindingByTagMatchesAWalkOverTheScenesAfterEveryChange) {
  auto walk = [this](std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : engine.LoadedScenes())
      for (auto& o : s->Objects())
        if (!o->IsRemoved() && o->ActiveInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
  };
  engine::Template enemy = engine.CreateTemplate("enemy");
  enemy->tag = "Enemy";
  engine.LoadSceneNow(0);
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b");
  GameObject& c = engine.CreateObject("c");
  GameObject* top = nullptr;
  engine.RegisterScene(3, "Top", [&](Scene& s) { top = &s.CreateObject("top"); }, 0);
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"tagged in creation order", [&] { c.tag = "Enemy"; a.tag = "Enemy"; }},
      {"spawned from a tagged template", [&] { engine.Spawn(enemy, {1, 0}); }},
      {"retagged away", [&] { a.tag = "Player"; }},
      {"retagged back and forth", [&] { b.tag = "Enemy"; b.tag = "Player"; b.tag = "Enemy"; }},
      {"deactivated", [&] { c.SetActive(false); }},
      {"reactivated", [&] { c.SetActive(true); }},
      {"a scene on top", [&] { engine.LoadSceneOnTop(3); Frames(1); top->tag = "Enemy"; }},
      {"kept across loads", [&] { engine.KeepAcrossLoads(b); }},
      {"removed now", [&] { engine.RemoveNow(c); }},
      {"removed and freed", [&] { Frames(1); }},
      {"scenes unloaded", [&] { engine.LoadScene(1); Frames(1); }},
      {"spawned into the new scene", [&] { engine.Spawn(enemy, {2, 0}); engine.Spawn(enemy, {3, 0}); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    for (const char* tag : {"Enemy", "Player", "Untagged", "Nobody"}) {
      SCOPED_TRACE(tag);
      std::vector<GameObject*> expected = walk(tag);
      EXPECT_EQ(engine.FindAllWithTag(tag), expected);
      EXPECT_EQ(engine.FindWithTag(tag), expected.empty() ? nullptr : expected.front());
    }
  }
  EXPECT_EQ(engine.FindAllWithTag("Enemy").size(), 3u);  // b, kept, and the two new spawns
}

// Finding by type answers from lists the engine keeps as behaviours come and go: after every
// change it must give what a walk over the loaded scenes' objects and their behaviours gives,
// in that order, including for a type first searched for late.
TEST_F(SceneTest, FindingByTypeMatchesAWalkOverTheScenesAfterEveryChange) {
  auto walk = [this]<class T>(T*) {
    std::vector<T*> out;
    for (Scene* s : engine.LoadedScenes())
      for (auto& o : s->Objects())
        if (!o->IsRemoved() && o->ActiveInHierarchy())
          for (auto& b : o->Behaviours())
            if (!b->IsRemoved() && b->enabled())
              if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  };
  auto check = [&]<class T>(T* type, const char* name) {
    SCOPED_TRACE(name);
    std::vector<T*> expected = walk(type);
    EXPECT_EQ(engine.FindAllOfType<T>(), expected);
    EXPECT_EQ(engine.FindOfType<T>(), expected.empty() ? nullptr : expected.front());
  };
  engine::Template enemy = engine.CreateTemplate("enemy");
  enemy->AddBehaviour<Plain>();
  engine.CreateTemplateChild(*enemy, "arm").AddBehaviour<Plain>();
  engine.LoadSceneNow(0);
  GameObject& a = engine.CreateObject("a");
  GameObject& b = engine.CreateObject("b");
  GameObject& c = engine.CreateObject("c");
  Plain* late = nullptr;
  engine.RegisterScene(3, "Top", [&](Scene& s) { s.CreateObject("top").AddBehaviour<Plain>(); }, 0);
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"added out of object order", [&] { c.AddBehaviour<Plain>(); a.AddBehaviour<Plain>(); }},
      {"two on one object", [&] { late = &a.AddBehaviour<Plain>(); b.AddBehaviour<Plain>(); }},
      {"spawned with a child", [&] { engine.Spawn(enemy, {1, 0}); }},
      {"disabled", [&] { a.GetBehaviour<Plain>()->SetEnabled(false); }},
      {"deactivated", [&] { c.SetActive(false); }},
      {"reactivated and enabled", [&] { c.SetActive(true); a.GetBehaviour<Plain>()->SetEnabled(true); }},
      {"a scene on top", [&] { engine.LoadSceneOnTop(3); Frames(1); }},
      {"kept across loads", [&] { engine.KeepAcrossLoads(b); }},
      {"one behaviour removed", [&] { a.RemoveBehaviour(late); }},
      {"removed now", [&] { engine.RemoveNow(c); }},
      {"removed and freed", [&] { Frames(1); }},
      {"scenes unloaded", [&] { engine.LoadScene(1); Frames(1); }},
      {"spawned into the new scene", [&] { engine.Spawn(enemy, {2, 0}); engine.Spawn(enemy, {3, 0}); }},
  };
  bool recordersSearched = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    check(static_cast<Plain*>(nullptr), "Plain");
    check(static_cast<engine::Behaviour*>(nullptr), "Behaviour");
    // Recorders are first searched for once most changes are made.
    recordersSearched = recordersSearched || std::string_view(step.what) == "kept across loads";
    if (recordersSearched) check(static_cast<Recorder*>(nullptr), "Recorder");
  }
  // b's, kept, and the four of the two new spawns.
  EXPECT_EQ(engine.FindAllOfType<Plain>().size(), 5u);
}

TEST_F(SceneTest, ObjectMovedUnderAKeptObjectIsKeptWithIt) {
  engine.LoadSceneNow(0);
  Recorder& keeper = MakeRecorder("keeper");
  engine.KeepAcrossLoads(keeper.gameObject());
  Recorder& rider = MakeRecorder("rider");
  rider.transform().SetParent(&keeper.transform());
  engine.LoadScene(1);
  Frames(2);
  EXPECT_EQ(CountOf(journal, "rider.Remove"), 0);
  EXPECT_EQ(engine.Find("rider"), &rider.gameObject());
  EXPECT_EQ(keeper.transform().ChildCount(), 1);

  // Taken off again, it belongs to the kept objects and survives the next load too.
  rider.transform().SetParent(nullptr);
  engine.LoadScene(0);
  Frames(2);
  EXPECT_EQ(CountOf(journal, "rider.Remove"), 0);
  EXPECT_GT(CountOf(journal, "rider.FrameStep"), 3);

  // A scene builder may place objects under the kept one: they are created and kept as well.
  engine.RegisterScene(6, "Six", [this](Scene& scene) {
    GameObject* kept = engine.Find("keeper");
    AddRecorder(scene.CreateObject("passenger", &kept->transform()), "passenger");
  });
  engine.LoadSceneNow(6);
  EXPECT_EQ(CountOf(journal, "passenger.Create"), 1);
  engine.LoadScene(1);
  Frames(2);
  EXPECT_EQ(CountOf(journal, "passenger.Remove"), 0);
  EXPECT_EQ(CountOf(journal, "passenger.FirstFrame"), 1);
}

TEST_F(SceneTest, LoadsStartedFromLoadHandlersAreServed) {
  engine.LoadSceneNow(0);
  // Scene 1's object asks for scene 2 on top while scene 1 is being built, and the completion of
  // scene 2 asks for scene 5.
  engine.RegisterScene(5, "Five", {});
  std::shared_ptr<SceneLoad> second, third;
  engine.RegisterScene(1, "Scene1", [&](Scene& scene) {
    AddRecorder(scene.CreateObject("s1"), "s1").onCreate = [&](Recorder& self) {
      second = self.engine().LoadSceneOnTop(2);
      second->completed.push_back([&](SceneLoad&) { third = engine.LoadSceneOnTop(5); });
    };
  });
  auto first = engine.LoadSceneOnTop(1);
  Frames(12);
  ASSERT_TRUE(first->isDone);
  ASSERT_TRUE(second && second->isDone);
  ASSERT_TRUE(third && third->isDone);
  EXPECT_EQ(Indices(engine.LoadedScenes()), (std::vector<int>{0, 1, 2, 5}));
}

TEST_F(SceneTest, ActiveSceneClosedWhileASceneLoadsOnTop) {
  Scene& menu = engine.LoadSceneNow(0);
  engine.RegisterScene(1, "Scene1", [this, &menu](Scene& scene) {
    AddRecorder(scene.CreateObject("s1"), "s1").onCreate = [&menu](Recorder& self) {
      self.engine().UnloadScene(&menu);
    };
  });
  auto op = engine.LoadSceneOnTop(1);
  Frames(4);
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(engine.ActiveScene(), op->scene);
  EXPECT_EQ(engine.CreateObject("new").scene(), op->scene);
}

}  // namespace
}  // namespace coretest
