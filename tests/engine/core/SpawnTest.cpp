// Templates spawned by cloning: at a position and rotation or under a parent, creation handlers
// at once, later changes to the template, and references into the template remapped.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::Vec2;

// Holds references: into its own template (remapped on cloning) and to an outside object (kept).
class Linker : public engine::Behaviour {
  QM_BEHAVIOUR(Linker)
 public:
  Ref<GameObject> part;
  Ref<Recorder> partRecorder;
  Ref<GameObject> outside;
  void VisitRefs(engine::RefVisitor& v) override { v(part, partRecorder, outside); }
};

class SpawnTest : public CoreTest {
 protected:
  // A template "enemy" with a Recorder and a child "gun" at local (1, 0) with its own Recorder.
  Template enemy = engine.CreateTemplate("enemy");
  GameObject& gun = engine.CreateTemplateChild(*enemy, "gun");
  void SetUp() override {
    engine.CreateScene("Level");
    enemy->tag = "Enemy";
    enemy->SetLayer(7);
    AddRecorder(*enemy, "enemy").value = 5;
    gun.transform().SetLocalPosition({1, 0});
    AddRecorder(gun, "gun");
  }
};

TEST_F(SpawnTest, TemplateIsInNoSceneAndRunsNoHandlers) {
  Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(enemy->IsTemplate());
  EXPECT_EQ(enemy->scene(), nullptr);
  EXPECT_EQ(engine.Find("enemy"), nullptr);
  EXPECT_EQ(engine.FindOfType<Recorder>(), nullptr);
}

TEST_F(SpawnTest, SpawnAtPositionClonesTheTreeAndRunsCreationAtOnce) {
  GameObject& e = engine.Spawn(enemy, {3, 4}, 90.0f);
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable", "gun.Create", "gun.Enable"}));
  EXPECT_NE(&e, enemy.get());
  EXPECT_EQ(e.scene(), engine.ActiveScene());
  EXPECT_EQ(e.name, "enemy");
  EXPECT_EQ(e.tag, "Enemy");
  EXPECT_EQ(e.Layer(), 7);
  EXPECT_EQ(e.transform().Position(), (Vec2{3, 4}));
  EXPECT_FLOAT_EQ(e.transform().Rotation(), 90.0f);
  EXPECT_EQ(e.GetBehaviour<Recorder>()->value, 5);
  ASSERT_EQ(e.transform().ChildCount(), 1);
  Vec2 gunAt = e.transform().GetChild(0)->Position();  // (1, 0) turned by 90 degrees
  EXPECT_NEAR(gunAt.x, 3.0f, 1e-5f);
  EXPECT_NEAR(gunAt.y, 5.0f, 1e-5f);
  EXPECT_EQ(enemy->transform().ChildCount(), 1);  // the template keeps its own child

  Frames(1);
  EXPECT_EQ(CountOf(journal, "enemy.FirstFrame"), 1);
  EXPECT_EQ(CountOf(journal, "gun.FirstFrame"), 1);
}

TEST_F(SpawnTest, SpawnUnderAParentKeepsTheTemplatesLocalValues) {
  auto& holder = engine.CreateObject("holder");
  holder.transform().SetLocalPosition({10, 0});
  holder.transform().SetMirrored(true);
  gun.transform().SetLocalPosition({2, 1});
  GameObject& g = engine.Spawn(Template(gun.shared_from_this()), &holder.transform());
  EXPECT_EQ(g.transform().Parent(), &holder.transform());
  EXPECT_EQ(g.scene(), holder.scene());
  EXPECT_EQ(g.transform().LocalPosition(), (Vec2{2, 1}));
  EXPECT_EQ(g.transform().Position(), (Vec2{8, 1}));
  EXPECT_EQ(journal, (Journal{"gun.Create", "gun.Enable"}));
  EXPECT_EQ(holder.transform().ChildCount(), 1);
}

