#pragma once
// What the two shooting attacks share (the stun shot of the third button, the wind shot of the
// fourth): the muzzle moves to the side the character faces and turns its right axis away from
// the attack; the critical roll is made and scored at once, hit or miss; the shot is spawned at
// the muzzle with the attack's rotation, given its damage, critical flag and drop list, and
// launched along the muzzle's right axis flattened to x.
#include <cmath>
#include <numbers>

#include "game/combat/BaseAttack.h"

namespace game {

template <class BulletClass>
class ShotAttack : public BaseAttack {
 public:
  static constexpr int kCriticRange = 100;

  // Authored: the muzzle point, a child of the character.
  engine::Ref<engine::GameObject> StartBulletPosition;
  // Authored: the shot's template, carrying a BulletClass on its root.
  engine::Template Bullet;

  // Fires at once.
  void Attack() override {
    if (IsInert()) return;
    engine::GameObject* muzzle = StartBulletPosition.Get();
    if (!muzzle) return;
    ToFacingSide(*muzzle);
    engine::Transform& m = muzzle->transform();
    engine::Vec2 away = m.Position() - transform().Position();
    if (away.SqrMagnitude() > 0.0f) m.SetRotation(std::atan2(away.y, away.x) * 180.0f / std::numbers::pi_v<float>);

    bool critical = RollCritic(kCriticRange);
    AddScore(critical);
    engine::GameObject& shot = engine().Spawn(Bullet, m.Position(), transform().Rotation());
    if (BulletClass* bullet = shot.GetBehaviour<BulletClass>()) {
      bullet->EnemyDropObject = EnemyDropObject;
      bullet->Damage = HitDamage(critical);
      bullet->HasCritic = critical;
      bullet->BulletAddForce({m.Right().x, 0.0f});
    }
  }

  void VisitRefs(engine::RefVisitor& v) override {
    BaseAttack::VisitRefs(v);
    v(StartBulletPosition);
  }

 protected:
  void CheckReferences() override {
    Require(StartBulletPosition.Get() != nullptr, "StartBulletPosition");
    Require(renderer.Get() != nullptr, "renderer");
    Require(Bullet && Bullet->GetBehaviour<BulletClass>() != nullptr, "Bullet");
  }
};

}  // namespace game
