#pragma once
// The behaviour every enemy shares: tuning values scaled with the level number, boss promotion,
// the attack cycle (wind-up, confirmation, animation delay, hit), blows (hurt windows, death,
// loot) and stuns. Each enemy kind derives from it, decides in its own frame step when to
// approach or attack, and supplies its hit (Attack).
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/EnemyHealManager.h"

namespace game {

class EnemyDropObjects;

class BaseEnemyController : public engine::Behaviour {
 public:
  // Found on the first frame by the tag "Player".
  engine::Ref<engine::GameObject> player;
  // The enemy's own, cached on the first frame.
  engine::Ref<engine::Animator> animator;
  // The enemy's own sprite; boss promotion tints it.
  engine::Ref<engine::SpriteRenderer> renderer;
  // The enemy's health.
  engine::Ref<EnemyHealManager> enemyHealManager;
  // Authored, 5 to 90. Nothing reduces damage by it.
  float EnemyShield = 5.0f;
  // Set once health has fallen to 0 or below.
  bool isDead = false;
  // Spawned where the killing blow landed.
  engine::Template DeadEffect;
  // True while an attack wind-up is pending.
  bool hasAttack = false;
  // Optional: spawned where each blow the enemy survives landed.
  engine::Template GetDamageParticleEffect;
  // Used by some kinds' hits.
  engine::Template AttackParticleEffect;
  // Authored, 1 to 15: within this distance an attack is started and confirmed.
  float EnemyAttackDistance = 0.0f;
  // The enemy's own, cached on the first frame.
  engine::Ref<engine::Collider2D> collider2D;
  engine::Ref<engine::Rigidbody2D> rigidbody2D;
  // Authored, 1 to 9: approach speed in world units per second.
  float MoveSpeed = 0.0f;
  // Detection radius.
  float MoveDistance = 10.0f;
  // Authored, 0.1 to 2: seconds from the "attack" trigger to the hit.
  float AttackDelaySecondByAnimation = 0.4f;
  // Authored, 0.1 to 2: length of the hurt window after a blow the enemy survives.
  float HurtDelaySecond = 0.3f;
  // True during a hurt window.
  bool isHurt = false;
  // Wind-up seconds between deciding to attack and confirming it.
  float AttackSpeed = 0.4f;
  // Damage of one hit; scaled with the level on the first frame.
  float Damage = 10.0f;
  // True while stunned.
  bool IsStun = false;
  // Length of a stun.
  float StunSecond = 2.0f;
  // The live stun effect attached to the enemy; empty when not stunned.
  engine::Ref<engine::GameObject> StunEffect;
  // Boss level: 0 for an ordinary enemy, 1 to 5 for a boss.
  int enemyLevel = 0;
  // Set once the loot has been spawned.
  bool hasDropObjects = false;

  // Animator parameters.
  static constexpr const char* ANIMATION_WALK = "walk";
  static constexpr const char* ANIMATION_ATTACK = "attack";
  static constexpr const char* ANIMATION_HURT = "hurt";
  static constexpr const char* ANIMATION_DEAD = "dead";
  static constexpr const char* ANIMATION_IS_DEAD = "isDead";
  // Seconds from death to removal; spacing of dropped items.
  static constexpr float kRemoveAfterDeathSeconds = 3.0f;
  static constexpr float kDropSpacing = 0.4f;

  // Boss promotion on level `level` of the `bosscount`-th of `maxbossCount` bosses; called
  // right after the enemy is spawned, before its first frame step.
  virtual void SetBoss(int level, int bosscount, int maxbossCount);
  // The boss level a promotion gives: the last boss of a level is stronger than the others.
  static int BossLevelFor(int level, int bosscount, int maxbossCount);
  // How a boss is drawn from its boss level's tint: its body keeps kBossTintShare of the tint
  // over its own colours, and a solid outline of kBossOutlinePixels marks it.
  struct BossLook {
    engine::Color body, outline;
  };
  static constexpr float kBossTintShare = 0.35f;
  static constexpr int kBossOutlinePixels = 2;
  static BossLook BossLookFor(engine::Color tint);

  // One blow landing at `positon`; true when the enemy is dead afterwards (killed now or
  // already dead).
  bool GetDamage(float damage, engine::Vec2 positon, bool hasCritic);
  // Spawns the loot rolled from the attacker's drop table, at most once per enemy.
  void InstantiateDropOjects(EnemyDropObjects* enemyDropObjects);
  // Stuns the enemy unless a stun is running; `stunEffect` is shown on it meanwhile.
  void GetStun(engine::Template stunEffect);
  // The death sequence; the killing blow landed at `positon`.
  void Dead(engine::Vec2 positon);
  // Sets the "walk" trigger unless dead; kinds call it in each frame step they approach.
  void Move();
  // The wind-up routine: kinds set hasAttack and start it with AttackSpeed.
  engine::Routine StartAttack(float waitForSecond);
  // The kind's hit, called only by the attack cycle.
  virtual void Attack() = 0;

  // Helpers for the kinds' frame steps.
  // Turns the enemy (a horizontal mirror) so its local x axis points toward the player; points
  // attached to it turn with it. A player straight above or below leaves the facing as it is.
  void FaceToPlayer();
  // One approach step toward `target` at MoveSpeed, written straight into the position. The
  // step goes no further than the enemy's body can go without entering solid ground: it is
  // taken across, then up or down, each part stopped at the first ground in its way; a step
  // across that is stopped low is tried again lifted, so the enemy walks up a slope.
  void MoveTowards(engine::Vec2 target);
  // How far along `axis` (0 across, 1 up) the body's box can move by `move` before it meets
  // solid ground; signed as `move`, never past it and never backwards. Ground the box's
  // centre is already inside does not hold it back, so a body caught in a wall can leave it.
  float ClearMove(engine::Bounds box, int axis, float move);
  // Distance to the player in the plane; a very large number when there is no player.
  float DistanceToPlayer() const;
  // The player is dead or the level won: no attack starts or lands any more.
  bool PlayerOutOfPlay() const;
  // True when the enemy lacks one of its parts (an error line named it on the first frame): it
  // then neither moves, attacks, is stunned nor takes blows.
  bool IsInert() const { return inert_; }

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider2D& other) override;
  void OnTriggerStay(engine::Collider2D& other) override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  bool inert_ = false;
  // The layers that stop an approach step, read on the first frame.
  engine::LayerMask groundMask_;
  engine::Routine AttackAnimationDelay();
  engine::Routine HurtWindow();
  engine::Routine StunRoutine();
  void TouchGround(engine::Collider2D& other);
};

}  // namespace game
