/*
 * Exercises the physics world from outside: ray and overlap queries, collider bounds, body motion,
 * contact events and the sharing of bodies and fixtures behind the scenes. Most tests build boxes
 * through the fixture, then either query the world directly or run frames and look at the result.
 * Contact tests attach a ContactLog to the objects, which writes each handler call as a line into
 * one shared list, so both the number and the order of events can be checked. Where the world
 * merges or reuses things internally, the tests demand that queries and kept hits do not show it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Records contact handlers as "enter:Other", "stay:Other", "exit:Other", "hit:Other".
class ContactLog : public Behaviour {
  QM_BEHAVIOUR(ContactLog)
 public:
  // Must be set before the first contact, since the handlers write through it unchecked. The tests
  // set it in the AddBehaviourWith callback for that reason.
  std::vector<std::string>* out = nullptr;
  bool removeOtherOnEnter = false;
  void OnTriggerEnter(Collider2D& o) override {
    // The line is written before the removal, because the other object's name is not to be read
    // once it has been removed.
    out->push_back(gameObject().name + " enter:" + o.gameObject().name);
    if (removeOtherOnEnter) engine().RemoveNow(o.gameObject());
  }
  void OnTriggerStay(Collider2D& o) override { out->push_back(gameObject().name + " stay:" + o.gameObject().name); }
  void OnTriggerExit(Collider2D& o) override { out->push_back(gameObject().name + " exit:" + o.gameObject().name); }
  void OnCollisionEnter(const Collision2D& c) override {
    out->push_back(gameObject().name + " hit:" + c.collider->gameObject().name);
  }
};

// The engine is declared first because the scene and the world are references obtained from it.
// Each test gets a fresh fixture, so no objects or events carry over.
struct PhysicsFixture : ::testing::Test {
  Engine engine;
  Scene& scene = engine.CreateScene("Test");
  PhysicsWorld& world = PhysicsWorld::Of(engine);
  std::vector<std::string> events;

  // Without a Rigidbody2D added by the caller the box is static. `pos` is its centre, so size {2,
  // 2} at the origin covers -1 to 1 on both axes.
  GameObject& Box(const std::string& name, Vec2 pos, Vec2 size, const char* layer = "Ground", bool trigger = false) {
    GameObject& g = engine.CreateObject(name);
    g.transform().SetPosition(pos);
    g.SetLayer(NameToLayer(layer));
    g.AddBehaviourWith<BoxCollider2D>([&](BoxCollider2D& c) {
      c.size = size;
      c.isTrigger = trigger;
    });
    return g;
  }
  // Compares whole lines, so "Ball enter:Area" and "Area enter:Ball" are counted apart.
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

}  // namespace

TEST(Layers, MasksFromNamesAndReservedLayer) {
  // An unknown name does no harm to the rest of the mask, and the reserved layer stays out even
  // when it is named.
  LayerMask m = LayerMask::FromNames({"Ground", "Wall", "Reserved", "NoSuchLayer"});
  EXPECT_TRUE(m.Contains(NameToLayer("Ground")));
  EXPECT_TRUE(m.Contains(NameToLayer("Wall")));
  EXPECT_FALSE(m.Contains(kReservedLayer));
  EXPECT_FALSE(LayerMask::Everything().Contains(kReservedLayer));
  for (auto name : {"Ground", "OWPlatform", "Ladder", "Character", "Box", "Wall"}) EXPECT_GE(NameToLayer(name), 0) << name;
  EXPECT_EQ(NameToLayer("Reserved"), 4);
}

TEST_F(PhysicsFixture, RayStartingInsideHitsAtZeroAndRaysSeeTriggers) {
  Box("Block", {0, 0}, {2, 2});
  Box("Area", {5, 0}, {1, 1}, "Ground", true);
  LayerMask ground = LayerMask::FromNames({"Ground"});
  // The ray starts in the middle of Block, which is reported at distance 0 rather than skipped.
  RaycastHit2D inside = world.Raycast({0, 0}, {1, 0}, 10, ground);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.gameObject()->name, "Block");
  EXPECT_FLOAT_EQ(inside.distance, 0.0f);

  RaycastHit2D trig = world.Raycast({3, 0}, {1, 0}, 10, ground);
  ASSERT_TRUE(trig);
  EXPECT_EQ(trig.gameObject()->name, "Area");
  // Area is 1 wide around x 5, so its near face is at 4.5, and 4.5 - 3 = 1.5. The normal points
  // back towards the ray's start.
  EXPECT_NEAR(trig.distance, 1.5f, 1e-4f);
  EXPECT_NEAR(trig.normal.x, -1.0f, 1e-5f);
  EXPECT_EQ(world.OverlapPoint({5, 0}, ground)->gameObject().name, "Area");
  // The circle reaches x 4.6 and so touches Area at 4.5; Block ends at 1, well outside.
  EXPECT_EQ(world.OverlapCircleAll({4.0f, 0}, 0.6f, ground).size(), 1u);
}

TEST_F(PhysicsFixture, QueriesReadTheLayerAtTheMomentOfTheQuery) {
  GameObject& g = Box("Block", {3, 0}, {1, 1});
  LayerMask ground = LayerMask::FromNames({"Ground"});
  EXPECT_TRUE(world.Raycast({0, 0}, {1, 0}, 10, ground));
  g.SetLayer(kReservedLayer);
  EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 10, ground));
  // Even the mask of everything misses the box, as it leaves the reserved layer out.
  EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 10, LayerMask::Everything()));
  g.SetLayer(NameToLayer("Ground"));
  {
    // The same answers come from inside a query region.
    PhysicsWorld::Region region(world, {{-1, -2}, {12, 2}});
    EXPECT_TRUE(world.Raycast({0, 0}, {1, 0}, 10, ground));
    // The layer changes while the region is alive, so a region must not answer from layers noted
    // when it was opened.
    g.SetLayer(NameToLayer("Wall"));
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 10, ground));
  }
}

TEST_F(PhysicsFixture, AllHitsComeNearestFirst) {
  // Made in the order far, near, mid, so neither creation order nor its reverse could pass for
  // sorting by distance.
  Box("Far", {8, 0}, {1, 1});
  Box("Near", {2, 0}, {1, 1});
  Box("Mid", {5, 0}, {1, 1}, "Wall");
  auto hits = world.RaycastAll({0, 0}, {1, 0}, 20, LayerMask::FromNames({"Ground", "Wall"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name, "Near");
  EXPECT_EQ(hits[1].gameObject()->name, "Mid");
  EXPECT_EQ(hits[2].gameObject()->name, "Far");
  EXPECT_LT(hits[0].distance, hits[1].distance);
  EXPECT_EQ(world.RaycastAll({0, 0}, {1, 0}, 20, LayerMask::FromNames({"Wall"})).size(), 1u);
}

TEST_F(PhysicsFixture, BoundsFollowPositionScaleRotationAndMirror) {
  GameObject& g = Box("Block", {1, 2}, {2, 1});
  auto* c = g.GetBehaviour<BoxCollider2D>();
  Bounds b = c->bounds();
  // Half the size on each side of the centre: 1 - 1 = 0 for the left edge and 2 + 0.5 = 2.5 for
  // the top.
  EXPECT_NEAR(b.min.x, 0.0f, 1e-5f);
  EXPECT_NEAR(b.max.y, 2.5f, 1e-5f);
  g.transform().SetLocalRotation(90);
  b = c->bounds();
  // A quarter turn swaps width and height; the angle is in degrees.
  EXPECT_NEAR(b.Size().x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.Size().y, 2.0f, 1e-4f);
  g.transform().SetLocalRotation(0);
  c->offset = {1, 0};
  g.transform().SetMirrored(true);
  // Mirroring flips the offset as well: the centre moves from 1 + 1 = 2 to 1 - 1 = 0.
  EXPECT_NEAR(c->bounds().Center().x, 0.0f, 1e-5f);
  // The moved shape is what the queries see.
  c->SetSize({2, 1});
  EXPECT_EQ(world.OverlapPoint({-0.5f, 2.0f}, LayerMask::Everything()), c);
  // The mirrored box spans x -1 to 1. The point at 2.5 would be inside only if the offset were
  // still applied unmirrored, giving 1 to 3.
  EXPECT_EQ(world.OverlapPoint({2.5f, 2.0f}, LayerMask::Everything()), nullptr);
}

TEST_F(PhysicsFixture, CellsShareStaticBodies) {
  for (int i = 0; i < 1000; ++i) Box("Cell", {static_cast<float>(i), 0}, {1, 1});
  EXPECT_EQ(world.FixtureCount(), 1000u);
  // Each box keeps its own fixture here, but a thousand of them must fit on a handful of static
  // bodies.
  EXPECT_LE(world.StaticBodyCount(), 8u);
  // x 500.5 is the seam between two neighbouring cells, where a ray must not slip through.
  EXPECT_TRUE(world.Raycast({500.5f, 5}, {0, -1}, 10, LayerMask::FromNames({"Ground"})));
}

TEST_F(PhysicsFixture, DynamicBodiesTakeForcesGravityScaleAndCanBecomeStatic) {
  world.SetGravity({0, -10});
  auto make = [&](const std::string& name, float x) -> Rigidbody2D& {
    GameObject& g = Box(name, {x, 10}, {1, 1}, "Box");
    return g.AddBehaviour<Rigidbody2D>();
  };
  Rigidbody2D& falling = make("Falling", 0);
  Rigidbody2D& floating = make("Floating", 3);
  floating.SetGravityScale(0);
  Rigidbody2D& pushed = make("Pushed", 6);
  pushed.SetGravityScale(0);
  pushed.AddForce({2, 0}, ForceMode2D::Impulse);  // mass 1: 2 units/s at once
  Rigidbody2D& frozen = make("Frozen", 12);
  frozen.SetBodyType(BodyType::Static);
  engine.RunFor(1.0f);
  // Free fall covers about 10 / 2 = 5 units in one second, so the box ends near y 5. The bound of
  // 6 leaves room for the step size.
  EXPECT_LT(falling.transform().Position().y, 6.0f);
  EXPECT_NEAR(floating.transform().Position().y, 10.0f, 1e-4f);
  EXPECT_NEAR(pushed.velocity().x, 2.0f, 1e-3f);
  // It starts at 6 and drifts at 2 units/s for one second without gravity. The boxes stand far
  // enough apart that none touches another.
  EXPECT_NEAR(pushed.transform().Position().x, 8.0f, 0.05f);
  EXPECT_NEAR(frozen.transform().Position().y, 10.0f, 1e-5f);
  // A force acts over time: 1 unit/s^2 for half a second.
  floating.AddForce({1, 0});
  engine.RunFrame(0.02f);
  // One frame of 0.02 s with force 1 on mass 1 adds 0.02 to the speed, unlike the impulse above,
  // which acted in full at once.
  EXPECT_NEAR(floating.velocity().x, 0.02f, 1e-4f);
}

TEST_F(PhysicsFixture, TriggerAndCollisionEventsReachBothObjects) {
  world.SetGravity({0, -10});
  GameObject& ground = Box("Ground", {0, -0.5f}, {20, 1});
  ground.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
  GameObject& area = Box("Area", {0, 3}, {4, 1}, "Ground", true);
  area.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
  GameObject& ball = Box("Ball", {0, 6}, {0.5f, 0.5f}, "Box");
  ball.AddBehaviour<Rigidbody2D>();
  ball.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
  // Long enough for the whole fall: the ball's lower edge meets the area after 2.25 units, about
  // 0.67 s, and the ground after 5.75 units, about 1.07 s.
  engine.RunFor(3.0f);
  EXPECT_EQ(Count("Area enter:Ball"), 1);
  EXPECT_EQ(Count("Ball enter:Area"), 1);
  EXPECT_GE(Count("Ball stay:Area"), 1);
  EXPECT_EQ(Count("Area exit:Ball"), 1);
  EXPECT_EQ(Count("Ball exit:Area"), 1);
  // The ball goes on resting on the ground after landing, yet the hit is reported once for each
  // side.
  EXPECT_EQ(Count("Ball hit:Ground"), 1);
  EXPECT_EQ(Count("Ground hit:Ball"), 1);
  // Enter comes before stay, stay before exit.
  auto pos = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
  // Each position is that of the first such line. A missing line would give the list's end, which
  // is why the counts are checked first.
  EXPECT_LT(pos("Ball enter:Area"), pos("Ball stay:Area"));
  EXPECT_LT(pos("Ball stay:Area"), pos("Ball exit:Area"));
}

TEST_F(PhysicsFixture, ScriptMovedBodyMeetsStaticTriggerArea) {
  GameObject& area = Box("Area", {5, 0}, {1, 1}, "Ground", true);
  area.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
  GameObject& walker = Box("Walker", {0, 0}, {1, 1}, "Character");
  walker.AddBehaviourWith<Rigidbody2D>([](Rigidbody2D& rb) { rb.bodyType = BodyType::Kinematic; });
  walker.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
  // The walker covers 10 units in steps of 0.1 and overlaps the area while its centre is between 4
  // and 6, roughly 20 frames. It is moved through its transform, without any velocity, so contacts
  // must be found from the new position.
  for (int i = 0; i < 100; ++i) {
    walker.transform().Translate({0.1f, 0});
    engine.RunFrame(0.02f);
  }
  EXPECT_EQ(Count("Area enter:Walker"), 1);
  EXPECT_EQ(Count("Walker enter:Area"), 1);
  EXPECT_GE(Count("Walker stay:Area"), 5);
  EXPECT_EQ(Count("Walker exit:Area"), 1);
  EXPECT_EQ(Count("Area exit:Walker"), 1);
}

TEST_F(PhysicsFixture, HandlersMayRemoveWhatTheyTouch) {
  GameObject& coin = Box("Coin", {2, 0}, {0.5f, 0.5f}, "Ground", true);
  coin.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
  GameObject& walker = Box("Walker", {0, 0}, {1, 1}, "Character");
  walker.AddBehaviourWith<Rigidbody2D>([](Rigidbody2D& rb) { rb.bodyType = BodyType::Kinematic; });
  walker.AddBehaviourWith<ContactLog>([&](ContactLog& l) {
    l.out = &events;
    // The coin is removed from inside the walker's own enter handler, while the world is still
    // handing out events.
    l.removeOtherOnEnter = true;
  });
  for (int i = 0; i < 30; ++i) {
    walker.transform().Translate({0.1f, 0});
    engine.RunFrame(0.02f);
  }
  EXPECT_EQ(Count("Walker enter:Coin"), 1);
  // The coin was gone before a stay could reach it.
  EXPECT_EQ(Count("Coin stay:Walker"), 0);
  // The walker still hears that the removed coin is gone.
  EXPECT_EQ(Count("Walker exit:Coin"), 1);
  EXPECT_EQ(world.OverlapPoint({2, 0}, LayerMask::Everything()), nullptr);
}

TEST_F(PhysicsFixture, MergeableRowsShareAFixtureButQueriesSeeEachBox) {
  std::vector<GameObject*> cells;
  for (int i = 0; i < 10; ++i) {
    GameObject& g = engine.CreateObject("Cell " + std::to_string(i));
    g.SetLayer(NameToLayer("Ground"));
    g.transform().SetPosition({static_cast<float>(i), 0});
    // The size stays at its default of 1 x 1, so cells one unit apart meet edge to edge and can
    // form a row.
    g.AddBehaviourWith<BoxCollider2D>([](BoxCollider2D& c) { c.mergeable = true; });
    cells.push_back(&g);
  }
  LayerMask ground = LayerMask::FromNames({"Ground"});
  RaycastHit2D down = world.Raycast({6.2f, 3}, {0, -1}, 10, ground);
  ASSERT_TRUE(down);
  // Cell 6 spans 5.5 to 6.5. The query must name the box at the hit point, not the row that stands
  // in for all ten.
  EXPECT_EQ(down.gameObject()->name, "Cell 6");
  EXPECT_NEAR(down.distance, 2.5f, 1e-4f);
  EXPECT_EQ(world.FixtureCount(), 1u);
  EXPECT_EQ(world.OverlapPoint({3.1f, 0.2f}, ground)->gameObject().name, "Cell 3");
  // The circle sits on the seam between Cell 4 and Cell 5 and must report both, although they
  // share one fixture.
  EXPECT_EQ(world.OverlapCircleAll({4.5f, 0.5f}, 0.3f, ground).size(), 2u);
  RaycastHit2D inside = world.Raycast({8.0f, 0.0f}, {1, 0}, 5, ground);
  EXPECT_EQ(inside.gameObject()->name, "Cell 8");
  // The start lies inside Cell 8, so the distance is 0 even though the merged row begins far to
  // the left.
  EXPECT_EQ(inside.distance, 0.0f);

  // Taking a box out splits the row; the gap is open.
  engine.RemoveNow(*cells[5]);
  EXPECT_FALSE(world.Raycast({5.0f, 3}, {0, -1}, 10, ground));
  EXPECT_EQ(world.Raycast({4.4f, 3}, {0, -1}, 10, ground).gameObject()->name, "Cell 4");
  // What remains is one fixture for cells 0 to 4 and one for 6 to 9.
  EXPECT_EQ(world.FixtureCount(), 2u);
  // A box that changes layer leaves its row at once.
  cells[2]->SetLayer(NameToLayer("Wall"));
  EXPECT_FALSE(world.Raycast({2.0f, 3}, {0, -1}, 10, ground));
  EXPECT_EQ(world.Raycast({1.4f, 3}, {0, -1}, 10, ground).gameObject()->name, "Cell 1");
  EXPECT_EQ(world.Raycast({2.2f, 3}, {0, -1}, 10, LayerMask::FromNames({"Wall"})).gameObject()->name, "Cell 2");
  // And one that moves.
  cells[9]->transform().SetPosition({9, 5});
  EXPECT_EQ(world.Raycast({9.0f, 10}, {0, -1}, 20, ground).gameObject()->name, "Cell 9");
  // Cell 9 now has its top at 5.5, so the ray from 10 travels 4.5; finding it at its old place
  // would give 9.5.
  EXPECT_NEAR(world.Raycast({9.0f, 10}, {0, -1}, 20, ground).distance, 4.5f, 1e-4f);
}

// A hit kept across frames (as a body keeps its ground hit from one step to the next) names
// its collider only while that collider is there, whichever way it goes.
TEST_F(PhysicsFixture, KeptHitNoLongerYieldsARemovedCollider) {
  LayerMask ground = LayerMask::FromNames({"Ground"});
  // One way for a collider to go. The last of them takes only the collider and leaves its object
  // in the scene.
  struct Way {
    const char* name;
    std::function<void(Engine&, GameObject&)> remove;
  };
  const Way ways[] = {
      {"at the end of the frame", [](Engine& e, GameObject& g) { e.Remove(g); }},
      {"at once", [](Engine& e, GameObject& g) { e.RemoveNow(g); }},
      {"the collider alone", [](Engine&, GameObject& g) { g.RemoveBehaviour(g.GetBehaviour<BoxCollider2D>()); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    GameObject& block = Box("Block", {3, 0}, {1, 1});
    RaycastHit2D kept = world.Raycast({0, 0}, {1, 0}, 10, ground);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept.collider.Get(), block.GetBehaviour<BoxCollider2D>());
    // Switched off is not removed: the hit still names it.
    block.SetActive(false);
    EXPECT_EQ(kept.collider.Get(), block.GetBehaviour<BoxCollider2D>());
    block.SetActive(true);

    way.remove(engine, block);
    // Remove takes effect at the end of the frame, so a frame has to pass before the hit is
    // checked; the other ways get the same frame.
    engine.RunFrame(0.02f);
    // The collider reference turns empty while the hit itself still counts as one, so code that
    // keeps a hit has to test the collider and not just the hit.
    EXPECT_FALSE(kept.collider);
    EXPECT_EQ(kept.gameObject(), nullptr);
    EXPECT_TRUE(kept) << "what was hit, where and how far stays on record";
    EXPECT_NEAR(kept.distance, 2.5f, 1e-4f);

    // A collider that comes in afterwards may take over the removed one's place in the world;
    // the kept hit still names nothing.
    GameObject& next = Box("Next", {3, 0}, {1, 1});
    RaycastHit2D fresh = world.Raycast({0, 0}, {1, 0}, 10, ground);
    ASSERT_TRUE(fresh.collider);
    EXPECT_EQ(fresh.gameObject(), &next);
    EXPECT_FALSE(kept.collider);
    EXPECT_FALSE(kept.collider == fresh.collider);
    // Clears the ray's path, so that the next round hits its own Block.
    engine.RemoveNow(next);
  }
}

TEST(PhysicsOrder, EventsFollowTheOrderObjectsWereMadeInWhereverTheyLieInMemory) {
  // Six areas entered in one step: their events go out in the order the areas were made in.
  // The second layout makes the last three in a freed block below the first three, so an
  // order by address would put them first; a replay in another process lays objects out
  // differently again and must still see the same order.
  auto run = [](bool hole) {
    Engine engine;
    engine.CreateScene("Test");
    std::vector<std::string> events;
    // Reserved before the walker and the areas are made, so that the gap it leaves lies below the
    // first three areas.
    std::vector<char>* block = hole ? new std::vector<char>(64 * 1024) : nullptr;
    GameObject& walker = engine.CreateObject("Walker");
    walker.SetLayer(NameToLayer("Character"));
    walker.AddBehaviourWith<BoxCollider2D>([](BoxCollider2D& c) { c.size = {1, 1}; });
    walker.AddBehaviourWith<Rigidbody2D>([](Rigidbody2D& rb) { rb.bodyType = BodyType::Kinematic; });
    walker.AddBehaviourWith<ContactLog>([&](ContactLog& l) { l.out = &events; });
    for (int i = 0; i < 6; ++i) {
      if (i == 3 && block) {
        delete block;
        block = nullptr;
      }
      GameObject& area = engine.CreateObject("Area" + std::to_string(i));
      // All six areas lie on the same spot, so the walker enters them in a single step and
      // distance cannot decide the order. They carry no ContactLog, which leaves only the walker's
      // lines in the list.
      area.transform().SetPosition({5, 0});
      area.AddBehaviourWith<BoxCollider2D>([](BoxCollider2D& c) {
        c.size = {1, 1};
        c.isTrigger = true;
      });
    }
    // A frame with the walker still at the origin, away from the areas, so that the jump to x 5
    // afterwards is what causes the events.
    engine.RunFrame(0.02f);
    walker.transform().SetPosition({5, 0});
    engine.RunFrame(0.02f);
    return events;
  };
  const std::vector<std::string> expected = {"Walker enter:Area0", "Walker enter:Area1", "Walker enter:Area2",
                                             "Walker enter:Area3", "Walker enter:Area4", "Walker enter:Area5"};
  EXPECT_EQ(run(false), expected);
  EXPECT_EQ(run(true), expected);
}
