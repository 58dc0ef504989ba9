// Movement physics beside bare Box2D doing the same work in the same binary.
//
// BodiesStep/N: one physics step of N ray-cast bodies walking on a 400 x 30 tile level, against
// the very rays those bodies cast, replayed through Box2D directly (one AABB query over each
// body's swept box, then a ray test per candidate fixture).
// StaticLevelStep: a world step of the static level alone against a world step with 50
// walking dynamic boxes on it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/physics/ObjectController2D.h"
#include "game/physics/PhysicsConfig.h"

namespace {

using engine::Vec2;
using Clock = std::chrono::steady_clock;

// The tile level: solid cells of a 400 x 30 grid (three rows of ground, pillars and ledges).
std::vector<std::pair<int, int>> LevelCells() {
  std::vector<std::pair<int, int>> cells;
  for (int x = 0; x < 400; ++x) {
    for (int y = 0; y < 3; ++y) cells.push_back({x, y});
    if (x % 37 == 0)
      for (int y = 3; y < 7; ++y) cells.push_back({x, y});
    if (x % 23 >= 5 && x % 23 < 11) cells.push_back({x, 12 + (x % 7)});
  }
  for (int y = 3; y < 30; ++y) {
    cells.push_back({0, y});
    cells.push_back({399, y});
  }
  return cells;
}

struct GameLevel {
  engine::Engine engine;
  std::vector<game::ObjectController2D*> bodies;

  explicit GameLevel(int n) {
    engine.CreateScene("Bench");
    engine.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
    for (auto [x, y] : LevelCells()) {
      auto& g = engine.CreateObject("Cell");
      g.SetLayer(engine::NameToLayer("Ground"));
      g.transform().SetPosition({x + 0.5f, y + 0.5f});
      g.AddBehaviour<engine::BoxCollider2D>();
    }
    for (int i = 0; i < n; ++i) {
      auto& g = engine.CreateObject("Body");
      g.SetLayer(engine::NameToLayer("Character"));
      float x = 2.0f + static_cast<float>(i % 390) + 0.25f * static_cast<float>(i / 390);
      g.transform().SetPosition({x, 3.45f});
      g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.6f, 0.9f}; });
      // Like the player: a kinematic body, so its collider follows it and meets triggers.
      g.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& rb) { rb.bodyType = engine::BodyType::Kinematic; });
      auto& b = g.AddBehaviour<game::ObjectController2D>();
      bodies.push_back(&b);
    }
    engine.RunFrame(0.02f);  // first frames
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->speed.x = (i % 2 == 0) ? 6.0f : -6.0f;
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  }
  void Step() { engine.RunFrame(0.02f); }
};

// The same cells in a bare Box2D world: every cell a fixture of one static body.
struct BareLevel {
  b2World world{b2Vec2(0.0f, -9.81f)};
  BareLevel() {
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    for (auto [x, y] : LevelCells()) {
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f, b2Vec2(x + 0.5f, y + 0.5f), 0.0f);
      body->CreateFixture(&box, 0.0f);
    }
  }
};

struct RecordedRay {
  Vec2 origin, direction;
  float length;
};
struct RecordedMove {
  engine::Bounds region;
  std::vector<RecordedRay> rays;
};

class Collect : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* f) override {
    fixtures.push_back(f);
    return true;
  }
  std::vector<b2Fixture*> fixtures;
};

// Replays recorded moves: a query over each region, then the closest hit of each ray.
float ReplayBare(BareLevel& level, const std::vector<RecordedMove>& moves) {
  float sum = 0.0f;
  Collect cb;
  for (const auto& m : moves) {
    cb.fixtures.clear();
    level.world.QueryAABB(&cb, b2AABB{b2Vec2(m.region.min.x, m.region.min.y), b2Vec2(m.region.max.x, m.region.max.y)});
    for (const auto& r : m.rays) {
      Vec2 d = r.direction.Normalized();
      b2RayCastInput in{b2Vec2(r.origin.x, r.origin.y), b2Vec2(r.origin.x + d.x * r.length, r.origin.y + d.y * r.length), 1.0f};
      float best = 1.0f;
      for (b2Fixture* f : cb.fixtures) {
        b2RayCastOutput out;
        if (f->RayCast(&out, in, 0) && out.fraction < best) best = out.fraction;
      }
      sum += best;
    }
  }
  return sum;
}