TEST_F(SpawnTest, ChangingTheTemplateChangesLaterSpawnsOnly) {
  GameObject& first = engine.Spawn(enemy, {0, 0});
  enemy->GetBehaviour<Recorder>()->value = 9;
  enemy->name = "boss";
  gun.transform().SetLocalPosition({0, 2});
  AddRecorder(engine.CreateTemplateChild(*enemy, "shield"), "shield");
  GameObject& second = engine.Spawn(enemy, {0, 0});

  EXPECT_EQ(first.GetBehaviour<Recorder>()->value, 5);
  EXPECT_EQ(first.name, "enemy");
  EXPECT_EQ(first.transform().ChildCount(), 1);
  EXPECT_EQ(first.transform().GetChild(0)->LocalPosition(), (Vec2{1, 0}));
  EXPECT_EQ(second.GetBehaviour<Recorder>()->value, 9);
  EXPECT_EQ(second.name, "boss");
  EXPECT_EQ(second.transform().ChildCount(), 2);
  EXPECT_EQ(second.transform().Find("gun")->LocalPosition(), (Vec2{0, 2}));
  EXPECT_EQ(CountOf(journal, "shield.Create"), 1);
}

TEST_F(SpawnTest, LiveObjectCanBeClonedToo) {
  GameObject& original = engine.Spawn(enemy, {1, 1});
  original.GetBehaviour<Recorder>()->value = 42;  // run-time state is copied with the rest
  journal.clear();
  GameObject& copy = engine.Spawn(original, {5, 0}, 45.0f);
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable", "gun.Create", "gun.Enable"}));
  EXPECT_EQ(copy.GetBehaviour<Recorder>()->value, 42);
  EXPECT_EQ(copy.transform().Position(), (Vec2{5, 0}));
  EXPECT_EQ(original.transform().Position(), (Vec2{1, 1}));
  EXPECT_EQ(copy.transform().ChildCount(), 1);
  engine.RemoveNow(original);
  EXPECT_TRUE(copy.IsLive());
  EXPECT_TRUE(copy.transform().GetChild(0)->gameObject().IsLive());
}

TEST_F(SpawnTest, InactivePartsOfATemplateAreClonedInactive) {
  gun.SetActive(false);
  GameObject& e = engine.Spawn(enemy, {0, 0});
  GameObject& g = e.transform().GetChild(0)->gameObject();
  EXPECT_FALSE(g.ActiveSelf());
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable"}));
  g.SetActive(true);
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable", "gun.Create", "gun.Enable"}));

  enemy->SetActive(false);
  engine.Spawn(enemy, {0, 0});
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(SpawnTest, ReferencesIntoTheTemplatePointAtTheClone) {
  auto& world = engine.CreateObject("world");
  auto& linker = enemy->AddBehaviour<Linker>();
  linker.part = gun.SelfRef();
  linker.partRecorder = engine::MakeRef(gun.GetBehaviour<Recorder>());
  linker.outside = world.SelfRef();

  GameObject& e = engine.Spawn(enemy, {0, 0});
  Linker* cloned = e.GetBehaviour<Linker>();
  GameObject& clonedGun = e.transform().GetChild(0)->gameObject();
  EXPECT_EQ(cloned->part.Get(), &clonedGun);
  EXPECT_EQ(cloned->partRecorder.Get(), clonedGun.GetBehaviour<Recorder>());
  EXPECT_EQ(cloned->outside.Get(), &world);
  // The template's own references are untouched.
  EXPECT_EQ(linker.part.Get(), &gun);
}

// A spawner in a physics step makes enough clones to move the engine's lists while it walks them.
TEST_F(SpawnTest, SpawningInsideAPhysicsStepIsSafeAndClonesStartBeforeTheirFirstStep) {
  Recorder& spawner = MakeRecorder("spawner");
  spawner.journal = nullptr;
  int spawned = 0;
  spawner.onPhysicsStep = [&](Recorder& self) {
    if (spawned > 0) return;
    for (int i = 0; i < 200; ++i) self.engine().Spawn(enemy, {static_cast<float>(i), 0});
    spawned = 200;
  };
  engine.RunFrame(0.05f);  // two physics steps: spawn in the first, clones step in the second
  EXPECT_EQ(CountOf(journal, "enemy.Create"), 200);
  EXPECT_EQ(CountOf(journal, "enemy.FirstFrame"), 200);
  EXPECT_EQ(CountOf(journal, "enemy.PhysicsStep"), 200);
  EXPECT_EQ(CountOf(journal, "enemy.FrameStep"), 200);
  // Each clone starts before its first physics step.
  auto firstStart = std::find(journal.begin(), journal.end(), "enemy.FirstFrame");
  auto firstStep = std::find(journal.begin(), journal.end(), "enemy.PhysicsStep");
  EXPECT_TRUE(firstStart < firstStep);
}

}  // namespace
}  // namespace coretest
