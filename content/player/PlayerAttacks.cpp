#include "content/player/PlayerAttacks.h"

#include <string>

#include "content/combat/CombatTemplates.h"
#include "content/objects/ObjectTemplates.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Attack_1.h"
#include "game/combat/Attack_2.h"
#include "game/combat/Attack_3.h"
#include "game/combat/Attack_4.h"
#include "game/combat/Attack_5.h"
#include "game/combat/Attack_6.h"
#include "game/enemies/EnemyDropObjects.h"
#include "game/physics/CharacterController2D.h"
#include "game/player/PlayerController.h"

namespace content {

using engine::GameObject;
using engine::Vec2;

namespace {

// Children of the player, in its scene, or of the template when the player is one.
GameObject& Child(GameObject& parent, const std::string& name) {
  engine::Scene* scene = parent.scene();
  return scene ? scene->CreateObject(name, &parent.transform()) : parent.engine().CreateTemplateChild(parent, name);
}

GameObject& Point(GameObject& attack, const std::string& name, Vec2 local) {
  GameObject& p = Child(attack, name);
  p.transform().SetLocalPosition(local);
  return p;
}

// The sprite the character's facing is read from: the renderer of the "Visual" child that the
// character mirrors.
engine::SpriteRenderer& FacingSprite(GameObject& player) {
  GameObject* visual = nullptr;
  if (engine::Transform* t = player.transform().Find("Visual")) visual = &t->gameObject();
  if (!visual) {
    visual = &Child(player, "Visual");
    if (auto* box = player.GetBehaviour<engine::BoxCollider2D>())
      visual->transform().SetLocalPosition({0.0f, box->offset.y - box->size.y * 0.5f});
    if (auto* character = player.GetBehaviour<game::CharacterController2D>()) character->visual = visual->SelfRef();
  }
  if (auto* r = visual->GetBehaviour<engine::SpriteRenderer>()) return *r;
  return visual->AddBehaviourWith<engine::SpriteRenderer>([](engine::SpriteRenderer& r) { r.sortingOrder = 10; });
}

// The attack of class A on the child `name`, with the values every attack shares, its drop list
// and the authored values `init` sets.
template <class A, class Init>
A& AddAttack(GameObject& player, const std::string& name, engine::SpriteRenderer& sprite, Init&& init) {
  GameObject& holder = Child(player, name);
  const ObjectTemplates& objects = ObjectTemplates::Of(player.engine());
  holder.AddBehaviourWith<game::EnemyDropObjects>(
      [&](game::EnemyDropObjects& d) { d.Features = {objects.coin, objects.mana, objects.heal}; });
  return holder.AddBehaviourWith<A>([&](A& a) {
    a.EnemylayerMask = engine::LayerMask::FromNames({"Enemy"});
    a.renderer = engine::MakeRef(&sprite);
    init(a, holder);
  });
}

}  // namespace

void AddPlayerAttacks(GameObject& player) {
  const CombatTemplates& fx = CombatTemplates::Of(player.engine());
  engine::SpriteRenderer& sprite = FacingSprite(player);

  // A quick cut in front of the hero.
  auto& a1 = AddAttack<game::Attack_1>(player, "Attack 1", sprite, [&](game::Attack_1& a, GameObject& self) {
    a.AttackPoint = Point(self, "Attack Point", {0.4f, 0.0f}).SelfRef();
    a.attackRange = 0.6f;
    a.AttackDelay = 0.1f;
    a.AttackEffect = fx.strikeEffect;
  });
  // A blast all around that throws enemies off and shakes the view.
  auto& a2 = AddAttack<game::Attack_2>(player, "Attack 2", sprite, [&](game::Attack_2& a, GameObject& self) {
    a.AttackPoint = Point(self, "Attack Point", {0.0f, 0.1f}).SelfRef();
    a.attackRange = 1.6f;
    a.AttackDelay = 0.25f;
    a.StartedDamage = 12.0f;
    a.DamageEffect = fx.slamEffect;
    a.WindPowerEffect = 3.0f;
    a.cameraImpulseSource = engine::MakeRef(&self.AddBehaviourWith<engine::CameraImpulseSource>([](auto& s) {
      s.shape.amplitude = {0.15f, 0.25f};
      s.shape.duration = 0.35f;
      s.shape.frequency = 16.0f;
    }));
  });
  // The two shots leave from a muzzle a little above the centre, in front of the hero.
  auto& a3 = AddAttack<game::Attack_3>(player, "Attack 3", sprite, [&](game::Attack_3& a, GameObject& self) {
    a.StartBulletPosition = Point(self, "Muzzle", {0.4f, 0.05f}).SelfRef();
    a.Bullet = fx.stunShot;
  });
  auto& a4 = AddAttack<game::Attack_4>(player, "Attack 4", sprite, [&](game::Attack_4& a, GameObject& self) {
    a.StartBulletPosition = Point(self, "Muzzle", {0.4f, 0.05f}).SelfRef();
    a.Bullet = fx.windShot;
  });
  // The air jump bursts around the hero.
  auto& a5 = AddAttack<game::Attack_5>(player, "Attack 5", sprite, [&](game::Attack_5& a, GameObject& self) {
    a.AttackPoint = Point(self, "Attack Point", {0.0f, -0.1f}).SelfRef();
    a.attackRange = 1.1f;
    a.StartedDamage = 4.0f;
    a.AttackEffect = fx.hitEffect;
    a.AudioObject = fx.hitSound;
  });
  // The dash sweeps what the hero rushes through.
  auto& a6 = AddAttack<game::Attack_6>(player, "Attack 6", sprite, [&](game::Attack_6& a, GameObject& self) {
    a.AttackPoint = Point(self, "Attack Point", {0.0f, 0.0f}).SelfRef();
    a.attackRange = 0.8f;
    a.StartedDamage = 2.0f;
    a.AttackEffect = fx.dashEffect;
    a.AudioObject = fx.hitSound;
  });

  if (auto* pc = player.GetBehaviour<game::PlayerController>()) {
    pc->attack_1 = engine::MakeRef(&a1);
    pc->attack_2 = engine::MakeRef(&a2);
    pc->attack_3 = engine::MakeRef(&a3);
    pc->attack_4 = engine::MakeRef(&a4);
  }
  if (auto* character = player.GetBehaviour<game::CharacterController2D>()) {
    character->attack_5 = engine::MakeRef(&a5);
    character->attack_6 = engine::MakeRef(&a6);
  }
}

}  // namespace content
