#include "game/enemies/BaseEnemyController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/CharConv.h"
#include "game/combat/HealManager.h"
#include "game/data/AssistSettings.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/enemies/EnemyDropObjects.h"
#include "game/flow/LevelRunState.h"
#include "game/ObjectNames.h"

namespace game {

namespace {

// stunSecond and tint replace the enemy's values; the other three are factors on its current ones.
struct BossRow {
  float stunSecond;
  engine::Color tint;
  float healAndDamage;
  float moveSpeed;
  float attackDelay;
};

// Boss levels 1 to 5. The tint is the boss level's colour; BossLook applies it so that the
// kind's own picture stays readable.
constexpr BossRow kBossRows[] = {
    {1.5f, {0.3773585f, 0.3773585f, 0.3773585f, 1.0f}, 1.5f, 1.0f, 1.0f},
    {1.0f, {0.6037736f, 0.2819509f, 0.2850407f, 1.0f}, 2.0f, 1.1f, 1.0f},
    {0.5f, {0.4335443f, 0.6039216f, 0.282353f, 1.0f}, 2.5f, 1.2f, 1.0f},
    {0.2f, {0.509434f, 0.04085084f, 0.3360802f, 1.0f}, 2.8f, 1.3f, 0.8f},
    {0.1f, {0.0f, 0.0f, 0.0f, 1.0f}, 3.2f, 1.5f, 0.6f},
};

std::string FloatText(float v) {
  char buf[32];
  auto res = engine::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

BaseEnemyController::BossLook BaseEnemyController::BossLookFor(engine::Color tint) {
  auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  BossLook look;
  // The body: the picture's own colours with a share of the tint, so even a black tint leaves
  // the kind recognisable.
  look.body = {mix(1.0f, tint.r, kBossTintShare), mix(1.0f, tint.g, kBossTintShare),
               mix(1.0f, tint.b, kBossTintShare), 1.0f};
  // The mark: the tint's hue at full brightness; a tint without a hue (grey, black) is marked
  // in gold.
  float hi = std::max({tint.r, tint.g, tint.b}), lo = std::min({tint.r, tint.g, tint.b});
  if (!(hi - lo > 0.1f)) {
    look.outline = {1.0f, 0.804f, 0.459f, 1.0f};
  } else {
    look.outline = {tint.r / hi, tint.g / hi, tint.b / hi, 1.0f};
  }
  return look;
}

// From level 20 to 94 the last boss gets one boss level more than the others. Level 45 gives 2 for
// boss 2 of 3 and 3 for boss 3 of 3, while 95 to 100 gives 5 to each.
int BaseEnemyController::BossLevelFor(int level, int bosscount, int maxbossCount) {
  bool last = bosscount == maxbossCount;
  if (level < 10 || level > 100) return 0;
  if (level < 20) return 1;
  if (level < 40) return last ? 2 : 1;
  if (level < 60) return last ? 3 : 2;
  if (level < 80) return last ? 4 : 3;
  if (level < 95) return last ? 5 : 4;
  return 5;
}

void BaseEnemyController::SetBoss(int level, int bosscount, int maxbossCount) {
  int n = BossLevelFor(level, bosscount, maxbossCount);
  if (n <= 0) return;
  const BossRow& row = kBossRows[n - 1];
  enemyLevel = n;
  StunSecond = row.stunSecond;
  enemyHealManager = gameObject().RefTo(GetBehaviour<EnemyHealManager>());
  renderer = gameObject().RefTo(GetBehaviour<engine::SpriteRenderer>());
  if (auto* r = renderer.Get()) {
    BossLook look = BossLookFor(row.tint);
    r->color = look.body;
    r->outlineColor = look.outline;
    r->outlineWidth = kBossOutlinePixels;
  }
  // Only StartHeal: the first frame sets CurrentHeal from it.
  if (auto* h = enemyHealManager.Get()) h->StartHeal *= row.healAndDamage;
  Damage *= row.healAndDamage;
  MoveSpeed *= row.moveSpeed;
  AttackDelaySecondByAnimation *= row.attackDelay;
}

void BaseEnemyController::OnFirstFrame() {
  const std::string& name = gameObject().name;
  if (!(MoveDistance > EnemyAttackDistance)) engine().log.Error(name + " MoveDistance <EnemyAttackDistance");

  hasAttack = false;
  isHurt = false;
  collider2D = gameObject().RefTo(GetBehaviour<engine::Collider2D>());
  rigidbody2D = gameObject().RefTo(GetBehaviour<engine::Rigidbody2D>());
  enemyHealManager = gameObject().RefTo(GetBehaviour<EnemyHealManager>());
  animator = gameObject().RefTo(GetBehaviour<engine::Animator>());
  renderer = gameObject().RefTo(GetBehaviour<engine::SpriteRenderer>());
  groundMask_ = engine::LayerMask::FromNames({"Ground"});
  engine::GameObject* found = engine().FindWithTag(game::names::kPlayerTag);
  player = found ? found->SelfRef() : engine::Ref<engine::GameObject>{};

  // An enemy missing one of its parts says which and stays inert: it neither moves, attacks
  // nor takes blows.
  inert_ = false;
  auto require = [&](bool present, const char* field) {
    if (present) return;
    engine().log.Error(name + ": " + TypeName() + " has no " + field);
    inert_ = true;
  };
  require(enemyHealManager.Get() != nullptr, "enemyHealManager");
  require(collider2D.Get() != nullptr, "collider2D");
  require(rigidbody2D.Get() != nullptr, "rigidbody2D");
  require(animator.Get() != nullptr, "animator");
  require(renderer.Get() != nullptr, "renderer");

  // Without a level record (no level chosen) the enemy is scaled as on level 1.
  float L = GameManager::GameLevel ? static_cast<float>(GameManager::GameLevel->Level) : 1.0f;
  if (auto* h = enemyHealManager.Get()) {
    h->StartHeal = h->StartHeal * DefaultSettings::EnemyHealMultiplier * L;
    h->CurrentHeal = h->StartHeal;
    h->HealBarUpdate();
  }
  hasDropObjects = false;
  Damage = Damage + Damage * DefaultSettings::EnemyDamageMultiplier * L;
}

// The huge value for a missing player or a non-finite distance fails both the approach and the
// reach test, so callers need no case of their own.
float BaseEnemyController::DistanceToPlayer() const {
  auto* p = player.Get();
  if (!p) return std::numeric_limits<float>::max();
  engine::Vec2 d = p->transform().Position() - transform().Position();
  float dist = std::sqrt(d.x * d.x + d.y * d.y);
  return std::isfinite(dist) ? dist : std::numeric_limits<float>::max();
}

bool BaseEnemyController::PlayerOutOfPlay() const {
  auto* p = player.Get();
  if (LevelRunState::Of(engine()).won) return true;
  auto* heal = p ? p->GetBehaviour<HealManager>() : nullptr;
  return heal && heal->Finished();
}

void BaseEnemyController::FaceToPlayer() {
  if (inert_ || isDead) return;
  auto* p = player.Get();
  if (!p) return;
  float dx = p->transform().Position().x - transform().Position().x;
  if (dx > 0.0f) transform().SetMirrored(false);
  else if (dx < 0.0f) transform().SetMirrored(true);
}

float BaseEnemyController::ClearMove(engine::Bounds box, int axis, float move) {
  // Three rays from the box's centre line out past its leading side, at both ends of that side
  // (just inside the corners) and its middle: ground is made of whole cells, which cannot
  // fit between them.
  constexpr float kSkin = 0.02f;
  const float length = std::fabs(move);
  if (!(length > 0.0f)) return 0.0f;
  const int across = 1 - axis;
  const engine::Vec2 centre = box.Center(), half = box.Extents();
  const float reach = (axis == 0 ? half.x : half.y);
  engine::Vec2 direction{};
  (axis == 0 ? direction.x : direction.y) = move > 0.0f ? 1.0f : -1.0f;
  auto& world = engine::PhysicsWorld::Of(engine());
  float allowed = length;
  const float side = (across == 0 ? half.x : half.y) - kSkin;
  for (float at : {-side, 0.0f, side}) {
    engine::Vec2 origin = centre;
    (across == 0 ? origin.x : origin.y) += at;
    engine::RaycastHit2D hit = world.Raycast(origin, direction, reach + length + kSkin, groundMask_);
    // A ray that starts inside ground hits it at once: the body is already in that cell.
    if (!hit || hit.fraction <= 0.0f) continue;
    if (engine::Collider2D* c = hit.collider.Get(); c && c->isTrigger) continue;
    // With half width 0.5 and a move of 0.3 the ray is 0.82 long; ground hit at 0.7 leaves 0.7 -
    // 0.5 - 0.02 = 0.18. Ground closer than the skin gives 0, not a step back.
    allowed = std::min(allowed, std::max(0.0f, hit.distance - reach - kSkin));
  }
  return move > 0.0f ? allowed : -allowed;
}

void BaseEnemyController::MoveTowards(engine::Vec2 target) {
  if (inert_) return;
  // Slower enemies (an assist) scale the step; at 100 % the factor is exactly 1.
  float s = MoveSpeed * AssistSettings::EnemyPace() * engine().time.deltaTime;
  engine::Vec2 pos = transform().Position();
  float dx = target.x - pos.x, dy = target.y - pos.y;
  float d2 = dx * dx + dy * dy;
  engine::Vec2 step{dx, dy};
  if (!(d2 == 0.0f || d2 <= s * s)) {
    float len = std::sqrt(d2);
    step = {dx / len * s, dy / len * s};
  }
  if (!std::isfinite(step.x) || !std::isfinite(step.y)) return;
  engine::Collider2D* body = collider2D.Get();
  if (!body || !body->enabled()) {
    transform().SetPosition(pos + step);
    return;
  }
  engine::Bounds box = body->bounds();
  auto shifted = [](engine::Bounds b, engine::Vec2 by) { return engine::Bounds{b.min + by, b.max + by}; };
  float x = ClearMove(box, 0, step.x);
  if (std::fabs(x) < std::fabs(step.x) && step.y >= 0.0f) {
    // Stopped across: a slope or a step in the way is climbed by as much as is left over.
    float lift = ClearMove(box, 1, std::fabs(step.x) - std::fabs(x));
    if (lift > 0.0f) {
      float lifted = ClearMove(shifted(box, {0.0f, lift}), 0, step.x);
      if (std::fabs(lifted) > std::fabs(x)) {
        x = lifted;
        step.y = std::max(step.y, lift);
      }
    }
  }
  box = shifted(box, {x, 0.0f});
  float y = ClearMove(box, 1, step.y);
  transform().SetPosition({pos.x + x, pos.y + y});
}

void BaseEnemyController::Move() {
  if (isDead || inert_) return;
  if (auto* a = animator.Get()) a->SetTrigger(ANIMATION_WALK);
}

engine::Routine BaseEnemyController::StartAttack(float waitForSecond) {
  co_await engine::Wait{waitForSecond / AssistSettings::EnemyPace()};
  // The wind-up does not look at isDead: the animation delay does.
  if (!inert_ && !PlayerOutOfPlay() && DistanceToPlayer() <= EnemyAttackDistance && !isHurt && !IsStun) {
    if (auto* a = animator.Get()) a->SetTrigger(ANIMATION_ATTACK);
    StartRoutine(AttackAnimationDelay());
  }
  hasAttack = false;
}

engine::Routine BaseEnemyController::AttackAnimationDelay() {
  co_await engine::Wait{AttackDelaySecondByAnimation / AssistSettings::EnemyPace()};
  // A stun begun meanwhile does not cancel the hit; a hurt window does.
  if (!isDead && !isHurt && !PlayerOutOfPlay()) Attack();
}

bool BaseEnemyController::GetDamage(float damage, engine::Vec2 positon, bool hasCritic) {
  if (hasCritic) engine().log.Info("Critic Damage" + FloatText(damage));
  if (isDead) return true;
  auto* health = enemyHealManager.Get();
  if (inert_ || !health) return false;
  // The returned value is tested as the health left. isDead is set before Dead runs, so later
  // blows stop at the check above and do not count the kill again.
  if (health->Damage(damage, hasCritic) <= 0.0f) {
    isDead = true;
    Dead(positon);
    return true;
  }
  isHurt = true;
  StartRoutine(HurtWindow());
  if (auto* a = animator.Get()) a->SetTrigger(ANIMATION_HURT);
  if (GetDamageParticleEffect) engine().Spawn(GetDamageParticleEffect, positon, transform().Rotation());
  return false;
}

engine::Routine BaseEnemyController::HurtWindow() {
  // Windows are not merged: the first to end clears isHurt.
  co_await engine::Wait{HurtDelaySecond};
  isHurt = false;
}

void BaseEnemyController::Dead(engine::Vec2 positon) {
  ++LevelRunState::Of(engine()).kills;
  // As a trigger the body falls through other colliders, but its overlap with an object tagged
  // Ground reaches TouchGround, which turns it static and ends the fall.
  if (auto* c = collider2D.Get()) c->SetTrigger(true);
  if (auto* b = rigidbody2D.Get()) b->SetGravityScale(2.0f);
  if (auto* a = animator.Get()) {
    a->SetTrigger(ANIMATION_DEAD);
    a->SetBool(ANIMATION_IS_DEAD, true);
  }
  if (DeadEffect) engine().Spawn(DeadEffect, positon, transform().Rotation());
  engine().Remove(gameObject(), kRemoveAfterDeathSeconds);
}

void BaseEnemyController::GetStun(engine::Template stunEffect) {
  if (StunEffect.Get() || inert_) return;
  // StunEffect doubles as the mark of a running stun, so a bare object is created when no template
  // is given; otherwise a second stun could start before the first ended.
  engine::GameObject& shown = stunEffect ? engine().Spawn(stunEffect, &transform())
                                         : engine().CreateObject("StunEffect", &transform());
  StunEffect = shown.SelfRef();
  StartRoutine(StunRoutine());
}

engine::Routine BaseEnemyController::StunRoutine() {
  IsStun = true;
  co_await engine::Wait{StunSecond};
  IsStun = false;
  if (auto* shown = StunEffect.Get()) engine().Remove(*shown);
  StunEffect.Reset();
}

void BaseEnemyController::InstantiateDropOjects(EnemyDropObjects* enemyDropObjects) {
  if (hasDropObjects || !enemyDropObjects) return;
  // Set before the rolls, so a call that yields nothing also uses up the enemy's loot.
  hasDropObjects = true;
  engine::Vec2 pos = transform().Position();
  float x = pos.x;
  for (const engine::Template& item : enemyDropObjects->Features) {
    int r = engine().random.Range(0, 5);
    // r runs from 0 to 4: an ordinary enemy drops an item on one roll in five, boss level 3 on
    // four in five, levels 4 and 5 each time. Failed rolls leave no gap, since x moves on only
    // after this test.
    if (enemyLevel < r) continue;
    x += kDropSpacing;
    if (item) engine().Spawn(item, engine::Vec2{x, pos.y + 1.0f}, 0.0f);
  }
}

// Also runs on each stay step; the Static test skips a body already frozen.
void BaseEnemyController::TouchGround(engine::Collider2D& other) {
  if (other.gameObject().tag != "Ground") return;
  if (auto* b = rigidbody2D.Get())
    if (b->GetBodyType() != engine::BodyType::Static) b->SetBodyType(engine::BodyType::Static);
}

void BaseEnemyController::OnTriggerEnter(engine::Collider2D& other) { TouchGround(other); }
void BaseEnemyController::OnTriggerStay(engine::Collider2D& other) { TouchGround(other); }

void BaseEnemyController::VisitRefs(engine::RefVisitor& v) {
  v(player, animator, renderer, enemyHealManager, collider2D, rigidbody2D, StunEffect);
}

}  // namespace game
