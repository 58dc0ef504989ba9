#pragma once
// Small movement scenes built in code: ground boxes, slopes, walls, platforms and a body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/physics/ObjectController2D.h"
#include "game/physics/PhysicsConfig.h"

namespace testscene {

using engine::Vec2;

struct MovementScene : ::testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Test");
  game::PhysicsConfig* config = nullptr;

  MovementScene() {
    auto& holder = engine.CreateObject("Physics Config");
    config = &holder.AddBehaviour<game::PhysicsConfig>();
  }

  engine::GameObject& Solid(const std::string& name, engine::Bounds b, const char* layer = "Ground") {
    auto& g = engine.CreateObject(name);
    g.SetLayer(engine::NameToLayer(layer));
    g.transform().SetPosition(b.Center());
    g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = b.Size(); });
    return g;
  }
  // A convex polygon given in world coordinates.
  engine::GameObject& Shape(const std::string& name, std::vector<Vec2> pts, const char* layer = "Ground") {
    auto& g = engine.CreateObject(name);
    g.SetLayer(engine::NameToLayer(layer));
    g.AddBehaviourWith<engine::PolygonCollider2D>([&](engine::PolygonCollider2D& c) { c.points = std::move(pts); });
    return g;
  }
  // A ramp rising from (x0, y0) to the right at `degrees`, `width` wide, filled down to y0.
  engine::GameObject& RampUp(float x0, float y0, float width, float degrees) {
    float h = width * std::tan(degrees * engine::kDeg2Rad);
    return Shape("RampUp", {{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + h}});
  }

  // A body whose bottom centre stands at `feet`.
  template <class Body = game::ObjectController2D>
  Body& MakeBody(Vec2 feet, Vec2 size = {0.5f, 0.8f}, const std::string& name = "Body") {
    auto& g = engine.CreateObject(name);
    g.SetLayer(engine::NameToLayer("Character"));
    g.transform().SetPosition({feet.x, feet.y + size.y * 0.5f});
    g.AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) { c.size = size; });
    return g.AddBehaviour<Body>();
  }
  static Vec2 Feet(const game::ObjectController2D& b) {
    engine::Bounds bb = b.myCollider->bounds();
    return {bb.Center().x, bb.min.y};
  }
  // One frame of exactly one physics step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(engine::Time::kFixedDeltaTime);
  }
};

}  // namespace testscene
