#include "game/enemies/BaseEnemyController.h"

namespace game {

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
  if (n > 0) enemyLevel = n;
}

}  // namespace game
