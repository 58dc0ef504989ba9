/*
 * Makes one hit out of two melee strikes, the second run by a routine.
 */
#include "game/enemies/Ememy_13_Controller.h"

#include "game/data/AssistSettings.h"

namespace game {

void Ememy_13_Controller::Attack() {
  EnemyAtttack();
  StartRoutine(DoubleAttack());
}

void Ememy_13_Controller::EnemyAtttack() { Strike(MeleAttackOffset); }

engine::Routine Ememy_13_Controller::DoubleAttack() {
  // A higher pace shortens the gap: at 2 it is 0.25 seconds.
  co_await engine::Wait{kSecondStrikeDelay / AssistSettings::EnemyPace()};
  if (!isHurt && !isDead && !PlayerOutOfPlay()) EnemyAtttack();
}

}  // namespace game
