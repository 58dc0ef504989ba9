#include "content/sandbox/Sandbox.h"

#include <cmath>

#include "engine/camera/CameraFollow.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugShapes.h"
#include "game/physics/PhysicsConfig.h"

namespace content {

using engine::Vec2;

void SandboxPusher::OnPhysicsStep() {
  auto* body = GetBehaviour<game::ObjectController2D>();
  if (!body) return;
  ++steps;
  // The body's contacts of the step that just ran.
  const auto& c = body->collisions;
  if (c.vHit && c.vHit.collider) touched.insert(c.vHit.collider->gameObject().name);
  if (c.hHit && c.hHit.collider) touched.insert(c.hHit.collider->gameObject().name);
  if (c.left || c.right) touched.insert("(blocked sideways)");
  body->speed.x = axis * walkSpeed;
  if (axis > 0.0f) body->FacingRight = true;
  if (axis < 0.0f) body->FacingRight = false;
  // A jump asked for in the air waits for the landing.
  if (jumpRequested && c.onGround) {
    jumpRequested = false;
    body->SetForce({body->externalForce.x, jumpForce});
  }
}

namespace {

engine::GameObject& Box(engine::Scene& scene, const std::string& name, engine::Bounds b, const char* layer) {
  auto& g = scene.CreateObject(name);
  g.SetLayer(engine::NameToLayer(layer));
  g.tag = "Ground";
  g.transform().SetPosition(b.Center());
  g.AddBehaviour<engine::BoxCollider2D>().size = b.Size();
  return g;
}

engine::GameObject& Poly(engine::Scene& scene, const std::string& name, std::vector<Vec2> pts,
                         const char* layer = "Ground") {
  auto& g = scene.CreateObject(name);
  g.SetLayer(engine::NameToLayer(layer));
  g.tag = "Ground";
  g.AddBehaviour<engine::PolygonCollider2D>().points = std::move(pts);
  return g;
}

float Rise(float width, float degrees) { return width * std::tan(degrees * engine::kDeg2Rad); }

}  // namespace

void BuildSandbox(engine::Scene& scene) {
  scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();

  Box(scene, "Ground", {{-6, -2}, {90, 0}}, "Ground");
  Box(scene, "Left Edge", {{-7, 0}, {-6, 8}}, "Ground");
  Box(scene, "Right Edge", {{90, 0}, {91, 8}}, "Ground");

  // A 30 degree hill: up, a plateau, down.
  float h30 = Rise(6, 30);
  Poly(scene, "Slope 30 Up", {{5, 0}, {11, 0}, {11, h30}});
  Box(scene, "Hill Top", {{11, 0}, {15, h30}}, "Ground");
  Poly(scene, "Slope 30 Down", {{15, 0}, {21, 0}, {15, h30}});

  // A 45 degree ramp with a flat top and a sheer drop.
  Poly(scene, "Slope 45", {{25, 0}, {28, 0}, {28, 3}});
  Box(scene, "Ledge", {{28, 0}, {32, 3}}, "Ground");

  // Too steep to walk: 70 degrees.
  Poly(scene, "Slope 70", {{36, 0}, {37, 0}, {37, Rise(1, 70)}});
  Box(scene, "Slope 70 Back", {{37, 0}, {38, Rise(1, 70)}}, "Ground");

  // A wall at 85 degrees.
  Poly(scene, "Wall 85", {{42, 0}, {42.2f, 0}, {42.2f, Rise(0.2f, 85)}});
  Box(scene, "Wall 85 Back", {{42.2f, 0}, {42.6f, Rise(0.2f, 85)}}, "Ground");

  // A block on the wall layer only: blocks sideways, is no ground.
  Box(scene, "Wall Layer Block", {{48, 0}, {49, 1.6f}}, "Wall");

  // A one-way platform to jump up through and land on.
  Box(scene, "One-Way Platform", {{53, 1.6f}, {59, 1.8f}}, "OWPlatform");

  auto& body = scene.CreateObject("Body");
  body.SetLayer(engine::NameToLayer("Character"));
  body.tag = "Player";
  body.transform().SetPosition({0, 0.5f});
  body.AddBehaviour<engine::BoxCollider2D>().size = {0.6f, 0.9f};
  body.AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& rb) { rb.bodyType = engine::BodyType::Kinematic; });
  body.AddBehaviour<game::ObjectController2D>();
  body.AddBehaviour<SandboxPusher>();

  scene.CreateObject("Collider Drawer").AddBehaviour<ColliderDrawer>();
  AddSandboxCamera(scene);
}

void AddSandboxCamera(engine::Scene& scene) {
  auto& cam = scene.CreateObject("Main Camera");
  cam.AddBehaviourWith<engine::Camera>([](engine::Camera& c) { c.backgroundColor = engine::Color::Hex(0x1a1c2c); });
  cam.AddBehaviourWith<engine::CameraFollow>([&](engine::CameraFollow& f) {
    for (auto& o : scene.Objects())
      if (o->name == "Body") f.target = o->SelfRef();
    f.offset = {0, 1.5f};
    f.deadZoneWidth = 0.3f;
    f.deadZoneHeight = 0.4f;
  });
}

void ColliderDrawer::OnLateStep() {
  auto& shapes = engine().Module<engine::DebugShapes>();
  auto colour = [](int layer) {
    std::string_view n = engine::LayerToName(layer);
    if (n == "Ground") return engine::Color::Hex(0x94b0c2);
    if (n == "Wall") return engine::Color::Hex(0xef7d57);
    if (n == "OWPlatform") return engine::Color::Hex(0x73eff7);
    if (n == "Ladder") return engine::Color::Hex(0xffcd75);
    if (n == "Character") return engine::Color::Hex(0x41a6f6);
    return engine::Color::Hex(0xa7f070);
  };
  for (engine::Collider2D* c : engine().FindAllOfType<engine::Collider2D>()) {
    engine::Color col = colour(c->Layer());
    if (c->isTrigger) col.a = 0.6f;
    if (c->IsCircle()) {
      Vec2 centre;
      float r;
      c->WorldCircle(centre, r);
      shapes.Circle(centre, r, col);
    } else {
      auto pts = c->WorldPoints();
      bool body = c->gameObject().tag == "Player";
      shapes.Polygon(pts, col, body);
    }
    if (labels && c->gameObject().tag != "Player" && c->gameObject().name != "Ground") {
      engine::Bounds b = c->bounds();
      shapes.Text({b.min.x, b.max.y + 0.6f}, c->gameObject().name, col, 8);
    }
  }
}

const std::vector<SandboxCommand>& SandboxDemoScript() {
  static const std::vector<SandboxCommand> script = {
      {-100.0f, 1.0f, false},  // walk right over the 30 degree hill and up the 45 degree ramp
      {34.6f, 1.0f, true},     // jump the 70 degree face
      {40.6f, 1.0f, true},     // and the 85 degree wall
      {46.6f, 1.0f, true},     // then the wall-layer block
      {54.0f, 1.0f, true},     // jump up through the one-way platform and land on top
      {57.0f, 0.0f, false},    // stop on the platform
  };
  return script;
}

void ApplySandboxScript(const std::vector<SandboxCommand>& script, size_t& next, float bodyX, SandboxPusher& pusher) {
  while (next < script.size() && script[next].atX <= bodyX) {
    pusher.axis = script[next].axis;
    if (script[next].jump) pusher.jumpRequested = true;
    ++next;
  }
}

}  // namespace content
