#pragma once
// The behaviour every enemy shares. For now it carries what the level generator needs: boss
// promotion, which records the enemy's boss level.
#include "engine/core/Engine.h"

namespace game {

class BaseEnemyController : public engine::Behaviour {
 public:
  // Boss level: 0 for an ordinary enemy, 1 to 5 for a boss.
  int enemyLevel = 0;

  // Boss promotion on level `level` of the `bosscount`-th of `maxbossCount` bosses; called
  // right after the enemy is spawned, before its first frame step.
  virtual void SetBoss(int level, int bosscount, int maxbossCount);

  // The boss level a promotion gives: the last boss of a level is stronger than the others.
  static int BossLevelFor(int level, int bosscount, int maxbossCount);
};

}  // namespace game
