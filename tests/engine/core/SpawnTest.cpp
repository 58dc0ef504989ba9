// Templates spawned by cloning: at a position and rotation or under a parent, creation handlers
// at once, later changes to the template, and references into the template remapped.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::Vec2;

// Holds references: into its own template (remapped on cloning) and to an outside object (kept),
// single, in a list and inside rows.
class Linker : public engine::Behaviour {
  QM_BEHAVIOUR(Linker)
 public:
  // Puts references one level deeper, inside structs held by a vector, so the visitor has to reach
  // them through member pointers.
  struct Row {
    int weight = 0;
    Ref<GameObject> target;
    std::vector<Ref<Recorder>> recorders;
  };
  Ref<GameObject> part;
  Ref<Recorder> partRecorder;
  Ref<GameObject> outside;
  std::vector<Ref<GameObject>> list;
  std::vector<Row> rows;
  // Hands the visitor each reference the behaviour holds; Each goes through the rows and visits
  // the two named members of each. A row's weight is plain data and is left out. A new Ref member
  // has to be added here too, or a clone keeps pointing at the original and the spawn logs an
  // error.
  void VisitRefs(engine::RefVisitor& v) override {
    v(part, partRecorder, outside, list);
    v.Each(rows, &Row::target, &Row::recorders);
  }
};

// Lists one of its two references only.
class Forgetful : public engine::Behaviour {
  QM_BEHAVIOUR(Forgetful)
 public:
  Ref<GameObject> listed, forgotten;
  // Leaves out the second reference on purpose: the test of unlisted references needs one that the
  // visitor never sees.
  void VisitRefs(engine::RefVisitor& v) override { v(listed); }
};

// A state machine-like helper that each copy of its owner clones.
struct Shape {
  int corners = 0;
  // Copy-constructs a new Shape on the heap, so fields added later are copied along as long as
  // Shape stays copyable.
  std::unique_ptr<Shape> Clone() const { return std::make_unique<Shape>(*this); }
};

// What a copy must not take over from its original, and what it must clone.
class Owner : public engine::Behaviour {
  QM_BEHAVIOUR(Owner)
 public:
  // Plain member, copied as it is: 3 in the template gives 3 in the clone.
  int authored = 0;
  // Comes out empty in a clone, while the original keeps its int. A bare unique_ptr here would
  // make the class impossible to copy.
  engine::NotCloned<std::unique_ptr<int>> made;
  // Falls back to 0 in a clone, even when the original holds 17.
  engine::NotCloned<int> handle;
  // The clone gets a Shape of its own with equal contents, so neither side shares or loses the
  // helper.
  engine::ClonePtr<Shape> shape;
};

class SpawnTest : public CoreTest {
 protected:
  // A template "enemy" with a Recorder and a child "gun" at local (1, 0) with its own Recorder.
  Template enemy = engine.CreateTemplate("enemy");
  // Has to stay below the template member: members are initialised in declaration order, and this
  // one dereferences it.
  GameObject& gun = engine.CreateTemplateChild(*enemy, "gun");
  void SetUp() override {
    engine.CreateScene("Level");
    enemy->tag = "Enemy";
    enemy->SetLayer(7);
    // The 5 is what later tests look for in clones, to tell copied values from defaults.
    AddRecorder(*enemy, "enemy").value = 5;
    gun.transform().SetLocalPosition({1, 0});
    AddRecorder(gun, "gun");
  }
};

TEST_F(SpawnTest, TemplateIsInNoSceneAndRunsNoHandlers) {
  // Gives the handlers several frames in which they could run, so the empty journal means more
  // than that nothing has happened yet.
  Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(enemy->IsTemplate());
  EXPECT_EQ(enemy->scene(), nullptr);
  EXPECT_EQ(engine.Find("enemy"), nullptr);
  EXPECT_EQ(engine.FindOfType<Recorder>(), nullptr);
}

TEST_F(SpawnTest, SpawnAtPositionClonesTheTreeAndRunsCreationAtOnce) {
  GameObject& e = engine.Spawn(enemy, {3, 4}, 90.0f);
  // No frame has run yet, so these entries come from the Spawn call itself. The parent is created
  // and enabled before its child.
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
  // The gun's (1, 0) turns to (0, 1) and is moved by (3, 4), giving (3, 5). The tolerance is for
  // float rounding in the rotation.
  EXPECT_NEAR(gunAt.x, 3.0f, 1e-5f);
  EXPECT_NEAR(gunAt.y, 5.0f, 1e-5f);
  EXPECT_EQ(enemy->transform().ChildCount(), 1);  // the template keeps its own child

  Frames(1);
  // Unlike creation, the first-frame handler waits for the next frame and then runs once for each
  // object.
  EXPECT_EQ(CountOf(journal, "enemy.FirstFrame"), 1);
  EXPECT_EQ(CountOf(journal, "gun.FirstFrame"), 1);
}