void BodiesStep(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  GameLevel game(n);
  BareLevel bare;
  // Record the moves of one step.
  std::vector<RecordedMove> moves;
  auto& world = engine::PhysicsWorld::Of(game.engine);
  world.SetRegionRecorder([&](engine::Bounds b) { moves.push_back({b, {}}); });
  world.SetRayRecorder([&](Vec2 o, Vec2 d, float len, engine::LayerMask) {
    if (!moves.empty()) moves.back().rays.push_back({o, d, len});
  });
  game.Step();
  world.SetRayRecorder(nullptr);
  world.SetRegionRecorder(nullptr);
  size_t rays = 0;
  for (auto& m : moves) rays += m.rays.size();

  double oursNs = 0, refNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    game.Step();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(ReplayBare(bare, moves));
    auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    refNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["rays_per_step"] = static_cast<double>(rays);
  state.counters["game_us"] = oursNs / state.iterations() / 1000.0;
  state.counters["bare_us"] = refNs / state.iterations() / 1000.0;
  state.counters["ratio"] = oursNs / refNs;
}
BENCHMARK(BodiesStep)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void StaticLevelStep(benchmark::State& state) {
  auto build = [](engine::Engine& e, int boxes) {
    e.CreateScene("Bench");
    for (auto [x, y] : LevelCells()) {
      auto& g = e.CreateObject("Cell");
      g.SetLayer(engine::NameToLayer("Ground"));
      g.transform().SetPosition({x + 0.5f, y + 0.5f});
      g.AddBehaviour<engine::BoxCollider2D>();
    }
    for (int i = 0; i < boxes; ++i) {
      auto& g = e.CreateObject("Box");
      g.SetLayer(engine::NameToLayer("Box"));
      g.transform().SetPosition({3.0f + 7.0f * i, 3.5f});
      g.AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.8f, 0.8f}; });
      g.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& rb) { rb.freezeRotation = true; });
    }
    e.RunFrame(0.02f);
  };
  engine::Engine staticOnly;
  build(staticOnly, 0);
  engine::Engine walking;
  build(walking, 50);
  auto& ws = engine::PhysicsWorld::Of(staticOnly);
  auto& ww = engine::PhysicsWorld::Of(walking);
  std::vector<engine::Rigidbody2D*> boxes = walking.FindAllOfType<engine::Rigidbody2D>();
  double staticNs = 0, walkingNs = 0;
  int tick = 0;
  for (auto _ : state) {
    // Keep the boxes walking back and forth so they never fall asleep.
    float vx = (tick++ / 50) % 2 == 0 ? 3.0f : -3.0f;
    for (auto* b : boxes) b->SetVelocity({vx, b->velocity().y});
    auto t0 = Clock::now();
    ws.OnPhysicsStep(0.02f);
    auto t1 = Clock::now();
    ww.OnPhysicsStep(0.02f);
    auto t2 = Clock::now();
    staticNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    walkingNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["fixtures"] = static_cast<double>(ws.FixtureCount());
  state.counters["static_bodies"] = static_cast<double>(ws.StaticBodyCount());
  state.counters["static_us"] = staticNs / state.iterations() / 1000.0;
  state.counters["with_50_boxes_us"] = walkingNs / state.iterations() / 1000.0;
  state.counters["ratio"] = staticNs / walkingNs;
}
BENCHMARK(StaticLevelStep)->Unit(benchmark::kMicrosecond);

}  // namespace
