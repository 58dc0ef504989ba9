/*
 * Holds the steps the attacks share. The set-up turns the saved power levels into the damage of an
 * ordinary hit and the critical factor, and when it returns early it sets neither of them nor the
 * drop list. The strike helpers are built to chain: gather the colliders in the circle, look up
 * the enemy on each one, then land the blow, which scores before it damages.
 */
#include "game/combat/BaseAttack.h"

#include <charconv>
#include <cmath>

#include "engine/core/CharConv.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/BaseEnemyController.h"

namespace game {

namespace {

std::string NumberText(float v) {
  char buf[32];
  auto res = engine::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

// Only ever sets the inert mark, so one missing part is enough and a later call for a part that is
// present does not undo it.
void BaseAttack::Require(bool present, const char* field) {
  if (present) return;
  engine().log.Error(gameObject().name + ": " + TypeName() + " has no " + field);
  inert_ = true;
}

// The negated comparison also catches a range that is not a number. Unlike Require, this only logs
// and leaves the attack active.
void BaseAttack::RequireRange() {
  if (!(attackRange > 0.0f))
    engine().log.Error(gameObject().name + ": " + TypeName() + " attackRange " + NumberText(attackRange) +
                       " reaches nothing");
}

// Writes level only when a record matches, so the caller must give it a starting value.
int BaseAttack::CountPower(EnumPowerType type, int& level) {
  int found = 0;
  for (const CharacterPowerLevel& p : GameManager::CharacterPowerLevels)
    if (p.PowerType == type && ++found == 1) level = p.PowerLevel;
  return found;
}

void BaseAttack::OnFirstFrame() {
  // Cleared before the check, because Require can only set it.
  inert_ = false;
  CheckReferences();

  // No level chosen: the attack deals nothing.
  if (!GameManager::GameLevel) return;
  int criticLevel = 0, damageLevel = 0;
  int critics = CountPower(EnumPowerType::Critic, criticLevel);
  int damages = CountPower(EnumPowerType::DamagePower, damageLevel);
  if (critics != 1 || damages != 1) {
    engine().log.Error(gameObject().name + ": " + TypeName() + " expected one saved level of the powers " +
                       std::to_string(static_cast<int>(EnumPowerType::Critic)) + " and " +
                       std::to_string(static_cast<int>(EnumPowerType::DamagePower)) + ", found " +
                       std::to_string(critics) + " and " + std::to_string(damages));
    return;
  }
  critic = DefaultSettings::CriticMultiplier * static_cast<float>(criticLevel);
  // Grows in proportion to the saved level: StartedDamage 10 at level 3 gives 30 times
  // PowerMultiplier, and level 0 gives 0.
  Damage = StartedDamage * DefaultSettings::PowerMultiplier * static_cast<float>(damageLevel);
  // A negative authored damage or level would heal what it strikes: such an attack deals 0.
  if (!(Damage >= 0.0f) || !std::isfinite(Damage) || !(critic >= 0.0f) || !std::isfinite(critic)) {
    engine().log.Error(gameObject().name + ": " + TypeName() + " damage " + NumberText(Damage) + " with critical factor " +
                       NumberText(critic) + " is not a damage; dealing 0");
    Damage = 0.0f;
    critic = 0.0f;
  }
  EnemyDropObject = engine::MakeRef(GetBehaviour<EnemyDropObjects>());
}

// The threshold is fixed, so a larger n makes criticals rarer.
bool BaseAttack::RollCritic(int n) { return engine().random.Range(0, n) < DefaultSettings::CriticPercent; }

void BaseAttack::AddScore(bool critical) {
  if (GameManager::GameLevel)
    GameManager::GameLevel->LastScore += critical ? DefaultSettings::SetScoreCritic : DefaultSettings::SetScoreNormal;
}

// Lists colliders, not enemies, so an enemy may appear more than once; check each reference again
// before use.
std::vector<engine::Ref<engine::Collider2D>> BaseAttack::StrikeCircle() {
  std::vector<engine::Ref<engine::Collider2D>> out;
  engine::GameObject* point = AttackPoint.Get();
  // A circle without area (a zero, negative or broken range) overlaps nothing.
  if (!point || !(attackRange > 0.0f) || !std::isfinite(attackRange)) return out;
  // Held by reference: a blow may remove or switch what the circle found.
  for (engine::Collider2D* c : engine::PhysicsWorld::Of(engine()).OverlapCircleAll(point->transform().Position(),
                                                                                  attackRange, EnemylayerMask))
    out.push_back(engine::MakeRef(c));
  return out;
}

BaseEnemyController* BaseAttack::EnemyOf(engine::Collider2D& collider) {
  return collider.gameObject().GetBehaviour<BaseEnemyController>();
}

bool BaseAttack::HitEnemy(BaseEnemyController& enemy, engine::Collider2D& collider, float damage, bool critical) {
  AddScore(critical);
  bool killed = enemy.GetDamage(damage, collider.gameObject().transform().Position(), critical);
  if (killed) enemy.InstantiateDropOjects(EnemyDropObject.Get());
  return killed;
}

// Two mirrorings cancel out: flipX on a sprite whose object is already mirrored counts as not
// flipped. Without a renderer the answer is false, which sends ToFacingSide to 0.4.
bool BaseAttack::Flipped() const {
  engine::SpriteRenderer* r = renderer.Get();
  return r && r->flipX != r->transform().WorldMirrored();
}

void BaseAttack::ToFacingSide(engine::GameObject& point) const {
  engine::Transform& t = point.transform();
  t.SetLocalPosition({Flipped() ? -0.4f : 0.4f, t.LocalPosition().y});
}

engine::GameObject* BaseAttack::SpawnEffect(const engine::Template& effect, engine::Vec2 position, float rotation) {
  if (!effect) return nullptr;
  return &engine().Spawn(effect, position, rotation);
}

}  // namespace game