TEST_F(SpawnTest, SpawnUnderAParentKeepsTheTemplatesLocalValues) {
  auto& holder = engine.CreateObject("holder");
  holder.transform().SetLocalPosition({10, 0});
  holder.transform().SetMirrored(true);
  gun.transform().SetLocalPosition({2, 1});
  // A part of a template can be spawned alone: the handle shares ownership of the gun, and only
  // the gun's handlers run, not those of the enemy above it.
  GameObject& g = engine.Spawn(Template(gun.shared_from_this()), &holder.transform());
  EXPECT_EQ(g.transform().Parent(), &holder.transform());
  EXPECT_EQ(g.scene(), holder.scene());
  EXPECT_EQ(g.transform().LocalPosition(), (Vec2{2, 1}));
  // The mirrored holder turns the local (2, 1) into (-2, 1), and its place at (10, 0) moves that
  // to (8, 1).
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
  // The shield joined the template after the first spawn, so only the second one creates it.
  EXPECT_EQ(CountOf(journal, "shield.Create"), 1);
}

TEST_F(SpawnTest, LiveObjectCanBeClonedToo) {
  GameObject& original = engine.Spawn(enemy, {1, 1});
  original.GetBehaviour<Recorder>()->value = 42;  // run-time state is copied with the rest
  journal.clear();
  // Clones the live object, not the template: the value is 42 here, while the template still holds
  // 5.
  GameObject& copy = engine.Spawn(original, {5, 0}, 45.0f);
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable", "gun.Create", "gun.Enable"}));
  EXPECT_EQ(copy.GetBehaviour<Recorder>()->value, 42);
  EXPECT_EQ(copy.transform().Position(), (Vec2{5, 0}));
  EXPECT_EQ(original.transform().Position(), (Vec2{1, 1}));
  EXPECT_EQ(copy.transform().ChildCount(), 1);
  // Removing the original must leave the copy and its child alive, which shows that the two trees
  // share no objects.
  engine.RemoveNow(original);
  EXPECT_TRUE(copy.IsLive());
  EXPECT_TRUE(copy.transform().GetChild(0)->gameObject().IsLive());
}

