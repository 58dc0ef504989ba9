#include "content/enemies/HoverEnemies.h"

#include "content/combat/CombatTemplates.h"
#include "content/enemies/EnemyLook.h"
#include "content/enemies/EnemyParts.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "game/enemies/Ememy_10_Controller.h"
#include "game/enemies/Ememy_11_Controller.h"
#include "game/enemies/Ememy_12_Controller.h"

namespace content {

namespace {

using game::HovererEnemyController;

// The authored values of one kind (health and damage before the level scaling). A hoverer
// attacks only while the player is between EscapeDistance and EnemyAttackDistance, so the gap
// between them is the band it keeps to; the wisps wind up long, since each hit adds an enemy.
struct HoverKind {
  int number;
  const char* sprite;
  engine::Vec2 size;
  engine::Vec2 centre;
  float startHeal;
  float EnemyShield;
  float EscapeDistance;
  float EnemyAttackDistance;
  float MoveSpeed;
  float MoveDistance;
  float AttackDelaySecondByAnimation;
  float HurtDelaySecond;
  float AttackSpeed;
  float Damage;
};

const std::vector<HoverKind>& Kinds() {
  static const std::vector<HoverKind> kinds = {
      // number sprite size centre heal shield escape reach speed sight delay hurt windup damage
      {10, "enemy_10", {0.8f, 0.5f}, {0.0f, 0.05f}, 4, 10, 1.5f, 3.5f, 3.0f, 10, 0.30f, 0.30f, 0.80f, 1.0f},
      {11, "enemy_11", {0.6f, 0.65f}, {0.0f, 0.1f}, 6, 15, 3.0f, 7.0f, 2.0f, 12, 0.50f, 0.40f, 2.50f, 1.0f},
      {12, "enemy_12", {0.7f, 0.75f}, {0.0f, 0.1f}, 8, 20, 3.5f, 8.0f, 1.8f, 13, 0.60f, 0.40f, 3.00f, 1.0f},
  };
  return kinds;
}


HovererEnemyController& AddController(engine::Template& t, int number, const std::map<std::string, engine::Template>& existing,
                                      const engine::Template& bat) {
  switch (number) {
    case 10:
      return t->AddBehaviour<game::Ememy_10_Controller>();
    case 11: {
      auto& c = t->AddBehaviour<game::Ememy_11_Controller>();
      for (const std::string& name : WispSummons())
        if (auto it = existing.find(name); it != existing.end()) c.SpamObject.push_back(it->second);
      return c;
    }
    default: {
      auto& c = t->AddBehaviour<game::Ememy_12_Controller>();
      c.SpamObject = bat;
      return c;
    }
  }
}

}  // namespace

const std::vector<int>& HoverEnemyKinds() {
  static const std::vector<int> numbers = KindNumbers(Kinds());
  return numbers;
}

const std::vector<std::string>& WispSummons() {
  static const std::vector<std::string> names{"Enemy_1", "Enemy_2", "Enemy_5"};
  return names;
}

engine::Template MakeFlyingEnemy(engine::Engine& e, const std::string& name, const std::string& sprite, engine::Vec2 size,
                                 engine::Vec2 centre, float startHeal, engine::Vec2 attackPoint) {
  engine::Template t = e.CreateTemplate(name);
  t->tag = "Enemy";
  t->SetLayer(engine::NameToLayer("Enemy"));
  t->AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = size;
    c.offset = centre;
    c.isTrigger = true;
  });
  // No gravity while alive: the decision writes the position; a death turns gravity on.
  t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) {
    b.bodyType = engine::BodyType::Dynamic;
    b.gravityScale = 0.0f;
    b.freezeRotation = true;
  });
  AddEnemyHealth(t, startHeal, centre.y + size.y * 0.5f + 0.3f);
  AddEnemyLook(t, sprite, 16);
  engine::GameObject& point = e.CreateTemplateChild(*t, "AttackPoint");
  point.transform().SetLocalPosition(attackPoint);
  return t;
}

engine::Ref<engine::GameObject> FlyingAttackPoint(engine::Template& enemy) {
  for (engine::Transform* child : enemy->transform().Children())
    if (child->gameObject().name == "AttackPoint") return child->gameObject().SelfRef();
  return {};
}

std::map<std::string, engine::Template> MakeHoverEnemyTemplates(engine::Engine& e,
                                                                const std::map<std::string, engine::Template>& existing) {
  std::map<std::string, engine::Template> out;
  // The bat first: kind 12 summons it.
  for (const HoverKind& k : Kinds()) {
    engine::Template t = MakeFlyingEnemy(e, EnemyName(k.number), k.sprite, k.size, k.centre, k.startHeal, {0.0f, k.centre.y});
    HovererEnemyController& c = AddController(t, k.number, existing, out[EnemyName(10)]);
    SetEnemyTuning(e, c, k);
    c.EscapeDistance = k.EscapeDistance;
    c.EnemylayerMask = engine::LayerMask::FromNames({"Character"});
    c.AttackPoint = FlyingAttackPoint(t);
    const CombatTemplates& fx = CombatTemplates::Of(e);
    // The bat's strike sparks on the player; a wisp flashes where its minion appears.
    c.AttackParticleEffect = k.number == 10 ? fx.hitEffect : fx.stunFlash;
    out[EnemyName(k.number)] = t;
  }
  return out;
}

}  // namespace content
