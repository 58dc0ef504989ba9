#include "game/enemies/Ememy_12_Controller.h"

namespace game {

void Ememy_12_Controller::OnFirstFrame() {
  SpawnerHovererEnemyController::OnFirstFrame();
  // Without its minion the wisp still flies and winds up; its hits spawn nothing.
  if (!SpamObject) engine().log.Error(gameObject().name + ": " + TypeName() + " has no SpamObject");
}

}  // namespace game