TEST_F(SpawnTest, InactivePartsOfATemplateAreClonedInactive) {
  gun.SetActive(false);
  GameObject& e = engine.Spawn(enemy, {0, 0});
  GameObject& g = e.transform().GetChild(0)->gameObject();
  EXPECT_FALSE(g.ActiveSelf());
  // An inactive part is cloned, but its creation handlers are held back until it is first
  // activated, as the next step shows.
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable"}));
  g.SetActive(true);
  EXPECT_EQ(journal, (Journal{"enemy.Create", "enemy.Enable", "gun.Create", "gun.Enable"}));

  enemy->SetActive(false);
  engine.Spawn(enemy, {0, 0});
  // With the root inactive nothing in the new clone is created, so the journal stays at the four
  // entries from before.
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(SpawnTest, ReferencesIntoTheTemplatePointAtTheClone) {
  auto& world = engine.CreateObject("world");
  auto& linker = enemy->AddBehaviour<Linker>();
  linker.part = gun.SelfRef();
  // A reference to a behaviour, not to its object: it must end up at the matching behaviour on the
  // cloned gun.
  linker.partRecorder = engine::MakeRef(gun.GetBehaviour<Recorder>());
  // This object is outside the template's tree and has no counterpart in the clone, so the
  // reference is kept as it is.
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

TEST_F(SpawnTest, ReferencesInListsAndRowsPointAtTheClone) {
  auto& world = engine.CreateObject("world");
  auto* gunRecorder = gun.GetBehaviour<Recorder>();
  enemy->AddBehaviourWith<Linker>([&](Linker& l) {
    // Covers the three kinds of entry: into the template, to an outside object, and empty. Order
    // and count must survive cloning, since the checks below go by index.
    l.list = {gun.SelfRef(), world.SelfRef(), {}};
    l.rows = {{1, gun.SelfRef(), {engine::MakeRef(gunRecorder)}}, {2, world.SelfRef(), {}}};
  });
  GameObject& e = engine.Spawn(enemy, {0, 0});
  Linker* cloned = e.GetBehaviour<Linker>();
  GameObject& clonedGun = e.transform().GetChild(0)->gameObject();
  ASSERT_EQ(cloned->list.size(), 3u);
  EXPECT_EQ(cloned->list[0].Get(), &clonedGun);
  EXPECT_EQ(cloned->list[1].Get(), &world);
  EXPECT_EQ(cloned->list[2].Get(), nullptr);
  ASSERT_EQ(cloned->rows.size(), 2u);
  EXPECT_EQ(cloned->rows[0].weight, 1);
  EXPECT_EQ(cloned->rows[0].target.Get(), &clonedGun);
  EXPECT_EQ(cloned->rows[0].recorders.at(0).Get(), clonedGun.GetBehaviour<Recorder>());
  EXPECT_EQ(cloned->rows[1].target.Get(), &world);
}

TEST_F(SpawnTest, AReferenceLeftOffTheListIsReported) {
  // Must be in place before the spawn, so that the error logged there is captured.
  engine::LogCapture log(engine.log);
  enemy->AddBehaviourWith<Forgetful>([&](Forgetful& f) {
    f.listed = gun.SelfRef();
    f.forgotten = gun.SelfRef();
  });
  GameObject& e = engine.Spawn(enemy, {0, 0});
  auto* f = e.GetBehaviour<Forgetful>();
  EXPECT_EQ(f->listed.Get(), &e.transform().GetChild(0)->gameObject());
  // The unlisted reference still leads to the template's gun, not the cloned one; this is what the
  // error below reports.
  EXPECT_EQ(f->forgotten.Get(), &gun);
  EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{
                             {engine::LogLevel::Error,
                              "Spawning \"enemy\": Forgetful on \"enemy\" keeps 1 reference(s) that its VisitRefs does "
                              "not list; they still point at the original"}}));
  // Empty references, listed or not, need nothing.
  enemy->GetBehaviour<Forgetful>()->forgotten.Reset();
  engine.Spawn(enemy, {0, 0});
  // The reference was emptied on the template, so this spawn finds nothing to report and the count
  // stays at the one earlier error.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SpawnTest, ACloneMakesItsOwnHelpersAndClonesWhatItOwns) {
  auto& owner = enemy->AddBehaviourWith<Owner>([](Owner& o) {
    o.authored = 3;
    o.handle = 17;
    o.shape = std::make_unique<Shape>(Shape{4});
  });
  owner.made = std::make_unique<int>(5);
  GameObject& e = engine.Spawn(enemy, {0, 0});
  auto* copy = e.GetBehaviour<Owner>();
  EXPECT_EQ(copy->authored, 3);
  EXPECT_FALSE(copy->made);
  EXPECT_EQ(copy->handle, 0);
  ASSERT_TRUE(copy->shape);
  EXPECT_NE(copy->shape.get(), owner.shape.get());
  EXPECT_EQ(copy->shape->corners, 4);
  // The original keeps its own.
  ASSERT_TRUE(owner.made);
  // The first star opens the NotCloned wrapper, the second follows the pointer inside it.
  EXPECT_EQ(**owner.made, 5);
  EXPECT_EQ(owner.handle, 17);
}

// A spawner in a physics step makes enough clones to move the engine's lists while it walks them.
TEST_F(SpawnTest, SpawningInsideAPhysicsStepIsSafeAndClonesStartBeforeTheirFirstStep) {
  Recorder& spawner = MakeRecorder("spawner");
  spawner.journal = nullptr;
  int spawned = 0;
  spawner.onPhysicsStep = [&](Recorder& self) {
    // The handler runs again in the frame's second physics step; without this guard it would spawn
    // another 200 and break the counts below.
    if (spawned > 0) return;
    for (int i = 0; i < 200; ++i) self.engine().Spawn(enemy, {static_cast<float>(i), 0});
    spawned = 200;
  };
  engine.RunFrame(0.05f);  // two physics steps: spawn in the first, clones step in the second
  EXPECT_EQ(CountOf(journal, "enemy.Create"), 200);
  EXPECT_EQ(CountOf(journal, "enemy.FirstFrame"), 200);
  // One step for each clone: none in the step that spawned them, one in the next. A count of 400
  // would mean that new clones had joined the step already under way.
  EXPECT_EQ(CountOf(journal, "enemy.PhysicsStep"), 200);
  EXPECT_EQ(CountOf(journal, "enemy.FrameStep"), 200);
  // Each clone starts before its first physics step.
  auto firstStart = std::find(journal.begin(), journal.end(), "enemy.FirstFrame");
  auto firstStep = std::find(journal.begin(), journal.end(), "enemy.PhysicsStep");
  // Compares the earliest entry of each kind. The counts above show that both exist, so neither
  // iterator is the end of the journal.
  EXPECT_TRUE(firstStart < firstStep);
}

}  // namespace
}  // namespace coretest
